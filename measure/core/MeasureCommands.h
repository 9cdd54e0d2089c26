#pragma once

// The commands of the measurement window and the switches of its screen:
// the actual trial, zoom, comparison, curves only, unit system, equation
// set, notes, the big result table, the incentive animation and the grid,
// the shutter, Esc and help, and what every command's enabler answers
// from. The window's response table reaches them through
// TMeasureCore::Commands(); they act on the window that owns them.

#include "measure/core/CommandEnablers.h"
#include "measure/core/MeasureView.h"
#include "platform/framework/WindowMessages.h"

#include <string>

class TMeasureCore;

class TMeasureCommands {
public:
  // Borrows the window, which owns the commands.
  explicit TMeasureCommands(TMeasureCore& core) : Core(core) {}
  TMeasureCommands(const TMeasureCommands&) = delete;
  TMeasureCommands& operator=(const TMeasureCommands&) = delete;

  // --- Where the parameter list stands ----------------------------------

  // Where the parameter list stands for a screen index (0 to 5); `low`
  // under the taller title of a comparison or of rhinomanometry.
  static TListPlacement ListPlacement(short screenIndex, bool low);
  // The screen index of a screen width: 640, 800, 1024, 1152, 1280 and
  // 1600 pixels; any other width is laid out as 800.
  static short ScreenIndexOf(int widthPx);
  // Where the list stands on the window's screen (ScreenWidthPx, ScreenFactors).
  TListPlacement ListPlacementHere(bool low) const;
  void PlaceListByMode();

  // --- The window's commands (MeasureCommands.cpp) ----------------------

  void CmChangeActual(unsigned id);
  void MakeChangeActual(short j);
  void CmZoom();
  void CmScreen();
  void CmUnit();
  void CmCancelProv();
  void CmPrePostCommand();
  TResult CmPrePost(TParam1 = 0, TParam2 = 0);
  // The test kind shown (0 to 7); a running test stops first.
  void SetShownKind(short mode);
  // The running command; 1 while the link is lent, so that nothing takes
  // the window for idle.
  TResult GetIsStart(TParam1 = 0, TParam2 = 0) const;
  void CmEscButton();
  TResult CmAskHelpContext(TParam1 id, TParam2 = 0);
  bool GetHelpContext() const;
  // The controls' notifications arrive as messages of their own: the
  // control id in the low word, the notification code above it.
  static constexpr unsigned ControlNotify(unsigned control, unsigned code) { return (code << 16) | control; }
  static constexpr unsigned PredictedListId = 5065;
  static constexpr unsigned NoteEditId = 5400;
  static constexpr unsigned CBN_SELCHANGE = 1;
  static constexpr unsigned CBN_SETFOCUS = 3;
  static constexpr unsigned EN_CHANGE = 0x300;
  // The equation-set list's selection changed.
  void TChangePredictedList();
  void CmSetFocusPredictedList();
  // The note button and the note edit.
  void CmShowNote();
  void EnChangeComment() { NoteChanged = true; }
  // What the program reads when it stores the test: the note edit's text,
  // "" without one.
  std::string GetNote() const;
  // The state every enabler answers from.
  TEnablerState EnablerState() const;
  void CommandEnable(TCommandEnabler& enabler);
  // CM_SHUTTER: the sequence of the kind that runs answers it (the shutter
  // test clears its points and arms the series); in the plethysmograph test
  // the shutter is only requested.
  void CmShutter();
  // The rows whose commands come with the special tests, and the window
  // messages the widget answers itself: they stay in place and do nothing
  // here.
  void CmNotYet() {}
  void CmNotYetEnable(TCommandEnabler& enabler) { enabler.Enable(false); }
  // The kind's own data message (WM_RHINO_DATA_READY) and commands
  // (CM_RHINO_PROVOCATION, the box's resistance loops, the operator's gas
  // command) go to the sequence of the kind shown.
  TResult CmSequenceDataMessage(TParam1 index, TParam2 sample);
  void CmSequenceCommand(unsigned id);
  // CM_GAS is enabled only when the kind shown is the diffusion test.
  void CmGasEnable(TCommandEnabler& enabler) { CommandEnable(enabler); }
  // Why a greyed command of the window is off; empty when nobody says.
  std::string DisabledReason(unsigned id) const;
  // WM_PLETHY_DATA_READY: one sample of the box (the raw flow count, or the
  // box-pressure count in the leak and pump tests) moves its sequence on;
  // the box's calibration sends it too, whatever kind is shown.
  TResult CmPlethyReadyMessage(TParam1 index, TParam2 sample);
  TResult CmMetronomeMessage(TParam1 state, TParam2);

  // --- The screen's switches (MeasureScreenCommands.cpp) ----------------

  // The big result table, the incentive animation's button and the grid.
  void ReadAnimationSettings();
  void CmZoomTable();
  TResult CmCake(TParam1 = 0, TParam2 = 0);
  void CmCakeCommand();
  TResult CmGrid(TParam1 = 0, TParam2 = 0);
  void CmGridCommand();
  // The incentive animation through a test: prepared at set-up for the
  // patient's age and predicted values, shown at the start of a trial,
  // closed at its stop.
  void LoadCake();
  void InitCake();
  // Switches the comparison on again when it was shown last and both the
  // actual and the previous result of the kind have samples.
  void RestorePrePost();

  short CakeEnable = 1;  // "Cake" "Enable": 0 switches the animation off for good
  bool NoteChanged = false;

private:
  // A switched tool-bar state to the client, or to the main window when
  // the client leaves it unanswered.
  void TellButtons(unsigned message, bool on) const;

  TMeasureCore& Core;
};
