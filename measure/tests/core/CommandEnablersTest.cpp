// The measurement window's command enablers as functions of its state.

#include "measure/core/CommandEnablers.h"

#include "common/CommandNumbers.h"
#include "common/MeasureMode.h"
#include "platform/basekit/Message.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

namespace {

constexpr std::array Commands{CM_START,       CM_START2, CM_START3, CM_STOP,  CM_DDE,   CM_ZOOM,
                              CM_ZERO,        CM_CALIBRATION,       CM_PREPOST, CM_CAKE, CM_TABLE1,
                              CM_TABLE2,      CM_TABLE3, CM_CANCEL_PROV, CM_GRID, CM_RHINO_PROVOCATION,
                              CM_GAS,         CM_SHUTTER, CM_RESISTANCE_LOOP1, CM_RESISTANCE_LOOP2,
                              CM_RESISTANCE_LOOP3};

// A window where everything the user might want is possible.
TEnablerState Ready(short type = MEASURE_FVC) {
  TEnablerState s;
  s.ShownKind = s.MeasureMode = type;
  s.ZeroDue = false;
  s.InstrumentAttached = true;
  s.InstrumentType = 0x01;
  s.CalibrationValid = true;
  s.TrialOrder = {2, 1, 3};
  s.AnimationSwitch = true;
  s.PatientAge = 8;
  s.Dirty = true;
  s.ResistanceLoop = {true, true, true};
  s.ReferenceIvc = 4.0f;
  return s;
}

std::set<unsigned> EnabledOf(const TEnablerState& s) {
  std::set<unsigned> enabled;
  for (const unsigned id : Commands)
    if (const auto answer = CommandEnable(s, id); answer && answer->Enabled)
      enabled.insert(id);
  return enabled;
}

bool Enabled(const TEnablerState& s, unsigned id) { return CommandEnable(s, id).value().Enabled; }

// A greyed command of the idle window names what keeps it off; each reason
// holds in the state where the rules grey the command.
TEST(CommandEnablers, AGreyedCommandNamesItsReason) {
  struct Case {
    const char* what;
    std::function<void(TEnablerState&)> change;
    unsigned id;
    int reason;
  };
  const Case cases[] = {
      {"Stop with nothing running", [](TEnablerState&) {}, CM_STOP, 9899},
      {"Calibration without an instrument", [](TEnablerState& s) { s.InstrumentAttached = false; }, CM_CALIBRATION,
       9900},
      {"Calibration beside the comparison", [](TEnablerState& s) { s.PrePost = true; }, CM_CALIBRATION, 9901},
      {"Calibration in the enlarged table", [](TEnablerState& s) { s.BigTable = true; }, CM_CALIBRATION, 9760},
      {"the animation for a grown-up", [](TEnablerState& s) { s.PatientAge = 40; }, CM_CAKE, 9903},
      {"the comparison in rhinomanometry", [](TEnablerState& s) { s.ShownKind = s.MeasureMode = MEASURE_RHINO; },
       CM_PREPOST, 9902},
      {"a table without its trial", [](TEnablerState& s) { s.TrialOrder = {1, 0, 0}; }, CM_TABLE3, 9904},
      {"a nasal provocation from an FVC", [](TEnablerState&) {}, CM_RHINO_PROVOCATION, 9905},
      {"Gas analysis in an FVC", [](TEnablerState&) {}, CM_GAS, 9906},
      {"Shutter on outside a trial", [](TEnablerState& s) { s.ShownKind = s.MeasureMode = MEASURE_SHUTTER; },
       CM_SHUTTER, 9907},
      {"Shutter on in a demonstration", [](TEnablerState& s) { s.InstrumentAttached = false; }, CM_SHUTTER, 9900},
      {"Shutter on in an FVC's blast", [](TEnablerState& s) { s.Running = s.FlagBegin = true; }, CM_SHUTTER, 9907},
  };
  for (const Case& c : cases) {
    TEnablerState s = Ready();
    c.change(s);
    ASSERT_FALSE(Enabled(s, c.id)) << c.what;
    EXPECT_EQ(DisabledReason(s, c.id), c.reason) << c.what;
  }
  EXPECT_EQ(DisabledReason(Ready(), CM_START), std::nullopt) << "the start's reason is the window's next step";
}

TEST(CommandEnablers, DuringATestOnlyStopCancelAndTheirOwnStepsAreOpen) {
  TEnablerState s = Ready();
  EXPECT_TRUE(EnabledOf(s).contains(CM_START));
  s.Running = true;
  EXPECT_EQ(EnabledOf(s), (std::set<unsigned>{CM_STOP, CM_CANCEL_PROV}));
  // Nor the shutter once the blast has begun: a spirometer has none.
  s.FlagBegin = true;
  EXPECT_EQ(EnabledOf(s), (std::set<unsigned>{CM_STOP, CM_CANCEL_PROV}));

  // The gas command once the washing-out is over and the breath has begun;
  // the diffusion unit has no shutter either.
  TEnablerState dfc = Ready(MEASURE_DFC);
  dfc.Running = dfc.GasCommandTaken = dfc.FlagBegin = true;
  EXPECT_EQ(EnabledOf(dfc), (std::set<unsigned>{CM_STOP, CM_CANCEL_PROV, CM_GAS}));
  dfc.MeasureMode = MEASURE_CALIBRATION;
  EXPECT_FALSE(Enabled(dfc, CM_GAS));

  TEnablerState shutter = Ready(MEASURE_SHUTTER);
  shutter.Running = shutter.FlagBegin = true;
  shutter.ProgressCounter = 4;
  EXPECT_FALSE(Enabled(shutter, CM_SHUTTER));
  shutter.ProgressCounter = 5;
  EXPECT_TRUE(Enabled(shutter, CM_SHUTTER));
  shutter.ShutterClosed = true;
  EXPECT_FALSE(Enabled(shutter, CM_SHUTTER));

  // The box's shutter once the breath has begun, until it closed.
  TEnablerState box = Ready(MEASURE_PLETHY);
  box.Running = box.FlagBegin = true;
  EXPECT_EQ(EnabledOf(box), (std::set<unsigned>{CM_STOP, CM_CANCEL_PROV, CM_SHUTTER}));
  box.ShutterClosed = true;
  EXPECT_FALSE(Enabled(box, CM_SHUTTER));
}

// Before a live diffusion trial takes the gas command (the wash-out, the
// breath not begun) its item is greyed, yet its key reaches the trial,
// which refuses it with a word on the status line. Where no trial answers
// it (taken already, a calibration, another kind's window) the key is
// not let through.
TEST(CommandEnablers, TheGasKeyReachesTheTrialThatRefusesItWithAWord) {
  struct Case {
    const char* what;
    short kind;
    short mode;
    bool heard;
    bool taken;
    bool enabled;
    bool keyThrough;
  };
  const Case cases[] = {
      {"the wash-out", MEASURE_DFC, MEASURE_DFC, true, false, false, true},
      {"taken now", MEASURE_DFC, MEASURE_DFC, true, true, true, false},
      {"given already", MEASURE_DFC, MEASURE_DFC, false, false, false, false},
      {"the diffusion calibration", MEASURE_DFC, MEASURE_CALIBRATION, true, false, false, false},
      {"an FVC", MEASURE_FVC, MEASURE_FVC, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TEnablerState s = Ready(c.kind);
    s.MeasureMode = c.mode;
    s.Running = true;
    s.GasCommandHeard = c.heard;
    s.GasCommandTaken = c.taken;
    const std::optional<TEnableAnswer> answer = CommandEnable(s, CM_GAS);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->Enabled, c.enabled);
    EXPECT_EQ(answer->KeyThrough, c.keyThrough);
    TCommandEnabler enabler(CM_GAS);
    Apply(*answer, enabler);
    EXPECT_EQ(enabler.IsKeyLetThrough(), c.keyThrough);
  }
}

// While the provocation's nebulizer drives the link the window is busy
// though no test of its own runs: nothing of its own starts, and there is
// no run of its own to stop.
TEST(CommandEnablers, WhileTheLinkIsLentNothingOfTheWindowsOwnIsOpen) {
  for (const short type : {MEASURE_FVC, MEASURE_VC, MEASURE_MVV}) {
    TEnablerState s = Ready(type);
    s.LinkLent = true;
    EXPECT_EQ(EnabledOf(s), (std::set<unsigned>{CM_CANCEL_PROV})) << type;
  }
}

TEST(CommandEnablers, TheAnimationIsForChildrenUpToTwelve) {
  struct Case {
    std::int32_t age;
    short type;
    bool enabled;
  };
  for (const Case c : {Case{12, MEASURE_FVC, true}, Case{13, MEASURE_FVC, false}, Case{0, MEASURE_VC, true},
                       Case{-1, MEASURE_FVC, false}, Case{8, MEASURE_DFC, false}, Case{8, MEASURE_PLETHY, false}}) {
    TEnablerState s = Ready(c.type);
    s.PatientAge = c.age;
    s.AnimationOn = true;
    const TEnableAnswer answer = CommandEnable(s, CM_CAKE).value();
    EXPECT_EQ(answer.Enabled, c.enabled) << c.age << " " << c.type;
    EXPECT_EQ(answer.Check, 1);
  }
}

TEST(CommandEnablers, TheBigTableLeavesOnlyTheTrialButtons) {
  TEnablerState s = Ready();
  s.BigTable = true;
  s.PrePost = true;  // the trial buttons stay even beside pre/post when the table is big
  // The animation does not look at the table.
  EXPECT_EQ(EnabledOf(s), (std::set<unsigned>{CM_DDE, CM_CAKE, CM_TABLE1, CM_TABLE2, CM_TABLE3, CM_CANCEL_PROV}));
  EXPECT_EQ(CommandEnable(s, CM_TABLE2)->Check, 1);  // the best trial is the second
  EXPECT_EQ(CommandEnable(s, CM_TABLE1)->Check, 0);
  s.BigTable = false;
  EXPECT_FALSE(Enabled(s, CM_TABLE1));
  s.PrePost = false;
  s.TrialOrder = {1, 0, 0};
  EXPECT_TRUE(Enabled(s, CM_TABLE1));
  EXPECT_FALSE(Enabled(s, CM_TABLE3));
}

// The nasal provocation takes a rhinomanometry as its base: another
// test's window (the shutter's, an FVC's) offers it greyed, results or
// not; the nasal test's window with a result, new or loaded, even beside
// its big table.
TEST(CommandEnablers, TheNasalProvocationIsOpenInTheNasalTestsWindowOnly) {
  for (short type = MEASURE_FVC; type <= MEASURE_RHINO; ++type) {
    TEnablerState s = Ready(type);
    EXPECT_EQ(Enabled(s, CM_RHINO_PROVOCATION), type == MEASURE_RHINO) << type;
    s.Dirty = false;
    s.RhinoResults = true;
    EXPECT_EQ(Enabled(s, CM_RHINO_PROVOCATION), type == MEASURE_RHINO) << type;
  }
  TEnablerState rhino = Ready(MEASURE_RHINO);
  rhino.BigTable = true;
  EXPECT_TRUE(Enabled(rhino, CM_RHINO_PROVOCATION));
  rhino.Dirty = false;
  EXPECT_FALSE(Enabled(rhino, CM_RHINO_PROVOCATION)) << "nothing to take as the base";
  rhino.Dirty = true;
  rhino.ZeroDue = true;
  EXPECT_FALSE(Enabled(rhino, CM_RHINO_PROVOCATION));
}

TEST(CommandEnablers, StartNeedsAZeroAValidCalibrationAndForTheBoxAnIvc) {
  TEnablerState s = Ready();
  s.ZeroDue = true;
  EXPECT_FALSE(Enabled(s, CM_START));
  s = Ready();
  s.CalibrationValid = false;
  EXPECT_FALSE(Enabled(s, CM_START2));
  s.InstrumentType = 0;  // a plain spirometer is not held back by its calibration
  EXPECT_TRUE(Enabled(s, CM_START2));
  s = Ready(MEASURE_PLETHY);
  s.ReferenceIvc = 0.0f;
  EXPECT_TRUE(Enabled(s, CM_START));  // the status word set at construction
  s.StatusWord = 0;
  EXPECT_FALSE(Enabled(s, CM_START));
  s.BoxMeasuresIvc = true;  // a live box whose trial ends with its own IVC
  EXPECT_TRUE(Enabled(s, CM_START));
}

// What holds Start back is named in the order the user sees to it: the
// zero, the calibration, then the box's IVC; an enabled Start holds nothing.
TEST(CommandEnablers, StartNamesWhatHoldsItBack) {
  struct Case {
    const char* what;
    std::function<void(TEnablerState&)> change;
    TStartHold hold;
  };
  const auto liveBox = [](TEnablerState& s) {
    s.ShownKind = s.MeasureMode = MEASURE_PLETHY;
    s.ReferenceIvc = 0.0f;
    s.StatusWord = 0;
  };
  const Case cases[] = {
      {"ready", [](TEnablerState&) {}, TStartHold::None},
      {"zero due", [](TEnablerState& s) { s.ZeroDue = true; }, TStartHold::Zero},
      {"zero due and uncalibrated", [](TEnablerState& s) { s.ZeroDue = true, s.CalibrationValid = false; },
       TStartHold::Zero},
      {"uncalibrated", [](TEnablerState& s) { s.CalibrationValid = false; }, TStartHold::Calibration},
      {"running", [](TEnablerState& s) { s.Running = true; }, TStartHold::Other},
      {"live box without an IVC", liveBox, TStartHold::Ivc},
      {"live box, uncalibrated", [&](TEnablerState& s) { liveBox(s), s.CalibrationValid = false; },
       TStartHold::Calibration},
      {"live box measuring its IVC", [&](TEnablerState& s) { liveBox(s), s.BoxMeasuresIvc = true; },
       TStartHold::None},
      {"live box after a VC", [&](TEnablerState& s) { liveBox(s), s.ReferenceIvc = 4.4f; }, TStartHold::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TEnablerState s = Ready();
    c.change(s);
    EXPECT_EQ(StartHold(s), c.hold);
    EXPECT_EQ(Enabled(s, CM_START), c.hold == TStartHold::None);
  }
}

TEST(CommandEnablers, RhinomanometryStartsNameTheirSideAndAPosteriorRunLocksTheAnteriorOnes) {
  const TMessage texts("English", std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources/lang");
  TEnablerState s = Ready(MEASURE_RHINO);
  EXPECT_EQ(CommandEnable(s, CM_START, &texts)->Text, texts.LoadStringA(312) + " - Anterior");
  EXPECT_EQ(CommandEnable(s, CM_START2, &texts)->Text, texts.LoadStringA(313) + " - Anterior");
  EXPECT_EQ(CommandEnable(s, CM_START3, &texts)->Text, "Posterior");
  s.AnteriorStarted = true;
  EXPECT_EQ(EnabledOf(s).count(CM_START3), 0u);
  EXPECT_EQ(EnabledOf(s).count(CM_START2), 1u);
  s.PosteriorStarted = true;
  EXPECT_FALSE(Enabled(s, CM_START));
  EXPECT_FALSE(Enabled(s, CM_START2));
  EXPECT_TRUE(Enabled(s, CM_START3));
  EXPECT_FALSE(Enabled(s, CM_PREPOST));

  TCommandEnabler enabler(CM_START3);
  Apply(*CommandEnable(s, CM_START3, &texts), enabler);
  EXPECT_EQ(enabler.GetText(), "Posterior");
  EXPECT_TRUE(enabler.GetEnabled());
}

TEST(CommandEnablers, ZeroAndCalibrationFollowTheHardware) {
  TEnablerState s = Ready(MEASURE_RHINO);
  s.RhinoZero = false;
  EXPECT_FALSE(Enabled(s, CM_ZERO));
  s.InstrumentAttached = false;
  EXPECT_TRUE(Enabled(s, CM_ZERO));
  EXPECT_FALSE(Enabled(s, CM_CALIBRATION));
  s = Ready();
  s.ZeroCommand = false;
  EXPECT_FALSE(Enabled(s, CM_ZERO));
  EXPECT_TRUE(Enabled(s, CM_CALIBRATION));
  s.ScreenMode = 0;
  EXPECT_FALSE(Enabled(s, CM_CALIBRATION));
  EXPECT_FALSE(CommandEnable(s, 9999u).has_value());
}

}  // namespace
