#include "special/tests/ProvocationFixture.h"

#include "common/CommandNumbers.h"
#include "common/ProvocationDose.h"
#include "platform/basekit/Message.h"
#include "platform/framework/Profile.h"
#include "special/provocation/ProvDialogModels.h"
#include "special/provocation/ProvocationStep.h"
#include "special/provocation/ProvocationTexts.h"

#include <optional>

using ModelTest = ProvocationFixture;

// Typed doses of one concentration (2.5 mg/ml), accumulating: FEV1 3.00 L at
// baseline, then 2.70, 2.50 and 2.35 L after 0.10, 0.20 and 0.40 ml.
// Changes by hand: 2.70 / 3.00 = 0.900 -> -10 %; 2.50 / 3.00 = 0.8333 ->
// -16.67 % (shown -17); 2.35 / 3.00 = 0.78333 -> -21.67 % (shown -22), past
// the limit of -20 %. Accumulated doses 0.10, 0.30, 0.70.
TEST_F(ModelTest, TypedDosesGiveLinesChangesAndTheCrossedLimit) {
  WriteIni("Histamine", "Type=0\nConcentration=2.5\nAccum=1\nMaximum=0.0\n");
  TProvocationModel model = Open();
  const auto ask = [](float dose) {
    return [dose](float, float, bool, short) { return std::optional<float>(dose); };
  };
  ASSERT_TRUE(model.CheckProvocationOK());
  EXPECT_EQ(model.NextCommand(), static_cast<short>(CM_MEASURE_FVC));
  EXPECT_TRUE(model.GetNextDose(ask(9.0f), nullptr));  // the baseline needs no dose
  model.AddDataToProvListBox({3.00f, 0.0f, 0.0f});
  for (const auto& [dose, fev1] : {std::pair{0.10f, 2.70f}, {0.20f, 2.50f}, {0.40f, 2.35f}}) {
    ASSERT_TRUE(model.CheckProvocationOK());
    ASSERT_TRUE(model.GetNextDose(ask(dose), nullptr));
    model.AddDataToProvListBox({fev1, 0.0f, 0.0f});
  }
  const std::vector<std::string> expected{
      "      0.00  3.00    0  0.00    0  0.00    0",
      " 2.5  0.10  2.70  -10  0.00    0  0.00    0",
      " 2.5  0.30  2.50  -17  0.00    0  0.00    0",
      " 2.5  0.70  2.35  -22  0.00    0  0.00    0",
  };
  EXPECT_EQ(model.Lines(), expected);
  EXPECT_TRUE(model.LimitReached());
  EXPECT_TRUE(model.LimitHit(0));
  EXPECT_FALSE(model.LimitHit(1));
  EXPECT_TRUE(model.Steps().ProvokedRow);
  EXPECT_NEAR(model.AccumulatedDose(), 0.70f, 1e-6f);
  // What the driver reads: the maximum as text, the accumulated dose.
  EXPECT_EQ(model.Steps().FallValue, "0.0");
  EXPECT_EQ(model.Steps().FallLimit, model.AccumulatedDose());
}

// The steps as the window shows them: a parameter the step's test did not
// measure (here the second, 0.00 in the stored line) is empty, with no
// change, like a parameter not chosen; a measured one shows its value and
// its change (2.70 / 3.00 -> -10 %).
TEST_F(ModelTest, AShownStepLeavesAValueNotMeasuredEmpty) {
  TProvStep step;
  step.Concentration = "2.5";
  step.Dose = 0.1f;
  step.Values = {2.70f, 0.0f, 4.10f};
  step.Changes = {-10.0f, 0.0f, -5.0f};
  const std::array<std::string, 8> cells = ProvocationStep::ShownCells(step, {true, true, false});
  EXPECT_EQ(cells[2], "2.70");
  EXPECT_EQ(cells[3], "-10");
  EXPECT_EQ(cells[4], "");
  EXPECT_EQ(cells[5], "");
  EXPECT_EQ(cells[6], "");
  EXPECT_EQ(cells[7], "");
}

// A change that rounds to nothing is no fall: 2.99 / 3.00 -> -0.33 % reads
// "0", not "-0"; -0.5 rounds to even (0), -0.6 to -1.
TEST_F(ModelTest, AChangeThatRoundsToNothingReadsZero) {
  TProvStep step;
  step.Concentration = "2.5";
  step.Dose = 0.1f;
  step.Values = {2.99f, 2.99f, 2.99f};
  step.Changes = {-0.33f, -0.5f, -0.6f};
  const std::array<std::string, 8> cells = ProvocationStep::Cells(step);
  EXPECT_EQ(cells[3], "   0");
  EXPECT_EQ(cells[5], "   0");
  EXPECT_EQ(cells[7], "  -1");
}

