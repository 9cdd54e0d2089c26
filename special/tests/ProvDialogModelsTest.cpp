/*
 * Tests the models behind the provocation set-up, parameter and dose dialogs without any window:
 * each model is built from the ini file or from plain values, given what a user would type, and
 * checked on what it shows, whether OK is enabled and what it stores. The set-up model reflects
 * the file only after Load, and Store writes the material and solution lists, the chosen material
 * and that material's section back, where TProfile reads them. The parameter model maps a
 * parameter code to a list selection and judges the limit text. The dose model judges a typed dose
 * against the start and the maximum.
 */
#include "special/provocation/ProvDialogModels.h"

#include "platform/framework/Profile.h"
#include "special/tests/ProvocationFixture.h"

#include <limits>

using SetupDialogTest = ProvocationFixture;

// With no material in the ini, every choice is NoChoice and the maximum shows its default "1.0".
// OK stays off because no material is named.
TEST_F(SetupDialogTest, OpeningWithoutMaterialChoosesNothing) {
  TProvSetupModel setup(Ini, true);
  setup.Load();
  EXPECT_EQ(setup.GetType(), TProvSetupModel::NoChoice);
  EXPECT_EQ(setup.GetMode(), TProvSetupModel::NoChoice);
  EXPECT_EQ(setup.GetHead(), TProvSetupModel::NoChoice);
  EXPECT_TRUE(setup.QueueEnabled());
  EXPECT_TRUE(setup.ConcentrationEnabled());
  EXPECT_EQ(setup.GetMaximum(), "1.0");
  EXPECT_FALSE(setup.IsOkEnabled());
  EXPECT_EQ(setup.UnitLabel(), "ml");
}

TEST_F(SetupDialogTest, AStoredQueueFillsTheBoxesAndWritesBackTheSame) {
  // UnitOfDose=1 turns the unit label from the default "ml" into "mg". Type=2 enables the queue
  // boxes but not the concentration.
  Folder.Write("Halvetra.ini",
               "[Nebulizer]\nUnitOfDose=1\n[Material of Provocation]\nMaterial1=Metacholine\n[Provocation]\n"
               "Material=Metacholine\n[Metacholine]\nMode=1\nType=2\nQueue=0.5,1,2\nHead=1\nMaximum=4.0\nAccum=1\n");
  TProvSetupModel setup(Ini, true);
  setup.Load();
  EXPECT_EQ(setup.MaterialIndex(), 0);
  EXPECT_EQ(setup.GetType(), 2);
  EXPECT_TRUE(setup.QueueEnabled());
  EXPECT_FALSE(setup.ConcentrationEnabled());
  EXPECT_EQ(setup.QueueBoxes()[0], "0.5");
  EXPECT_EQ(setup.QueueBoxes()[2], "2");
  EXPECT_EQ(setup.QueueBoxes()[3], "");
  EXPECT_EQ(setup.UnitLabel(), "mg");
  ASSERT_TRUE(setup.IsOkEnabled());
  ASSERT_TRUE(setup.Store());
  EXPECT_EQ(TProfile("Metacholine", Ini).GetString("Queue"), "0.5,1,2");
  // Metacholine is already Material1, so storing does not add it to the list a second time.
  EXPECT_EQ(TProfile("Material of Provocation", Ini).GetString("Material2"), "");  // not written twice

  // A gap ends the queue.
  setup.SetQueueBox(1, "");
  // The boxes are now "0.5", "" and "2": storing stops at the first empty box, so only "0.5" is
  // written.
  ASSERT_TRUE(setup.Store());
  EXPECT_EQ(TProfile("Metacholine", Ini).GetString("Queue"), "0.5");
}

// With false as the second argument, the nebulised mode is disabled, and the file's Mode=1 comes
// back as 0 both on screen and in the stored section.
TEST_F(SetupDialogTest, WithoutNebulizerTheTypedModeIsShownAndStored) {
  WriteIni("Histamine", "Mode=1\nType=0\nConcentration=1\n");
  TProvSetupModel setup(Ini, false);
  setup.Load();
  EXPECT_FALSE(setup.ModeNebulisedEnabled());
  EXPECT_EQ(setup.GetMode(), 0);
  ASSERT_TRUE(setup.Store());
  EXPECT_EQ(TProfile("Histamine", Ini).GetInt("Mode", 9), 0);
}

