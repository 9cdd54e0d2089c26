// The diffusion unit's pressure lines during its calibration: each line is
// pumped up, closed, held for 15 s while its pressure is drawn, and its
// loss decides whether the calibration goes on. The pump words and the
// loss are measure/calibration/PressureLines.

#include "measure/run/diffusion/DiffusionSequence.h"
#include "measure/core/MeasureView.h"

#include "measure/calibration/PressureLines.h"
#include "platform/basekit/Message.h"
#include "platform/portkit/LinkSteps.h"
#include "platform/portkit/MeasureInterrupt.h"
#include "platform/portkit/Protocol.h"

#include <cstdlib>

namespace {


using calibration::PressureLine;

constexpr unsigned short WordLinesTest = 0xEB7F;      // the lines are tested
constexpr unsigned short WordBalloonPump = 0xEB69;    // the balloon line's pump (recorded, not sent)
constexpr unsigned short WordFleischClosed = 0xEB5E;  // the Fleisch line closed for its hold
constexpr unsigned short WordLineClosed = 0xEB4F;     // a line closed for its hold
using InstrumentProtocol::WordIdle;
constexpr std::size_t HoldSamples = 1500;             // 15 s of the chart
constexpr int LinesTestText = 444;
constexpr int FleischHoldText = 445;
constexpr int BalloonHoldText = 446;
constexpr short FirstDuty = 9;

PressureLine LineOf(short mode) { return mode <= StepFleischHold ? PressureLine::Fleisch : PressureLine::Balloon; }

}  // namespace

void TDiffusionSequence::StartDiffusionCalibration() {
  Link.Data().LastSentData = WordIdle;
  Gas.AutoZeroFlag = true;
  DemandAutoZero(StepPlain);
}

void TDiffusionSequence::PressureProbe(short mode) {
  if (!Running())
    return;
  Link.Data().FlagBegin = false;
  Link.Data().TestMode = mode;
  Lines.ProbeStarted = true;
  Lines.PressureReached = false;
  Gas.DelayPending = false;
  Lines.PumpDuty = FirstDuty;
  if (mode == StepFleischPumpUp) {
    Display.Screen().ClearMeasureScreen();
    SendLineWord(WordLinesTest);
    if (Display.Texts())
      Display.Texts()->MessageBox(LinesTestText, 1, TMessageIcon::Information);
  } else {
    // The balloon's pump word goes out with the first tick of its pump-up;
    // the delay before it filled the analysers' rings.
    Link.Data().LastSentData = WordBalloonPump;
    CalculateZeroValueForHEandCO();
  }
  Display.Screen().CopyScreen();
  Gas.AutoZeroFlag = true;
  DemandAutoZero(mode);
}

void TDiffusionSequence::AfterLineHeld(short mode) {
  // The Fleisch line held: the gas path is washed out before the balloon
  // line; the balloon line held: the calibration gas is analysed.
  if (mode == StepFleischHold)
    WashingOutForCalibration();
  else
    GasAnalysis();
}

bool TDiffusionSequence::RunSequenceStep(short step, std::size_t i, TParam2 sample) {
  switch (step) {
  case StepFleischPumpUp:
  case StepBalloonPumpUp: {
    if (!Link.Data().FlagBegin)
      return false;
    TMeasureData::TCurve& line = step == StepFleischPumpUp ? Data().PressureA : Data().PressureB;
    if (!line.empty())
      line[0] = static_cast<float>(std::labs(sample)) * Lines.PressureFactor;
    PumpUp(step, i);
    if (Lines.PressureReached && Lines.LeakTest && Running() && Link.Data().TestMode == step)
      LeakageProbe(static_cast<short>(step + 1), step == StepFleischPumpUp ? FleischHoldText : BalloonHoldText);
    return false;
  }
  case StepFleischHold:
  case StepBalloonHold:
    if (Link.Data().FlagBegin)
      HoldLine(step, i, static_cast<float>(std::labs(sample)) * Lines.PressureFactor);
    return false;
  default:
    return true;
  }
}

void TDiffusionSequence::PumpUpFleisch(std::size_t tick) { PumpUp(1, tick); }

void TDiffusionSequence::PumpUpBalloon(std::size_t tick) { PumpUp(4, tick); }

void TDiffusionSequence::PumpUp(short mode, std::size_t tick) {
  if (!Running())
    return;
  const PressureLine line = LineOf(mode);
  const TMeasureData::TCurve& buffer = line == PressureLine::Fleisch ? Data().PressureA : Data().PressureB;
  const float pressurePa = buffer.empty() ? 0.0f : buffer[0];
  if (tick >= static_cast<std::size_t>(calibration::PumpUpTimeoutTicks)) {
    // A pump that never gets there: the calibration cannot go on, and its
    // end says why (the pressure was not reached).
    Lines.PressureReached = false;
    Data().StopRequest = 1;
    Run.LetEventsThrough();
    return;
  }
  const auto m = static_cast<short>(tick % 100);
  if (tick > 0 && m == 0) {
    Lines.PumpDuty = calibration::PumpTicks(pressurePa);
    Display.Screen().DrawPressureCurve(line == PressureLine::Fleisch ? 0 : 1, 0);
    if (pressurePa >= calibration::WordsOf(line).reachedPa)
      Lines.PressureReached = true;
    return;
  }
  if (const unsigned short word = calibration::PumpWordAt(line, m, Lines.PumpDuty); word != 0)
    SendLineWord(word);
}

void TDiffusionSequence::LeakageProbe(short mode, int textId) {
  Link.Data().FlagBegin = false;
  Link.Data().TestMode = mode;
  Display.Screen().ClearVolumeScreen();
  Display.Screen().ShowSequenceText(8, 283, 741, 456, Display.Texts() ? Display.Texts()->LoadStringA(textId) : std::string());
  Display.Screen().CopyScreen();
  Link.SendToInstrument(mode == StepFleischHold ? WordFleischClosed : WordLineClosed);
  Link.Data().LastSentData = WordLineClosed;
  Lines.HoldStartPa[mode == StepFleischHold ? 0 : 1] = 0.0f;
  Run.LetEventsThrough();
  Link.Data().InterruptIndex = 1;
  Link.Data().FlagBegin = true;
}

void TDiffusionSequence::HoldLine(short mode, std::size_t i, float pressurePa) {
  const std::size_t k = mode == StepFleischHold ? 0 : 1;
  TMeasureData::TCurve& buffer = k == 0 ? Data().PressureA : Data().PressureB;
  if (Lines.HoldStartPa[k] == 0.0f)
    Lines.HoldStartPa[k] = pressurePa;
  if (i < HoldSamples) {
    if (i < buffer.size()) {
      buffer[i] = pressurePa;
      Lines.PressureSamples[k] = static_cast<short>(i);
      Display.Screen().DrawPressureCurve(static_cast<short>(k), static_cast<short>(i));
    }
    return;
  }
  const float endPa = buffer.empty() ? 0.0f : buffer[static_cast<std::size_t>(Lines.PressureSamples[k])];
  const short loss = calibration::CalculatePressureLoss(Lines.HoldStartPa[k], endPa);
  (k == 0 ? Data().FleischPressureLoss : Data().BalloonPressureLoss) = loss;
  Display.Screen().InvalidateScreen();
  if (loss < calibration::LossLimitPercent)
    AfterLineHeld(mode);
  else
    Data().StopRequest = 1;
}

void TDiffusionSequence::SendLineWord(unsigned short word) {
  if (word == Link.Data().LastSentData)
    return;
  Link.SendToInstrument(word);
  Link.Data().LastSentData = word;
}
