// The trend through the program on a real database of one patient with
// 5,000 examinations (FVC and VC rows): opening it as the browser does (a
// plan of one WM_READ_TREND_DATA per examination sent to the client, the window's
// first drawing) and a full reload (the predicted toggle, every line read
// again), of the first 500 examinations and of all 5,000.

#include "common/CommandNumbers.h"
#include "platform/dbkit/Engine.h"
#include "platform/dbkit/Records.h"
#include "platform/framework/ui/CommandActions.h"
#include "records/BrowsePlan.h"
#include "shell/app/HalvetraApp.h"
#include "shell/app/MdiChild.h"
#include "shell/app/MdiClient.h"
#include "shell/app/TrendWindowAccess.h"
#include "shell/tests/FakeClock.h"
#include "shell/tests/WorkingFolder.h"
#include "testing/RecordingSink.h"
#include "testing/TestDatabase.h"
#include "trend/Trend.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// The number of rows main adds to each of meet.db, fvc.db and vc.db; a Shown above it cannot pass
// the Count check.
constexpr int Examinations = 5000;
// Set in main before any benchmark runs; the helpers use it unchecked.
THalvetraApp* Program = nullptr;
// Each examination's date and time joined by "@", in meet.db's walk order; a plan takes the first
// N.
std::vector<std::string> Keys;

// Builds one WM_READ_TREND_DATA message per key, capped at both `examinations` and Keys.size(),
// hands the plan to the client, then draws once so the first drawing is timed; returns null when
// the client holds no TTrend.
TTrend* OpenTrendAsTheBrowserDoes(int examinations) {
  THalvetraMDIClient& client = *Program->GetClient();
  std::vector<BrowsePlan::TMessage> plan;
  for (int i = 0; i < examinations && i < static_cast<int>(Keys.size()); ++i)
    plan.push_back({WM_READ_TREND_DATA, 0, Keys[static_cast<std::size_t>(i)]});
  client.LoadBrowserPlan(plan, false, false);
  auto* trend = dynamic_cast<TTrend*>(client.GetTrend());
  if (trend)
    trend->RedrawScreenBmp();
  return trend;
}

