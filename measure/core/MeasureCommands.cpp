// The small commands that switch what the window shows: the actual trial,
// zoom, comparison, curves only, unit system, equation set, test kind,
// provocation cancel, the shutter, Esc, notes and help; and the state
// every enabler answers from.

#include "measure/core/MeasureCommands.h"
#include "measure/core/MeasureCore.h"
#include "measure/run/diffusion/DiffusionSequence.h"
#include "measure/run/Sequence.h"
#include "measure/screen/MeasureLayout.h"

#include "common/CommandNumbers.h"
#include "common/KindTraits.h"
#include "platform/basekit/Message.h"
#include "predicted/Predicted.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

constexpr int RunningText = 9802;  // a test runs: stop it first

}  // namespace

TListPlacement TMeasureCommands::ListPlacement(short screenIndex, bool low) {
  const auto i = static_cast<std::size_t>(std::clamp<short>(screenIndex, 0, 5));
  const TRect r = MeasureLayout::ListPlacement(MeasureLayout::ScreenWidths[i],
                                               static_cast<float>(MeasureLayout::ScreenWidths[i]) / 800.0f,
                                               static_cast<float>(MeasureLayout::ScreenHeights[i]) / 600.0f, low);
  return {r.Left, r.Top, r.Right, r.Bottom};
}

short TMeasureCommands::ScreenIndexOf(int widthPx) { return MeasureLayout::ScreenSizeIndex(widthPx); }

TListPlacement TMeasureCommands::ListPlacementHere(bool low) const {
  // A screen outside the table keeps the 800-pixel row, scaled as the
  // window is, so that the list stays beside the curves.
  const TScreenSwitches& screen = Core.Switches();
  const TRect r =
      MeasureLayout::ListPlacement(screen.ScreenWidthPx, screen.ScreenFactors[0], screen.ScreenFactors[1], low);
  return {r.Left, r.Top, r.Right, r.Bottom};
}

void TMeasureCommands::PlaceListByMode() {
  Core.GetView().PlaceParamList(
      ListPlacementHere(Core.KindAnswers(Core.Data().ShownKind, &TMeasureSequence::ListStandsLow)), false);
  Core.GetView().ShowListScrollBar(!Core.KindAnswers(Core.Data().ShownKind, &TMeasureSequence::ListFitsUnscrolled));
}

bool TMeasureCommands::GetHelpContext() const {
  if (!Core.GetClient())
    return false;
  return Core.GetClient()->SendToClient(WM_GET_HELP_MODE, 0, 0) != 0 ||
         Core.GetClient()->SendToMainWindow(WM_GET_HELP_MODE, 0, 0) != 0;
}

TResult TMeasureCommands::CmAskHelpContext(TParam1 id, TParam2) {
  if (Core.GetClient())
    Core.GetClient()->SendToClient(WM_SHOW_HELP, id, 0);
  return 1;
}

void TMeasureCommands::CmZoom() {
  Core.GetView().DeleteScreenBmp();
  Core.GetView().DropNotes();
  Core.Data().ZoomLevel = static_cast<short>(Core.Data().ZoomLevel == 3 ? 0 : Core.Data().ZoomLevel + 1);
  Core.Switches().SavedZoomLevel = Core.Data().ZoomLevel;
  Core.GetView().SetCurrentFactor();
  Core.GetView().InvalidateScreen();
}

void TMeasureCommands::CmChangeActual(unsigned id) {
  const short trial = static_cast<short>(id - CM_TABLE1 + 1);
  for (short j = 0; j < 3; ++j)
    if (Core.TrialOrder()[static_cast<std::size_t>(j)] == trial) {
      MakeChangeActual(j);
      break;
    }
  if (!Core.Switches().TableZoomed) {
    Core.GetView().UpdateTableTitle();
    Core.GetView().CopyScreen();
    Core.Tables().UpdateParamListBox();
    Core.GetView().RedrawScreenBmp();
  } else {
    Core.GetView().RedrawScreenBmp();
  }
  // What the kind shows of the trial now shown first besides the list (the
  // box: the searched share, on the status line).
  const std::array<short, 3>& order = Core.TrialOrder();
  if (TMeasureSequence* const kind = Core.SequenceOf(Core.Data().MeasureMode); kind && order[0] > 0)
    kind->TrialShownFirst(static_cast<short>(order[0] - 1));
}

