#pragma once

// The test run of the measurement window: the start of a trial (a
// calibration first when one is due), the link's samples stored, scaled
// and integrated, the stop with its measure log and evaluation; the zero
// read from the resting instrument, the calibration with its syringe
// strokes, and the timers a run starts. Every kind runs this one way and
// asks its sequence where it differs. The window's response table reaches
// the run's commands through TMeasureCore::Run(); the run acts on the
// window that owns it and calls the window's hooks (the log buffers, the
// animations, the drawing) through it.

#include "measure/run/BtpsReadings.h"
#include "measure/run/CalibrationProgress.h"
#include "measure/run/EvaluationSettings.h"
#include "measure/run/RunState.h"
#include "measure/run/ZeroAge.h"
#include "measure/run/ZeroState.h"
#include "platform/framework/WindowMessages.h"
#include "platform/portkit/LinkClock.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <utility>

class TMeasureCore;
class TMeasureInterrupt;

class TMeasureRun {
public:
  // Borrows the window, which owns its run, and the window's link.
  explicit TMeasureRun(TMeasureCore& core);
  TMeasureRun(const TMeasureRun&) = delete;
  TMeasureRun& operator=(const TMeasureRun&) = delete;

  // --- What the screens, the parts and the sequences read of a run -------

  // The running command, the last trial's outcome, the demonstration trial.
  TRunState& State() { return RunState; }
  const TRunState& State() const { return RunState; }
  // The strokes of the calibration that runs.
  TCalibrationProgress& Calibration() { return CalibrationState; }
  const TCalibrationProgress& Calibration() const { return CalibrationState; }
  // Whether the zero holds.
  TZeroState& Zero() { return ZeroState; }
  const TZeroState& Zero() const { return ZeroState; }
  // The BTPS sensor's readings between trials.
  TBtpsReadingState& Btps() { return BtpsReadingTimer.State(); }
  const TBtpsReadingState& Btps() const { return BtpsReadingTimer.State(); }
  // What the program's settings tell the evaluation of a trial.
  TEvaluationSettings& EvaluationSettings() { return Evaluation; }
  const TEvaluationSettings& EvaluationSettings() const { return Evaluation; }
  // Where "Bad" keeps the measure logs the run writes: the program's home.
  const std::filesystem::path& HomeFolder() const { return Home; }
  void SetHomeFolder(std::filesystem::path folder) { Home = std::move(folder); }

  // --- Start, samples and stop (MeasureRun.cpp) ---------------------------

  // The start buttons (CM_START to CM_START + 2): a calibration first when
  // one is due, else WM_DO_START to the window. Ignored while a test runs.
  void CmStart(unsigned id);
  // Takes the trial's buffers (the demonstration trial from the client
  // without an instrument) and starts the acquisition.
  TResult CmDoStart(unsigned id, TParam2 = 0);
  // One sample of the link: stored, scaled and integrated from the start
  // of the breath, never past the curve buffers.
  TResult CmReady(TParam1 index, TParam2 sample);
  // Ends the run, writes the measure log and evaluates the trial.
  void CmStop();
  // What every sample handler of the window checks first: true when the
  // sample is not for a run, as none is running or a stop was asked for,
  // which a running trial or calibration makes now.
  bool SampleEndsRun();

  // --- Zero and calibration (MeasureZero.cpp, MeasureCalibrationRun.cpp) --

  // The zero offsets from the samples of a zero read; false, with a
  // message, when the zero is rejected, else whether the zero timer runs.
  bool CalculateZero();
  // Reads the zero from a resting instrument: polls the link (nobody is
  // notified of samples meanwhile) until 225 samples are in, at most
  // 2,500 ms on the link's clock, then computes it. A read that times out
  // sets the stop request and keeps the previous zero. The measure mode is
  // as before afterwards. True when a zero was computed and accepted.
  bool ReadZero();
  // The zero command: the zero hand while the resting instrument is read
  // (waiting events other than user input go on meanwhile), the offsets
  // computed, the old zero kept when the link stops. Without an instrument
  // the zero is 0.
  void CmZero();
  // The calibration command (only while idle): the calibration screen and
  // stick, the calibration buffers, the acquisition of the syringe strokes
  // (and the diffusion unit's sequence, which its instrument starts).
  void CmCalibration();

  // --- Evaluation of a finished trial (MeasureEvaluation.cpp) -------------

  // The finished trial's evaluation: the running kind's sequence smooths,
  // levels and calculates it and ranks the kind's trials
  // (run/TrialCurve.h the smoothing and the base line); a calibration's
  // curve is levelled.
  void CurveMove();
  // Integrates a curve read back from storage and shifts it to its base line.
  void ReIntegratedVolume(short type, short trial, unsigned long count);
  void SetActualMeasureDate(short trial);

  // --- On the link's clock (MeasureTimers.cpp; run/ZeroAge, BtpsReadings,
  // MeasureMetronome) ------------------------------------------------------

  // In the user-interface thread.
  bool CreateZeroTimer();
  bool CreateBTPSTimer();
  bool CreateMetronomeTimer();
  void KillMetronomeTimer();
  // The breathing rate of the metronome: 0 the normal, 1 the high one;
  // kept within 20 to 200 per minute.
  void SetBRate(int which);
  TResult EvCommNotify(TParam1 device, TParam2 = 0);
  void CmSkipNextPoint();

private:
  // The port check that a window showing a stored test leaves to its first
  // command that needs the instrument, run now; false, once it has said
  // why, when the instrument does not answer.
  bool InstrumentAnswers();
  void UndoStart();
  void SettleThenPurge();
  void EndSettle(bool usb);
  // Ends a live trial whose breath has not begun within its bound.
  bool WaitedTooLongForTheBreath(short mode);
  void CountStroke(std::size_t i);
  // The stop of a calibration: the list shows the calibration result, the
  // constants are tested and stored.
  void StopCalibration();
  // A start after a calibration brings the measuring screen back.
  void LeaveCalibrationScreen();
  void FreeLogBuffers();

  TMeasureCore& Core;
  TMeasureInterrupt& Link;
  TRunState RunState;
  TCalibrationProgress CalibrationState;
  TZeroState ZeroState;
  TEvaluationSettings Evaluation;
  std::filesystem::path Home = ".";
  // The timers the run starts: the zero's age and the BTPS readings
  // between trials.
  TZeroAge ZeroAgeTimer{Core};
  TBtpsReadings BtpsReadingTimer{Core};
  // While the instrument settles after its start word.
  std::unique_ptr<TLinkClock::TTimer> Settle;
  // A live trial of the flow tests waits this many samples (60 s of the
  // instrument's clock) for its breath; then it ends, and says so.
  static constexpr long NoBreathLimitSamples = 6000;
  static constexpr int NoBreathEndedText = 9650;
  long SamplesWithoutBreath = 0;  // samples of the live trial before its breath began
  short ElapsedCounter = 0;
  short RunningDelayCounter = 0;
  // The calibration's last turning volume and, once half its strokes are
  // in, the factors its later samples are corrected by.
  float LastTurnVolume = 0.0f;
  float CalFactorPos = 1.0f;
  float CalFactorNeg = 1.0f;
};
