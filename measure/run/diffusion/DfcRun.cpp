// The single-breath diffusion trial as the ready machine runs it: the start
// washes out the gas path; during the plain acquisition the operator's gas
// command marks the breath to RV, whose inspiration is the test gas; the
// end of that inspiration starts the breath hold, and the expiration after
// it opens the sample bag over the window the breath hold computed, then
// closes it and analyses the sample.

#include "measure/run/diffusion/DiffusionSequence.h"

#include "platform/portkit/LinkSteps.h"
#include "platform/portkit/MeasureInterrupt.h"

#include "measure/run/diffusion/GasWords.h"
#include "platform/portkit/diffusion/InspiredGas.h"

#include <cmath>

namespace {


// A replayed trial has no operator to give the gas command: its test-gas
// inspiration is the one from the twelfth turning point, the deepest
// expiration after the demonstration's quiet breaths.
constexpr std::int16_t ReplayTurnMark = 12;

// The step a live trial ended without, from where its sequence stood. A
// trial ended in the wash-out, the hold or the analysis lacks no step of
// the patient's.
TMissingGasStep MissingStep(const TGasSequence& gas, short step) {
  if (!gas.GasSampleTaken || (step != StepPlain && step != StepGasSampling))
    return TMissingGasStep::None;
  if (step == StepGasSampling)
    return TMissingGasStep::GasSample;
  if (gas.SampleWindowOpen || gas.GasAnalysisPending)
    return TMissingGasStep::None;
  if (gas.GasPhaseStarted)
    return TMissingGasStep::BreathHold;
  return gas.GasRequest ? TMissingGasStep::TestGasBreath : TMissingGasStep::GasCommand;
}

}  // namespace

void TDiffusionSequence::StartDfcRun() {
  float temperatureC = 0.0f, pressureHpa = 0.0f;
  Air.AirConditions(temperatureC, pressureHpa);
  DryGasBtpsFactor = static_cast<float>(diffusion::DryGasToBtpsFactor(temperatureC, pressureHpa));
  Link.Data().LastSentData = 0;
  Gas.GasPhaseStarted = false;
  Gas.SampleWindowOpen = false;
  Gas.GasRequest = false;
  Gas.GasRequestShown = false;
  Gas.GasCommandRefused = false;
  Gas.ExpiredSinceGasRequest = false;
  Gas.Expiring = false;
  Gas.MissingStep = TMissingGasStep::None;
  Gas.ExtraDelayArmed = false;
  Gas.BreathHoldCounter = 0;
  Gas.BelowCount = 0;
  Gas.BetweenCount = 0;
  Gas.InspirationSamples = 0;
  Gas.GasLow = 0.0f;
  Gas.GasHigh = 0.0f;
  Gas.DelayPending = false;
  Gas.BreathHoldPending = false;
  Gas.GasAnalysisPending = false;
  Gas.GasSamplingLimit = false;
  Gas.GasBufferFailure = false;
  Gas.GasAnalysisFailure = false;
  Gas.BagOpenTimeout = false;
  Gas.BagCloseTimeout = false;
  Gas.CalibrationNotValid = false;
  Data().GasTurnVolume = 0.0f;
  Data().GasStartVolume = 0.0f;
  Data().GasTurnIndex = 0;
  Data().GasHoldIndex = 0;
  Data().GasSampleStartIndex = 0;
  Data().GasSampleEndIndex = 0;
  Data().GasDiscardVolume = 0.0f;
  DeleteGasBuffers();
  // The turning points count from the start of this trial, an expiration.
  Data().Extremes.Clear();
  // A live trial is analysed afresh; a replay brings its readings along.
  if (Data().HasInstrument) {
    Data().MeasuredHe = 0.0f;
    Data().MeasuredCo = 0.0f;
  }
  WashingOutForMeasurement();
}

void TDiffusionSequence::FollowGasPhase(std::size_t i) {
  const std::size_t t = static_cast<std::size_t>(Data().TrialIndex);
  const float volume = Data().Volume[t][i];
  const float flow = Data().Flow[t][i];
  const auto index = static_cast<short>(i);
  if (Link.Data().TestMode == StepGasSampling) {
    const float d = Data().GasStartVolume - volume;
    if (d < Gas.GasLow)
      ++Gas.BelowCount;
    else if (d <= Gas.GasHigh)
      ++Gas.BetweenCount;
    if (d < Gas.GasLow)
      return;
    if (!Gas.SampleWindowOpen) {
      if (Gas.BelowCount > Gas.BelowCountLimit) {
        Data().GasDiscardVolume = d;
        Data().GasSampleStartIndex = index;
        Gas.SampleWindowOpen = true;
        SendWord(GasWords::SampleWindow);
      }
    } else if (d > Gas.GasHigh && Gas.BetweenCount > Gas.BetweenCountLimit) {
      Data().GasSampleEndIndex = index;
      GasExpiration();
    }
    return;
  }
  if (Link.Data().TestMode != StepPlain || !Gas.GasSampleTaken)
    return;
  if (!Gas.GasPhaseStarted) {
    Gas.Expiring = flow <= 0.0f;
    if (Data().HasInstrument) {
      if (!Gas.GasRequest)
        return;
      if (flow <= 0.0f) {
        Gas.ExpiredSinceGasRequest = true;
        return;
      }
      if (!Gas.ExpiredSinceGasRequest)
        return;
      Data().GasTurnVolume = volume;
      Data().GasTurnIndex = index;
    } else {
      if (Data().Extremes.count < ReplayTurnMark)
        return;
      // The inspiration began at the turning point, before it was known
      // to be one.
      const spirometry::TurningPoint& deepest = Data().Extremes.points[static_cast<std::size_t>(ReplayTurnMark - 1)];
      Data().GasTurnVolume = deepest.volumeL;
      Data().GasTurnIndex = static_cast<short>(deepest.index);
    }
    Gas.GasPhaseStarted = true;
    Gas.InspirationSamples = 0;
    SendWord(GasWords::GasInspiration);
    if (Gas.GasRequestShown)
      GasInspiration(true);
    return;
  }
  if (Link.Data().LastSentData != GasWords::GasInspiration)
    return;
  ++Gas.InspirationSamples;
  if (flow < Gas.GasFlowLimit && std::abs(volume - Data().GasTurnVolume) > Gas.GasVolumeLimit) {
    Data().GasStartVolume = volume;
    Data().GasHoldIndex = index;
    if (Gas.GasRequestShown)
      GasInspiration(false);
    Gas.GasRequestShown = false;
    BreathHold();
  }
}

namespace {

constexpr int DfcRunningButton = 2106;

}  // namespace

int TDiffusionSequence::RunningButton() const { return DfcRunningButton; }

bool TDiffusionSequence::Start(unsigned) {
  StartDfcRun();
  return true;
}

void TDiffusionSequence::Sample(std::size_t index, TParam2) { FollowGasPhase(index); }

void TDiffusionSequence::Finish(unsigned) {
  // What the manoeuvre still lacked, before the sequence forgets its steps.
  Gas.MissingStep = MissingStep(Gas, Link.Data().TestMode);
  Gas.GasPhaseStarted = false;
  AnalysisDelay.reset();
  Link.Data().TestMode = StepPlain;
}
