#include "platform/portkit/spirometry/BreathEnd.h"

#include "platform/portkit/spirometry/Sampling.h"

#include <algorithm>

namespace spirometry {

bool BreathEnded(std::span<const float> volumeL, Direction direction) {
  if (volumeL.empty())
    return true;
  const double sign = direction == Direction::Inspiration ? 1.0 : -1.0;
  const auto further = [sign](float a, float b) { return sign * a < sign * b; };
  const auto extreme = std::max_element(volumeL.begin(), volumeL.end(), further);
  if (std::any_of(extreme, volumeL.end(),
                  [&](float v) { return sign * (static_cast<double>(*extreme) - v) >= TurnHysteresisL; }))
    return true;
  constexpr std::size_t LastSamples = 10;
  const std::size_t n = volumeL.size();
  const double moved = sign * (static_cast<double>(volumeL[n - 1]) - volumeL[n > LastSamples ? n - 1 - LastSamples : 0]);
  return moved < BreathStartFlowLps * SampleIntervalS * static_cast<double>(LastSamples);
}

}  // namespace spirometry
