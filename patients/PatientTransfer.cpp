#include "patients/PatientTransfer.h"

#include "patients/SheetEngines.h"
#include "platform/dbkit/Engine.h"

#include <vector>

namespace {

// The source row of a meet key; 8710 when the examination has none.
short FindRow(TEngine* table, std::int32_t meetKey) {
  return table ? table->Search(SearchEqual, 1, long{meetKey}) : DbResult::NotFound;
}

short CopySpiroRow(TEngine* from, TEngine* to, short n, std::int32_t oldMeet, std::int32_t newMeet) {
  short result = FindRow(from, oldMeet);
  if (result != 0 || !to)
    return result == DbResult::NotFound ? 0 : result;
  long bytes = 0;
  if ((result = from->GetBlobSize(bytes, dbiREADLOCK)) != 0)
    return result;
  std::vector<float> actual(static_cast<std::size_t>(n)), reference(actual), rsd(actual);
  std::vector<float> curve(static_cast<std::size_t>(bytes) / sizeof(float) + 1);
  long length = 0;
  std::string measured;
  if ((result = from->GetSpiroRec(actual, reference, rsd, n, curve, length, dbiREADLOCK, &measured)) != 0)
    return result;
  return length == 0 ? 0 : to->AddSpiroRecord(actual, reference, rsd, n, curve, length, newMeet, 1, measured);
}

short CopyAudioRow(TEngine* from, TEngine* to, std::int32_t oldMeet, std::int32_t newMeet) {
  short result = FindRow(from, oldMeet);
  if (result != 0 || !to)
    return result == DbResult::NotFound ? 0 : result;
  std::array<int, TestRow::AudioEntries> first{}, second{};
  std::array<bool, TestRow::AudioEntries> firstFlags{}, secondFlags{};
  std::string measured;
  if ((result = from->GetAudioRec(first, second, firstFlags, secondFlags, TestRow::AudioEntries, dbiREADLOCK,
                                  &measured)) != 0)
    return result;
  return to->AddAudioRecord(first, second, firstFlags, secondFlags, TestRow::AudioEntries, newMeet, 1, measured);
}

short CopyRhinoRow(TEngine* from, TEngine* to, std::int32_t oldMeet, std::int32_t newMeet) {
  short result = FindRow(from, oldMeet);
  if (result != 0 || !to)
    return result == DbResult::NotFound ? 0 : result;
  std::vector<float> data;
  long length = 0;
  std::string measured;
  if ((result = from->GetRhinoRec(data, length, dbiREADLOCK, &measured)) != 0)
    return result;
  return length == 0 ? 0 : to->AddRhinoRecord(data, length, newMeet, 1, measured);
}

}  // namespace

TFolderTables::TFolderTables() = default;
TFolderTables::~TFolderTables() { Close(); }

const std::array<std::string_view, TTableSet::Count>& TFolderTables::Files() {
  static const std::array<std::string_view, TTableSet::Count> files = [] {
    std::array<std::string_view, TTableSet::Count> names;
    for (std::size_t i = 0; i < names.size(); ++i)
      names[i] = Layout[i].File;
    return names;
  }();
  return files;
}

