// A trial's curves allocated as its kind keeps them, and the parameter
// tables of every kind. None of them redraws or recalculates; a kind or
// slot outside the tables gives null or is ignored.

#include "measure/core/MeasureCore.h"
#include "measure/core/SlotIndex.h"
#include "measure/results/ParamList.h"
#include "measure/run/Sequence.h"

#include "common/KindTraits.h"
#include "platform/basekit/Message.h"

#include <algorithm>
#include <new>

bool TMeasureCore::AllocateCurve(TCurve& curve, std::size_t samples) {
  try {
    if (curve.empty())
      curve.resize(samples);
    std::fill(curve.begin(), curve.end(), 0.0f);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool TMeasureCore::AllocateSpiroBuffer(short slot, short kind, bool withVolume) {
  if (!ValidSlot(slot))
    return false;
  const std::size_t s = Index(slot);
  std::vector<TCurve*> set{&Flow[s]};
  if (KindAnswers(kind, &TMeasureSequence::KeepsPressureCurve)) {
    set.push_back(&Third[s]);
    if (withVolume)
      set.push_back(&Volume[s]);
  } else if (KindAnswers(kind, &TMeasureSequence::KeepsBoxCurves)) {
    set.insert(set.end(), {&Volume[s], &BoxPressure[s], &MouthPressure[s]});
  } else {
    set.push_back(&Volume[s]);
  }
  bool allocated = true;
  for (TCurve* buffer : set)
    allocated = AllocateCurve(*buffer, CurveBufferSamples) && allocated;
  if (!allocated && Messages)
    Messages->MessageBox(3, 0, TMessageIcon::Stop);
  return allocated;
}

bool TMeasureCore::WasKind(short kind, short n) const {
  if (RunsOnRhinomanometer(kind))
    return WasRHINO();
  if (!IsStoredKind(kind))
    return false;
  const auto& slots = AktParams[Index(kind)];
  for (short slot = 0; slot < std::min<short>(n, SlotCount); ++slot)
    if (RecordHoldsResult(kind, slots[Index(slot)].data()))
      return true;
  return false;
}

bool TMeasureCore::WasRHINO() const {
  const auto& counts = SampleCount[Index(MEASURE_RHINO)];
  return std::any_of(counts.begin(), counts.end(), [](short count) { return count != 0; });
}
