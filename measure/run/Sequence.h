#pragma once

// A test kind's own part of a run in the measurement window. The window's
// shared path (start, the samples of the link, stop, evaluation, clearing)
// is the same for every kind; where a kind differs, the window asks the
// sequence of the kind shown. A sequence owns its kind's state and sees the
// window only through the parts of TSequenceHost (host/) it takes: the
// link's data and words, the run, the screen, the metronome, the room air,
// the calibration, the zero, the results, the box's own needs and the
// settings.
//
// The window makes the sequence of a kind the first time it is asked for
// (MakeSequence, SequenceFactory.cpp) and keeps it while it lives; kinds
// without one run on the shared path alone, and the questions below have
// their defaults for them.

#include "measure/run/host/SequenceHost.h"

#include "platform/framework/EventHandler.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

class TParamList;

class TMeasureSequence {
public:
  TMeasureSequence() = default;
  virtual ~TMeasureSequence() = default;
  TMeasureSequence(const TMeasureSequence&) = delete;
  TMeasureSequence& operator=(const TMeasureSequence&) = delete;

  // The measure mode (MEASURE_…) the sequence runs.
  virtual short Kind() const = 0;

  // --- The start ----------------------------------------------------------

  // The live strip of the kind is drawn from a volume curve as well.
  virtual bool DrawsLiveVolume() const { return false; }
  // The start button's picture while a trial runs; 0 keeps it.
  virtual int RunningButton() const { return 0; }
  // The kind's own start, once the link's handler runs; false refuses the
  // start (the window undoes it).
  virtual bool Start(unsigned /*startId*/) { return true; }
  // The sequence starts its instrument itself: the window sends no stream
  // word.
  virtual bool StartsInstrument() const { return false; }
  // The slot (0 to 3) a start records into, chosen as the start is taken (a
  // sequence may first hand a loaded result on): nothing when the sequence
  // leaves the choice to the window (the start id's trial, after the
  // window's own hand-over). A slot of -1 ignores the start.
  virtual std::optional<short> StartSlot(unsigned /*startId*/) { return std::nullopt; }

  // --- How the window takes the link's samples ----------------------------

  // The window stores the link's samples as the actual trial's flow and
  // volume and follows their turning points, as for the spirometric kinds.
  virtual bool TakesFlowSamples() const { return false; }
  // On an instrument the breath begins with the first expiration after an
  // inspiration (otherwise with the first expiration).
  virtual bool BreathBeginsWithInspiration() const { return false; }
  // The sample's flow is its low 16 bits, a signed count; the high bits
  // carry another channel (the shutter head's mouth pressure). A replayed
  // trial's flow curve holds these raw counts, turned into L/s as the
  // samples come.
  virtual bool FlowInLowWord() const { return false; }

  // A live trial waits for its breath a limited time (60 s of the
  // instrument's clock), then ends and says so.
  virtual bool WaitsForBreath() const { return false; }
  // A trial stopped before its breath began is emptied, not evaluated, and
  // named below the list.
  virtual bool EmptyWithoutBreath() const { return false; }
  // The large parameter is written on the expirations (otherwise on the
  // inspirations).
  virtual bool LargeParameterOnExpiration() const { return false; }
  // The measure log keeps the trial's raw flow samples, when the log is on
  // for the kind.
  virtual bool KeepsFlowLog() const { return false; }

  // --- The run ------------------------------------------------------------

  // One sample of the actual trial, after the window stored it.
  virtual void Sample(std::size_t /*index*/, TParam2 /*sample*/) {}
  // A sample of the kind's own data message (the nasal head's, the box's),
  // which the shared path does not store.
  virtual TResult DataReady(TParam1 /*index*/, TParam2 /*sample*/) { return 1; }
  // A command of the kind's own (the shutter, the box's loops).
  virtual void Command(unsigned /*id*/) {}

  // --- The stop -----------------------------------------------------------

  // Before the link is released: what the instrument must be told.
  virtual void StopInstrument(unsigned /*startId*/) {}
  // After the link is released: the kind's end of the trial.
  virtual void Finish(unsigned /*startId*/) {}
  // The finished trial's evaluation; the window's own when false.
  virtual bool Evaluate() { return false; }
  // The sequence evaluates a trial stopped into its slot itself, in
  // TrialStopped: the window neither evaluates it nor closes its incentive
  // picture.
  virtual bool EvaluatesOwnTrial() const { return false; }
  // A trial stopped into its slot, after the window dated it (when
  // EvaluatesOwnTrial): true when it holds a result to save.
  virtual bool TrialStopped() { return false; }
  // What the status line says of the trial just evaluated when it gave no
  // result: a text that takes the trial's number, 0 for the common one.
  virtual int NoResultText() const { return 0; }
  // The trial just evaluated ended before a manoeuvre it measures had
  // ended, and the values that needed its end were left unmeasured: the
  // text (TManoeuvreCut) that names them; 0 when nothing was cut.
  virtual int ManoeuvreCutText() const { return 0; }
  // A trial the link ended early still holds a result: each of its points
  // was measured whole before the end (the shutter's closures), so it keeps
  // its values. Any other kind's manoeuvre is whole or none, and such a
  // trial is no result.
  virtual bool KeepsCutTrial() const { return false; }

