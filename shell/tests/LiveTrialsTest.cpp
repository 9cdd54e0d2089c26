// Several live trials of one test on the instrument simulator, each a
// manoeuvre of its own, pressed as the technician presses them: Start 1,
// 2 and 3 record into trials 1, 2 and 3, the best of them is chosen and
// stored unless a table button shows another, a start stopped before its
// breath names and clears only its own trial, a Save finds nothing new in
// a trial already stored, and a trial that a saturated sensor or a fault
// cuts is named and never stored. The simulator runs ten times faster
// than life.

#include "shell/tests/InstrumentAppFixture.h"

#include "common/CommandNumbers.h"
#include "measure/results/ParamList.h"
#include "measure/window/Measure.h"
#include "platform/framework/ui/CommandActions.h"
#include "shell/app/ProgramWindows.h"
#include "shell/tests/StandardFev1.h"
#include "testing/SimulatorProcess.h"
#include "tools/lungmodel/LungModel.h"

#include <algorithm>
#include <array>
#include <optional>
#include <tuple>
#include <vector>

namespace {

// Samples the window records of a manoeuvre: from its breath start (an
// expiration of 60 mL/s; in MVV after an inspiration of 600 mL/s) to the
// end of the script, less half of the second of rest that ends every one.
int RecordedOf(const std::vector<double>& flowsLps, bool inspirationFirst) {
  bool breathedIn = false;
  for (std::size_t i = 0; i < flowsLps.size(); ++i) {
    const double mlps = flowsLps[i] * 1000.0;
    breathedIn = breathedIn || mlps >= 600.0;
    if (mlps <= -60.0 && (!inspirationFirst || breathedIn))
      return static_cast<int>(flowsLps.size() - i) - 50;
  }
  return 0;
}

// Half the ISO 26782 volume tolerance, 1.5 % or 25 mL.
double VolumeTolerance(double litres) { return std::max(0.015 * litres, 0.025); }

// The program's inspired volume of a breath of `lungsL` at body conditions:
// it passes the sensor as room air at the simulator's 25 degrees C, 50 % and
// 1013 hPa, and the program takes it back to BTPS at the panel's defaults
// 25 degrees C, 50 % and 1070 hPa; by the gas law with the water vapour
// pressures 31.69 hPa at 25 degrees C and 62.75 hPa at 37.
double ReadBackAtThePanel(double lungsL) {
  const double sensorL = lungsL * (298.15 / 310.15) * (1013.0 - 62.75) / (1013.0 - 0.5 * 31.69);
  return sensorL * (310.15 / 298.15) * (1070.0 - 0.5 * 31.69) / (1070.0 - 62.75);
}

class LiveTrials : public TInstrumentAppFixture {
protected:
  void SetUp() override { Windows = ProgramWindows(); }

  // The simulator playing `arguments` on COM1, the program on it, a man of
  // forty on the sheet, the test's window open and its zero taken.
  TMeasure* OpenOn(QStringList arguments, unsigned command, short mode) {
    arguments << "--trigger" << "stream" << "--noise" << "0" << "--speed" << "10";
    Simulator = std::make_unique<TSimulatorProcess>("halvetra-lungsim", arguments, Folder / "lungsim.log");
    EXPECT_FALSE(Simulator->Path.empty());
    if (Simulator->Path.empty())
      return nullptr;
    Folder.Write("Halvetra.ini",
                 "[Serial Ports]\nCOM1=" + Simulator->Path + "\n[Hardware]\nInstall=1\nDemo=0\nPort=0\nMode=0\n");
    Start("");
    TMeasure* window = OpenForManOfForty(command, mode);
    if (!window)
      return nullptr;
    EXPECT_TRUE(window->Contract().Link().PortInUse) << window->Contract().Link().LastPortError;
    Sink.Answer = IDOK;
    EXPECT_TRUE(Route(CM_ZERO));
    EXPECT_TRUE(Shown(4)) << "leave the instrument at rest";
    EXPECT_TRUE(Enabled(CM_START)) << "the zero was read";
    return HasFailure() ? nullptr : window;
  }

