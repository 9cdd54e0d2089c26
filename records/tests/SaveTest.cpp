#include "records/tests/RecordsFixture.h"

#include "platform/dbkit/Engine.h"
#include "testing/TestDatabase.h"

namespace {

class Save : public TRecordsFixture {
protected:
  // A measured FVC (lead value each) filed into stage sets 0, 1, 2 in turn,
  // as the provocation driver files them.
  void FileStages(const std::vector<float>& leads) {
    for (std::size_t set = 0; set < leads.size(); ++set) {
      Measure(MEASURE_FVC, leads[set], 40);
      ASSERT_TRUE(WorkFiles.WriteMeasureFile(Window, MEASURE_FVC));
      std::filesystem::rename(WorkFiles.WorkFile(MEASURE_FVC), WorkFiles.StageFile(static_cast<int>(set), MEASURE_FVC));
    }
    Window.State().NewResult = {};
  }

  std::vector<MeetRecordType> MeetRows() const { return StoredExaminations(Folder.Path(), &Texts()); }
};

// Each stored stage of a provocation is an examination of its own, flagged
// with its stage and dated when the stage was filed; the provoked stage
// names the agent with the last step's concentration and dose. Every stage
// carries the series with the moments the stages are stored under, the
// provoked one the trials behind its steps; the stage files stay.
TEST_F(Save, ProvocationStagesCarryTheirFlagTimeAgentDoseAndTheSeries) {
  Windows.ProvocationOpen = true;
  TProvocationAccess::TState& stage = Windows.ProvocationWindow.StageState;
  stage.ProvokedAgent = "Metacholine";
  stage.ThirdStageAgent = "Salbutamol";
  Windows.ProvocationWindow.Concentration = 2.5;
  Windows.ProvocationWindow.Dose = 0.7;
  FileStages({3.0f, 2.5f, 2.9f});
  TProvocationSeries series;
  series.Setup.Agent = "Metacholine";
  series.Steps = {{"", 0.0f, 0.0f, false, {3.0f, 0.0f, 0.0f}, {0, {3.0f}, {3.5f}, {0.4f}, {1.0f, 2.0f}}},
                  {"2.5", 0.7f, 0.7f, false, {2.5f, 0.0f, 0.0f}, {0, {2.5f}, {3.5f}, {0.4f}, {0.5f}}},
                  {"", 0.0f, 0.0f, true, {2.9f, 0.0f, 0.0f}, {}}};
  ASSERT_EQ(Store.SaveProvocationSeries({{8, {2026, 12, 11, 9, 1, 2}, 0},
                                         {16, {2026, 12, 11, 9, 40, 0}, 1},
                                         {32, {2026, 12, 11, 10, 5, 30}, 2}},
                                        series),
            0);
  const std::vector<MeetRecordType> rows = MeetRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].Flags, 0x008 | 0x001);
  EXPECT_EQ(FieldText(rows[0].Date), "2026.12.11.");
  EXPECT_EQ(FieldText(rows[0].Time), "09:01:02");
  EXPECT_EQ(FieldText(rows[0].Agent), "");
  EXPECT_EQ(rows[1].Flags, 0x010 | 0x001);
  EXPECT_EQ(FieldText(rows[1].Time), "09:40:00");
  EXPECT_EQ(FieldText(rows[1].Agent), "Metacholine");
  EXPECT_FLOAT_EQ(rows[1].Concentration, 2.5f);
  EXPECT_FLOAT_EQ(rows[1].Dose, 0.7f);
  EXPECT_EQ(rows[2].Flags, 0x020 | 0x001);
  EXPECT_EQ(FieldText(rows[2].Agent), "Salbutamol");
  EXPECT_EQ(FieldText(rows[2].Time), "10:05:30");
  // Each stage's own FVC, read from its stage file.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TRow fvc = TestRow("fvc.db", 19, rows[i].MeetKey);
    ASSERT_EQ(fvc.Result, 0) << i;
    EXPECT_EQ(fvc.Actual[0], (std::array<float, 3>{3.0f, 2.5f, 2.9f})[i]) << i;
    EXPECT_TRUE(std::filesystem::exists(WorkFiles.StageFile(static_cast<int>(i), MEASURE_FVC))) << i;
  }
  std::string error;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto stored = TProvocationSeries::FromBytes(rows[i].Series, error);
    ASSERT_TRUE(stored) << i << ": " << error;
    EXPECT_EQ(stored->Stages, (std::vector<TSeriesStage>{{8, 2026, 12, 11, 9, 1, 2},
                                                         {16, 2026, 12, 11, 9, 40, 0},
                                                         {32, 2026, 12, 11, 10, 5, 30}}));
    ASSERT_EQ(stored->Steps.size(), 3u);
    EXPECT_FLOAT_EQ(stored->Steps[1].Dose, 0.7f);
    EXPECT_EQ(stored->Steps[1].Trial, i == 1 ? series.Steps[1].Trial : TSeriesTrial{}) << i;
  }
  EXPECT_FALSE(Window.State().NewResult[MEASURE_FVC]);

  // Another save while the window is open and no stage was filed is dated now.
  stage.Stage = 0;
  Measure(MEASURE_VC, 2.0f, 40);
  Store.ClearMeetRecordKey();
  ASSERT_EQ(Store.SaveMeasurement(), 0);
  const std::vector<MeetRecordType> all = MeetRows();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const MeetRecordType& row) {
              return FieldText(row.Date) == "2026.12.10." && row.Flags == 0x002;
            }),
            1);
}

