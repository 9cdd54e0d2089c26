#pragma once

// What the window over the core and the storage subsystem set on a
// measurement window: a print runs, the comparison with the previous
// result is shown, the results wait to be stored or were stored, the
// stored test that was loaded and the room it was measured in.

#include <string>

struct TMeasureWindowState {
  bool Printing = false;
  bool PrePostMode = false;
  short WarningCounter = 0;
  bool Dirty = false;
  bool Stored = false;              // the results were stored, and no trial has run since
  bool StoredTest = false;          // the storage subsystem loaded a stored test
  // The BTPS record the loaded test was measured in; empty when unknown,
  // and once a trial of the window's own is run.
  std::string LoadedBtpsRecord;
  bool KeepCalibrationBuffers = false;
  short PreAlgorithm = -1;          // equation set of the previous result
};