  // Start `n` pressed (the calibration reminder answered No), the trial
  // recorded until `recorded` of its samples are in or the test ends, Stop.
  void Trial(TMeasure& window, int n, short mode, int recorded) {
    const auto id = static_cast<unsigned>(CM_START + n - 1);
    Sink.Answer = IDNO;
    ASSERT_TRUE(Route(id));
    QApplication::processEvents();
    for (const std::string& message : Sink.Texts())
      ADD_FAILURE() << "unexpected message: " << message;
    Sink.Messages.clear();
    ASSERT_TRUE(window.IsRunning());
    const short& count = window.Data().SampleCount[mode][static_cast<std::size_t>(n - 1)];
    ASSERT_TRUE(WaitFor([&] { return count >= recorded || !window.IsRunning(); }, 30000))
        << "trial " << n << " recorded " << count << " of " << recorded;
    if (window.IsRunning()) {
      ASSERT_TRUE(Route(CM_STOP));
    }
  }

  // Start 1 and Start 2 each record a blow of the simulator's patient: FVC
  // and FEV1 as `blows` gives them (its --fvc and --fev1); the patients.
  std::array<LungModel::TPatient, 2> BlowTwice(TMeasure& window, std::array<std::pair<double, double>, 2> blows) {
    std::array<LungModel::TPatient, 2> patients;
    for (std::size_t k = 0; k < patients.size(); ++k) {
      patients[k].FvcL = blows[k].first;
      patients[k].Fev1L = blows[k].second;
      Trial(window, static_cast<int>(k + 1), MEASURE_FVC, RecordedOf(LungModel::ForcedManoeuvre(patients[k]), false));
    }
    return patients;
  }

  // The rows of a test table: the actual values of each.
  std::vector<std::vector<float>> StoredRows(const std::string& table, short n) {
    auto engine = OpenTestTable(Folder / "Database/Data", table, &App->GetMessages());
    long count = 0;
    engine->GetNumberOfRecords(count);
    std::vector<std::vector<float>> rows;
    for (long row = 1; row <= count; ++row) {
      std::vector<float> actual(static_cast<std::size_t>(n)), reference(static_cast<std::size_t>(n));
      EXPECT_EQ(engine->GoToRecord(row), 0);
      EXPECT_EQ(engine->GetSpiroRecOnlyData(actual, reference, n), 0);
      rows.push_back(actual);
    }
    return rows;
  }
  long Examinations() {
    long count = 0;
    OpenTestTable(Folder / "Database/Data", "meet.db", &App->GetMessages())->GetNumberOfRecords(count);
    return count;
  }

