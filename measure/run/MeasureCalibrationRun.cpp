// The calibration as the operator runs it: the command that puts up the
// calibration screen and starts the acquisition of the syringe strokes,
// the silent test of the strokes once half of them are in, and the stop
// that shows the calibration result and stores the constants when every
// check passes. The strokes themselves are counted by the ready machine.

#include "measure/core/MeasureCore.h"
#include "measure/run/CalibrationConstants.h"
#include "measure/run/MeasureCalibParams.h"
#include "measure/run/diffusion/DiffusionSequence.h"
#include "measure/run/plethysmograph/PlethysmographSequence.h"
#include "measure/results/ParamList.h"

#include "common/CommandNumbers.h"
#include "platform/basekit/Message.h"
#include "platform/portkit/LinkSteps.h"
#include "platform/portkit/Protocol.h"

namespace {

using InstrumentProtocol::FamilyDiffusion;
using InstrumentProtocol::FamilyMask;
constexpr short CalibrationFontSet = 7;
// Where the calibration result stands, in the 800 x 600 design: two lines
// for a spirometer, four more for an extended instrument's gas and box rows.
constexpr TListPlacement SpirometerResult{320, 87, 742, 127};
constexpr TListPlacement ExtendedResult{320, 87, 742, 167};

}  // namespace

void TMeasureRun::CmCalibration() {
  if (!Core.IsIdle() || !InstrumentAnswers())
    return;
  // An instrument of another family has no calibration this window runs.
  const bool box = Core.IsPlethysmographInstrument();
  if (Link.HasInstrument && Link.InstrumentType != 0 && (Link.InstrumentType & FamilyMask) != FamilyDiffusion && !box) {
    Core.NotAvailableYet();
    return;
  }
  if (Link.HasInstrument && box) {
    if (const int problem = Core.KindSequence<TPlethysmographSequence>().SettingsProblem(); problem != 0) {
      if (Core.GetMessages())
        Core.GetMessages()->MessageBox(problem, 0, TMessageIcon::Stop);
      return;
    }
  }
  if (Btps().BtpsDevice)
    Btps().BtpsTimerActive = false;
  Core.GetView().DropNotes();
  Core.GetView().SetHourGlass(true);
  Link.MeasureMode = MEASURE_CALIBRATION;
  Core.Switches().MeasureScreen = 0;
  CalibrationState.SkipMark = false;
  Core.KindSequence<TDiffusionSequence>().SkipFlow = false;
  Core.KindSequence<TDiffusionSequence>().Lines.PressureReached = true;
  Core.KindSequence<TDiffusionSequence>().Gas.BagOpenTimeout = false;
  Core.KindSequence<TDiffusionSequence>().Gas.BagCloseTimeout = false;
  Link.FleischPressureLoss = 0;
  Link.BalloonPressureLoss = 0;
  ElapsedCounter = 0;
  CalibrationState.CalibrationStep = 5;
  CalibrationState.StrokeCount = 0;
  CalFactorPos = 1.0f;
  CalFactorNeg = 1.0f;
  LastTurnVolume = 0.0f;
  if (CalibrationState.DoorFlag)
    CalibrationState.CalDoneIndex = 0;
  Core.Switches().SavedZoomLevel = Link.ZoomLevel;
  Link.ZoomLevel = Core.Switches().ListVisible ? 2 : 1;
  Core.GetView().SetCurrentFactor();
  Core.GetView().ClearMeasureScreen();
  Link.pThis = &Core;
  Core.GetView().CopyScreen();

  if (!Core.TrialSlots().AllocateBuffers(0, MEASURE_CALIBRATION, false)) {
    if (Btps().BtpsDevice)
      Btps().BtpsTimerActive = true;
  } else {
    RunState.StartId = CM_CALIBRATION;
    Core.ShowCalibAnimation();
    // The strokes wait for their own start, as every trial does.
    Link.FlagBegin = false;
    Link.IsBreathIn = false;
    // The strokes are measured between this calibration's own turning
    // points: an earlier one's would join its strokes to these.
    Link.Extremes.Clear();
    Link.TestMode = StepPlain;
    Link.InitHandler();
    if (Link.HasInstrument && (Link.InstrumentType & FamilyMask) == FamilyDiffusion)
      Core.KindSequence<TDiffusionSequence>().StartDiffusionCalibration();
    else if (Link.HasInstrument && box)
      Core.KindSequence<TPlethysmographSequence>().StartPlethyCalibration();
  }
  Core.GetView().SetHourGlass(false);
  if (Core.GetClient())
    Core.GetClient()->SendToClient(WM_SHOW_CHILD_WINDOW, 1, 0);
}

bool TMeasureCore::CalculateCalibrationFactors(float& positive, float& negative) {
  float inspiration = 0.0f;
  float expiration = 0.0f;
  float withGas = 0.0f;
  const bool valid =
      (InstrumentLink.InstrumentType & FamilyMask) == FamilyDiffusion
          ? KindSequence<TDiffusionSequence>().TestCalculateOfDiffCalibration(inspiration, withGas, expiration, false)
      : IsPlethysmographInstrument()
          ? KindSequence<TPlethysmographSequence>().TestCalculateOfPlethyCalibration(inspiration, expiration, false)
          : calibrationconstants::TestSpiroStrokes(*this, inspiration, expiration, false);
  if (!valid)
    return false;
  positive = inspiration;
  negative = expiration;
  return true;
}

void TMeasureRun::StopCalibration() {
  Core.RemoveCalibAnimation();
  Core.Switches().ResultKind = 0;
  if (Core.GetParamList())
    Core.GetParamList()->ChangeFont(CalibrationFontSet);
  const TListPlacement& design = Link.InstrumentType == 0 ? SpirometerResult : ExtendedResult;
  const auto scaled = [](int v, float f) { return static_cast<int>(static_cast<float>(v) * f); };
  const std::array<float, 2>& factors = Core.Switches().ScreenFactors;
  Core.GetView().PlaceParamList({scaled(design.Left, factors[0]), scaled(design.Top, factors[1]),
                                 scaled(design.Right, factors[0]), scaled(design.Bottom, factors[1])},
                                false);
  Core.GetView().ShowListScrollBar(false);
  calibrationconstants::Calculate(Core);
  if (Core.GetParamList()) {
    CALIB_PARAMS params;
    SetCalibParams(Core, params);
    Core.GetParamList()->FillCalibList(params);
  }
}

void TMeasureRun::LeaveCalibrationScreen() {
  Core.Switches().MeasureScreen = 1;
  Link.ZoomLevel = Core.Switches().SavedZoomLevel;
  Core.GetView().SetCurrentFactor();
  Core.GetView().ClearMeasureScreen();
  if (Core.Switches().ListVisible && !Core.WindowState().PrePostMode) {
    Core.Switches().ResultKind = 1;
    if (Core.GetParamList())
      Core.GetParamList()->ChangeFont(Link.ShownKind);
    Core.Commands().PlaceListByMode();
    Core.GetView().UpdateTableTitle();
  }
}
