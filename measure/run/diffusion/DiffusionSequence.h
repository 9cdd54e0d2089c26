#pragma once

// The diffusion unit's sequence: the single-breath DFC trial (the wash-out
// at its start, the operator's gas command, the test gas's inspiration, the
// breath hold, the sample window and the gas analysis, then the evaluation)
// and the unit's steps in its calibration (the pressure lines, the wash-out
// and the analysis of the calibration gas), which the window asks of it
// whatever kind it shows. It owns the gas sequence's and the lines' state.

#include "measure/run/Sequence.h"
#include "measure/run/host/EvaluationHost.h"
#include "measure/run/host/SequenceAir.h"
#include "measure/run/host/SequenceCalibration.h"
#include "measure/run/host/SequenceLink.h"
#include "measure/run/host/SequenceResults.h"
#include "measure/run/host/SequenceRun.h"
#include "measure/run/host/SequenceScreen.h"
#include "measure/run/diffusion/DiffusionState.h"

#include "common/MeasureMode.h"
#include "platform/portkit/LinkClock.h"
#include "platform/portkit/MeasureData.h"

#include <array>
#include <memory>
#include <string>

struct TDiffusionSettings;
class TMessage;

class TDiffusionSequence final : public TMeasureSequence {
public:
  // The kind whose sequence this is (the core's KindSequence finds it so).
  static constexpr short OwnKind = MEASURE_DFC;

  // Over any host that offers the parts below: the window's TSequenceHost
  // or a test's own.
  template <class THost>
  explicit TDiffusionSequence(THost& host)
      : Link(host), Run(host), Display(host), Air(host), Calibration(host), Results(host), Evaluation(host) {}

  short Kind() const override { return MEASURE_DFC; }
  int RunningButton() const override;
  // The trial washes the gas path out first; the sequence sends the unit's
  // words itself.
  bool Start(unsigned startId) override;
  bool StartsInstrument() const override { return true; }
  bool TakesFlowSamples() const override { return true; }
  bool WaitsForBreath() const override { return true; }
  // The test gas's inspiration, the breath hold and the sample window
  // during the plain acquisition.
  void Sample(std::size_t index, TParam2 sample) override;
  // CM_GAS, the operator's gas command (CmGas); the kind has no other.
  void Command(unsigned id) override;
  // A stopped sequence leaves no step behind for the next test.
  void Finish(unsigned startId) override;
  bool Evaluate() override;
  // A stored trial's volume stands on its RV.
  void VolumeReintegrated(short trial, unsigned long count) override { CurveMoveWithRV(trial, count); }

  // Takes the pushed "Diffusion Capacity Parameters" and the gas phase's
  // limits from them: the test gas's inspiration starts when the flow falls
  // below "FlowTreshold" after "GasInspirationMinVolume" is in; the sample
  // bag opens after "TressHoldForWashOutTime" samples below the wash-out
  // volume and closes after "TressHoldForGasSampleTime" samples in the window.
  void ApplyDiffusionSettings(const TDiffusionSettings& settings);

  // --- The gas sequence (GasSteps.cpp) ----------------------------------

  // The wash-out of the gas path before a diffusion calibration or test:
  // automatic zero, then high-speed and low-speed phases until the
  // count-down has run out.
  void WashingOutForCalibration();
  void WashingOutForMeasurement();
  // Zeroes the sensors, then goes on with step `next` after 30 samples.
  void DemandAutoZero(short next);
  void ShutterCloseBagOpenHighSpeed(short tick, float pressure);
  void ShutterOpenBagCloseLowSpeed(short tick, float pressure);
  // The delay in which the gas analysers are zeroed.
  void DelayForSomeReason();
  // The analysers read the gas sample for 8,000 samples.
  void GasAnalysis();
  // The gas zeros: the mean of the rings the delay filled.
  void CalculateZeroValueForHEandCO();
  // The operator's gas command: the next inspiration is the test gas. A
  // trial takes it only once the gas path is washed out and the patient
  // breathes; earlier it is refused and remembered, so that the status line
  // and the trial's end can say so.
  void CmGas();
  bool TakesGasCommand() const;
  // Whether a gas command given now gets the trial's answer: taken, or
  // refused with the status line's word (a live trial before its gas
  // phase, the command not taken yet).
  bool HearsGasCommand() const;
  // The status line's word on the gas command while a live trial runs;
  // empty when it has none.
  std::string GasStepText(const TMessage& texts) const;
  // Which step of its manoeuvre a live trial ended without, and why; empty
  // when it lacked none of the patient's steps.
  std::string MissingStepText(const TMessage& texts, short trial) const;
  void BreathHold();
  // At the end of the breath hold: where in the expired volume the gas
  // sample is taken.
  void CalculateGasSamplingLimits();
  void GasExpiration();
  // The prompt of the gas inspiration, shown or hidden.
  void GasInspiration(bool show);
  // The diffusion unit's steps of the ready machine; true to go on with the
  // plain acquisition of the sample.
  bool RunGasStep(short step, std::size_t index, TParam2 sample);
  // Evaluates the two gas buffers after a gas analysis into MeasuredCo and
  // MeasuredHe and frees them; false when the analysis failed.
  bool MakeGasAnalysis();
  void DeleteGasBuffers();