// A table held by another workstation: the series is stored whole or not
// at all. A store that fails keeps nothing, the stage files stay, and the
// window's own unfiled measurement keeps its mark; the repeat stores every
// stage once. Two stages filed within one second are stored a second
// apart, and the series names them as stored.
TEST_F(Save, ASeriesThatCannotBeStoredLeavesNothingAndIsStoredOnceOnTheRepeat) {
  Windows.ProvocationOpen = true;
  FileStages({3.0f, 2.5f});
  Measure(MEASURE_VC, 2.0f, 40);  // measured, not filed
  TProvocationSeries series;
  series.Steps = {{"", 0.0f, 0.0f, false, {3.0f, 0.0f, 0.0f}, {}}, {"2.5", 0.1f, 0.1f, false, {2.5f, 0.0f, 0.0f}, {}}};
  const TClockReading same{2026, 12, 11, 9, 0, 0};
  auto held = OpenTestTable(Folder.Path(), "fvc.db", &Texts());
  ASSERT_EQ(held->LockTable(), 0);
  EXPECT_EQ(Store.SaveProvocationSeries({{8, same, 0}, {16, same, 1}}, series), DbResult::TableInUse);
  EXPECT_EQ(RowCount("meet.db"), 0);
  EXPECT_EQ(RowCount("fvc.db"), 0);
  for (int set : {0, 1})
    EXPECT_TRUE(std::filesystem::exists(WorkFiles.StageFile(set, MEASURE_FVC))) << set;
  EXPECT_TRUE(Window.State().NewResult[MEASURE_VC]);
  EXPECT_FALSE(Window.State().NewResult[MEASURE_FVC]);
  // The window's own VC is there as it was, and no stage's FVC stays
  // behind.
  EXPECT_EQ(Window.GetActualBuffer(MEASURE_VC, 0)[0], 2.0f);
  EXPECT_EQ(Window.GetBufferSize(MEASURE_VC, 0), 40);
  EXPECT_EQ(Window.GetActualBuffer(MEASURE_FVC, 0)[0], 0.0f);
  EXPECT_EQ(Window.GetBufferSize(MEASURE_FVC, 0), 0);

  ASSERT_EQ(held->UnLockTable(), 0);
  ASSERT_EQ(Store.SaveProvocationSeries({{8, same, 0}, {16, same, 1}}, series), 0);
  const std::vector<MeetRecordType> rows = MeetRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(FieldText(rows[0].Time), "09:00:00");
  EXPECT_EQ(FieldText(rows[1].Time), "09:00:01");
  EXPECT_EQ(RowCount("fvc.db"), 2);
  EXPECT_EQ(RowCount("vc.db"), 0) << "the unfiled VC is no stage";
  EXPECT_TRUE(Window.State().NewResult[MEASURE_VC]);
  std::string error;
  const auto stored = TProvocationSeries::FromBytes(rows[0].Series, error);
  ASSERT_TRUE(stored) << error;
  ASSERT_EQ(stored->Stages.size(), 2u);
  EXPECT_EQ(stored->Stages[1].Second, 1);
}

