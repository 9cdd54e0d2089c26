#include "patients/MeasureIndex.h"

#include "patients/MeasureTables.h"
#include <cstdio>
#include "platform/dbkit/Engine.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The places of the tables in the order TMeasureTables opens them: the
// examinations, the stored kinds', the audiograms and the rhinomanometries.
constexpr std::size_t MeetTable = 0;
constexpr std::size_t AudioTable = 1 + StoredKindCount;
constexpr std::size_t RhinoTable = AudioTable + 1;
static_assert(TMeasureTables::Tables[MeetTable].Kind == TableKind::Meet &&
                  TMeasureTables::Tables[AudioTable].Kind == TableKind::Audio &&
                  TMeasureTables::Tables[RhinoTable].Kind == TableKind::Rhino,
              "the index finds each table where the tables are opened");

std::string Printf(const char* format, auto... values) {
  std::array<char, 160> buffer{};
  std::snprintf(buffer.data(), buffer.size(), format, values...);
  return buffer.data();
}

}  // namespace

TMeasureIndex::TMeasureIndex(const TMeasureTables& tables, std::function<std::int32_t()> patientKey)
    : Tables(tables), PatientKey(std::move(patientKey)) {}

TEngine* TMeasureIndex::Meet() const { return Tables.Get(MeetTable); }
TEngine* TMeasureIndex::Test(int kind) const {
  // The examinations' table comes first, then the stored kinds' tables.
  const bool stored = IsTestKind(kind) && IsStoredKind(static_cast<short>(kind));
  return stored ? Tables.Get(StoredIndex(static_cast<short>(kind)) + 1) : nullptr;
}
TEngine* TMeasureIndex::Audio() const { return Tables.Get(AudioTable); }
TEngine* TMeasureIndex::Rhino() const { return Tables.Get(RhinoTable); }

std::shared_ptr<void> TMeasureIndex::HoldForReading() const {
  // Tables on one connection share the first one's hold; more connections
  // get one each.
  History = {};
  auto holds = std::make_shared<std::vector<std::shared_ptr<void>>>();
  for (std::size_t place = 0; place < TMeasureTables::Tables.size(); ++place)
    if (TEngine* const table = Tables.Get(place))
      holds->push_back(table->HoldForReading());
  return holds;
}

std::vector<TMeetRow> TMeasureIndex::GetAllMeasure(bool newestFirst) const {
  std::vector<TMeetRow> rows;
  TEngine* meet = Meet();
  if (!meet)
    return rows;
  // One statement for the whole list, however long the history (under a
  // hold, the history's); a row another user holds ends the list there.
  std::vector<MeetRecordType> read;
  const std::vector<MeetRecordType>* records = History.Examinations(*meet, PatientKey());
  if (!records) {
    meet->GetMeetRecords(PatientKey(), read, dbiWRITELOCK);
    records = &read;
  }
  rows.reserve(records->size());
  for (const MeetRecordType& record : *records)
    rows.push_back(TMeetRow::Of(record));
  if (newestFirst)
    std::reverse(rows.begin(), rows.end());
  return rows;
}

short TMeasureIndex::Locate(std::string_view date, std::string_view time) const {
  TEngine* meet = Meet();
  if (!meet)
    return DbResult::NotFound;
  long dateValue = 0, timeValue = 0;
  short result = meet->SetDate(dateValue, date);
  if (result == 0)
    result = meet->SetTime(timeValue, time);
  if (result == 0)
    result = meet->Search(SearchEqual, 1, long{PatientKey()}, 2, dateValue, 3, timeValue);
  return result;
}

void TMeasureIndex::GetMeetInformation(std::string& date, std::string& time, MEET_INFORMATION* information,
                                       short step) {
  if (Locate(date, time) != 0)
    return;
  TEngine* meet = Meet();
  if (step & MeetStep::Previous) {
    if (!meet->AtBOF())
      meet->GetPrevRec();
  } else if (step & MeetStep::Next) {
    if (!meet->AtEOF())
      meet->GetNextRec();
  }
  MeetRecordType record;
  if (meet->GetData(record, dbiWRITELOCK) != 0 || !information)
    return;
  *information = MEET_INFORMATION::From(record);
  CurrentMeetKey = record.MeetKey;
  LastReadPatientKey = record.PatientKey;
  if (!(step & MeetStep::KeepTexts)) {
    date = FieldText(record.Date);
    time = FieldText(record.Time);
  }
}

void TMeasureIndex::ReadExamination(std::string& date, std::string& time, MEET_INFORMATION* information) {
  // As the table's read: nothing changes when the patient has no such examination.
  const std::optional<MeetRecordType> found = FindExamination(date, time);
  if (!found || !information)
    return;
  *information = MEET_INFORMATION::From(*found);
  CurrentMeetKey = found->MeetKey;
  LastReadPatientKey = found->PatientKey;
  date = FieldText(found->Date);
  time = FieldText(found->Time);
}

std::optional<MeetRecordType> TMeasureIndex::FindExamination(std::string_view date, std::string_view time) {
  TEngine* meet = Meet();
  if (!meet)
    return std::nullopt;
  const TPatientHistory::TAnswer<MeetRecordType> held = History.Examination(*meet, PatientKey(), date, time);
  if (held.Known)
    return held.Row ? std::optional(*held.Row) : std::nullopt;
  MeetRecordType record;
  if (Locate(date, time) != 0 || meet->GetData(record, dbiWRITELOCK) != 0)
    return std::nullopt;
  return record;
}

