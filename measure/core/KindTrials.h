#pragma once

// The trials of one test kind as one value: the result record, the sample
// count and the moment of each slot (0 to 2 the trials, 3 the previous
// result), the reference and residual-SD records, the order of the trials,
// the row the test reports and the slot drawn. A reader takes it through a
// const reference and does not reach into the instrument link, which still
// keeps the trials by kind and slot while a run fills them. The curves stay
// the link's: a slot's curve belongs to the kind shown, not to a kind.

#include "common/ParameterBlocks.h"
#include "measure/core/MeasureCore.h"

#include <array>
#include <cstddef>

struct TKindTrials {
  using TRecord = TMeasureData::TParameterRecord;
  static constexpr std::size_t SlotCount = 4;
  static constexpr std::size_t PreviousSlot = 3;

  struct TTrial {
    TRecord Record{};
    short Count = 0;  // samples of the trial's curve
    TMeasureDate Date{};
    TMeasureTime Time{};
  };

  short Kind = 0;
  std::array<TTrial, SlotCount> Trials{};
  TRecord Reference{};          // of the trials 0 to 2
  TRecord PreviousReference{};  // of the previous result
  TRecord Rsd{};
  // Trial numbers 1 to 3, best first, 0 none; the shown kind's order, none
  // for another kind.
  std::array<short, 3> Order{};
  TRecord Reported{};
  short ShownSlot = 0;  // the shown kind's drawn slot

  // The slot of the best trial; 0 when the order names none.
  std::size_t ActualSlot() const { return Order[0] > 0 ? static_cast<std::size_t>(Order[0] - 1) : 0; }
  bool HoldsResult(std::size_t slot) const {
    return slot < SlotCount && RecordHoldsResult(Kind, Trials[slot].Record.data());
  }
  bool HoldsAnyResult() const {
    for (std::size_t slot = 0; slot < SlotCount; ++slot)
      if (HoldsResult(slot))
        return true;
    return false;
  }
};

// The trials of `kind` (FVC to the shutter) as the window holds them; an
// empty value for another kind.
inline TKindTrials KindTrialsOf(const TMeasureCore& core, short kind) {
  TKindTrials trials;
  trials.Kind = kind;
  if (kind < 0 || kind >= TEST_KIND_COUNT)
    return trials;
  const TMeasureData& data = core.Data();
  const auto k = static_cast<std::size_t>(kind);
  for (std::size_t slot = 0; slot < TKindTrials::SlotCount; ++slot)
    trials.Trials[slot] = {data.ActualParams[k][slot], data.SampleCount[k][slot], data.MeasureDate[k][slot],
                           data.MeasureTime[k][slot]};
  trials.Reference = data.RefParams[k];
  trials.PreviousReference = data.PreRefParams[k];
  trials.Rsd = data.RsdParams[k];
  if (kind == core.GetShownKind()) {
    trials.Order = data.TrialOrder;
    trials.ShownSlot = data.DrawnSlot;
  }
  trials.Reported = core.Reported().ReportedRecord(kind);
  return trials;
}