TEST_F(Save, FvcThenVcShareOneExaminationAndTheFvcRowTakesTheNewFevPerIvc) {
  Measure(MEASURE_FVC, 4.0f, 100);
  ASSERT_EQ(Store.SaveMeasurement(), 0);
  EXPECT_FALSE(Window.State().NewResult[MEASURE_FVC]);
  EXPECT_FALSE(Window.State().ChangedData);
  const long key = Store.GetCurrent().MeetKey;
  ASSERT_NE(key, 0);
  EXPECT_EQ(Index.CurrentMeetKey, key);
  const TRow first = TestRow("fvc.db", 19, key);
  ASSERT_EQ(first.Result, 0);
  EXPECT_EQ(first.Actual[0], 4.0f);
  EXPECT_EQ(first.Curve.size(), 25u);  // every fourth of 100 samples
  EXPECT_EQ(first.Curve[1], 4.0f + 4 / 8.0f);

  Measure(MEASURE_VC, 2.0f, 40);
  ASSERT_EQ(Store.SaveMeasurement(), 0);
  const std::vector<MeetRecordType> rows = MeetRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Flags, MeetFlag::Fvc | MeetFlag::Vc);
  EXPECT_EQ(FieldText(rows[0].Date), "2026.12.10.");
  EXPECT_EQ(FieldText(rows[0].Time), "14:05:09");
  EXPECT_EQ(FieldText(rows[0].Version), "V1.000");
  EXPECT_EQ(rows[0].PatientKey, PatientKey);
  EXPECT_EQ(TestRow("vc.db", 5, key).Actual[0], 2.0f);
  // FEV1/IVC of the FVC row: 100 x FEV1 (4.02) / IVC (2.0).
  const TRow rewritten = TestRow("fvc.db", 19, key);
  EXPECT_FLOAT_EQ(rewritten.Actual[5], 201.0f);
  EXPECT_EQ(RowCount("fvc.db"), 1);
  // The window is back in the VC kind from its work file.
  EXPECT_EQ(Window.GetShownKind(), MEASURE_VC);
  EXPECT_EQ(Window.GetActualBuffer(MEASURE_VC, 0)[0], 2.0f);
}

// The row stored of an FVC test is the one it reports (ATS/ERS 2019): two
// blows of 4.6/3.3 L and 4.3/3.5 L, the first the best test (sums 7.9 and
// 7.8): FVC 4.6, FEV1 3.5 from the second, PEF 9.1 of the first, FEV1/FVC
// 3.5 / 4.6 = 76.09 %; the curve is the first's.
TEST_F(Save, TheFvcRowHoldsTheLargestFvcAndFev1WithTheBestTestsFlows) {
  Measure(MEASURE_FVC, 4.0f, 100);
  Window.FillTrial(MEASURE_FVC, 1, 5.0f, 60);
  const auto blow = [&](short slot, float fvc, float fev1, float pef) {
    float* r = Window.GetActualBuffer(MEASURE_FVC, slot);
    r[0] = fvc;
    r[2] = fev1;
    r[6] = fev1 / fvc * 100.0f;
    r[7] = pef;
  };
  blow(0, 4.6f, 3.3f, 9.1f);
  blow(1, 4.3f, 3.5f, 9.6f);
  Window.State().TrialOrder = {1, 2, 0};
  ASSERT_EQ(Store.SaveMeasurement(), 0);
  const TRow row = TestRow("fvc.db", 19, Store.GetCurrent().MeetKey);
  ASSERT_EQ(row.Result, 0);
  EXPECT_FLOAT_EQ(row.Actual[0], 4.6f);
  EXPECT_FLOAT_EQ(row.Actual[2], 3.5f);
  EXPECT_FLOAT_EQ(row.Actual[7], 9.1f);
  EXPECT_NEAR(row.Actual[6], 76.09f, 0.005f);
  EXPECT_EQ(row.Curve.size(), 25u);  // the first trial's 100 samples, every fourth
  EXPECT_EQ(row.Curve[1], 4.0f + 4 / 8.0f);
}

