/*
 * Prepares a working folder in fixed steps that each add to one TReport: a language driver is
 * chosen and written to the settings file, demonstration mode is set when no mode is, the folders
 * are made, and the missing database tables are created. Every step runs even when an earlier one
 * failed. A step whose setting or table is already there does nothing, so on a folder that is
 * already prepared the report's Done list stays empty.
 */
#include "shell/settings/WorkFolderSetup.h"

#include "common/Sentence.h"
#include "patients/DoctorEntry.h"
#include "patients/StartUpChoices.h"
#include "platform/basekit/Message.h"
#include "platform/dbkit/Engine.h"
#include "platform/framework/Paths.h"
#include "platform/framework/Profile.h"
#include "shell/settings/DatabaseTables.h"
#include "shell/sheets/HardwareStatus.h"

namespace WorkFolderSetup {
namespace {

// The first driver the engine offers, when no driver is set yet.
void SetLanguageDriver(TAppSettings& settings, TMessage& messages, TReport& report) {
  if (!settings.LanguageDriver.empty())
    return;
  // The engine is opened with no server or folder only to list the drivers. DbExit runs even when
  // DbInit failed, and a failed init leaves the list empty, which is reported below as no driver.
  TEngine engine;
  engine.SetMessages(&messages);
  std::vector<std::string> drivers;
  if (engine.DbInit("", "") == DbResult::Ok)
    engine.GetLanguageDriverList(drivers);
  engine.DbExit();
  // Only the first driver listed is tried, and a name that DriverName cannot give counts as no
  // driver.
  const auto name = drivers.empty() ? std::nullopt : StartUpChoices::DriverName(drivers.front());
  if (!name) {
    report.Failures.push_back("The database engine offers no language driver.");
    return;
  }
  // The settings file is written before the settings in memory, so MakeDatabase uses a driver only
  // once it is stored; after a failed write the driver stays empty.
  TProfile databases("Databases", settings.IniPath);
  if (!databases.WriteString("LanguageDriver", *name)) {
    report.Failures.push_back(databases.GetLastError());
    return;
  }
  settings.LanguageDriver = *name;
  report.Done.push_back("language driver \"" + *name + "\" in " + Paths::Shown(settings.IniPath));
}

void AddExampleDoctor(const std::string& commonFolder, const TServerSettings& server, TMessage& messages,
                      TReport& report) {
  TEngine engine;
  engine.SetServer(server);
  engine.SetFolder(commonFolder);
  engine.SetTableName(DatabaseTables::DoctorTable.File);
  engine.SetMessages(&messages);
  std::uint32_t database = 0, cursor = 0;
  TDoctorEntry doctor;
  doctor.Name = ExampleDoctorName;
  doctor.Code = ExampleDoctorCode;
  doctor.Treating = doctor.Home = doctor.Referring = true;
  DoctorRecordType record = doctor.ToRecord();
  // The && chain stops at the first step that fails, so no record is added without an open table;
  // DbExit below runs either way.
  const bool added = engine.DbInit("", "") == DbResult::Ok && engine.OpenDB(database) == DbResult::Ok &&
                     engine.GetTable(cursor) == DbResult::Ok && engine.AddDoctorRecord(record, 1) == DbResult::Ok;
  engine.DbExit();
  if (added)
    report.Done.push_back("the example doctor \"" + doctor.Name + "\"");
  else
    report.Failures.push_back(
        Sentence::Ended("The example doctor could not be entered in " + Paths::Shown(commonFolder)));
}

// The folder is a demonstration laboratory: with "-d" every instrument
// counts as installed, and the spirometer's option bits are all set, so
// that the shutter and rhinomanometry are offered with the other tests. No
// nebulizer comes with them: a provocation's nebulised doses need a live
// instrument whose port test finds one. A live instrument's port test
// writes its own options.
void SetDemonstrationOptions(const TAppSettings& settings, TReport& report) {
  TProfile hardware(HardwareStatus::SectionOf(0), settings.IniPath);
  // A Mode that is already set, a live instrument's included, is kept as it is and nothing is
  // reported.
  if (!hardware.GetString("Mode").empty())
    return;
  if (!hardware.WriteInt("Mode", HardwareStatus::DemoMode)) {
    report.Failures.push_back(hardware.GetLastError());
    return;
  }
  report.Done.push_back("the spirometer's demonstration heads (shutter, rhinomanometer) in " +
                        Paths::Shown(settings.IniPath));
}

}  // namespace

TReport MakeDatabase(const std::string& commonFolder, const std::string& databaseFolder, std::string_view driver,
                     const TServerSettings& server, TMessage& messages, const std::function<void()>& step) {
  TReport report;
  TDbError error;
  const std::vector<DatabaseTables::TPlace> missing =
      DatabaseTables::Missing(commonFolder, databaseFolder, server, error, messages.GetWaitPolicy());
  // A failed query stops here before any table is made, because which tables are missing is then
  // unknown.
  if (error) {
    report.Failures.push_back("The database server could not be asked for the tables of " +
                              Paths::Shown(databaseFolder) + ": " + error.Detail);
    return report;
  }
  // When every table is there the report stays empty, so an existing doctors table never gets the
  // example doctor.
  if (missing.empty())
    return report;
  if (!DatabaseTables::CreateMissing(commonFolder, databaseFolder, driver, server, messages, step)) {
    report.Failures.push_back("The tables of the database could not all be made in " + Paths::Shown(databaseFolder) +
                              ".");
    return report;
  }
  report.Done.push_back("the tables of the database in " + Paths::Shown(commonFolder) + " and " +
                        Paths::Shown(databaseFolder));
  // The example doctor goes only into a doctors table made just now, never into one that was
  // already there.
  if (DatabaseTables::HoldsDoctors(missing))
    AddExampleDoctor(commonFolder, server, messages, report);
  return report;
}

TReport Prepare(const TCommandLine& commandLine, TMessage& messages) {
  TReport report;
  TAppSettings settings = Settings::Read(commandLine);
  // The driver comes first because MakeDatabase below is given settings.LanguageDriver, which this
  // call fills in.
  SetLanguageDriver(settings, messages, report);
  SetDemonstrationOptions(settings, report);
  for (const std::string& failure : Settings::MakeFolders(settings))
    report.Failures.push_back(failure);
  TReport made =
      MakeDatabase(settings.CommonDir, settings.DatabaseDir, settings.LanguageDriver, settings.Server, messages);
  // The database step's entries follow the earlier steps', so the report lists things in the order
  // they were tried.
  report.Done.insert(report.Done.end(), made.Done.begin(), made.Done.end());
  report.Failures.insert(report.Failures.end(), made.Failures.begin(), made.Failures.end());
  return report;
}

}  // namespace WorkFolderSetup
