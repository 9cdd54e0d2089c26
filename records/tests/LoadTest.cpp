#include "records/tests/RecordsFixture.h"

#include "platform/dbkit/Engine.h"
#include "records/ExaminationLoader.h"
#include "records/MeasureRecords.h"
#include "testing/TestDatabase.h"

#include <limits>
#include <tuple>

#include <sqlite3.h>

namespace {

class Load : public TRecordsFixture {
protected:
  TExaminationLoader Loader{Index, WorkFiles, Windows, &Texts()};
};

TEST_F(Load, FvcAndVcAsCurrentEndInFvcWithItsCaption) {
  Measure(MEASURE_FVC, 4.0f, 100);
  ASSERT_EQ(Store.SaveMeasurement(), 0);
  Measure(MEASURE_VC, 2.0f, 40);
  ASSERT_EQ(Store.SaveMeasurement(), 0);
  const std::string date = Store.GetCurrent().Date, time = Store.GetCurrent().Time;
  const TRow fvcRow = TestRow("fvc.db", 19, Store.GetCurrent().MeetKey);
  ASSERT_EQ(fvcRow.Result, 0);
  const std::vector<float>& storedFvc = fvcRow.Actual;

  Windows.MeasureWindow = TFakeMeasure();
  Windows.MeasureOpen = false;
  ASSERT_EQ(Loader.LoadMeasurement(date, time, TExaminationLoader::AsCurrent), 0);
  EXPECT_EQ(Windows.Opened, std::vector<short>{MEASURE_FVC});
  EXPECT_EQ(Window.Caption, "FVC");
  EXPECT_EQ(Window.GetShownKind(), MEASURE_FVC);
  EXPECT_TRUE(Window.State().LoadedTest);
  EXPECT_EQ(Window.State().Version, "V1.000");
  // Bit-exact values; the curve is 4 x the 25 stored samples.
  EXPECT_EQ(std::vector<float>(Window.GetActualBuffer(MEASURE_FVC, 0), Window.GetActualBuffer(MEASURE_FVC, 0) + 19),
            storedFvc);
  EXPECT_EQ(Window.GetBufferSize(MEASURE_FVC, 0), 100);
  EXPECT_EQ(Window.GetSpiroFlowBuffer(0)[8], 4.0f + 4 / 8.0f);  // stored sample 1 at position 8
  EXPECT_EQ(Window.GetActualBuffer(MEASURE_VC, 0)[0], 2.0f);
  EXPECT_EQ(Window.GetBufferSize(MEASURE_VC, 0), 40);
}

// The examination's flags name tests whose rows are gone (a table restored
// from an older copy): the user is told which, and what is stored loads.
TEST_F(Load, TestsWhoseRowsAreMissingAreNamedAndTheOthersLoad) {
  const struct {
    std::int32_t Flags;
    const char* Time;
    const char* Missing;
  } cases[] = {
      {MeetFlag::Fvc | MeetFlag::Vc | KindTraits(MEASURE_MVV).MeetFlag | KindTraits(MEASURE_DFC).MeetFlag, "08:15:00",
       "FVC, MVV, Diffusion capacity"},
      {4095, "09:30:00", "FVC, MVV, Diffusion capacity, Body plethysmography, Shutter, Rhinomanometry"},
  };
  for (const auto& examination : cases) {
    SCOPED_TRACE(examination.Flags);
    Windows.MeasureWindow = TFakeMeasure();
    StoreRows(examination.Flags, "vc.db", 5, std::vector<float>(10, 2.0f), examination.Time);
    ASSERT_EQ(Loader.LoadMeasurement("2026.11.02.", examination.Time, TExaminationLoader::AsCurrent), 0);
    EXPECT_TRUE(Sink.Take(Texts().Format(9260, {"2026.11.02.", examination.Time, examination.Missing})))
        << (Sink.Messages.empty() ? "no message" : Sink.Messages[0].Text);
    EXPECT_EQ(Window.GetActualBuffer(MEASURE_VC, 0)[0], 1.25f);
    EXPECT_EQ(Window.GetBufferSize(MEASURE_VC, 0), 40);
  }
}

TEST_F(Load, ComparisonGoesToSlotThreeAndAsksForPrePost) {
  Measure(MEASURE_FVC, 4.0f, 100);
  Window.Notes[1] = "after salbutamol";
  ASSERT_EQ(Store.SaveMeasurement(), 0);
  const std::string date = Store.GetCurrent().Date, time = Store.GetCurrent().Time;
  ASSERT_EQ(Loader.LoadMeasurement(date, time, TExaminationLoader::AsComparison), 0);
  EXPECT_EQ(Window.GetActualBuffer(MEASURE_FVC, 3)[0], 4.0f);
  EXPECT_EQ(Window.GetBufferSize(MEASURE_FVC, 3), 100);
  EXPECT_EQ(Window.Notes[2], "after salbutamol");
  EXPECT_TRUE(Loader.PrePostPending);
  ASSERT_EQ(Loader.LoadMeasurement(date, time, TExaminationLoader::AsCurrent), 0);
  EXPECT_EQ(Window.Log.back(), "PrePost");
  EXPECT_FALSE(Loader.PrePostPending);
}

// FEV1/IVC of one stored test reads the same loaded alone and as the
// comparison: the value it was stored with, never one over a VC that the
// window holds from another examination. Here an FVC stored without a VC
// (FEV1/IVC 100 x 4.02 / 4.07 = 98.77 %, over its larger FVC and FIVC as
// the window stored it), loaded into a window whose VC file holds a VC of
// 2.0 L measured since.
TEST_F(Load, FevPerIvcOfAStoredTestIsTheSameAloneAndAsComparison) {
  Measure(MEASURE_FVC, 4.0f, 100);
  float* fvc = Window.GetActualBuffer(MEASURE_FVC, 0);
  fvc[5] = 100.0f * fvc[2] / 4.07f;
  ASSERT_EQ(Store.SaveMeasurement(), 0);
  const std::string date = Store.GetCurrent().Date, time = Store.GetCurrent().Time;
  const float stored = fvc[5];
  Store.ClearMeetRecordKey();
  Measure(MEASURE_VC, 2.0f, 40);
  ASSERT_EQ(Store.SaveMeasurement(), 0);

  ASSERT_EQ(Loader.LoadMeasurement(date, time, TExaminationLoader::AsCurrent), 0);
  EXPECT_FLOAT_EQ(Window.GetActualBuffer(MEASURE_FVC, 0)[5], stored);
  WorkFiles.ReadMeasureFile(Window, MEASURE_FVC, true);  // the window shows the FVC again
  EXPECT_FLOAT_EQ(Window.GetActualBuffer(MEASURE_FVC, 0)[5], stored);
  ASSERT_EQ(Loader.LoadMeasurement(date, time, TExaminationLoader::AsComparison), 0);
  EXPECT_FLOAT_EQ(Window.GetActualBuffer(MEASURE_FVC, 3)[5], stored);
}

// A stored test loaded as the current one stands alone: the window's own
// trials of the kind are not shown beside it, nor counted in what it
// reports.
TEST_F(Load, AStoredTestAsCurrentLeavesNoTrialOfTheWindowBesideIt) {
  Measure(MEASURE_FVC, 4.0f, 100);
  ASSERT_EQ(Store.SaveMeasurement(), 0);
  const std::string date = Store.GetCurrent().Date, time = Store.GetCurrent().Time;
  Window.FillTrial(MEASURE_FVC, 1, 5.0f, 80);
  Window.FillTrial(MEASURE_FVC, 2, 5.5f, 80);
  Window.State().TrialOrder = {3, 2, 1};
  ASSERT_TRUE(WorkFiles.WriteMeasureFile(Window, MEASURE_FVC));

  ASSERT_EQ(Loader.LoadMeasurement(date, time, TExaminationLoader::AsCurrent), 0);
  EXPECT_EQ(Window.State().TrialOrder, (std::array<std::int16_t, 3>{1, 0, 0}));
  EXPECT_EQ(Window.GetActualBuffer(MEASURE_FVC, 0)[0], 4.0f);
  for (short slot : {1, 2}) {
    EXPECT_EQ(Window.GetActualBuffer(MEASURE_FVC, slot)[0], 0.0f) << slot;
    EXPECT_EQ(Window.GetBufferSize(MEASURE_FVC, slot), 0) << slot;
  }
}

// The fake window stamps its trial 2026.12.10. 09:30:15; the save files the
// examination at the clock's 14:05:09. The tests come back with their own
// moment and room; a row stored before they were kept (one of an older
// table, whose layout is brought up to date as the tables open) with its
// examination's moment and no room of its own.
TEST_F(Load, ATestComesBackWithTheMomentAndRoomItWasMeasuredIn) {
  const std::string room("\x01" "22.0" "40.0" "990.0" "\0\0\0\0", 17);
  ASSERT_EQ(room.size(), 17u);
  Measure(MEASURE_FVC, 4.0f, 100);
  MeasurePlethy();
  Window.Btps.assign(room.begin(), room.end());
  ASSERT_EQ(Store.SaveMeasurement(), 0);
  EXPECT_EQ(Store.GetCurrent().Time, "14:05:09");
  const std::string date = Store.GetCurrent().Date, time = Store.GetCurrent().Time;
  const auto momentOf = [this](short kind) {
    std::array<unsigned short, 6> m{};
    Window.GetMeasureDate(kind, 0, &m[0], &m[1], &m[2]);
    Window.GetMeasureTime(kind, 0, &m[3], &m[4], &m[5]);
    return m;
  };

  Windows.MeasureWindow = TFakeMeasure();
  ASSERT_EQ(Loader.LoadMeasurement(date, time, TExaminationLoader::AsCurrent), 0);
  for (const short kind : {MEASURE_FVC, MEASURE_PLETHY})
    EXPECT_EQ(momentOf(kind), (std::array<unsigned short, 6>{2026, 12, 10, 9, 30, 15})) << kind;
  EXPECT_EQ(Window.State().LoadedRoom, room);

  // An older table without the field, and a row stored into it then.
  Tables.Close();
  sqlite3* file = nullptr;
  ASSERT_EQ(sqlite3_open((Folder / "vc.db").c_str(), &file), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(file, "ALTER TABLE vc DROP COLUMN measured", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(file);
  StoreRows(MeetFlag::Vc, "vc.db", 5, std::vector<float>(10, 2.0f));
  OpenTables();
  Windows.MeasureWindow = TFakeMeasure();
  Window.State().LoadedRoom = room;  // of a test loaded before
  ASSERT_EQ(Loader.LoadMeasurement("2026.11.02.", "08:15:00", TExaminationLoader::AsCurrent), 0);
  EXPECT_EQ(Window.GetActualBuffer(MEASURE_VC, 0)[0], 1.25f);
  EXPECT_EQ(momentOf(MEASURE_VC), (std::array<unsigned short, 6>{2026, 11, 2, 8, 15, 0}));
  EXPECT_EQ(Window.State().LoadedRoom, "");
}

// An audiogram run at 18:58:36 and saved at 18:58:45 comes back with the
// moment it was run.
TEST_F(Load, AnAudiogramComesBackWithTheMomentItWasRun) {
  Now = {2026, 12, 10, 18, 58, 45};
  Windows.AudioOpen = true;
  Windows.AudioWindow.State().NewAudiogram = true;
  TMeasuredConditions run;
  std::tie(run.Year, run.Month, run.Day, run.Hour, run.Minute, run.Second) = std::tuple{2026, 12, 10, 18, 58, 36};
  Windows.AudioWindow.Measured[0] = run;
  ASSERT_EQ(Store.SaveAudiogram(), 0);
  Windows.AudioWindow = TFakeAudio();
  ASSERT_EQ(Loader.LoadAudioRecord("2026.12.10.", "18:58:45", 0), 0);
  EXPECT_EQ(Windows.AudioWindow.Dates[0], "2026-12-10 18:58:36");
}

TEST_F(Load, ShutterRowSplitsIntoFlowAndPressure) {
  std::vector<float> curve(1200);
  for (std::size_t i = 0; i < curve.size(); ++i)
    curve[i] = float(i);
  StoreRows(KindTraits(MEASURE_SHUTTER).MeetFlag, "sh.db", 5, curve);
  ASSERT_EQ(Loader.LoadMeasurement("2026.11.02.", "08:15:00", TExaminationLoader::AsCurrent), 0);
  EXPECT_EQ(Window.GetBufferSize(MEASURE_SHUTTER, 0), 600);
  EXPECT_EQ(Window.GetSpiroFlowBuffer(0)[599], 599.0f);
  EXPECT_EQ(Window.GetSpiroPressureBuffer(0)[0], 600.0f);
  EXPECT_EQ(Window.Caption, "S&hutter");
}

TEST_F(Load, StoredCurveTooLongForTheWindowIsRefused) {
  StoreRows(MeetFlag::Fvc, "fvc.db", 19, std::vector<float>(1600, 1.0f));  // 6,400 samples expanded
  EXPECT_EQ(Loader.LoadMeasurement("2026.11.02.", "08:15:00", TExaminationLoader::AsCurrent),
            DbResult::DamagedValue);
  ASSERT_EQ(Sink.Messages.size(), 1u);
  EXPECT_NE(Sink.Messages[0].Text.find("6400"), std::string::npos) << Sink.Messages[0].Text;
  EXPECT_EQ(Window.GetBufferSize(MEASURE_FVC, 0), 0);
}

TEST_F(Load, PlethyComesBackWithItsLoops) {
  MeasurePlethy();
  ASSERT_EQ(Store.SaveMeasurement(), 0);
  const std::string date = Store.GetCurrent().Date, time = Store.GetCurrent().Time;
  Windows.MeasureWindow = TFakeMeasure();
  ASSERT_EQ(Loader.LoadMeasurement(date, time, TExaminationLoader::AsComparison), 0);
  const auto sample = [](int i) { return 6.0f + i / 8.0f; };
  EXPECT_EQ(Window.GetBufferSize(MEASURE_PLETHY, 3), 400);
  // The expansion's leading zero puts measured sample i at i + 4: the
  // loops' exact samples and bounds move with it, so the flow runs on
  // through the loops without a step (a line stays a line).
  for (int k = 4; k < 400; ++k)
    ASSERT_NEAR(Window.GetSpiroFlowBuffer(3)[k], sample(k - 4), 1e-4f) << k;
  EXPECT_EQ(Window.GetSpiroFlowBuffer(3)[15 + 4], sample(15));  // exact over the resistance loop
  EXPECT_EQ(Window.GetSpiroBoxPressureBuffer(3)[32 + 4], 3.0f * sample(32));
  EXPECT_EQ(Window.GetSpiroMouthPressureBuffer(3)[34 + 4], -4.0f * sample(34));
  EXPECT_EQ(Window.GetBeginResistanceLoop(3), 10 + 4);
  EXPECT_EQ(Window.GetEndResistanceLoop(3), 20 + 4);
  EXPECT_EQ(Window.GetBeginTGVLoop(3), 30 + 4);
  EXPECT_EQ(Window.GetEndTGVLoop(3), 35 + 4);
  EXPECT_EQ(Window.FirstBoxPressure[3][1], 3.0f * sample(30));
  EXPECT_EQ(Window.State().RvComparison, 6.0f + 2.0f / 100.0f);
}

// A damaged plethysmograph row: every loop bound is checked as the stored
// float, whole and inside the curve, before it becomes an index.
TEST_F(Load, DamagedPlethysmographLoopBoundsAreRefusedBeforeUse) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* Case;
    std::array<float, 4> Bounds;
  } cases[] = {
      {"every bound one past the curve", {6010, 6010, 6010, 6010}},
      {"a TGV loop starting one past the curve", {10, 20, 6010, 6010}},
      {"a bound that is not a number", {nan, 20, 30, 35}},
      {"an infinite end", {10, 20, 30, inf}},
      {"a bound beyond any int", {10, 20, 3e12f, 4e12f}},
      {"a negative bound", {-4, 20, 30, 35}},
      {"a bound between two samples", {10.5f, 20, 30, 35}},
  };
  int time = 0;
  for (const auto& damaged : cases) {
    SCOPED_TRACE(damaged.Case);
    Windows.MeasureWindow = TFakeMeasure();
    std::vector<float> row(damaged.Bounds.begin(), damaged.Bounds.end());
    row.resize(row.size() + 200, 0.0f);  // room for whatever the bounds claim, a count of 0
    const std::string at = "10:00:0" + std::to_string(time++);
    StoreRows(KindTraits(MEASURE_PLETHY).MeetFlag, "pl.db", 19, row, at);
    EXPECT_EQ(Loader.LoadMeasurement("2026.11.02.", at, TExaminationLoader::AsCurrent), DbResult::DamagedValue);
    ASSERT_EQ(Sink.Messages.size(), 1u);
    EXPECT_NE(Sink.Messages[0].Text.find("loop bounds"), std::string::npos) << Sink.Messages[0].Text;
    Sink.Messages.clear();
  }
}

TEST_F(Load, RhinomanometryBaselineMovesAsideForTheLoadedOne) {
  MeasureRhinoBaseline();
  ASSERT_EQ(Store.SaveMeasurement(), 0);
  auto meet = OpenTestTable(Folder.Path(), "meet.db", &Texts());
  MeetRecordType stored;
  ASSERT_EQ(meet->GoTop(), 0);
  ASSERT_EQ(meet->GetData(stored), 0);
  ASSERT_EQ(stored.Flags, MeetFlag::Rhino | MeetFlag::Baseline);

  // The window shows that baseline as held; loading another moves it to 2 and 3.
  Window.State().RhinoBaseline = false;
  Window.State().RhinoBaselineHeld = true;
  Window.FillTrial(MEASURE_RHINO, 0, 7.0f, 12);
  ASSERT_EQ(Loader.LoadRhinoRecord(FieldText(stored.Date), FieldText(stored.Time), TExaminationLoader::AsCurrent), 0);
  EXPECT_EQ(Window.GetBufferSize(MEASURE_RHINO, 2), 12);
  EXPECT_EQ(Window.GetSpiroFlowBuffer(2)[0], 7.0f);
  EXPECT_EQ(Window.GetBufferSize(MEASURE_RHINO, 0), 30);
  EXPECT_EQ(Window.GetBufferSize(MEASURE_RHINO, 1), 20);
  EXPECT_EQ(Window.GetShownKind(), MEASURE_RHINO);
}

// A rhinomanometry pair whose first nostril was measured at 09:30:15, its
// second at 09:31:40, saved at 14:05:09: it comes back with the moment its
// pair is shown and printed with, and the room; the same pair in an older
// table (the field dropped, then brought back empty as the tables open)
// with its examination's moment and no room of its own.
TEST_F(Load, ARhinomanometryComesBackWithTheMomentAndRoomItWasMeasuredIn) {
  const std::string room("\x01" "22.0" "40.0" "990.0" "\0\0\0\0", 17);
  MeasureRhinoBaseline();
  Window.State().RhinoBaseline = false;
  Window.SetMeasureDate(MEASURE_RHINO, 0, 2026, 12, 10);
  Window.SetMeasureTime(MEASURE_RHINO, 0, 9, 30, 15);
  Window.SetMeasureDate(MEASURE_RHINO, 1, 2026, 12, 10);
  Window.SetMeasureTime(MEASURE_RHINO, 1, 9, 31, 40);
  Window.Btps.assign(room.begin(), room.end());
  ASSERT_EQ(Store.SaveMeasurement(), 0);
  MeetRecordType stored;
  {
    auto meet = OpenTestTable(Folder.Path(), "meet.db", &Texts());
    ASSERT_EQ(meet->GoTop(), 0);
    ASSERT_EQ(meet->GetData(stored), 0);
  }
  const std::string date = FieldText(stored.Date), time = FieldText(stored.Time);
  ASSERT_EQ(time, "14:05:09");
  const auto momentOf = [this](short slot) {
    std::array<unsigned short, 6> m{};
    Window.GetMeasureDate(MEASURE_RHINO, slot, &m[0], &m[1], &m[2]);
    Window.GetMeasureTime(MEASURE_RHINO, slot, &m[3], &m[4], &m[5]);
    return m;
  };

  Windows.MeasureWindow = TFakeMeasure();
  ASSERT_EQ(Loader.LoadRhinoRecord(date, time, TExaminationLoader::AsCurrent), 0);
  EXPECT_EQ(Window.GetBufferSize(MEASURE_RHINO, 0), 30);
  EXPECT_EQ(momentOf(0), (std::array<unsigned short, 6>{2026, 12, 10, 9, 30, 15}));
  EXPECT_EQ(Window.State().LoadedRoom, room);

  Tables.Close();
  sqlite3* file = nullptr;
  ASSERT_EQ(sqlite3_open((Folder / "rhino.db").c_str(), &file), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(file, "ALTER TABLE rhino DROP COLUMN measured", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(file);
  OpenTables();
  Windows.MeasureWindow = TFakeMeasure();
  ASSERT_EQ(Loader.LoadRhinoRecord(date, time, TExaminationLoader::AsCurrent), 0);
  EXPECT_EQ(Window.GetBufferSize(MEASURE_RHINO, 0), 30);
  EXPECT_EQ(Window.GetBufferSize(MEASURE_RHINO, 1), 20);
  EXPECT_EQ(momentOf(0), (std::array<unsigned short, 6>{2026, 12, 10, 14, 5, 9}));
  EXPECT_EQ(Window.State().LoadedRoom, "");
}

TEST_F(Load, ProvocationStagesGoToTheirStageFiles) {
  StoreRows(MeetFlag::Fvc | MeetFlag::Provoked, "fvc.db", 19, std::vector<float>(25, 2.0f));
  Windows.ProvocationFromDatabase = true;
  ASSERT_EQ(Loader.LoadMeasurement("2026.11.02.", "08:15:00", TExaminationLoader::AsCurrent), 0);
  // The provoked stage's file, read into slot 1 of the window.
  EXPECT_FALSE(std::filesystem::exists(WorkFiles.WorkFile(MEASURE_FVC)));
  EXPECT_TRUE(std::filesystem::exists(WorkFiles.StageFile(1, MEASURE_FVC)));
  EXPECT_EQ(Window.GetBufferSize(MEASURE_FVC, 1), 100);
  EXPECT_EQ(Window.GetActualBuffer(MEASURE_FVC, 1)[0], 1.25f);
  EXPECT_EQ(Window.State().ProvokedAgent, "");
  EXPECT_EQ(Window.State().TrialOrder, (std::array<std::int16_t, 3>{1, 2, 0}));

  // A diffusion test has no stage file: nothing is read from one.
  Windows.MeasureWindow = TFakeMeasure();
  auto meet = OpenTestTable(Folder.Path(), "meet.db", &Texts());
  MeetRecordType row;
  row.PatientKey = PatientKey;
  SetFieldText(row.Date, "2026.11.03.");
  SetFieldText(row.Time, "08:15:00");
  row.Flags = KindTraits(MEASURE_DFC).MeetFlag | MeetFlag::Baseline;
  ASSERT_EQ(meet->AddMeetRecord(row, 1), 0);
  const std::vector<float> values(13, 5.0f), curve(10, 1.0f);
  ASSERT_EQ(OpenTestTable(Folder.Path(), "dfc.db", &Texts())->AddSpiroRecord(values, values, values, 13, curve, 10,
                                                                             row.MeetKey, 1),
            0);
  ASSERT_EQ(Loader.LoadMeasurement("2026.11.03.", "08:15:00", TExaminationLoader::AsCurrent), 0);
  EXPECT_TRUE(std::filesystem::exists(WorkFiles.WorkFile(MEASURE_DFC)));
  EXPECT_EQ(std::count(Window.Log.begin(), Window.Log.end(), "Mode 3"), 1);  // from the work file only
}

TEST_F(Load, AudiogramAsComparisonFillsSlotOneWithoutRedraw) {
  Windows.AudioOpen = true;
  TFakeAudio& audio = Windows.AudioWindow;
  audio.State().NewAudiogram = true;
  audio.State().Note = "noise at work";
  audio.Tables[0][3] = 40;  // set 0, slot 0
  ASSERT_EQ(Store.SaveAudiogram(), 0);
  Windows.AudioOpen = false;
  Windows.AudioWindow = TFakeAudio();
  ASSERT_EQ(Loader.LoadAudioRecord("2026.12.10.", "14:05:09", 1), 0);
  ASSERT_TRUE(Windows.AudioOpen);
  EXPECT_EQ(audio.Tables[1][3], 40);  // set 0, slot 1
  EXPECT_EQ(audio.State().SlotNote[1], "noise at work");
  EXPECT_TRUE(audio.State().SlotLoaded[1]);
  EXPECT_EQ(audio.Redraws, 0);
  EXPECT_EQ(audio.Dates[1], "2026-12-10 14:5:9");
}

}  // namespace

namespace {

TEST(MeasureRecordsKey, SplitsAtTheFirstAtSign) {
  EXPECT_EQ(TMeasureRecords::SplitKey("2026.10.01.@08:00:00"),
            (std::pair<std::string, std::string>{"2026.10.01.", "08:00:00"}));
  EXPECT_EQ(TMeasureRecords::SplitKey("a@b@c"), (std::pair<std::string, std::string>{"a", "b@c"}));
  EXPECT_FALSE(TMeasureRecords::SplitKey("2026.10.01.@"));
  EXPECT_FALSE(TMeasureRecords::SplitKey("@08:00:00"));
  EXPECT_FALSE(TMeasureRecords::SplitKey("no key"));
}

}  // namespace
