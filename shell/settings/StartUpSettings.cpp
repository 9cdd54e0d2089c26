/*
 * Reads the start-up values from the settings file for the dialog and, once the dialog is
 * confirmed, writes them back. Each write that fails adds the profile's last error to the outcome
 * instead of stopping the later writes. Read also refreshes the application's private folder and
 * language driver from the file. RunDatabaseLocation reads the database folders again after a
 * confirmed dialog and makes the ones that are missing.
 */
#include "shell/settings/StartUpSettings.h"

#include "patients/StartUpChoices.h"
#include "platform/framework/Profile.h"
#include "platform/framework/WindowMessages.h"
#include "common/Utf8.h"

namespace StartUpSettings {
namespace {

// Records the error only when the write reported failure, so each later write still runs.
void Note(TProfile& profile, bool written, std::vector<std::string>& failures) {
  if (!written)
    failures.push_back(profile.GetLastError());
}

}  // namespace

TStartUpStruct Read(TAppSettings& settings) {
  const TProfile startUp("StartUp", settings.IniPath);
  TStartUpStruct values;
  values.PageType = Settings::ReadShort(startUp, "PageType", 2);
  values.DefaultUnit = Settings::ReadShort(startUp, "DefaultUnit", 0);
  values.Language = Settings::ReadText(startUp, "Language", "English", TStartUpStruct::LanguageSize);
  // An empty stored language falls back to English, so the dialog never starts blank.
  if (values.Language.empty())
    values.Language = "English";

  settings.PrivateDir = Settings::ReadText(TProfile("Path", settings.IniPath), "Private",
                                           settings.ProgramDir + "\\Private", PathFieldSize);
  settings.LanguageDriver =
      Settings::ReadText(TProfile("Databases", settings.IniPath), "LanguageDriver", "", LanguageDriverFieldSize);
  // The dialog's copies are cut to its own field sizes, while the settings keep the full text.
  values.PrivateFolder = Utf8::Bounded(settings.PrivateDir, TStartUpStruct::PrivateFolderSize);
  values.LanguageDriver = Utf8::Bounded(settings.LanguageDriver, TStartUpStruct::LanguageDriverSize);
  return values;
}

TOutcome RunStartUp(TAppSettings& settings, const TStartUpDialog& dialog) {
  // The values are read anew on each run, so the dialog always starts from what the file holds
  // now.
  TStartUpStruct values = Read(settings);
  TOutcome outcome{dialog(values), {}};
  if (outcome.Result != IDOK)
    return outcome;

  TProfile startUp("StartUp", settings.IniPath);
  Note(startUp, startUp.WriteInt("PageType", values.PageType), outcome.Failures);
  Note(startUp, startUp.WriteInt("DefaultUnit", values.DefaultUnit), outcome.Failures);
  if (!values.Language.empty())
    Note(startUp, startUp.WriteString("Language", Utf8::Bounded(values.Language, TStartUpStruct::LanguageSize)),
         outcome.Failures);

  // The in-memory driver changes only after its write succeeds, so the settings never claim a
  // driver the file lacks.
  if (const auto name = StartUpChoices::DriverName(values.LanguageDriver)) {
    const std::string driver = Utf8::Bounded(*name, LanguageDriverFieldSize);
    TProfile databases("Databases", settings.IniPath);
    if (databases.WriteString("LanguageDriver", driver))
      settings.LanguageDriver = driver;
    else
      outcome.Failures.push_back(databases.GetLastError());
  }
  return outcome;
}

TOutcome RunDatabaseLocation(TAppSettings& settings, const TLocationDialog& dialog,
                             const std::shared_ptr<TWaitPolicy>& policy) {
  TOutcome outcome{dialog(), {}};
  if (outcome.Result != IDOK)
    return outcome;
  // Read again after the dialog, so the folders made are the ones the file names now.
  Settings::ReadDatabaseFolders(settings);
  outcome.Failures = Settings::MakeDatabaseFolders(settings, policy);
  return outcome;
}

}  // namespace StartUpSettings
