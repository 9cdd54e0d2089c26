// The window's response table and the small commands that switch what it
// shows: the actual trial, zoom, comparison, curves only, unit system,
// equation set, test kind, provocation cancel, the shutter, Esc and help.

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

constexpr unsigned WM_DESTROY_ROW = 0x0002;
constexpr unsigned WM_LBUTTONDOWN_ROW = 0x0201;
constexpr unsigned WM_MOUSEMOVE_ROW = 0x0200;
constexpr unsigned WM_SIZE_ROW = 0x0005;
constexpr unsigned WM_CTLCOLOR_ROW = 0x0019;
constexpr unsigned WM_TIMER_ROW = 0x0113;
constexpr unsigned NoteButton = 5401;

// The parameter list's place in device pixels by screen index.
}  // namespace

const TResponseTable& TMeasureCore::ResponseTable() {
  using C = TMeasureCore;
  static constexpr TResponseEntry entries[] = {
      // Window messages the widget handles itself keep their rows, so that
      // the order stays the one the program knows.
      Response::Message<&C::CmNotYet>(WM_DESTROY_ROW),
      Response::Message<&C::CmNotYet>(WM_LBUTTONDOWN_ROW),
      Response::Message<&C::CmNotYet>(WM_MOUSEMOVE_ROW),
      Response::Message<&C::CmNotYet>(WM_SIZE_ROW),
      Response::Message<&C::CmNotYet>(WM_CTLCOLOR_ROW),
      Response::Command<&C::CmStartCommand>(CM_START),
      Response::Command<&C::CmStartCommand>(CM_START2),
      Response::Command<&C::CmStartCommand>(CM_START3),
      Response::Message<&C::CmDoStartMessage>(WM_DO_START),
      Response::Enabler<&C::CommandEnable>(CM_START),
      Response::Enabler<&C::CommandEnable>(CM_START2),
      Response::Enabler<&C::CommandEnable>(CM_START3),
      Response::Command<&C::CmStop>(CM_STOP),
      Response::Enabler<&C::CommandEnable>(CM_STOP),
      Response::Command<&C::CmChangeAktualis>(CM_TABLE1),
      Response::Command<&C::CmChangeAktualis>(CM_TABLE2),
      Response::Command<&C::CmChangeAktualis>(CM_TABLE3),
      Response::Enabler<&C::CommandEnable>(CM_TABLE1),
      Response::Enabler<&C::CommandEnable>(CM_TABLE2),
      Response::Enabler<&C::CommandEnable>(CM_TABLE3),
      Response::Command<&C::CmCalibration>(CM_CALIBRATION),
      Response::Enabler<&C::CommandEnable>(CM_CALIBRATION),
      Response::Command<&C::CmZoom>(CM_ZOOM),
      Response::Enabler<&C::CommandEnable>(CM_ZOOM),
      Response::Command<&C::CmZero>(CM_ZERO),
      Response::Enabler<&C::CommandEnable>(CM_ZERO),
      Response::Command<&C::CmPrePostCommand>(CM_PREPOST),
      Response::Command<&C::CmCancelProv>(CM_CANCEL_PROV),
      Response::Enabler<&C::CommandEnable>(CM_CANCEL_PROV),
      Response::Message<&C::CmPrePost>(CM_PREPOST),
      Response::Enabler<&C::CommandEnable>(CM_PREPOST),
      Response::Command<&C::CmCakeCommand>(CM_CAKE),
      Response::Message<&C::CmCake>(CM_CAKE),
      Response::Enabler<&C::CommandEnable>(CM_CAKE),
      Response::Message<&C::CmReadyMessage>(WM_DATA_READY),
      Response::Message<&C::CmSequenceDataMessage>(WM_RHINO_DATA_READY),
      Response::Message<&C::CmPlethyReadyMessage>(WM_PLETHY_DATA_READY),
      Response::Command<&C::CmScreen>(CM_SCREEN),
      Response::Command<&C::CmUnit>(CM_UNIT),
      Response::Message<&C::CmNotYet>(WM_TIMER_ROW),
      Response::Message<&C::TChangePredictedList>(ControlNotify(PredictedListId, CBN_SELCHANGE)),
      Response::Message<&C::CmSetFocusPredictedList>(ControlNotify(PredictedListId, CBN_SETFOCUS)),
      Response::Command<&C::CmZoomTable>(CM_ZOOM_TABLE),
      Response::Message<&C::GetIsStart>(WM_GET_IS_START),
      Response::Command<&C::CmShowNote>(NoteButton),
      Response::Message<&C::EnChangeComment>(ControlNotify(NoteEditId, EN_CHANGE)),
      Response::Message<&C::EvCommNotifyMessage>(WM_COMMNOTIFY),
      Response::Command<&C::CmGridCommand>(CM_GRID),
      Response::Message<&C::CmGrid>(CM_GRID),
      Response::Enabler<&C::CommandEnable>(CM_GRID),
      Response::Message<&C::CmAskHelpContext>(WM_ASK_HELP_CONTEXT),
      Response::Command<&C::CmDde>(CM_DDE),
      Response::Enabler<&C::CommandEnable>(CM_DDE),
      Response::Command<&C::CmEscButton>(CM_ESC_BUTTON),
      Response::Command<&C::CmSequenceCommand>(CM_RHINO_PROVOCATION),
      Response::Enabler<&C::CommandEnable>(CM_RHINO_PROVOCATION),
      Response::Command<&C::CmSequenceCommand>(CM_GAS),
      Response::Enabler<&C::CmGasEnable>(CM_GAS),
      Response::Command<&C::CmShutter>(CM_SHUTTER),
      Response::Enabler<&C::CommandEnable>(CM_SHUTTER),
      Response::Message<&C::CmMetronomMessage>(WM_METRONOME),
      Response::Command<&C::CmSequenceCommand>(CM_RESISTANCE_LOOP1),
      Response::Command<&C::CmSequenceCommand>(CM_RESISTANCE_LOOP2),
      Response::Command<&C::CmSequenceCommand>(CM_RESISTANCE_LOOP3),
      Response::Enabler<&C::CommandEnable>(CM_RESISTANCE_LOOP1),
      Response::Enabler<&C::CommandEnable>(CM_RESISTANCE_LOOP2),
      Response::Enabler<&C::CommandEnable>(CM_RESISTANCE_LOOP3),
      Response::Command<&C::CmSkipNextPoint>(CM_SKIP_NEXT_POINT),
  };
  static_assert(std::size(entries) == 68);
  static const TResponseTable table{entries, &TEventHandler::ResponseTable()};
  return table;
}

