#include "measure/run/LinkCutTrials.h"

namespace {

bool SameStamp(const TLinkCutTrials::TStamp& a, const TLinkCutTrials::TStamp& b) {
  return a.Date.Year == b.Date.Year && a.Date.Month == b.Date.Month && a.Date.Day == b.Date.Day &&
         a.Time.Hour == b.Time.Hour && a.Time.Minute == b.Time.Minute && a.Time.Second == b.Time.Second;
}

bool Valid(short kind, short slot) { return IsStoredKind(kind) && slot >= 0 && slot < 3; }

}  // namespace

void TLinkCutTrials::Record(short kind, short slot, const TStamp& stamp, TCause cause) {
  if (!Valid(kind, slot))
    return;
  auto& mark = Cut[StoredIndex(kind)][static_cast<std::size_t>(slot)];
  if (cause != TCause::None)
    mark = TMark{stamp, cause};
  else
    mark.reset();
}

TLinkCutTrials::TCause TLinkCutTrials::Cause(short kind, short slot, const TStamp& stamp) const {
  if (!Valid(kind, slot))
    return TCause::None;
  const auto& mark = Cut[StoredIndex(kind)][static_cast<std::size_t>(slot)];
  // A slot without a date holds no trial of its own.
  return mark && stamp.Date.Year != 0 && SameStamp(mark->Stamp, stamp) ? mark->Cause : TCause::None;
}
