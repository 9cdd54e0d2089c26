#pragma once

// Whether each command of the measurement window may be used, is ticked
// and, for the rhinomanometry start buttons, what it says: pure functions
// of the window's state, so that a tool bar asks them as often as it likes
// and tests ask them with any state at all.

#include "platform/framework/CommandEnabler.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class TMessage;

struct TEnablerState {
  short ShownKind = 0;   // the window's test kind
  short MeasureMode = 0;   // the current mode: 7 during a calibration
  bool Running = false;
  // Another window drives the instrument link (the provocation's
  // nebulizer): the window is not idle, though no test of its own runs.
  bool LinkLent = false;
  bool BigTable = false;
  bool ZeroDue = true;
  bool GasAnalysis = false;
  short ScreenMode = 1;
  short ResultKind = 1;    // 1 test results, 0 calibration results
  bool PrePost = false;
  bool InstrumentAttached = false;
  bool ZeroCommand = true;
  bool RhinoZero = true;
  unsigned short InstrumentType = 0;
  bool CalibrationValid = false;
  float ReferenceIvc = 0.0f;
  // The box trial breathes in to TLC after its closure and so brings its
  // own IVC ("EndOfMeasurementWithIVC").
  bool BoxMeasuresIvc = false;
  std::array<short, 3> TrialOrder{};
  bool AnimationSwitch = false;
  bool AnimationOn = false;
  std::int32_t PatientAge = 0;
  bool Grid = false;
  bool Dirty = false;
  bool RhinoResults = false;
  bool AnteriorStarted = false;
  bool PosteriorStarted = false;
  // The running diffusion trial takes the gas command now: washed out, the
  // patient breathing, the command not given yet.
  bool GasCommandTaken = false;
  // It answers the gas command now, taking it or refusing it with a word
  // (a live trial before its gas phase).
  bool GasCommandHeard = false;
  bool ShutterClosed = false;
  short ProgressCounter = 0;
  short StatusWord = 1;
  bool FlagBegin = false;
  short TestMode = 0;
  // Whether each resistance-loop slot holds a loop with a first value.
  std::array<bool, 3> ResistanceLoop{};
};

struct TEnableAnswer {
  bool Enabled = false;
  std::optional<int> Check;
  std::optional<std::string> Text;
  // Greyed, the command's key still reaches its handler, which answers it.
  bool KeyThrough = false;
};

// The answer for a command of the window; nothing for a command it has no
// enabler for. `texts` gives the rhinomanometry start captions.
std::optional<TEnableAnswer> CommandEnable(const TEnablerState& state, unsigned id, const TMessage* texts = nullptr);

// Why a greyed command of the idle window is off, as a text number, for
// the commands whose rules above have a reason of their own to give;
// nothing for the others.
std::optional<int> DisabledReason(const TEnablerState& state, unsigned id);

// What holds the start commands back while the window is idle, in the
// order the user has to see to it; None when they are enabled.
enum class TStartHold { None, Zero, Calibration, Ivc, Other };
TStartHold StartHold(const TEnablerState& state);

// Puts an answer into the enabler the framework asks with.
void Apply(const TEnableAnswer& answer, TCommandEnabler& enabler);