TListPlacement TMeasureCore::ListPlacement(short screenIndex, bool low) {
  const auto i = static_cast<std::size_t>(std::clamp<short>(screenIndex, 0, 5));
  const TRect r = MeasureLayout::ListPlacement(MeasureLayout::ScreenWidths[i],
                                               static_cast<float>(MeasureLayout::ScreenWidths[i]) / 800.0f,
                                               static_cast<float>(MeasureLayout::ScreenHeights[i]) / 600.0f, low);
  return {r.Left, r.Top, r.Right, r.Bottom};
}

short TMeasureCore::ScreenIndexOf(int widthPx) { return MeasureLayout::ScreenSizeIndex(widthPx); }

TListPlacement TMeasureCore::ListPlacementHere(bool low) const {
  // A screen outside the table keeps the 800-pixel row, scaled as the
  // window is, so that the list stays beside the curves.
  const TRect r = MeasureLayout::ListPlacement(ScreenWidthPx, ScreenFactors[0], ScreenFactors[1], low);
  return {r.Left, r.Top, r.Right, r.Bottom};
}

void TMeasureCore::PlaceListByMode() {
  View->PlaceParamList(ListPlacementHere(KindAnswers(InstrumentLink.MeasureType, &TMeasureSequence::ListStandsLow)), false);
  View->ShowListScrollBar(!KindAnswers(InstrumentLink.MeasureType, &TMeasureSequence::ListFitsUnscrolled));
}