short TMeasureIndex::ReadMoment(TEngine& table, std::int32_t meetKey, std::string& measured) {
  const TPatientHistory::TAnswer<std::string> held = History.Moment(table, meetKey);
  if (held.Known) {
    if (!held.Row)
      return DbResult::NotFound;
    measured = *held.Row;
    return DbResult::Ok;
  }
  bool found = false;
  const std::array<std::int32_t, 1> key{meetKey};
  const short result = table.GetMoments(
      key,
      [&](std::int32_t, std::string_view stored) {
        measured = std::string(stored);
        found = true;
      },
      dbiNOLOCK);
  return result != 0 ? result : found ? DbResult::Ok : DbResult::NotFound;
}

short TMeasureIndex::ReadSpiroValues(int kind, std::span<float> actual, std::span<float> reference,
                                     std::optional<std::string>* measured) {
  TEngine* table = Test(kind);
  if (!table)
    return DbResult::NotOpen;
  const auto count = static_cast<short>(std::min(actual.size(), reference.size()));
  const auto found = History.Values(*table, kind, count, CurrentMeetKey);
  if (found.Known) {
    if (!found.Row)
      return DbResult::NotFound;
    std::copy(found.Row->Actual.begin(), found.Row->Actual.end(), actual.begin());
    std::copy(found.Row->Reference.begin(), found.Row->Reference.end(), reference.begin());
    if (measured)
      *measured = found.Row->Measured;
    return DbResult::Ok;
  }
  const short result = table->Search(SearchEqual, 1, long{CurrentMeetKey});
  if (result != 0)
    return result;
  return table->GetSpiroRecOnlyData(actual, reference, count, dbiREADLOCK);
}

void TMeasureIndex::ModifyMeasureNote(std::string_view date, std::string_view time, std::string_view note) {
  if (Locate(date, time) != 0)
    return;
  MeetRecordType record;
  if (Meet()->GetData(record, dbiWRITELOCK) != 0)
    return;
  SetFieldText(record.Note, note);
  Meet()->AddMeetRecord(record, 0);
}

bool TMeasureIndex::SearchMeetRecord(std::string_view date, std::string_view time) {
  if (Locate(date, time) != 0)
    return false;
  MeetRecordType record;
  if (Meet()->GetData(record, dbiWRITELOCK) != 0)
    return false;
  CurrentMeetKey = record.MeetKey;
  return true;
}

short TMeasureIndex::DeleteRow(TEngine* engine, const std::string& logLine) {
  if (!engine)
    return DbResult::NotFound;
  const short result = engine->Search(SearchEqual, 1, long{CurrentMeetKey});
  if (result != 0)
    return result;
  engine->WriteLogFile(logLine);
  return engine->DeleteRec();
}

short TMeasureIndex::DeleteMeasureRecord(short index) {
  return DeleteRow(Test(index), Printf("PATMEAS: DeleteMeasureRecord(), ID: %ld, Which: %d", long{CurrentMeetKey},
                                       int{index}));
}

short TMeasureIndex::DeleteAudioRecord() {
  return DeleteRow(Audio(), Printf("PATMEAS: DeleteAudioRecord(), ID: %ld", long{CurrentMeetKey}));
}

short TMeasureIndex::DeleteRhinoRecord() {
  return DeleteRow(Rhino(), Printf("PATMEAS: DeleteRhinoRecord(), ID: %ld", long{CurrentMeetKey}));
}

bool TMeasureIndex::DeleteAllMeasure() {
  TEngine* meet = Meet();
  if (!meet)
    return false;
  const short found = meet->Search(SearchGreaterOrEqual, 1, long{PatientKey()});
  if (found != 0)
    return found == DbResult::NotFound;
  short next = 0;
  do {
    MeetRecordType record;
    if (meet->GetData(record, dbiWRITELOCK) != 0 || record.PatientKey != PatientKey())
      return true;
    CurrentMeetKey = record.MeetKey;
    if (DeleteRowsOf(record.Flags) != 0 || meet->DeleteRec() != 0)
      return false;
    meet->WriteLogFile(Printf("PATMEAS: DeleteAllMeasure(), ID: %ld", long{record.MeetKey}));
  } while ((next = meet->GetNextRec()) == 0);
  // A walk that broke off before the table's end left examinations behind.
  return next == DbResult::EndOfTable;
}

short TMeasureIndex::DeleteRowsOf(std::int32_t flags) {
  // Every kind the examination names loses its row, so that no row is
  // left without its examination; a kind without a row is no fault.
  short result = 0;
  const auto take = [&result](short deleted) {
    if (result == 0 && deleted != DbResult::NotFound)
      result = deleted;
  };
  if (flags & MeetFlag::Spirometric)
    for (const short kind : StoredKinds)
      take(DeleteMeasureRecord(kind));
  if (flags & MeetFlag::Audiogram)
    take(DeleteAudioRecord());
  if (flags & MeetFlag::Rhino)
    take(DeleteRhinoRecord());
  return result;
}

short TMeasureIndex::DeleteExamination(std::string_view date, std::string_view time, std::string_view logLine) {
  TEngine* meet = Meet();
  if (!meet)
    return DbResult::NotOpen;
  short result = meet->BeginTransaction();
  if (result != 0)
    return result;
  MeetRecordType record;
  result = Locate(date, time);
  if (result == 0)
    result = meet->GetData(record, dbiWRITELOCK);
  if (result == 0) {
    meet->WriteLogFile(logLine);
    CurrentMeetKey = record.MeetKey;
    result = DeleteRowsOf(record.Flags);
    if (result == 0)
      result = meet->DeleteRec();
  }
  if (result == 0)
    result = meet->CommitTransaction();
  if (result != 0)
    meet->RollbackTransaction();
  return result;
}
