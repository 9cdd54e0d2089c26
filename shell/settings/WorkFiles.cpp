#include "shell/settings/WorkFiles.h"

#include "common/FileSeal.h"
#include "platform/framework/Paths.h"
#include "platform/framework/WholeFile.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::size_t LetterCount = 8;

// The program's own letters: ASCII capitals, whatever the locale says of
// other bytes. A user's "myreport.~in" is not ours.
bool IsLetterStem(std::string_view stem) {
  return stem.size() == LetterCount && std::all_of(stem.begin(), stem.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// The temporary file of an atomic write of `name`: "." name "." and the six
// letters or digits that mkstemp chose. A killed program leaves it behind.
constexpr std::size_t TempSuffix = 7;  // ".XXXXXX"
std::string_view AtomicWriteTarget(std::string_view name) {
  if (name.size() <= 1 + TempSuffix || name.front() != '.' || name[name.size() - TempSuffix] != '.')
    return {};
  const std::string_view suffix = name.substr(name.size() - TempSuffix + 1);
  if (!std::all_of(suffix.begin(), suffix.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
      }))
    return {};
  return name.substr(1, name.size() - 1 - TempSuffix);
}

// Names of the entries of the folder, case folded, so a new name never
// meets an existing file of any spelling.
std::set<std::string> NamesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    names.insert(Paths::FoldCase(it->path().filename().string()));
  return names;
}

// A whole-file lock of an open file description: two holders conflict
// even inside one process, and the kernel drops it when its holder ends.
struct flock WholeFileLock(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return lock;
}

// Whether a running program holds the run file.
bool IsHeld(const std::filesystem::path& runFile) {
  const int descriptor = ::open(runFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0)
    return false;
  struct flock lock = WholeFileLock(F_WRLCK);
  const bool held = ::fcntl(descriptor, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  ::close(descriptor);
  return held;
}

constexpr std::string_view PatientTag = "patient\t";

// The run file's layout. It names each entry by what it is, the stored
// kinds by their short names, so that a version with more or fewer stored
// kinds reads every entry it knows and keeps the others from clean-up:
//
//   halvetra-run<TAB>3
//   work<TAB>FVC<TAB>ABCDEFGH.~IN     one line per stored kind
//   stage<TAB>FVC<TAB>IJKLMNOP.~00    the set is the extension's: .~00 is set 1
//   series<TAB>QRSTUVWX.~PS
//   rhino<TAB>YZABCDEF.~IN            the rhinomanometry's work file
//   patient<TAB>key<TAB>name<TAB>id   once the patient is known
//
// and then the seal of common/FileSeal.h over all of it: a name or a
// patient changed by a damaged disk is never taken for another. Layout 2
// is the same without the seal; a layout after 3 is read by its names as
// well, what this version does not know kept from clean-up. A file
// without the first line is of the versions before, which listed the
// names by position (ParsePositional).
constexpr std::string_view LayoutTag = "halvetra-run\t";
constexpr int FirstNamedLayout = 2;
constexpr int Layout = 3;  // the first that is sealed
constexpr std::string_view WorkTag = "work", StageTag = "stage", SeriesTag = "series", RhinoTag = "rhino";

// A record's name: its prefix and the eight letters of its run, exactly;
// a record set aside (".kept") is no longer one.
bool IsRecordName(std::string_view name, std::string_view prefix) {
  return name.size() == prefix.size() + LetterCount && name.starts_with(prefix) &&
         IsLetterStem(name.substr(prefix.size()));
}

std::vector<std::string_view> TabFields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t from = 0;;) {
    const std::size_t tab = line.find('\t', from);
    fields.push_back(line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from));
    if (tab == std::string_view::npos)
      return fields;
    from = tab + 1;
  }
}

// The stored kind of a short name, as the run file names it; none for a
// kind this version does not store.
std::optional<short> StoredKindNamed(std::string_view shortName) {
  for (const short kind : StoredKinds)
    if (KindTraits(kind).ShortName == shortName)
      return kind;
  return std::nullopt;
}

