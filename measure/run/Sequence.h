#pragma once

// A test kind's own part of a run in the measurement window. The window's
// shared path (start, the samples of the link, stop, evaluation, clearing)
// is the same for every kind; where a kind differs, the window asks the
// sequence of the kind shown. A sequence owns its kind's state and sees the
// window only through TSequenceHost: the link's data (the actual trial's
// curves and counts, the zero and factors in use), the words it sends, the
// messages it posts to the window, the screen it draws on, the texts, the
// link clock's timers and the few window operations a run needs.
//
// The window makes the sequence of a kind when the kind is set
// (MakeSequence, SequenceFactory.cpp); kinds without one run on the shared path
// alone.

#include "platform/framework/EventHandler.h"

#include <cstddef>
#include <memory>

class TLinkClock;
class TMeasureData;
class TMeasureView;
class TMessage;

class TSequenceHost {
public:
  // The link's data: the trial slots' curves and sample counts, the flags
  // of the running acquisition, the zero and the factors in use.
  virtual TMeasureData& Data() = 0;
  virtual const TMeasureData& Data() const = 0;
  // A control word to the instrument; false when the port refused it.
  virtual bool SendToInstrument(unsigned short word) = 0;
  virtual void PostToSelf(unsigned msg, TParam1 wParam, TParam2 lParam) = 0;
  virtual TMeasureView& Screen() = 0;
  // The language texts and the message boxes; null without them.
  virtual TMessage* Texts() const = 0;
  // The clock of the link's timers; null before the link has one.
  virtual TLinkClock* LinkClock() = 0;

  // --- The window operations the shutter test's run needs -----------------

  // The metronome of the breathing rate, started for a run (false, after
  // its message, when the link has no clock) and stopped at its end.
  virtual bool CreateMetronomTimer() = 0;
  virtual void KillMetronomTimer() = 0;
  // The trials of `kind` ordered again, best first, into the list.
  virtual void SearchTheBest(short kind) = 0;
  // The unsaved-results flag from the results the window holds.
  virtual void SetDirtyFlag() = 0;
  // The ini's corrections of the shutter curve ("Shutter"), as factors.
  virtual float ShutterFlowCorrection() const = 0;
  virtual float ShutterPressureCorrection() const = 0;

protected:
  ~TSequenceHost() = default;
};

class TMeasureSequence {
public:
  explicit TMeasureSequence(TSequenceHost& host) : Host(host) {}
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

  // --- Between trials -------------------------------------------------------

  // The window cleared its trials.
  virtual void Reset() {}

protected:
  TSequenceHost& Host;
};
