/*
 * Tests the client's command rules against a simple view of the lab's state. Each case starts from
 * the idle view that Idle builds, applies one change, and checks the true or false that
 * ClientEnablers::IsEnabled gives for listed commands; an empty answer means the client has no
 * rule for that command. One test runs through every 16-bit command number to show that only the
 * commands ReadsTableFiles names depend on the table-file flags. DatabasePresent and
 * DoctorTablePresent are checked against files written in a temporary folder. Reason is checked to
 * give the number of the first reason against a greyed command, or none when the command is
 * allowed.
 */
#include "shell/client/ClientEnablers.h"
#include "shell/client/ClientReasons.h"
#include "testing/TemporaryFolder.h"

#include "common/CommandNumbers.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A quiet lab: the database is there, a patient sheet is open and idle,
// nothing else runs.
TClientView Idle() {
  // Fields not set below keep TClientView's own defaults; each case's change then sets only the
  // flags it is about.
  TClientView v;
  // These three flags are what the table-file rules read: clearing DatabasePresent greys
  // CM_OPEN_PATIENT, and with no sheet, clearing LanguageDriverSet or DoctorTablePresent greys
  // CM_NEW_DATABASE.
  v.DatabasePresent = true;
  v.LanguageDriverSet = true;
  v.DoctorTablePresent = true;
  // With a sheet open, CM_NEW_DATABASE is greyed, so the idle case lists it as disabled.
  v.SheetOpen = true;
  v.SheetShowsRecord = true;
  v.SheetListLibraryLoaded = true;
  v.SheetMeasurementDatabaseOpen = true;
  return v;
}

// A situation made from the idle one, with the commands it allows and those it does not.
struct Case {
  // Printed with the failing command's number, so a failure names both the situation and the
  // command.
  const char* what;
  // Applied to a fresh copy of Idle(); an empty lambda tests the idle state itself.
  std::function<void(TClientView&)> change;
  // A command in neither list is not checked for that situation.
  std::vector<unsigned> enabled;
  std::vector<unsigned> disabled;
};

// Each case builds its own view from Idle(), so no change carries over into the next case.
void CheckCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    TClientView view = Idle();
    c.change(view);
    // Comparing the optional answer with true or false fails when it is empty, so a command with
    // no rule cannot pass silently in either list.
    for (const unsigned id : c.enabled)
      EXPECT_EQ(ClientEnablers::IsEnabled(id, view), true) << c.what << ": " << id;
    for (const unsigned id : c.disabled)
      EXPECT_EQ(ClientEnablers::IsEnabled(id, view), false) << c.what << ": " << id;
  }
}