bool ReadPatient(const std::string& line, TWorkFiles::TLeftRun& run) {
  if (!line.starts_with(PatientTag))
    return false;
  std::istringstream fields(line.substr(PatientTag.size()));
  std::string key;
  std::getline(fields, key, '\t');
  std::getline(fields, run.PatientName, '\t');
  std::getline(fields, run.PatientId, '\t');
  run.PatientKey = static_cast<std::int32_t>(std::strtol(key.c_str(), nullptr, 10));
  return true;
}

bool IsOurFileName(std::string_view name) {
  return TWorkFiles::IsWorkFileName(name) || TWorkFiles::IsStageFileName(name) || TWorkFiles::IsSeriesFileName(name);
}

// A work or stage file of a stored kind into its place; one of a kind this
// version does not know (a newer version's) among the others.
void PlaceKindFile(std::string_view shortName, const std::string& name, TWorkFiles::TLeftRun& run) {
  const std::optional<short> kind = StoredKindNamed(shortName);
  if (!kind)
    run.Other.push_back(name);
  else if (TWorkFiles::IsWorkFileName(name))
    run.Work[StoredIndex(*kind)] = name;
  else
    run.Stages[static_cast<std::size_t>(name.back() - '0')][StoredIndex(*kind)] = name;
}

void ParseNamed(std::istream& in, TWorkFiles::TLeftRun& run) {
  for (std::string line; std::getline(in, line);) {
    if (ReadPatient(line, run))
      continue;
    const std::vector<std::string_view> fields = TabFields(line);
    const std::string name(fields.back());
    if (!IsOurFileName(name))
      continue;
    const std::string_view tag = fields.front();
    const bool kindFile = (tag == WorkTag && TWorkFiles::IsWorkFileName(name)) ||
                          (tag == StageTag && TWorkFiles::IsStageFileName(name));
    if (fields.size() == 3 && kindFile)
      PlaceKindFile(fields[1], name, run);
    else if (fields.size() == 2 && tag == SeriesTag && TWorkFiles::IsSeriesFileName(name))
      run.Series = name;
    else if (fields.size() == 2 && tag == RhinoTag && TWorkFiles::IsWorkFileName(name))
      run.Rhino = name;
    else
      run.Other.push_back(name);
  }
}

// The versions before listed, one name a line: the work files of the six
// stored kinds of their time in the order of a save, the three stage sets
// in the same order, the series file's name and the rhinomanometry's work
// file (the versions before those two have neither; the two are told apart
// by their extensions), then the patient line when there is one.
constexpr std::array<std::string_view, 6> PositionalKinds{"FVC", "VC", "MVV", "DFC", "SH", "PL"};

void ParsePositional(std::istream& in, TWorkFiles::TLeftRun& run) {
  constexpr int Types = static_cast<int>(PositionalKinds.size());
  int index = 0;
  for (std::string line; std::getline(in, line); ++index) {
    if (ReadPatient(line, run))
      continue;
    if (index < Types) {
      if (TWorkFiles::IsWorkFileName(line))
        PlaceKindFile(PositionalKinds[static_cast<std::size_t>(index)], line, run);
    } else if (index < Types * (1 + TWorkFiles::StageSetCount)) {
      if (TWorkFiles::IsStageFileName(line))
        PlaceKindFile(PositionalKinds[static_cast<std::size_t>((index - Types) % Types)], line, run);
    } else if (index < Types * (1 + TWorkFiles::StageSetCount) + 2) {
      if (TWorkFiles::IsSeriesFileName(line))
        run.Series = line;
      else if (TWorkFiles::IsWorkFileName(line))
        run.Rhino = line;
    }
  }
}

// A record read, or why it cannot be: its bytes cannot be read, its seal
// does not hold, it is cut or emptied, its first line is neither a layout
// nor a name. Then nothing of it is trusted, and `Salvaged` holds every
// name of our form that stands in its bytes.
struct TParsedRun {
  TWorkFiles::TLeftRun Run;
  std::string Fault;
  std::vector<std::string> Salvaged;
};

