/*
 * Gives the actual trial's flow and volume as spans cut to its sample count. Smooth and Level both
 * work through these spans, so an invalid slot or a mode without a row yields empty spans and
 * changes nothing. Level reads the turning points in data.Extremes, which Smooth's integration
 * fills.
 */
#include "measure/run/TrialCurve.h"

#include "measure/core/SlotIndex.h"

#include "platform/portkit/spirometry/CurveSteps.h"

#include <algorithm>

namespace trialcurve {
namespace {

std::span<float> ActualCurve(TMeasureData& d, bool flow) {
  const short mode = d.MeasureMode;
  if (!ValidSlot(d.TrialIndex) || !HasModeRow(mode))
    return {};
  // A negative count reads as 0; one beyond the vector is cut below, so a count of 5000 on a
  // 4000-sample vector gives 4000 samples.
  const long count = std::max<long>(d.SampleCount[mode][Index(d.TrialIndex)], 0L);
  std::vector<float>& curve = mode == MEASURE_CALIBRATION ? (flow ? d.CalFlow : d.CalVolume)
                                                          : (flow ? d.Flow : d.Volume)[Index(d.TrialIndex)];
  return std::span<float>(curve).first(std::min(static_cast<std::size_t>(count), curve.size()));
}

}  // namespace

std::span<float> ActualFlow(TMeasureData& data) { return ActualCurve(data, true); }

std::span<float> ActualVolume(TMeasureData& data) { return ActualCurve(data, false); }

void Smooth(TMeasureData& data, short passes) {
  const std::span<float> flow = ActualFlow(data);
  const std::span<float> volume = ActualVolume(data);
  // The integration writes one volume per flow sample, so the volume must be at least as long as
  // the flow.
  if (flow.empty() || volume.size() < flow.size())
    return;
  spirometry::Smooth(flow, passes);
  spirometry::IntegrateWithExtremes(flow, volume, data.Extremes);
}

void Level(TMeasureData& data, float& calibrationMaximum) {
  const float lowest = spirometry::BaseLine(data.Extremes);
  const short mode = data.MeasureMode;
  // Other kinds keep their volume samples as they are, but their turning points are still shifted
  // below.
  if (IsVolumeKind(mode)) {
    for (float& v : ActualVolume(data))
      v -= lowest;
  } else if (mode == MEASURE_CALIBRATION) {
    for (float& v : ActualVolume(data)) {
      v -= lowest;
      calibrationMaximum = std::max(calibrationMaximum, v);
    }
  }
  spirometry::ShiftExtremes(data.Extremes, lowest);
}

void Level(TMeasureData& data) {
  // The maximum is only raised, never read back here, so a local starting at 0 takes it.
  float unused = 0.0f;
  Level(data, unused);
}

}  // namespace trialcurve