// A save reads the kept trial of every kind from the set the window handed
// over (its work file) and writes nothing into the window: the FVC left
// for the VC keeps its first trial in slot 0 with its moment, while its
// row holds the chosen second trial (5.0, its 60 samples every fourth).
TEST_F(Save, TheWindowsTrialsStayAsTheyAreWhileTheChosenOneIsStored) {
  Measure(MEASURE_FVC, 4.0f, 100);
  Window.FillTrial(MEASURE_FVC, 1, 5.0f, 60);
  Window.State().TrialOrder = {2, 1, 0};
  ASSERT_TRUE(WorkFiles.WriteMeasureFile(Window, MEASURE_FVC));
  Measure(MEASURE_VC, 2.0f, 40);
  ASSERT_EQ(Store.SaveMeasurement(), 0);

  const TRow row = TestRow("fvc.db", 19, Store.GetCurrent().MeetKey);
  ASSERT_EQ(row.Result, 0);
  EXPECT_EQ(row.Actual[0], 5.0f);
  EXPECT_EQ(row.Curve.size(), 15u);
  EXPECT_EQ(row.Curve[1], 5.0f + 4 / 8.0f);

  EXPECT_EQ(Window.GetActualBuffer(MEASURE_FVC, 0)[0], 4.0f);
  EXPECT_EQ(Window.GetBufferSize(MEASURE_FVC, 0), 100);
  unsigned short year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  Window.GetMeasureDate(MEASURE_FVC, 0, &year, &month, &day);
  Window.GetMeasureTime(MEASURE_FVC, 0, &hour, &minute, &second);
  EXPECT_EQ((std::array<unsigned short, 6>{year, month, day, hour, minute, second}),
            (std::array<unsigned short, 6>{2026, 12, 10, 9, 30, 15}));
  EXPECT_EQ(Window.State().TrialOrder, (std::array<std::int16_t, 3>{1, 0, 0}));
}

// A diffusion test left for another kind is ranked again at the save (a VC
// measured after it may change its choice) from the trials its work file
// keeps: the window never shows it for that, and its row holds the trial
// the new order puts first (the second, 6.0, the larger leading value).
TEST_F(Save, ADiffusionTestIsRankedAgainFromItsWorkFileWithoutTheWindow) {
  Measure(MEASURE_DFC, 5.0f, 80);
  Window.FillTrial(MEASURE_DFC, 1, 6.0f, 60);
  ASSERT_TRUE(WorkFiles.WriteMeasureFile(Window, MEASURE_DFC));
  Measure(MEASURE_VC, 2.0f, 40);
  Window.Log.clear();
  ASSERT_EQ(Store.SaveMeasurement(), 0);

  EXPECT_EQ(std::count(Window.Log.begin(), Window.Log.end(), "Rank 3"), 1);
  for (const std::string& step : Window.Log)
    EXPECT_NE(step.rfind("Mode", 0), 0u) << "the save showed another kind: " << step;
  const std::optional<TWorkFileImage> image = WorkFiles.Peek(MEASURE_DFC);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->TrialOrder, (std::array<std::int16_t, 3>{2, 1, 0}));
  const TRow row = TestRow("dfc.db", 13, Store.GetCurrent().MeetKey);
  ASSERT_EQ(row.Result, 0);
  EXPECT_EQ(row.Actual[0], 6.0f);
  EXPECT_EQ(Window.GetActualBuffer(MEASURE_DFC, 0)[0], 5.0f);
  EXPECT_EQ(Window.GetShownKind(), MEASURE_VC);
  EXPECT_EQ(Window.State().TrialOrder, (std::array<std::int16_t, 3>{1, 0, 0}));
}

// A body box's stage is stored with the loop bounds of its own trial, as
// its stage file keeps them, not with those the window shows now.
TEST_F(Save, APlethysmographStageKeepsItsOwnLoops) {
  Windows.ProvocationOpen = true;
  MeasurePlethy();
  ASSERT_TRUE(WorkFiles.WriteMeasureFile(Window, MEASURE_PLETHY));
  std::filesystem::rename(WorkFiles.WorkFile(MEASURE_PLETHY), WorkFiles.StageFile(0, MEASURE_PLETHY));
  Window.State().NewResult = {};
  Window.SetBeginResistanceLoop(0, 40);
  Window.SetEndResistanceLoop(0, 50);
  Window.SetBeginTGVLoop(0, 60);
  Window.SetEndTGVLoop(0, 70);
  TProvocationSeries series;
  series.Steps = {{"", 0.0f, 0.0f, false, {6.0f, 0.0f, 0.0f}, {}}};
  ASSERT_EQ(Store.SaveProvocationSeries({{8, {2026, 12, 11, 9, 0, 0}, 0}}, series), 0);
  const std::vector<MeetRecordType> rows = MeetRows();
  ASSERT_EQ(rows.size(), 1u);
  const TRow row = TestRow("pl.db", 19, rows[0].MeetKey);
  ASSERT_EQ(row.Result, 0);
  ASSERT_GE(row.Curve.size(), 4u);
  EXPECT_EQ((std::vector<float>(row.Curve.begin(), row.Curve.begin() + 4)), (std::vector<float>{10, 20, 30, 35}));
}

