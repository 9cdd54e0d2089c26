// The steps of the diffusion unit's gas sequence, shared by the diffusion
// calibration and the single-breath test: washing out the gas path,
// automatic zero, the delay that zeroes the analysers, the breath hold, the
// sample window, the expiration and the gas analysis, with the count-downs
// the operator reads meanwhile.

#include "measure/run/diffusion/DiffusionSequence.h"
#include "measure/core/MeasureView.h"

#include "common/CommandNumbers.h"
#include "measure/run/diffusion/GasWords.h"
#include "measure/calibration/GasAnalysis.h"
#include "platform/basekit/DrawSurface.h"
#include "platform/basekit/Message.h"
#include "platform/portkit/LinkSteps.h"
#include "platform/portkit/MeasureInterrupt.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace {

constexpr int AutoZeroSamples = 30;
constexpr int BagOpenGraceTicks = 20;    // the bag pressure settles after the high-speed word
constexpr int BagEmptyTicks = 200;       // the low-speed phase lasts at least this long
constexpr int AnalysisSettleMs = 50;     // the valves move before the analysis word
constexpr float StrokeTurnMlps = 60.0f;  // a stroke's flow once it has turned
constexpr unsigned short AnalyserHighResolution = 0x10;  // the type word's bit of the finer analysers

}  // namespace

void TDiffusionSequence::SendWord(unsigned short word) {
  Link.SendToInstrument(word);
  Link.Data().LastSentData = word;
}

void TDiffusionSequence::RestartHandler() {
  Run.LetEventsThrough();
  Link.Data().InterruptIndex = 0;
  Link.Data().FlagBegin = true;
}

void TDiffusionSequence::ShowSequenceText(int textId, int left, int top, int right, int bottom) {
  Display.Screen().ShowSequenceText(left, top, right, bottom, Display.Texts() ? Display.Texts()->LoadStringA(textId) : std::string());
}

void TDiffusionSequence::ShowCountDown(int textId, int seconds, bool dfcBox) {
  const std::string label = Display.Texts() ? Display.Texts()->LoadStringA(textId) : std::string();
  char text[160];
  std::snprintf(text, sizeof text, "%s:%4ds", label.c_str(), seconds);
  if (dfcBox)
    Display.Screen().ShowSequenceText(8, 67, 312, 276, text);
  else
    Display.Screen().ShowSequenceText(8, 283, 741, 456, text);
}

void TDiffusionSequence::BeginWashOut() {
  Gas.BagOpenTimeout = false;
  const calibration::WashOutTimes times = calibration::WashOut(
      Data().Diffusion.PreparationTimeTicks, Data().Diffusion.PumpLowSpeedExtraTimeTicks, Data().Diffusion.PreparationNumber);
  Gas.LowSpeedTicks = static_cast<short>(times.lowSpeedTicks);
  Gas.WashOutCountDown = static_cast<short>(times.countDownTicks);
  Gas.WashOutTicksLeft = times.countDownTicks;
  Gas.GasSampleTaken = false;
}

void TDiffusionSequence::WashingOutForCalibration() {
  if (!Running())
    return;
  Link.Data().FlagBegin = false;
  BeginWashOut();
  Display.Screen().ClearVolumeScreen();
  Display.Screen().CopyScreen();
  SendWord(GasWords::WashOut);
  if (Display.Texts())
    Display.Texts()->MessageBox(452, 1, TMessageIcon::Information);
  DemandAutoZero(StepWashOutFast);
}

void TDiffusionSequence::WashingOutForMeasurement() {
  BeginWashOut();
  Gas.AutoZeroFlag = true;
  Display.Screen().CopyScreen();
  Link.Data().LastSentData = GasWords::WashOut;
  DemandAutoZero(StepWashOutFast);
}

void TDiffusionSequence::DemandAutoZero(short next) {
  Gas.StepAfterAutoZero = next;
  SendWord(static_cast<unsigned short>(Link.Data().LastSentData & ~GasWords::AutoZeroBit));
  Gas.AutoZeroCount = AutoZeroSamples;
  Link.Data().TestMode = StepAutoZero;
}