void TMeasureCommands::MakeChangeActual(short j) {
  std::array<short, 3>& order = Core.TrialSet().TrialOrder;
  std::swap(order[0], order[static_cast<std::size_t>(j)]);
  if (!GivesReferenceIvc(Core.Data().MeasureMode))
    return;
  for (const short trial : {order[0], order[static_cast<std::size_t>(j)]})
    if (trial != 0)
      Core.TrialSet().CalculateFEVperIVC(static_cast<short>(trial - 1), -1);
}

void TMeasureCommands::CmScreen() {
  // Curves only is the full-width screen; with the list the curves sit beside it.
  Core.Switches().ListVisible = !Core.Switches().ListVisible;
  Core.Switches().ScreenMode = Core.Switches().ListVisible ? 1 : 0;
  if (!Core.Switches().ListVisible) {
    Core.GetView().ShowParamList(false);
  } else {
    if (Core.Switches().ResultKind == 0) {
      Core.Switches().ResultKind = 1;
      PlaceListByMode();
    }
    Core.GetView().ShowParamList(true);
    Core.Tables().UpdateParamListBox();
    if (!Core.WindowState().PrePostMode)
      Core.ChangeButtonColor();
  }
  Core.GetView().DropNotes();
  Core.GetView().DeleteScreenBmp();
  Core.GetView().RebuildToolTipObjects();
  Core.GetView().InvalidateScreen();
}

void TMeasureCommands::SetShownKind(short mode) {
  const short before = Core.Data().ShownKind;
  if (!Core.ProvocationState().StageView)
    Core.GetView().DropNotes();
  Core.Switches().TableZoomed = false;
  if (!Core.WindowState().ExportBusy) {
    if (Core.Switches().MeasureScreen == 0) {
      Core.Switches().MeasureScreen = 1;
      Core.Data().ZoomLevel = Core.Switches().SavedZoomLevel;
      Core.GetView().SetCurrentFactor();
      Core.Switches().ResultKind = 1;
      Core.GetView().PlaceParamList(ListPlacementHere(Core.KindAnswers(mode, &TMeasureSequence::ListStandsLow)), false);
      Core.GetView().ShowListScrollBar(!Core.KindAnswers(mode, &TMeasureSequence::ListFitsUnscrolled));
    }
    if (RunsOnDiffusionUnit(before) && Core.Data().ZoomLevel == 0)
      Core.Data().ZoomLevel = 1;
  }
  Core.Data().ShownKind = mode;
  Core.Data().MeasureMode = mode;
  Core.Switches().ListVisible = true;
  Core.Switches().ScreenMode = 1;
  if (!Core.WindowState().ExportBusy) {
    // A run of the kind shown before ends here.
    if (Core.IsRunning()) {
      Core.Data().StopRequest = 1;
      if (!RunsOnRhinomanometer(mode))
        Core.Run().CmReady(0, 0);
    }
    if (!Core.KindAnswers(mode, &TMeasureSequence::ResultsUnranked) && IsStoredKind(mode)) {
      if (Core.TrialOrder()[0] == 0 || RankedAgainstSession(mode))
        Core.TrialSlots().SearchTheBest(mode);
      if (!Core.ProvocationState().StageView) {
        if (!Core.Trials(mode).HoldsAnyResult())
          Core.CalculatePredictedRSD();
      }
    }
    Core.GetView().ShowParamList(true);
    Core.Tables().UpdateParamListBox();
    if (RunsOnDiffusionUnit(mode) && Core.Data().ZoomLevel == 1)
      Core.Data().ZoomLevel = 0;
    Core.GetView().SetCurrentFactor();
    Core.GetView().DeleteScreenBmp();
  }
}

void TMeasureCommands::CmUnit() {
  if (GetHelpContext()) {
    CmAskHelpContext(CM_UNIT);
    return;
  }
  const short unit = static_cast<short>(Core.DisplaySettings().UnitSystem == 0 ? 1 : 0);
  if (!Core.GetView().RefreshMeasureUnit(unit))
    return;
  Core.DisplaySettings().SwitchUnitSystem(unit);
}

void TMeasureCommands::CmCancelProv() {
  // The series closes only when the user says so.
  TMessage* const messages = Core.GetMessages();
  if (!messages || messages->MessageBox(362, 2, TMessageIcon::Question, TMessageButtons::YesNo) != IDYES)
    return;
  if (Core.GetClient())
    Core.GetClient()->SendToClient(WM_CLOSE_CHILD_WINDOWS, 0, 0);
}

