#include "shell/settings/DatabaseTables.h"

#include "patients/DatabaseFolders.h"
#include "platform/dbkit/ConnectionName.h"
#include "platform/dbkit/Engine.h"
#include "platform/dbkit/ServerStore.h"
#include "platform/framework/Paths.h"

#include <span>

namespace DatabaseTables {
namespace {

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
  if (made)
    engine.CloseTable(cursor);
  engine.CloseDb(database);
  return made;
}

// The tables of one folder on the database server that it lacks; a
// folder the server lacks holds none of them.
std::optional<std::vector<TPlace>> MissingOnServer(const std::string& folder, std::span<const TTable> tables,
                                                   const TServerSettings& server, TMessage& messages) {
  TDbError error;
  std::vector<TPlace> missing;
  if (!TServerStore::FolderExists(server, folder, error)) {
    if (error) {
      // The server as the settings reach it is what failed, not a table.
      error.File = ConnectionName(server);
      TEngine reporter;
      reporter.SetMessages(&messages);
      reporter.ShowError(error);
      return std::nullopt;
    }
    for (const TTable& table : tables)
      missing.push_back({folder, table});
    return missing;
  }
  TEngine engine;
  engine.SetMessages(&messages);
  engine.SetServer(server);
  engine.SetFolder(folder);
  std::uint32_t database = 0;
  if (engine.DbInit("", "") != DbResult::Ok || engine.OpenDB(database) != DbResult::Ok)
    return std::nullopt;
  for (const TTable& table : tables) {
    engine.SetTableName(table.File);
    if (!engine.TableExists())
      missing.push_back({folder, table});
  }
  engine.DbExit();
  return missing;
}

std::optional<std::vector<TPlace>> MissingIn(const std::string& folder, std::span<const TTable> tables,
                                             const TServerSettings& server, TMessage& messages) {
  if (ServerFolder::IsServerFolder(folder))
    return MissingOnServer(folder, tables, server, messages);
  std::vector<TPlace> missing;
  for (const TTable& table : tables)
    if (!DatabaseFolders::HoldsTable(folder, table.File))
      missing.push_back({folder, table});
  return missing;
}

}  // namespace

std::optional<std::vector<TPlace>> Missing(const std::string& commonFolder, const std::string& databaseFolder,
                                           const TServerSettings& server, TMessage& messages) {
  auto missing = MissingIn(commonFolder, std::span<const TTable>(&DoctorTable, 1), server, messages);
  if (!missing)
    return std::nullopt;
  const auto data = MissingIn(databaseFolder, DataTables, server, messages);
  if (!data)
    return std::nullopt;
  missing->insert(missing->end(), data->begin(), data->end());
  return missing;
}

std::string Shown(const std::vector<TPlace>& places) {
  std::string text;
  for (const TPlace& place : places)
    text += (text.empty() ? "" : "\n") + Paths::Shown(place.Folder + "\\" + std::string(place.Table.File));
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
    if (made && !DatabaseFolders::HoldsTable(folder, table.File))
      made = Create(engine, folder, table, driver);
    if (made && step)
      step();
  };
  make(commonFolder, DoctorTable);
  for (const TTable& table : DataTables)
    make(databaseFolder, table);
  engine.DbExit();
  return made;
}

}  // namespace DatabaseTables
