// Rhinomanometry from the start button to its result: the core on the
// link, the simulated rhinomanometer head inside the process behind the
// transport interface, everything on the link's manual clock.

#include "measure/tests/LinkedCoreFixture.h"

#include "common/CommandNumbers.h"
#include "platform/portkit/tests/support/TestWindow.h"
#include "testing/SimulatorRig.h"
#include "measure/run/rhinomanometry/RhinoSequence.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

class RhinoRun : public LinkedCoreTest<TMeasureCore> {
protected:
  RhinoRun() : LinkedCoreTest(MEASURE_RHINO) {
    Core.Commands().SetShownKind(MEASURE_RHINO);
    Core.Data().HasInstrument = true;
    Core.ReadWindowSettings();
    Options.Capabilities = 0x01;
    Options.Manoeuvre = "rhino";
    Options.LeadInS = 0.5;
    Options.StartOnStream = true;  // a plain spirometer's head: no start word
    Options.NoiseCounts = 0;
    // Left, right, then after the hand-over again left and right.
    Options.Rhino.FlowsAt150PaMlps = {400.0, 350.0, 300.0, 260.0};
    Rig.Attach(Options);
    Rig.Connect(Core.Link(), "simulated instrument");
    Rig.OnStep([] { ProcessPosted(); });
  }

  // One recording from the start id until the core stops it: the 22 s of
  // the head's breaths, then quiet until the 60 s of the slot are full.
  void Record(unsigned id) {
    Core.Run().CmStart(id);
    ProcessPosted();
    ASSERT_EQ(Core.Run().State().StartId, id);
    Rig.PlayWhile([&] { return Core.IsRunning(); }, 7000);
    ASSERT_EQ(Core.Run().State().StartId, 0u) << "the recording ended";
  }

  TSimulatorOptions Options;
  TSimulatorRig Rig{Clock, Device};
};

TEST_F(RhinoRun, LeftAndRightNostrilsGiveTheModelsFlowAt150Pa) {
  Record(CM_START);
  const auto& actualParams = Core.RhinoState().ParamsActual.Flows;
  // The left nostril: 400 mL/s at 150 Pa, within 2 %; column 1.
  EXPECT_NEAR(actualParams[3][1], 400.0f, 8.0f);
  EXPECT_EQ(actualParams[3][0], 0.0f);
  EXPECT_GT(Core.Data().SampleCount[MEASURE_RHINO][0], 0);
  EXPECT_TRUE(Core.WindowState().Dirty);
  EXPECT_TRUE(Core.RhinoState().Anterior);

  Record(CM_START2);
  // The right nostril: 350 mL/s; the total is the sum of the whole flows.
  EXPECT_NEAR(actualParams[3][0], 350.0f, 7.0f);
  EXPECT_FLOAT_EQ(actualParams[3][2], std::nearbyint(actualParams[3][0]) + std::nearbyint(actualParams[3][1]));
  // Rows the deepest breath (360 Pa) reaches are all read.
  for (std::size_t row = 0; row < 5; ++row)
    EXPECT_GT(actualParams[row][0], 0.0f) << row;
  EXPECT_EQ(Core.RhinoState().ParamsPre.Flows[3][0], 0.0f);
}

TEST_F(RhinoRun, ALoadedResultMovesToTheSecondPairAtTheNextStart) {
  Record(CM_START);
  Record(CM_START2);
  const RHINO_PARAMS first = Core.RhinoState().ParamsActual;
  // As if the program had saved the test and loaded it back.
  Core.WindowState().Dirty = false;
  Core.RhinoState().MoveToPrevious = true;
  Record(CM_START);
  EXPECT_EQ(Core.RhinoState().ParamsPre.Flows, first.Flows) << "the second pair holds the loaded result";
  EXPECT_NEAR(Core.RhinoState().ParamsActual.Flows[3][1], 300.0f, 6.0f);
  EXPECT_EQ(Core.Data().SampleCount[MEASURE_RHINO][1], 0) << "the right nostril is measured again";
  EXPECT_GT(Core.Data().SampleCount[MEASURE_RHINO][3], 0);
}

