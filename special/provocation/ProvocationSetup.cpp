/*
 * Reads and writes a provocation set-up in the settings file through TProfile. Each material has
 * its own section, and the [Provocation] section names the current one. The read functions return
 * a TSetupRead that keeps every value as found and reports misfits as TSetupIssue entries, without
 * cutting or dropping them. ReadForWindow starts from ReadCurrentMaterial and opens the material's
 * section only when that name read cleanly. The queue helpers split, join and check comma lists
 * for the dialog's sixteen boxes. The material lists are numbered keys that ReadList reads and
 * AddToList extends.
 */
#include "special/provocation/ProvocationSetup.h"

#include "platform/framework/Profile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ProvocationSetup {

namespace {

// Strings are read as the set-up always read them, with room for 99
// characters; what is wider than its field is reported.
std::string ReadText(const TProfile& profile, std::string_view key, std::string_view fallback, std::size_t size,
                     std::vector<TSetupIssue>& issues) {
  std::string value = profile.GetString(key, fallback);
  // A value that is too wide is still returned whole, so the caller sees both the issue and the
  // value as stored.
  if (value.size() > size)
    issues.push_back({TSetupIssue::TKind::TooLong, std::string(key), value});
  return value;
}

// A missing key reads as 0, the first choice of the mode, head and accumulation fields.
unsigned short ReadWord(const TProfile& profile, std::string_view key) {
  return static_cast<unsigned short>(profile.GetInt(key, 0));
}

// The dosing type: a type the set-up does not know is named, and taken as
// the one concentration, which asks for every dose.
unsigned short ReadType(const TProfile& profile, std::vector<TSetupIssue>& issues) {
  // The type is compared as text, so only the exact strings "0", "1" and "2" pass; " 1" or "01" is
  // reported, and a missing key reads as "0".
  const std::string text = profile.GetString("Type", "0");
  if (text == "0" || text == "1" || text == "2")
    return static_cast<unsigned short>(text[0] - '0');
  issues.push_back({TSetupIssue::TKind::NoSuchType, "Type", text});
  return 0;
}

std::string ReadNumber(const TProfile& profile, std::string_view key, std::string_view fallback,
                       std::vector<TSetupIssue>& issues) {
  // The value is checked twice, first for width and then for form, so it can raise two issues:
  // "1234567" is only too long, while "abc" is only not a number.
  std::string value = ReadText(profile, key, fallback, TProvSetupRecord::NumberSize, issues);
  if (!SetupNumber(value))
    issues.push_back({TSetupIssue::TKind::NotANumber, std::string(key), value});
  return value;
}

// At most one issue is added: the first fault CheckQueue finds.
void CheckQueueInto(std::string_view queue, std::vector<TSetupIssue>& issues) {
  if (const auto kind = CheckQueue(queue))
    issues.push_back({*kind, "Queue", std::string(queue)});
}

// Builds the numbered list key, e.g. index 3 gives "Material3".
std::string MaterialKey(std::size_t index) {
  std::array<char, 24> key{};
  std::snprintf(key.data(), key.size(), "Material%zu", index);
  return key.data();
}

}  // namespace

bool IsSectionName(std::string_view name) {
  return !name.empty() && name.find_first_of("[]\r\n") == std::string_view::npos;
}