// A name that is already listed only loads its section when the field is left. A new name is
// appended to the list and starts from the defaults (type 0, maximum "1.0"). The solution list
// works the same way.
TEST_F(SetupDialogTest, ATypedNameJoinsTheListOnceAndLoadsItsSection) {
  Folder.Write("Halvetra.ini", "[Material of Provocation]\nMaterial1=Histamine\n[Histamine]\nType=1\nQueue=1,2\n");
  TProvSetupModel setup(Ini, true);
  setup.Load();
  setup.EditMaterial("Histamine");
  setup.MaterialLeft();
  EXPECT_EQ(setup.Materials().size(), 1u);
  EXPECT_EQ(setup.GetType(), 1);  // its section loaded
  setup.EditMaterial("Adenosine");
  setup.MaterialLeft();
  EXPECT_EQ(setup.Materials(), (std::vector<std::string>{"Histamine", "Adenosine"}));
  EXPECT_EQ(setup.GetType(), 0);  // a new name: the defaults
  EXPECT_EQ(setup.GetMaximum(), "1.0");
  setup.SetConcentration("2.5");
  setup.EditSolution("Salbutamol");
  setup.SolutionLeft();
  ASSERT_TRUE(setup.Store());
  EXPECT_EQ(ProvocationSetup::ReadList(Ini, ProvocationSetup::MaterialListSection),
            (std::vector<std::string>{"Histamine", "Adenosine"}));
  EXPECT_EQ(ProvocationSetup::ReadList(Ini, ProvocationSetup::SolutionListSection),
            (std::vector<std::string>{"Salbutamol"}));
  EXPECT_EQ(TProfile("Provocation", Ini).GetString("Material"), "Adenosine");
  EXPECT_EQ(TProfile("Adenosine", Ini).GetString("MaterialOfSolution"), "Salbutamol");
}

// Type 0 needs a concentration. Types 1 and 2 need a numeric first queue box, and every later box
// that is filled must also be numeric, so "1,5" fails. A material name that is empty, holds a
// bracket or holds a newline cannot name an ini section, so OK stays off and Store fails.
TEST_F(SetupDialogTest, OkNeedsWhatTheTypeUsesAndANameThatNamesASection) {
  TProvSetupModel setup(Ini, true);
  setup.Load();
  setup.EditMaterial("Histamine");
  setup.SetType(0);
  EXPECT_FALSE(setup.IsOkEnabled());  // no concentration
  setup.SetConcentration("2.5");
  EXPECT_TRUE(setup.IsOkEnabled());
  // A maximum or concentration that is no number of at least 0 is not
  // stored: the window would refuse to take a step with it.
  for (const char* bad : {"-1", "abc", "1.0.0"}) {
    setup.SetMaximum(bad);
    EXPECT_FALSE(setup.IsOkEnabled()) << "maximum " << bad;
    setup.SetMaximum("1.0");
    setup.SetConcentration(bad);
    EXPECT_FALSE(setup.IsOkEnabled()) << "concentration " << bad;
    setup.SetConcentration("2.5");
  }
  // An empty maximum means there is no maximum and is accepted.
  setup.SetMaximum("");  // no maximum
  EXPECT_TRUE(setup.IsOkEnabled());
  for (int type : {1, 2}) {
    setup.SetType(type);
    setup.SetQueueBox(0, "");
    EXPECT_FALSE(setup.IsOkEnabled()) << "empty first box, type " << type;
    setup.SetQueueBox(0, "a");
    EXPECT_FALSE(setup.IsOkEnabled()) << "not numeric";
    setup.SetQueueBox(0, "0.5");
    setup.SetQueueBox(3, "1,5");
    EXPECT_FALSE(setup.IsOkEnabled()) << "a later box not numeric";
    setup.SetQueueBox(3, "");
    EXPECT_TRUE(setup.IsOkEnabled());
  }
  for (std::string bad : {"", "a]b", "[a", "a\nb"}) {
    setup.EditMaterial(bad);
    EXPECT_FALSE(setup.IsOkEnabled()) << bad;
    EXPECT_FALSE(setup.Store());
  }
}

TEST_F(SetupDialogTest, AHandEditedSetupThatDoesNotFitIsReportedOnLoading) {
  // The queue has 17 values. The 16 boxes take the first 16 (box 15 holds "9999"), the rest is
  // dropped, and one QueueTooLong issue is reported.
  WriteIni("Histamine", "Type=1\nQueue=0.5,1,2,4,8,16,32,64,128,256,512,1024,2048,4096,8192,9999,1\n");
  TProvSetupModel setup(Ini, true);
  setup.Load();
  ASSERT_EQ(setup.LoadIssues().size(), 1u);
  EXPECT_EQ(setup.LoadIssues()[0].Kind, TSetupIssue::TKind::QueueTooLong);
  EXPECT_EQ(setup.QueueBoxes()[15], "9999");

  Folder.Write("Halvetra.ini", "[Provocation]\nMaterial=a]b\n");
  TProvSetupModel bad(Ini, true);
  bad.Load();
  ASSERT_EQ(bad.LoadIssues().size(), 1u);
  EXPECT_EQ(bad.LoadIssues()[0].Kind, TSetupIssue::TKind::MaterialName);
  bad.SetType(0);
  bad.SetConcentration("1");
  // A stored material name that cannot name a section keeps OK off even when the type and
  // concentration are valid.
  EXPECT_FALSE(bad.IsOkEnabled());
}

