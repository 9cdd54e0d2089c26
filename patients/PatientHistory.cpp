#include "patients/PatientHistory.h"

#include "platform/dbkit/Engine.h"

TPatientHistory::TAnswer<MeetRecordType> TPatientHistory::Examination(TEngine& meet, std::int32_t patientKey,
                                                                      std::string_view date, std::string_view time) {
  const std::uint64_t stamp = meet.ReadStamp();
  if (stamp == 0)
    return {};
  if (Meets.Stamp != stamp || Meets.PatientKey != patientKey)
    ReadExaminations(meet, patientKey, stamp);
  long dateValue = 0, timeValue = 0;
  if (!Meets.Whole || meet.SetDate(dateValue, date) != 0 || meet.SetTime(timeValue, time) != 0)
    return {};
  const auto found = Meets.ByWhen.find({dateValue, timeValue});
  return {true, found == Meets.ByWhen.end() ? nullptr : &Meets.Rows[found->second]};
}

void TPatientHistory::ReadExaminations(TEngine& meet, std::int32_t patientKey, std::uint64_t stamp) {
  Meets = {};
  Meets.Stamp = stamp;
  Meets.PatientKey = patientKey;
  ++Readings;
  // The lock test of a read of the examination, once for all of them.
  Meets.Whole = meet.GetMeetRecords(patientKey, Meets.Rows, dbiWRITELOCK) == 0;
  for (std::size_t i = 0; i < Meets.Rows.size(); ++i) {
    long dateValue = 0, timeValue = 0;
    if (meet.SetDate(dateValue, FieldText(Meets.Rows[i].Date)) == 0 &&
        meet.SetTime(timeValue, FieldText(Meets.Rows[i].Time)) == 0)
      Meets.ByWhen.emplace(std::pair{dateValue, timeValue}, i);
  }
}

TPatientHistory::TAnswer<TPatientHistory::TValues> TPatientHistory::Values(TEngine& table, int kind, short count,
                                                                          std::int32_t meetKey) {
  const std::uint64_t stamp = table.ReadStamp();
  if (stamp == 0 || !Meets.Whole || kind < 0 || static_cast<std::size_t>(kind) >= Kinds.size())
    return {};
  TKindValues& values = Kinds[static_cast<std::size_t>(kind)];
  if (values.Stamp != stamp || values.Examinations != Readings) {
    values = {};
    values.Stamp = stamp;
    values.Examinations = Readings;
    std::vector<std::int32_t> keys;
    keys.reserve(Meets.Rows.size());
    for (const MeetRecordType& row : Meets.Rows)
      keys.push_back(row.MeetKey);
    values.Whole = table.GetSpiroValues(
                       keys, count,
                       [&values](std::int32_t key, std::span<const float> actual, std::span<const float> reference) {
                         values.ByMeetKey[key] = {{actual.begin(), actual.end()}, {reference.begin(), reference.end()}};
                       },
                       dbiREADLOCK) == 0;
  }
  if (!values.Whole)
    return {};
  const auto found = values.ByMeetKey.find(meetKey);
  return {true, found == values.ByMeetKey.end() ? nullptr : &found->second};
}