TEST(ClientEnablers, CommandsAreKeptFromDisturbingWhatRuns) {
  // Each row names only the commands its change should decide. For example, "unsaved patient"
  // greys CM_EXIT but keeps CM_INSTITUTE usable.
  const std::vector<Case> cases{
      {"an idle sheet", [](TClientView&) {},
       {CM_OPEN_PATIENT, CM_EXIT, CM_MERGE_DATABASES, CM_INSTITUTE, CM_HARDWARE_SETUP, CM_PLETHYSMOGRAPH_SETUP,
        CM_AUDIO_SETUP, CM_AUDIO_CALIBRATION, CM_PATIENT_NOTE, CM_ECG, CM_PATIENT_LIST, CM_BROWSE_MEASUREMENTS},
       {CM_NEW_DATABASE}},  // a new database only while no sheet is open
      {"no sheet", [](TClientView& v) { v.SheetOpen = false; },
       {CM_OPEN_PATIENT, CM_EXIT, CM_NEW_DATABASE, CM_INSTITUTE},
       {CM_MERGE_DATABASES, CM_PATIENT_NOTE, CM_ECG, CM_PATIENT_LIST, CM_BROWSE_MEASUREMENTS}},
      {"no database", [](TClientView& v) { v.DatabasePresent = false; }, {CM_EXIT}, {CM_OPEN_PATIENT}},
      {"no language driver", [](TClientView& v) { v.SheetOpen = false; v.LanguageDriverSet = false; },
       {CM_OPEN_PATIENT}, {CM_NEW_DATABASE}},
      {"no doctor table", [](TClientView& v) { v.SheetOpen = false; v.DoctorTablePresent = false; },
       {CM_OPEN_PATIENT}, {CM_NEW_DATABASE}},
      {"unsaved patient", [](TClientView& v) { v.SheetChanged = true; },
       {CM_INSTITUTE, CM_HARDWARE_SETUP},
       {CM_OPEN_PATIENT, CM_EXIT, CM_MERGE_DATABASES, CM_PATIENT_NOTE, CM_ECG, CM_PATIENT_LIST,
        CM_BROWSE_MEASUREMENTS}},
      {"new record", [](TClientView& v) { v.SheetNewRecord = true; },
       {CM_OPEN_PATIENT, CM_EXIT, CM_ECG, CM_PATIENT_LIST}, {CM_PATIENT_NOTE, CM_BROWSE_MEASUREMENTS}},
      {"table display", [](TClientView& v) { v.SheetTableDisplay = true; },
       {CM_OPEN_PATIENT, CM_MERGE_DATABASES}, {CM_PATIENT_NOTE, CM_ECG, CM_PATIENT_LIST, CM_BROWSE_MEASUREMENTS}},
      {"no record shown", [](TClientView& v) { v.SheetShowsRecord = false; }, {CM_ECG}, {CM_PATIENT_LIST}},
      {"no measurement database", [](TClientView& v) { v.SheetMeasurementDatabaseOpen = false; },
       {CM_PATIENT_NOTE}, {CM_BROWSE_MEASUREMENTS}},
      {"idle measurement", [](TClientView& v) { v.MeasurementOpen = true; },
       {CM_OPEN_PATIENT, CM_EXIT, CM_HARDWARE_SETUP, CM_DIFFUSION_SETUP, CM_PATIENT_NOTE},
       {CM_MERGE_DATABASES, CM_PLETHYSMOGRAPH_SETUP}},
      {"running test", [](TClientView& v) { v.MeasurementOpen = true; v.MeasurementBusy = true; },
       {CM_INSTITUTE, CM_AUDIO_SETUP},
       {CM_OPEN_PATIENT, CM_EXIT, CM_HARDWARE_SETUP, CM_DIFFUSION_SETUP, CM_PATIENT_NOTE}},
      {"calibration", [](TClientView& v) { v.MeasurementOpen = true; v.MeasureMode = MEASURE_CALIBRATION; },
       {CM_OPEN_PATIENT}, {CM_HARDWARE_SETUP, CM_DIFFUSION_SETUP}},
      {"zeroing", [](TClientView& v) { v.MeasurementOpen = true; v.MeasureMode = -4; },
       {CM_EXIT}, {CM_HARDWARE_SETUP, CM_DIFFUSION_SETUP}},
      {"idle audiometer", [](TClientView& v) { v.AudiometerOpen = true; },
       {CM_OPEN_PATIENT, CM_EXIT, CM_AUDIO_SETUP, CM_AUTOMATIC_SETUP, CM_PATIENT_NOTE},
       {CM_AUDIO_CALIBRATION, CM_MERGE_DATABASES}},
      {"audiometer testing", [](TClientView& v) { v.AudiometerOpen = true; v.AudiometerBusy = true; },
       {CM_INSTITUTE}, {CM_OPEN_PATIENT, CM_EXIT, CM_AUDIO_SETUP, CM_AUTOMATIC_SETUP, CM_PATIENT_NOTE}},
      {"audiometer without link", [](TClientView& v) { v.AudiometerOpen = true; v.AudiometerLinkUsable = false; },
       {}, {CM_OPEN_PATIENT, CM_EXIT, CM_AUDIO_SETUP}},
      {"busy audiometer beside a trend", [](TClientView& v) { v.AudiometerOpen = true; v.AudiometerBusy = true; v.TrendOpen = true; },
       {CM_OPEN_PATIENT}, {CM_EXIT}},
      {"provocation", [](TClientView& v) { v.ProvocationOpen = true; }, {CM_EXIT}, {CM_OPEN_PATIENT}},
      {"nebulizer running", [](TClientView& v) { v.ProvocationOpen = true; v.NebulizerRunning = true; },
       {CM_INSTITUTE}, {CM_EXIT}},
  };
  // Runs every row; a failure reports the row's text and the command number.
  CheckCases(cases);
  // CM_ABOUT has no rule in the client, so the answer is empty rather than false.
  EXPECT_FALSE(ClientEnablers::IsEnabled(CM_ABOUT, Idle()).has_value());  // not the client's
}