bool TMeasureCore::GetHelpContext() const {
  if (!Client)
    return false;
  return Client->SendToClient(WM_GET_HELP_MODE, 0, 0) != 0 || Client->SendToMainWindow(WM_GET_HELP_MODE, 0, 0) != 0;
}

TResult TMeasureCore::CmAskHelpContext(TParam1 id, TParam2) {
  if (Client)
    Client->SendToClient(WM_SHOW_HELP, id, 0);
  return 1;
}

void TMeasureCore::CmZoom() {
  View->DeleteScreenBmp();
  View->DropNotes();
  InstrumentLink.ZoomLevel = static_cast<short>(InstrumentLink.ZoomLevel == 3 ? 0 : InstrumentLink.ZoomLevel + 1);
  SavedZoomLevel = InstrumentLink.ZoomLevel;
  View->SetCurrentFactor();
  View->InvalidateScreen();
}

void TMeasureCore::CmChangeAktualis(unsigned id) {
  const short trial = static_cast<short>(id - CM_TABLE1 + 1);
  for (short j = 0; j < 3; ++j)
    if (InstrumentLink.TrialOrder[static_cast<std::size_t>(j)] == trial) {
      MakeChangeAktualis(j);
      break;
    }
  if (!TableZoomed) {
    View->UpdateTableTitle();
    View->CopyScreen();
    UpdateParamListBox();
    View->RedrawScreenBmp();
  } else {
    View->RedrawScreenBmp();
  }
  // What the kind shows of the trial now shown first besides the list (the
  // box: the searched share, on the status line).
  if (TMeasureSequence* const kind = SequenceOf(InstrumentLink.MeasureMode); kind && InstrumentLink.TrialOrder[0] > 0)
    kind->TrialShownFirst(static_cast<short>(InstrumentLink.TrialOrder[0] - 1));
}

void TMeasureCore::MakeChangeAktualis(short j) {
  std::swap(InstrumentLink.TrialOrder[0], InstrumentLink.TrialOrder[static_cast<std::size_t>(j)]);
  if (!GivesReferenceIvc(InstrumentLink.MeasureMode))
    return;
  for (const short trial : {InstrumentLink.TrialOrder[0], InstrumentLink.TrialOrder[static_cast<std::size_t>(j)]})
    if (trial != 0)
      InstrumentLink.CalculateFEVperIVC(static_cast<short>(trial - 1), -1);
}

void TMeasureCore::CmScreen() {
  // Curves only is the full-width screen; with the list the curves sit beside it.
  ListVisible = !ListVisible;
  ScreenMode = ListVisible ? 1 : 0;
  if (!ListVisible) {
    View->ShowParamList(false);
  } else {
    if (ResultKind == 0) {
      ResultKind = 1;
      PlaceListByMode();
    }
    View->ShowParamList(true);
    UpdateParamListBox();
    if (!PrePostMode)
      ChangeButtonColor();
  }
  View->DropNotes();
  View->DeleteScreenBmp();
  View->RebuildToolTipObjects();
  View->InvalidateScreen();
}

