/*
 * Backs the spreadsheet export with a CSV workbook held in memory. The constructor reads the
 * settings and checks each value on its own, falling back to its default when it fails. ConnectDDE
 * loads or starts the workbook, PokeDDE parses an address and stores guarded text, and
 * DisconnectDDE writes the book back only when a poke changed it. Book and Changed are the shared
 * state: a present Book means connected, and Changed tells DisconnectDDE whether anything must be
 * written. Calls run ConnectDDE, then pokes, then DisconnectDDE; a poke outside that window is
 * refused.
 */
#include "platform/basekit/Dde.h"

#include "common/Utf8.h"
#include "platform/basekit/Message.h"
#include "platform/framework/AtomicFile.h"
#include "platform/framework/Profile.h"
#include "platform/framework/WindowMessages.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

namespace {

// Language text numbers of the messages: Report fills the first three with the workbook path and a
// reason, and OpenElsewhere gets the path and the lock file's name.
constexpr int CannotRead = 7000;
constexpr int CannotWrite = 7001;
constexpr int NotAWorkbook = 7002;
constexpr int OpenElsewhere = 7003;

// Takes a one-character value in either case, so "c" gives 'C'; an empty, longer or non-letter
// value such as "7" gives the fallback.
char ReadLetter(const TProfile& profile, std::string_view key, char fallback) {
  const std::string value = profile.GetString(key);
  if (value.size() != 1)
    return fallback;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
  return TDdeSettings::IsLetter(letter) ? letter : fallback;
}

// The -1 default marks a missing key; 0, negatives and 70000 all fall outside 1..65535 and give
// the fallback, so the narrowing cast never wraps.
std::uint16_t ReadFirst(const TProfile& profile, std::string_view key, std::uint16_t fallback) {
  const int value = profile.GetInt(key, -1);
  return value >= 1 && value <= 65535 ? static_cast<std::uint16_t>(value) : fallback;
}

// Reads leading decimal digits and moves the view past them: "12C3" gives 12 and leaves "C3". No
// digits, a leading sign, or a value too big for size_t gives nothing and leaves the view as it
// was.
std::optional<std::size_t> ReadNumber(std::string_view& text) {
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data())
    return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return value;
}

// True only when the status is read and the file exists with its owner write bit clear; a failed
// status counts as not read-only.
bool IsReadOnly(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  return !error && std::filesystem::exists(status) &&
         (status.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
}

// A number as a spreadsheet reads one: sign, digits, one decimal point
// or comma, an exponent.
bool IsNumber(std::string_view text) {
  std::size_t at = 0;
  const auto digits = [&] {
    const std::size_t start = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
      ++at;
    return at > start;
  };
  // Each part advances `at`, and the text is a number only when the parts consume all of it:
  // "-1.25" takes the sign, "1", the point and "25", while "1e", "-" and "1.2.3" fail.
  if (at < text.size() && (text[at] == '+' || text[at] == '-'))
    ++at;
  if (!digits())
    return false;
  if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
    ++at;
    if (!digits())
      return false;
  }
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
      ++at;
    if (!digits())
      return false;
  }
  return at == text.size();
}

// The lock file a spreadsheet keeps beside a workbook it has open.
std::optional<std::filesystem::path> LockFileOf(const std::filesystem::path& workbook) {
  const std::string name = workbook.filename().string();
  // The first existing name wins, ".~lock.<name>#" before "~$<name>"; an error while checking
  // counts as no lock.
  for (const std::string& lock : {".~lock." + name + "#", "~$" + name}) {
    std::error_code error;
    if (std::filesystem::exists(workbook.parent_path() / lock, error))
      return workbook.parent_path() / lock;
  }
  return std::nullopt;
}

}  // namespace

std::string TDDE::SpreadsheetText(std::string_view text) {
  // A spreadsheet evaluates a cell that begins with one of these as a
  // formula: a patient named "=HYPERLINK(...)" would become a link. Such
  // text gets a leading apostrophe, the spreadsheets' own mark of a cell
  // meant as text; numbers ("-1.25") and a lone dash stay as they are.
  constexpr std::string_view FormulaStart = "=+-@\t\r";
  // For example "-x" becomes "'-x", while "" and "--" come back unchanged.
  if (text.empty() || FormulaStart.find(text.front()) == std::string_view::npos || IsNumber(text) ||
      text.find_first_not_of('-') == std::string_view::npos)
    return std::string(text);
  return "'" + std::string(text);
}