// Closes the trend frame if one is open, then delivers the queued deferred deletes now, so the
// closed window is destroyed before the next open.
void CloseTrend() {
  if (THalvetraMDIChild* frame = Program->GetClient()->GetTrendFrame())
    frame->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Only opening and first drawing are timed; closing is paused out. Every stored examination has
// FVC and VC rows, so 500 keys must give 500 lines.
template <int Shown>
void OpenTrendOf(benchmark::State& state) {
  for (auto _ : state) {
    TTrend* trend = OpenTrendAsTheBrowserDoes(Shown);
    if (!trend || trend->Model().Count() != Shown)
      state.SkipWithError("the trend did not take every examination");
    state.PauseTiming();
    CloseTrend();
    state.ResumeTiming();
  }
}
void BM_OpenTrendOf500Examinations(benchmark::State& state) { OpenTrendOf<500>(state); }
BENCHMARK(BM_OpenTrendOf500Examinations)->Unit(benchmark::kMillisecond);
void BM_OpenTrendOf5000Examinations(benchmark::State& state) { OpenTrendOf<5000>(state); }
BENCHMARK(BM_OpenTrendOf5000Examinations)->Unit(benchmark::kMillisecond);

// The trend opens once, outside the timing; each iteration is one dispatch of the predicted
// toggle, which reads every line again.
template <int Shown>
void ReloadTrendOf(benchmark::State& state) {
  TTrend* trend = OpenTrendAsTheBrowserDoes(Shown);
  if (!trend) {
    state.SkipWithError("no trend window");
    return;
  }
  for (auto _ : state) {
    trend->DispatchCommand(CM_PREDICTED);
    if (trend->Model().Count() != Shown)
      state.SkipWithError("the reload lost examinations");
  }
  // Closed after the loop so the next benchmark opens its own trend.
  CloseTrend();
}
void BM_ReloadTrendOf500Examinations(benchmark::State& state) { ReloadTrendOf<500>(state); }
BENCHMARK(BM_ReloadTrendOf500Examinations)->Unit(benchmark::kMillisecond);
void BM_ReloadTrendOf5000Examinations(benchmark::State& state) { ReloadTrendOf<5000>(state); }
BENCHMARK(BM_ReloadTrendOf5000Examinations)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Set before QApplication is built, since the platform plugin is picked at construction.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  TWorkingFolder folder;
  // The trend reads three parameters, two from the FVC rows and one from the VC row.
  folder.Write("Halvetra.ini", "[Trendanalysis]\nParam1=FVC00\nParam2=FVC02\nParam3=VC00\n");
  TFakeClock clock;
  TRecordingSink sink;
  TAppOptions options;
  options.CommandLine = "-d";
  options.Clock = &clock;
  options.Sink = &sink;
  options.ProgramFolder = folder.Path();
  options.Windows.Trend = TrendWindows::Factory();
  THalvetraApp program(std::move(options));
  Program = &program;
  program.InitMainWindow();
  const std::filesystem::path data = folder / "Database/Data";
  CreateTestDatabase(folder / "Database", data, &program.GetMessages());
  {
    auto names = OpenTestTable(data, "names.db", &program.GetMessages());
    PatientRecordType patient;
    SetFieldText(patient.Name, "Anna Kovacs");
    SetFieldText(patient.Id, "A-1");
    names->AddPatientRecord(patient, 1);
    auto meet = OpenTestTable(data, "meet.db", &program.GetMessages());
    auto fvc = OpenTestTable(data, "fvc.db", &program.GetMessages());
    auto vc = OpenTestTable(data, "vc.db", &program.GetMessages());
    // Every examination gets the same 400-sample curve, 19 FVC values of 3.5 and 5 VC values of
    // 4.0.
    const std::vector<float> curve(400, 1.0f), fvcValues(19, 3.5f), vcValues(5, 4.0f);
    meet->BeginTransaction();
    for (int i = 0; i < Examinations; ++i) {
      MeetRecordType record;
      record.PatientKey = patient.Key;
      std::array<char, 16> date{}, time{};
      // Within one year block i%28 differs, so dates never repeat; i = 29 gives "2001.06.02." and
      // time "09:29:00". The largest year, 2178, still fits 16 bytes.
      std::snprintf(date.data(), date.size(), "%04d.%02d.%02d.", 2000 + i / 28, 1 + i % 12, 1 + i % 28);
      std::snprintf(time.data(), time.size(), "09:%02d:00", i % 60);
      SetFieldText(record.Date, date.data());
      SetFieldText(record.Time, time.data());
      record.Flags = MeetFlag::Fvc | MeetFlag::Vc;
      meet->AddMeetRecord(record, 1);
      // Both rows hang on the MeetKey set by AddMeetRecord just above.
      fvc->AddSpiroRecord(fvcValues, fvcValues, fvcValues, 19, curve, 400, record.MeetKey, 1);
      vc->AddSpiroRecord(vcValues, vcValues, vcValues, 5, curve, 400, record.MeetKey, 1);
    }
    meet->CommitTransaction();
    // The browser's order: every examination of the patient as listed.
    if (meet->GoTop() == 0) {
      do {
        MeetRecordType record;
        if (meet->GetData(record) == 0)
          Keys.push_back(FieldText(record.Date) + "@" + FieldText(record.Time));
      } while (meet->GetNextRec() == 0);
    }
  }
  // The patient is opened and pending events run before timing, so each plan lands on an open
  // patient.
  program.GetActions()->Chain().Route(CM_OPEN_PATIENT);
  QApplication::processEvents();
  // Called after the database is built, so setup never counts; it reads benchmark flags from the
  // argc and argv QApplication was given.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