// The warning before a further dose names the parameter that crossed its
// limit, the limit and the last step's change, also once the parameter has
// come back: 2.35 / 3.00 -> -21.67 % (-22); 2.91 / 3.00 = 0.97 -> -3 %.
TEST_F(ModelTest, ACrossedLimitIsNamedWithItsLimitAndTheLastChange) {
  const TMessage english{"English", std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources" / "lang"};
  const std::string head = "The provocation has crossed a limit:\n";
  const std::string tail = "\nGive a further dose only when the patient's state allows it.";
  struct TCase {
    std::vector<float> fev1;
    std::string line;  // empty: no warning
  };
  const TCase cases[] = {
      {{3.00f}, ""},
      {{3.00f, 2.70f}, ""},
      {{3.00f, 2.35f}, "FEV1,0 has crossed its limit of -20 % of the baseline (last step: -22 %)."},
      {{3.00f, 2.35f, 2.91f}, "FEV1,0 has crossed its limit of -20 % of the baseline (last step: -3 %)."},
  };
  WriteIni("Histamine", "Type=0\nConcentration=2.5\nAccum=1\n");
  for (const TCase& c : cases) {
    TProvocationModel model = Open();
    for (const float fev1 : c.fev1)
      model.AddDataToProvListBox({fev1, 0.0f, 0.0f});
    EXPECT_EQ(ProvocationTexts::LimitCrossedText(english, model), c.line.empty() ? "" : head + c.line + tail)
        << c.fev1.size();
  }
}

TEST_F(ModelTest, ALimitOfZeroNeverFiresAndPositiveLimitsWatchARise) {
  WriteIni("Histamine", "Type=0\nConcentration=1\n", "Param1=FVC02\nLimit1=0\nParam2=PL04\nLimit2=35\n");
  TProvocationModel model = Open();
  model.AddDataToProvListBox({3.0f, 0.20f, 0.0f});
  model.AddDataToProvListBox({1.0f, 0.26f, 0.0f});  // -67 %; Raw +30 %
  EXPECT_FALSE(model.LimitReached());
  model.AddDataToProvListBox({1.0f, 0.27f, 0.0f});  // Raw 0.27 / 0.20 = 1.35: +35 % reaches +35
  EXPECT_TRUE(model.LimitHit(1));
  EXPECT_FALSE(model.LimitHit(0));
}

TEST_F(ModelTest, AQueueGivesItsItemsStepByStepThenEnds) {
  WriteIni("Metacholine", "Type=2\nQueue=0.5,1,2\nMaterialOfSolution=Salbutamol\n");
  TProvocationModel model = Open();
  EXPECT_EQ(model.QueueIndex(), -1);
  EXPECT_EQ(model.GetCurrentQueueItem(model.Setup().Queue), "0.00");
  model.AddDataToProvListBox({3.0f, 0.0f, 0.0f});
  EXPECT_EQ(model.StepList()[0].Concentration, "0.00");
  EXPECT_EQ(model.QueueIndex(), 0);
  for (std::string_view item : {"0.5", "1", "2"}) {
    EXPECT_FALSE(model.IsThereEndOfQueue());
    EXPECT_EQ(model.GetCurrentQueueItem(model.Setup().Queue), item);
    model.AddDataToProvListBox({2.9f, 0.0f, 0.0f});
    EXPECT_EQ(model.StepList().back().Concentration, item);
  }
  EXPECT_TRUE(model.IsThereEndOfQueue());
  // With a solvent to measure, a used-up queue does not block the step.
  EXPECT_TRUE(model.CheckProvocationOK());
}

// Each condition of the step check, one at a time, against a set-up that
// passes: typed doses, FVC, -20 %, a maximum of 1.0.
TEST_F(ModelTest, EveryConditionOfTheStepCheck) {
  struct TCase {
    std::string Name;
    std::string Section;
    std::string Params;
    std::function<void(TProvocationModel&)> Change;
    bool Ok;
  };
  const std::string section = "Type=0\nConcentration=1\nMaximum=1.0\n";
  const std::string params = "Param1=FVC02\nLimit1=-20\n";
  const auto none = [](TProvocationModel&) {};
  const std::vector<TCase> cases{
      {"passes", section, params, none, true},
      {"no parameter", section, "Param1=\n", none, false},
      {"diffusion code only", section, "", [](TProvocationModel& m) { m.SetParameter(0, 305, -20); }, false},
      {"limit 99", section, "Param1=FVC02\nLimit1=99\n", none, true},
      {"limit 100", section, "Param1=FVC02\nLimit1=100\n", none, false},
      {"limit -100", section, "Param1=FVC02\nLimit1=-100\n", none, false},
      {"nebulised, nebulizer not ready", section + "Mode=1\n", params, none, false},
      {"nebulised, nebulizer ready", section + "Mode=1\n", params, [](TProvocationModel& m) { m.NebulizerReady = true; },
       true},
      {"no fresh result", section, params, [](TProvocationModel& m) { m.Steps().UnsavedCopy = false; }, false},
      {"queue used up", "Type=1\nQueue=1\n", params,
       [](TProvocationModel& m) {
         m.AddDataToProvListBox({3, 0, 0});
         m.AddDataToProvListBox({3, 0, 0});
       },
       false},
      {"maximum reached exactly", section, params, [](TProvocationModel& m) { m.SetAccumulatedDose(1.0f); }, true},
      {"maximum passed", section, params, [](TProvocationModel& m) { m.SetAccumulatedDose(1.01f); }, false},
      {"maximum 0 is none", "Type=0\nConcentration=1\nMaximum=0.0\n", params,
       [](TProvocationModel& m) { m.SetAccumulatedDose(50.0f); }, true},
      {"finished", section, params, [](TProvocationModel& m) { m.Steps().End = true; }, false},
      {"nebulizer running", section, params, [](TProvocationModel& m) { m.Steps().NebulizerRunning = true; }, false},
  };
  for (const TCase& c : cases) {
    WriteIni("Histamine", c.Section, c.Params);
    TProvocationModel model(Ini);
    model.ReadSelectedProvParams();
    model.ReloadSetup();
    c.Change(model);
    EXPECT_EQ(model.CheckProvocationOK(), c.Ok) << c.Name;
  }
  Folder.Write("Halvetra.ini", "[Provocation]\nParam1=FVC02\nLimit1=-20\n");
  TProvocationModel noSetup = Open();
  EXPECT_FALSE(noSetup.CheckProvocationOK());
}

TEST_F(ModelTest, TheNextTestIsTheLowestCommandOfTheChosenParameters) {
  WriteIni("Histamine", "Type=0\nConcentration=1\n", "Param1=VC03\nLimit1=-10\nParam2=FVC02\nLimit2=-20\n");
  TProvocationModel model = Open();
  EXPECT_TRUE(model.CheckProvocationOK());
  EXPECT_EQ(model.NextCommand(), static_cast<short>(CM_MEASURE_FVC));
  // A changed column decides anew.
  model.SetParameter(1, -1, 0);
  EXPECT_EQ(model.NextCommand(), -1);
  EXPECT_TRUE(model.CheckProvocationOK());
  EXPECT_EQ(model.NextCommand(), static_cast<short>(CM_MEASURE_VC));
}

TEST_F(ModelTest, ACancelledDoseChangesNothingAndDosesStandAloneWithoutAccumulation) {
  WriteIni("Histamine", "Type=0\nConcentration=1\nAccum=0\n");
  TProvocationModel model = Open();
  model.AddDataToProvListBox({3, 0, 0});
  EXPECT_FALSE(model.GetNextDose([](float, float, bool, short) { return std::nullopt; }, nullptr));
  EXPECT_EQ(model.AccumulatedDose(), 0.0f);
  float offered = -1.0f;
  const auto ask = [&offered](float dose) {
    return [dose, &offered](float start, float, bool, short) {
      offered = start;
      return std::optional<float>(dose);
    };
  };
  ASSERT_TRUE(model.GetNextDose(ask(0.5f), nullptr));
  ASSERT_TRUE(model.GetNextDose(ask(0.25f), nullptr));
  EXPECT_EQ(offered, 0.5f);  // the dialog starts from the accumulated dose
  EXPECT_EQ(model.AccumulatedDose(), 0.25f);
}

TEST_F(ModelTest, ANebulisedDoseStartsTheNebulizerInsteadOfAccumulating) {
  WriteIni("Histamine", "Type=2\nQueue=1\nMode=1\n");
  TProvocationModel model = Open();
  model.AddDataToProvListBox({3, 0, 0});
  bool started = false;
  ASSERT_TRUE(model.GetNextDose([](float, float, bool, short) { return std::optional<float>(0.06f); },
                                [&started] { started = true; }));
  EXPECT_TRUE(started);
  EXPECT_EQ(model.StepDose, 0.06f);
  EXPECT_EQ(model.AccumulatedDose(), 0.0f);
}

// GetConcAndDose: with doses in mg the listed dose is divided by the
// concentration: 1.25 mg at 2.5 mg/ml is 0.5 ml.
TEST_F(ModelTest, ConcentrationAndDoseOfTheLastLine) {
  WriteIni("Histamine", "Type=0\nConcentration=2.5\n");
  TProvocationModel model = Open();
  double conc = -1.0;
  double dose = -1.0;
  EXPECT_FALSE(model.GetConcAndDose(conc, dose));
  EXPECT_EQ(conc, -1.0);  // no line: unchanged
  EXPECT_EQ(dose, -1.0);
  model.AddDataToProvListBox({3, 0, 0});
  model.SetAccumulatedDose(1.25f);
  model.AddDataToProvListBox({2.8f, 0, 0});
  model.Nebulizer.UnitOfDose = 1;
  ASSERT_TRUE(model.GetConcAndDose(conc, dose));
  EXPECT_DOUBLE_EQ(conc, 2.5);
  EXPECT_NEAR(dose, 0.5, 1e-6);
  model.Nebulizer.UnitOfDose = 0;
  model.GetConcAndDose(conc, dose);
  EXPECT_NEAR(dose, 1.25, 1e-6);

  // A zero concentration (the baseline line) leaves the dose undivided; a
  // five-character concentration and a dose of 100 or more are read whole.
  WriteIni("Histamine", "Type=1\nQueue=12.5\n");
  TProvocationModel wide = Open();
  wide.Nebulizer.UnitOfDose = 1;
  wide.SetAccumulatedDose(3.0f);
  wide.AddDataToProvListBox({3, 0, 0});
  wide.GetConcAndDose(conc, dose);
  EXPECT_EQ(conc, 0.0);
  EXPECT_NEAR(dose, 3.0, 1e-6);
  wide.SetAccumulatedDose(125.0f);
  wide.AddDataToProvListBox({3, 0, 0});
  wide.GetConcAndDose(conc, dose);
  EXPECT_DOUBLE_EQ(conc, 12.5);
  EXPECT_NEAR(dose, 10.0, 1e-6);  // 125 mg / 12.5 mg/ml
}

TEST_F(ModelTest, ParametersAndLimitsReadAndWriteBack) {
  Folder.Write("Halvetra.ini", "[Provocation]\nParam1=MVV01\nLimit1=-15\nParam2=VC03\nLimit2=abc\nParam3=XYZ\n");
  TProvocationModel model(Ini);
  const std::vector<TParamIssue> expected{{"Limit2", "abc"}, {"Param3", "XYZ"}};
  EXPECT_EQ(model.ReadSelectedProvParams(), expected);
  EXPECT_EQ(model.ParamCode(0), 201);
  EXPECT_EQ(model.Limit(0), -15);
  EXPECT_EQ(model.ParamCode(1), 103);
  EXPECT_EQ(model.Limit(1), 0);      // unreadable: left as it was
  EXPECT_EQ(model.ParamCode(2), 0);  // unknown prefix: left as it was (0 after construction)

  model.SetParameter(2, -1, 5);  // no parameter: no limit
  EXPECT_EQ(model.Limit(2), 0);
  model.SetParameter(0, 201, -1);
  const TProfile profile("Provocation", Ini);
  EXPECT_EQ(profile.GetString("Param1"), "MVV01");
  EXPECT_EQ(profile.GetString("Limit1"), "-1");
  EXPECT_EQ(profile.GetString("Param2"), "VC03");
  EXPECT_EQ(profile.GetString("Limit2"), "0");
  EXPECT_EQ(profile.GetString("Param3"), "");
  EXPECT_EQ(profile.GetString("Limit3"), "");

  TProvocationModel again(Ini);
  EXPECT_TRUE(again.ReadSelectedProvParams().empty());
  EXPECT_EQ(again.ParamCode(0), 201);
  EXPECT_EQ(again.Limit(0), -1);
  EXPECT_EQ(again.ParamCode(2), -1);
}

TEST_F(ModelTest, AnUnusableSetupBlocksEveryStep) {
  WriteIni("Histamine", "Type=1\nQueue=0.5,1,2,4,8,16,32,64,128,256,512,1024,2048,4096,8192,9999,1\n");
  TProvocationModel model = Open();
  ASSERT_EQ(model.SetupIssues().size(), 1u);
  EXPECT_EQ(model.SetupIssues()[0].Kind, TSetupIssue::TKind::QueueTooLong);
  EXPECT_FALSE(model.CheckProvocationOK());
  EXPECT_EQ(model.Setup().Queue.size(), 59u);  // kept as written
}

// The counted dose: 6000 sprayed samples (a minute) of the purple head's
// 0.12 ml/min are 0.12 ml; in mg at 2.5 mg/ml that is 0.3 mg.
TEST_F(ModelTest, CountedDoseFromSprayedSamples) {
  WriteIni("Histamine", "Type=0\nConcentration=2.5\nMode=1\nHead=0\n");
  TProvocationModel model = Open();
  EXPECT_NEAR(model.CountedDose(6000), 0.12f, 1e-6f);
  EXPECT_NEAR(model.CountedDose(3000), 0.06f, 1e-6f);
  model.Nebulizer.UnitOfDose = 1;
  model.TakeCurrentConcentration();
  EXPECT_NEAR(model.CountedDose(6000), 0.3f, 1e-6f);
  WriteIni("Histamine", "Type=0\nConcentration=2.5\nMode=1\nHead=1\n");
  model.ReloadSetup();
  model.Nebulizer.UnitOfDose = 0;
  EXPECT_NEAR(model.CountedDose(6000), 0.3f, 1e-6f);  // the green head's 0.3 ml/min
}

// A maximum, type or concentration that is no sound number is named and
// never widens what may be given: read as 0, "abc" and "1e39" would mean
// no maximum (10 ml after 0.5 passing without a word), and "nan" and "-1"
// would refuse every dose without saying why. Each is an issue that
// blocks the step, and the dose check under it refuses 10 ml after 0.5
// whatever the text. Sound values: an empty maximum and "0" are none
// (10 ml passes), "1.0" keeps 0.5 + 10 out and 0.5 + 0.5 in.
TEST_F(ModelTest, ASetupValueThatIsNoNumberIsNamedAndWidensNothing) {
  using TKind = TSetupIssue::TKind;
  struct TCase {
    const char* section;
    std::optional<TSetupIssue> issue;
    bool tenAfterHalf;  // the dose check: 10 ml more after 0.5 ml
  };
  const std::vector<TCase> cases{
      {"Maximum=abc\n", TSetupIssue{TKind::NotANumber, "Maximum", "abc"}, false},
      {"Maximum=1e39\n", TSetupIssue{TKind::NotANumber, "Maximum", "1e39"}, false},
      {"Maximum=nan\n", TSetupIssue{TKind::NotANumber, "Maximum", "nan"}, false},
      {"Maximum=-1\n", TSetupIssue{TKind::NotANumber, "Maximum", "-1"}, false},
      {"Maximum=1.0.0\n", TSetupIssue{TKind::NotANumber, "Maximum", "1.0.0"}, false},
      {"Maximum=\n", std::nullopt, true},
      {"Maximum=0\n", std::nullopt, true},
      {"Maximum=1.0\n", std::nullopt, false},
      {"Maximum=1.0\nType=65535\n", TSetupIssue{TKind::NoSuchType, "Type", "65535"}, false},
      {"Maximum=1.0\nType=abc\n", TSetupIssue{TKind::NoSuchType, "Type", "abc"}, false},
      {"Maximum=1.0\nConcentration=-2.5\n", TSetupIssue{TKind::NotANumber, "Concentration", "-2.5"}, false},
      {"Maximum=1.0\nConcentration=abc\n", TSetupIssue{TKind::NotANumber, "Concentration", "abc"}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.section);
    WriteIni("Histamine", std::string("Accum=1\n") + c.section);
    TProvocationModel model = Open();
    if (c.issue) {
      EXPECT_EQ(model.SetupIssues(), std::vector<TSetupIssue>{*c.issue});
      EXPECT_FALSE(model.CheckProvocationOK());
    } else {
      EXPECT_TRUE(model.SetupIssues().empty());
      EXPECT_TRUE(model.CheckProvocationOK());
    }
    TProvInputModel dose(0.5f, model.MaximumDose(), true, 0);
    dose.SetDoseText("10");
    EXPECT_EQ(dose.IsOkEnabled(), c.tenAfterHalf);
    dose.SetDoseText("0.5");
    EXPECT_EQ(dose.IsOkEnabled(), !c.issue || c.issue->Key != "Maximum");
  }
}

// The texts that name them, and what a column shows after a parameter or
// limit it could not read: "XYZ" leaves the first column as it was after
// opening (FVC, the parameter of code 0, limit 0), "FVC99" names no
// parameter; the message says which.
TEST_F(ModelTest, AnUnreadableColumnSaysWhatItNowShows) {
  const TMessage texts("English", std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources/lang");
  Folder.Write("Halvetra.ini", "[Provocation]\nParam1=XYZ\nParam2=FVC99\nParam3=VC03\nLimit3=abc\n");
  TProvocationModel model(Ini);
  const std::vector<TParamIssue> issues = model.ReadSelectedProvParams();
  ASSERT_EQ(issues.size(), 3u);
  EXPECT_EQ(ProvocationTexts::IssueText(texts, issues[0], model),
            texts.Format(9245, {"Param1", "XYZ", "FVC with a limit of 0 %"}));
  EXPECT_EQ(ProvocationTexts::IssueText(texts, issues[1], model),
            texts.Format(9245, {"Param2", "FVC99", "no parameter"}));
  EXPECT_EQ(ProvocationTexts::IssueText(texts, issues[2], model),
            texts.Format(9245, {"Limit3", "abc", "TV with a limit of 0 %"}));
  for (const TParamIssue& issue : issues)
    EXPECT_EQ(ProvocationTexts::IssueText(texts, issue, model).find("previous"), std::string::npos);
  WriteIni("Histamine", "Maximum=abc\n");
  const TProvocationModel bad = Open();
  ASSERT_EQ(bad.SetupIssues().size(), 1u);
  EXPECT_NE(ProvocationTexts::IssueText(texts, bad.SetupIssues()[0], "Histamine").find(texts.LoadStringA(9530)),
            std::string::npos);
}

// Doses as typed: a dosimeter protocol's 0.025 and 0.0125 ml, accumulating
// to 0.025 and 0.0375 ml (0.025 + 0.0125 by hand), stand in the list, the
// sheet and the stored stage as typed; a 4-character box once made 0.025
// 0.02 (20 % short) and every dose was kept to two decimals. Two decimals
// stay the least: 0.1 is "0.10", 12.5 is "12.50".
TEST_F(ModelTest, ASmallDoseIsKeptAsTyped) {
  for (const auto& [dose, text] : {std::pair{0.1f, "0.10"}, {0.7f, "0.70"}, {0.025f, "0.025"}, {0.0125f, "0.0125"},
                                   {0.0375f, "0.0375"}, {0.00125f, "0.00125"}, {12.5f, "12.50"}, {0.0f, "0.00"}})
    EXPECT_EQ(ProvocationDose::Text(dose), text) << dose;

  WriteIni("Metacholine", "Type=0\nConcentration=2.5\nAccum=1\nMaximum=1.0\n");
  TProvocationModel model = Open();
  model.AddDataToProvListBox({3.00f, 0, 0});
  for (const auto& [dose, fev1] : {std::pair{0.025f, 2.85f}, {0.0125f, 2.70f}}) {
    ASSERT_TRUE(model.GetNextDose([dose](float, float, bool, short) { return std::optional<float>(dose); }, nullptr));
    model.AddDataToProvListBox({fev1, 0, 0});
  }
  // 2.85 / 3.00 -> -5 %, 2.70 / 3.00 -> -10 %.
  EXPECT_EQ(model.Lines()[1], " 2.5 0.025  2.85   -5  0.00    0  0.00    0");
  EXPECT_EQ(model.Lines()[2], " 2.5 0.0375  2.70  -10  0.00    0  0.00    0");
  EXPECT_EQ(ProvocationStep::Cells(model.StepList()[2])[1], "0.0375");
  double concentration = 0.0;
  double dose = 0.0;
  ASSERT_TRUE(model.GetConcAndDose(concentration, dose));
  EXPECT_NEAR(dose, 0.0375, 1e-6);
}

// The solvent measured after the end joins the list with its change from
// the baseline (FEV1 2.91 / 3.00 -> -3 %) and neither concentration nor
// dose; the stored dose stays the last dose given, and the graph plots
// the doses only.
TEST_F(ModelTest, TheSolventsMeasurementJoinsTheList) {
  WriteIni("Histamine", "Type=0\nConcentration=2.5\nAccum=1\nMaterialOfSolution=Salbutamol\n");
  TProvocationModel model = Open();
  model.AddDataToProvListBox({3.00f, 0, 0});
  model.SetAccumulatedDose(0.4f);
  model.AddDataToProvListBox({2.35f, 0, 0});
  model.Steps().End = true;
  model.AddDataToProvListBox({2.91f, 0, 0});
  ASSERT_EQ(model.Lines().size(), 3u);
  EXPECT_EQ(model.Lines()[2], "            2.91   -3  0.00    0  0.00    0");
  EXPECT_EQ(model.DoseSteps().size(), 2u);
  double concentration = 0.0;
  double dose = 0.0;
  ASSERT_TRUE(model.GetConcAndDose(concentration, dose));
  EXPECT_DOUBLE_EQ(concentration, 2.5);
  EXPECT_NEAR(dose, 0.4, 1e-6);
}

// The solvent's value past the limit marks its column (FEV1 2.35 / 3.00 ->
// -21.7 %, past -20 %) as a dose step's does; the doses are over, so no
// further dose is warned of.
TEST_F(ModelTest, ASolventValuePastTheLimitMarksItsColumn) {
  WriteIni("Histamine", "Type=0\nConcentration=2.5\nAccum=1\nMaterialOfSolution=Salbutamol\n");
  TProvocationModel model = Open();
  model.AddDataToProvListBox({3.00f, 0, 0});
  model.AddDataToProvListBox({2.85f, 0, 0});  // -5 %
  ASSERT_FALSE(model.LimitHit(0));
  model.Steps().End = true;
  model.AddDataToProvListBox({2.35f, 0, 0});
  EXPECT_TRUE(model.LimitHit(0));
  EXPECT_FALSE(model.LimitReached());
}

// A series kept as the window holds it comes back as it was: the set-up,
// the parameters and limits, every line with its dose and changes, the
// column its limit marks; it is over, takes no step and keeps its set-up
// whatever the settings file says now.
TEST_F(ModelTest, AStoredSeriesComesBackAsItWasMeasured) {
  WriteIni("Histamine", "Type=0\nConcentration=2.5\nAccum=0\nMaximum=1.0\nMaterialOfSolution=Salbutamol\n");
  TProvocationModel measured = Open();
  const auto ask = [](float dose) {
    return [dose](float, float, bool, short) { return std::optional<float>(dose); };
  };
  measured.AddDataToProvListBox({3.70f, 0, 0});
  for (const auto& [dose, fev1] : {std::pair{0.10f, 2.90f}, {0.20f, 2.60f}}) {
    ASSERT_TRUE(measured.GetNextDose(ask(dose), nullptr));
    measured.AddDataToProvListBox({fev1, 0, 0});
  }
  const TProvocationSeries series = measured.Series();
  ASSERT_EQ(series.Steps.size(), 3u);
  EXPECT_FLOAT_EQ(series.Steps[2].StepDose, 0.20f);
  EXPECT_FLOAT_EQ(series.Steps[2].Dose, 0.20f);  // each step alone
  EXPECT_EQ(series.Setup.Agent, "Histamine");
  EXPECT_EQ(series.Limits[0], -20);

  WriteIni("Metacholine", "Type=1\nQueue=0.5,1\n");
  TProvocationModel shown = Open();
  shown.LoadStored(series);
  shown.ReloadSetup();  // as every paint does
  EXPECT_TRUE(shown.IsStored());
  EXPECT_EQ(shown.Lines(), measured.Lines());
  EXPECT_EQ(shown.Setup().Material, "Histamine");
  EXPECT_EQ(shown.Setup().MaterialOfSolution, "Salbutamol");
  EXPECT_EQ(shown.Limit(0), -20);
  EXPECT_TRUE(shown.LimitHit(0));  // 2.60 / 3.70 -> -29.7 %
  EXPECT_EQ(shown.DoseStepsText(), "0.10, 0.20");
  EXPECT_FALSE(shown.CheckProvocationOK());
  EXPECT_TRUE(shown.Finished());
}

namespace {

// The dose dialog answered with `dose`.
TProvocationModel::TAskDose AskedDose(float dose) {
  return [dose](float, float, bool, short) { return std::optional<float>(dose); };
}

}  // namespace

// A queue of 0.5, 1 and 2 mg/ml with typed doses that accumulate: the
// baseline (queue item "0.00"), then 0.10 ml of 0.5 and 0.20 ml of 1, and
// the run ends. Taken back into a window whose settings name another agent,
// the series goes on where it stopped: the next item is the third, "2", the
// dose given so far 0.10 + 0.20 = 0.30 ml, and the settings file names the
// series' agent and its set-up again, so every paint keeps them.
TEST_F(ModelTest, AnInterruptedSeriesGoesOnWhereItStopped) {
  WriteIni("Metacholine", "Type=2\nQueue=0.5,1,2\nAccum=1\nMaximum=1.0\nConcentration=9\n");
  TProvocationModel measured = Open();
  measured.AddDataToProvListBox({3.0f, 0, 0});
  for (const auto& [dose, fev1] : {std::pair{0.10f, 2.85f}, {0.20f, 2.70f}}) {
    ASSERT_TRUE(measured.GetNextDose(AskedDose(dose), nullptr));
    measured.AddDataToProvListBox({fev1, 0, 0});
  }
  const TProvocationSeries series = measured.Series();

  // Since then another agent was chosen, and the queue of this one changed.
  Folder.Write("Halvetra.ini", "[Provocation]\nMaterial=Histamine\nParam1=VC03\nLimit1=-10\n"
                               "[Histamine]\nType=0\nConcentration=2.5\n"
                               "[Metacholine]\nType=2\nQueue=0.5,1\nAccum=1\nMaximum=1.0\nConcentration=9\n");
  TProvocationModel resumed = Open();
  resumed.Resume(series);
  resumed.ReloadSetup();  // as every paint does
  EXPECT_FALSE(resumed.IsStored());
  EXPECT_FALSE(resumed.Finished());
  EXPECT_EQ(resumed.Setup().Material, "Metacholine");
  EXPECT_EQ(resumed.Lines(), measured.Lines());
  EXPECT_EQ(resumed.ParamCode(0), series.Codes[0]);
  EXPECT_EQ(resumed.Limit(0), -20);
  EXPECT_EQ(resumed.QueueIndex(), 2);
  EXPECT_EQ(resumed.GetCurrentQueueItem(resumed.Setup().Queue), "2");
  EXPECT_NEAR(resumed.AccumulatedDose(), 0.30f, 1e-6f);
  EXPECT_TRUE(resumed.CheckProvocationOK()) << "the next step may be taken";
  ASSERT_TRUE(resumed.GetNextDose(AskedDose(0.40f), nullptr));
  resumed.AddDataToProvListBox({2.30f, 0, 0});
  EXPECT_EQ(resumed.StepList().back().Concentration, "2");
  EXPECT_NEAR(resumed.StepList().back().Dose, 0.70f, 1e-6f);
  EXPECT_TRUE(resumed.LimitHit(0));  // 2.30 / 3.00 -> -23.3 %
  // The material's keys the window does not read stay as they were.
  EXPECT_EQ(TProfile("Metacholine", Ini).GetString("Queue", ""), "0.5,1,2");
  EXPECT_EQ(TProfile("Metacholine", Ini).GetString("Concentration", ""), "9");
  EXPECT_EQ(TProfile("Provocation", Ini).GetString("Limit1", ""), "-20");

  // A series whose solvent was measured is over.
  TProvocationSeries ended = series;
  ended.Steps.push_back({"", 0.0f, 0.0f, true, {2.9f, 0, 0}, {}});
  TProvocationModel over = Open();
  over.Resume(ended);
  EXPECT_TRUE(over.Finished());
  EXPECT_FALSE(over.CheckProvocationOK());
}

// A dose typed after the last line (0.20 ml on 0.10 ml, accumulating) is
// kept with the series though nothing was measured after it: taken back,
// the list has its two lines and the next line shows 0.10 + 0.20 = 0.30 ml
// given in a step of 0.20 ml, not the dose of the line before.
TEST_F(ModelTest, ADoseGivenAfterTheLastLineIsKeptForARestart) {
  WriteIni("Metacholine", "Type=0\nConcentration=2.5\nAccum=1\nMaximum=1.0\n");
  TProvocationModel measured = Open();
  measured.AddDataToProvListBox({3.0f, 0, 0});
  ASSERT_TRUE(measured.GetNextDose(AskedDose(0.10f), nullptr));
  measured.AddDataToProvListBox({2.8f, 0, 0});
  EXPECT_EQ(measured.KeptSeries(), measured.Series()) << "no dose since the last line";
  ASSERT_TRUE(measured.GetNextDose(AskedDose(0.20f), nullptr));
  const TProvocationSeries kept = measured.KeptSeries();
  ASSERT_EQ(kept.Steps.size(), 3u);
  EXPECT_TRUE(TProvocationModel::IsGivenDose(kept.Steps.back()));
  EXPECT_FALSE(TProvocationModel::IsGivenDose(kept.Steps.front()));

  TProvocationModel resumed = Open();
  resumed.Resume(kept);
  EXPECT_EQ(resumed.Lines(), measured.Lines());
  EXPECT_NEAR(resumed.AccumulatedDose(), 0.30f, 1e-6f);
  EXPECT_EQ(resumed.KeptSeries().Steps.size(), 3u) << "kept again until its measurement is filed";
  EXPECT_FALSE(resumed.CheckProvocationOK()) << "no further dose before the measurement after this one";
  resumed.AddDataToProvListBox({2.5f, 0, 0});
  EXPECT_NEAR(resumed.StepList().back().Dose, 0.30f, 1e-6f);
  EXPECT_NEAR(resumed.StepList().back().StepDose, 0.20f, 1e-6f);
  EXPECT_EQ(resumed.KeptSeries(), resumed.Series());
}

// A dose stands in the list as given from the moment it is given until its
// measurement is filed, whether typed or nebulised: its row has the
// concentration and the dose its line will show, and says it is not
// measured; the measurement filed replaces it with the line of those very
// numbers. Typed, accumulating: 0.13 ml after 0.10 ml of 2.5 mg/ml is
// 0.23 ml in all. Nebulised to a target of 0.05 of the queue's first item,
// 0.5 mg/ml, in mg: nothing shows while the nebulizer runs, 0.05 mg once it
// has stopped.
TEST_F(ModelTest, ADoseGivenStandsInTheListUntilItsMeasurementIsFiled) {
  const TMessage english{"English", std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources" / "lang"};
  const std::string notMeasured = english.LoadStringA(9926);
  struct TCase {
    const char* setup;
    short unit;
    std::vector<float> earlier;  // doses measured before
    float dose;
    std::string line;  // the given dose's row
    std::string text;  // the dose given, as the status line names it
  };
  const TCase cases[] = {
      {"Type=0\nConcentration=2.5\nAccum=1\n", 0, {0.10f}, 0.13f, " 2.5  0.23 " + notMeasured,
       "0.13 ml (0.23 ml in all)"},
      {"Type=0\nConcentration=2.5\nAccum=1\n", 0, {}, 0.13f, " 2.5  0.13 " + notMeasured, "0.13 ml"},
      {"Type=2\nQueue=0.5,1,2\nMode=1\n", 1, {}, 0.05f, " 0.5  0.05 " + notMeasured, "0.05 mg"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    WriteIni("Histamine", c.setup);
    TProvocationModel model = Open();
    model.Nebulizer.UnitOfDose = c.unit;
    model.AddDataToProvListBox({3.00f, 0, 0});
    for (const float dose : c.earlier) {
      ASSERT_TRUE(model.GetNextDose(AskedDose(dose), nullptr));
      model.AddDataToProvListBox({2.90f, 0, 0});
    }
    EXPECT_FALSE(model.GivenDose()) << "no dose since the last line";
    const bool nebulised = model.Setup().Mode != 0;
    ASSERT_TRUE(model.GetNextDose(AskedDose(c.dose), [&model] { model.Steps().NebulizerRunning = true; }));
    if (nebulised) {
      EXPECT_FALSE(model.GivenDose()) << "the nebulizer runs: nothing is given in all yet";
      model.AccumulateStepDose();  // as the run's stop does
    }
    const std::optional<TProvStep> given = model.GivenDose();
    ASSERT_TRUE(given);
    EXPECT_TRUE(ProvocationStep::IsGivenDose(given->Values));
    EXPECT_EQ(ProvocationTexts::GivenDoseLine(english, *given), c.line);
    EXPECT_EQ(ProvocationTexts::GivenDoseText(english, model), c.text);
    const std::size_t lines = model.StepList().size();

    model.AddDataToProvListBox({2.50f, 0, 0});
    EXPECT_FALSE(model.GivenDose()) << "filed: the line stands in its place";
    EXPECT_EQ(ProvocationTexts::GivenDoseText(english, model), "");
    ASSERT_EQ(model.StepList().size(), lines + 1);
    const TProvStep& filed = model.StepList().back();
    EXPECT_EQ(filed.Concentration, given->Concentration);
    EXPECT_EQ(filed.Dose, given->Dose);
    EXPECT_EQ(filed.StepDose, given->StepDose);
    EXPECT_EQ(model.Lines().back().substr(0, 10), c.line.substr(0, 10));
  }
}