TEST_F(Save, KindSavedAgainStartsAnExaminationAndNothingNewStoresNoRow) {
  Measure(MEASURE_FVC, 4.0f, 100);
  ASSERT_EQ(Store.SaveMeasurement(), 0);
  Now.Second = 40;
  Measure(MEASURE_FVC, 4.4f, 100);
  ASSERT_EQ(Store.SaveMeasurement(), 0);
  ASSERT_EQ(MeetRows().size(), 2u);
  EXPECT_EQ(MeetRows()[1].Flags, MeetFlag::Fvc);
  EXPECT_EQ(TestRow("fvc.db", 19, MeetRows()[1].MeetKey).Actual[0], 4.4f);
  // Saving again without a new result: the row stays as it was, no test row.
  ASSERT_EQ(Store.SaveMeasurement(), 0);
  EXPECT_EQ(MeetRows().size(), 2u);
  EXPECT_EQ(RowCount("fvc.db"), 2);
}

// The trial chosen after a poorer second one is the trial stored already:
// the save finds nothing new, makes no examination and clears the flags; a
// save with nothing measured makes none either; a better third trial is a
// new result, stored in an examination of its own.
TEST_F(Save, TheTrialStoredAlreadyIsNotStoredAgainAndNothingNewMakesNoExamination) {
  ASSERT_EQ(Store.SaveMeasurement(), 0);
  EXPECT_TRUE(MeetRows().empty()) << "nothing measured";

  Measure(MEASURE_FVC, 4.0f, 100);
  ASSERT_EQ(Store.SaveMeasurement(), 0);
  ASSERT_EQ(MeetRows().size(), 1u);

  Now.Second = 40;
  Window.FillTrial(MEASURE_FVC, 1, 3.0f, 100);
  Window.State().TrialOrder = {1, 2, 0};
  Window.State().NewResult[MEASURE_FVC] = true;
  Window.State().ChangedData = true;
  ASSERT_EQ(Store.SaveMeasurement(), 0);
  EXPECT_EQ(MeetRows().size(), 1u);
  EXPECT_EQ(RowCount("fvc.db"), 1);
  EXPECT_FALSE(Window.State().NewResult[MEASURE_FVC]);
  EXPECT_FALSE(Window.State().ChangedData);

  Now.Second = 50;
  Window.FillTrial(MEASURE_FVC, 2, 4.4f, 100);
  Window.State().TrialOrder = {3, 1, 2};
  Window.State().NewResult[MEASURE_FVC] = true;
  ASSERT_EQ(Store.SaveMeasurement(), 0);
  const std::vector<MeetRecordType> rows = MeetRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(TestRow("fvc.db", 19, rows[1].MeetKey).Actual[0], 4.4f);
}

// One nostril saved, the other measured after it: the second save
// rewrites the examination's row with both, as one save of the pair would.
TEST_F(Save, TheSecondNostrilCompletesItsRhinomanometrysExamination) {
  Window.Mode = MEASURE_RHINO;
  Window.FillTrial(MEASURE_RHINO, 0, 1.0f, 30);
  Window.State().NewResult[MEASURE_RHINO] = true;
  ASSERT_EQ(Store.SaveMeasurement(), 0);
  ASSERT_EQ(MeetRows().size(), 1u);
  Now.Second = 30;
  Window.FillTrial(MEASURE_RHINO, 1, 2.0f, 20);
  Window.State().NewResult[MEASURE_RHINO] = true;
  Window.State().RhinoPosterior = true;
  ASSERT_EQ(Store.SaveMeasurement(), 0);
  const std::vector<MeetRecordType> rows = MeetRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Flags, MeetFlag::Rhino | MeetFlag::PosteriorRhino);
  EXPECT_EQ(RowCount("rhino.db"), 1);
  auto rhino = OpenTestTable(Folder.Path(), "rhino.db", &Texts());
  ASSERT_EQ(rhino->Search(SearchEqual, 1, long{rows[0].MeetKey}), 0);
  std::vector<float> data;
  long length = 0;
  ASSERT_EQ(rhino->GetRhinoRec(data, length), 0);
  ASSERT_EQ(length, 2 * 30 + 2 * 20 + 2);
  EXPECT_EQ(data[0], 30.0f);
  EXPECT_EQ(data[61], 20.0f);
  EXPECT_FALSE(Window.State().NewResult[MEASURE_RHINO]);
}

