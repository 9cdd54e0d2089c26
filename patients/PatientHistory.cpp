/*
 * Keeps one patient's examinations, and for each test table their values or moments, for as long
 * as the engine's read stamp stays the same. Examinations reads the rows again only when the stamp
 * or the patient key changes, and counts each reading in Readings. ReadAtOnce ties every other
 * cache to both the table's stamp and that count, so a new reading of the examinations makes the
 * values and moments be read again for the new keys. A zero stamp, or examinations not read whole,
 * leaves every answer unknown.
 */
#include "patients/PatientHistory.h"

#include "platform/dbkit/Engine.h"

namespace {

// Marks a date-and-time text that several rows share, so a lookup of it answers unknown rather
// than picking one of them.
constexpr std::size_t Ambiguous = static_cast<std::size_t>(-1);

// The index key is the two texts joined by "@": date text D and time text T give "D@T".
// Examination builds the key it looks up in the same way.
std::string WhenOf(const MeetRecordType& row) { return FieldText(row.Date) + "@" + FieldText(row.Time); }

}  // namespace

const std::vector<MeetRecordType>* TPatientHistory::Examinations(TEngine& meet, std::int32_t patientKey) {
  const std::uint64_t stamp = meet.ReadStamp();
  if (stamp == 0)
    return nullptr;
  // Otherwise the rows already held answer. The returned pointer stays valid only until the next
  // reading, because ReadExaminations reassigns Meets.
  if (Meets.Stamp != stamp || Meets.PatientKey != patientKey)
    ReadExaminations(meet, patientKey, stamp);
  return &Meets.Rows;
}

TPatientHistory::TAnswer<MeetRecordType> TPatientHistory::Examination(TEngine& meet, std::int32_t patientKey,
                                                                      std::string_view date, std::string_view time) {
  // A refused read leaves only the rows read before the refusal, so no lookup is answered from
  // them.
  if (!Examinations(meet, patientKey) || !Meets.Whole)
    return {};
  // The index is built on the first lookup of each reading; Meets = {} in ReadExaminations resets
  // Indexed and empties ByWhen.
  if (!Meets.Indexed) {
    for (std::size_t i = 0; i < Meets.Rows.size(); ++i) {
      const auto [at, added] = Meets.ByWhen.emplace(WhenOf(Meets.Rows[i]), i);
      // A second row with the same text fails to insert, and the entry is marked Ambiguous; any
      // further row with that text marks it again.
      if (!added)
        at->second = Ambiguous;
    }
    Meets.Indexed = true;
  }
  const auto found = Meets.ByWhen.find(std::string(date) + "@" + std::string(time));
  if (found != Meets.ByWhen.end())
    return found->second == Ambiguous ? TAnswer<MeetRecordType>{} : TAnswer{true, &Meets.Rows[found->second]};
  // Texts that name a row in another way ("2026.1.5."), or none: the
  // table's search by value decides.
  return {};
}

void TPatientHistory::ReadExaminations(TEngine& meet, std::int32_t patientKey, std::uint64_t stamp) {
  // Resetting the whole struct also drops the index and the Whole flag, so nothing of the previous
  // patient or hold survives.
  Meets = {};
  Meets.Stamp = stamp;
  Meets.PatientKey = patientKey;
  // Readings lets the value and moment caches see that they belong to an older reading, even when
  // their own table's stamp has not changed.
  ++Readings;
  // The lock test of a read of the examination, once for all of them.
  Meets.Whole = meet.GetMeetRecords(patientKey, Meets.Rows, dbiWRITELOCK) == 0;
}

template <typename TTable>
bool TPatientHistory::ReadAtOnce(TTable& held, TEngine& table,
                                 const std::function<bool(const std::vector<std::int32_t>&)>& read) {
  const std::uint64_t stamp = table.ReadStamp();
  // Without a hold on this table, or without the whole list of examinations, the list of keys is
  // incomplete and nothing is answered.
  if (stamp == 0 || !Meets.Whole)
    return false;
  // A failed read is not tried again until the stamp or the reading changes: held.Whole stays
  // false in the meantime.
  if (held.Stamp != stamp || held.Examinations != Readings) {
    // Clearing the cache drops the rows of earlier examinations before `read` adds the new ones.
    held = {};
    held.Stamp = stamp;
    held.Examinations = Readings;
    std::vector<std::int32_t> keys;
    keys.reserve(Meets.Rows.size());
    for (const MeetRecordType& row : Meets.Rows)
      keys.push_back(row.MeetKey);
    held.Whole = read(keys);
  }
  return held.Whole;
}

TPatientHistory::TAnswer<TPatientHistory::TValues> TPatientHistory::Values(TEngine& table, int kind, short count,
                                                                          std::int32_t meetKey) {
  if (!IsStoredKind(static_cast<short>(kind)))
    return {};
  // Each stored kind has its own cache, found by StoredIndex, so reading one kind does not
  // invalidate another.
  TKindValues& values = Kinds[StoredIndex(static_cast<short>(kind))];
  const bool known = ReadAtOnce(values, table, [&](const std::vector<std::int32_t>& keys) {
    // The callback stores each row the table returns under its examination key; a zero result
    // counts as a whole read.
    return table.GetSpiroValues(
               keys, count,
               [&values](std::int32_t key, std::span<const float> actual, std::span<const float> reference,
                         std::string_view measured) {
                 values.ByMeetKey[key] = {{actual.begin(), actual.end()},
                                          {reference.begin(), reference.end()},
                                          std::string(measured)};
               },
               dbiREADLOCK) == 0;
  });
  if (!known)
    return {};
  const auto found = values.ByMeetKey.find(meetKey);
  // Known with a null row means the table has no row of this kind for that examination.
  return {true, found == values.ByMeetKey.end() ? nullptr : &found->second};
}

TPatientHistory::TAnswer<std::string> TPatientHistory::Moment(TEngine& table, std::int32_t meetKey) {
  // Caches are keyed by the engine's address; the first use of a table creates an empty cache,
  // which ReadAtOnce then fills.
  TTableMoments& moments = Moments[&table];
  // A moment is written once with its test's row, and no edit locks a test
  // row: it is read without a look at other users' locks.
  const bool known = ReadAtOnce(moments, table, [&](const std::vector<std::int32_t>& keys) {
    return table.GetMoments(
               keys,
               [&moments](std::int32_t key, std::string_view measured) {
                 moments.ByMeetKey[key] = std::string(measured);
               },
               dbiNOLOCK) == 0;
  });
  if (!known)
    return {};
  const auto found = moments.ByMeetKey.find(meetKey);
  return {true, found == moments.ByMeetKey.end() ? nullptr : &found->second};
}