  std::unique_ptr<TSimulatorProcess> Simulator;
};

// Three blows of one patient, each with its own values; the best trial is
// the one of the highest FVC + FEV1 (FVC), IVC (VC) or MVV (MVV), here the
// second, which is neither the first nor the last. Expected values by hand
// from the simulator's patient: FVC as blown, FEV1 by the standard's back
// extrapolation on the blown curve; IVC = ERV + TV + IRV = 1.5 + 0.6 + IRV
// of room air taken to body conditions; MVV = tidal volume x 90 breaths a
// minute, within 5 %.
struct TExpected {
  int Index;  // in the kind's parameter order
  std::array<double, 3> PerTrial;
  double Share;  // the tolerance as a share; 0: the volume tolerance
};
struct TBestCase {
  const char* Name;
  unsigned Command;
  short Mode;
  const char* Table;
  short Count;  // parameters of the kind
  QStringList Options;
  std::array<LungModel::TPatient, 3> Patients;
  std::vector<TExpected> Expected;
};
void PrintTo(const TBestCase& c, std::ostream* out) { *out << c.Name; }

LungModel::TPatient Patient(const std::function<void(LungModel::TPatient&)>& change) {
  LungModel::TPatient p;
  change(p);
  return p;
}

std::vector<TBestCase> BestCases() {
  const std::array<LungModel::TPatient, 3> blows{Patient([](auto& p) { p.FvcL = 4.0, p.Fev1L = 3.0; }),
                                                 Patient([](auto& p) { p.FvcL = 4.6, p.Fev1L = 3.5; }),
                                                 Patient([](auto& p) { p.FvcL = 4.3, p.Fev1L = 3.3; })};
  const std::array<LungModel::TPatient, 3> slow{Patient([](auto& p) { p.IrvL = 2.2; }),
                                                Patient([](auto& p) { p.IrvL = 2.8; }),
                                                Patient([](auto& p) { p.IrvL = 1.6; })};
  const std::array<LungModel::TPatient, 3> maximal{Patient([](auto& p) { p.MvvTidalL = 1.8; }),
                                                   Patient([](auto& p) { p.MvvTidalL = 2.2; }),
                                                   Patient([](auto& p) { p.MvvTidalL = 1.5; })};
  const auto ivc = [](const LungModel::TPatient& p) { return ReadBackAtThePanel(p.ErvL + p.TidalL + p.IrvL); };
  const auto fev1 = [](const LungModel::TPatient& p) { return StandardSpirometry::Fev1(p); };
  return {
      {"FVC", CM_MEASURE_FVC, MEASURE_FVC, "fvc.db", 19,
       QStringList{"--manoeuvre", "fvc", "--fvc", "4.0,4.6,4.3", "--fev1", "3.0,3.5,3.3"}, blows,
       {{0, {4.0, 4.6, 4.3}, 0.0}, {2, {fev1(blows[0]), fev1(blows[1]), fev1(blows[2])}, 0.0}}},
      {"VC", CM_MEASURE_VC, MEASURE_VC, "vc.db", 5, QStringList{"--manoeuvre", "vc", "--irv", "2.2,2.8,1.6"}, slow,
       {{0, {ivc(slow[0]), ivc(slow[1]), ivc(slow[2])}, 0.0}}},
      {"MVV", CM_MEASURE_MVV, MEASURE_MVV, "mvv.db", 2,
       QStringList{"--manoeuvre", "mvv", "--mvv-tidal", "1.8,2.2,1.5"}, maximal,
       {{0, {1.8 * 90.0, 2.2 * 90.0, 1.5 * 90.0}, 0.05}}},
  };
}

class BestOfLiveTrials : public LiveTrials, public ::testing::WithParamInterface<TBestCase> {};

bool Within(const TExpected& e, std::size_t trial, double value) {
  const double wanted = e.PerTrial[trial];
  const double tolerance = e.Share > 0.0 ? e.Share * wanted : VolumeTolerance(wanted);
  return std::abs(value - wanted) <= tolerance;
}

TEST_P(BestOfLiveTrials, ThreeTrialsGoToTheirOwnSlotsAndTheBestIsStored) {
  const TBestCase& c = GetParam();
  TMeasure* window = OpenOn(c.Options, c.Command, c.Mode);
  ASSERT_NE(window, nullptr);
  for (int n = 1; n <= 3; ++n) {
    const LungModel::TPatient& p = c.Patients[static_cast<std::size_t>(n - 1)];
    const std::vector<double> flows = c.Mode == MEASURE_FVC  ? LungModel::ForcedManoeuvre(p)
                                      : c.Mode == MEASURE_VC ? LungModel::SlowVcManoeuvre(p)
                                                             : LungModel::MvvManoeuvre(p);
    Trial(*window, n, c.Mode, RecordedOf(flows, c.Mode == MEASURE_MVV));
    ASSERT_FALSE(HasFailure());
  }
  // Each trial in its own slot, the second chosen as the best.
  for (const TExpected& e : c.Expected)
    for (std::size_t trial = 0; trial < 3; ++trial) {
      const float value = window->Buffers().GetActualBuffer(c.Mode, static_cast<short>(trial))[e.Index];
      EXPECT_TRUE(Within(e, trial, value))
          << "trial " << trial + 1 << ", parameter " << e.Index << ": " << value << ", blown " << e.PerTrial[trial];
    }
  EXPECT_EQ(window->Contract().GetFirstOfTrialOrder(), 2) << "the best trial is shown as the actual one";
  SavePicture(*window->window(), std::string("live-trials-") + c.Name + ".png");

  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  EXPECT_FALSE(window->HasUnsavedResults());
  EXPECT_EQ(Examinations(), 1);
  const std::vector<std::vector<float>> rows = StoredRows(c.Table, c.Count);
  ASSERT_EQ(rows.size(), 1u);
  for (const TExpected& e : c.Expected) {
    const float stored = rows[0][static_cast<std::size_t>(e.Index)];
    EXPECT_TRUE(Within(e, 1, stored)) << "stored parameter " << e.Index << ": " << stored << ", best blown "
                                      << e.PerTrial[1];
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, BestOfLiveTrials, ::testing::ValuesIn(BestCases()),
                         [](const ::testing::TestParamInfo<TBestCase>& info) { return std::string(info.param.Name); });

// Two blows of 4.6/3.3 L and 4.3/3.5 L (`--fvc 4.6,4.3 --fev1 3.3,3.5`):
// the first is the best test (the larger sum of FVC and FEV1), and the test
// reports, as ATS/ERS 2019 have it, the largest FVC (the first's) and the
// largest FEV1 (the second's, by the standard's back extrapolation on its
// curve) with the first's flows: in the list's actual column and in the
// stored row.
TEST_F(LiveTrials, TwoBlowsReportTheLargestFvcAndTheLargestFev1) {
  TMeasure* window = OpenOn({"--manoeuvre", "fvc", "--fvc", "4.6,4.3", "--fev1", "3.3,3.5"}, CM_MEASURE_FVC,
                            MEASURE_FVC);
  ASSERT_NE(window, nullptr);
  const auto blown = BlowTwice(*window, {{{4.6, 3.3}, {4.3, 3.5}}});
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(window->Contract().GetFirstOfTrialOrder(), 1) << "the larger sum: the first";
  const double fev1 = StandardSpirometry::Fev1(blown[1]);
  const float firstPef = window->Buffers().GetActualBuffer(MEASURE_FVC, 0)[7];
  const auto listed = [&](const std::string& name) {
    for (const std::string& line : window->GetParamList()->GetLines())
      if (line.rfind(name + " ", 0) == 0)
        return std::stod(line.substr(name.size()));
    ADD_FAILURE() << name << " is not listed";
    return 0.0;
  };
  EXPECT_NEAR(listed("FVC"), 4.6, VolumeTolerance(4.6));
  EXPECT_NEAR(listed("FEV*1,0"), fev1, VolumeTolerance(fev1));
  EXPECT_NEAR(listed("PEF"), firstPef, 0.005);

  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  const std::vector<std::vector<float>> rows = StoredRows("fvc.db", 19);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NEAR(rows[0][0], 4.6, VolumeTolerance(4.6)) << "FVC";
  EXPECT_NEAR(rows[0][2], fev1, VolumeTolerance(fev1)) << "FEV1";
  EXPECT_EQ(rows[0][7], firstPef) << "PEF of the best test";
  EXPECT_NEAR(rows[0][6], 100.0 * rows[0][2] / rows[0][0], 0.01) << "FEV1/FVC of the reported volumes";
}

// Two blows, then Start 3 stopped while the patient still rests at the
// mouthpiece (ten seconds of rest before each manoeuvre): the third trial
// names itself, and the two unsaved trials stand as they were blown.
TEST_F(LiveTrials, AStartStoppedBeforeItsBreathNamesAndClearsOnlyItsOwnTrial) {
  TMeasure* window =
      OpenOn({"--manoeuvre", "fvc", "--fvc", "4.0,4.6", "--fev1", "3.0,3.5", "--lead-in", "10"}, CM_MEASURE_FVC,
             MEASURE_FVC);
  ASSERT_NE(window, nullptr);
  BlowTwice(*window, {{{4.0, 3.0}, {4.6, 3.5}}});
  ASSERT_FALSE(HasFailure());
  Sink.Answer = IDNO;
  ASSERT_TRUE(Route(CM_START3));
  ASSERT_TRUE(WaitFor([&] { return window->IsRunning(); }, 2000));
  ASSERT_TRUE(Route(CM_STOP));

  const TMessage& texts = App->GetMessages();
  const std::vector<std::string> lines = window->GetParamList()->GetLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), texts.Format(9453, {"3"})), lines.end()) << "the list names trial 3";
  EXPECT_EQ(window->NextStepText(), texts.Format(9454, {"3"}));
  EXPECT_NEAR(window->Buffers().GetActualBuffer(MEASURE_FVC, 0)[0], 4.0, VolumeTolerance(4.0)) << "trial 1 stands";
  EXPECT_NEAR(window->Buffers().GetActualBuffer(MEASURE_FVC, 1)[0], 4.6, VolumeTolerance(4.6)) << "trial 2 stands";
  EXPECT_EQ(window->Buffers().GetActualBuffer(MEASURE_FVC, 2)[0], 0.0f);
  EXPECT_EQ(window->Contract().GetFirstOfTrialOrder(), 2);
  EXPECT_TRUE(window->HasUnsavedResults());

  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  const std::vector<std::vector<float>> rows = StoredRows("fvc.db", 19);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NEAR(rows[0][0], 4.6, VolumeTolerance(4.6)) << "the best of the two blown";
}

