#include "platform/portkit/spirometry/VcParameters.h"

#include "platform/portkit/spirometry/BreathEnd.h"
#include "platform/portkit/spirometry/Sampling.h"

#include <algorithm>
#include <vector>

namespace spirometry {

namespace {

constexpr std::size_t TidalBreaths = 3;

struct TidalBreath {
  float endExpiratoryL;
  float endInspiratoryL;
  float Volume() const { return endInspiratoryL - endExpiratoryL; }
};

// The inspirations among the turning points before sample `before`.
std::vector<TidalBreath> TidalBreathsBefore(const Extremes& extremes, std::size_t before) {
  std::vector<TidalBreath> breaths;
  const int last = extremes.LastEntry();
  for (int k = 0; k < last; ++k) {
    const TurningPoint& low = extremes.points[static_cast<std::size_t>(k)];
    const TurningPoint& high = extremes.points[static_cast<std::size_t>(k + 1)];
    if (high.index >= before) {
      break;
    }
    if (high.volumeL > low.volumeL) {
      breaths.push_back({low.volumeL, high.volumeL});
    }
  }
  return breaths;
}

// A regular breath lies within half and one and a half times the median
// breath, which leaves out sighs and breaths cut short.
std::vector<TidalBreath> LastRegular(const std::vector<TidalBreath>& breaths) {
  if (breaths.empty()) {
    return {};
  }
  std::vector<float> volumes;
  for (const TidalBreath& breath : breaths) {
    volumes.push_back(breath.Volume());
  }
  const auto middle = volumes.begin() + static_cast<std::ptrdiff_t>(volumes.size() / 2);
  std::nth_element(volumes.begin(), middle, volumes.end());
  const float median = *middle;
  std::vector<TidalBreath> regular;
  for (auto it = breaths.rbegin(); it != breaths.rend() && regular.size() < TidalBreaths; ++it) {
    if (it->Volume() >= 0.5f * median && it->Volume() <= 1.5f * median) {
      regular.push_back(*it);
    }
  }
  return regular;
}

// The deepest expiration and the fullest inspiration of the trial, whichever
// way round the patient breathed them (the first of equal samples).
struct VcExtremes {
  std::size_t deepest = 0;
  std::size_t fullest = 0;
};

VcExtremes ExtremesOf(std::span<const float> volumeL) {
  VcExtremes e;
  for (std::size_t i = 0; i < volumeL.size(); ++i) {
    e.deepest = volumeL[i] < volumeL[e.deepest] ? i : e.deepest;
    e.fullest = volumeL[i] > volumeL[e.fullest] ? i : e.fullest;
  }
  return e;
}

// The largest volume expired in one go from samples 0 .. n - 1, and the
// sample its expiration began at.
struct Fall {
  float volumeL = 0.0f;
  std::size_t top = 0;
};

Fall LargestFall(std::span<const float> volumeL) {
  Fall largest;
  std::size_t top = 0;
  for (std::size_t i = 0; i < volumeL.size(); ++i) {
    top = volumeL[i] > volumeL[top] ? i : top;
    if (volumeL[top] - volumeL[i] > largest.volumeL) {
      largest = {volumeL[top] - volumeL[i], top};
    }
  }
  return largest;
}

// Whether the trial, whose extremes and largest fall are given, holds a
// manoeuvre whose last breath to RV or to TLC had not ended with it.
bool ManoeuvreCut(std::span<const float> volumeL, const VcExtremes& e, const Fall& fall) {
  const std::size_t first = std::min(e.deepest, e.fullest);
  return fall.volumeL >= MinimumManoeuvreL &&
         !BreathEnded(volumeL.subspan(first), e.deepest > e.fullest ? Direction::Expiration : Direction::Inspiration);
}

}  // namespace

bool VcManoeuvreCut(const TrialCurve& curve) {
  const std::span<const float> volume = curve.volumeL.first(curve.Size());
  if (volume.empty()) {
    return false;
  }
  return ManoeuvreCut(volume, ExtremesOf(volume), LargestFall(volume));
}

bool CalculateVcParams(const TrialCurve& curve, const Extremes& extremes, VcRecord record) {
  std::fill(record.begin(), record.end(), 0.0f);
  const std::size_t n = curve.Size();
  if (n < 2) {
    return false;
  }
  const std::span<const float> volume = curve.volumeL.first(n);
  const VcExtremes e = ExtremesOf(volume);
  const std::size_t deepest = e.deepest;
  const std::size_t fullest = e.fullest;
  Fall fall = LargestFall(volume);
  const float lowest = curve.volumeL[deepest];
  const float highest = curve.volumeL[fullest];
  // The trial is recorded from an expiration on; one that never expires
  // deeply, because it only rises or only wanders, holds no manoeuvre.
  if (fall.volumeL < MinimumManoeuvreL || ManoeuvreCut(volume, e, fall)) {
    return false;
  }
  // An expiration the trial's end cut is a volume on the way out: SVC is
  // the largest one before it.
  if (!BreathEnded(volume.subspan(fall.top), Direction::Expiration)) {
    fall = LargestFall(volume.first(fall.top + 1));
  }
  record[IVC] = highest - lowest;
  record[SVC] = fall.volumeL;

  const std::vector<TidalBreath> tidal = LastRegular(TidalBreathsBefore(extremes, std::min(deepest, fullest)));
  if (!tidal.empty()) {
    float endExpiratory = 0.0f;
    float endInspiratory = 0.0f;
    for (const TidalBreath& breath : tidal) {
      endExpiratory += breath.endExpiratoryL;
      endInspiratory += breath.endInspiratoryL;
    }
    endExpiratory /= static_cast<float>(tidal.size());
    endInspiratory /= static_cast<float>(tidal.size());
    record[TV] = endInspiratory - endExpiratory;
    record[ERV] = endExpiratory - lowest;
    record[IRV] = highest - endInspiratory;
  }
  return true;
}

}  // namespace spirometry
