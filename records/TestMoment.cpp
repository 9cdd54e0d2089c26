#include "records/TestMoment.h"

#include "common/KindTraits.h"
#include "patients/MeasureIndex.h"
#include "patients/MeetRow.h"
#include "platform/dbkit/Engine.h"
#include "platform/framework/DatePicture.h"

#include <array>
#include <cstdio>
#include <tuple>

namespace TestMoment {

std::optional<TMeasuredConditions> Of(TMeasureIndex& index, std::string_view date, std::string_view time) {
  const std::optional<MeetRecordType> record = index.FindExamination(date, time);
  if (!record)
    return std::nullopt;
  // The moment alone: a row's curve is never read for it.
  const auto kept = [&](TEngine* table) -> std::optional<TMeasuredConditions> {
    std::string measured;
    if (!table || index.ReadMoment(*table, record->MeetKey, measured) != 0)
      return std::nullopt;
    return TMeasuredConditions::FromBytes(measured);
  };
  for (short kind = MEASURE_FVC; IsTestKind(kind); ++kind)
    if (IsStoredKind(kind) && (record->Flags & KindTraits(kind).MeetFlag))
      if (std::optional<TMeasuredConditions> moment = kept(index.Test(kind)))
        return moment;
  if (record->Flags & (MeetFlag::Rhino | MeetFlag::PosteriorRhino))
    if (std::optional<TMeasuredConditions> moment = kept(index.Rhino()))
      return moment;
  if (record->Flags & MeetFlag::Audiogram)
    return kept(index.Audio());
  return std::nullopt;
}

std::vector<TMeetRow> Examinations(TMeasureIndex& index, bool newestFirst) {
  std::vector<TMeetRow> rows = index.GetAllMeasure(newestFirst);
  for (TMeetRow& row : rows)
    Fill(index, row);
  return rows;
}

void Fill(TMeasureIndex& index, TMeetRow& row) { Fill(index.Meet(), Of(index, row.Date, row.Time), row); }

void Fill(const TEngine* meet, const std::optional<TMeasuredConditions>& m, TMeetRow& row) {
  if (!meet || !m)
    return;
  std::tie(row.MeasuredDate, row.MeasuredTime) = Texts(meet, m->Year, m->Month, m->Day, m->Hour, m->Minute, m->Second);
}

std::pair<std::string, std::string> Texts(const TEngine* meet, int year, int month, int day, int hour, int minute,
                                          int second) {
  std::array<char, 32> date{}, time{};
  std::snprintf(date.data(), date.size(), "%04d%02d%02d", year, month, day);
  std::snprintf(time.data(), time.size(), "%02d%02d%02d", hour, minute, second);
  if (!meet)
    return {date.data(), time.data()};
  return {DatePicture::Recode(date.data(), "YYYYMMDD", meet->GetDatePicture()),
          DatePicture::Recode(time.data(), "HHMMSS", meet->GetTimePicture())};
}

}  // namespace TestMoment
