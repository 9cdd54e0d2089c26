// What a view of a patient costs as the history grows: the browser's open
// (the list and the panel of its first line), the trend of every
// examination and the patient list's open (its count, the rows a view
// shows and the chosen patient's panel), for a patient of 10 ... 5,000
// examinations, on a local folder and on a folder of the database server
// (libpq's environment names it, e.g. the server of
// scripts/throwaway-server.sh; without one the server's runs are skipped).
// Each run reports its time and, on the server, its round trips per view
// ("round_trips"), which should not grow with the history. The browser's
// time on the server should stay within 1.5 times the local one.

#include "common/KindTraits.h"
#include "patients/MeasureIndex.h"
#include "patients/MeasureTables.h"
#include "patients/PatientTransfer.h"
#include "platform/basekit/Message.h"
#include "platform/dbkit/Engine.h"
#include "platform/dbkit/ServerSettings.h"
#include "records/TestMoment.h"
#include "records/TrendReader.h"
#include "records/tests/FakeMeasure.h"
#include "records/window/PatientList.h"
#include "testing/RecordingSink.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestDatabase.h"
#include "testing/TestServer.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t Patients = 300;     // in the patient list
constexpr std::int32_t ThePatient = 150;   // whose history grows
constexpr int ShownNames = 30;             // the rows a patient list shows

