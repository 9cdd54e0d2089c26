#include "records/TestMoment.h"

#include "common/KindTraits.h"
#include "common/ParameterBlocks.h"
#include "patients/MeasureIndex.h"
#include "patients/MeetRow.h"
#include "platform/dbkit/Engine.h"
#include "platform/framework/DatePicture.h"
#include "records/RecordWindows.h"

#include <array>
#include <cstdio>
#include <tuple>
#include <vector>

namespace TestMoment {

namespace {

std::optional<TMeasuredConditions> SpiroMoment(TEngine& table, short kind) {
  long bytes = 0;
  if (table.GetBlobSize(bytes, dbiREADLOCK) != 0 || bytes < 0)
    return std::nullopt;
  const short n = ParameterCount(kind);
  const auto values = static_cast<std::size_t>(n);
  std::vector<float> actual(values), reference(values), rsd(values);
  std::vector<float> curve(static_cast<std::size_t>(bytes) / sizeof(float) + 1);
  long length = 0;
  std::string measured;
  if (table.GetSpiroRec(actual, reference, rsd, n, curve, length, dbiREADLOCK, &measured) != 0)
    return std::nullopt;
  return TMeasuredConditions::FromBytes(measured);
}

std::optional<TMeasuredConditions> RhinoMoment(TEngine& table) {
  std::vector<float> data;
  long length = 0;
  std::string measured;
  if (table.GetRhinoRec(data, length, dbiREADLOCK, &measured) != 0)
    return std::nullopt;
  return TMeasuredConditions::FromBytes(measured);
}

std::optional<TMeasuredConditions> AudioMoment(TEngine& table) {
  constexpr auto entries = static_cast<std::size_t>(TAudioAccess::Entries);
  std::array<int, entries> first{}, second{};
  std::array<bool, entries> firstFlags{}, secondFlags{};
  std::string measured;
  if (table.GetAudioRec(first, second, firstFlags, secondFlags, TAudioAccess::Entries, dbiREADLOCK, &measured) != 0)
    return std::nullopt;
  return TMeasuredConditions::FromBytes(measured);
}

}  // namespace

std::optional<TMeasuredConditions> Of(TMeasureIndex& index, std::string_view date, std::string_view time) {
  TEngine* meet = index.Meet();
  // A look, not a choice: the examination the index holds stays its own.
  const std::int32_t current = index.CurrentMeetKey;
  MeetRecordType record;
  const bool read = meet && index.SearchMeetRecord(date, time) && meet->GetData(record) == 0;
  index.CurrentMeetKey = current;
  if (!read)
    return std::nullopt;
  const auto found = [&](TEngine* table) {
    return table && table->Search(SearchEqual, 1, long{record.MeetKey}) == 0;
  };
  for (short kind = MEASURE_FVC; IsTestKind(kind); ++kind)
    if (IsStoredKind(kind) && (record.Flags & KindTraits(kind).MeetFlag) && found(index.Test(kind)))
      if (std::optional<TMeasuredConditions> moment = SpiroMoment(*index.Test(kind), kind))
        return moment;
  if ((record.Flags & (MeetFlag::Rhino | MeetFlag::PosteriorRhino)) && found(index.Rhino()))
    if (std::optional<TMeasuredConditions> moment = RhinoMoment(*index.Rhino()))
      return moment;
  if ((record.Flags & MeetFlag::Audiogram) && found(index.Audio()))
    return AudioMoment(*index.Audio());
  return std::nullopt;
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