// The test windows' own commands: what each situation allows, row by row.
TEST(ClientEnablers, TestWindowsOpenOnlyWhereTheyDisturbNothing) {
  // The six spirometry commands; the with lambda below adds them to many rows.
  constexpr unsigned Spirometry[] = {CM_MEASURE_FVC, CM_MEASURE_VC, CM_MEASURE_MVV, CM_MEASURE_DFC, CM_MEASURE_PLETHY,
                                     CM_MEASURE_MENU};
  // Takes ids by value and appends the six commands. For example, with({CM_AUDIOMETER}) gives
  // seven ids, and with({}) gives just the six.
  const auto with = [&Spirometry](std::vector<unsigned> ids) {
    ids.insert(ids.end(), std::begin(Spirometry), std::end(Spirometry));
    return ids;
  };
  // The same changes as in the first test, now checked against the test windows' own commands,
  // such as save, trend, provocation step and breathing rate.
  const std::vector<Case> cases{
      {"an idle sheet", [](TClientView&) {}, with({CM_AUDIOMETER, CM_PROVOCATION}),
       {CM_MEASURE_RHINO, CM_MEASURE_SHUTTER, CM_TREND, CM_SAVE_MEASUREMENT, CM_SAVE_AUDIOGRAM,
        CM_PROVOCATION_STEP, CM_PROVOCATION_MEASURE, CM_BREATHING_RATE}},
      {"rhinomanometer and shutter installed", [](TClientView& v) { v.HardwareMode = 5; },
       with({CM_MEASURE_RHINO, CM_MEASURE_SHUTTER}), {}},
      {"no sheet", [](TClientView& v) { v.SheetOpen = false; v.HardwareMode = 5; }, {},
       with({CM_MEASURE_RHINO, CM_MEASURE_SHUTTER, CM_AUDIOMETER, CM_PROVOCATION})},
      {"an edited sheet", [](TClientView& v) { v.SheetChanged = true; }, {}, with({CM_AUDIOMETER, CM_PROVOCATION})},
      {"FVC window", [](TClientView& v) { v.MeasurementOpen = true; v.HardwareMode = 5; },
       with({CM_BREATHING_RATE, CM_BREATHING_RATE_HIGH}),
       {CM_MEASURE_RHINO, CM_MEASURE_SHUTTER, CM_AUDIOMETER, CM_PROVOCATION, CM_SAVE_MEASUREMENT}},
      {"rhinomanometry window", [](TClientView& v) { v.MeasurementOpen = true; v.WindowMeasureMode = 6; v.HardwareMode = 5; },
       {CM_MEASURE_RHINO}, with({CM_MEASURE_SHUTTER})},
      {"shutter window", [](TClientView& v) { v.MeasurementOpen = true; v.WindowMeasureMode = 5; v.HardwareMode = 5; },
       with({CM_MEASURE_SHUTTER}), {CM_MEASURE_RHINO}},
      {"stored box examination with a shutter test",
       [](TClientView& v) { v.MeasurementOpen = true; v.WindowMeasureMode = 4; v.HardwareMode = 4; v.MeasurementStoredKinds[StoredIndex(MEASURE_SHUTTER)] = true; },
       with({CM_MEASURE_SHUTTER}), {CM_MEASURE_RHINO}},
      {"stored box examination with a shutter test, running",
       [](TClientView& v) { v.MeasurementOpen = true; v.MeasurementBusy = true; v.WindowMeasureMode = 4; v.HardwareMode = 4; v.MeasurementStoredKinds[StoredIndex(MEASURE_SHUTTER)] = true; },
       {}, {CM_MEASURE_SHUTTER}},
      {"stored rhinomanometry", [](TClientView& v) { v.MeasurementOpen = true; v.WindowMeasureMode = 6; v.MeasurementStageView = true; },
       with({}), {}},
      {"test running", [](TClientView& v) { v.MeasurementOpen = true; v.MeasurementBusy = true; v.MeasurementUnsaved = true; v.HardwareMode = 5; },
       {}, with({CM_MEASURE_SHUTTER, CM_SAVE_MEASUREMENT, CM_BREATHING_RATE, CM_BREATHING_RATE_HIGH})},
      {"unsaved results", [](TClientView& v) { v.MeasurementOpen = true; v.MeasurementUnsaved = true; },
       {CM_SAVE_MEASUREMENT}, {CM_PROVOCATION_STEP}},
      {"trend", [](TClientView& v) { v.TrendOpen = true; v.HardwareMode = 5; }, {CM_TREND},
       with({CM_MEASURE_RHINO, CM_AUDIOMETER, CM_PROVOCATION})},
      {"audiometer", [](TClientView& v) { v.AudiometerOpen = true; v.HardwareMode = 5; }, {CM_AUDIOMETER},
       with({CM_MEASURE_RHINO, CM_PROVOCATION, CM_SAVE_AUDIOGRAM})},
      {"audiometer testing", [](TClientView& v) { v.AudiometerOpen = true; v.AudiometerBusy = true; v.AudiometerUnsaved = true; },
       {}, {CM_AUDIOMETER, CM_SAVE_AUDIOGRAM, CM_SAVE_MEASUREMENT}},
      // The audiometer's menu saves with the measurement's command.
      {"unsaved audiogram", [](TClientView& v) { v.AudiometerOpen = true; v.AudiometerUnsaved = true; },
       {CM_SAVE_AUDIOGRAM, CM_SAVE_MEASUREMENT}, {}},
      // During a provocation the tests only from the active measurement frame.
      {"provocation active", [](TClientView& v) { v.ProvocationOpen = true; v.ProvocationActive = true; v.HardwareMode = 5; },
       {}, with({CM_MEASURE_RHINO, CM_MEASURE_SHUTTER, CM_PROVOCATION, CM_AUDIOMETER, CM_PROVOCATION_STEP})},
      {"provocation, measurement active", [](TClientView& v) { v.ProvocationOpen = true; v.MeasurementOpen = true; v.MeasurementActive = true; },
       with({}), {CM_PROVOCATION_STEP}},
      {"provocation, nebulizer running", [](TClientView& v) { v.ProvocationOpen = true; v.MeasurementOpen = true; v.MeasurementActive = true; v.NebulizerRunning = true; },
       {}, with({})},
      {"provocation, measurement running", [](TClientView& v) { v.ProvocationOpen = true; v.MeasurementOpen = true; v.MeasurementActive = true; v.MeasurementBusy = true; v.MeasurementUnsaved = true; },
       {}, with({CM_PROVOCATION_STEP})},
      {"provocation, measured", [](TClientView& v) { v.ProvocationOpen = true; v.MeasurementOpen = true; v.MeasurementActive = true; v.MeasurementUnsaved = true; },
       with({CM_PROVOCATION_STEP}), {}},
      {"provocation ready for a step", [](TClientView& v) { v.ProvocationOpen = true; v.ProvocationActive = true; v.ProvocationStepReady = true; },
       {CM_PROVOCATION_STEP}, {CM_PROVOCATION_MEASURE}},
      {"provoked, three rows", [](TClientView& v) { v.ProvocationOpen = true; v.ProvocationActive = true; v.ProvocationProvokedRow = true; v.ProvocationRows = 3; },
       {CM_PROVOCATION_MEASURE}, {}},
      {"provoked, two rows", [](TClientView& v) { v.ProvocationOpen = true; v.ProvocationActive = true; v.ProvocationProvokedRow = true; v.ProvocationRows = 2; },
       {}, {CM_PROVOCATION_MEASURE}},
      {"provoked, ended", [](TClientView& v) { v.ProvocationOpen = true; v.ProvocationActive = true; v.ProvocationProvokedRow = true; v.ProvocationRows = 3; v.ProvocationEnd = true; },
       {}, {CM_PROVOCATION_MEASURE}},
      {"provoked, spraying", [](TClientView& v) { v.ProvocationOpen = true; v.ProvocationActive = true; v.ProvocationProvokedRow = true; v.ProvocationRows = 3; v.NebulizerRunning = true; },
       {}, {CM_PROVOCATION_MEASURE}},
      {"provoked, measurement active", [](TClientView& v) { v.ProvocationOpen = true; v.ProvocationProvokedRow = true; v.ProvocationRows = 3; },
       {}, {CM_PROVOCATION_MEASURE}},
  };
  // As above, each row starts from a fresh idle view.
  CheckCases(cases);
}

