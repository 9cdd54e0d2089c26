#pragma once

// The single breath of the worked example in docs/diffusion.md, as the
// acquisition and the gas sequence leave it in the first slot: 4.00 L of
// test gas inspired, 0.330 L dead space, readings 3.20 % He and 0.1200 % CO
// of 4.80 % and 0.300 % inspired, c = 95 %, and a breath hold of 10.00 s by
// Jones and Meade (time zero 0.125 s into the blast by the tangent at its
// 5 L/s peak; 90 % of the volume in at the blast's closed form). Worked by
// hand from the single-breath equations there: VA 5.795 L, Tlco 6.890
// mmol/min/kPa, Klco 1.189.

#include "common/MeasureMode.h"
#include "platform/portkit/MeasureData.h"
#include "platform/portkit/spirometry/CurveSteps.h"
#include "platform/portkit/spirometry/tests/Waveforms.h"

#include <algorithm>
#include <span>
#include <vector>

namespace diffusion::testing {

inline short SampleOfTime(double seconds) { return static_cast<short>(seconds * 100.0 + 0.5) - 1; }

// Fills the first slot's flow and volume (both allocated) and the marks of
// the gas sequence; the unit's own state (the gas sample taken) is the
// caller's.
inline void RecordWorkedSingleBreath(TMeasureData& d) {
  using spirometry::testing::Blast;
  using spirometry::testing::Waveform;
  const Blast inspiration{0.0, 0.0, 0.25, 5.0, 0.5, 3.0};
  Waveform w(3.0);
  w.Breathe(3, 0.5, 4.0).GlideTo(1.5, 4.0);
  const double turnS = w.NowS();
  w.Inspire(inspiration).Pause(10.5).GlideTo(2.5, 4.0).Pause(1.0);
  std::vector<float> flow;
  for (const double f : w.Sample(0.5))
    flow.push_back(static_cast<float>(f));

  d.TrialIndex = 0;
  std::copy(flow.begin(), flow.end(), d.Flow[0].begin());
  d.SampleCount[MEASURE_DFC][0] = static_cast<short>(flow.size());
  spirometry::IntegrateWithExtremes(flow, std::span<float>(d.Volume[0]).first(flow.size()), d.Extremes);

  // The turn to the test gas, the end of its inspiration (4.00 L in), and
  // the sample window around the middle of the breath hold's end.
  d.GasTurnIndex = SampleOfTime(turnS);
  d.GasHoldIndex = SampleOfTime(turnS + 3.0);
  d.GasTurnVolume = d.Volume[0][static_cast<std::size_t>(d.GasTurnIndex)];
  d.GasStartVolume = d.GasTurnVolume + 4.00f;
  const double timeZeroS = turnS + inspiration.BackExtrapolatedTimeS();
  const double ninetyS = turnS + inspiration.TimeOfVolume(0.9 * inspiration.Volume(3.0));
  const double middleS = timeZeroS + 0.3 * (ninetyS - timeZeroS) + 10.00;
  d.GasSampleStartIndex = SampleOfTime(middleS - 0.3);
  d.GasSampleEndIndex = SampleOfTime(middleS + 0.3);
  d.GasDiscardVolume = 0.75f;
  d.MeasuredHe = 3.20f;
  d.MeasuredCo = 0.1200f;
  d.HeConstant = 1.0f;
  d.CoConstant = 1.0f;
  d.Diffusion.DeadSpaceL = 0.330f;
  d.Diffusion.Co2ExtractionCorrection = 0.95f;
  d.Diffusion.OriginalHeConcentration = 4.80f;
  d.Diffusion.OriginalCoConcentration = 0.300f;
  d.HasInstrument = true;
}

}  // namespace diffusion::testing
