#pragma once

// The body-box test as a sequence of the measurement window. Each sample of
// the box (its own data message) moves the sequence on: the door is waited
// for, the closed box settles to temperature, the BTPS sensors are read, the
// zero is taken, and then the patient breathes: resistance loops, the
// shutter closes for the panting, opens again, and the closing instruction
// is shown. The box's calibration (syringe strokes, then the leak test and
// the pump's swing) and its zero run here too, whatever kind the window
// shows, since they are the instrument's. The sequence owns the box's state
// and what its evaluation leaves beside the result records.
//
// Files: PlethysmographSequence.cpp (the run), PlethyZero.cpp (the zero and
// the pump's words), PlethyCalibration.cpp (the calibration),
// MeasurePlethyEvaluation.cpp (the evaluation and the loop commands). The
// decisions of the manoeuvre and the arithmetic are in
// platform/portkit/plethysmography (docs/plethysmography.md).

#include "measure/run/Sequence.h"
#include "common/MeasureMode.h"
#include "measure/run/plethysmograph/PlethyEvaluation.h"
#include "measure/run/plethysmograph/PlethysmographState.h"
#include "platform/portkit/LinkClock.h"
#include "platform/portkit/Protocol.h"
#include "platform/portkit/plethysmography/BoxGas.h"
#include "platform/portkit/plethysmography/Trial.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>

class TPlethysmographSequence : public TMeasureSequence {
public:
  // The kind whose sequence this is (the core's KindSequence finds it so).
  static constexpr short OwnKind = MEASURE_PLETHY;

  static constexpr int BtpsOutOfRangeText = 9470;
  static constexpr int CabinSettingText = 9471;
  static constexpr int PumpVolumeSettingText = 9472;
  static constexpr int StuckPumpText = 9473;
  static constexpr int NoStrokeVolumeText = 9468;
  static constexpr int BoxPressureKeptText = 9469;
  static constexpr int RunningPicture = 2153;
  static constexpr int NoClosureText = 9774;
  static constexpr int ExpirationCutText = 9913;

  // Over any host that offers the parts below (all but the settings): the
  // window's TSequenceHost or a test's own.
  template <class THost>
  explicit TPlethysmographSequence(THost& host)
      : Link(host), Run(host), Display(host), Metronome(host), Air(host), Calibration(host), Zero(host),
        Results(host), BoxHost(host) {}

  TPlethysmographState& State() { return Box; }
  const TPlethysmographState& State() const { return Box; }
  TPlethyEvaluation& Evaluation() { return Evaluated; }
  const TPlethyEvaluation& Evaluation() const { return Evaluated; }

  // --- The sequence -----------------------------------------------------------

  short Kind() const override;
  int RunningButton() const override;
  bool Start(unsigned startId) override;
  bool StartsInstrument() const override;
  // WM_PLETHY_DATA_READY: one sample of the box (the raw flow count, or the
  // box-pressure count in the leak and pump tests).
  TResult DataReady(TParam1 index, TParam2 sample) override;
  // CM_SHUTTER asks for the shutter; CM_RESISTANCE_LOOP1 to 3 step trial 0
  // to 2 to its next valid loop (wrapping) and measure the resistance on it.
  void Command(unsigned id) override;
  void StopInstrument(unsigned startId) override;
  // The actual trial evaluated in the library's order, with the search for
  // the artefact share behind the wait cursor; its loops, marks and
  // searched shares kept in its slot; the trials ranked.
  bool Evaluate() override;
  // A trial the shutter never closed on has nothing to evaluate: the
  // status line says so.
  int NoResultText() const override { return NoClosure ? NoClosureText : 0; }
  // A trial that ended before the expiration to RV did has no RV (nor ERV,
  // TLC or RV/TLC): the list says so.
  int ManoeuvreCutText() const override { return ExpirationCut ? ExpirationCutText : 0; }
  std::size_t LogChannels() const override { return 3; }
  // Adds the trial's RV to the first `count` samples of its volume curve.
  void VolumeReintegrated(short trial, unsigned long count) override;
  void CalibrationStroke(float volumeL) override;
  void StrokesCounted() override;
  void StopCalibration() override { StopBox(); }
  // The box's pressures in every slot and by its calibration; its replays
  // are played as recorded; its metronome is the instrument's.
  bool KeepsBoxCurves() const override { return true; }
  bool ReadsBoxPressures() const override { return true; }
  std::string_view CalibrationSection() const override { return "CalibrationOfPlethysmograph"; }
  bool VariesReplayedTrial() const override { return false; }
  bool MetronomeSendsWord() const override { return true; }
  // The searched share of the trial shown first goes to the status line:
  // written into the note edit it would replace the operator's note.
  void TrialShownFirst(short slot) override;
  // The box closes its shutter once a trial: asked for, the closure is on
  // its way, and once closed there is nothing left to ask.
  bool ShutterAskedToClose() const override;

  // --- What the window asks of the box ----------------------------------------