// The client looks for the table files only for the commands that say they
// read them; any other rule must answer alike with and without them.
TEST(ClientEnablers, OnlyTheRulesThatSaySoReadTheTableFiles) {
  // A second base with no sheet, because some rules (CM_NEW_DATABASE among them) answer
  // differently only when no sheet is open.
  TClientView noSheet = Idle();
  noSheet.SheetOpen = false;
  // Every unsigned value up to 0xFFFF is tried, not just the known commands, so an unknown number
  // must also give the same answer both ways.
  for (const TClientView& base : {Idle(), noSheet})
    for (unsigned id = 0; id <= 0xFFFF; ++id) {
      // Commands that say they read the table files are allowed to depend on them, so they are
      // skipped here.
      if (ClientEnablers::ReadsTableFiles(id))
        continue;
      TClientView withoutTables = base;
      // The chained assignment clears both flags at once; DatabasePresent is false whenever the
      // doctor table is missing (see the folder test below).
      withoutTables.DatabasePresent = withoutTables.DoctorTablePresent = false;
      // Compares the optionals as a whole, so a change between "no rule" and true or false also
      // fails.
      EXPECT_EQ(ClientEnablers::IsEnabled(id, base), ClientEnablers::IsEnabled(id, withoutTables)) << id;
    }
  // The two commands the first test showed depending on these flags must be the ones that say so.
  EXPECT_TRUE(ClientEnablers::ReadsTableFiles(CM_OPEN_PATIENT));
  EXPECT_TRUE(ClientEnablers::ReadsTableFiles(CM_NEW_DATABASE));
}