// The README's FVC road: the best of two blows (4.6 L) is shown as the
// actual trial; Tests > Examination > Table 1 shows the first (4.0 L) in
// its place, and Save measurement keeps the flows of the trial shown with
// the largest FVC and FEV1 of the session, as the standard reports them.
TEST_F(LiveTrials, TheTrialATableButtonShowsIsTheOneSaveKeeps) {
  TMeasure* window =
      OpenOn({"--manoeuvre", "fvc", "--fvc", "4.0,4.6", "--fev1", "3.0,3.5"}, CM_MEASURE_FVC, MEASURE_FVC);
  ASSERT_NE(window, nullptr);
  for (const auto& [n, fvc, fev1] : {std::tuple{1, 4.0, 3.0}, std::tuple{2, 4.6, 3.5}}) {
    LungModel::TPatient p;
    p.FvcL = fvc;
    p.Fev1L = fev1;
    Trial(*window, n, MEASURE_FVC, RecordedOf(LungModel::ForcedManoeuvre(p), false));
    ASSERT_FALSE(HasFailure());
  }
  ASSERT_EQ(window->Contract().GetFirstOfTrialOrder(), 2) << "the best blow shown first";
  ASSERT_TRUE(Route(CM_TABLE1));
  EXPECT_EQ(window->Contract().GetFirstOfTrialOrder(), 1);
  const float shownPef = window->Buffers().GetActualBuffer(MEASURE_FVC, 0)[7];
  const float bestPef = window->Buffers().GetActualBuffer(MEASURE_FVC, 1)[7];
  ASSERT_NE(shownPef, bestPef) << "the two blows must differ in their flows";
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  const std::vector<std::vector<float>> rows = StoredRows("fvc.db", 19);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][7], shownPef) << "the flows of the trial shown, not the best";
  EXPECT_NEAR(rows[0][0], 4.6, VolumeTolerance(4.6)) << "the largest FVC";
  EXPECT_EQ(rows[0][2], window->Buffers().GetActualBuffer(MEASURE_FVC, 1)[2]) << "the largest FEV1";
}

