#pragma once

// The trials a measurement window holds: one TKindTrials for each kind,
// the calibration strokes' moments, the order of the shown kind's trials
// and the slot drawn. The window owns them (TMeasureCore::TrialSet()); the
// run writes them, and so does the load of a stored test.

#include "common/KindTraits.h"
#include "common/KindTrials.h"

#include <array>
#include <cstddef>

class TWindowTrials {
public:
  TWindowTrials();

  // The trials of a kind of the registry; another number is a fault of the
  // caller and throws std::out_of_range rather than answer as another kind.
  TKindTrials& Trials(short kind) { return Kinds.at(Index(kind)); }
  const TKindTrials& Trials(short kind) const { return Kinds.at(Index(kind)); }
  bool HoldsKind(short kind) const { return kind >= 0 && Index(kind) < Kinds.size(); }
  // For readers: the trials of a kind that keeps result records (the stored
  // kinds); null for another.
  const TKindTrials* Recorded(short kind) const {
    return IsStoredKind(kind) ? &Kinds[Index(kind)] : nullptr;
  }

  // The moments of a measure mode's slots, a kind's or the calibration's;
  // null for another mode.
  TTrialMoments* Moments(short mode);
  const TTrialMoments* Moments(short mode) const;

  // Zeroes the result record of a stored kind's slot (0 to 3); another kind
  // or slot is ignored.
  void ClearRecord(short kind, short slot);
  // "FEV*0,5/IVC" and "FEV*1,0/IVC" of the FVC trial in fvcSlot (nothing for
  // a slot outside 0 to 3) from the IVC of the VC trial in vcSlot; with no
  // VC trial there, from the larger of the trial's own FIVC and FVC.
  void CalculateFEVperIVC(short fvcSlot, short vcSlot);

  // The slot of the best trial of the shown kind; 0 when the order names
  // none.
  std::size_t ActualSlot() const {
    return TrialOrder[0] > 0 ? static_cast<std::size_t>(TrialOrder[0] - 1) : 0;
  }

  // Trial numbers 1 to 3 of the shown kind, best first; 0 none. A ranking of
  // another kind writes it too, for as long as that kind is worked on.
  std::array<short, 3> TrialOrder{};
  short DrawnSlot = 0;  // the shown kind's slot drawn
  TTrialMoments Calibration;

private:
  // The one place a kind becomes an index into the set.
  static std::size_t Index(short kind) { return static_cast<std::size_t>(kind); }

  std::array<TKindTrials, KindTable.size()> Kinds{};
};