void TMeasureCommands::CmPrePostCommand() {
  if (GetHelpContext())
    return;
  CmPrePost();
  const TParam1 shown = Core.WindowState().PrePostMode ? 1 : 0;
  if (Core.GetClient() && Core.GetClient()->SendToClient(WM_PREPOST_CHANGED, shown, 0) == 0)
    Core.GetClient()->SendToClient(WM_PREPOST_CHANGED, shown, 0);
}

TResult TMeasureCommands::CmPrePost(TParam1, TParam2) {
  if (GetHelpContext())
    return 1;
  Core.WindowState().PrePostMode = !Core.WindowState().PrePostMode;
  Core.Shared().PrePostShown = Core.WindowState().PrePostMode;
  if (Core.WindowState().PrePostMode) {
    Core.GetView().PlaceParamList(ListPlacementHere(true), true);
  } else {
    Core.ChangeButtonColor();
    Core.GetView().PlaceParamList(
        ListPlacementHere(Core.KindAnswers(Core.Data().ShownKind, &TMeasureSequence::ListStandsLow)), true);
  }
  Core.GetView().ShowListScrollBar(!Core.KindAnswers(Core.Data().ShownKind, &TMeasureSequence::ListFitsUnscrolled));
  Core.GetView().DeleteScreenBmp();
  Core.GetView().DropNotes();
  Core.Tables().UpdateParamListBox();
  Core.GetView().RebuildToolTipObjects();
  Core.GetView().InvalidateScreen();
  return 1;
}

void TMeasureCommands::CmShutter() {
  // The sequence of the kind that runs takes the command: the box asks for
  // its shutter, the shutter test arms its series. A calibration run in
  // their window has no shutter to close.
  if (TMeasureSequence* const running = Core.RunningSequence())
    running->Command(CM_SHUTTER);
}

void TMeasureCommands::CmEscButton() {
  if (Core.IsRunning())
    Core.Data().StopRequest = 1;
}

void TMeasureCommands::TChangePredictedList() {
  if (GetHelpContext())
    return;
  Core.GetView().DropNotes();
  const short index = Core.GetView().GetPredictedSelection();
  // A kind may let the list choose the algorithm of its next evaluation.
  if (Core.KindAnswers(Core.Data().ShownKind, &TMeasureSequence::ListChoosesAlgorithm)) {
    Core.SequenceOf(Core.Data().ShownKind)->ChooseAlgorithm(index);
    return;
  }
  if (!Core.GetPredicted() || index < 0 || index == Core.GetPredicted()->PredictedAlgorithm)
    return;
  Core.GetPredicted()->PredictedAlgorithm = index;
  if (index != 7)
    Core.GetPredicted()->WriteAlgorithmConstants();
  Core.VerifyPredictedData();
  Core.CalculatePredictedRSD();
  if (!Core.Switches().TableZoomed)
    Core.Tables().UpdateParamListBox();
  Core.GetView().RedrawScreenBmp();
}

void TMeasureCommands::CmSetFocusPredictedList() {
  if (GetHelpContext())
    CmAskHelpContext(Core.KindAnswers(Core.Data().ShownKind, &TMeasureSequence::ListChoosesAlgorithm) ? 63 : 5065);
}

void TMeasureCommands::CmShowNote() {
  if (GetHelpContext()) {
    CmAskHelpContext(5401);
    return;
  }
  if (Core.GetView().IsNoteWindowOpen())
    Core.GetView().DropNotes();
  else
    Core.GetView().ShowNoteWindow(Core.Notes().PrePostNoteText(Core.GetView().GetNoteEditText()));
}

std::string TMeasureCommands::GetNote() const {
  return Core.ProvocationState().StageView ? std::string() : Core.GetView().GetNoteEditText();
}