std::vector<std::string> NamesAmong(std::string_view bytes) {
  constexpr std::size_t NameSize = LetterCount + 4;
  std::vector<std::string> names;
  for (std::size_t at = 0; at + NameSize <= bytes.size(); ++at)
    if (const std::string_view name = bytes.substr(at, NameSize); IsOurFileName(name)) {
      names.emplace_back(name);
      at += NameSize - 1;
    }
  return names;
}

// The layout number of a first line "halvetra-run<TAB>n"; none for another line.
std::optional<int> LayoutOf(std::string_view line) {
  if (!line.starts_with(LayoutTag))
    return std::nullopt;
  const std::string_view digits = line.substr(LayoutTag.size());
  int layout = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), layout);
  if (error != std::errc() || end != digits.data() + digits.size())
    return std::nullopt;
  return layout;
}

std::string ReadRun(std::string_view bytes, TWorkFiles::TLeftRun& run) {
  const std::optional<FileSeal::TOpened> opened = FileSeal::Open(bytes);
  if (!opened)
    return std::string(FileSeal::MismatchFault);
  std::istringstream in{std::string(opened->Body)};
  std::string first;
  if (!std::getline(in, first))
    return "it is empty";
  if (const std::optional<int> layout = LayoutOf(first)) {
    if (*layout < FirstNamedLayout)
      return "its layout " + std::to_string(*layout) + " is none this program wrote";
    if (*layout == Layout && !opened->Sealed)
      return "it is cut short (its check value is missing)";
    ParseNamed(in, run);
    return {};
  }
  // The versions before began with the first work file's name.
  if (!TWorkFiles::IsWorkFileName(first))
    return "its first line is neither a layout nor a work file's name";
  in.clear();
  in.seekg(0);
  ParsePositional(in, run);
  return {};
}

TParsedRun ParseRun(const std::filesystem::path& record) {
  TParsedRun parsed;
  parsed.Run.Record = record;
  // A record names a few dozen files; one far larger is no record.
  constexpr std::size_t LargestRecord = 1u << 20;
  const std::optional<std::string> bytes = WholeFile::Read(record, LargestRecord, parsed.Fault);
  if (bytes)
    parsed.Fault = ReadRun(*bytes, parsed.Run);
  if (!parsed.Fault.empty()) {
    parsed.Run = {};
    parsed.Run.Record = record;
    if (bytes)
      parsed.Salvaged = NamesAmong(*bytes);
  }
  return parsed;
}

template <class TEach>
void EachName(const TWorkFiles::TLeftRun& run, TEach each) {
  for (const std::string& name : run.Work)
    if (!name.empty())
      each(name);
  for (const auto& set : run.Stages)
    for (const std::string& name : set)
      if (!name.empty())
        each(name);
  if (!run.Series.empty())
    each(run.Series);
  if (!run.Rhino.empty())
    each(run.Rhino);
  for (const std::string& name : run.Other)
    each(name);
}

bool AnyFileLeft(const std::filesystem::path& folder, const TWorkFiles::TLeftRun& run) {
  bool any = false;
  EachName(run, [&](const std::string& name) {
    std::error_code ec;
    any = any || std::filesystem::is_regular_file(folder / name, ec);
  });
  return any;
}

// Sets aside, under names no clean-up takes, a record that cannot be read
// and every file of our form that no record read names: any of them may be
// one it named (a damaged name no longer matches its file).
TWorkFiles::TUnreadRecord SetAsideUnread(const std::filesystem::path& folder, const TParsedRun& record,
                                         const std::set<std::string>& named, std::set<std::string>& kept) {
  TWorkFiles::TUnreadRecord report{record.Run.Record, record.Fault, record.Run.Record.filename().string(), {}};
  std::vector<std::string> files;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code statusError;
    if (IsOurFileName(name) && !named.contains(Paths::FoldCase(name)) && !it->is_directory(statusError))
      files.push_back(name);
  }
  std::sort(files.begin(), files.end());
  for (const std::string& name : files) {
    const std::optional<std::string> keptAs = TWorkFiles::SetAside(folder, name);
    if (!keptAs)
      kept.insert(Paths::FoldCase(name));  // stays where it is, and is not deleted either
    report.Files.push_back(keptAs.value_or(name));
  }
  if (const std::optional<std::string> keptAs = TWorkFiles::SetAside(folder, report.KeptAs))
    report.KeptAs = *keptAs;
  return report;
}

