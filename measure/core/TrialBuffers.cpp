#include "measure/core/TrialBuffers.h"
#include "measure/core/SlotIndex.h"

namespace {

bool ValidCountedKind(short kind) { return kind >= 0 && kind < DatedKinds; }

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
  return ValidCountedKind(kind) && ValidSlot(slot) ? Data.SampleCount[Index(kind)][Index(slot)] : short{0};
}

void TTrialBuffers::SetBufferSize(short kind, short slot, short count) {
  if (ValidCountedKind(kind) && ValidSlot(slot))
    Data.SampleCount[Index(kind)][Index(slot)] = count;
}

float* TTrialBuffers::GetAktBuffer(short kind, short slot) {
  if (slot == -1)
    slot = 0;
  if (!ValidKind(kind) || !ValidSlot(slot))
    return nullptr;
  return Data.AktParams[Index(kind)][Index(slot)].data();
}

float* TTrialBuffers::GetRefBuffer(short kind, short slot) {
  if (!ValidKind(kind))
    return nullptr;
  return slot == PreviousSlot ? Data.PreRefParams[Index(kind)].data() : Data.RefParams[Index(kind)].data();
}

float* TTrialBuffers::GetRsdBuffer(short kind) {
  return ValidKind(kind) ? Data.RsdParams[Index(kind)].data() : nullptr;
}
