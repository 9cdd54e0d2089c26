// The zero offsets of the flow (and shutter mouth-pressure) channel from
// the samples the link collected while the instrument rested.

#include "measure/core/MeasureCore.h"
#include "measure/run/CalibrationStrokes.h"
#include "measure/run/plethysmograph/PlethysmographSequence.h"
#include "measure/run/rhinomanometry/RhinoState.h"

#include "measure/calibration/Zero.h"
#include "common/CommandNumbers.h"
#include "common/KindTraits.h"
#include "platform/basekit/Message.h"
#include "platform/portkit/LinkSteps.h"
#include "platform/portkit/PollingScope.h"
#include "platform/portkit/Protocol.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace {

constexpr unsigned short ZeroReadSamples = 225;  // the last 100 of them count, after the sensor settled
constexpr std::int64_t ZeroReadTimeoutMs = 2'500;
using InstrumentProtocol::FamilyMask;
using InstrumentProtocol::WordIdle;
constexpr int NoBoxFactorText = 556;
constexpr int RestText = 4;  // leave the instrument at rest and confirm
constexpr int ZeroNextText = 9450;
constexpr int ZeroReadText = 9451;
constexpr int WaitingForBreathText = 9452;
constexpr int NoBreathHintText = 9454;
constexpr int BoxSettlingText = 9581;
constexpr int BoxDoorText = 9582;
constexpr int InstrumentStepText = 9583;
constexpr int FirstStrokeText = 9584;
constexpr int StrokesText = 9585;
constexpr int RecordingText = 9586;
constexpr int TrialDoneText = 9702;
constexpr int StoredText = 9703;
constexpr int StartWaitsForIvcText = 9466;
constexpr int StartWaitsForCalibrationText = 9467;
constexpr int BigTableText = 9760;
constexpr int PosteriorNeedsNewWindowText = 9761;
constexpr int SidesNeedNewWindowText = 9762;

// What a running test waits for now.
std::string RunningStepText(const TMeasureCore& core) {
  TMessage& messages = *core.GetMessages();
  switch (core.Data().TestMode) {
  case StepBoxSettling:
    return messages.Format(BoxSettlingText,
                            {std::to_string(static_cast<int>(std::ceil(std::max(0.0f, core.PlethysmographState().ThermalWaitLeft))))});
  case StepBoxDoor:
    return messages.LoadStringA(BoxDoorText);
  case StepPlain:
  case StepGasSampling:
  case StepBreathHold:
    break;
  default:
    // Pumps, the gas path's wash-out, line tests, the analysers' zero and
    // analysis, the box's leak and sensors: the instrument works on its own.
    return messages.LoadStringA(InstrumentStepText);
  }
  if (core.Data().MeasureMode == MEASURE_CALIBRATION) {
    if (!core.Data().FlagBegin)
      return messages.LoadStringA(FirstStrokeText);
    return messages.Format(StrokesText, {std::to_string(core.StrokeCount), std::to_string(calibrationstrokes::Needed(core.CalStrokes, core.Data().InstrumentType))});
  }
  if (core.Data().HasInstrument && !core.Data().FlagBegin)
    return messages.LoadStringA(WaitingForBreathText);
  return messages.LoadStringA(RecordingText);
}

}  // namespace

bool TMeasureRun::ReadZero() {
  if (!Core.InstrumentLink.LinkClock())
    return false;
  const short mode = Core.InstrumentLink.MeasureMode;
  Core.InstrumentLink.MeasureMode = MEASURE_ZERO;
  Core.InstrumentLink.ZeroBufferIndex = 0;
  Core.InstrumentLink.ZeroBuffer.fill(0.0f);
  Core.InstrumentLink.ZeroPressureBuffer.fill(0.0f);
  const bool box = Core.IsPlethysmographInstrument();
  {
    const TPollingScope polling(Core.InstrumentLink);
    if (box)
      Core.InstrumentLink.BoxZeroBuffer.fill(0.0f);
    Core.InstrumentLink.FlagBegin = false;
    Core.InstrumentLink.InitHandler();
    if (box) {
      // The box zeroes its transducers itself before they are read.
      Core.KindSequence<TPlethysmographSequence>().HardwareAutoZero();
      Core.InstrumentLink.FlagBegin = true;
    } else if (Core.InstrumentLink.InstrumentType != 0 && Core.InstrumentLink.CmSendToSerialPort(WordIdle, 2)) {
      Core.InstrumentLink.LastSentData = WordIdle;
    }
    const std::int64_t started = Core.InstrumentLink.LinkClock()->NowMs();
    // A link that ends the read (a silent or garbled line, a sensor at the
    // end of its range) reads no zero; the read shows its message.
    while (Core.InstrumentLink.StopRequest == 0) {
      Core.InstrumentLink.ReadDataFromSerialPortToBuffer(Core.InstrumentLink.IdCommDev, ZeroReadSamples);
      if (Core.InstrumentLink.InterruptIndex >= ZeroReadSamples || Core.InstrumentLink.AnyEndFlag())
        break;
      if (Core.InstrumentLink.LinkClock()->NowMs() - started >= ZeroReadTimeoutMs) {
        Core.InstrumentLink.StopRequest = 1;
        break;
      }
      Core.LetWaitingEventsThrough();
    }
  }
  if (box)
    Core.KindSequence<TPlethysmographSequence>().EndZeroRead();
  Core.InstrumentLink.KillHandler();
  const bool zeroed = Core.InstrumentLink.StopRequest == 0 && !Core.InstrumentLink.AnyEndFlag() && (box ? Core.KindSequence<TPlethysmographSequence>().CalculatePlethyZero(true) : CalculateZero());
  Core.InstrumentLink.MeasureMode = mode;
  return zeroed;
}

