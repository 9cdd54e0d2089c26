/*
 * Finds and creates the tables a database needs: the doctors' table in the common folder and the
 * data tables in the database folder. Missing asks each folder through MissingIn and joins the
 * answers in the order the tables are made. MissingIn looks on disk for a local folder, or asks
 * the server for its list of tables. CreateMissing walks the same order with one engine,
 * initialized once, and makes each table not yet held. Create opens the folder's database, leaves
 * an existing table alone, and closes what it opened.
 */
#include "shell/settings/DatabaseTables.h"

#include "patients/DatabaseFolders.h"
#include "platform/dbkit/Engine.h"
#include "platform/dbkit/ServerStore.h"
#include "platform/framework/Paths.h"

#include <algorithm>
#include <span>

namespace DatabaseTables {
namespace {

// True when the table already exists or was made; false when the database cannot be opened or the
// table cannot be created.
bool Create(TEngine& engine, const std::string& folder, const TTable& table, std::string_view driver) {
  engine.SetFolder(folder);
  engine.SetTableName(table.File);
  std::uint32_t database = 0, cursor = 0;
  if (engine.OpenDB(database) != DbResult::Ok)
    return false;
  // A table of the server's folder is seen there, not as a file here.
  if (engine.TableExists()) {
    engine.CloseDb(database);
    return true;
  }
  const bool made = engine.CreateTable(cursor, table.Kind, driver) == DbResult::Ok;
  // Only a table that was made holds an open cursor to close.
  if (made)
    engine.CloseTable(cursor);
  engine.CloseDb(database);
  return made;
}

// The tables of one folder that it lacks. A folder on the database server
// is asked there in one question; a folder the server lacks holds none.
std::vector<TPlace> MissingIn(const std::string& folder, std::span<const TTable> tables,
                              const TServerSettings& server, TDbError& error,
                              const std::shared_ptr<TWaitPolicy>& policy) {
  std::vector<TPlace> missing;
  if (!ServerFolder::IsServerFolder(folder)) {
    for (const TTable& table : tables)
      if (!DatabaseFolders::HoldsTable(folder, table.File))
        missing.push_back({folder, table});
    return missing;
  }
  const std::vector<std::string> there = TServerStore::FolderTables(server, folder, error, policy);
  // On a server error no table of this folder is listed; Missing then discards everything.
  if (error)
    return missing;
  for (const TTable& table : tables)
    if (std::none_of(there.begin(), there.end(),
                     [&table](const std::string& name) { return Paths::EqualNoCase(name, table.File); }))
      missing.push_back({folder, table});
  return missing;
}

}  // namespace

std::vector<TPlace> Missing(const std::string& commonFolder, const std::string& databaseFolder,
                            const TServerSettings& server, TDbError& error,
                            const std::shared_ptr<TWaitPolicy>& policy) {
  // The common folder is checked only for the doctors' table, passed as a span of one.
  std::vector<TPlace> missing =
      MissingIn(commonFolder, std::span<const TTable>(&DoctorTable, 1), server, error, policy);
  // Any error empties the whole answer, so a partial list is never returned.
  if (error)
    return {};
  const std::vector<TPlace> data = MissingIn(databaseFolder, DataTables, server, error, policy);
  if (error)
    return {};
  missing.insert(missing.end(), data.begin(), data.end());
  return missing;
}

bool HoldsDoctors(const std::vector<TPlace>& places) {
  // Only the file name is compared, so doctor.db in any folder counts.
  return std::any_of(places.begin(), places.end(),
                     [](const TPlace& place) { return place.Table.File == DoctorTable.File; });
}

std::string Shown(const TPlace& place) { return Paths::Shown(place.Folder + "\\" + std::string(place.Table.File)); }

std::string Shown(const std::vector<TPlace>& places) {
  std::string text;
  for (const TPlace& place : places)
    text += (text.empty() ? "" : "\n") + Shown(place);
  return text;
}

bool CreateMissing(const std::string& commonFolder, const std::string& databaseFolder, std::string_view driver,
                   const TServerSettings& server, TMessage& messages, const std::function<void()>& step) {
  if (commonFolder.empty() || databaseFolder.empty())
    return false;
  TEngine engine;
  engine.SetMessages(&messages);
  engine.SetServer(server);
  if (engine.DbInit("", "") != DbResult::Ok)
    return false;
  bool made = true;
  const auto make = [&](const std::string& folder, const TTable& table) {
    // Once a table fails, made stays false: later tables are skipped and step no longer runs. A
    // table already held is not created but still counts as a step.
    if (made && !DatabaseFolders::HoldsTable(folder, table.File))
      made = Create(engine, folder, table, driver);
    if (made && step)
      step();
  };
  make(commonFolder, DoctorTable);
  for (const TTable& table : DataTables)
    make(databaseFolder, table);
  // Runs after a failed table too, whenever DbInit succeeded.
  engine.DbExit();
  return made;
}

}  // namespace DatabaseTables