  // The air of the box as the panel (or the box's sensors) give it.
  plethysmography::BoxAir BoxAirNow() const;
  plethysmography::TrialSignals Signals(short trial);
  plethysmography::Marks TrialMarks() const;
  // "K:..., H:...; " of the selected loop of `trial`; empty when no search ran.
  std::string Readout(short trial);
  // The nonzero text of a "Plethysmograph Parameters" value the box cannot
  // work with; 0 when they all fit.
  int SettingsProblem() const;
  // The door wait, with the sequence text; the settling follows the door.
  void WaitingCloseTheDoor();
  // One polled BTPS reading, then `word`; out of range it changes nothing.
  void MeasuredBTPSParams(unsigned short word);
  // The interactive zero of the zero command: the box's own auto-zero word
  // sequence before the channels are read, the stop after, and the offsets
  // taken when they are fit.
  void HardwareAutoZero();
  void EndZeroRead();
  bool CalculatePlethyZero(bool interactive);
  // The box calibration: started by the calibration command, the syringe's
  // strokes checked (the factors added), and what the stop stores.
  void StartPlethyCalibration();
  bool TestCalculateOfPlethyCalibration(float& inspiration, float& expiration, bool interactive);
  bool CalculatePlethyCalibrationConstants();

private:
  // The box-pressure channel's scale, for the breathing and the calibration samples alike.
  static constexpr auto BoxPaPerCount = static_cast<float>(InstrumentProtocol::BoxPaPerCount);
  // The run.
  bool OwnRun() const;
  void SendPlethyWord(unsigned short word);
  void PlethyPause(int ms);
  bool StartPlethysmographTest();
  void StopBox();
  void DoorStep();
  void WaitingBeforeMeasure();
  // Clears the panel below the loops for the next step; a calibration keeps
  // its syringe strokes there.
  void ClearPlethyPanel();
  bool RemainingTimeOut(std::size_t i, TParam2 sample);
  void MeasuredBTPSParamsUnderMeasure();
  // False (after the message) when the sensors read out of range.
  bool WriteBTPSParamsUnderMeasure();
  plethysmography::SensorReading SensorReadingNow() const;
  // Whether the BTPS step still waits for the sensors' first reply.
  bool AwaitingLateSensorReply() const;
  // Reads the instrument for at least `ms` on the link's clock and, when
  // the panel takes the sensors' readings, on until their reply to the
  // request made at `repliesBefore` came or a reply can no longer come.
  void AwaitSensorReply(unsigned repliesBefore, int ms);
  // Whether a reading lies within what a room can be; `tell` shows the
  // panel's message for the first value that does not.
  bool RoomReading(const plethysmography::SensorReading& reading, bool tell) const;
  void TakeBtpsReading(const plethysmography::SensorReading& reading, bool writeSection);
  void CalculateBTPSParamsForMeasure();
  void ZeroSampleUnderMeasurement();
  void BreathingSample(std::size_t i, TParam2 sample);
  void FollowManoeuvre(std::size_t i, float measuredLps);
  void FollowReplayedMarks(std::size_t i);
  // The closing instruction once the shutter opened.
  void WriteCommandToScreen();
  // The zero a test takes before breathing.
  void DoZeroPlethyUnderMeasurement();
  bool CalculateZeroParamsUnderMeasurement();
  void SetPumpPosition(short position, unsigned short mask);
  // The box calibration's leak test (step 16) and pump swing (step 17).
  void PressureTest1();
  void PressureTest2();
  void RecordFromTheNextSample();
  void LeakSample(std::size_t i, TParam2 sample);
  void PumpSample(std::size_t i, TParam2 sample);
  bool PumpStillSetting(unsigned char statusBit);
  bool CalculateBoxLeakageTimeConst();
  void CalculateBoxPressCalConst();
  // Says that a box calibration measured nothing and stored nothing.
  void NothingMeasured() const;
  // The evaluation.
  // The box's members of a trial slot (past 3: the previous result's).
  TPlethySlot& BoxSlot(std::size_t slot) { return Box.Slots[std::min<std::size_t>(slot, 3)]; }
  void EvaluatePlethyTrial();
  plethysmography::EvaluationSettings PlethyEvaluationSettings() const;
  plethysmography::PlethyRecord PlethyRecord(short trial);
  void FinishPlethySearch(short trial);
  void SelectResistanceLoop(unsigned id);

  TSequenceLink& Link;
  TSequenceRun& Run;
  TSequenceScreen& Display;
  TSequenceMetronome& Metronome;
  TSequenceAir& Air;
  TSequenceCalibration& Calibration;
  TSequenceZero& Zero;
  TSequenceResults& Results;
  TSequenceBox& BoxHost;
  TPlethysmographState Box;
  TPlethyEvaluation Evaluated;
  bool NoClosure = false;      // the trial last evaluated ended before the shutter closed
  bool ExpirationCut = false;  // ... or before its expiration to RV ended
  // The second the shut door is given to seal.
  std::unique_ptr<TLinkClock::TTimer> PlethyWait;
};
