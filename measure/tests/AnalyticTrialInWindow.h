#pragma once

// A plethysmograph trial whose true values are known (a patient made by
// Boyle's law, platform/portkit/plethysmography/tests/AnalyticTrial.h) put
// into the first slot of a window, as a run leaves its trial for the
// evaluation: the signals, the count, the marks and the volume integrated
// from the flow. The slot's buffers must have been allocated.

#include "measure/core/MeasureCore.h"
#include "measure/run/plethysmograph/PlethysmographSequence.h"

#include "platform/portkit/plethysmography/Smoothing.h"
#include "platform/portkit/plethysmography/tests/AnalyticTrial.h"

#include <algorithm>

inline void PutAnalyticTrial(TMeasureCore& core, const plethysmography::testing::AnalyticTrial& trial) {
  const std::size_t n = std::min<std::size_t>(trial.Size(), TMeasureData::CurveSamples);
  std::copy_n(trial.flowLps.begin(), n, core.Data().Flow[0].begin());
  std::copy_n(trial.boxPa.begin(), n, core.Data().BoxPressure[0].begin());
  std::copy_n(trial.mouthKPa.begin(), n, core.Data().MouthPressure[0].begin());
  core.Data().SampleCount[MEASURE_PLETHY][0] = static_cast<short>(n);
  core.Data().ResistanceStartMark = static_cast<short>(trial.marks.resistanceStart);
  core.Data().ResistanceEndMark = static_cast<short>(trial.marks.resistanceEnd);
  core.Data().TGVStartMark = static_cast<short>(trial.marks.tgvStart);
  core.Data().EndMark = static_cast<short>(trial.marks.end);
  plethysmography::IntegrateVolume(core.KindSequence<TPlethysmographSequence>().Signals(0), core.Data().Extremes);
}
