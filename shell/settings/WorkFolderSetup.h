#pragma once

// Makes a working folder ready for a lab that starts from nothing: the
// settings name the database's language driver, the database folders are
// there with every table, and a new doctors table holds one example doctor
// (a patient cannot be saved without a treating doctor). What is there
// already is kept: an existing driver, table or doctor is never replaced.

#include "shell/settings/AppSettings.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TMessage;

namespace WorkFolderSetup {

// The example doctor of a new doctors table.
inline constexpr std::string_view ExampleDoctorName = "Dr. Example";
inline constexpr std::string_view ExampleDoctorCode = "EX";

struct TReport {
  std::vector<std::string> Done;      // what was made, in words
  std::vector<std::string> Failures;  // what could not be made, and why
};

// Makes the database's missing tables and, in a doctors table made now,
// the example doctor; on folders of this computer or of the database
// server. `step` runs after each table.
TReport MakeDatabase(const std::string& commonFolder, const std::string& databaseFolder, std::string_view driver,
                     const TServerSettings& server, TMessage& messages, const std::function<void()>& step = {});

// Prepares the working folder of the settings file the command line names.
TReport Prepare(const TCommandLine& commandLine, TMessage& messages);

}  // namespace WorkFolderSetup
