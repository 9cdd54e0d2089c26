#pragma once

// The tables of a database: doctor.db in the common folder, the patients,
// examinations and tests in the database folder. A new database gets every
// table that is missing; an existing table is never touched.

#include "patients/PatientTransfer.h"
#include "platform/dbkit/Records.h"
#include "platform/dbkit/ResultCodes.h"
#include "platform/dbkit/ServerSettings.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TWaitPolicy;

class TMessage;

namespace DatabaseTables {

using TTable = TMeasureTables::TTable;

// The tables of the database folder, in the order they are made: the
// patients, the examinations, then the others by their kind.
inline constexpr std::array<TTable, TFolderTables::Layout.size()> DataTables = [] {
  std::array<TTable, TFolderTables::Layout.size()> tables = TFolderTables::Layout;
  std::sort(tables.begin() + 2, tables.end(), [](const TTable& a, const TTable& b) { return a.Kind < b.Kind; });
  return tables;
}();
// The doctors are shared by the databases of one common folder.
inline constexpr TTable DoctorTable = {"doctor.db", TableKind::Doctor};

// A table in its folder.
struct TPlace {
  std::string Folder;
  TTable Table;
  bool operator==(const TPlace&) const = default;
};

// The tables of the database that are not there, in the order they are
// made: doctor.db in the common folder, then the tables of the database
// folder. A folder of this computer is looked at on disk, a folder on the
// database server is asked there (its store's list of tables), under the
// wait policy given (none: the headless bounds, for the menus' look). A
// server that cannot be asked sets `error`, and nothing is answered.
std::vector<TPlace> Missing(const std::string& commonFolder, const std::string& databaseFolder,
                            const TServerSettings& server, TDbError& error,
                            const std::shared_ptr<TWaitPolicy>& policy = nullptr);
// Whether the places hold the doctors' table.
bool HoldsDoctors(const std::vector<TPlace>& places);
// A place as a person reads its path; places one a line.
std::string Shown(const TPlace& place);
std::string Shown(const std::vector<TPlace>& places);

// Makes the missing tables with the language driver: doctor.db in the
// common folder, then the tables of the database folder; folders
// "server:<name>" are on the database server `server` names. Stops at the
// first failure, which the engine has shown; `step` runs after each table.
bool CreateMissing(const std::string& commonFolder, const std::string& databaseFolder, std::string_view driver,
                   const TServerSettings& server, TMessage& messages, const std::function<void()>& step = {});

}  // namespace DatabaseTables