TEST_F(RhinoRun, PosteriorKeepsOnlyTheTotal) {
  Record(CM_START3);
  const auto& actualParams = Core.RhinoState().ParamsActual.Flows;
  EXPECT_TRUE(Core.RhinoState().Posterior);
  EXPECT_EQ(actualParams[3][0], 0.0f);
  EXPECT_NEAR(actualParams[3][2], 400.0f, 8.0f);
}

TEST_F(RhinoRun, ARecordingWithoutABreathIsNoResult) {
  Options.Manoeuvre = "rest";
  Rig.Attach(Options);
  Core.Run().CmStart(CM_START);
  ProcessPosted();
  // Nothing begins at rest: stop by hand after a while.
  Rig.Play(300);
  Core.Run().CmStop();
  EXPECT_NE(TakeMessage().find("No complete breath"), std::string::npos);
  EXPECT_FALSE(Core.WindowState().Dirty);
  EXPECT_FALSE(Core.WindowState().NewResult[MEASURE_RHINO]);
}

TEST_F(RhinoRun, TheZeroOfBothFlowScales) {
  for (std::size_t i = 0; i < TMeasureData::ZeroSamples; ++i) {
    Core.Data().ZeroBuffer[i] = 600.0f;
    Core.Data().ZeroPressureBuffer[i] = 3.0f;
  }
  // 600 mL/s is within the spirometric head's 3600, past the fine scale's
  // 500.96.
  Core.Data().FlowScaleVariant = 1;
  EXPECT_FALSE(Core.KindSequence<TRhinoSequence>().CalculateZero());
  EXPECT_NE(TakeMessage().find('\n'), std::string::npos);
  EXPECT_FLOAT_EQ(Core.Data().FlowZero, 600.0f);
  Core.Data().FlowScaleVariant = 0;
  EXPECT_TRUE(Core.KindSequence<TRhinoSequence>().CalculateZero());
  EXPECT_FLOAT_EQ(Core.RhinoState().PressureZero, 3.0f);
}

TEST_F(RhinoRun, DatesOfBothPairsAndTheAlgorithmNames) {
  Core.Data().SampleCount[MEASURE_RHINO][1] = 5;
  Core.Trials(MEASURE_RHINO).Moments.Dates[1] = {2026, 11, 12};
  Core.Trials(MEASURE_RHINO).Moments.Times[1] = {30, 0, 0, 15};  // 00:30:15
  Core.Data().SampleCount[MEASURE_RHINO][2] = 5;               // a slot without a date
  std::string actualDate, preDate, actualTime, preTime;
  Core.Notes().SetRhinoDateTimeStr(actualDate, preDate, actualTime, preTime);
  EXPECT_EQ(actualDate, "2026.12.11.");
  EXPECT_EQ(actualTime, "00:30:15") << "a time in the midnight hour is shown";
  EXPECT_EQ(preDate, "YYYY.MM.DD.") << "year 0 leaves the picture";
  EXPECT_EQ(preTime, "HH:MM:SS");

  Core.RhinoState().Algorithm = 0;
  EXPECT_EQ(Core.KindSequence<TRhinoSequence>().AlgorithmName(1), "Largest breath");
  EXPECT_EQ(Core.KindSequence<TRhinoSequence>().AlgorithmName(2), "") << "no previous result";
  Core.RhinoState().AlgorithmPre = 2;
  EXPECT_EQ(Core.KindSequence<TRhinoSequence>().AlgorithmName(2), "Smallest breath");
}

// A view whose provocation dialog answers as the test says.
class TProvocationView : public TNoMeasureView {
public:
  std::optional<TRhinoProvocationEntry> RunRhinoProvocationDialog() override {
    ++Asked;
    return Answer;
  }
  std::optional<TRhinoProvocationEntry> Answer;
  int Asked = 0;
};

