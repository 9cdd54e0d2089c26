// Live FVC trials that the instrument or its line ends before the manoeuvre
// does, on the simulator in process on the link's manual clock: a flow
// sensor stuck at the end of its range, a line of random bytes or of frames
// cut in half, a fault report and frames lost in the middle of the blow.
// Each is named by the link's own message; none leaves a result to show,
// rank or store, and the list says why, never that the patient did not
// blow.

#include "measure/tests/SimulatedCoreFixture.h"

#include "common/CommandNumbers.h"
#include "measure/results/ParamList.h"
#include "platform/portkit/LinkTexts.h"
#include "tools/lungmodel/LungModel.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace {

constexpr int TrialNoBreathHint = 9454;
constexpr int CutByLinkNoResult = 9464;
constexpr int SensorAtEndNoResult = 9463;

// The sample the simulator sends one second into the blast: its second of
// rest, then the model's manoeuvre up to its first count of an expiration
// of at least 60 mL/s (where the window's trial begins), then 100 more.
long OneSecondIntoTheBlow(const TSimulatorOptions& options) {
  LungModel::TFlowQuantizer counts;
  const std::vector<double> flows = LungModel::ForcedManoeuvre(options.TrialPatient(0));
  const auto blast = std::find_if(flows.begin(), flows.end(),
                                  [&](double lps) { return counts.Next(lps) * 8.7890625 <= -60.0; });
  return std::lround(options.LeadInS * 100.0) + (blast - flows.begin()) + 100;
}

class LinkFaultRun : public SimulatedCoreTest {
protected:
  LinkFaultRun() {
    Core.CreateParamList(0, 1.0f);
    Core.Data().CalibrationInterval = 0;
    Core.Data().FlowZero = 0.0f;
  }

  static TSimulatorOptions Fvc() {
    TSimulatorOptions options;
    options.Manoeuvre = "fvc";
    options.StartOnStream = true;
    options.NoiseCounts = 0;
    return options;
  }

  // Start `id` on the instrument of `options`, played until the run ends
  // (at most `limit` samples) or, when it is still running then, stopped.
  void Trial(TSimulatorOptions options, unsigned id, long limit) {
    Attach(std::move(options));
    Core.DispatchCommand(id);
    ASSERT_EQ(Core.Run().State().StartId, id);
    PlayUntilIdle(limit);
    if (Core.IsRunning())
      Core.DispatchCommand(CM_STOP);
  }