  // --- The end of the unit's calibration (DiffusionCalibration.cpp) ----

  // The syringe and gas-path strokes tested over the calibration curve's
  // turning points; the references are added to, and silent runs
  // (interactive false) show nothing.
  bool TestCalculateOfDiffCalibration(float& inspiration, float& inspirationWithGas, float& expiration,
                                      bool interactive);
  // Tests the strokes, the lines and the gas, and only on success stores
  // the constants and dates the calibration. False when nothing was stored.
  bool CalculateDiffCalibrationConstants();
  std::array<float, 2> GasPathStrokeVolumes{};  // mean gas-path stroke and its check copy, L
  bool SkipFlow = false;  // the operator skipped the flow part of the calibration

  // --- The pressure lines of a calibration (PressureLineSteps.cpp) ------

  // The diffusion calibration's start: the instrument's own zero, then the
  // syringe strokes.
  void StartDiffusionCalibration();
  // Starts a line's pump-up (mode 1 the Fleisch line, 4 the balloon line).
  void PressureProbe(short mode);
  // Pumps a line up (the tick counts samples of 10 ms from 0): the pump
  // runs P hundredths of every second, and the pressure reached is checked
  // once a second. A pump that does not reach the pressure in 60 s ends
  // the calibration.
  void PumpUpFleisch(std::size_t tick);
  void PumpUpBalloon(std::size_t tick);
  // The line is closed and its pressure held (step 2 or 5), with the text
  // of the step on the screen.
  void LeakageProbe(short mode, int textId);
  // The pressure lines' steps (1, 2, 4 and 5); true to go on with the plain
  // acquisition of the sample.
  bool RunSequenceStep(short step, std::size_t index, TParam2 sample);
  // A sample of the calibration's syringe strokes: the two inspirations
  // after the first series go through the gas path, whose constant they
  // give, and the expirations after them go back.
  void RouteGasStrokes(std::size_t index);
  // The wash-out's times from the unit's settings, the bag's time-out and
  // the last gas sample forgotten: what a wash-out begins with, before a
  // trial or in a calibration.
  void BeginWashOut();

  TGasSequence Gas;
  TPressureLines Lines;
  // ATPD -> BTPS for the dry test gas at the room's temperature and
  // pressure, taken when a diffusion trial starts; 0 before one.
  float DryGasBtpsFactor = 0.0f;

private:
  // The single-breath trial's start (DfcRun.cpp).
  void StartDfcRun();
  void FollowGasPhase(std::size_t index);
  // The DFC evaluation (DfcEvaluation.cpp) and the volume lifted by RV.
  void EvaluateDfcTrial();
  void CurveMoveWithRV(short trial, unsigned long count);
  // Where the gas sequence takes over once a line held: the wash-out after
  // the Fleisch line, the gas analysis after the balloon line.
  void AfterLineHeld(short mode);
  void PumpUp(short mode, std::size_t tick);
  void HoldLine(short mode, std::size_t index, float pressurePa);
  void SendLineWord(unsigned short word);
  void SendWord(unsigned short word);
  // Stops the sample handler and starts it again at index 0, letting
  // waiting messages through between.
  void RestartHandler();
  void ShowCountDown(int textId, int seconds, bool dfcBox);
  void ShowSequenceText(int textId, int left, int top, int right, int bottom);
  bool Running() const { return Run.RunningCommand() != 0; }
  // A DFC trial runs, not the unit's calibration.
  bool InTrial() const { return Link.Data().MeasureMode == MEASURE_DFC; }
  TMeasureData& Data() const { return Link.Data(); }

  TSequenceLink& Link;
  TSequenceRun& Run;
  TSequenceScreen& Display;
  TSequenceAir& Air;
  TSequenceCalibration& Calibration;
  TSequenceResults& Results;
  TEvaluationHost& Evaluation;
  std::unique_ptr<TLinkClock::TTimer> AnalysisDelay;
};