TEnablerState TMeasureCommands::EnablerState() const {
  TEnablerState s;
  s.ShownKind = Core.Data().ShownKind;
  s.MeasureMode = Core.Data().MeasureMode;
  s.Running = Core.IsRunning();
  s.LinkLent = Core.ProvocationState().LinkLent;
  s.BigTable = Core.Switches().TableZoomed;
  // Without an instrument there is no zero to wait for.
  const TZeroState& zero = Core.Run().Zero();
  s.ZeroDue = zero.ZeroPending || (Core.Data().HasInstrument && zero.ZeroNeeded);
  s.ScreenMode = Core.Switches().ScreenMode;
  s.ResultKind = Core.Switches().ResultKind;
  s.PrePost = Core.WindowState().PrePostMode;
  s.InstrumentAttached = Core.Data().HasInstrument;
  s.InstrumentType = Core.Data().InstrumentType;
  s.CalibrationValid = Core.CalibrationRecord().Calibrated;
  s.TrialOrder = Core.TrialOrder();
  s.PatientAge = Core.Data().PredictedData.Age;
  s.Grid = Core.Switches().GridOn;
  s.AnimationSwitch = CakeEnable != 0;
  s.AnimationOn = Core.Switches().AnimationSwitch;
  s.Dirty = Core.WindowState().Dirty;
  s.StatusWord = Core.Data().StatusWord;
  s.ReferenceIvc = Core.Tables().ReferenceIvc;
  s.BoxMeasuresIvc = Core.GetSettings().Plethysmograph.EndOfMeasurementWithIVC != 0;
  s.FlagBegin = Core.Data().FlagBegin;
  s.TestMode = Core.Data().TestMode;
  const TGasSequence& gas = Core.KindSequence<TDiffusionSequence>().Gas;
  s.GasCommandTaken = Core.KindSequence<TDiffusionSequence>().TakesGasCommand();
  s.GasCommandHeard = Core.KindSequence<TDiffusionSequence>().HearsGasCommand();
  s.GasAnalysis = gas.GasAnalysisPending && Core.IsRunning();
  s.RhinoZero = Core.Data().RhinoZeroEnabled;
  s.RhinoResults = Core.TrialSlots().WasRHINO();
  s.AnteriorStarted = Core.RhinoState().Anterior;
  s.PosteriorStarted = Core.RhinoState().Posterior;
  s.ShutterClosed = Core.KindAnswers(Core.Data().MeasureMode, &TMeasureSequence::ShutterAskedToClose);
  s.ProgressCounter = Core.Data().ProgressCounter;
  // A trial holds a loop to step to once its evaluation found one.
  for (std::size_t k = 0; k < s.ResistanceLoop.size(); ++k)
    s.ResistanceLoop[k] = Core.PlethysmographState().Slots[k].LoopCount > 0;
  return s;
}

void TMeasureCommands::CommandEnable(TCommandEnabler& enabler) {
  if (const auto answer = ::CommandEnable(EnablerState(), enabler.GetId(), Core.GetMessages()))
    Apply(*answer, enabler);
  if (!enabler.GetEnabled() && Core.GetMessages())
    enabler.SetReason(DisabledReason(enabler.GetId()));
}

std::string TMeasureCommands::DisabledReason(unsigned id) const {
  switch (id) {
  case CM_START:
  case CM_START2:
  case CM_START3:
    // What keeps the start off is what the status line says comes next.
    return Core.IsRunning() ? Core.GetMessages()->LoadStringA(RunningText) : Core.NextStepText();
  case CM_GAS:
    if (RunsOnDiffusionUnit(Core.Data().ShownKind))
      return Core.KindSequence<TDiffusionSequence>().GasStepText(*Core.GetMessages());
    break;
  default:
    // A running test keeps the window's other commands off.
    if (Core.IsRunning() && id != CM_SHUTTER)
      return Core.GetMessages()->LoadStringA(RunningText);
    break;
  }
  const std::optional<int> reason = ::DisabledReason(EnablerState(), id);
  return reason ? Core.GetMessages()->LoadStringA(*reason) : std::string();
}

TResult TMeasureCommands::GetIsStart(TParam1, TParam2) const {
  return Core.IsRunning() ? Core.Run().State().StartId : Core.ProvocationState().LinkLent ? 1 : 0;
}

TResult TMeasureCommands::CmSequenceDataMessage(TParam1 index, TParam2 sample) {
  TMeasureSequence* const shown = Core.ShownSequence();
  return shown ? shown->DataReady(index, sample) : 1;
}

void TMeasureCommands::CmSequenceCommand(unsigned id) {
  if (TMeasureSequence* const shown = Core.ShownSequence())
    shown->Command(id);
}

TResult TMeasureCommands::CmPlethyReadyMessage(TParam1 index, TParam2 sample) {
  return Core.SequenceOf(MEASURE_PLETHY)->DataReady(index, sample);
}

TResult TMeasureCommands::CmMetronomeMessage(TParam1 state, TParam2) {
  Core.DrawMetronome(static_cast<short>(state));
  return 1;
}
