// The DFC branch of the evaluation on the core: a breath of known timing
// with the readings of the worked example in docs/diffusion.md, and the
// failures of the gas sequence that clear the trial with their text.

#include "measure/tests/MeasureCoreFixture.h"
#include "measure/run/diffusion/DiffusionSequence.h"
#include "measure/tests/run/diffusion/WorkedSingleBreath.h"

#include "platform/portkit/spirometry/CurveSteps.h"
#include "platform/portkit/spirometry/tests/Waveforms.h"

#include <algorithm>

using namespace spirometry::testing;

namespace {

// Where each result sits in a DFC trial's record, as Param reads it: TLC 0, IVC 1, RV 5, Tlco 9,
// Klco 10 and BHtime 11.
constexpr std::size_t Tlc = 0, Ivc = 1, Rv = 5, Tlco = 9, Klco = 10, BHtime = 11;

class DiffusionEvaluation : public MeasureCoreTest {
protected:
  DiffusionEvaluation() { Prepare(); }

  // Clears both gas-sequence failure flags, because an earlier case may have set one, then records
  // the worked breath into slot 0 and marks its sample as taken, so each case starts from the same
  // good trial.
  void Prepare() {
    Core.KindSequence<TDiffusionSequence>().Gas.GasBufferFailure = false;
    Core.KindSequence<TDiffusionSequence>().Gas.GasSamplingLimit = false;
    Core.Commands().SetShownKind(MEASURE_DFC);
    EXPECT_TRUE(Core.TrialSlots().AllocateSpiroBuffer(0, MEASURE_DFC, true));
    diffusion::testing::RecordWorkedSingleBreath(Core.Data());
    Core.KindSequence<TDiffusionSequence>().Gas.GasSampleTaken = true;
  }

  float Param(std::size_t i) const { return Core.Trials(MEASURE_DFC).Records[0][i]; }

  // Pops the oldest message so that each is checked once; with none queued it returns an empty
  // string, and the comparison with the expected text fails instead of reading past the end.
  std::string TakeMessage() {
    if (Sink.Messages.empty()) return {};
    std::string text = Sink.Messages.front().Text;
    Sink.Messages.erase(Sink.Messages.begin());
    return text;
  }
};

TEST_F(DiffusionEvaluation, TheWorkedExampleThroughTheWindowsEvaluation) {
  // Expected values: TLC is VA plus dead space, 5.795 + 0.330 = 6.125 L, and RV is 6.125 - 4.00 =
  // 2.125 L.
  Core.Run().CurveMove();
  EXPECT_NEAR(Param(Ivc), 4.00, 1e-4);
  EXPECT_NEAR(Param(Tlc), 5.795 + 0.330, 0.001);
  EXPECT_NEAR(Param(Rv), 5.795 + 0.330 - 4.00, 0.001);
  EXPECT_NEAR(Param(BHtime), 10.00, 0.02);
  EXPECT_NEAR(Param(Tlco), 6.890, 6.890 * 0.003);
  EXPECT_NEAR(Param(Klco), 1.189, 1.189 * 0.003);
  // The volume curve is lifted so that its lowest point lies at RV.
  const auto n = static_cast<std::size_t>(Core.Data().SampleCount[MEASURE_DFC][0]);
  // Only the first n samples, the count recorded for trial 0, belong to the breath; the buffer
  // beyond them is not searched.
  const float lowest = *std::min_element(Core.Data().Volume[0].begin(), Core.Data().Volume[0].begin() + static_cast<long>(n));
  EXPECT_NEAR(lowest, Param(Rv), 0.01);
}

TEST_F(DiffusionEvaluation, FailuresClearTheTrialWithTheirText) {
  struct Case {
    const char* name;
    void (*spoil)(TMeasureCore&);
    int text;
  };
  // Each case spoils one input of the good trial and names the text that must report it; the
  // dead-space case puts the start 0.30 L past the turn volume.
  const Case cases[] = {
      {"no gas buffers", [](TMeasureCore& c) { c.KindSequence<TDiffusionSequence>().Gas.GasBufferFailure = true; }, 3},
      {"too little test gas for the sample", [](TMeasureCore& c) { c.KindSequence<TDiffusionSequence>().Gas.GasSamplingLimit = true; }, 461},
      {"inspired volume within the dead space", [](TMeasureCore& c) { c.Data().GasStartVolume = c.Data().GasTurnVolume + 0.30f; },
       9213},
      {"no CO reading", [](TMeasureCore& c) { c.Data().MeasuredCo = 0.0f; }, 9214},
      {"no CO uptake", [](TMeasureCore& c) { c.Data().MeasuredCo = 0.2f; }, 9215},
      {"no sample window", [](TMeasureCore& c) { c.Data().GasSampleEndIndex = c.Data().GasSampleStartIndex; }, 9212},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Re-prepares before spoiling, so no case inherits a flag or value from the one before.
    Prepare();
    c.spoil(Core);
    Core.Run().CurveMove();
    EXPECT_EQ(TakeMessage(), Texts.LoadStringA(c.text));
    // A zero Tlco and TLC show that the trial was cleared rather than partly filled.
    EXPECT_EQ(Param(Tlco), 0.0f);
    EXPECT_EQ(Param(Tlc), 0.0f);
  }
}

TEST_F(DiffusionEvaluation, PushedSettingsGiveTheGasPhaseLimits) {
  TDiffusionSettings s;
  s.FlowThresholdLps = 0.025f;  // "FlowTreshold" 25 mL/s
  s.GasInspirationMinVolumeL = 0.75f;
  s.WashOutTimeThreshold = 15;
  s.GasSampleTimeThreshold = 30;
  s.DeadSpaceL = 0.2f;
  // The flow, volume and count limits go to the gas sequence, while the dead space goes to the
  // core's data.
  Core.KindSequence<TDiffusionSequence>().ApplyDiffusionSettings(s);
  EXPECT_FLOAT_EQ(Core.KindSequence<TDiffusionSequence>().Gas.GasFlowLimit, 0.025f);
  EXPECT_FLOAT_EQ(Core.KindSequence<TDiffusionSequence>().Gas.GasVolumeLimit, 0.75f);
  EXPECT_EQ(Core.KindSequence<TDiffusionSequence>().Gas.BelowCountLimit, 15);
  EXPECT_EQ(Core.KindSequence<TDiffusionSequence>().Gas.BetweenCountLimit, 30);
  EXPECT_FLOAT_EQ(Core.Data().Diffusion.DeadSpaceL, 0.2f);
}

}  // namespace