TEST(ClientEnablers, TheDatabaseIsThereWhenEveryTableFileIs) {
  TTemporaryFolder folder;
  // The common folder holds the doctor table; the Data folder under it holds the other tables.
  const std::string common = (folder / "Database").string();
  const std::string data = (folder / "Database/Data").string();
  // Before any file is written, the database is not there.
  EXPECT_FALSE(ClientEnablers::DatabasePresent(common, data));
  folder.Write("Database/Doctor.DB", "");  // table names match without regard to case
  // The doctor table alone is enough for DoctorTablePresent but not for DatabasePresent.
  EXPECT_TRUE(ClientEnablers::DoctorTablePresent(common));
  // Nine of the ten data tables, so the check below shows that missing even one table is enough to
  // fail.
  for (const char* table : {"names.db", "meet.db", "fvc.db", "vc.db", "mvv.db", "audio.db", "rhino.db", "dfc.db", "sh.db"})
    folder.Write(std::string("Database/Data/") + table, "");
  EXPECT_FALSE(ClientEnablers::DatabasePresent(common, data));  // "pl.db" is missing
  folder.Write("Database/Data/pl.db", "");
  // With all ten data tables and the doctor table, the database counts as present.
  EXPECT_TRUE(ClientEnablers::DatabasePresent(common, data));
  // Removing only the doctor table makes DatabasePresent false again, so it also depends on the
  // common folder, not just Data.
  std::filesystem::remove(folder / "Database/Doctor.DB");
  EXPECT_FALSE(ClientEnablers::DatabasePresent(common, data));
}

}  // namespace

