// The diffusion sequence over a host of its own, with no measurement
// window: the single breath of the worked example in docs/diffusion.md
// (VI 4.00 L, VD 0.330 L, readings 3.20 % He and 0.1200 % CO of 4.80 % and
// 0.300 % inspired, c = 95 %, a breath hold of 10.00 s), worked by hand from
// the single-breath equations there: VA 5.795 L, Tlco 6.890 mmol/min/kPa and
// Klco 1.189. The breath hold is timed by Jones and Meade on a blast of
// known shape, as the window's own evaluation test does.

#include "measure/core/MeasureView.h"
#include "measure/run/diffusion/DiffusionSequence.h"
#include "measure/tests/FakeSequenceHost.h"
#include "measure/tests/run/diffusion/WorkedSingleBreath.h"

#include "platform/portkit/spirometry/CurveSteps.h"
#include "platform/portkit/spirometry/tests/Waveforms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace spirometry::testing;

namespace {

constexpr std::size_t DfcTlc = 0, DfcIvc = 1, DfcRv = 5, DfcTlco = 9, DfcKlco = 10;

// The parts the diffusion sequence takes: all but the metronome, the
// zero, the box and the settings.
class TFakeDiffusionHost final : public TFakeLink,
                                 public TFakeRun,
                                 public TFakeScreen,
                                 public TFakeAir,
                                 public TFakeCalibration,
                                 public TFakeResults,
                                 public TFakeEvaluation {
public:
  explicit TFakeDiffusionHost(TMeasureView& screen)
      : TFakeLink(MEASURE_DFC), TFakeRun(Link), TFakeScreen(screen), TFakeResults(Link), TFakeEvaluation(Trials) {}
};

class DiffusionSequenceTest : public ::testing::Test {
protected:
  DiffusionSequenceTest() {
    Host.Link.MeasureMode = MEASURE_DFC;
    Host.TemperatureC = 20.0f;
    Host.PressureHpa = 1013.25f;
    TMeasureData& d = Host.Link;
    d.Flow[0].assign(TMeasureData::CurveBufferSamples, 0.0f);
    d.Volume[0].assign(TMeasureData::CurveBufferSamples, 0.0f);
    diffusion::testing::RecordWorkedSingleBreath(d);
    Sequence.Gas.GasSampleTaken = true;
  }

  float Param(std::size_t i) const { return Host.Trials.Trials(MEASURE_DFC).Records[0][i]; }

  TNoMeasureView Screen;
  TFakeDiffusionHost Host{Screen};
  TDiffusionSequence Sequence{Host};
};

TEST_F(DiffusionSequenceTest, TheWorkedExampleGivesItsVaAndTlco) {
  ASSERT_TRUE(Sequence.Evaluate());
  // VA = (4.00 - 0.330) x 4.80 / (3.20 x 0.95) = 5.795 L; the TLC is VA
  // with the dead space.
  EXPECT_NEAR(Param(DfcTlc) - 0.330f, 5.795, 0.001);
  EXPECT_NEAR(Param(DfcIvc), 4.00, 1e-4);
  EXPECT_NEAR(Param(DfcTlco), 6.890, 6.890 * 0.003);
  EXPECT_NEAR(Param(DfcKlco), 1.189, 1.189 * 0.003);
  // The trial was ranked, and its volume curve stands on its RV.
  EXPECT_EQ(Host.Ranked, (std::vector<short>{MEASURE_DFC}));
  EXPECT_EQ(Host.Trials.TrialOrder[0], 1);
  const auto n = static_cast<std::size_t>(Host.Link.SampleCount[MEASURE_DFC][0]);
  const float lowest =
      *std::min_element(Host.Link.Volume[0].begin(), Host.Link.Volume[0].begin() + static_cast<long>(n));
  EXPECT_NEAR(lowest, Param(DfcRv), 0.01);
  EXPECT_TRUE(Host.ClearedTrials.empty());
}

TEST_F(DiffusionSequenceTest, TooLittleTestGasForTheSampleClearsTheTrial) {
  Sequence.Gas.GasSamplingLimit = true;
  ASSERT_TRUE(Sequence.Evaluate());
  EXPECT_EQ(Host.ClearedTrials, (std::vector<std::pair<short, short>>{{MEASURE_DFC, 0}}));
  EXPECT_EQ(Param(DfcTlco), 0.0f);
}

}  // namespace
