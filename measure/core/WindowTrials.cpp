/*
 * Gives the window's trial set its kind numbering, its lookup of a mode's moments, the zeroing of
 * a stored kind's record and the FVC trial's FEV-over-IVC values.
 */
#include "measure/core/WindowTrials.h"

#include "common/MeasureMode.h"
#include "platform/portkit/MeasureData.h"

#include <span>
#include <utility>

TWindowTrials::TWindowTrials() {
  // Each entry learns its own number, so an entry reached by index still tells which kind it
  // holds.
  for (std::size_t kind = 0; kind < Kinds.size(); ++kind)
    Kinds[kind].Kind = static_cast<short>(kind);
}

TTrialMoments* TWindowTrials::Moments(short mode) {
  // Forwards to the const overload, so the rule for choosing the moments lives in one place.
  return const_cast<TTrialMoments*>(std::as_const(*this).Moments(mode));
}

const TTrialMoments* TWindowTrials::Moments(short mode) const {
  // The calibration has its own moments outside the kind array, so its mode is answered before the
  // kind lookup.
  if (mode == MEASURE_CALIBRATION)
    return &Calibration;
  return HoldsKind(mode) ? &Kinds[Index(mode)].Moments : nullptr;
}

void TWindowTrials::ClearRecord(short kind, short slot) {
  if (!IsStoredKind(kind))
    return;
  // RecordAt gives null for a slot it does not hold, which is how another slot is ignored.
  if (TKindTrials::TRecord* const record = Trials(kind).RecordAt(slot))
    record->fill(0.0f);
}

void TWindowTrials::CalculateFEVperIVC(short fvcSlot, short vcSlot) {
  TKindTrials::TRecord* const fvc = Trials(MEASURE_FVC).RecordAt(fvcSlot);
  if (!fvc)
    return;
  // Only the FVC record's leading FVC_PARAMETER_COUNT values are handed over; the VC record may be
  // null.
  TMeasureData::CalculateFEVperIVC(std::span<float>(*fvc).first<FVC_PARAMETER_COUNT>(),
                                   Trials(MEASURE_VC).RecordAt(vcSlot));
}
