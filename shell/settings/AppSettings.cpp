/*
 * Reads the settings file into TAppSettings and TInstallFlags, makes the folders the settings
 * name, and checks a settings file before it is used. Read goes through one TProfileBatch,
 * switching sections with In, and sets ProgramDir before the database, private and e-mail folders
 * because their defaults are built from it. MakeFolder sends a folder on the database server to
 * TServerStore and makes any other one on the local file system after Paths::ToNative, collecting
 * failures instead of stopping. IniFileProblem says whether the file can be opened and read, and
 * IniFileDamage finds its first line that is not a settings line.
 */
#include "shell/settings/AppSettings.h"

#include "patients/DatabaseFolders.h"
#include "platform/dbkit/ServerStore.h"
#include "shell/settings/HandOverFile.h"
#include "platform/framework/IniDocument.h"
#include "platform/framework/Paths.h"
#include "platform/framework/WholeFile.h"
#include "platform/framework/Profile.h"
#include "platform/framework/ProfileBatch.h"
#include "platform/framework/ShortSetting.h"
#include "common/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>

namespace Settings {
namespace {

// One level, like the system's _mkdir: a missing parent is not made. A
// folder of the network mode is made on the database server.
void MakeFolder(const TAppSettings& s, const std::string& systemPath, std::vector<std::string>& failures,
                const std::shared_ptr<TWaitPolicy>& policy) {
  // An empty path makes nothing and reports nothing.
  if (systemPath.empty())
    return;
  if (ServerFolder::IsServerFolder(systemPath)) {
    // A TDbError that tests true is a failure; its Detail goes into the listed reason.
    if (const TDbError error = TServerStore::CreateFolder(s.Server, systemPath, policy))
      failures.push_back("Cannot make the folder \"" + systemPath + "\" on the database server: " + error.Detail);
    return;
  }
  // A folder on a Windows drive is never made; FoldersWithDrive names it.
  const auto native = Paths::ToNative(systemPath);
  // A path ToNative cannot convert is skipped without a failure; FoldersWithDrive lists it
  // instead.
  if (!native)
    return;
  std::error_code ec;
  // An existing folder is left alone. On an error is_directory yields false, and create_directory
  // then reports the cause.
  if (std::filesystem::is_directory(*native, ec))
    return;
  // create_directory makes one level only, so a missing parent makes it fail and the folder is
  // listed.
  std::filesystem::create_directory(*native, ec);
  if (ec)
    failures.push_back("Cannot make the folder \"" + *native + "\": " + ec.message());
}

}  // namespace

namespace {

// One body serves TProfile and TProfileBatch; only GetString is needed of either.
template <typename TIni>
std::string BoundedText(const TIni& profile, std::string_view key, std::string_view defaultValue,
                        std::size_t capacity) {
  return Utf8::Bounded(profile.GetString(key, defaultValue), capacity);
}

}  // namespace

short ReadShort(const TProfile& profile, std::string_view key, short defaultValue) {
  return ReadShortSetting(profile, key, defaultValue);
}

short ReadShort(const TProfileBatch& profile, std::string_view key, short defaultValue) {
  return ReadShortSetting(profile, key, defaultValue);
}

std::string ReadText(const TProfile& profile, std::string_view key, std::string_view defaultValue,
                     std::size_t capacity) {
  return BoundedText(profile, key, defaultValue, capacity);
}

std::string ReadText(const TProfileBatch& profile, std::string_view key, std::string_view defaultValue,
                     std::size_t capacity) {
  return BoundedText(profile, key, defaultValue, capacity);
}

TAppSettings Read(const TCommandLine& commandLine) {
  TAppSettings s;
  s.IniPath = commandLine.IniPath;
  s.Demo = commandLine.Demo ? 1 : 0;
  s.HandOverPath = commandLine.HandOverPath;
  // A folder of that name is no hand-over file.
  s.HandOverPending = !s.HandOverPath.empty() && HandOver::Exists(s.HandOverPath);

  // Read once for all its keys: the settings file is parsed again for
  // each key read through TProfile, which at the start was most of its work.
  TProfileBatch ini("StartUp", s.IniPath);
  // The defaults match TAppSettings's initial values, so a missing key keeps what a default-built
  // TAppSettings holds.
  s.PageType = ReadShort(ini, "PageType", 2);
  s.DefaultUnit = ReadShort(ini, "DefaultUnit", 0);
  s.DefaultHeight = ReadShort(ini, "DefaultHeight", 0);
  s.DefaultWeight = ReadShort(ini, "DefaultWeight", 0);
  s.Language = ReadText(ini, "Language", "English", PathFieldSize);
  // A key that is present but empty reads as "" rather than the default, hence the second check.
  if (s.Language.empty())
    s.Language = "English";

  ini.In("Path");
  // Read before the database folders and the Private and EMail defaults, which are built from it:
  // with Program unset, Private defaults to ".\Private".
  s.ProgramDir = ReadText(ini, "Program", WorkingFolder, PathFieldSize);
  ReadDatabaseFolders(s);
  s.PrivateDir = ReadText(ini, "Private", s.ProgramDir + "\\Private", PathFieldSize);
  s.EmailDir = ReadText(ini, "EMail", s.ProgramDir + "\\EMail", PathFieldSize);

  s.LanguageDriver = ReadText(ini.In("Databases"), "LanguageDriver", "", LanguageDriverFieldSize);

  ini.In("Program");
  s.FirstInstall = ini.GetInt("FirstInstall", 1) != 0;
  s.EnableSetProgramPath = ReadShort(ini, "EnableSetProgramPath", 1);
  s.AddUSBDescription = ini.GetInt("AddUSBDescription", 0) != 0;

  ini.In("InitWindow");
  s.Picture = ReadText(ini, "Picture", "", PathFieldSize);
  // Keys Line1 to Line4 fill Lines[0] to Lines[3].
  for (std::size_t i = 0; i < s.Lines.size(); ++i)
    s.Lines[i] = ReadText(ini, "Line" + std::to_string(i + 1), "", PathFieldSize);
  s.InitWindowEnable = ReadShort(ini, "Enable", 1);
  s.InitWindowDelay = ReadShort(ini, "Delay", 10);
  return s;
}

void ReadDatabaseFolders(TAppSettings& s) {
  // The server and the folders are read through their own readers from IniPath, not from the batch
  // Read holds.
  s.Server = TServerSettings::Read(s.IniPath);
  const DatabaseFolders::TFolders folders = DatabaseFolders::Read(s.IniPath, s.ProgramDir);
  s.LocalNet = folders.LocalNet;
  s.DatabaseDir = folders.Database;
  s.CommonDir = folders.Common;
}

void UseLocalFolders(TAppSettings& s) {
  const DatabaseFolders::TFolders folders = DatabaseFolders::Read(s.IniPath, s.ProgramDir, short{0});
  // LocalNet is forced to 0 for this run only; nothing is written back to the settings file.
  s.LocalNet = 0;
  s.DatabaseDir = folders.Database;
  s.CommonDir = folders.Common;
}

std::vector<std::string> MakeFolders(const TAppSettings& s, const std::shared_ptr<TWaitPolicy>& policy) {
  std::vector<std::string> failures;
  // With the defaults the common folder is the parent of the database
  // folder, so this order makes both.
  for (const std::string* folder : {&s.CommonDir, &s.DatabaseDir, &s.PrivateDir, &s.EmailDir})
    MakeFolder(s, *folder, failures, policy);
  // The "Bad" folder is made under ProgramDir only when WriteEnable is not 0; this key is read
  // with its own TProfile.
  if (TProfile("Creating Measure Log", s.IniPath).GetInt("WriteEnable", 0) != 0)
    MakeFolder(s, s.ProgramDir + "\\Bad", failures, policy);
  return failures;
}

std::vector<std::string> MakeDatabaseFolders(const TAppSettings& s, const std::shared_ptr<TWaitPolicy>& policy) {
  std::vector<std::string> failures;
  MakeFolder(s, s.CommonDir, failures, policy);
  MakeFolder(s, s.DatabaseDir, failures, policy);
  return failures;
}

std::vector<std::string> FoldersWithDrive(const TAppSettings& s) {
  std::vector<std::string> found;
  // A folder counts as naming a drive when ToNative cannot convert it. The order is Program,
  // Database, Common, Private, EMail.
  for (const std::string* folder : {&s.ProgramDir, &s.DatabaseDir, &s.CommonDir, &s.PrivateDir, &s.EmailDir})
    if (!Paths::ToNative(*folder))
      found.push_back(*folder);
  return found;
}

TInstallFlags ReadInstallFlags(const std::string& iniPath, bool demo) {
  // In demonstration mode Install defaults to 1, so a family is installed unless its section sets
  // Install=0.
  const int installDefault = demo ? 1 : 0;
  TProfileBatch ini("Hardware", iniPath);  // one read for the four sections
  const auto installed = [&](std::string_view section) {
    return ini.In(section).GetInt("Install", installDefault) != 0;
  };
  // mode reads whichever section `installed` last selected, so each mode() must follow its own
  // installed() call. Audio has no Mode.
  const auto mode = [&] { return ReadShort(ini, "Mode", 0); };
  TInstallFlags flags;
  flags.HardwareInstalled = installed("Hardware");
  flags.HardwareMode = mode();
  flags.DiffusionInstalled = installed("Hardware Diffusion Test");
  flags.DiffusionMode = mode();
  flags.PlethysmographInstalled = installed("Hardware Plethysmograph");
  flags.PlethysmographMode = mode();
  flags.AudioInstalled = installed("Audio");
  return flags;
}

std::optional<std::string> IniFileProblem(const std::string& iniPath) {
  std::string error;
  const auto native = Paths::ToNative(iniPath, &error);
  if (!native)
    return error;
  std::error_code ec;
  const auto status = std::filesystem::status(*native, ec);
  // The not_found test comes before the ec test, so a missing file is no problem whatever ec
  // holds.
  if (status.type() == std::filesystem::file_type::not_found)
    return std::nullopt;
  if (ec)
    return ec.message();
  if (status.type() == std::filesystem::file_type::directory)
    return "it is a folder";
  if (status.type() != std::filesystem::file_type::regular)
    return "it is not an ordinary file";
  // errno is cleared so that a value it holds afterwards comes from this open. Since a stream need
  // not set errno, there is a fallback text.
  errno = 0;
  std::ifstream in(*native, std::ios::binary);
  if (!in)
    return errno ? std::string(std::strerror(errno)) : std::string("it cannot be opened");
  // An empty file reads nothing and passes, because only eof and fail are set then. bad marks a
  // real read error.
  char probe = 0;
  in.read(&probe, 1);
  if (in.bad())
    return "it cannot be read";
  return std::nullopt;
}

std::optional<std::size_t> IniFileDamage(const std::string& iniPath) {
  // A settings file is a few kilobytes; one far larger is no settings file.
  constexpr std::size_t LargestChecked = 16 * 1024 * 1024;
  const auto native = Paths::ToNative(iniPath);
  // An unconvertible path, or a file that cannot be read whole within 16 MiB, gives nothing.
  if (!native)
    return std::nullopt;
  std::string error;
  const std::optional<std::string> text = WholeFile::Read(*native, LargestChecked, error);
  if (!text)
    return std::nullopt;
  const std::optional<std::size_t> damaged = TIniDocument::Parse(*text).FirstForeignLine();
  // Lines with a control character are looked for only before the first
  // foreign one, which is the answer otherwise. The bound is a plain number,
  // so that no line's test loads the value of an empty optional (the
  // optimiser may load it ahead of its guard, and memcheck then reports
  // every line).
  const std::size_t before = damaged.value_or(std::numeric_limits<std::size_t>::max());
  std::size_t line = 1;
  for (std::size_t start = 0; start < text->size() && line < before; ++line) {
    std::size_t end = text->find('\n', start);
    if (end == std::string::npos)
      end = text->size();
    std::string_view content(text->data() + start, end - start);
    // The carriage return of a CRLF ending is dropped, so such lines are not taken as damaged.
    if (content.ends_with('\r'))
      content.remove_suffix(1);
    const bool control = std::any_of(content.begin(), content.end(), [](char c) {
      const auto byte = static_cast<unsigned char>(c);
      // Bytes below 0x20 other than tab, and DEL, count as control bytes.
      return (byte < 0x20 && c != '\t') || byte == 0x7F;
    });
    if (control)
      return line;
    start = end + 1;
  }
  return damaged;
}

std::string ChooseLanguage(const std::string& requested, const std::filesystem::path& languageFolder) {
  // Empty, ".", "..", any slash or backslash, and an embedded NUL are refused, so the name cannot
  // reach outside languageFolder: "..\x" falls back to English.
  const bool plainName = !requested.empty() && requested != "." && requested != ".." &&
                         requested.find_first_of("/\\") == std::string::npos &&
                         requested.find('\0') == std::string::npos;
  std::error_code ec;
  if (plainName && std::filesystem::is_regular_file(languageFolder / (requested + ".txt"), ec))
    return requested;
  return "English";
}

}  // namespace Settings
