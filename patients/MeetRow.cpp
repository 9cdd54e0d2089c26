#include "patients/MeetRow.h"

#include <array>
#include <cstdio>

TMeetRow TMeetRow::Of(const MeetRecordType& meet) {
  const std::int32_t flags = meet.Flags;
  TMeetRow row;
  row.Kind = (flags & MeetFlag::Spirometric)      ? TMeetKind::Spiro
             : (flags & MeetFlag::Audiogram)      ? TMeetKind::Audio
             : (flags & MeetFlag::PosteriorRhino) ? TMeetKind::PosteriorRhino
             : (flags & MeetFlag::Rhino)          ? TMeetKind::AnteriorRhino
                                                  : TMeetKind::None;
  row.Date = FieldText(meet.Date);
  row.Time = FieldText(meet.Time);
  row.Stage = (flags & MeetFlag::Baseline)     ? TMeetStage::Baseline
              : (flags & MeetFlag::Provoked)   ? TMeetStage::Provoked
              : (flags & MeetFlag::ThirdStage) ? TMeetStage::Solvent
                                               : TMeetStage::None;
  return row;
}

std::string TMeetRow::Key() const {
  if (Kind == TMeetKind::None || Date.empty() || Time.empty())
    return {};
  return Date + "@" + Time;
}

std::string TMeetRow::Moment() const {
  const bool measured = !MeasuredDate.empty() && !MeasuredTime.empty();
  return measured ? MeasuredDate + " " + MeasuredTime : Date + " " + Time;
}

std::string TMeetRow::Text() const {
  std::array<char, 160> line{};
  const std::string kind(KindName(Kind));
  std::snprintf(line.data(), line.size(), "%5s %s %c", kind.c_str(), Moment().c_str(), StageMark(Stage));
  return line.data();
}

namespace {

// By the enumerators' order.
constexpr std::array<std::string_view, 5> KindNames{"", "SPIRO", "AUDIO", "RINOP", "RINOA"};
constexpr std::array<char, 4> StageMarks{' ', 'B', 'P', 'O'};

}  // namespace

std::string_view KindName(TMeetKind kind) { return KindNames.at(static_cast<std::size_t>(kind)); }

char StageMark(TMeetStage stage) { return StageMarks.at(static_cast<std::size_t>(stage)); }