// The moment is the examination's key within the patient: saves within
// one second each keep their examination, at the next free second, also
// across midnight at the end of a year.
TEST_F(Save, SavesWithinOneSecondEachKeepTheirExamination) {
  Now = {2026, 12, 31, 23, 59, 59};
  Measure(MEASURE_FVC, 4.0f, 100);
  ASSERT_EQ(Store.SaveMeasurement(), 0);
  Measure(MEASURE_FVC, 4.4f, 100);
  ASSERT_EQ(Store.SaveMeasurement(), 0);
  Windows.AudioOpen = true;
  Windows.AudioWindow.State().NewAudiogram = true;
  ASSERT_EQ(Store.SaveAudiogram(), 0);

  const std::vector<MeetRecordType> rows = MeetRows();
  ASSERT_EQ(rows.size(), 3u);
  const std::array<std::pair<const char*, const char*>, 3> moments{
      {{"2026.12.31.", "23:59:59"}, {"2027.01.01.", "00:00:00"}, {"2027.01.01.", "00:00:01"}}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(FieldText(rows[i].Date), moments[i].first) << i;
    EXPECT_EQ(FieldText(rows[i].Time), moments[i].second) << i;
  }
  EXPECT_EQ(TestRow("fvc.db", 19, rows[0].MeetKey).Actual[0], 4.0f);
  EXPECT_EQ(TestRow("fvc.db", 19, rows[1].MeetKey).Actual[0], 4.4f);
  EXPECT_EQ(rows[2].Flags, MeetFlag::Audiogram);
  EXPECT_FALSE(Window.State().NewResult[MEASURE_FVC]);
}

TEST_F(Save, KindWithoutSamplesIsSkippedAndKeepsItsFlag) {
  Measure(MEASURE_FVC, 4.0f, 100);
  Window.FillTrial(MEASURE_MVV, 0, 80.0f, 0);
  Window.State().NewResult[MEASURE_MVV] = true;
  ASSERT_EQ(Store.SaveMeasurement(), 0);
  EXPECT_EQ(RowCount("mvv.db"), 0);
  EXPECT_TRUE(Window.State().NewResult[MEASURE_MVV]);
  EXPECT_FALSE(Window.State().NewResult[MEASURE_FVC]);
}

TEST_F(Save, PlethyRowHoldsLoopsThenDecimatedFlow) {
  MeasurePlethy();
  ASSERT_EQ(Store.SaveMeasurement(), 0);
  const TRow row = TestRow("pl.db", 19, Store.GetCurrent().MeetKey);
  ASSERT_EQ(row.Result, 0);
  ASSERT_EQ(row.Curve.size(), 4u + 20 + 10 + 1 + 100);
  EXPECT_EQ((std::vector<float>(row.Curve.begin(), row.Curve.begin() + 4)), (std::vector<float>{10, 20, 30, 35}));
  const auto flow = [](int i) { return 6.0f + i / 8.0f; };
  EXPECT_EQ(row.Curve[4], flow(10));          // flow[10]
  EXPECT_EQ(row.Curve[5], 3.0f * flow(10));   // box[10]
  EXPECT_EQ(row.Curve[24], 3.0f * flow(30));  // box[30]: the TGV loop's pairs
  EXPECT_EQ(row.Curve[25], -4.0f * flow(30)); // mouth[30]
  EXPECT_EQ(row.Curve[34], 100.0f);
  EXPECT_EQ(row.Curve[35 + 99], flow(396));
}

