/*
 * Hands out the window's trial curves and result records by slot and kind, checking kind and slot
 * before indexing the link's test data and the window's trials. Curves are cleared and copied only
 * up to CurveSamples and only where allocated, so a trial's unused curve types stay empty.
 */
#include "measure/core/TrialBuffers.h"
#include "measure/core/SlotIndex.h"

#include <algorithm>

namespace {

void ZeroCurve(TMeasureData::TCurve& curve) {
  // An unallocated curve is empty, so nothing is zeroed; a longer curve keeps its samples past
  // CurveSamples.
  std::fill_n(curve.begin(), std::min(curve.size(), TMeasureData::CurveSamples), 0.0f);
}

void CopyCurveInto(const TMeasureData::TCurve& from, TMeasureData::TCurve& to) {
  if (from.empty() || to.empty())
    return;
  // Copies the shortest of the two curves and CurveSamples. A target with no samples, one not
  // allocated, is skipped above rather than grown.
  const std::size_t samples = std::min({from.size(), to.size(), TMeasureData::CurveSamples});
  std::copy_n(from.begin(), samples, to.begin());
}

float* CurveOf(std::array<TMeasureData::TCurve, 4>& curves, short slot) {
  if (!ValidSlot(slot) || curves[Index(slot)].empty())
    return nullptr;
  return curves[Index(slot)].data();
}

}  // namespace

float* TTrialBuffers::GetSpiroFlowBuffer(short slot) { return CurveOf(Data.Flow, slot); }
float* TTrialBuffers::GetSpiroVolumeBuffer(short slot) { return CurveOf(Data.Volume, slot); }
float* TTrialBuffers::GetSpiroPressureBuffer(short slot) { return CurveOf(Data.Third, slot); }
float* TTrialBuffers::GetSpiroBoxPressureBuffer(short slot) { return CurveOf(Data.BoxPressure, slot); }
float* TTrialBuffers::GetSpiroMouthPressureBuffer(short slot) { return CurveOf(Data.MouthPressure, slot); }

short TTrialBuffers::GetBufferSize(short kind, short slot) const {
  return HasModeRow(kind) && ValidSlot(slot) ? Data.SampleCount[kind][Index(slot)] : short{0};
}

void TTrialBuffers::SetBufferSize(short kind, short slot, short count) {
  if (HasModeRow(kind) && ValidSlot(slot))
    Data.SampleCount[kind][Index(slot)] = count;
}

float* TTrialBuffers::GetActualBuffer(short kind, short slot) {
  // -1 is mapped to 0 before the checks, so it passes them.
  if (slot == -1)
    slot = 0;
  if (!ValidKind(kind) || !ValidSlot(slot))
    return nullptr;
  return Trials.Trials(kind).Records[Index(slot)].data();
}

float* TTrialBuffers::GetRefBuffer(short kind, short slot) {
  if (!ValidKind(kind))
    return nullptr;
  return Trials.Trials(kind).ReferenceOf(static_cast<std::size_t>(slot)).data();
}

// One RSD record per kind, shared by all its slots.
float* TTrialBuffers::GetRsdBuffer(short kind) {
  return ValidKind(kind) ? Trials.Trials(kind).Rsd.data() : nullptr;
}

void TTrialBuffers::ClearCurves(short slot, TKeptCurves kept) {
  if (!ValidSlot(slot))
    return;
  const std::size_t s = Index(slot);
  ZeroCurve(Data.Flow[s]);
  ZeroCurve(Data.Volume[s]);
  // Flow and volume are always zeroed; the pressure and box curves only when the kind keeps them.
  if (kept.Pressure)
    ZeroCurve(Data.Third[s]);
  if (kept.Box) {
    ZeroCurve(Data.BoxPressure[s]);
    ZeroCurve(Data.MouthPressure[s]);
  }
}

void TTrialBuffers::CopyCurves(short from, short to, TKeptCurves kept) {
  if (!ValidSlot(from) || !ValidSlot(to))
    return;
  const std::size_t f = Index(from);
  const std::size_t t = Index(to);
  CopyCurveInto(Data.Flow[f], Data.Flow[t]);
  CopyCurveInto(Data.Volume[f], Data.Volume[t]);
  if (kept.Pressure)
    CopyCurveInto(Data.Third[f], Data.Third[t]);
  if (kept.Box) {
    CopyCurveInto(Data.BoxPressure[f], Data.BoxPressure[t]);
    CopyCurveInto(Data.MouthPressure[f], Data.MouthPressure[t]);
  }
}

std::size_t TTrialBuffers::HeldCalibrationSamples() const {
  // A negative count counts as 0, and the result never exceeds either calibration curve: a count
  // of 1200 with a 1000-sample curve gives 1000.
  const short counted = std::max<short>(0, Data.SampleCount[MEASURE_CALIBRATION][0]);
  return std::min({static_cast<std::size_t>(counted), Data.CalFlow.size(), Data.CalVolume.size()});
}
