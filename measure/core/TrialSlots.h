#pragma once

// The trial slots of every test kind as the window keeps them: their
// buffers before a trial, emptying a slot, rolling the actual result over
// into the previous one when a new test begins in a window that shows a
// stored test, ranking a kind's trials, asking the storage subsystem for a
// slot's trial and varying replayed demonstration curves. The curves
// themselves are handed out by TTrialBuffers.

#include <random>

class TMeasureCore;

class TTrialSlots {
public:
  // Borrows the window, which owns its slots.
  TTrialSlots(TMeasureCore& core, unsigned seed) : Core(core), Random(seed) {}
  TTrialSlots(const TTrialSlots&) = delete;
  TTrialSlots& operator=(const TTrialSlots&) = delete;

  // A trial's buffers (a kind's, or the calibration's) allocated as
  // its kind keeps them and emptied; false, with a message, when memory
  // runs out. `withVolume`: the pressure kinds keep a volume curve too.
  bool AllocateBuffers(short trial, short type, bool withVolume);
  bool AllocateSpiroBuffer(short slot, short kind, bool withVolume);
  // Empties a trial's curves, date, time, count and plethysmograph members;
  // the result record is the caller's.
  void ClearSlotCurves(short type, short trial);
  void ClearActualBuffer(short type, short trial);
  // The slot's parameters only: its curves stay to be seen.
  void ClearActualParams(short type, short trial);
  // Every slot of every kind, and each kind's own state.
  void ClearAllTrials();
  float GetActualValue(short type, short trial, short index) const;
  // A trial of the kind ended since its results were last stored.
  void SetChanged(short type);
  void CopyActualToPreBuffer(short type, short trial);
  void WatchHaveToCopyActualToPre();
  // Sends a message of the storage subsystem to the client, once more when
  // it is not answered; true when it was.
  bool Send(unsigned msg, short kind, short trial);
  // The kind's trials in their order, best first.
  void SearchTheBest(short type);
  // Varies a replayed demonstration trial, so that its three trials differ.
  void DoRandom(short trial);
  void SeedRandom(unsigned seed) { Random.seed(seed); }

  // Whether the kind holds a result in its first n slots (rhinomanometry:
  // any curve); false for what is no test kind.
  bool WasKind(short kind, short n) const;
  // Whether any test kind holds a result in its first n slots.
  bool HoldsAnyResult(short n) const;
  bool WasRHINO() const;

private:
  void RecomputePredicted(short type);

  TMeasureCore& Core;
  std::mt19937 Random;
};
