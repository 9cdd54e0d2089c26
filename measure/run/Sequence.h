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
#include <optional>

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

  // --- What rhinomanometry asks of the window ---------------------------
  // Its recordings run on the kind's own data message and are evaluated at
  // the stop; a loaded result moves to the second pair at the next start,
  // and the provocation saves the result so far as its base.

  // The start command of the running trial; 0 while idle.
  virtual unsigned RunningStart() const = 0;
  // The stop command's way: the trial ends as when the user stops it.
  virtual void StopTrial() = 0;
  // The samples the demonstration file replays (without an instrument).
  virtual long ReplaySamples() const = 0;
  // Sample `index` of the actual trial drawn, its large parameter shown.
  virtual void ShowSample(short index) = 0;
  // The zero was taken (whatever its verdict), and its wait before the next
  // start armed; false when no timer could be had.
  virtual void MarkZeroDone() = 0;
  virtual bool CreateZeroTimer() = 0;
  // The parameter list shows the results anew.
  virtual void UpdateParamListBox() = 0;
  // Results of the window not yet saved.
  virtual bool HasUnsavedResults() const = 0;
  // The client asked to save the measurement; the unsaved flag tells
  // whether it did.
  virtual void SaveMeasurement() = 0;
  // The actual result's note becomes the previous one's.
  virtual void MoveNoteToPrevious() = 0;
  // A slot's curve buffers for a kind (with a volume curve); false when
  // they could not be had.
  virtual bool AllocateBuffers(short slot, short kind, bool withVolume) = 0;
  // A slot's curves, date and sample count of a kind emptied.
  virtual void ClearSlotCurves(short kind, short slot) = 0;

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
  // The slot (0 to 3) a start records into, chosen as the start is taken (a
  // sequence may first hand a loaded result on): nothing when the sequence
  // leaves the choice to the window (the start id's trial, after the
  // window's own hand-over). A slot of -1 ignores the start.
  virtual std::optional<short> StartSlot(unsigned /*startId*/) { return std::nullopt; }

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

  // --- Between trials -------------------------------------------------------

  // The window cleared its trials.
  virtual void Reset() {}

protected:
  TSequenceHost& Host;
};