void TDiffusionSequence::ShutterCloseBagOpenHighSpeed(short tick, float pressure) {
  if (!Running())
    return;
  if (tick > Data().Diffusion.PreparationTimeTicks) {
    Link.Data().FlagBegin = false;
    Link.Data().TestMode = StepWashOutSlow;
    Gas.BagCloseTimeout = false;
    RestartHandler();
    return;
  }
  if (Link.Data().LastSentData == GasWords::HighSpeed) {
    if (tick > BagOpenGraceTicks && pressure >= static_cast<float>(Data().Diffusion.ErrorPressure)) {
      // The bag does not open: the pump pushes against it.
      Link.Data().FlagBegin = false;
      Gas.CalibrationNotValid = true;
      Gas.BagOpenTimeout = true;
      // Nothing moves the sequence on from here: a test's trial has no
      // breath, and a calibration says at its end why it stored nothing.
      // The stop is asked for first, so that a sample the waiting messages
      // bring ends the run instead of timing out again inside this one.
      Data().StopRequest = 1;
      Run.LetEventsThrough();
      return;
    }
  } else {
    SendWord(GasWords::HighSpeed);
  }
  --Gas.WashOutCountDown;
  Gas.WashOutTicksLeft = std::max(Gas.WashOutTicksLeft - 1, 0);
  ShowCountDown(454, Gas.WashOutTicksLeft / 100, InTrial());
}

void TDiffusionSequence::ShutterOpenBagCloseLowSpeed(short tick, float pressure) {
  if (!Running())
    return;
  if (!Data().HasInstrument) {
    pressure = static_cast<float>(Data().Diffusion.VacuumForBag);
  } else if (Gas.WashOutCountDown < 0) {
    // The bag never emptied to its vacuum within the wash-out's time.
    Gas.CalibrationNotValid = true;
    Gas.BagCloseTimeout = true;
    Data().StopRequest = 1;  // as for the bag that does not open
    Run.LetEventsThrough();
    return;
  }
  if (Link.Data().LastSentData == GasWords::LowSpeed) {
    if (tick > BagEmptyTicks && pressure >= static_cast<float>(Data().Diffusion.VacuumForBag)) {
      if (Gas.WashOutCountDown < Gas.LowSpeedTicks) {
        Gas.GasSampleTaken = true;  // washed out
        return;
      }
      if (tick < Gas.LowSpeedTicks) {
        Gas.WashOutCountDown = static_cast<short>(Gas.WashOutCountDown - (Gas.LowSpeedTicks - tick));
        // The preparations still to come take as long as this one did.
        const int budget = Data().Diffusion.PreparationTimeTicks + Gas.LowSpeedTicks;
        const int took = Data().Diffusion.PreparationTimeTicks + tick;
        Gas.WashOutTicksLeft = budget > 0 ? std::max(0, static_cast<int>(Gas.WashOutCountDown)) * took / budget : 0;
      }
      Link.Data().FlagBegin = false;
      Link.Data().TestMode = StepWashOutFast;
      RestartHandler();
      return;
    }
  } else {
    SendWord(GasWords::LowSpeed);
  }
  const int seconds = Gas.WashOutCountDown / 100;
  --Gas.WashOutCountDown;
  const int secondsLeft = Gas.WashOutTicksLeft / 100;
  Gas.WashOutTicksLeft = std::max(Gas.WashOutTicksLeft - 1, 0);
  const bool dfc = InTrial();
  if (dfc && seconds < Gas.LowSpeedTicks / 100)
    ShowSequenceText(459, 8, 172, 312, 276);
  ShowCountDown(454, secondsLeft, dfc);
}

void TDiffusionSequence::DelayForSomeReason() {
  Link.Data().FlagBegin = false;
  Link.Data().TestMode = StepGasZero;
  Gas.AutoZeroFlag = false;
  Gas.ExtraDelayArmed = false;
  SendWord(InTrial() ? GasWords::Sampling : GasWords::Idle);
  Gas.HeliumRing.fill(0);
  Gas.CoRing.fill(0);
  Gas.GasRingIndex = 0;
  Gas.DelayPending = true;
  RestartHandler();
}

