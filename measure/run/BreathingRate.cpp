/*
 * Follows the flow's reversals of the actual trial into the link's phase table and turns them into
 * the breathing rate line. FollowBreathingPhase runs once per sample and keeps the running sign in
 * PhaseState and the open entry at PhaseTableIndex; WriteBreathingRate later reads the entries
 * 0..PhaseTableIndex back as reversal times.
 */
#include "measure/run/BreathingRate.h"

#include "measure/core/MeasureView.h"
#include "measure/core/SlotIndex.h"

#include "platform/basekit/Message.h"
#include "platform/portkit/MeasureData.h"
#include "platform/portkit/Protocol.h"
#include "platform/portkit/shutter/BreathingRate.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

bool BoxLine(const TMeasureData& data) { return data.MeasureMode == MEASURE_PLETHY; }

}  // namespace

void FollowBreathingPhase(TMeasureData& data, std::size_t index) {
  // An invalid trial slot or a sample past the trial's flow leaves the phase table untouched.
  if (!ValidSlot(data.TrialIndex))
    return;
  const auto t = static_cast<std::size_t>(data.TrialIndex);
  if (index >= data.Flow[t].size())
    return;
  // Each sample goes into the running phase's entry; a change of the
  // flow's sign beyond the noise, once the phase has lasted long enough,
  // opens the next entry. The closed shutter's samples carry no flow.
  const float flowMlps = data.Flow[t][index] * 1000.0f;
  // Flow goes to ml/s (x1000); the sample index times the sample period gives the time in seconds.
  const float timeS = static_cast<float>(index) * InstrumentProtocol::SampleSeconds;
  const short sign = flowMlps > 0.0f ? 1 : flowMlps < 0.0f ? -1 : 0;
  // A flow of exactly zero neither changes the phase nor updates its entry.
  if (sign == 0)
    return;
  if (data.PhaseState != 0 && sign != data.PhaseState) {
    if (!data.LocalTressholdCompare(flowMlps, timeS))
      return;
    data.IncrementLocalBufferIndex();
  }
  // The first signed sample after a reset (PhaseState 0) starts a phase only when it passes the
  // same comparison.
  if (data.PhaseState == 0 && !data.LocalTressholdCompare(flowMlps, timeS))
    return;
  data.PhaseState = sign;
  // The open entry is overwritten by every sample of its phase, so it ends holding the phase's
  // last sample.
  data.PhaseTable[static_cast<std::size_t>(data.PhaseTableIndex)] = {timeS, flowMlps, static_cast<std::uint16_t>(index)};
}

void WriteBreathingRate(TMeasureData& data, TMeasureView& view, const TMessage* texts) {
  std::vector<double> reversals;
  // With PhaseState 0 no phase has begun and the list stays empty.
  for (short k = 0; k <= data.PhaseTableIndex && data.PhaseState != 0; ++k)
    reversals.push_back(data.PhaseTable[static_cast<std::size_t>(k)].Time);
  if (const std::optional<int> rate = shutter::BreathingRate(reversals))
    data.ShutterBreathingRate = static_cast<short>(std::clamp(*rate, 0, 999));
  const bool box = BoxLine(data);
  view.WriteBreathingRate(box ? 618 : 12, box ? 330 : 285, BreathingRateText(data, texts));
}

std::string BreathingRateText(const TMeasureData& data, const TMessage* texts) {
  // Without texts the unit is "/min" and the label empty, so the shutter line reads ":   17 /min".
  const std::string unit = texts ? texts->LoadStringA(478) : "/min";
  char text[96];
  if (BoxLine(data)) {
    std::snprintf(text, sizeof text, "%2d %s", data.ShutterBreathingRate, unit.c_str());
  } else {
    const std::string label = texts ? texts->LoadStringA(477) : "";
    std::snprintf(text, sizeof text, "%s: %4d %s", label.c_str(), data.ShutterBreathingRate, unit.c_str());
  }
  return text;
}