TMessage& Texts() {
  static TRecordingSink sink;
  static TMessage texts("English", std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources/lang");
  texts.SetSink(&sink);
  return texts;
}

// A folder of 300 patients, the 150th with `tests` examinations (an FVC
// row each, a VC row on every second), one examination of another
// patient after each of them.
class THistory {
public:
  THistory(bool server, int tests) {
    if (server) {
      Server.emplace();
      Location = Server->Location();
      Settings = TestServerSettings();
      TFolderTables made;
      made.Open(Location, &Texts(), TFolderTables::TMode::Create, Settings);
    } else {
      Local.emplace();
      Location = Local->Path().string();
      CreateTestDatabase(Local->Path(), Local->Path(), &Texts());
    }
    for (std::size_t i = 0; i < TMeasureTables::Tables.size(); ++i)
      Tables.Open(i, &Texts(), Location, Settings, [] {});
    Fill(tests);
    Listed = Index.GetAllMeasure(false);
  }
  ~THistory() { Tables.Close(); }

  std::uint64_t RoundTrips() const { return Index.Meet()->RoundTrips(); }

  std::optional<TTestServerFolder> Server;
  std::optional<TTemporaryFolder> Local;
  std::string Location;
  TServerSettings Settings;
  TMeasureTables Tables;
  TMeasureIndex Index{Tables, [] { return ThePatient; }};
  TFakeWindows Windows;
  std::vector<TMeetRow> Listed;  // the patient's examinations, the oldest first

private:
  void Fill(int tests) {
    TEngine& meet = *Index.Meet();
    meet.BeginTransaction();
    {
      TPatientNamesModel names(Location, Settings, &Texts(), nullptr);
      for (std::int32_t i = 1; i <= Patients; ++i) {
        PatientRecordType patient;
        std::array<char, 32> name{};
        std::snprintf(name.data(), name.size(), "Patient %04d", i);
        SetFieldText(patient.Name, name.data());
        SetFieldText(patient.Id, std::to_string(700000 + i));
        names.Engine().AddPatientRecord(patient, 1);
      }
    }
    const std::vector<float> curve{1.0f, 2.0f};
    for (int i = 0; i < tests; ++i)
      for (const std::int32_t patient : {ThePatient, ThePatient + 1}) {
        MeetRecordType row;
        row.PatientKey = patient;
        std::array<char, 16> date{}, time{};
        std::snprintf(date.data(), date.size(), "%04d.%02d.%02d.", 2000 + i / 300, 1 + i / 25 % 12, 1 + i % 25);
        std::snprintf(time.data(), time.size(), "08:%02d:00", patient % 60);
        SetFieldText(row.Date, date.data());
        SetFieldText(row.Time, time.data());
        row.Flags = patient == ThePatient && i % 2 == 0 ? MeetFlag::Fvc | MeetFlag::Vc : MeetFlag::Fvc;
        meet.AddMeetRecord(row, 1);
        for (const short kind : {MEASURE_FVC, MEASURE_VC})
          if (row.Flags & KindTraits(kind).MeetFlag) {
            const std::vector<float> values(kind == MEASURE_FVC ? 19 : 5, static_cast<float>(i));
            Index.Test(kind)->AddSpiroRecord(values, values, values, static_cast<short>(values.size()), curve, 2,
                                             row.MeetKey, 1);
          }
      }
    meet.CommitTransaction();
  }
};

// One history per store and size, made once for all the runs that use it.
THistory* HistoryOf(benchmark::State& state, bool server) {
  static std::map<std::pair<bool, int>, std::unique_ptr<THistory>> made;
  const int tests = static_cast<int>(state.range(0));
  if (server && !TestServerAvailable()) {
    state.SkipWithError("no database server answers (libpq's environment)");
    return nullptr;
  }
  std::unique_ptr<THistory>& history = made[{server, tests}];
  if (!history)
    history = std::make_unique<THistory>(server, tests);
  return history.get();
}

template <typename TView>
void Measure(benchmark::State& state, bool server, TView view) {
  THistory* history = HistoryOf(state, server);
  if (!history)
    return;
  std::uint64_t roundTrips = 0;
  for (auto _ : state) {
    const std::uint64_t before = history->RoundTrips();
    if (!view(*history))
      state.SkipWithError("the view missed examinations");
    roundTrips = history->RoundTrips() - before;
  }
  state.counters["round_trips"] = static_cast<double>(roundTrips);
  state.counters["tests"] = static_cast<double>(state.range(0));
}

bool OpenBrowser(THistory& history) {
  // As the browser fills itself: under one hold of the tables, its lines
  // named by their tests' moments.
  const std::shared_ptr<void> held = history.Index.HoldForReading();
  const std::vector<TMeetRow> rows = TestMoment::Examinations(history.Index, true);
  if (rows.empty())
    return false;
  std::string date = rows[0].Date, time = rows[0].Time;
  MEET_INFORMATION information;
  history.Index.ReadExamination(date, time, &information);
  return information.Flags != 0;
}

bool ReadTrend(THistory& history) {
  history.Windows.TrendOpen = true;
  history.Windows.TrendWindow.Lines.clear();
  history.Windows.TrendWindow.State().Codes = {0, 100, 1, 101, -1};
  {
    // The trend window reads its lines under one hold of the tables.
    const std::shared_ptr<void> held = history.Index.HoldForReading();
    for (const TMeetRow& row : history.Listed)
      TrendReader::FillTrendList(history.Index, history.Windows, row.Date, row.Time, 0);
  }
  return !history.Listed.empty() && history.Windows.TrendWindow.Lines.size() == history.Listed.size();
}

bool OpenPatientList(THistory& history) {
  TPatientNamesModel names(history.Location, history.Settings, &Texts(), nullptr);
  int shown = 0;
  for (int row = 0; row < std::min(ShownNames, names.rowCount()); ++row)
    shown += names.data(names.index(row), Qt::DisplayRole).isValid() ? 1 : 0;
  PatientRecordType chosen;
  return shown == ShownNames && names.Engine().GoToRecord(ThePatient) == 0 && names.Engine().GetData(chosen) == 0;
}

void BrowserLocal(benchmark::State& state) { Measure(state, false, OpenBrowser); }
void BrowserServer(benchmark::State& state) { Measure(state, true, OpenBrowser); }
void TrendLocal(benchmark::State& state) { Measure(state, false, ReadTrend); }
void TrendServer(benchmark::State& state) { Measure(state, true, ReadTrend); }
void PatientListLocal(benchmark::State& state) { Measure(state, false, OpenPatientList); }
void PatientListServer(benchmark::State& state) { Measure(state, true, OpenPatientList); }

void Sizes(benchmark::internal::Benchmark* run) {
  for (const int tests : {10, 1000, 2000, 5000})
    run->Arg(tests);
  run->Unit(benchmark::kMillisecond);
}

BENCHMARK(BrowserLocal)->Apply(Sizes);
BENCHMARK(BrowserServer)->Apply(Sizes);
BENCHMARK(TrendLocal)->Apply(Sizes);
BENCHMARK(TrendServer)->Apply(Sizes);
BENCHMARK(PatientListLocal)->Apply(Sizes);
BENCHMARK(PatientListServer)->Apply(Sizes);

}  // namespace