void TDiffusionSequence::CalculateZeroValueForHEandCO() {
  if (!Data().HasInstrument)
    return;
  long helium = 0;
  long co = 0;
  for (std::size_t k = 0; k < Gas.GasRingSamples; ++k) {
    helium += Gas.HeliumRing[k];
    co += Gas.CoRing[k];
  }
  Data().HeZero = static_cast<short>(helium / static_cast<long>(Gas.GasRingSamples));
  Data().CoZero = static_cast<short>(co / static_cast<long>(Gas.GasRingSamples));
}

void TDiffusionSequence::Command(unsigned id) {
  if (id == CM_GAS)
    CmGas();
}

bool TDiffusionSequence::TakesGasCommand() const {
  return Running() && InTrial() && Data().HasInstrument && Gas.GasSampleTaken && Link.Data().TestMode == StepPlain &&
         Link.Data().FlagBegin && !Gas.GasRequest && !Gas.GasPhaseStarted;
}

bool TDiffusionSequence::HearsGasCommand() const {
  return Running() && InTrial() && Data().HasInstrument && !Gas.GasRequest && !Gas.GasPhaseStarted;
}

void TDiffusionSequence::CmGas() {
  if (!Running() && !InTrial())
    return;
  if (InTrial() && !TakesGasCommand()) {
    // A command given too early would turn a quiet breath to the test gas,
    // or be lost without a word: it is refused, and the operator told.
    if (!Gas.GasRequest && !Gas.GasPhaseStarted)
      Gas.GasCommandRefused = true;
    return;
  }
  Gas.GasRequest = true;
  Gas.GasRequestShown = true;
  Gas.GasCommandRefused = false;
  Gas.ExpiredSinceGasRequest = Gas.Expiring;
}

void TDiffusionSequence::GasInspiration(bool show) {
  // The prompt shares its text with the menu item, whose '&' marks the
  // item's access key and is no letter of the prompt. Its field holds a
  // whole line of the 12-point type (16 pixels and their line spacing), and
  // the same field is blanked to hide it. It stands in the curve box, where
  // the count-downs stood, below their line: under the volume-time diagram
  // it would cover the volume scale's lowest label.
  const TRect field{8, 244, 312, 268};
  if (show) {
    std::string text = Display.Texts() ? Display.Texts()->LoadStringA(455) : std::string();
    std::erase(text, '&');
    Display.Screen().ShowSequenceText(field.Left, field.Top, field.Right, field.Bottom, "!!! " + text + " !!!");
  } else {
    Display.Screen().ShowSequenceText(field.Left, field.Top, field.Right, field.Bottom, std::string(50, ' '));
  }
}

void TDiffusionSequence::BreathHold() {
  if (!Running())
    return;
  Gas.BreathHoldPending = true;
  Gas.BreathHoldCounter = 0;
  Link.Data().TestMode = StepBreathHold;
  SendWord(GasWords::BreathHold);
}

void TDiffusionSequence::CalculateGasSamplingLimits() {
  if (!Running())
    return;
  Link.Data().TestMode = StepGasSampling;
  Gas.GasRequest = false;
  const float inspiredL = Data().GasStartVolume - Data().GasTurnVolume;
  calibration::SampleWindow window;
  if (calibration::GasSamplingLimits(inspiredL, Data().Diffusion.GasCollectionVolumeL, Data().Diffusion.GasSampleCorrection,
                                     Data().Diffusion.WashOutVolumeL, window)) {
    Data().GasDiscardVolume = window.startL;
    Gas.GasLow = window.startL;
    Gas.GasHigh = window.endL;
    Display.Screen().ClearWorkArea();
    ShowSequenceText(457, 8, 67, 312, 276);
    Display.Screen().CopyScreen();
    Gas.BreathHoldPending = false;
    SendWord(GasWords::Sampling);
    return;
  }
  Gas.CalibrationNotValid = true;
  Gas.GasSamplingLimit = true;
  Run.LetEventsThrough();
  // Too little test gas for a sample: the trial will be refused, so the
  // patient need not breathe out into the bag nor wait for the analysis.
  if (InTrial())
    Data().StopRequest = 1;
}