// FVC 4.6 blown and saved, then a poorer 4.0: the best trial is the one
// stored already, so the second Save stores nothing and makes no second
// examination. A better 4.8 after it is a new result, and a kind saved
// again with a new result is an examination of its own.
TEST_F(LiveTrials, ASecondSaveOfTheTrialStoredAlreadyMakesNoSecondExamination) {
  TMeasure* window =
      OpenOn({"--manoeuvre", "fvc", "--fvc", "4.6,4.0,4.8", "--fev1", "3.5,3.0,3.6"}, CM_MEASURE_FVC, MEASURE_FVC);
  ASSERT_NE(window, nullptr);
  const std::array<std::array<double, 2>, 3> blown{{{4.6, 3.5}, {4.0, 3.0}, {4.8, 3.6}}};
  const auto blow = [&](int n) {
    LungModel::TPatient p;
    p.FvcL = blown[static_cast<std::size_t>(n - 1)][0];
    p.Fev1L = blown[static_cast<std::size_t>(n - 1)][1];
    Trial(*window, n, MEASURE_FVC, RecordedOf(LungModel::ForcedManoeuvre(p), false));
  };
  blow(1);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  ASSERT_EQ(Examinations(), 1);

  blow(2);
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(window->Contract().GetFirstOfTrialOrder(), 1) << "the stored trial is still the best";
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  EXPECT_EQ(Examinations(), 1);
  std::vector<std::vector<float>> rows = StoredRows("fvc.db", 19);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NEAR(rows[0][0], 4.6, VolumeTolerance(4.6));
  EXPECT_FALSE(window->HasUnsavedResults());
  EXPECT_FALSE(Enabled(CM_SAVE_MEASUREMENT));

  blow(3);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  EXPECT_EQ(Examinations(), 2);
  rows = StoredRows("fvc.db", 19);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NEAR(rows[1][0], 4.8, VolumeTolerance(4.8));
}