bool TDdeSettings::IsWorkbookName(std::string_view name) {
  // Length counts bytes, so non-ASCII UTF-8 fits fewer than 20 characters; separators and NUL are
  // refused so the name stays one file in Folder.
  return !name.empty() && name.size() <= WorkbookSize && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string_view::npos && name.find('\0') == std::string_view::npos &&
         Utf8::IsValid(name);
}

TTDdeDialogStruct TTDdeDialogStruct::From(const TDdeSettings& settings) {
  return {std::string(1, settings.RowLetter), std::string(1, settings.ColumnLetter), std::to_string(settings.FirstRow),
          std::to_string(settings.FirstColumn), settings.Workbook};
}

std::optional<TDdeSettings> TTDdeDialogStruct::ToSettings() const {
  auto letter = [](const std::string& text) -> std::optional<char> {
    if (text.size() != 1)
      return std::nullopt;
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return TDdeSettings::IsLetter(c) ? std::optional<char>(c) : std::nullopt;
  };
  // Accepts only decimal digits filling the whole text within 1..65535: "0", "65536", "12a" and ""
  // are refused.
  auto first = [](const std::string& text) -> std::optional<std::uint16_t> {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1 || value > 65535)
      return std::nullopt;
    return static_cast<std::uint16_t>(value);
  };
  const auto row = letter(RowLetter);
  const auto column = letter(ColumnLetter);
  const auto firstRow = first(FirstRow);
  const auto firstColumn = first(FirstColumn);
  // All five fields must pass, and one bad field discards the rest, so settings are never half
  // applied.
  if (!row || !column || !firstRow || !firstColumn || !TDdeSettings::IsWorkbookName(Workbook))
    return std::nullopt;
  return TDdeSettings{*row, *column, *firstRow, *firstColumn, Workbook};
}

// An empty folder is resolved to the working folder now, so a later change of working folder does
// not move the workbook.
TDDE::TDDE(const TMessage* messages, std::string_view iniFile, std::filesystem::path folder)
    : Messages(messages), IniFile(iniFile), Folder(folder.empty() ? std::filesystem::current_path() : folder) {
  const TProfile profile(Section, IniFile);
  const TDdeSettings defaults;
  Settings.RowLetter = ReadLetter(profile, "RowLetter", defaults.RowLetter);
  Settings.ColumnLetter = ReadLetter(profile, "ColumnLetter", defaults.ColumnLetter);
  Settings.FirstRow = ReadFirst(profile, "FirstRow", defaults.FirstRow);
  Settings.FirstColumn = ReadFirst(profile, "FirstColumn", defaults.FirstColumn);
  const std::string workbook = profile.GetString("Workbook", defaults.Workbook);
  // A stored name such as "a/b" falls back to the default instead of pointing outside Folder.
  Settings.Workbook = TDdeSettings::IsWorkbookName(workbook) ? workbook : defaults.Workbook;
}

bool TDDE::WriteDDEConstants() {
  TProfile profile(Section, IniFile);
  // The && chain stops at the first failed write, leaving later keys with their earlier values.
  return profile.WriteString("RowLetter", std::string(1, Settings.RowLetter)) &&
         profile.WriteString("ColumnLetter", std::string(1, Settings.ColumnLetter)) &&
         profile.WriteInt("FirstRow", Settings.FirstRow) && profile.WriteInt("FirstColumn", Settings.FirstColumn) &&
         profile.WriteString("Workbook", Settings.Workbook);
}

std::filesystem::path TDDE::WorkbookPath() const { return Folder / (Settings.Workbook + ".csv"); }

std::string TDDE::CellAddress(unsigned rowOffset, unsigned columnOffset) const {
  // With the default letters and first row and column, offsets 4 and 1 give "R5C2"; the sums are
  // unsigned, so they are not held to 65535.
  return Settings.RowLetter + std::to_string(Settings.FirstRow + rowOffset) + Settings.ColumnLetter +
         std::to_string(Settings.FirstColumn + columnOffset);
}

void TDDE::Report(int textNumber, const std::string& reason) const {
  // Without a message store nothing is shown, and only the caller's false result remains.
  if (Messages)
    Messages->MessageBoxText(Messages->Format(textNumber, {WorkbookPath().string(), reason}), 0, TMessageIcon::Stop);
}