// The names (case folded) that clean-up must leave: those of running
// programs other than `own`, and those of unsaved results waiting for the
// user. The run file of a program that ended without closing becomes such
// a record when it names a patient and some of its files are there;
// otherwise it goes. A record that cannot be read is set aside with the
// files it may name (`unread` tells of it); nothing of them is deleted.
std::set<std::string> Kept(const std::filesystem::path& folder, const std::filesystem::path& own,
                           std::vector<TWorkFiles::TUnreadRecord>& unread) {
  std::set<std::string> kept, named;
  const auto into = [](std::set<std::string>& names, const TWorkFiles::TLeftRun& run) {
    EachName(run, [&](const std::string& name) { names.insert(Paths::FoldCase(name)); });
  };
  std::vector<TParsedRun> damaged;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const bool left = IsRecordName(name, TWorkFiles::LeftRunPrefix);
    if (!left && !IsRecordName(name, TWorkFiles::RunFilePrefix))
      continue;
    TParsedRun parsed = ParseRun(it->path());
    if (!left && it->path() == own) {
      into(named, parsed.Run);
      continue;
    }
    const bool held = !left && IsHeld(it->path());
    if (!parsed.Fault.empty()) {
      // A running program writes its record whole again; until then every
      // name in its bytes is its own.
      if (held)
        for (const std::string& salvaged : parsed.Salvaged)
          kept.insert(Paths::FoldCase(salvaged));
      else
        damaged.push_back(std::move(parsed));
      continue;
    }
    into(named, parsed.Run);
    if (left || held) {
      into(kept, parsed.Run);
      continue;
    }
    const TWorkFiles::TLeftRun& run = parsed.Run;
    std::error_code moveError;
    if (run.PatientKey != 0 && AnyFileLeft(folder, run)) {
      const std::string letters = name.substr(TWorkFiles::RunFilePrefix.size());
      std::filesystem::rename(it->path(), folder / (std::string(TWorkFiles::LeftRunPrefix) + letters), moveError);
      if (!moveError) {
        into(kept, run);
        continue;
      }
    }
    std::filesystem::remove(it->path(), moveError);
  }
  for (const TParsedRun& record : damaged)
    unread.push_back(SetAsideUnread(folder, record, named, kept));
  return kept;
}

void DeleteMatching(const std::filesystem::path& folder, bool (*ours)(std::string_view),
                    const std::set<std::string>& held) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code statusError;
    const std::string name = it->path().filename().string();
    const std::string_view target = ours(name) ? std::string_view(name) : AtomicWriteTarget(name);
    if (it->is_directory(statusError) || target.empty() || !ours(target) || held.contains(Paths::FoldCase(target)))
      continue;
    std::error_code removeError;
    std::filesystem::remove(it->path(), removeError);
  }
}

}  // namespace

TWorkFiles::TWorkFiles(std::filesystem::path folder, TRandomLetter randomLetter)
    : Folder(std::move(folder)), RandomLetter(std::move(randomLetter)) {
  if (!RandomLetter)
    RandomLetter = [device = std::make_shared<std::random_device>()] {
      return static_cast<char>('A' + std::uniform_int_distribution<int>(0, 25)(*device));
    };
}

bool TWorkFiles::IsWorkFileName(std::string_view name) {
  return name.size() == LetterCount + 4 && IsLetterStem(name.substr(0, LetterCount)) &&
         name.substr(LetterCount) == ".~IN";
}

bool TWorkFiles::IsSeriesFileName(std::string_view name) {
  return name.size() == LetterCount + 4 && IsLetterStem(name.substr(0, LetterCount)) &&
         name.substr(LetterCount) == ".~PS";
}

bool TWorkFiles::IsStageFileName(std::string_view name) {
  if (name.size() != LetterCount + 4 || !IsLetterStem(name.substr(0, LetterCount)))
    return false;
  const std::string_view extension = name.substr(LetterCount);
  return extension == ".~00" || extension == ".~01" || extension == ".~02";
}