// The sample the simulator sends one second into the first blow of
// `flows`: the zero's 225 samples at rest, the start's 3 s of rest, the
// manoeuvre up to its blast (an expiration of 60 mL/s), then 100 more.
long OneSecondIntoTheFirstBlow(const std::vector<double>& flows) {
  const long blast = static_cast<long>(flows.size()) - 50 - RecordedOf(flows, false);
  return 225 + 300 + blast + 100;
}

// A flow sensor stuck at the end of its range (-32768 counts) from one
// second into the blow: the trial ends there, the user is told, the list
// names it, and Save stays greyed; reached past its greyed entry it stores
// nothing.
TEST_F(LiveTrials, ASaturatedSensorIsNamedAndItsTrialIsNotStored) {
  LungModel::TPatient blown;
  blown.FvcL = 4.6, blown.Fev1L = 3.5;
  const std::vector<double> flows = LungModel::ForcedManoeuvre(blown);
  TMeasure* window = OpenOn({"--manoeuvre", "fvc", "--fvc", "4.6", "--fev1", "3.5", "--stuck-after",
                             QString::number(OneSecondIntoTheFirstBlow(flows))},
                            CM_MEASURE_FVC, MEASURE_FVC);
  ASSERT_NE(window, nullptr);
  Trial(*window, 1, MEASURE_FVC, RecordedOf(flows, false));
  ASSERT_FALSE(HasFailure());
  const std::string port = "COM1 (" + Simulator->Path + ")";
  EXPECT_TRUE(Shown(8109, {port, "-32768", "-288.0"})) << "the user is told";
  const std::vector<std::string> lines = window->GetParamList()->GetLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), App->GetMessages().Format(9463, {"1"})), lines.end());
  EXPECT_EQ(window->Buffers().GetActualBuffer(MEASURE_FVC, 0)[0], 0.0f) << "no FVC of thousands of litres";
  EXPECT_FALSE(window->HasUnsavedResults());
  EXPECT_FALSE(Enabled(CM_SAVE_MEASUREMENT));
  App->GetActions()->Chain().Route(CM_SAVE_MEASUREMENT);
  QApplication::processEvents();
  EXPECT_EQ(Examinations(), 0);
  EXPECT_TRUE(StoredRows("fvc.db", 19).empty());
  for (const std::string& message : Sink.Texts())
    ADD_FAILURE() << "unexpected message: " << message;
}

