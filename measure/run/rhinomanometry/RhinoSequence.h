#pragma once

// Rhinomanometry as a sequence of the measurement window: each start id
// records one nostril (or the whole nose) into its slot of the first pair,
// or of the second after a provocation; the samples come with the nasal
// head's own data message; the stop evaluates the recording. Before a start
// a loaded result moves to the second pair. The sequence owns the test's
// state (TRhinoState), which the screens, printout and records read through
// the window's RhinoState().

#include "measure/run/Sequence.h"
#include "common/MeasureMode.h"
#include "measure/run/rhinomanometry/RhinoState.h"

#include <string>

class TRhinoSequence final : public TMeasureSequence {
public:
  // The kind whose sequence this is (the core's KindSequence finds it so).
  static constexpr short OwnKind = MEASURE_RHINO;

  // Over any host that offers the parts below: the window's TSequenceHost
  // or a test's own.
  template <class THost>
  explicit TRhinoSequence(THost& host)
      : Link(host), Run(host), Display(host), Zero(host), Results(host), Settings(host) {}

  short Kind() const override;
  // The live strip shows the nasal volume.
  bool DrawsLiveVolume() const override { return true; }
  std::optional<short> StartSlot(unsigned startId) override;
  // One sample of WM_RHINO_DATA_READY: the flow count in the low word, the
  // nasal pressure count in the high one.
  TResult DataReady(TParam1 index, TParam2 sample) override;
  // CM_RHINO_PROVOCATION: the agent from the dialog; the first time the
  // result so far is saved as the base and the second pair emptied for the
  // measurements after the provocation. A base that could not be saved
  // leaves everything as it was.
  void Command(unsigned id) override;
  bool EvaluatesOwnTrial() const override { return true; }
  // The recording's evaluation (SelectOneCurve): a recording without a
  // breath to evaluate is no result.
  bool TrialStopped() override { return SelectOneCurve(); }

  // The window's list is the rhinomanometry table of the two slot pairs,
  // below its taller title with every row in sight, and no animation; the
  // predicted-value list chooses the algorithm of the next evaluation.
  bool ListStandsLow() const override { return true; }
  bool ListFitsUnscrolled() const override { return true; }
  bool FillOwnList(TParamList& list) override;
  bool ResultsUnranked() const override { return true; }
  bool ListChoosesAlgorithm() const override { return true; }
  // An index outside the algorithms leaves the choice as it was.
  void ChooseAlgorithm(short index) override;
  bool DatedBySlotPair() const override { return true; }
  bool ShowsNoAnimation() const override { return true; }
  // The algorithm and the rows from the ini file; values a hand-edited file
  // spoiled are named in a message and replaced.
  void ReadSettings() override;

  TRhinoState& State() { return Rhino; }
  const TRhinoState& State() const { return Rhino; }

  // The nasal pressure curve; the calibration record is the spirometer's,
  // and no predicted values are compared.
  bool KeepsPressureCurve() const override { return true; }
  std::string_view CalibrationSection() const override { return "Calibration"; }
  bool HasPredictedValues() const override { return false; }
  bool TakesOwnZero() const override { return true; }
  // The zero of a rhinomanometer from the samples at rest; false (after
  // the message) when it is off or unsteady.
  bool CalculateZero() override;
  // The end of a recording: the samples the algorithm chooses, averaged,
  // and the flows read off. False when no breath could be evaluated.
  bool SelectOneCurve();
  // The flows of the current slot (TrialIndex, side State().Side) into its
  // result, as after loading a stored test.
  void CalculateParams();
  // The name of the actual algorithm (which 1) or the previous one (any
  // other value); empty for none.
  std::string AlgorithmName(short which) const;

private:
  // Before a start: a loaded result moves to the second pair.
  void WatchHaveToCopyActualToPre();
  void Provocation();

  TSequenceLink& Link;
  TSequenceRun& Run;
  TSequenceScreen& Display;
  TSequenceZero& Zero;
  TSequenceResults& Results;
  TSequenceSettings& Settings;
  TRhinoState Rhino;
};
