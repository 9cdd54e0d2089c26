/*
 * Reads the institute's name and address from the [Institute] section of an ini file, writes them
 * back, and prepares them for printing. Read falls back to placeholder texts when a key is absent.
 * Printed blanks any field still equal to its placeholder, so that placeholders are never printed.
 */
#include "shell/settings/InstituteSettings.h"

#include "platform/framework/Profile.h"
#include "platform/framework/ProfileBatch.h"
#include "shell/settings/AppSettings.h"

namespace InstituteSettings {

namespace {

// Printed recognizes these placeholders only by exact text.
constexpr const char* DefaultName = "Name of the Institute";
constexpr const char* DefaultAddress = "Address of the Institute";

}  // namespace

TTInstituteStruct Read(const std::string& iniPath) {
  const TProfileBatch section("Institute", iniPath);  // read once for both keys
  TTInstituteStruct institute;
  institute.Name = Settings::ReadText(section, "Name", DefaultName, TTInstituteStruct::NameSize);
  institute.Address = Settings::ReadText(section, "Address", DefaultAddress, TTInstituteStruct::AddressSize);
  return institute;
}

TTInstituteStruct Printed(const TTInstituteStruct& institute) {
  TTInstituteStruct printed = institute;
  if (printed.Name == DefaultName)
    printed.Name.clear();
  if (printed.Address == DefaultAddress)
    printed.Address.clear();
  return printed;
}

// Both keys are written even when the first fails. Each failure adds the profile's last error, so
// an empty list means both were stored.
std::vector<std::string> Write(const std::string& iniPath, const TTInstituteStruct& institute) {
  TProfile section("Institute", iniPath);
  std::vector<std::string> failures;
  if (!section.WriteString("Name", institute.Name))
    failures.push_back(section.GetLastError());
  if (!section.WriteString("Address", institute.Address))
    failures.push_back(section.GetLastError());
  return failures;
}

}  // namespace InstituteSettings
