#include "measure/report/PrintedMoments.h"

#include "platform/basekit/Message.h"

#include <algorithm>

namespace {

constexpr int MeasuredAtText = 9975;  // "%1 measured %2 %3"

}  // namespace

void TPrintedMoments::Note(short kind, const std::optional<TPrintedMoment>& moment) {
  if (IsStoredKind(kind))
    Moments[StoredIndex(kind)] = moment;
}

bool TPrintedMoments::Several() const {
  const auto first = std::find_if(Moments.begin(), Moments.end(), [](const auto& m) { return m.has_value(); });
  return first != Moments.end() &&
         std::any_of(first + 1, Moments.end(), [&first](const auto& m) { return m && *m != **first; });
}

std::string TPrintedMoments::LineOf(const TMessage& texts, short kind) const {
  if (!IsStoredKind(kind) || !Several())
    return {};
  const std::optional<TPrintedMoment>& moment = Moments[StoredIndex(kind)];
  if (!moment)
    return {};
  // The kind as its window's caption names it, without the menu's mark.
  std::string name = texts.LoadStringA(KindTraits(kind).CaptionText);
  std::erase(name, '&');
  return texts.Format(MeasuredAtText, {name, moment->Date, moment->Time});
}

std::string TPrintedMoments::Remark(const TMessage& texts, short kind, const std::string& remark) const {
  const std::string own = LineOf(texts, kind);
  return own.empty() ? remark : remark.empty() ? own : own + "\n" + remark;
}