TEST(ProvParamDialog, SelectionFromTheCodeAndOkByTheLimit) {
  // Codes map to list indexes: 418 to 45, 500 to 46, -1 to the empty item 0. Code 305 maps to -1,
  // so nothing is selected.
  EXPECT_EQ(TProvParamModel(418, -20).Selection(), 45);
  EXPECT_EQ(TProvParamModel(500, -20).Selection(), 46);
  EXPECT_EQ(TProvParamModel(-1, 0).Selection(), 0);
  EXPECT_EQ(TProvParamModel(305, 0).Selection(), -1);  // a diffusion code selects nothing
  EXPECT_EQ(TProvParamModel(2, -20).LimitText(), "-20");

  TProvParamModel param(2, -20);
  struct TCase {
    const char* Limit;
    bool Ok;
  };
  // The limit must be a nonzero number strictly between -100 and 100: 99 and -99 pass, while 100,
  // -100, 0, text and an empty edit fail.
  for (const TCase c : {TCase{"-20", true}, {"0", false}, {"101", false}, {"100", false}, {"99", true}, {"-99", true},
                        {"-100", false}, {"abc", false}, {"", false}}) {
    param.SetLimitText(c.Limit);
    EXPECT_EQ(param.IsOkEnabled(), c.Ok) << c.Limit;
  }
  // The empty item: code -1 and limit 0 whatever the edit holds.
  param.Select(0);
  param.SetLimitText("abc");
  EXPECT_TRUE(param.IsOkEnabled());
  EXPECT_EQ(param.Code(), -1);
  EXPECT_EQ(param.LimitValue(), 0);
  param.Select(20);
  param.SetLimitText("-15");
  EXPECT_EQ(param.Code(), 100);
  EXPECT_EQ(param.LimitValue(), -15);

  // Items(800) gives 51 entries: the empty one first, then one per selectable code.
  const auto items = TProvParamModel::Items(800);
  ASSERT_EQ(items.size(), 51u);
  EXPECT_EQ(items[0], "");
  EXPECT_EQ(items[45].substr(0, 1), "W");
}

TEST(ProvInputDialog, TheDoseMustBePositiveAndKeepTheMaximum) {
  struct TCase {
    float Start;
    float Maximum;
    bool Accumulate;
    const char* Typed;
    bool Ok;
  };
  // The dose must be a plain number above zero. When accumulating, the start plus the dose must
  // not exceed the maximum (0.8 + 0.2 = 1.0 passes, 0.8 + 0.25 = 1.05 fails). Without
  // accumulating, the dose alone is compared. A maximum of 0 imposes no limit, and a NaN maximum
  // lets nothing pass.
  for (const TCase c : {TCase{0.8f, 1.0f, true, "0.2", true},   // 0.8 + 0.2 = 1.0 reaches the maximum
                        {0.8f, 1.0f, true, "0.25", false},      // 1.05
                        {0.8f, 1.0f, false, "1.0", true},       // stands alone
                        {0.8f, 1.0f, false, "1.01", false},
                        {5.0f, 0.0f, true, "7", true},          // no maximum
                        {0.0f, 1.0f, true, "0.00", false},
                        {0.0f, 1.0f, true, "abc", false},
                        {0.0f, 1.0f, true, "-0.5", false},
                        // A small dose of a dosimeter protocol, to the thousandth.
                        {0.1f, 0.2f, true, "0.025", true},
                        {5.0f, 0.0f, true, "1e39", false},      // no plain number, no dose
                        {5.0f, 0.0f, true, "inf", false},
                        // A maximum that is no number lets nothing pass.
                        {0.0f, std::numeric_limits<float>::quiet_NaN(), true, "0.1", false}}) {
    TProvInputModel input(c.Start, c.Maximum, c.Accumulate, 0);
    // The dose box always opens as "0.00", whatever the start.
    EXPECT_EQ(input.DoseText(), "0.00");
    input.SetDoseText(c.Typed);
    EXPECT_EQ(input.IsOkEnabled(), c.Ok) << c.Start << " + " << c.Typed << " max " << c.Maximum;
  }
  // Unit 1 labels the dose "mg". Dose returns the typed amount, with the precision typed, and
  // never the running total.
  TProvInputModel input(0.8f, 1.0f, true, 1);
  input.SetDoseText("0.2");
  EXPECT_EQ(input.Dose(), 0.2f);  // the typed dose, not the total
  input.SetDoseText("0.0125");
  EXPECT_EQ(input.Dose(), 0.0125f);
  EXPECT_EQ(input.UnitLabel(), "mg");
}