short TFolderTables::Open(const std::filesystem::path& folder, TMessage* texts, TMode mode,
                          const TServerSettings& server, std::string_view languageDriver) {
  Close();
  std::array<TEngine*, TTableSet::Count> opened{};
  for (std::size_t i = 0; i < TTableSet::Count; ++i) {
    auto engine = std::make_unique<TEngine>();
    SheetEngines::Prepare(*engine, texts, folder.string(), Files()[i], server);
    std::uint32_t database = 0, cursor = 0;
    // The store of the folder says whether the table is there: a file here
    // or a table on the database server.
    short result = engine->OpenDB(database);
    const bool exists = result == 0 && engine->TableExists();
    if (result == 0 && !exists && mode == TMode::Existing) {
      engine->CloseDb(database);
      continue;
    }
    if (result == 0)
      result = exists && mode != TMode::Create ? engine->GetTable(cursor)
                                               : engine->CreateTable(cursor, Layout[i].Kind, languageDriver);
    // A target of an older layout takes every field of what is copied into it.
    if (result == 0 && exists && mode == TMode::OpenOrCreate)
      result = engine->AddMissingFields();
    if (result == 0)
      result = engine->GoTop(1);
    Engines[i] = std::move(engine);
    if (result != 0 && result != DbResult::EndOfTable)
      return result;
    opened[i] = Engines[i].get();
  }
  std::size_t i = 0;
  Tables.Names = opened[i++];
  Tables.Meet = opened[i++];
  for (TEngine*& test : Tables.Tests)
    test = opened[i++];
  Tables.Audio = opened[i++];
  Tables.Rhino = opened[i++];
  return 0;
}

void TFolderTables::Close() {
  for (auto& engine : Engines) {
    if (!engine)
      continue;
    std::uint32_t handle = 0;
    if (engine->IsTableOpen())
      engine->CloseTable(handle);
    if (engine->IsDatabaseOpen())
      engine->CloseDb(handle);
    engine.reset();
  }
  Tables = {};
}

