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

bool TMeasureCore::ReadZero() {
  if (!InstrumentLink.LinkClock())
    return false;
  const short mode = InstrumentLink.MeasureMode;
  InstrumentLink.MeasureMode = MEASURE_ZERO;
  InstrumentLink.ZeroBufferIndex = 0;
  InstrumentLink.ZeroBuffer.fill(0.0f);
  InstrumentLink.ZeroPressureBuffer.fill(0.0f);
  const bool box = IsPlethysmographInstrument();
  {
    const TPollingScope polling(InstrumentLink);
    if (box)
      InstrumentLink.BoxZeroBuffer.fill(0.0f);
    InstrumentLink.FlagBegin = false;
    InstrumentLink.InitHandler();
    if (box) {
      // The box zeroes its transducers itself before they are read.
      KindSequence<TPlethysmographSequence>().HardwareAutoZero();
      InstrumentLink.FlagBegin = true;
    } else if (InstrumentLink.InstrumentType != 0 && InstrumentLink.CmSendToSerialPort(WordIdle, 2)) {
      InstrumentLink.LastSentData = WordIdle;
    }
    const std::int64_t started = InstrumentLink.LinkClock()->NowMs();
    // A link that ends the read (a silent or garbled line, a sensor at the
    // end of its range) reads no zero; the read shows its message.
    while (InstrumentLink.StopRequest == 0) {
      InstrumentLink.ReadDataFromSerialPortToBuffer(InstrumentLink.IdCommDev, ZeroReadSamples);
      if (InstrumentLink.InterruptIndex >= ZeroReadSamples || InstrumentLink.AnyEndFlag())
        break;
      if (InstrumentLink.LinkClock()->NowMs() - started >= ZeroReadTimeoutMs) {
        InstrumentLink.StopRequest = 1;
        break;
      }
      LetWaitingEventsThrough();
    }
  }
  if (box)
    KindSequence<TPlethysmographSequence>().EndZeroRead();
  InstrumentLink.KillHandler();
  const bool zeroed = InstrumentLink.StopRequest == 0 && !InstrumentLink.AnyEndFlag() && (box ? KindSequence<TPlethysmographSequence>().CalculatePlethyZero(true) : CalculateZero());
  InstrumentLink.MeasureMode = mode;
  return zeroed;
}

bool TMeasureCore::CalculateZero() {
  TMeasureSequence* const kind = SequenceOf(InstrumentLink.MeasureType);
  if (kind && kind->TakesOwnZero())
    return kind->CalculateZero();
  ZeroDone = true;
  InstrumentLink.FlowZero = 0.0f;
  InstrumentLink.MouthZero = 0.0f;
  const calibration::ZeroReading zero =
      calibration::CalculateZero(std::span<const float>(InstrumentLink.ZeroBuffer).first(TMeasureData::ZeroSamples),
                                 std::span<const float>(InstrumentLink.ZeroPressureBuffer).first(TMeasureData::ZeroSamples),
                                 KindAnswers(InstrumentLink.MeasureType, &TMeasureSequence::ZeroesMouthPressure));
  InstrumentLink.FlowZero = zero.flowOffset;
  InstrumentLink.MouthZero = zero.pressureOffset;
  if (zero.textId != 0) {
    if (Messages) {
      Messages->MessageBoxText(Messages->LoadStringA(zero.textId) + "\n" +
                                   Messages->LoadStringA(calibration::ZeroRepeatText),
                               0, TMessageIcon::Stop);
    }
    return false;
  }
  return CreateZeroTimer();
}

void TMeasureCore::CmZero() {
  if (!IsIdle())
    return;
  // A box that was never calibrated reads its pressures by the defaults:
  // the operator is reminded before the zero. The demonstration has no box
  // to calibrate, and so is never asked.
  if (KindAnswers(InstrumentLink.MeasureMode, &TMeasureSequence::ReadsBoxPressures) && InstrumentLink.HasInstrument && !Record.BoxCalibrationStored &&
      Messages)
    Messages->MessageBox(NoBoxFactorText, 1, TMessageIcon::Information);
  ZeroNeeded = true;
  View->DropNotes();
  if (ListVisible)
    ShowZeroAnimation();
  View->CopyScreen();
  const auto finish = [this] {
    if (ListVisible)
      RemoveZeroAnimation();
    if (Client)
      Client->SendToClient(WM_SHOW_CHILD_WINDOW, 1, 0);
    View->RedrawScreenBmp();
  };
  if (!InstrumentLink.HasInstrument) {
    // Replayed data carry no offset of this sensor. The zero counts as read
    // once its question is answered, not while it is still asked.
    if (Messages)
      Messages->MessageBox(RestText, 1, TMessageIcon::Information);
    InstrumentLink.FlowZero = 0.0f;
    InstrumentLink.MouthZero = 0.0f;
    ZeroDone = true;
    ZeroNeeded = false;
    ZeroPending = false;
    finish();
    return;
  }
  // The box sets its own transducers to rest first: nobody is asked to.
  if (!IsPlethysmographInstrument() && Messages &&
      Messages->MessageBox(RestText, 1, TMessageIcon::Information) != IDOK) {
    finish();
    return;
  }
  View->RedrawScreenBmp();
  View->SetHourGlass(true);
  if (ReadZero())
    ZeroPending = false;
  View->SetHourGlass(false);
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
