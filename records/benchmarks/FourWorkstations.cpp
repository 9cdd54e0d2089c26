// Four workstations on one database: four processes of this program, each
// a workstation's records layer saving an FVC test of its own patient and
// then listing the patient's tests as the browser does, 200 rounds each,
// all at once on one folder. Run once on a local folder (SQLite, shared by
// the four processes) and once on a folder of the database server (libpq's
// environment names it, e.g. the server of scripts/throwaway-server.sh).
// At the end each run tells whether anything was lost (every examination a
// workstation reports saved is in the folder, whole, with its FVC row),
// whether any refused save went untold (each refusal must have shown the
// engine's message), and the median and worst save and browse of a round.
//
//   records_workstations_benchmark [--rounds N] [--store local|server]

#include "platform/basekit/Message.h"
#include "platform/dbkit/Engine.h"
#include "platform/dbkit/ResultCodes.h"
#include "patients/PatientTransfer.h"
#include "patients/SheetEngines.h"
#include "records/benchmarks/StoredCheck.h"
#include "records/benchmarks/Workstation.h"
#include "testing/RecordingSink.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestServer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int Workstations = 4;
constexpr int DefaultRounds = 200;

TMessage LanguageTexts() { return TMessage("English", std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources/lang"); }

// The engine's error box: its first line names the fault, its category
// and code.
bool IsEngineBox(std::string_view text) {
  return text.starts_with("        ERROR - ") && text.find("  Cat:Code [") != std::string_view::npos;
}

// A message that gives the engine's meaning of the result: the save
// command's own for the results the engine leaves to its caller.
bool GivesEngineMeaning(std::string_view text, short result, const TMessage& texts) {
  const std::string meaning = texts.LoadStringA(DbResult::TextNumber(result));
  const std::size_t subject = meaning.find("%1");
  const std::string_view before = std::string_view(meaning).substr(0, subject);
  const std::string_view after =
      subject == std::string::npos ? std::string_view() : std::string_view(meaning).substr(subject + 2);
  const std::string_view telling = before.size() >= after.size() ? before : after;
  return !telling.empty() && text.find(telling) != std::string_view::npos;
}

struct TTimes {
  double Median = 0, Worst = 0;
};

TTimes Times(std::vector<double> values) {
  if (values.empty())
    return {};
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return {n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2, values.back()};
}

struct TRun {
  std::string Store;
  int Rounds = 0;
  std::vector<TWorkstationReport> Reports;
  int Failed = 0;  // workstations that ended without their report
  TStoredCheck Check;
  // Refused saves by what the user saw: the engine's error box, the save
  // command's message in the engine's words, some other message, nothing.
  int Refused = 0, RefusedInBox = 0, RefusedInWords = 0, RefusedOtherwise = 0, RefusedSilently = 0;
  int Unsaved = 0, ShortBrowses = 0;
  TTimes Save, Browse;
  double Seconds = 0;

  bool Sound() const {
    return Failed == 0 && Check.Whole() && RefusedOtherwise == 0 && RefusedSilently == 0 && ShortBrowses == 0;
  }
};

// The patients', examinations' and tests' tables of a new folder, made as
// a new database's are, and closed again for the workstations.
bool CreateTables(const std::string& folder, TMessage& texts) {
  TFolderTables tables;
  return tables.Open(folder, &texts, TFolderTables::TMode::Create, TestServerSettings()) == 0;
}

// The four patients of the lab's day, one per workstation.
std::vector<std::int32_t> AddPatients(const std::string& folder, TMessage& texts) {
  TEngine names;
  SheetEngines::Prepare(names, &texts, folder, "names.db", TestServerSettings());
  std::uint32_t database = 0, cursor = 0;
  std::vector<std::int32_t> keys;
  if (names.OpenDB(database) != 0 || names.GetTable(cursor) != 0)
    return keys;
  for (int i = 0; i < Workstations; ++i) {
    PatientRecordType patient;
    SetFieldText(patient.Name, "Workstation " + std::to_string(i + 1));
    SetFieldText(patient.Id, "WS-" + std::to_string(i + 1));
    SetFieldText(patient.Date[0], "1960.03.14.");
    patient.Height = 170;
    patient.Weight = 70;
    if (names.AddPatientRecord(patient, 1) != 0)
      return {};
    keys.push_back(patient.Key);
  }
  return keys;
}

pid_t Spawn(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0)
    return -1;
  return pid;
}

// The four workstations on the folder, started together.
void RunWorkstations(TRun& run, const std::string& folder, const std::vector<std::int32_t>& patients,
                     const TTemporaryFolder& work) {
  // Each workstation tells on `ready` that its tables are open and waits
  // until `start` closes. Only the benchmark holds the reading end of the
  // one and the writing end of the other.
  std::array<int, 2> ready{-1, -1}, start{-1, -1};
  if (::pipe(ready.data()) != 0 || ::pipe(start.data()) != 0) {
    run.Failed = Workstations;
    return;
  }
  ::fcntl(ready[0], F_SETFD, FD_CLOEXEC);
  ::fcntl(start[1], F_SETFD, FD_CLOEXEC);
  std::vector<pid_t> children;
  for (int i = 0; i < Workstations; ++i) {
    const std::filesystem::path own = work / ("workstation-" + std::to_string(i));
    std::filesystem::create_directories(own);
    children.push_back(Spawn({"workstation", "--workstation", std::to_string(i), folder,
                              std::to_string(patients[static_cast<std::size_t>(i)]), std::to_string(run.Rounds),
                              std::to_string(ready[1]), std::to_string(start[0]), (own / "report").string(),
                              own.string()}));
  }
  ::close(ready[1]);
  ::close(start[0]);
  // The end of `ready`: every workstation has opened its tables or ended.
  char letter = 0;
  while (::read(ready[0], &letter, 1) > 0) {
  }
  ::close(ready[0]);
  const auto begin = std::chrono::steady_clock::now();
  ::close(start[1]);
  for (int i = 0; i < Workstations; ++i) {
    int status = 0;
    const pid_t child = children[static_cast<std::size_t>(i)];
    const bool ended = child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                       WEXITSTATUS(status) == 0;
    const auto report =
        ended ? TWorkstationReport::Read(work / ("workstation-" + std::to_string(i)) / "report") : std::nullopt;
    if (report)
      run.Reports.push_back(*report);
    else
      ++run.Failed;
  }
  run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void Summarise(TRun& run, const TMessage& texts) {
  std::vector<double> saves, browses;
  for (const TWorkstationReport& report : run.Reports) {
    for (const TRefusedSave& refused : report.Refused) {
      ++run.Refused;
      const auto told = [&](const auto& form) {
        return std::any_of(refused.Messages.begin(), refused.Messages.end(), form);
      };
      if (refused.Messages.empty())
        ++run.RefusedSilently;
      else if (told(IsEngineBox))
        ++run.RefusedInBox;
      else if (told([&](const std::string& text) { return GivesEngineMeaning(text, refused.Result, texts); }))
        ++run.RefusedInWords;
      else
        ++run.RefusedOtherwise;
    }
    run.Unsaved += report.Unsaved;
    run.ShortBrowses += report.ShortBrowses;
    saves.insert(saves.end(), report.SaveMs.begin(), report.SaveMs.end());
    browses.insert(browses.end(), report.BrowseMs.begin(), report.BrowseMs.end());
  }
  run.Save = Times(saves);
  run.Browse = Times(browses);
}

void Print(const TRun& run) {
  std::printf("\n%s: %d workstations x %d rounds in %.1f s\n", run.Store.c_str(), Workstations, run.Rounds,
              run.Seconds);
  if (run.Failed)
    std::printf("  FAULT: %d workstation(s) ended without a report\n", run.Failed);
  std::printf("  saved %d, unsaved after %d attempts (told, results kept) %d\n", run.Check.Reported, SaveAttempts,
              run.Unsaved);
  std::printf("  lost %zu; rows in the folder: %ld examinations, %ld FVC rows\n", run.Check.Lost.size(),
              run.Check.MeetRows, run.Check.FvcRows);
  for (std::size_t i = 0; i < run.Check.Lost.size() && i < 10; ++i)
    std::printf("    %s\n", run.Check.Lost[i].c_str());
  std::printf("  refused saves %d, each tried again: told in the engine's error box %d, in the save command's\n"
              "    message in the engine's words %d, in other words %d, untold %d\n",
              run.Refused, run.RefusedInBox, run.RefusedInWords, run.RefusedOtherwise, run.RefusedSilently);
  for (const TWorkstationReport& report : run.Reports)
    for (const TRefusedSave& refused : report.Refused)
      if (!refused.Messages.empty() && &refused == &report.Refused.front())
        std::printf("    e.g. round %d (result %d): %s\n", refused.Round, refused.Result,
                    refused.Messages.front().c_str());
  std::printf("  browses that missed a saved test %d\n", run.ShortBrowses);
  std::printf("  per round: save median %.1f ms, worst %.1f ms; browse median %.1f ms, worst %.1f ms\n",
              run.Save.Median, run.Save.Worst, run.Browse.Median, run.Browse.Worst);
  std::printf("  %s\n", run.Sound() ? "none lost, none refused without a message" : "FAULTS FOUND");
}

std::optional<TRun> RunOn(std::string_view store, const std::string& folder, int rounds, TMessage& texts) {
  TRun run;
  run.Store = std::string(store);
  run.Rounds = rounds;
  if (!CreateTables(folder, texts))
    return std::nullopt;
  const std::vector<std::int32_t> patients = AddPatients(folder, texts);
  if (patients.size() != Workstations)
    return std::nullopt;
  const TTemporaryFolder work;
  RunWorkstations(run, folder, patients, work);
  Summarise(run, texts);
  run.Check = CheckStored(folder, run.Reports, texts);
  return run;
}

int Workstation(char** argv) {
  TWorkstationPlan plan;
  plan.Number = std::atoi(argv[0]);
  plan.Folder = argv[1];
  plan.PatientKey = std::atoi(argv[2]);
  plan.Rounds = std::atoi(argv[3]);
  const int ready = std::atoi(argv[4]);
  const int start = std::atoi(argv[5]);
  const std::filesystem::path report = argv[6];
  plan.WorkFolder = argv[7];
  TMessage texts = LanguageTexts();
  TRecordingSink sink;
  texts.SetSink(&sink);
  const std::optional<TWorkstationReport> done = RunWorkstation(plan, ready, start, texts, sink);
  if (!done) {
    for (const TUserMessage& message : sink.Messages)
      std::fprintf(stderr, "workstation %d: %s\n", plan.Number, message.Text.c_str());
    return 1;
  }
  return done->Write(report) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 10 && std::string_view(argv[1]) == "--workstation")
    return Workstation(argv + 2);
  // Lines in their order among the workstations' and the server's own.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  int rounds = DefaultRounds;
  std::string only;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string_view(argv[i]) == "--rounds")
      rounds = std::max(1, std::atoi(argv[i + 1]));
    else if (std::string_view(argv[i]) == "--store")
      only = argv[i + 1];
  }
  TMessage texts = LanguageTexts();
  std::vector<TRun> runs;
  bool sound = true;
  if (only.empty() || only == "local") {
    const TTemporaryFolder local;
    if (auto run = RunOn("SQLite, one local folder", local.Path().string(), rounds, texts)) {
      Print(*run);
      runs.push_back(std::move(*run));
    } else {
      std::printf("The local folder could not be made.\n");
      sound = false;
    }
  }
  if (only.empty() || only == "server") {
    if (!TestServerAvailable()) {
      std::printf("\nNo database server answers (PGHOST): the server's run is left out.\n");
    } else {
      const TTestServerFolder server;
      if (auto run = RunOn("PostgreSQL, one server folder", server.Location(), rounds, texts)) {
        Print(*run);
        runs.push_back(std::move(*run));
      } else {
        std::printf("The server folder could not be made.\n");
        sound = false;
      }
    }
  }
  if (runs.size() == 2) {
    std::printf("\n%-32s %12s %12s %12s %12s %6s %8s\n", "per round (ms)", "save median", "save worst",
                "browse median", "browse worst", "lost", "untold");
    for (const TRun& run : runs)
      std::printf("%-32s %12.1f %12.1f %12.1f %12.1f %6zu %8d\n", run.Store.c_str(), run.Save.Median, run.Save.Worst,
                  run.Browse.Median, run.Browse.Worst, run.Check.Lost.size(), run.RefusedOtherwise + run.RefusedSilently);
  }
  for (const TRun& run : runs)
    sound = sound && run.Sound();
  return sound ? 0 : 1;
}
