// The calibration of the body box: the syringe strokes through the flow
// sensor, then (after the door, the settling and a new zero) the leak test
// of the closed box and the box pressure against the built-in pump. The
// arithmetic is platform/portkit/plethysmography/BoxCalibration.h.

#include "measure/run/plethysmograph/PlethysmographSequence.h"

#include "common/PushedSettings.h"
#include "measure/core/MeasureView.h"
#include "platform/basekit/Message.h"
#include "platform/portkit/LinkSteps.h"
#include "platform/portkit/MeasureInterrupt.h"
#include "platform/portkit/Protocol.h"
#include "platform/portkit/plethysmography/BoxCalibration.h"
#include "platform/portkit/plethysmography/ControlWords.h"

#include <cmath>
#include <span>

namespace {

namespace W = plethysmography::words;

constexpr std::size_t BoxTestSamples = 1500;
constexpr unsigned char StatusPumpMoving = 0x01;
constexpr unsigned char StatusPumpSettling = 0x02;
constexpr std::uint32_t StuckPumpSamples = static_cast<std::uint32_t>(plethysmography::PumpTimeoutS * 100.0);
constexpr float PressureOffsetPa = 8.0f;  // the pump's swing is recorded about this line

int StrokeText(plethysmography::StrokeFailure failure) {
  using F = plethysmography::StrokeFailure;
  switch (failure) {
  case F::TooFewStrokes: return 20;
  case F::Unbalanced: return 21;
  case F::Uneven: return 22;
  case F::FactorOutOfRange: return 23;
  default: return 0;
  }
}

}  // namespace

void TPlethysmographSequence::StartPlethyCalibration() {
  TPlethysmographState& p = Box;
  p.LeakTestStarted = false;
  p.BoxPressureCalFailed = false;
  p.SkipFlowCalibration = false;
  p.KeepFlowConstants = false;
  p.PumpStatusSamples = 0;
  p.PumpStuck = false;
  p.LeakCount = 0;
  p.PressureCount = 0;
  p.StrokeTable.assign(1, 0.0f);  // the strokes start from the volume 0
  p.CalibrationHeld = true;
  if (!BoxHost.BoxDoorOpened()) {
    // The box has stayed shut: its flow sensor keeps its factors, and the
    // box tests follow the settling at once.
    p.SkipFlowCalibration = true;
    p.KeepFlowConstants = true;
    Calibration.SkipStrokes();
    SendPlethyWord(W::Idle);
    WaitingCloseTheDoor();
  } else {
    MeasuredBTPSParams(W::Breathing);
    DoZeroPlethyUnderMeasurement();
  }
}

void TPlethysmographSequence::NothingMeasured() const {
  if (TMessage* texts = Display.Texts())
    texts->MessageBox(NoStrokeVolumeText, 0, TMessageIcon::Stop);
}

bool TPlethysmographSequence::TestCalculateOfPlethyCalibration(float& inspiration, float& expiration,
                                                               bool interactive) {
  TMeasureData& d = Link.Data();
  const int n = Calibration.PlannedStrokes();
  const plethysmography::StrokeCheck check = plethysmography::CheckSyringeStrokes(
      Box.StrokeTable, n, static_cast<double>(d.SyringeVolume), interactive);
  if (check.failure != plethysmography::StrokeFailure::None) {
    if (interactive) {
      const int text = StrokeText(check.failure);
      TMessage* texts = Display.Texts();
      if (texts && text == 20)
        texts->MessageBoxText(texts->Format(text, {std::to_string(n)}), 0, TMessageIcon::Information);
      else if (texts && text != 0)
        texts->MessageBox(text, 0, TMessageIcon::Information);
      d.ClearBuffer(d.TrialIndex);
    }
    return false;
  }
  inspiration += static_cast<float>(check.inspiratoryFactor);
  expiration += static_cast<float>(check.expiratoryFactor);
  if (interactive)
    d.SyringeStrokeVolumes = {static_cast<float>(check.inspiratoryCheckL), static_cast<float>(check.expiratoryCheckL),
                              static_cast<float>(check.inspiratoryCheckL), static_cast<float>(check.expiratoryCheckL)};
  return true;
}