  // --- Between trials -------------------------------------------------------

  // The window cleared its trials.
  virtual void Reset() {}

  // --- The measure log ------------------------------------------------------

  // The raw channels the kind's measure log keeps (the box: flow, box and
  // mouth pressure); 0 when the kind keeps no log of its own.
  virtual std::size_t LogChannels() const { return 0; }

  // --- A stored trial -------------------------------------------------------

  // A stored trial's volume curve was integrated again and set on its base
  // line: what the kind adds to its first `count` samples.
  virtual void VolumeReintegrated(short /*trial*/, unsigned long /*count*/) {}

  // --- The instrument's calibration -------------------------------------------
  // Asked of the sequence of the instrument's own kind (the body box's for
  // a box), whatever kind the window shows: the calibration runs on the
  // spirometer's path with the instrument's steps in it.

  // A syringe stroke was counted, ending at `volumeL`.
  virtual void CalibrationStroke(float /*volumeL*/) {}
  // The syringe strokes are all in: the instrument's steps after them.
  virtual void StrokesCounted() {}
  // The calibration stops: what the instrument must be told.
  virtual void StopCalibration() {}

  // --- The kind's trials, zero, calibration record, predicted values and
  // metronome, as the window's buffers, timers and records ask ---------------
  // Asked of the sequence of the kind concerned (null: the default answer).

  // A trial keeps a pressure curve (Third) beside its flow and volume.
  virtual bool KeepsPressureCurve() const { return false; }
  // That pressure is the patient's resistance times the flow before it: a
  // varied replay scales it with the flow, and its closure marks stay.
  virtual bool PressureFollowsFlow() const { return false; }
  // A trial keeps a box pressure and a mouth pressure curve, and its slot the
  // box's members (the loops, the values, the TLC the trials share).
  virtual bool KeepsBoxCurves() const { return false; }
  // A replayed demonstration trial is varied a little each time it is replayed.
  virtual bool VariesReplayedTrial() const { return true; }
  // The kind computes its zero from the zero read itself (CalculateZero).
  virtual bool TakesOwnZero() const { return false; }
  // The kind's own zero from the zero read; false when it is rejected.
  virtual bool CalculateZero() { return false; }
  // The window's zero takes a mouth-pressure offset beside the flow's.
  virtual bool ZeroesMouthPressure() const { return false; }
  // The kind reads the box's pressure transducers by the box calibration's
  // constants: its calibration record holds them whatever instrument the user
  // chose, and an uncalibrated box is named before the zero.
  virtual bool ReadsBoxPressures() const { return false; }
  // The ini section of the kind's calibration record whatever instrument the
  // user chose; empty: the instrument's section.
  virtual std::string_view CalibrationSection() const { return {}; }
  // The kind's results stand beside the patient's predicted values, and the
  // patient is checked against the equation set's limits.
  virtual bool HasPredictedValues() const { return true; }
  // The metronome beeps a train on the speaker each half breath instead of
  // sending its word to the instrument.
  virtual bool MetronomeBeeps() const { return false; }
  // The metronome's half breaths switch the instrument's metronome bit.
  virtual bool MetronomeSendsWord() const { return false; }

  // --- What the window shows of the kind: its list, notes and commands ------
  // Asked of the sequence of the kind shown (or given); a kind without a
  // sequence has the answers of the default.

  // The parameter list stands lower, below the kind's taller title.
  virtual bool ListStandsLow() const { return false; }
  // All the list's rows fit in it: it shows no scroll bar.
  virtual bool ListFitsUnscrolled() const { return false; }
  // Fills the parameter list with the kind's own table; false leaves the
  // list to the window (the trials' values beside the predicted ones).
  virtual bool FillOwnList(TParamList& /*list*/) { return false; }
  // No trial is ranked best and no predicted values are worked out when
  // the kind is shown: its results are recordings in slots of their own.
  virtual bool ResultsUnranked() const { return false; }
  // The predicted-value list chooses the kind's evaluation algorithm
  // (ChooseAlgorithm) instead of the predicted equations.
  virtual bool ListChoosesAlgorithm() const { return false; }
  virtual void ChooseAlgorithm(short /*index*/) {}
  // The results stand in slot pairs (actual, previous), not in the trial
  // order: the note's dates are the pairs'.
  virtual bool DatedBySlotPair() const { return false; }
  // No animation is set up in the list's place while the kind is shown.
  virtual bool ShowsNoAnimation() const { return false; }
  // The trial shown first changed (its slot, 0 to 2): what the kind shows
  // of it besides the list.
  virtual void TrialShownFirst(short /*slot*/) {}
  // The shutter was asked to close in this trial (or has closed): the
  // shutter command has nothing left to do.
  virtual bool ShutterAskedToClose() const { return false; }
  // The kind's own settings, read from the ini file with the window's when
  // the kind is shown.
  virtual void ReadSettings() {}
};