void TMeasureCore::SetMeasureMode(short mode) {
  const short before = InstrumentLink.MeasureType;
  if (!StageView)
    View->DropNotes();
  TableZoomed = false;
  if (!ExportBusy) {
    if (MeasureScreen == 0) {
      MeasureScreen = 1;
      InstrumentLink.ZoomLevel = SavedZoomLevel;
      View->SetCurrentFactor();
      ResultKind = 1;
      View->PlaceParamList(ListPlacementHere(KindAnswers(mode, &TMeasureSequence::ListStandsLow)), false);
      View->ShowListScrollBar(!KindAnswers(mode, &TMeasureSequence::ListFitsUnscrolled));
    }
    if (RunsOnDiffusionUnit(before) && InstrumentLink.ZoomLevel == 0)
      InstrumentLink.ZoomLevel = 1;
  }
  InstrumentLink.MeasureType = mode;
  InstrumentLink.MeasureMode = mode;
  ListVisible = true;
  ScreenMode = 1;
  if (!ExportBusy) {
    // A run of the kind shown before ends here.
    if (StartId != 0) {
      InstrumentLink.StopRequest = 1;
      if (!RunsOnRhinomanometer(mode))
        CmReady(0, 0);
    }
    if (!KindAnswers(mode, &TMeasureSequence::ResultsUnranked) && mode >= 0 && mode < TEST_KIND_COUNT) {
      if (InstrumentLink.TrialOrder[0] == 0 || RankedAgainstSession(mode))
        SearchTheBest(mode);
      if (!StageView) {
        const bool loaded = std::any_of(InstrumentLink.AktParams[static_cast<std::size_t>(mode)].begin(),
                                        InstrumentLink.AktParams[static_cast<std::size_t>(mode)].end(),
                                        [mode](const TParameterRecord& r) { return RecordHoldsResult(mode, r.data()); });
        if (!loaded)
          CalculatePredictedRSD();
      }
    }
    View->ShowParamList(true);
    UpdateParamListBox();
    if (RunsOnDiffusionUnit(mode) && InstrumentLink.ZoomLevel == 1)
      InstrumentLink.ZoomLevel = 0;
    View->SetCurrentFactor();
    View->DeleteScreenBmp();
  }
}

void TMeasureCore::CmUnit() {
  if (GetHelpContext()) {
    CmAskHelpContext(CM_UNIT);
    return;
  }
  const short unit = static_cast<short>(Display.UnitSystem == 0 ? 1 : 0);
  if (!View->RefreshMeasureUnit(unit))
    return;
  Display.SwitchUnitSystem(unit);
}

void TMeasureCore::CmCancelProv() {
  // The series closes only when the user says so.
  if (!Messages || Messages->MessageBox(362, 2, TMessageIcon::Question, TMessageButtons::YesNo) != IDYES)
    return;
  if (Client)
    Client->SendToClient(WM_CLOSE_CHILD_WINDOWS, 0, 0);
}

void TMeasureCore::CmPrePostCommand() {
  if (GetHelpContext())
    return;
  CmPrePost();
  if (Client && Client->SendToClient(WM_PREPOST_CHANGED, PrePostMode ? 1 : 0, 0) == 0)
    Client->SendToClient(WM_PREPOST_CHANGED, PrePostMode ? 1 : 0, 0);
}

TResult TMeasureCore::CmPrePost(TParam1, TParam2) {
  if (GetHelpContext())
    return 1;
  PrePostMode = !PrePostMode;
  Shared().PrePostShown = PrePostMode;
  if (PrePostMode) {
    View->PlaceParamList(ListPlacementHere(true), true);
  } else {
    ChangeButtonColor();
    View->PlaceParamList(ListPlacementHere(KindAnswers(InstrumentLink.MeasureType, &TMeasureSequence::ListStandsLow)), true);
  }
  View->ShowListScrollBar(!KindAnswers(InstrumentLink.MeasureType, &TMeasureSequence::ListFitsUnscrolled));
  View->DeleteScreenBmp();
  View->DropNotes();
  UpdateParamListBox();
  View->RebuildToolTipObjects();
  View->InvalidateScreen();
  return 1;
}

void TMeasureCore::CmShutter() {
  // The sequence of the kind that runs takes the command: the box asks for
  // its shutter, the shutter test arms its series. A calibration run in
  // their window has no shutter to close.
  if (TMeasureSequence* const running = RunningSequence())
    running->Command(CM_SHUTTER);
}

void TMeasureCore::CmEscButton() {
  if (StartId != 0)
    InstrumentLink.StopRequest = 1;
}