bool TDDE::ConnectDDE() {
  // State is cleared first, so any failure below leaves the object unconnected and pokes refused.
  Book.reset();
  Changed = false;
  if (!TDdeSettings::IsWorkbookName(Settings.Workbook)) {
    Report(NotAWorkbook, "the name is not a file name of at most 20 characters");
    return false;
  }
  const std::filesystem::path path = WorkbookPath();
  std::error_code error;
  // A missing workbook connects with an empty book, but a status error is reported rather than
  // taken for absence.
  if (!std::filesystem::exists(path, error)) {
    if (error) {
      Report(CannotRead, error.message());
      return false;
    }
    Book.emplace();
    return true;
  }
  // A workbook open in a spreadsheet would be replaced under it, and the
  // spreadsheet's next save would undo the export: the user closes it
  // there and retries, or cancels.
  while (const auto lock = LockFileOf(path)) {
    // Without a message store the answer is Cancel, so the loop ends; each Retry checks again for
    // a lock file.
    const int answer = Messages ? Messages->MessageBoxText(Messages->Format(OpenElsewhere, {path.string(),
                                                                                         lock->filename().string()}),
                                                           0, TMessageIcon::Warning, TMessageButtons::RetryCancel)
                                : IDCANCEL;
    if (answer != IDRETRY)
      return false;
  }
  // A workbook that cannot be written back is refused before any cell is
  // poked, so the export never half happens.
  if (IsReadOnly(path)) {
    Report(CannotWrite, "the file is read-only");
    return false;
  }
  // A directory or other non-file with this name is refused here, after the lock and read-only
  // checks.
  if (!std::filesystem::is_regular_file(path, error)) {
    Report(CannotRead, "it is not a file");
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Report(CannotRead, std::strerror(errno));
    return false;
  }
  std::ostringstream content;
  content << in.rdbuf();
  // Only bad() on the input stream counts as a failed read.
  if (in.bad()) {
    Report(CannotRead, "reading it failed");
    return false;
  }
  std::string reason;
  // Parse fills `reason` when it refuses the text, and that reason is what the user sees.
  auto book = TCsvWorkbook::Parse(content.str(), &reason);
  if (!book) {
    Report(NotAWorkbook, reason);
    return false;
  }
  Book = std::move(book);
  return true;
}

std::optional<std::pair<std::size_t, std::size_t>> TDDE::ParseAddress(std::string_view item) const {
  // The settings' letters must match exactly, so with 'R' and 'C' the item "r5C2" is refused while
  // "R5C2" gives row 5, column 2. The numbers are absolute cell positions, not offsets from
  // FirstRow.
  if (item.empty() || item.front() != Settings.RowLetter)
    return std::nullopt;
  item.remove_prefix(1);
  const auto row = ReadNumber(item);
  if (!row || item.empty() || item.front() != Settings.ColumnLetter)
    return std::nullopt;
  item.remove_prefix(1);
  const auto column = ReadNumber(item);
  // Trailing text, a zero, or a position past MaxRow or MaxColumn is refused: "R0C1" and "R5C2x"
  // give nothing.
  if (!column || !item.empty() || *row < 1 || *row > MaxRow || *column < 1 || *column > MaxColumn)
    return std::nullopt;
  return std::pair{*row, *column};
}

bool TDDE::PokeDDE(std::string_view item, std::string_view text) {
  // Invalid UTF-8 is refused before it can reach the written file.
  if (!Book || !Utf8::IsValid(text))
    return false;
  const auto cell = ParseAddress(item);
  if (!cell)
    return false;
  Book->Set(cell->first, cell->second, SpreadsheetText(text));
  // Marks the book as differing from the file, so DisconnectDDE writes it.
  Changed = true;
  return true;
}

bool TDDE::DisconnectDDE() {
  // Not connected, including after a failed ConnectDDE, means nothing to write and counts as
  // success.
  if (!Book)
    return true;
  bool written = true;
  if (Changed) {
    std::string reason;
    written = AtomicFile::Write(WorkbookPath(), Book->ToText(), &reason);
    if (!written)
      Report(CannotWrite, reason);
  }
  // The book is dropped even when writing failed, so the poked cells are lost and a new export
  // must connect again.
  Book.reset();
  Changed = false;
  return written;
}
