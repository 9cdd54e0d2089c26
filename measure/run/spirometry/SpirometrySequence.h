#pragma once

// The spirometric kinds' part of a run: FVC, VC and MVV, one class for the
// three, which differ only in where their breath begins, which breaths show
// the large parameter and how a trial is evaluated. The window stores and
// integrates their samples on its shared path; the sequence evaluates the
// finished trial (smoothing, base line, the kind's parameters, for an FVC
// the back extrapolation and the FEV1 against the stored VC trial's IVC)
// and ranks the kind's trials, best first.

#include "measure/run/Sequence.h"
#include "measure/run/host/EvaluationHost.h"
#include "measure/run/host/SequenceLink.h"
#include "measure/run/host/SequenceResults.h"
#include "platform/portkit/MeasureData.h"

class TSpirometrySequence final : public TMeasureSequence {
public:
  // `kind` is MEASURE_FVC, MEASURE_VC or MEASURE_MVV.
  // Over any host that offers the parts below: the window's TSequenceHost
  // or a test's own.
  template <class THost>
  TSpirometrySequence(THost& host, short kind) : Link(host), Results(host), Evaluation(host), OwnKind(kind) {}

  short Kind() const override { return OwnKind; }
  bool TakesFlowSamples() const override { return true; }
  // An MVV begins with its first inspiration, as the patient breathes in
  // before the fast breaths.
  bool BreathBeginsWithInspiration() const override;
  bool WaitsForBreath() const override { return true; }
  bool EmptyWithoutBreath() const override { return true; }
  bool LargeParameterOnExpiration() const override;
  bool KeepsFlowLog() const override { return true; }
  bool Evaluate() override;
  // An FVC whose blast, or the inspiration after it, a slow VC whose
  // manoeuvre the trial's end cut: what the list says of it.
  int ManoeuvreCutText() const override { return CutText; }

  static constexpr int FvcCutText = 9915, FivcCutText = 9916, IvcCutText = 9917;

private:
  void EvaluateFvc();
  // VC and MVV: smoothed in both passes at once, levelled, then the kind's
  // parameters.
  void EvaluateSlow(bool (TMeasureData::*parameters)(TMeasureData::TSlotRecords&));

  TSequenceLink& Link;
  TSequenceResults& Results;
  TEvaluationHost& Evaluation;
  short OwnKind;
  int CutText = 0;  // of the trial last evaluated; 0 when nothing was cut
};
