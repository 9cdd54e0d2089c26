/*
 * Looks up the box's members of a trial slot by its number, and reads or writes that slot's four
 * loop marks through the lookup. GetPlethySlot returns null when ValidSlot rejects the number.
 * Each getter then reads 0 and each setter changes nothing, so callers never index Slots with an
 * unchecked number.
 */
#include "measure/run/plethysmograph/PlethysmographState.h"
#include "measure/core/SlotIndex.h"

// ValidSlot is tested before Index is used, so Slots is only indexed for a number it accepts.
TPlethySlot* TPlethysmographState::GetPlethySlot(short slot) {
  return ValidSlot(slot) ? &Slots[Index(slot)] : nullptr;
}

const TPlethySlot* TPlethysmographState::GetPlethySlot(short slot) const {
  return ValidSlot(slot) ? &Slots[Index(slot)] : nullptr;
}

// A rejected slot reads as loop 0, so 0 from a getter can mean an invalid slot as well as a mark
// set at 0.
short TPlethysmographState::GetBeginResistanceLoop(short slot) const {
  const TPlethySlot* const p = GetPlethySlot(slot);
  return p ? p->BeginResistanceLoop : short{0};
}
short TPlethysmographState::GetEndResistanceLoop(short slot) const {
  const TPlethySlot* const p = GetPlethySlot(slot);
  return p ? p->EndResistanceLoop : short{0};
}
short TPlethysmographState::GetBeginTGVLoop(short slot) const {
  const TPlethySlot* const p = GetPlethySlot(slot);
  return p ? p->BeginTGVLoop : short{0};
}
short TPlethysmographState::GetEndTGVLoop(short slot) const {
  const TPlethySlot* const p = GetPlethySlot(slot);
  return p ? p->EndTGVLoop : short{0};
}

// A write to a rejected slot is dropped without any sign to the caller.
void TPlethysmographState::SetBeginResistanceLoop(short slot, short index) {
  if (TPlethySlot* const p = GetPlethySlot(slot))
    p->BeginResistanceLoop = index;
}
void TPlethysmographState::SetEndResistanceLoop(short slot, short index) {
  if (TPlethySlot* const p = GetPlethySlot(slot))
    p->EndResistanceLoop = index;
}
void TPlethysmographState::SetBeginTGVLoop(short slot, short index) {
  if (TPlethySlot* const p = GetPlethySlot(slot))
    p->BeginTGVLoop = index;
}
void TPlethysmographState::SetEndTGVLoop(short slot, short index) {
  if (TPlethySlot* const p = GetPlethySlot(slot))
    p->EndTGVLoop = index;
}