void TPlethysmographSequence::PressureTest1() {
  PlethyPause(50);
  SetPumpPosition(0, W::BreathEventBit);
  SendPlethyWord(W::LeakTestWord(Link.Data().BreathingRate));
  Link.Data().TestMode = StepBoxLeakPump;
  Box.LeakTestStarted = true;
  Box.PumpStatusSamples = 0;
  // The box tests' pressure chart takes the cleared graph area; the strokes
  // stay below it.
  TMeasureView& view = Display.Screen();
  view.ClearWorkArea();
  ClearPlethyPanel();
  view.CopyScreen();
  // The record counts from here: a sample let through below, one a busy
  // machine read late, is already the leak's and takes its own index.
  Link.Data().InterruptIndex = 0;
  Run.LetEventsThrough();
}

bool TPlethysmographSequence::PumpStillSetting(unsigned char statusBit) {
  TMeasureData& d = Link.Data();
  if (!d.HasInstrument || (d.InstrumentStatus & statusBit) == 0)
    return false;
  // A pump that keeps reporting its status has stuck: waiting on would
  // hold the calibration for ever.
  if (++Box.PumpStatusSamples >= StuckPumpSamples && !Box.PumpStuck) {
    Box.PumpStuck = true;
    d.StopRequest = 1;
    if (TMessage* texts = Display.Texts())
      texts->MessageBox(StuckPumpText, 0, TMessageIcon::Stop);
  }
  return true;
}

void TPlethysmographSequence::RecordFromTheNextSample() {
  // Samples the box took before the pump's word reached it carry no status
  // either; a busy machine reads them after sending the word. The pump's
  // status coming after them shows they were no part of the record.
  Link.Data().FlagBegin = false;
  Link.Data().InterruptIndex = 0;
}

void TPlethysmographSequence::LeakSample(std::size_t i, TParam2 sample) {
  if (PumpStillSetting(StatusPumpMoving)) {
    RecordFromTheNextSample();
    return;
  }
  TMeasureData& d = Link.Data();
  Link.Data().FlagBegin = true;
  // The record ends at the buffer's end, whatever index the link reports.
  if (i >= BoxTestSamples || i >= d.PressureA.size()) {
    CalculateBoxLeakageTimeConst();
    PressureTest2();
    return;
  }
  d.PressureA[i] = static_cast<float>(sample) * static_cast<float>(InstrumentProtocol::BoxPaPerCount) - d.BoxZero;
  Box.LeakCount = static_cast<short>(i);
  Display.Screen().DrawPressureCurve(0, static_cast<short>(i));
}

bool TPlethysmographSequence::CalculateBoxLeakageTimeConst() {
  const TPlethysmographSettings& s = BoxHost.BoxSettings();
  const TMeasureData& d = Link.Data();
  const std::size_t count =
      std::min<std::size_t>(static_cast<std::size_t>(Box.LeakCount) + 1, d.PressureA.size());
  Box.BoxLeakageTime = static_cast<float>(
      plethysmography::LeakTimeConstantS(std::span<const float>(d.PressureA.data(), count), s.NumberOfPart));
  return s.MinBoxLeakageTimeS <= Box.BoxLeakageTime && Box.BoxLeakageTime <= s.MaxBoxLeakageTimeS;
}

void TPlethysmographSequence::PressureTest2() {
  Link.Data().FlagBegin = false;
  Link.Data().TestMode = StepBoxLeakHold;
  Box.PumpStatusSamples = 0;
  SetPumpPosition(1, W::BreathEventBit);
  Display.Screen().CopyScreen();
  Link.Data().InterruptIndex = 0;  // as for the leak: before a late sample is let through
  Run.LetEventsThrough();
}

void TPlethysmographSequence::PumpSample(std::size_t i, TParam2 sample) {
  if (PumpStillSetting(StatusPumpSettling)) {
    RecordFromTheNextSample();
    return;
  }
  TMeasureData& d = Link.Data();
  Link.Data().FlagBegin = true;
  if (i >= BoxTestSamples || i >= d.PressureB.size()) {
    CalculateBoxPressCalConst();
    d.StopRequest = 1;
    return;
  }
  d.PressureB[i] = PressureOffsetPa -
                   (static_cast<float>(sample) * static_cast<float>(InstrumentProtocol::BoxPaPerCount) - d.BoxZero);
  Box.PressureCount = static_cast<short>(i);
  Display.Screen().DrawPressureCurve(1, static_cast<short>(i));
}

