#include "shell/client/ClientEnablers.h"

#include "platform/framework/Paths.h"

#include "common/CommandNumbers.h"
#include "common/KindTraits.h"
#include "patients/DatabaseFolders.h"
#include "platform/dbkit/ServerSettings.h"
#include "shell/settings/DatabaseTables.h"

#include <string_view>

namespace ClientEnablers {
namespace {

bool SheetIdle(const TClientView& v) {
  return v.SheetOpen && !v.SheetChanged && !v.SheetNewRecord && !v.SheetTableDisplay;
}

bool SheetUnchanged(const TClientView& v) { return !v.SheetOpen || !v.SheetChanged; }

bool AudiometerFree(const TClientView& v) {
  return !v.AudiometerOpen || (v.AudiometerLinkUsable && !v.AudiometerBusy);
}

bool MeasurementBusy(const TClientView& v) { return v.MeasurementOpen && v.MeasurementBusy; }

bool AudiogramSavable(const TClientView& v) { return v.AudiometerOpen && !v.AudiometerBusy && v.AudiometerUnsaved; }

// The lung-function tests other than rhinomanometry and the shutter test.
bool SpirometryTestEnabled(const TClientView& v) {
  if (!SheetIdle(v) || v.TrendOpen || v.AudiometerOpen)
    return false;
  if (v.ProvocationOpen && (!v.MeasurementActive || v.NebulizerRunning || MeasurementBusy(v)))
    return false;
  if (v.MeasurementOpen && !v.MeasurementStageView &&
      (v.MeasurementBusy || RunsOnRhinomanometer(static_cast<short>(v.WindowMeasureMode))))
    return false;
  return true;
}

// Rhinomanometry and the shutter test: only on their instrument, and a
// measurement window switches to them only from themselves, or from
// another test of a stored examination that holds one (`stored`).
bool SpecialTestEnabled(const TClientView& v, int modeBit, int windowMode, bool stored = false) {
  if ((v.HardwareMode & modeBit) == 0 || !SheetIdle(v) || v.TrendOpen || v.AudiometerOpen || v.ProvocationOpen)
    return false;
  return !v.MeasurementOpen || (!v.MeasurementBusy && (v.WindowMeasureMode == windowMode || stored));
}

// A kind's menu command: the kinds of a head of their own (a bit of the
// hardware mode) are special tests, the others spirometry's. Of those, the
// shutter head's test is also offered while the window shows a stored
// examination that holds one.
bool TestEnabled(short kind, const TClientView& v) {
  const TKindTraits traits = KindTraits(kind);
  if (traits.HardwareModeBit == 0)
    return SpirometryTestEnabled(v);
  const bool shownStored = IsStoredKind(kind) && v.MeasurementStoredKinds[StoredIndex(kind)];
  return SpecialTestEnabled(v, traits.HardwareModeBit, kind, RunsOnShutterHead(kind) && shownStored);
}

}  // namespace

bool IsSheetCommand(unsigned command) {
  switch (command) {
  case CM_PATIENT_NEW:
  case CM_PATIENT_SEARCH:
  case CM_PATIENT_SAVE:
  case CM_PATIENT_CANCEL:
  case CM_PATIENT_FIRST:
  case CM_PATIENT_PREV:
  case CM_PATIENT_NEXT:
  case CM_PATIENT_LAST: return true;
  default: return false;
  }
}

std::optional<bool> IsEnabled(unsigned command, const TClientView& v) {
  if (const std::optional<short> kind = KindOfCommand(command))
    return TestEnabled(*kind, v);
  // The sheet in front answers its commands itself.
  if (IsSheetCommand(command))
    return false;
  switch (command) {
  case CM_OPEN_PATIENT:
    return v.DatabasePresent && !v.ProvocationOpen && (AudiometerFree(v) || v.TrendOpen) && !MeasurementBusy(v) &&
           SheetUnchanged(v);
  case CM_EXIT:
    return AudiometerFree(v) && !(v.ProvocationOpen && v.NebulizerRunning) && !MeasurementBusy(v) &&
           SheetUnchanged(v);
  case CM_NEW_DATABASE:
    return AudiometerFree(v) && !MeasurementBusy(v) && v.LanguageDriverSet && v.DoctorTablePresent && !v.SheetOpen;
  case CM_MERGE_DATABASES:
    return v.SheetOpen && !v.SheetChanged && !v.AudiometerOpen && !v.MeasurementOpen;
  case CM_INSTITUTE:
    return true;
  case CM_HARDWARE_SETUP:
  case CM_DIFFUSION_SETUP:
  case CM_PLETHYSMOGRAPH_SETUP:
    return !v.MeasurementOpen || (!v.MeasurementBusy && v.MeasureMode != MEASURE_CALIBRATION &&
                                  v.MeasureMode != MEASURE_ZERO && command != CM_PLETHYSMOGRAPH_SETUP);
  case CM_AUDIO_SETUP:
  case CM_AUTOMATIC_SETUP:
    return AudiometerFree(v);
  case CM_AUDIO_CALIBRATION:
    return !v.AudiometerOpen;
  case CM_PATIENT_NOTE:
    return AudiometerFree(v) && !MeasurementBusy(v) && SheetIdle(v);
  case CM_ECG:
    return v.SheetOpen && !v.SheetChanged && !v.SheetTableDisplay;
  case CM_PATIENT_LIST:
    return v.SheetOpen && v.SheetShowsRecord && !v.SheetChanged && v.SheetListLibraryLoaded && !v.SheetTableDisplay;
  case CM_BROWSE_MEASUREMENTS:
    return SheetIdle(v) && v.SheetMeasurementDatabaseOpen;
  case CM_MEASURE_MENU:
    return SpirometryTestEnabled(v);
  case CM_SAVE_MEASUREMENT:
    // The audiometer's menu saves with this command too: with no
    // measurement window open it stores the audiogram.
    if (!v.MeasurementOpen)
      return AudiogramSavable(v);
    return !v.MeasurementBusy && v.MeasurementUnsaved;
  case CM_SAVE_AUDIOGRAM:
    return AudiogramSavable(v);
  case CM_AUDIOMETER:
    return !v.TrendOpen && !v.ProvocationOpen && !v.MeasurementOpen && !(v.AudiometerOpen && v.AudiometerBusy) &&
           SheetIdle(v);
  case CM_TREND:
    return v.TrendOpen;
  case CM_PROVOCATION:
    return SheetIdle(v) && !v.TrendOpen && !v.ProvocationOpen && !v.MeasurementOpen && !v.AudiometerOpen;
  case CM_PROVOCATION_STEP:
    return (v.ProvocationActive && v.ProvocationStepReady) ||
           (v.ProvocationOpen && v.MeasurementActive && v.MeasurementUnsaved && !MeasurementBusy(v));
  case CM_PROVOCATION_MEASURE:
    return v.ProvocationActive && !v.ProvocationEnd && v.ProvocationProvokedRow && !v.NebulizerRunning &&
           v.ProvocationRows > 2;
  case CM_BREATHING_RATE:
  case CM_BREATHING_RATE_HIGH:
    return v.MeasurementOpen && !v.MeasurementBusy;
  default:
    return std::nullopt;
  }
}

bool ReadsTableFiles(unsigned command) { return command == CM_OPEN_PATIENT || command == CM_NEW_DATABASE; }

// A folder of the network mode lives on the database server: its tables
// are not files to look for, and asking the server at every idle moment
// would cost a connection each time and hold the menus while the server is
// away. Its tables count as there here; the client's view asks the server
// once for its folders (TServerTablesSeen).
bool DoctorTablePresent(const std::string& commonDir) {
  return ServerFolder::IsServerFolder(commonDir) ||
         DatabaseFolders::HoldsTable(commonDir, DatabaseTables::DoctorTable.File);
}

bool DataTablesPresent(const std::string& databaseDir) {
  if (ServerFolder::IsServerFolder(databaseDir))
    return true;
  for (const DatabaseTables::TTable& table : DatabaseTables::DataTables)
    if (!DatabaseFolders::HoldsTable(databaseDir, table.File))
      return false;
  return true;
}

std::vector<std::string> MissingTables(const std::string& commonDir, const std::string& databaseDir) {
  std::vector<std::string> missing;
  if (!DoctorTablePresent(commonDir))
    missing.push_back(Paths::Shown(commonDir + "\\" + std::string(DatabaseTables::DoctorTable.File)));
  for (const DatabaseTables::TTable& table : DatabaseTables::DataTables)
    if (!DataTablesPresent(databaseDir) && !DatabaseFolders::HoldsTable(databaseDir, table.File))
      missing.push_back(Paths::Shown(databaseDir + "\\" + std::string(table.File)));
  return missing;
}

bool DatabasePresent(const std::string& commonDir, const std::string& databaseDir) {
  return DoctorTablePresent(commonDir) && DataTablesPresent(databaseDir);
}

}  // namespace ClientEnablers
