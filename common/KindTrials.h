#pragma once

// The trials of one test kind as the window holds them: the result record
// and the moment of each slot (0 to 2 the trials, 3 the previous result)
// and the reference and residual-SD records. The run fills them and a
// stored test's load writes them; painters, printouts and records read
// them through a const reference. The curves and the sample counts stay the
// instrument link's, as acquisition: a slot's curve belongs to the kind
// shown, not to a kind, and the counts are kept by measure mode, the
// calibration's among them. The order of the trials and the slot drawn are
// the window's own, once for the kind shown.

#include "common/MeasureMoment.h"
#include "common/ParameterBlocks.h"

#include <array>
#include <cstddef>

// When the trials of a slot set were measured: a kind's, or the
// calibration's strokes.
struct TTrialMoments {
  std::array<TMeasureDate, 4> Dates{};
  std::array<TMeasureTime, 4> Times{};
};

struct TKindTrials {
  using TRecord = std::array<float, MAX_PARAMETER_COUNT>;
  static constexpr std::size_t SlotCount = 4;
  static constexpr std::size_t PreviousSlot = 3;

  short Kind = 0;
  std::array<TRecord, SlotCount> Records{};  // in the parameter order of the kind
  TTrialMoments Moments;
  TRecord Reference{};          // of the trials 0 to 2
  TRecord PreviousReference{};  // of the previous result
  TRecord Rsd{};

  // The record of a slot; null outside 0 to 3.
  TRecord* RecordAt(short slot) { return ValidSlot(slot) ? &Records[static_cast<std::size_t>(slot)] : nullptr; }
  const TRecord* RecordAt(short slot) const {
    return ValidSlot(slot) ? &Records[static_cast<std::size_t>(slot)] : nullptr;
  }
  // The predicted values a slot is shown against: the previous result keeps
  // its own.
  TRecord& ReferenceOf(std::size_t slot) { return slot == PreviousSlot ? PreviousReference : Reference; }
  const TRecord& ReferenceOf(std::size_t slot) const { return slot == PreviousSlot ? PreviousReference : Reference; }
  bool HoldsResult(std::size_t slot) const {
    return slot < SlotCount && RecordHoldsResult(Kind, Records[slot].data());
  }
  bool HoldsAnyResult() const {
    for (std::size_t slot = 0; slot < SlotCount; ++slot)
      if (HoldsResult(slot))
        return true;
    return false;
  }

private:
  static constexpr bool ValidSlot(short slot) { return slot >= 0 && static_cast<std::size_t>(slot) < SlotCount; }
};
