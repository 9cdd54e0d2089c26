#pragma once

// Moving a patient with examinations and test rows from the tables of one
// database folder to those of another: the merge of another database into
// the open one, and the copy of a patient (or of chosen examinations, for
// mail) into another folder. A patient already in the target (same name
// and identifier) receives only the examinations it lacks (same date and
// time); new rows get new keys and the copied test rows are re-pointed.
//
// Each patient is copied in one transaction of the target, so that a stop
// never leaves an examination without its rows, which a later run would
// skip for good.

#include "patients/MeasureTables.h"
#include "platform/dbkit/Records.h"
#include "platform/dbkit/ServerSettings.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class TEngine;
class TMessage;

// The tables of a database folder: names.db, meet.db, the tables of the
// stored test kinds (by their stored index), audio.db and rhino.db. A table that is not
// there is null (and holds no rows).
struct TTableSet {
  static constexpr std::size_t Count = 2 + StoredKindCount + 2;
  TEngine* Names = nullptr;
  TEngine* Meet = nullptr;
  std::array<TEngine*, StoredKindCount> Tests{};
  TEngine* Audio = nullptr;
  TEngine* Rhino = nullptr;
};
// A patient's copy writes every table of the data folder in one save, and
// the program keeps them all open on one connection. One more table here
// (a new stored test kind) needs a store that saves more tables at once first.
static_assert(TTableSet::Count <= MaxTablesInOneSave, "the data folder's tables no longer fit in one save");

// Engines of their own on the tables of a folder.
class TFolderTables {
public:
  enum class TMode {
    Existing,        // missing tables stay null
    OpenOrCreate,    // a missing table is made
    Create           // every table is made (the folder holds none)
  };
  TFolderTables();
  ~TFolderTables();
  TFolderTables(const TFolderTables&) = delete;
  TFolderTables& operator=(const TFolderTables&) = delete;

  // 0, or the result of the first table that failed (the others are not opened).
  short Open(const std::filesystem::path& folder, TMessage* texts, TMode mode, const TServerSettings& server,
             std::string_view languageDriver = {});
  void Close();
  const TTableSet& Set() const { return Tables; }

  // The tables in the order they are opened, as TTableSet lists them: the
  // patients, then the tables the patient sheet keeps open.
  static constexpr std::array<TMeasureTables::TTable, TTableSet::Count> Layout = [] {
    std::array<TMeasureTables::TTable, TTableSet::Count> tables{};
    tables[0] = {"names.db", TableKind::Names};
    for (std::size_t i = 0; i < TMeasureTables::Tables.size(); ++i)
      tables[i + 1] = TMeasureTables::Tables[i];
    return tables;
  }();
  // Their files, in the same order.
  static const std::array<std::string_view, TTableSet::Count>& Files();

private:
  std::array<std::unique_ptr<TEngine>, TTableSet::Count> Engines;
  TTableSet Tables;
};

namespace PatientTransfer {

// What a copy added to the target: the patients it did not hold yet (same
// name and identifier), and the examinations, each with its test rows.
struct TCount {
  int Patients = 0;
  int Examinations = 0;
};

// The patient of `row` in the target: found by name and identifier, or
// inserted with the source's note (the source names table stands on the
// row). `newKey` is its key in the target.
short CopyPatientRow(const TTableSet& from, const TTableSet& to, PatientRecordType row, std::int32_t& newKey,
                     TCount* count = nullptr);
// Every examination of the old patient that the new one lacks.
short CopyExaminations(const TTableSet& from, const TTableSet& to, std::int32_t oldPatient, std::int32_t newPatient,
                       TCount* count = nullptr);
// One examination row (the source meet table stands on it) with its rows,
// unless the target patient has it already.
short CopyExamination(const TTableSet& from, const TTableSet& to, MeetRecordType row, std::int32_t newPatient,
                      TCount* count = nullptr);
// The test rows of every kind the flags name.
short CopyTestRows(const TTableSet& from, const TTableSet& to, std::int32_t flags, std::int32_t oldMeet,
                   std::int32_t newMeet);

// A whole patient in one transaction of the target; `count` receives what
// was added when the transaction was committed.
short TransferPatient(const TTableSet& from, const TTableSet& to, const PatientRecordType& row,
                      TCount* count = nullptr);

// The open database: the sheet's patient table and its measure tables.
TTableSet TablesOf(TEngine* names, const TMeasureTables& tables);
// The database server the set's engines know: a folder another set opens
// beside it (a copy's target, a merge's source) is looked for there.
TServerSettings ServerOf(const TTableSet& set);

// How a merge ended: Result 0, or the result that stopped it (the
// patients before it are merged whole, nothing of the one it stopped at,
// whose name StoppedAt holds; or, when the walk to the next patient broke
// off, every patient up to the one StoppedAfter names). Told when the
// engine has shown the failure already; a result it answers silently (a
// table another workstation holds) or one no engine gave (a folder without
// a patient table) is left for the caller to tell.
struct TMergeEnd {
  short Result = 0;
  bool Told = false;
  std::string StoppedAt;
  std::string StoppedAfter;
};

// Every patient of the database in `folder` into `to`, with the progress
// in percent. A folder without a patient table ends it with NoSuchTable.
TMergeEnd MergeDatabases(const std::filesystem::path& folder, const TTableSet& to, TMessage* texts,
                         const std::function<void(int percent)>& progress);

}  // namespace PatientTransfer
