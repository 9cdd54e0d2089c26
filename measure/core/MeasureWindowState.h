#pragma once

// What the window over the core and the storage subsystem set on a
// measurement window: a print or an export runs, the comparison with the
// previous result is shown, the results wait to be stored (and of which
// kinds) or were stored, the stored test that was loaded with its version
// and the room it was measured in.

#include "common/KindTraits.h"

#include <array>
#include <string>

struct TMeasureWindowState {
  bool Printing = false;
  // A text-and-bitmap export runs: switching the shown kind for it leaves
  // the screen and a run as they are, and the window's close writes no
  // parameter choice back.
  bool ExportBusy = false;
  bool PrePostMode = false;
  short WarningCounter = 0;
  bool Dirty = false;
  // A trial of the kind ended since its results were last stored.
  std::array<bool, KindTable.size()> NewResult{};
  bool Stored = false;              // the results were stored, and no trial nor zero has run since
  bool StoredTest = false;          // the storage subsystem loaded a stored test
  // The BTPS record the loaded test was measured in; empty when unknown,
  // and once a trial of the window's own is run.
  std::string LoadedBtpsRecord;
  // Version texts of the stored actual and previous tests: "V0.000" curves
  // were stored starting with an inspiration.
  std::array<std::string, 2> StoredVersion;
  bool KeepCalibrationBuffers = false;
  short PreAlgorithm = -1;          // equation set of the previous result
};