class RhinoProvocation : public RhinoRun {
protected:
  RhinoProvocation() {
    Core.SetView(&View);
    Client.OnMessage = [this](unsigned msg, TParam1 wParam, TParam2) {
      if (msg != WM_COMMAND || wParam != CM_SAVE_MEASUREMENT)
        return;
      ++Saves;
      EXPECT_TRUE(Core.RhinoState().SavingBase) << "the program marks the stored test as the base";
      if (SaveSucceeds)
        Core.WindowState().Dirty = false;
    };
  }
  ~RhinoProvocation() override { Core.SetView(nullptr); }

  TProvocationView View;
  int Saves = 0;
  bool SaveSucceeds = true;
};

TEST_F(RhinoProvocation, TheFirstEntrySavesTheBaseAndEmptiesTheSecondPair) {
  Record(CM_START);
  Record(CM_START2);
  // A previous result in slot 3 goes.
  Core.Data().SampleCount[MEASURE_RHINO][3] = 40;
  Core.RhinoState().ParamsPre.Flows[3] = {250.0f, 0.0f, 250.0f};
  View.Answer = TRhinoProvocationEntry{"Histamine", "2.5", "0.1"};
  SendMessage(&Core, WM_COMMAND, CM_RHINO_PROVOCATION, 0);
  EXPECT_EQ(Saves, 1);
  EXPECT_TRUE(Core.RhinoState().Provoked);
  EXPECT_FALSE(Core.RhinoState().SavingBase);
  EXPECT_EQ(Core.Data().SampleCount[MEASURE_RHINO][3], 0);
  EXPECT_EQ(Core.RhinoState().ParamsPre.Flows[3][0], 0.0f);
  EXPECT_EQ(Core.RhinoState().ProvocationMaterial, "Histamine");
  EXPECT_FLOAT_EQ(Core.RhinoState().ProvocationConcentration, 2.5f);
  EXPECT_FLOAT_EQ(Core.RhinoState().ProvocationDose, 0.1f);

  // The next starts fill the second pair: 300 mL/s after the provocation.
  const RHINO_PARAMS base = Core.RhinoState().ParamsActual;
  Record(CM_START);
  EXPECT_NEAR(Core.RhinoState().ParamsPre.Flows[3][1], 300.0f, 6.0f);
  EXPECT_GT(Core.Data().SampleCount[MEASURE_RHINO][2], 0);
  EXPECT_EQ(Core.RhinoState().ParamsActual.Flows, base.Flows) << "the base stays";

  // A second entry saves nothing and clears nothing; an empty dose keeps
  // the one before.
  View.Answer = TRhinoProvocationEntry{"Allergen", "5", ""};
  SendMessage(&Core, WM_COMMAND, CM_RHINO_PROVOCATION, 0);
  EXPECT_EQ(Saves, 1);
  EXPECT_GT(Core.Data().SampleCount[MEASURE_RHINO][2], 0);
  EXPECT_EQ(Core.RhinoState().ProvocationMaterial, "Allergen");
  EXPECT_FLOAT_EQ(Core.RhinoState().ProvocationConcentration, 5.0f);
  EXPECT_FLOAT_EQ(Core.RhinoState().ProvocationDose, 0.1f);
}

TEST_F(RhinoProvocation, AFailedSaveOrCancelChangesNothing) {
  Record(CM_START);
  SendMessage(&Core, WM_COMMAND, CM_RHINO_PROVOCATION, 0);  // cancelled
  EXPECT_EQ(View.Asked, 1);
  EXPECT_EQ(Saves, 0);
  EXPECT_FALSE(Core.RhinoState().Provoked);

  SaveSucceeds = false;
  View.Answer = TRhinoProvocationEntry{"Histamine", "2.5", "0.1"};
  SendMessage(&Core, WM_COMMAND, CM_RHINO_PROVOCATION, 0);
  EXPECT_EQ(Saves, 1);
  EXPECT_FALSE(Core.RhinoState().Provoked);
  EXPECT_TRUE(Core.RhinoState().ProvocationMaterial.empty());
  Record(CM_START2);
  EXPECT_GT(Core.Data().SampleCount[MEASURE_RHINO][1], 0) << "the next start still measures the first pair";
}

}  // namespace