bool IsNumeric(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

std::optional<float> SetupNumber(std::string_view text) {
  // These checks run before parsing: a sign, letter or exponent fails IsNumeric, "1.2.3" fails the
  // count, and a lone "." has no digits. The empty text passes all three, and strtof then yields
  // 0.
  if (!IsNumeric(text) || std::count(text.begin(), text.end(), '.') > 1 || text == ".")
    return std::nullopt;
  // At most 99 characters of digits: a float holds any such number but
  // those beyond its range, which are no dose.
  const float value = std::strtof(std::string(text).c_str(), nullptr);
  // Only a digit string too large for a float fails here, because strtof returns infinity for it.
  if (!std::isfinite(value))
    return std::nullopt;
  return value;
}

std::string QueueItem(std::string_view list, std::size_t index) {
  // For "1,2,4" and index 2, the loop skips the commas at 1 and 3 and begin becomes 4. No comma
  // follows, so "4" is returned. Index 3 finds no third comma and gives the empty string.
  std::size_t begin = 0;
  for (std::size_t k = 0; k < index; ++k) {
    const std::size_t comma = list.find(',', begin);
    if (comma == std::string_view::npos)
      return {};
    begin = comma + 1;
  }
  const std::size_t end = list.find(',', begin);
  // A trailing comma gives an empty last entry, so "1," at index 1 yields "".
  return std::string(list.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
}

std::size_t QueueCount(std::string_view list) {
  if (list.empty())
    return 0;
  // Commas are counted, so empty entries count too: "1,,2" has 3 entries and "1," has 2.
  return static_cast<std::size_t>(std::count(list.begin(), list.end(), ',')) + 1;
}

std::array<std::string, TProvSetupRecord::QueueEntries> SplitQueue(std::string_view queue) {
  std::array<std::string, TProvSetupRecord::QueueEntries> boxes;
  // Indexes past the list's end give empty boxes, and entries past the 16th are never read.
  for (std::size_t k = 0; k < boxes.size(); ++k)
    boxes[k] = QueueItem(queue, k);
  return boxes;
}

std::string JoinQueue(const std::array<std::string, TProvSetupRecord::QueueEntries>& boxes) {
  std::string queue;
  for (const std::string& box : boxes) {
    // Joining stops at the first empty box, so boxes after a gap are dropped: "1", "", "4" joins
    // to "1".
    if (box.empty())
      break;
    if (!queue.empty())
      queue += ',';
    queue += box;
  }
  return queue;
}

std::optional<TSetupIssue::TKind> CheckQueue(std::string_view queue) {
  // The whole queue's length and count are tested before any entry, so an overlong queue is
  // reported as too long whatever its entries hold.
  if (queue.size() > TProvSetupRecord::QueueSize || QueueCount(queue) > TProvSetupRecord::QueueEntries)
    return TSetupIssue::TKind::QueueTooLong;
  for (std::size_t k = 0; k < QueueCount(queue); ++k) {
    const std::string entry = QueueItem(queue, k);
    if (entry.size() > TProvSetupRecord::EntrySize || !IsNumeric(entry))
      return TSetupIssue::TKind::QueueEntry;
  }
  return std::nullopt;
}

TSetupRead ReadCurrentMaterial(const std::string& iniFile) {
  TSetupRead read;
  const TProfile profile(ProvocationSection, iniFile);
  read.Record.Material = ReadText(profile, "Material", "", TProvSetupRecord::NameSize, read.Issues);
  // An empty name raises no issue, because it means no material is set.
  if (!read.Record.Material.empty() && !IsSectionName(read.Record.Material))
    read.Issues.push_back({TSetupIssue::TKind::MaterialName, "Material", read.Record.Material});
  return read;
}

void WriteCurrentMaterial(const std::string& iniFile, std::string_view material) {
  TProfile(ProvocationSection, iniFile).WriteString("Material", material);
}

TSetupRead ReadForDialog(const std::string& iniFile, std::string_view material) {
  TSetupRead read;
  TProvSetupRecord& r = read.Record;
  r.Material = std::string(material);
  // An unusable name returns a record with only the name set and no issue raised.
  if (!IsSectionName(material))
    return read;  // no section can hold it: the defaults
  const TProfile profile(material, iniFile);
  r.Mode = ReadWord(profile, "Mode");
  r.Type = ReadType(profile, read.Issues);
  r.Queue = profile.GetString("Queue", "");
  CheckQueueInto(r.Queue, read.Issues);
  r.Concentration = ReadNumber(profile, "Concentration", "", read.Issues);
  r.Head = ReadWord(profile, "Head");
  // Here the maximum defaults to "1.0"; the window's read defaults it to "0.0", which means none.
  r.Maximum = ReadNumber(profile, "Maximum", "1.0", read.Issues);
  r.Accum = ReadWord(profile, "Accum");
  r.MaterialOfSolution = ReadText(profile, "MaterialOfSolution", "", TProvSetupRecord::NameSize, read.Issues);
  return read;
}

TSetupRead ReadForWindow(const std::string& iniFile) {
  TSetupRead read = ReadCurrentMaterial(iniFile);
  TProvSetupRecord& r = read.Record;
  // Any issue so far, such as a name too wide or unusable as a section, stops the read before the
  // material's section is opened, and every other field keeps its default.
  if (r.Material.empty() || !read.Issues.empty())
    return read;
  const TProfile profile(r.Material, iniFile);
  r.Type = ReadType(profile, read.Issues);
  r.Maximum = ReadNumber(profile, "Maximum", "0.0", read.Issues);
  r.Accum = ReadWord(profile, "Accum");
  r.Mode = ReadWord(profile, "Mode");
  // Only the field that the dosing type uses is read, and the other stays empty. An unknown type
  // was taken as 0, so its concentration is read.
  if (r.Type != 0) {
    r.Queue = profile.GetString("Queue", "");
    CheckQueueInto(r.Queue, read.Issues);
  } else {
    r.Concentration = ReadNumber(profile, "Concentration", "", read.Issues);
  }
  // Head stays 0 unless the doses are nebulised.
  if (r.Mode != 0)
    r.Head = ReadWord(profile, "Head");
  r.MaterialOfSolution = ReadText(profile, "MaterialOfSolution", "", TProvSetupRecord::NameSize, read.Issues);
  return read;
}

bool WriteSetup(const std::string& iniFile, const TProvSetupRecord& record) {
  if (!IsSectionName(record.Material))
    return false;
  TProfile profile(record.Material, iniFile);
  // Each write comes before "&& ok", so a failed write does not skip the later ones. Every key is
  // written, and the result is false if any write failed.
  bool ok = profile.WriteInt("Mode", record.Mode);
  ok = profile.WriteInt("Type", record.Type) && ok;
  ok = profile.WriteString("Queue", record.Queue) && ok;
  ok = profile.WriteString("Concentration", record.Concentration) && ok;
  ok = profile.WriteInt("Head", record.Head) && ok;
  ok = profile.WriteString("Maximum", record.Maximum) && ok;
  ok = profile.WriteInt("Accum", record.Accum) && ok;
  ok = profile.WriteString("MaterialOfSolution", record.MaterialOfSolution) && ok;
  return ok;
}

std::vector<std::string> ReadList(const std::string& iniFile, std::string_view section) {
  const TProfile profile(section, iniFile);
  std::vector<std::string> names;
  // Numbering starts at 1, and an empty or missing key ends the list, so names after a gap are
  // never read.
  for (std::size_t index = 1;; ++index) {
    std::string name = profile.GetString(MaterialKey(index), "");
    if (name.empty())
      break;
    names.push_back(std::move(name));
  }
  return names;
}

void AddToList(const std::string& iniFile, std::string_view section, const std::vector<std::string>& names) {
  std::vector<std::string> stored = ReadList(iniFile, section);
  TProfile profile(section, iniFile);
  for (const std::string& name : names) {
    // Empty names are skipped, because an empty key would end the list early. Since stored grows
    // inside the loop, a name repeated in names is written only once.
    if (name.empty() || std::find(stored.begin(), stored.end(), name) != stored.end())
      continue;
    stored.push_back(name);
    // The key is taken after the push, so a list of two names receives its next name at
    // "Material3".
    profile.WriteString(MaterialKey(stored.size()), name);
  }
}

}  // namespace ProvocationSetup