bool TMeasureRun::CalculateZero() {
  TMeasureSequence* const kind = Core.SequenceOf(Core.InstrumentLink.MeasureType);
  if (kind && kind->TakesOwnZero())
    return kind->CalculateZero();
  Core.ZeroDone = true;
  Core.InstrumentLink.FlowZero = 0.0f;
  Core.InstrumentLink.MouthZero = 0.0f;
  const calibration::ZeroReading zero =
      calibration::CalculateZero(std::span<const float>(Core.InstrumentLink.ZeroBuffer).first(TMeasureData::ZeroSamples),
                                 std::span<const float>(Core.InstrumentLink.ZeroPressureBuffer).first(TMeasureData::ZeroSamples),
                                 Core.KindAnswers(Core.InstrumentLink.MeasureType, &TMeasureSequence::ZeroesMouthPressure));
  Core.InstrumentLink.FlowZero = zero.flowOffset;
  Core.InstrumentLink.MouthZero = zero.pressureOffset;
  if (zero.textId != 0) {
    if (Core.Messages) {
      Core.Messages->MessageBoxText(Core.Messages->LoadStringA(zero.textId) + "\n" +
                                   Core.Messages->LoadStringA(calibration::ZeroRepeatText),
                               0, TMessageIcon::Stop);
    }
    return false;
  }
  return CreateZeroTimer();
}

void TMeasureRun::CmZero() {
  if (!Core.IsIdle())
    return;
  // A box that was never calibrated reads its pressures by the defaults:
  // the operator is reminded before the zero. The demonstration has no box
  // to calibrate, and so is never asked.
  if (Core.KindAnswers(Core.InstrumentLink.MeasureMode, &TMeasureSequence::ReadsBoxPressures) && Core.InstrumentLink.HasInstrument && !Core.Record.BoxCalibrationStored &&
      Core.Messages)
    Core.Messages->MessageBox(NoBoxFactorText, 1, TMessageIcon::Information);
  Core.ZeroNeeded = true;
  Core.View->DropNotes();
  if (Core.ListVisible)
    Core.ShowZeroAnimation();
  Core.View->CopyScreen();
  const auto finish = [this] {
    if (Core.ListVisible)
      Core.RemoveZeroAnimation();
    if (Core.Client)
      Core.Client->SendToClient(WM_SHOW_CHILD_WINDOW, 1, 0);
    Core.View->RedrawScreenBmp();
  };
  if (!Core.InstrumentLink.HasInstrument) {
    // Replayed data carry no offset of this sensor. The zero counts as read
    // once its question is answered, not while it is still asked.
    if (Core.Messages)
      Core.Messages->MessageBox(RestText, 1, TMessageIcon::Information);
    Core.InstrumentLink.FlowZero = 0.0f;
    Core.InstrumentLink.MouthZero = 0.0f;
    Core.ZeroDone = true;
    Core.ZeroNeeded = false;
    Core.ZeroPending = false;
    finish();
    return;
  }
  // The box sets its own transducers to rest first: nobody is asked to.
  if (!Core.IsPlethysmographInstrument() && Core.Messages &&
      Core.Messages->MessageBox(RestText, 1, TMessageIcon::Information) != IDOK) {
    finish();
    return;
  }
  Core.View->RedrawScreenBmp();
  Core.View->SetHourGlass(true);
  if (ReadZero())
    Core.ZeroPending = false;
  Core.View->SetHourGlass(false);
  finish();
}

std::string TMeasureCore::NextStepText() const {
  if (!Messages)
    return {};
  if (IsRunning())
    return RunningStepText(*this);
  // The enlarged table keeps Zero and Start off until it is left.
  if (TableZoomed)
    return Messages->LoadStringA(BigTableText);
  // The same condition that keeps the start commands off.
  if (ZeroPending || (InstrumentLink.HasInstrument && ZeroNeeded))
    return Messages->LoadStringA(ZeroNextText);
  // Start greyed for a reason of its own: the user is told what to do first.
  switch (StartHold(Commands().EnablerState())) {
  case TStartHold::Calibration: return Messages->LoadStringA(StartWaitsForCalibrationText);
  case TStartHold::Ivc: return Messages->LoadStringA(StartWaitsForIvcText);
  default: break;
  }
  if (InstrumentLink.HasInstrument && NoBreathTrial != 0)
    return Messages->Format(NoBreathHintText, {std::to_string(NoBreathTrial)});
  if (NoResultTrial != 0)
    return Messages->Format(NoResultText, {std::to_string(NoResultTrial)});
  // After a trial: what is kept is to be stored, or was stored just now.
  std::string text = Dirty    ? Messages->LoadStringA(TrialDoneText)
                     : Stored ? Messages->LoadStringA(StoredText)
                     : ZeroDone ? Messages->LoadStringA(ZeroReadText)
                                : std::string();
  // A nose measured anteriorly (a nostril) and posteriorly (the whole
  // nose) do not share a window: the starts of the other kind stay off.
  if (RunsOnRhinomanometer(InstrumentLink.MeasureType) && (RhinoState().Anterior || RhinoState().Posterior)) {
    const std::string rhino =
        Messages->LoadStringA(RhinoState().Posterior ? SidesNeedNewWindowText : PosteriorNeedsNewWindowText);
    text = text.empty() ? rhino : text + " " + rhino;
  }
  return text;
}

void TMeasureCore::NotAvailableYet() const {
  if (Messages)
    Messages->MessageBox(9000, 1, TMessageIcon::Information);
}