TWorkFiles::~TWorkFiles() { DropRunFile(); }

void TWorkFiles::DeleteTempFiles(bool mayDeleteStageFiles) {
  const std::set<std::string> held = Kept(Folder, RunFile, Unread);
  DeleteMatching(Folder, &IsWorkFileName, held);
  if (mayDeleteStageFiles) {
    DeleteMatching(Folder, &IsStageFileName, held);
    DeleteMatching(Folder, &IsSeriesFileName, held);
  }
}

void TWorkFiles::HoldRunFile() {
  DropRunFile();
  WriteRunFile();
}

bool TWorkFiles::WriteRunFile() {
  // Written, synced and locked under a name no clean-up reads, then renamed
  // over the run file: a run file is never seen unlocked while its program
  // runs, nor half written after a kill or a power cut.
  const std::string stem = WorkFiles[0].substr(0, LetterCount);
  const std::filesystem::path making = Folder / (".halvetra-making-" + stem);
  const std::filesystem::path runFile = Folder / (std::string(RunFilePrefix) + stem);
  const int descriptor = ::open(making.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor < 0)
    return false;
  struct flock lock = WholeFileLock(F_WRLCK);
  const std::string bytes = FileSeal::Sealed(RunText());
  std::error_code ec;
  if (::fcntl(descriptor, F_OFD_SETLK, &lock) != 0 ||
      ::write(descriptor, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
      ::fdatasync(descriptor) != 0 || (std::filesystem::rename(making, runFile, ec), ec)) {
    ::close(descriptor);
    std::filesystem::remove(making, ec);
    return false;
  }
  // The older run file, if any, was replaced by the rename; its lock goes
  // with its descriptor.
  if (RunDescriptor >= 0)
    ::close(RunDescriptor);
  RunDescriptor = descriptor;
  RunFile = runFile;
  return true;
}

std::string TWorkFiles::RunText() const {
  std::ostringstream text;
  text << LayoutTag << Layout << '\n';
  const auto shortName = [](std::size_t slot) { return KindTraits(StoreOrder[slot]).ShortName; };
  for (std::size_t slot = 0; slot < WorkFiles.size(); ++slot)
    text << WorkTag << '\t' << shortName(slot) << '\t' << WorkFiles[slot] << '\n';
  for (const auto& set : StageFiles)
    for (std::size_t slot = 0; slot < set.size(); ++slot)
      text << StageTag << '\t' << shortName(slot) << '\t' << set[slot] << '\n';
  text << SeriesTag << '\t' << Series << '\n';
  text << RhinoTag << '\t' << RhinoFile << '\n';
  text << PatientLine;
  return text.str();
}

bool TWorkFiles::SetPatient(std::int32_t key, std::string_view name, std::string_view id) {
  // A tab or a line break in a field would end it early.
  const auto field = [](std::string_view value) {
    std::string text(value);
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return text;
  };
  PatientLine = std::string(PatientTag) + std::to_string(key) + '\t' + field(name) + '\t' + field(id) + '\n';
  // Without a run file (a folder that cannot be written) there is none to
  // name the patient in now either.
  return RunDescriptor >= 0 && WriteRunFile();
}

std::vector<TWorkFiles::TLeftRun> TWorkFiles::LeftRuns() const {
  std::vector<TLeftRun> runs;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(Folder, ec), end; !ec && it != end; it.increment(ec))
    if (IsRecordName(it->path().filename().string(), LeftRunPrefix))
      // One that cannot be read is set aside by the next clean-up, never
      // offered to a patient it may not name.
      if (TParsedRun parsed = ParseRun(it->path()); parsed.Fault.empty())
        runs.push_back(std::move(parsed.Run));
  std::sort(runs.begin(), runs.end(), [](const TLeftRun& a, const TLeftRun& b) { return a.Record < b.Record; });
  return runs;
}

std::vector<TWorkFiles::TUnreadRecord> TWorkFiles::TakeUnreadRecords() { return std::exchange(Unread, {}); }