TEST_F(Save, RhinomanometryHasItsOwnExaminationAndEndsTheCurrentOne) {
  Measure(MEASURE_FVC, 4.0f, 100);
  ASSERT_EQ(Store.SaveMeasurement(), 0);
  Now.Second = 30;
  Window.FillTrial(MEASURE_RHINO, 0, 1.0f, 30);
  Window.FillTrial(MEASURE_RHINO, 1, 2.0f, 20);
  Window.Mode = MEASURE_RHINO;
  Window.State().NewResult[MEASURE_RHINO] = true;
  Window.State().RhinoPosterior = true;
  ASSERT_EQ(Store.SaveMeasurement(), 0);
  const std::vector<MeetRecordType> rows = MeetRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].Flags, MeetFlag::Rhino | MeetFlag::PosteriorRhino);
  EXPECT_EQ(Store.GetCurrent().MeetKey, 0);
  auto rhino = OpenTestTable(Folder.Path(), "rhino.db", &Texts());
  ASSERT_EQ(rhino->Search(SearchEqual, 1, long{rows[1].MeetKey}), 0);
  std::vector<float> data;
  long length = 0;
  ASSERT_EQ(rhino->GetRhinoRec(data, length), 0);
  ASSERT_EQ(length, 2 * 30 + 2 * 20 + 2);
  EXPECT_EQ(data[0], 30.0f);
  EXPECT_EQ(data[31], -2.0f);  // first pressure sample of curve 1
  EXPECT_EQ(data[61], 20.0f);
  EXPECT_FALSE(Window.State().NewResult[MEASURE_RHINO]);
}

TEST_F(Save, AudiogramGetsItsOwnExamination) {
  Windows.AudioOpen = true;
  TFakeAudio& audio = Windows.AudioWindow;
  audio.State().NewAudiogram = true;
  audio.State().Note = "left ear";
  audio.Tables[2][0] = 25;  // set 1, slot 0
  audio.Flags[0][10] = true;
  ASSERT_EQ(Store.SaveAudiogram(), 0);
  const std::vector<MeetRecordType> rows = MeetRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Flags, MeetFlag::Audiogram);
  EXPECT_EQ(FieldText(rows[0].Note), "left ear");
  auto table = OpenTestTable(Folder.Path(), "audio.db", &Texts());
  ASSERT_EQ(table->Search(SearchEqual, 1, long{rows[0].MeetKey}), 0);
  std::array<int, 11> first{}, second{};
  std::array<bool, 11> firstFlags{}, secondFlags{};
  ASSERT_EQ(table->GetAudioRec(first, second, firstFlags, secondFlags, 11), 0);
  EXPECT_EQ(first[0], 25);
  EXPECT_TRUE(secondFlags[10]);
  EXPECT_FALSE(audio.State().NewAudiogram);
  EXPECT_EQ(Store.GetCurrent().MeetKey, 0);
}

TEST_F(Save, FailingKindLeavesTheTablesAndFlagsAsTheyWere) {
  Measure(MEASURE_VC, 2.0f, 40);
  Measure(MEASURE_FVC, 4.0f, 100);
  Window.State().NewResult[MEASURE_VC] = true;
  ASSERT_TRUE(WorkFiles.WriteMeasureFile(Window, MEASURE_VC));
  auto other = OpenTestTable(Folder.Path(), "vc.db", &Texts());
  ASSERT_EQ(other->LockTable(), 0);
  EXPECT_NE(Store.SaveMeasurement(), 0);
  EXPECT_EQ(RowCount("meet.db"), 0);
  EXPECT_EQ(RowCount("fvc.db"), 0);
  EXPECT_TRUE(Window.State().NewResult[MEASURE_FVC]);
  EXPECT_TRUE(Window.State().NewResult[MEASURE_VC]);
  EXPECT_TRUE(Window.State().ChangedData);
  EXPECT_EQ(Store.GetCurrent().MeetKey, 0);
  ASSERT_EQ(other->UnLockTable(), 0);
  Sink.Messages.clear();
  ASSERT_EQ(Store.SaveMeasurement(), 0);
  EXPECT_EQ(MeetRows().at(0).Flags, MeetFlag::Fvc | MeetFlag::Vc);
}

TEST_F(Save, WorkFileThatCannotBeWrittenStopsTheSave) {
  Measure(MEASURE_FVC, 4.0f, 100);
  std::filesystem::create_directory(WorkFiles.WorkFile(MEASURE_FVC));  // a folder where the file goes
  EXPECT_NE(Store.SaveMeasurement(), 0);
  EXPECT_EQ(RowCount("meet.db"), 0);
  EXPECT_TRUE(Window.State().NewResult[MEASURE_FVC]);
  EXPECT_EQ(Sink.Messages.size(), 1u);
}

}  // namespace