void TDiffusionSequence::GasExpiration() {
  Link.Data().TestMode = StepPlain;
  Display.Screen().ClearWorkArea();
  ShowSequenceText(460, 8, 172, 312, 276);
  Display.Screen().CopyScreen();
  SendWord(GasWords::Sampling);
  TLinkClock* const clock = Link.LinkClock();
  if (!clock) {
    GasAnalysis();
    return;
  }
  AnalysisDelay = clock->Every(AnalysisSettleMs, [this] {
    AnalysisDelay.reset();
    if (Running())
      GasAnalysis();
  });
}

void TDiffusionSequence::GasAnalysis() {
  Link.Data().FlagBegin = false;
  Link.Data().TestMode = StepGasAnalysis;
  Gas.AutoZeroFlag = false;
  Gas.GasAnalysisPending = true;
  try {
    Gas.HeliumGasBuffer.assign(calibration::GasBufferSamples, 0.0f);
    Gas.CoGasBuffer.assign(calibration::GasBufferSamples, 0.0f);
  } catch (const std::bad_alloc&) {
    Gas.CalibrationNotValid = true;
    Gas.GasBufferFailure = true;
    Run.LetEventsThrough();
    DeleteGasBuffers();
    if (InTrial())
      Data().StopRequest = 1;
    return;
  }
  if (Link.Data().MeasureMode == MEASURE_CALIBRATION)
    Display.Screen().ClearVolumeScreen();
  Display.Screen().CopyScreen();
  SendWord(GasWords::Analysis);
  RestartHandler();
}

