#include "measure/run/shutter/ShutterRecord.h"

#include "measure/run/shutter/ShutterSequence.h"
#include "platform/portkit/shutter/ShutterParameters.h"

#include <algorithm>
#include <span>
#include <vector>

bool CalculateShutterRecord(const TMeasureData& data, TMeasureData::TSlotRecords& records) {
  if (data.TrialIndex < 0 || data.TrialIndex > 3)
    return false;
  const auto t = static_cast<std::size_t>(data.TrialIndex);
  const TMeasureData::TCurve& flow = data.Flow[t];
  const TMeasureData::TCurve& pressure = data.Third[t];
  const short count = data.SampleCount[TShutterSequence::OwnKind][t];
  const std::size_t n = std::min({static_cast<std::size_t>(std::max<short>(count, 0)), flow.size(), pressure.size()});
  std::vector<shutter::FlowPressure> curve;
  curve.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    curve.push_back({flow[i], pressure[i]});
  return shutter::CalculateShutterParameters(
      curve, data.ShutterBreathingRate,
      std::span<float, SHUTTER_PARAMETER_COUNT>(records[t].data(), SHUTTER_PARAMETER_COUNT));
}