void TPlethysmographSequence::CalculateBoxPressCalConst() {
  TPlethysmographState& p = Box;
  const TMeasureData& d = Link.Data();
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(p.PressureCount) + 1, d.PressureB.size());
  float temperatureC = 20.0f;
  float pressureHpa = 1013.25f;
  Air.AirConditions(temperatureC, pressureHpa);
  const TPlethysmographSettings& s = BoxHost.BoxSettings();
  const std::optional<plethysmography::BoxPressureCalibration> c = plethysmography::CalibrateBoxPressure(
      std::span<const float>(d.PressureB.data(), count), pressureHpa, s.CalibrationVolumeL, s.VolumeOfCabinL);
  if (!c) {
    p.BoxPressureCalFailed = true;
    return;
  }
  p.BoxPressureAmplitude = static_cast<float>(c->amplitudePa);
  p.BoxPressureExpected = static_cast<float>(c->expectedPa);
  p.BoxPressureFactor = static_cast<float>(c->factor);
}

bool TPlethysmographSequence::CalculatePlethyCalibrationConstants() {
  TPlethysmographState& p = Box;
  TMeasureData& d = Link.Data();
  const unsigned short strokes = Calibration.CountedStrokes();
  // A flow at the end of the sensor's range ended it: what the syringe gave
  // is not known. The link has named the sensor, as for a trial; saying
  // that nothing was measured would send the operator after the wrong fault.
  if (d.EndSaturated)
    return false;
  // A calibration that never reached its box tests (stopped, or its pump
  // stuck) has nothing to store; one stopped before a single stroke was
  // counted measured nothing at all, and is told as a failure.
  if (p.PumpStuck || !p.LeakTestStarted) {
    if (!p.PumpStuck && !p.KeepFlowConstants && strokes == 0)
      NothingMeasured();
    return false;
  }
  // Neither the syringe nor the box gave a value: saving would pass the old
  // constants off as a new calibration.
  const bool noStrokes = p.KeepFlowConstants || strokes == 0;
  const bool noBoxValue = p.BoxPressureCalFailed && p.BoxLeakageTime == 0.0f;
  if (noStrokes && noBoxValue) {
    NothingMeasured();
    return false;
  }
  const bool keep = p.KeepFlowConstants || p.SkipFlowCalibration;
  plethysmography::CalibrationOutcome o;
  o.skipFlowCalibration = p.SkipFlowCalibration;
  o.keepFlowConstants = p.KeepFlowConstants;
  o.currentInspiratory = d.InspFactor;
  o.currentExpiratory = d.ExpFactor;
  o.pressureCalibrationFailed = p.BoxPressureCalFailed;
  o.boxPressureFactor = p.BoxPressureFactor;
  if (!p.KeepFlowConstants) {
    float inspiration = 0.0f;
    float expiration = 0.0f;
    // A skipped syringe leaves the factors in use; only a check that passes
    // replaces them.
    if (TestCalculateOfPlethyCalibration(inspiration, expiration, true)) {
      o.strokes.inspiratoryFactor = inspiration;
      o.strokes.expiratoryFactor = expiration;
    } else {
      o.strokes.failure = plethysmography::StrokeFailure::TooFewStrokes;
    }
  } else if (keep) {
    d.SyringeStrokeVolumes[0] = d.SyringeStrokeVolumes[2];
    d.SyringeStrokeVolumes[1] = d.SyringeStrokeVolumes[3];
  }
  const plethysmography::CalibrationVerdict v = plethysmography::JudgeBoxCalibration(o);
  if (!v.save)
    return false;
  for (const int warning : v.warnings)
    if (TMessage* texts = Display.Texts())
      texts->MessageBox(warning, 0, TMessageIcon::Information);
  d.InspFactor = static_cast<float>(v.inspiratoryFactor);
  d.ExpFactor = static_cast<float>(v.expiratoryFactor);
  // A pump swing that gave no constant leaves the last good ones in place:
  // the members' starting values are no calibration.
  Calibration.StoreBoxCalibration(!p.BoxPressureCalFailed, p.BoxPressureExpected, p.BoxPressureAmplitude, p.BoxLeakageTime);
  return true;
}