namespace PatientTransfer {

short CopyPatientRow(const TTableSet& from, const TTableSet& to, PatientRecordType row, std::int32_t& newKey,
                     TCount* count) {
  if (!to.Names)
    return DbResult::NotOpen;
  short result = to.Names->Search(SearchEqual, 1, std::string(FieldText(row.Name)), 2, std::string(FieldText(row.Id)));
  if (result == DbResult::NotFound) {
    std::string note;
    if (from.Names && (result = from.Names->GetBlob(note, dbiREADLOCK)) != 0)
      return result;
    if ((result = to.Names->AddPatientRecord(row, 1)) != 0)
      return result;
    if (!note.empty() && (result = to.Names->SaveBlob(note)) != 0)
      return result;
    if (count)
      ++count->Patients;
  } else if (result != 0) {
    return result;
  }
  PatientRecordType stored;
  if ((result = to.Names->GetData(stored, dbiREADLOCK)) != 0)
    return result;
  newKey = stored.Key;
  return 0;
}

short CopyTestRows(const TTableSet& from, const TTableSet& to, std::int32_t flags, std::int32_t oldMeet,
                   std::int32_t newMeet) {
  short result = 0;
  for (std::size_t index = 0; index < StoredKinds.size() && result == 0; ++index)
    if (const short kind = StoredKinds[index]; flags & KindTraits(kind).MeetFlag)
      result = CopySpiroRow(from.Tests[index], to.Tests[index], ParameterCount(kind), oldMeet, newMeet);
  if (result == 0 && (flags & MeetFlag::Audiogram))
    result = CopyAudioRow(from.Audio, to.Audio, oldMeet, newMeet);
  if (result == 0 && (flags & MeetFlag::Rhino))
    result = CopyRhinoRow(from.Rhino, to.Rhino, oldMeet, newMeet);
  return result;
}

short CopyExamination(const TTableSet& from, const TTableSet& to, MeetRecordType row, std::int32_t newPatient,
                      TCount* count) {
  if (!to.Meet)
    return DbResult::NotOpen;
  long date = 0, time = 0;
  short result = to.Meet->SetDate(date, FieldText(row.Date));
  if (result == 0)
    result = to.Meet->SetTime(time, FieldText(row.Time));
  if (result == 0)
    result = to.Meet->Search(SearchEqual, 1, long{newPatient}, 2, date, 3, time);
  if (result != DbResult::NotFound)
    return result;  // 0: the target has the examination already
  const std::int32_t oldMeet = row.MeetKey;
  row.PatientKey = newPatient;
  if ((result = to.Meet->AddMeetRecord(row, 1)) != 0)
    return result;
  if ((result = CopyTestRows(from, to, row.Flags, oldMeet, row.MeetKey)) == 0 && count)
    ++count->Examinations;
  return result;
}

short CopyExaminations(const TTableSet& from, const TTableSet& to, std::int32_t oldPatient, std::int32_t newPatient,
                       TCount* count) {
  if (!from.Meet)
    return 0;
  short result = from.Meet->Search(SearchGreaterOrEqual, 1, long{oldPatient});
  if (result != 0)
    return result == DbResult::NotFound ? 0 : result;
  // The walk takes the examination the search found, then the ones after it.
  do {
    MeetRecordType row;
    if ((result = from.Meet->GetData(row, dbiREADLOCK)) != 0 || row.PatientKey != oldPatient)
      return result;
    // Copying moves no cursor of the source meet table.
    if ((result = CopyExamination(from, to, row, newPatient, count)) != 0)
      return result;
  } while ((result = from.Meet->GetNextRec()) == 0);
  // A walk that broke off before the table's end copied part of the patient.
  return result == DbResult::EndOfTable ? 0 : result;
}

short TransferPatient(const TTableSet& from, const TTableSet& to, const PatientRecordType& row, TCount* count) {
  if (!to.Names)
    return DbResult::NotOpen;
  short result = to.Names->BeginTransaction();
  if (result != 0)
    return result;
  std::int32_t newKey = 0;
  // Counted apart: a transaction rolled back adds nothing.
  TCount added;
  result = CopyPatientRow(from, to, row, newKey, &added);
  if (result == 0)
    result = CopyExaminations(from, to, row.Key, newKey, &added);
  if (result == 0)
    result = to.Names->CommitTransaction();
  if (result != 0) {
    to.Names->RollbackTransaction();
    return result;
  }
  if (count) {
    count->Patients += added.Patients;
    count->Examinations += added.Examinations;
  }
  return 0;
}

TTableSet TablesOf(TEngine* names, const TMeasureTables& tables) {
  TTableSet set;
  set.Names = names;
  std::size_t i = 0;
  set.Meet = tables.Get(i++);
  for (TEngine*& test : set.Tests)
    test = tables.Get(i++);
  set.Audio = tables.Get(i++);
  set.Rhino = tables.Get(i++);
  return set;
}

TServerSettings ServerOf(const TTableSet& set) { return set.Names ? set.Names->GetServer() : TServerSettings{}; }

TMergeEnd MergeDatabases(const std::filesystem::path& folder, const TTableSet& to, TMessage* texts,
                         const std::function<void(int percent)>& progress) {
  const auto ended = [](short result, std::string_view patient = {}) {
    return TMergeEnd{result, !DbResult::IsSilent(result), std::string(patient), {}};
  };
  TFolderTables source;
  short result = source.Open(folder, texts, TFolderTables::TMode::Existing, ServerOf(to));
  if (result != 0)
    return ended(result);
  TEngine* names = source.Set().Names;
  // Without its patients the folder is no database to merge.
  if (!names)
    return {DbResult::NoSuchTable, false, {}, {}};
  long patients = 0;
  if ((result = names->GetNumberOfRecords(patients)) != 0)
    return ended(result);
  if (patients == 0 || (result = names->GoTop(1)) != 0)
    return ended(result == DbResult::EndOfTable ? 0 : result);
  long done = 0;
  std::string merged;
  do {
    if (progress)
      progress(static_cast<int>(100 * done / patients));
    PatientRecordType row;
    if ((result = names->GetData(row, dbiREADLOCK)) != 0)
      return ended(result);
    if ((result = TransferPatient(source.Set(), to, row)) != 0)
      return ended(result, FieldText(row.Name));
    ++done;
    merged = FieldText(row.Name);
  } while ((result = names->GetNextRec()) == 0);
  // A walk that broke off before the table's end merged the patients up to there.
  if (result != DbResult::EndOfTable)
    return {result, !DbResult::IsSilent(result), {}, merged};
  if (progress)
    progress(100);
  return {};
}

}  // namespace PatientTransfer
