// The spirometric sequence over a host of its own, with no measurement
// window: three FVC trials of known blasts are evaluated into their slots
// and ranked as the window ranks them, and the best is the one with the
// largest sum of FVC and FEV1, the rule of the ATS/ERS standardisation of
// spirometry. Every expected value is the closed form of the blast
// (Waveforms.h), within half the ISO 26782 accuracy.

#include "measure/core/MeasureView.h"
#include "measure/run/spirometry/SpirometrySequence.h"
#include "measure/tests/FakeSequenceHost.h"

#include "platform/portkit/spirometry/CurveSteps.h"
#include "platform/portkit/spirometry/tests/IsoTolerances.h"
#include "platform/portkit/spirometry/tests/Waveforms.h"
#include "platform/portkit/spirometry/tests/WindowPipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

using namespace spirometry::testing;

namespace {

constexpr std::size_t SpiroFvc = 0, SpiroFev1 = 2;

// The parts the spirometric sequence takes: the link, the result list and
// the evaluation's questions.
class TFakeSpirometryHost final : public TFakeLink, public TFakeResults, public TFakeEvaluation {
public:
  TFakeSpirometryHost() : TFakeLink(MEASURE_FVC), TFakeResults(Link), TFakeEvaluation(Trials) {}
};

class SpirometrySequenceTest : public ::testing::Test {
protected:
  SpirometrySequenceTest() { Host.Link.MeasureMode = MEASURE_FVC; }

  // The trial of a blast as the window's acquisition leaves it in a slot:
  // tidal breathing, a full inspiration, the blast and the inspiration after.
  void Record(short slot, const Blast& expiration) {
    Waveform w(3.0);
    w.Breathe(3, 0.5, 4.0).GlideTo(5.5, 2.0).Pause(0.4);
    w.Expire(expiration).Inspire(Inspiration());
    w.Breathe(2, 0.5, 3.8);
    const std::vector<float> flow = StoredSamples(Quantise(w.Sample(0.0)), MEASURE_FVC);
    TMeasureData& d = Host.Link;
    const auto t = static_cast<std::size_t>(slot);
    d.Flow[t].assign(TMeasureData::CurveBufferSamples, 0.0f);
    d.Volume[t].assign(TMeasureData::CurveBufferSamples, 0.0f);
    std::copy(flow.begin(), flow.end(), d.Flow[t].begin());
    d.SampleCount[MEASURE_FVC][t] = static_cast<short>(flow.size());
    d.TrialIndex = slot;
    d.Extremes.Clear();
    spirometry::IntegrateWithExtremes(std::span<const float>(flow), std::span<float>(d.Volume[t]).first(flow.size()),
                                      d.Extremes);
  }

  static Blast Inspiration() { return {0, 0, 0.12, 6.0, 0.7, 4}; }

  float Param(short slot, std::size_t i) const {
    return Host.Trials.Trials(MEASURE_FVC).Records[static_cast<std::size_t>(slot)][i];
  }

  TFakeSpirometryHost Host;
  TSpirometrySequence Sequence{Host, MEASURE_FVC};
};

TEST_F(SpirometrySequenceTest, ThreeFvcTrialsAreRankedAndTheLargestFvcPlusFev1IsBest) {
  // Peak flows of 9, 7 and 10 L/s: the third trial blows the most.
  const std::array<Blast, 3> blasts{Blast{0, 0, 0.08, 9.0, 0.5, 6}, Blast{0, 0, 0.08, 7.0, 0.5, 6},
                                    Blast{0, 0, 0.08, 10.0, 0.5, 6}};
  std::array<double, 3> sums{};
  for (short slot = 0; slot < 3; ++slot) {
    SCOPED_TRACE(slot);
    Record(slot, blasts[static_cast<std::size_t>(slot)]);
    ASSERT_TRUE(Sequence.Evaluate());
    const auto truth = TrueFvcRecord(blasts[static_cast<std::size_t>(slot)], Inspiration());
    EXPECT_NEAR(Param(slot, SpiroFvc), truth[SpiroFvc], VolumeTolerance(truth[SpiroFvc]));
    EXPECT_NEAR(Param(slot, SpiroFev1), truth[SpiroFev1], VolumeTolerance(truth[SpiroFev1]));
    sums[static_cast<std::size_t>(slot)] = truth[SpiroFvc] + truth[SpiroFev1];
    // The volume before back-extrapolated time zero: the tangent at the
    // peak meets zero at half the rise, 0.04 s, where a linear rise of P
    // over 0.08 s has moved P x 0.04^2 / (2 x 0.08) = P x 0.01 L.
    const double lostL = blasts[static_cast<std::size_t>(slot)].peakLps * 0.01;
    EXPECT_NEAR(lostL, TrueBackExtrapolatedVolume(blasts[static_cast<std::size_t>(slot)]), 1e-9);
    EXPECT_NEAR(Host.LostVolumeL[static_cast<std::size_t>(slot)], lostL, 0.002);
  }
  // By hand from the closed forms: the third trial, then the first, then
  // the second.
  ASSERT_GT(sums[2], sums[0]);
  ASSERT_GT(sums[0], sums[1]);
  EXPECT_EQ(Host.Trials.TrialOrder, (std::array<short, 3>{3, 1, 2}));
  EXPECT_EQ(Host.Ranked, (std::vector<short>{MEASURE_FVC, MEASURE_FVC, MEASURE_FVC}));
}

}  // namespace