namespace {

// Each greyed command gives the first reason the state holds against it;
// a command that may be used gives none.
TEST(ClientReasons, AGreyedCommandGivesTheFirstReasonThatHoldsAgainstIt) {
  // reason holds the message number Reason should give; std::nullopt means the command is allowed.
  struct ReasonCase {
    const char* what;
    std::function<void(TClientView&)> change;
    unsigned command;
    // Compared with Reason's answer as an optional, so "no reason" and a number are told apart.
    std::optional<int> reason;
  };
  // Opens a measurement window showing FVC. Rows that need more wrap it in a lambda that captures
  // it by reference; other rows pass it directly as their change.
  const auto measuring = [](TClientView& v) {
    v.MeasurementOpen = true;
    v.WindowMeasureMode = MEASURE_FVC;
  };
  // Each row names a single command, so each checks the one reason that takes precedence for that
  // state.
  const ReasonCase cases[] = {
      {"idle, Exit", [](TClientView&) {}, CM_EXIT, std::nullopt},
      {"a patient typed, Exit", [](TClientView& v) { v.SheetChanged = v.SheetNewRecord = true; }, CM_EXIT, 9801},
      {"a test running, Exit",
       [&](TClientView& v) {
         measuring(v);
         // A busy measurement gives Exit a different reason (9802) from an unsaved patient (9801).
         v.MeasurementBusy = true;
       },
       CM_EXIT, 9802},
      {"no trend, Trend", [](TClientView&) {}, CM_TREND, 9807},
      {"an FVC's window, Shutter",
       [&](TClientView& v) {
         measuring(v);
         // The same state as the next row; the two differ only in the command asked about.
         v.HardwareMode = 5;
       },
       CM_MEASURE_SHUTTER, 9806},
      {"an FVC's window, Rhinomanometry",
       [&](TClientView& v) {
         measuring(v);
         v.HardwareMode = 5;
       },
       CM_MEASURE_RHINO, 9806},
      {"an FVC's window, Provocation", measuring, CM_PROVOCATION, 9806},
      {"an FVC's window, Audiometer", measuring, CM_AUDIOMETER, 9806},
      {"no shutter head", [](TClientView& v) { v.HardwareMode = 1; }, CM_MEASURE_SHUTTER, 9813},
      {"no patient, FVC", [](TClientView& v) { v.SheetOpen = false; }, CM_MEASURE_FVC, 9800},
      {"a provocation open, Shutter",
       [](TClientView& v) {
         v.ProvocationOpen = true;
         // Here an open provocation, not the hardware setting, is the reason against the shutter
         // test (9805, not 9813).
         v.HardwareMode = 4;
       },
       CM_MEASURE_SHUTTER, 9805},
      {"the nebulizer running, Exit",
       [](TClientView& v) {
         v.ProvocationOpen = true;
         // The running nebulizer, not the open provocation, is the reason given for Exit.
         v.NebulizerRunning = true;
       },
       CM_EXIT, 9809},
      {"no patient, the sheet's Save", [](TClientView& v) { v.SheetOpen = false; }, CM_PATIENT_SAVE, 9800},
      {"an FVC's window in front, the sheet's Next", measuring, CM_PATIENT_NEXT, 9894},
      {"an FVC's window, Merge", measuring, CM_MERGE_DATABASES, 9897},
      {"an FVC's window, the box's sheet", measuring, CM_PLETHYSMOGRAPH_SETUP, 9897},
      {"zeroing, the spirometer's sheet",
       [&](TClientView& v) {
         measuring(v);
         // The same MeasureMode value the first test calls zeroing; the spirometer's setup then
         // gets the running-test reason 9802.
         v.MeasureMode = -4;
       },
       CM_HARDWARE_SETUP, 9802},
      {"the audiometer open, its calibration", [](TClientView& v) { v.AudiometerOpen = true; }, CM_AUDIO_CALIBRATION,
       9808},
      {"a provocation behind its measurement, its next step", [](TClientView& v) { v.ProvocationOpen = true; },
       CM_PROVOCATION_STEP, 9908},
  };
  // As in CheckCases, each row starts from its own fresh idle view.
  for (const ReasonCase& c : cases) {
    TClientView view = Idle();
    c.change(view);
    // The row's text is printed on failure, since no command number is given.
    EXPECT_EQ(ClientEnablers::Reason(c.command, view), c.reason) << c.what;
  }
}

}  // namespace