void TMeasureCore::TChangePredictedList() {
  if (GetHelpContext())
    return;
  View->DropNotes();
  const short index = View->GetPredictedSelection();
  // A kind may let the list choose the algorithm of its next evaluation.
  if (KindAnswers(InstrumentLink.MeasureType, &TMeasureSequence::ListChoosesAlgorithm)) {
    SequenceOf(InstrumentLink.MeasureType)->ChooseAlgorithm(index);
    return;
  }
  if (!Predicted || index < 0 || index == Predicted->PredictedAlgorithm)
    return;
  Predicted->PredictedAlgorithm = index;
  if (index != 7)
    Predicted->WriteAlgorithmConstans();
  VerifyPredictedData();
  CalculatePredictedRSD();
  if (!TableZoomed)
    UpdateParamListBox();
  View->RedrawScreenBmp();
}

void TMeasureCore::CmSetFocusPredictedList() {
  if (GetHelpContext())
    CmAskHelpContext(KindAnswers(InstrumentLink.MeasureType, &TMeasureSequence::ListChoosesAlgorithm) ? 63 : 5065);
}

void TMeasureCore::CmShowNote() {
  if (GetHelpContext()) {
    CmAskHelpContext(5401);
    return;
  }
  if (View->IsNoteWindowOpen())
    View->DropNotes();
  else
    View->ShowNoteWindow(PrePostNoteText(View->GetNoteEditText()));
}

std::string TMeasureCore::GetNote() const {
  return StageView ? std::string() : View->GetNoteEditText();
}

TEnablerState TMeasureCore::EnablerState() const {
  TEnablerState s;
  s.MeasureType = InstrumentLink.MeasureType;
  s.MeasureMode = InstrumentLink.MeasureMode;
  s.Running = StartId != 0;
  s.LinkLent = LinkLent;
  s.BigTable = TableZoomed;
  // Without an instrument there is no zero to wait for.
  s.ZeroDue = ZeroPending || (InstrumentLink.HasInstrument && ZeroNeeded);
  s.ScreenMode = ScreenMode;
  s.ResultKind = ResultKind;
  s.PrePost = PrePostMode;
  s.InstrumentAttached = InstrumentLink.HasInstrument;
  s.InstrumentType = InstrumentLink.InstrumentType;
  s.CalibrationValid = Record.Calibrated;
  s.TrialOrder = InstrumentLink.TrialOrder;
  s.PatientAge = InstrumentLink.PredictedData.Age;
  s.Grid = GridOn;
  s.AnimationSwitch = CakeEnable != 0;
  s.AnimationOn = AnimationSwitch;
  s.PatientAge = InstrumentLink.PredictedData.Age;
  s.Dirty = Dirty;
  s.StatusWord = InstrumentLink.StatusWord;
  s.ReferenceIvc = ReferenceIvc;
  s.BoxMeasuresIvc = Settings.Plethysmograph.EndOfMeasurementWithIVC != 0;
  s.FlagBegin = InstrumentLink.FlagBegin;
  s.TestMode = InstrumentLink.TestMode;
  const TGasSequence& gas = KindSequence<TDiffusionSequence>().Gas;
  s.WashingOutDone = gas.GasSampleTaken;
  s.GasCommandGiven = gas.GasRequest || gas.GasPhaseStarted;
  s.GasAnalysis = gas.GasAnalysisPending && StartId != 0;
  s.RhinoZero = InstrumentLink.RhinoZeroEnabled;
  s.RhinoResults = WasRHINO();
  s.AnteriorStarted = RhinoState().Anterior;
  s.PosteriorStarted = RhinoState().Posterior;
  s.ShutterClosed = KindAnswers(InstrumentLink.MeasureMode, &TMeasureSequence::ShutterAskedToClose);
  s.ProgressCounter = InstrumentLink.ProgressCounter;
  // A trial holds a loop to step to once its evaluation found one.
  for (std::size_t k = 0; k < s.ResistanceLoop.size(); ++k)
    s.ResistanceLoop[k] = PlethysmographState().Slots[k].LoopCount > 0;
  return s;
}

void TMeasureCore::CommandEnable(TCommandEnabler& enabler) {
  if (const auto answer = ::CommandEnable(EnablerState(), enabler.GetId(), Messages))
    Apply(*answer, enabler);
}
