#pragma once

// The window's results as a test kind's evaluation fills them: the IVC of
// the VC trial shown, the trials ranked, a result changed, the parameter
// list refreshed, a result record cleared, and the unsaved results with
// their saving and notes; the window's trials, whose result records and
// moments a kind's run writes.

class TWindowTrials;

class TSequenceResults {
public:
  virtual TWindowTrials& TrialSet() = 0;
  virtual const TWindowTrials& TrialSet() const = 0;
  virtual float ReferenceIvcL() const = 0;
  // The trials of `kind` ordered again, best first, into the list.
  virtual void RankTrials(short kind) = 0;
  virtual void ResultChanged(short kind) = 0;
  virtual void RefreshParamList() = 0;
  virtual void ClearResult(short kind, short trial) = 0;
  // The unsaved-results flag from the results the window holds.
  virtual void SetDirtyFlag() = 0;
  // Results of the window not yet saved.
  virtual bool HasUnsavedResults() const = 0;
  // The client asked to save the measurement; the unsaved flag tells
  // whether it did.
  virtual void SaveMeasurement() = 0;
  // The actual result's note becomes the previous one's.
  virtual void MoveNoteToPrevious() = 0;

protected:
  ~TSequenceResults() = default;
};