  bool Listed(const std::string& line) const {
    const std::vector<std::string> lines = Core.GetParamList()->GetLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

TEST_F(LinkFaultRun, ATrialTheLinkEndsIsNamedAndLeavesNoResult) {
  const long midBlow = OneSecondIntoTheBlow(Fvc());
  struct Case {
    const char* what;
    std::function<void(TSimulatorOptions&)> fault;
    std::string message;  // the link's, or the part of it that is fixed
    bool exact;
    int listed;
    bool breathBegan;
  };
  const Case cases[] = {
      {"the sensor at the end of its range mid-blow",
       [&](TSimulatorOptions& o) { o.StuckAfterSamples = midBlow; },
       Texts.Format(TEXT_LINK_SATURATED, {"COM1", "-32768", "-288.0"}), true, SensorAtEndNoResult, true},
      {"a full-scale inspiration before the blow",
       [](TSimulatorOptions& o) {
         o.StuckAfterSamples = 50;
         o.StuckCounts = 32767;
       },
       Texts.Format(TEXT_LINK_SATURATED, {"COM1", "32767", "288.0"}), true, SensorAtEndNoResult, false},
      {"random bytes from the start", [](TSimulatorOptions& o) { o.GarbleAfterSamples = 0; },
       "sent no valid sample frame for 2 seconds", false, CutByLinkNoResult, false},
      {"every frame cut in half from the start", [](TSimulatorOptions& o) { o.HalveAfterSamples = 0; },
       "sent no valid sample frame for 2 seconds", false, CutByLinkNoResult, false},
      {"a fault frame mid-blow", [&](TSimulatorOptions& o) { o.FaultAfterSamples = midBlow; },
       Texts.Format(TEXT_LINK_FAULT, {"COM1", "1"}), true, CutByLinkNoResult, true},
      {"30 frames lost mid-blow",
       [&](TSimulatorOptions& o) {
         o.DropAfterSamples = midBlow;
         o.DropCount = 30;
       },
       Texts.Format(TEXT_LINK_SAMPLES_LOST, {"COM1", "30"}), true, CutByLinkNoResult, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Core.TrialSlots().ClearActualBuffer(MEASURE_FVC, 0);
    TSimulatorOptions options = Fvc();
    c.fault(options);
    Trial(options, CM_START, 3000);
    ASSERT_FALSE(Core.IsRunning());
    const std::string message = TakeMessage();
    if (c.exact)
      EXPECT_EQ(message, c.message);
    else
      EXPECT_THAT(message, ::testing::HasSubstr(c.message));
    EXPECT_EQ(Core.Trials(MEASURE_FVC).Records[0][0], 0.0f) << "no FVC";
    EXPECT_EQ(Core.TrialSet().TrialOrder[0], 0) << "nothing to report";
    EXPECT_FALSE(Core.HasUnsavedResults()) << "nothing to store";
    EXPECT_TRUE(Listed(Texts.Format(c.listed, {"1"})));
    EXPECT_EQ(Core.Run().State().NoBreathTrial, 0);
    EXPECT_NE(Core.NextStepText(), Texts.Format(TrialNoBreathHint, {"1"})) << "the patient is not blamed";
    if (c.breathBegan) {
      EXPECT_GE(Core.Data().SampleCount[MEASURE_FVC][0], 90) << "the samples before the end are kept";
    }
  }
}

// A whole blow, then a second one that a fault cuts: the whole one stays
// the result, still to be stored; the cut one is none.
TEST_F(LinkFaultRun, ACutTrialAfterAWholeOneLeavesTheWholeOneTheResult) {
  Trial(Fvc(), CM_START, 2000);
  const float fvc = Core.Trials(MEASURE_FVC).Records[0][0];
  ASSERT_NEAR(fvc, Fvc().Patient.FvcL, 0.015 * Fvc().Patient.FvcL);
  ASSERT_TRUE(Core.HasUnsavedResults());

  TSimulatorOptions cut = Fvc();
  cut.FaultAfterSamples = OneSecondIntoTheBlow(cut);
  Trial(cut, CM_START2, 3000);
  EXPECT_EQ(TakeMessage(), Texts.Format(TEXT_LINK_FAULT, {"COM1", "1"}));
  EXPECT_EQ(Core.Trials(MEASURE_FVC).Records[1][0], 0.0f);
  EXPECT_EQ(Core.Trials(MEASURE_FVC).Records[0][0], fvc);
  EXPECT_EQ(Core.TrialSet().TrialOrder, (std::array<short, 3>{1, 0, 0}));
  EXPECT_TRUE(Core.HasUnsavedResults());
  EXPECT_TRUE(Listed(Texts.Format(CutByLinkNoResult, {"2"})));
}

// The operator stops one second into the blow: what the trial holds is a
// volume on the way out, no FVC. Nothing is kept to show, rank or store,
// and the list names the trial and what cut it; a whole blow after it is
// the result.
TEST_F(LinkFaultRun, ABlowTheOperatorStopsLeavesNoFvcAndSaysSo) {
  const TSimulatorOptions fvc = Fvc();
  Trial(fvc, CM_START, OneSecondIntoTheBlow(fvc));
  EXPECT_EQ(Core.Trials(MEASURE_FVC).Records[0][0], 0.0f);
  EXPECT_FALSE(Core.HasUnsavedResults());
  EXPECT_TRUE(Listed("Trial 1: no FVC, the expiration was cut by Stop"));
  EXPECT_FALSE(Listed(Texts.Format(9456, {"1"}))) << "named once, for what cut it";

  Trial(fvc, CM_START2, 2000);
  EXPECT_NEAR(Core.Trials(MEASURE_FVC).Records[1][0], fvc.Patient.FvcL, 0.015 * fvc.Patient.FvcL);
  EXPECT_EQ(Core.TrialSet().TrialOrder, (std::array<short, 3>{2, 0, 0}));
  EXPECT_TRUE(Listed("Trial 1: no FVC, the expiration was cut by Stop"));
}

// The zero reads the sensor at rest: a line that brings no frame, or a
// sensor at the end of its range, is named as such and reads no zero.
TEST_F(LinkFaultRun, AZeroTheLinkEndsIsNamedAndReadsNoZero) {
  constexpr int RestPrompt = 4;
  struct Case {
    const char* what;
    std::function<void(TSimulatorOptions&)> fault;
    std::string message;
  };
  const Case cases[] = {
      {"random bytes", [](TSimulatorOptions& o) { o.GarbleAfterSamples = 0; },
       "sent no valid sample frame for 2 seconds"},
      {"the sensor at the end of its range", [](TSimulatorOptions& o) { o.StuckAfterSamples = 10; },
       Texts.Format(TEXT_LINK_SATURATED, {"COM1", "-32768", "-288.0"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TSimulatorOptions options;
    c.fault(options);
    Attach(options);
    Core.Data().FlowZero = 12.5f;
    Core.Contract().SetZeroPending();
    Core.DispatchCommand(CM_ZERO);
    EXPECT_EQ(TakeMessage(), Texts.LoadStringA(RestPrompt));
    EXPECT_THAT(TakeMessage(), ::testing::HasSubstr(c.message));
    EXPECT_TRUE(Sink.Messages.empty()) << "the link's message alone";
    EXPECT_TRUE(Core.Run().Zero().ZeroPending) << "no zero was read";
    EXPECT_EQ(Core.Data().FlowZero, 12.5f);
  }
}

}  // namespace