bool TDiffusionSequence::RunGasStep(short step, std::size_t i, TParam2 sample) {
  const auto tick = static_cast<short>(std::min<std::size_t>(i, 32767));
  switch (step) {
  case StepWashOutFast:
    if (Link.Data().FlagBegin)
      ShutterCloseBagOpenHighSpeed(tick, std::abs(static_cast<float>(sample)));
    return false;
  case StepWashOutSlow:
    if (Link.Data().FlagBegin) {
      ShutterOpenBagCloseLowSpeed(tick, std::abs(static_cast<float>(sample)));
      // The delay follows once the path is washed out, or at once when the
      // operator skipped to it: waiting for a skip nobody is asked for
      // would leave a calibration standing after its wash-out.
      if (Link.Data().TestMode == StepWashOutSlow && (Gas.ExtraDelayArmed || Gas.GasSampleTaken))
        DelayForSomeReason();
    }
    return false;
  case StepAutoZero:
    if (--Gas.AutoZeroCount < 1) {
      // The next step is set before waiting messages go through: a sample
      // they bring finds it (not yet armed) instead of counting the zero
      // again from inside this one.
      Link.Data().TestMode = Gas.StepAfterAutoZero;
      Link.Data().FlagBegin = false;
      Run.LetEventsThrough();
      Link.Data().InterruptIndex = 0;
      if (Link.Data().TestMode == StepPlain && Link.Data().MeasureMode == MEASURE_CALIBRATION)
        SendWord(GasWords::Idle);
      else
        Link.Data().FlagBegin = true;
    }
    return false;
  case StepGasZero:
    if (!Link.Data().FlagBegin)
      return false;
    Gas.HeliumRing[Gas.GasRingIndex] = static_cast<std::uint16_t>(sample & 0xFFFF);
    Gas.CoRing[Gas.GasRingIndex] = static_cast<std::uint16_t>((static_cast<unsigned long>(sample) >> 16) & 0xFFFF);
    Gas.GasRingIndex = (Gas.GasRingIndex + 1) % Gas.GasRingSamples;
    if (i > 199) {
      Gas.DelayPending = false;
      if (InTrial()) {
        Link.Data().FlagBegin = false;
        Link.Data().TestMode = StepPlain;
        Display.Screen().ClearWorkArea();
        CalculateZeroValueForHEandCO();
        Run.LetEventsThrough();
        Link.Data().InterruptIndex = 0;
      } else {
        PressureProbe(StepBalloonPumpUp);  // the Fleisch line held before the wash-out
      }
    }
    return false;
  case StepGasAnalysis:
    if (!Link.Data().FlagBegin)
      return false;
    if (i > calibration::GasAnalysisSamples - 1) {
      Gas.GasAnalysisPending = false;
      Data().StopRequest = 1;
      return false;
    }
    // Only inside the buffers, whatever index the link reports.
    if (Data().HasInstrument && i < Gas.HeliumGasBuffer.size() && i < Gas.CoGasBuffer.size()) {
      Gas.HeliumGasBuffer[i] = static_cast<float>(static_cast<int>(sample & 0xFFFF) - Data().HeZero);
      Gas.CoGasBuffer[i] = static_cast<float>(static_cast<int>((static_cast<unsigned long>(sample) >> 16) & 0xFFFF) - Data().CoZero);
    }
    ShowCountDown(458, static_cast<int>(calibration::GasAnalysisSamples - static_cast<int>(i)) / 100,
                  InTrial());
    return false;
  case StepBreathHold:
    if (Gas.BreathHoldCounter < Data().Diffusion.BreathHoldTimeTicks) {
      ++Gas.BreathHoldCounter;
      ShowCountDown(456, (Data().Diffusion.BreathHoldTimeTicks - Gas.BreathHoldCounter) / 100, true);
    } else {
      CalculateGasSamplingLimits();
    }
    return true;
  default:
    return RunSequenceStep(step, i, sample);
  }
}
bool TDiffusionSequence::MakeGasAnalysis() {
  if (Gas.HeliumGasBuffer.empty() || Gas.CoGasBuffer.empty()) {
    return false;
  }
  if (!Data().HasInstrument) {
    DeleteGasBuffers();
    return true;
  }
  calibration::GasAnalysisSettings settings;
  settings.highResolution = (Data().InstrumentType & AnalyserHighResolution) != 0;
  settings.heliumCorrection = Data().Diffusion.HeLsbCorrection;
  settings.endLimitPercent = Data().Diffusion.HeErrorLimit;
  settings.warningLimit = Data().Diffusion.MeasureNumberAfterFirstWarning;
  settings.dfcMode = InTrial();
  const calibration::GasAnalysisResult r =
      calibration::MakeGasAnalysis(Gas.CoGasBuffer, Gas.HeliumGasBuffer, settings, Evaluation.GasAnalysisWarnings());
  Data().MeasuredCo = r.coPercent;
  Data().MeasuredHe = r.heliumPercent;
  Evaluation.GasAnalysisWarnings() = static_cast<short>(r.warningCounter);
  Gas.GasAnalysisFailure = r.failed;
  if (Display.Texts() && r.textId == calibration::HeliumLowWarningText) {
    Display.Texts()->MessageBox(r.textId, 1, TMessageIcon::Information);
  } else if (Display.Texts() && r.textId == calibration::HeliumLowFailureText) {
    Display.Texts()->MessageBox(r.textId, 0, TMessageIcon::Stop);
  }
  DeleteGasBuffers();
  return !r.failed;
}

void TDiffusionSequence::DeleteGasBuffers() {
  Gas.HeliumGasBuffer = {};
  Gas.CoGasBuffer = {};
}

void TDiffusionSequence::RouteGasStrokes(std::size_t i) {
  const int n = Calibration.PlannedStrokes();
  const unsigned short strokes = Calibration.CountedStrokes();
  const bool gasInspiration = strokes == n + 1 || strokes == n + 3;
  const bool gasExpiration = strokes == n + 2 || strokes == n + 4;
  const float s = Data().CalFlow[i] * 1000.0f;
  if (gasInspiration && s >= StrokeTurnMlps && Link.Data().LastSentData != GasWords::GasInspiration)
    SendWord(GasWords::GasInspiration);
  else if (gasExpiration && s <= -StrokeTurnMlps && Link.Data().LastSentData != GasWords::Idle)
    SendWord(GasWords::Idle);
}
