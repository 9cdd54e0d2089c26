#include "platform/portkit/plethysmography/LungVolumes.h"

#include "platform/portkit/spirometry/BreathEnd.h"
#include "platform/portkit/spirometry/Sampling.h"

#include <algorithm>

namespace plethysmography {

namespace {

// The expiration after the shutter opened reached RV: it went below the
// volume at the closure by a turn (a patient still at rest there has not
// begun it), and it ended before the trial did.
bool ExpirationToRvEnded(double closureL, std::span<const float> afterOpening) {
  const float lowest = *std::min_element(afterOpening.begin(), afterOpening.end());
  return closureL - lowest >= spirometry::TurnHysteresisL &&
         spirometry::BreathEnded(afterOpening, spirometry::Direction::Expiration);
}

}  // namespace

LungVolumeResult CalculatePlethyParams(std::span<const float> volumeL, const Marks& marks,
                                       const VolumeSettings& settings, PlethyRecord record) {
  LungVolumeResult result;
  if (marks.tgvStart == 0 || marks.end == 0 || marks.end >= volumeL.size() || marks.tgvStart >= marks.end ||
      record[TGV] == 0.0f)
    return result;
  result.computed = true;
  record[RV] = 0.0f;
  record[TLC] = 0.0f;
  record[RV_TLC] = 0.0f;
  const auto after = volumeL.subspan(marks.end);
  if (!ExpirationToRvEnded(volumeL[marks.tgvStart], after)) {
    result.expirationCut = true;
    return result;
  }
  const auto lowest = std::min_element(after.begin(), after.end());
  const double erv = static_cast<double>(volumeL[marks.tgvStart]) - *lowest;
  const double rv = record[TGV] - erv;
  record[RV] = static_cast<float>(rv);
  double ivc = settings.referenceIvcL;
  if (settings.ivcAfterEnd) {
    const auto top = std::max_element(lowest, after.end());
    ivc = static_cast<double>(*top) - *lowest;
    // Still breathing in when the trial ended, or not yet: its top is not
    // TLC.
    if (ivc <= 0.0 || !spirometry::BreathEnded(std::span<const float>(lowest, after.end()),
                                              spirometry::Direction::Inspiration)) {
      result.tlc = TlcRefusal::InspirationCut;
      return result;
    }
  }
  if (ivc <= 0.0) {
    result.tlc = TlcRefusal::NoIvc;
    return result;
  }
  const double tlc = rv + ivc;
  if (tlc < record[TGV]) {
    result.tlc = TlcRefusal::BelowTgv;
    return result;
  }
  record[TLC] = static_cast<float>(tlc);
  if (tlc > 0.0)
    record[RV_TLC] = static_cast<float>(rv / tlc * 100.0);
  return result;
}

}  // namespace plethysmography