std::optional<std::string> TWorkFiles::SetAside(const std::filesystem::path& folder, const std::string& name) {
  for (int n = 1; n < 100; ++n) {
    const std::string keptAs = name + ".kept" + (n == 1 ? std::string() : std::to_string(n));
    std::error_code ec;
    const bool taken = std::filesystem::exists(folder / keptAs, ec);
    if (ec)
      return std::nullopt;
    if (taken)
      continue;
    std::filesystem::rename(folder / name, folder / keptAs, ec);
    return ec ? std::nullopt : std::optional<std::string>(keptAs);
  }
  return std::nullopt;
}

void TWorkFiles::Forget(const TLeftRun& run) {
  const std::filesystem::path folder = run.Record.parent_path();
  EachName(run, [&](const std::string& name) {
    std::error_code ec;
    std::filesystem::remove(folder / name, ec);
  });
  std::error_code ec;
  std::filesystem::remove(run.Record, ec);
}

void TWorkFiles::DropRunFile() {
  if (RunDescriptor < 0)
    return;
  std::error_code ec;
  std::filesystem::remove(RunFile, ec);
  ::close(RunDescriptor);
  RunDescriptor = -1;
  RunFile.clear();
}

void TWorkFiles::RemoveWorkFiles() const {
  std::vector<std::string> names(WorkFiles.begin(), WorkFiles.end());
  names.push_back(RhinoFile);
  for (const std::string& name : names) {
    if (name.empty())
      continue;
    std::error_code ec;
    std::filesystem::remove(Folder / name, ec);
  }
}

std::string TWorkFiles::NewName(std::string_view extension, std::function<bool(const std::string&)> taken) {
  // With a real random source a clash is one in 26^8; the bound only keeps
  // a broken source from hanging the start.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string name;
    for (std::size_t i = 0; i < LetterCount; ++i)
      name += RandomLetter();
    name += extension;
    if (!taken(name))
      return name;
  }
  throw std::runtime_error("the random source gives no new work-file names");
}

void TWorkFiles::MakeTempFileNames(bool mayDeleteStageFiles) {
  DeleteTempFiles(mayDeleteStageFiles);
  WorkFiles = {};
  StageFiles = {};
  Series.clear();
  RhinoFile.clear();
  std::set<std::string> existing = NamesIn(Folder);
  // Names another program may still write, or unsaved results; a record
  // that could not be read was told of by the clean-up just now.
  std::vector<TUnreadRecord> toldAlready;
  existing.merge(Kept(Folder, RunFile, toldAlready));
  std::set<std::string> stems;  // the stem alone, so a work file and a stage file never share letters either
  const auto taken = [&](const std::string& name) {
    const std::string folded = Paths::FoldCase(name);
    if (existing.contains(folded) || !stems.insert(folded.substr(0, LetterCount)).second)
      return true;
    return false;
  };
  for (std::string& name : WorkFiles)
    name = NewName(".~IN", taken);
  static constexpr std::array<std::string_view, StageSetCount> StageExtensions{".~00", ".~01", ".~02"};
  for (int set = 0; set < StageSetCount; ++set)
    for (std::string& name : StageFiles[set])
      name = NewName(StageExtensions[set], taken);
  Series = NewName(".~PS", taken);
  RhinoFile = NewName(".~IN", taken);
  HoldRunFile();
}

int TWorkFiles::SlotOf(int testType) {
  // An unknown type stays out of range, for the caller's at() to refuse.
  return IsStoredKind(static_cast<short>(testType)) ? KindTraits(static_cast<short>(testType)).StoreSlot : testType;
}

const std::string& TWorkFiles::WorkFile(int testType) const {
  if (RunsOnRhinomanometer(static_cast<short>(testType)))
    return RhinoFile;
  return WorkFiles.at(static_cast<std::size_t>(SlotOf(testType)));
}

const std::string& TWorkFiles::StageFile(int stageSet, int testType) const {
  return StageFiles.at(static_cast<std::size_t>(stageSet)).at(static_cast<std::size_t>(SlotOf(testType)));
}
