#include "measure/run/spirometry/SpirometrySequence.h"

#include "measure/core/SlotIndex.h"
#include "measure/core/WindowTrials.h"
#include "measure/run/TrialCurve.h"

#include "common/KindTraits.h"
#include "common/MeasureMode.h"
#include "platform/portkit/MeasureData.h"
#include "platform/portkit/spirometry/VcParameters.h"

#include <span>

bool TSpirometrySequence::BreathBeginsWithInspiration() const { return OwnKind == MEASURE_MVV; }

bool TSpirometrySequence::LargeParameterOnExpiration() const { return OwnKind == MEASURE_FVC; }

bool TSpirometrySequence::Evaluate() {
  CutText = 0;
  switch (KindTraits(OwnKind).Sequence) {
  case TKindSequence::Fvc: EvaluateFvc(); break;
  case TKindSequence::Vc: EvaluateSlow(&TMeasureData::CalculateVcParams); break;
  case TKindSequence::Mvv: EvaluateSlow(&TMeasureData::CalculateMvvParams); break;
  // The factory makes this sequence for the three above alone; another
  // kind's trial is left to the window rather than evaluated as one of them.
  case TKindSequence::Diffusion:
  case TKindSequence::Plethysmograph:
  case TKindSequence::Shutter:
  case TKindSequence::Rhinomanometry:
  case TKindSequence::None: return false;
  }
  Results.RankTrials(OwnKind);
  return true;
}

void TSpirometrySequence::EvaluateSlow(bool (TMeasureData::*parameters)(TMeasureData::TSlotRecords&)) {
  TMeasureData& d = Link.Data();
  const std::array<short, 2> passes = Evaluation.SmoothingPasses();
  trialcurve::Smooth(d, static_cast<short>(passes[0] + passes[1]));
  trialcurve::Level(d);
  (d.*parameters)(Results.TrialSet().Trials(OwnKind).Records);
  if (OwnKind == MEASURE_VC && spirometry::VcManoeuvreCut({trialcurve::ActualFlow(d), trialcurve::ActualVolume(d)}))
    CutText = IvcCutText;
}

void TSpirometrySequence::EvaluateFvc() {
  TMeasureData& d = Link.Data();
  const std::array<short, 2> passes = Evaluation.SmoothingPasses();
  d.StartVolume = 0.0f;
  Evaluation.ShowStartVolume(0.0f);
  if (passes[0] != 0)
    trialcurve::Smooth(d, passes[0]);
  trialcurve::Level(d);
  TWindowTrials& trials = Results.TrialSet();
  TMeasureData::TSlotRecords& records = trials.Trials(MEASURE_FVC).Records;
  short start = 0, peak = 0, second = 0, third = 0;
  if (!d.CalculateFvcParams(records, start, peak, second, third, 0))
    return;
  if (d.Manoeuvre.inspirationCut)
    CutText = FivcCutText;
  const std::span<float> volume = trialcurve::ActualVolume(d);
  if (start >= 0 && Index(start) < volume.size())
    d.StartVolume = volume[Index(start)];
  if (Evaluation.TimedByBackExtrapolation())
    d.CalculateBackExtrapolation(start, peak);
  if (!d.CalculateFvcParams(records, start, peak, second, third, 1)) {
    if (d.Manoeuvre.expirationCut)
      CutText = FvcCutText;
    return;
  }
  trialcurve::Smooth(d, passes[1]);
  trialcurve::Level(d);
  d.CalculateFvcParams(records, start, peak, second, third, 2);
  if (d.TrialIndex >= 0 && d.TrialIndex < 4)
    Evaluation.KeepLostVolume(d.TrialIndex, d.Manoeuvre.backExtrapolated ? d.Manoeuvre.backExtrapolatedVolumeL : 0.0f);
  // The FEV1 is set against the IVC of the VC trial the client holds.
  if (const short vcTrial = Evaluation.StoredTrial(MEASURE_VC); vcTrial != 0)
    trials.CalculateFEVperIVC(d.TrialIndex, static_cast<short>(vcTrial - 1));
}