// A fault report one second into the first blow (4.6 L), then a whole
// second blow (4.3 L): the first is named and no result, the second is
// what Save stores.
TEST_F(LiveTrials, ATrialCutByAFaultIsNotStoredAndTheWholeOneIs) {
  LungModel::TPatient first, second;
  first.FvcL = 4.6, first.Fev1L = 3.5;
  second.FvcL = 4.3, second.Fev1L = 3.3;
  TMeasure* window = OpenOn({"--manoeuvre", "fvc", "--fvc", "4.6,4.3", "--fev1", "3.5,3.3", "--fault-after",
                             QString::number(OneSecondIntoTheFirstBlow(LungModel::ForcedManoeuvre(first)))},
                            CM_MEASURE_FVC, MEASURE_FVC);
  ASSERT_NE(window, nullptr);
  Trial(*window, 1, MEASURE_FVC, RecordedOf(LungModel::ForcedManoeuvre(first), false));
  ASSERT_FALSE(HasFailure());
  EXPECT_TRUE(Shown(8105, {"COM1 (" + Simulator->Path + ")", "1"}));
  std::vector<std::string> lines = window->GetParamList()->GetLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), App->GetMessages().Format(9464, {"1"})), lines.end());
  EXPECT_EQ(window->Buffers().GetActualBuffer(MEASURE_FVC, 0)[0], 0.0f);
  EXPECT_FALSE(Enabled(CM_SAVE_MEASUREMENT));

  Trial(*window, 2, MEASURE_FVC, RecordedOf(LungModel::ForcedManoeuvre(second), false));
  ASSERT_FALSE(HasFailure());
  EXPECT_NEAR(window->Buffers().GetActualBuffer(MEASURE_FVC, 1)[0], 4.3, VolumeTolerance(4.3));
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  const std::vector<std::vector<float>> rows = StoredRows("fvc.db", 19);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NEAR(rows[0][0], 4.3, VolumeTolerance(4.3)) << "the whole blow, not the cut one";
  for (const std::string& message : Sink.Texts())
    ADD_FAILURE() << "unexpected message: " << message;
}

// Save measurement reached past its greyed menu entry (as another way in
// would): with nothing measured, and while a trial runs, it stores nothing.
TEST_F(LiveTrials, ASaveWithNothingToStoreStoresNothing) {
  TMeasure* window = OpenOn({"--manoeuvre", "fvc"}, CM_MEASURE_FVC, MEASURE_FVC);
  ASSERT_NE(window, nullptr);
  const auto savePastTheMenu = [this] {
    EXPECT_FALSE(Enabled(CM_SAVE_MEASUREMENT));
    App->GetActions()->Chain().Route(CM_SAVE_MEASUREMENT);
    QApplication::processEvents();
  };
  savePastTheMenu();
  EXPECT_EQ(Examinations(), 0) << "nothing measured";

  Sink.Answer = IDNO;
  ASSERT_TRUE(Route(CM_START));
  ASSERT_TRUE(WaitFor([&] { return window->IsRunning(); }, 2000));
  savePastTheMenu();
  EXPECT_EQ(Examinations(), 0) << "the trial runs";
  EXPECT_TRUE(window->IsRunning());
  ASSERT_TRUE(Route(CM_STOP));
  for (const std::string& message : Sink.Texts())
    ADD_FAILURE() << "unexpected message: " << message;
}

}  // namespace
