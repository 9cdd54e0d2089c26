// ECCS: adults of 18 to 70 years by the 1993 statement, children by the
// first or second table depending on the language number.

#include "common/KindTraits.h"
#include "predicted/EquationTables.h"
#include "predicted/Predicted.h"
#include "predicted/SetHelpers.h"

#include <cmath>

using namespace Equations;

namespace {

// Group 0 holds children up to 17 and group 1 adults.
constexpr short ChildGroup = 0;
constexpr short AdultGroup = 1;

// Language 1 picks table 0 and every other language picks table 1. The RSDs stored at
// initialisation come from the table picked then, so Language must already hold its final value.
const TEccsTable& CurrentTable() { return EccsTables[TPredicted::Language == 1 ? 0 : 1]; }

}  // namespace

short TPredicted::EccsIndexAge(short age) {
  // Under language 1 children start at 1 year, and otherwise at 6.
  const short youngest = Language == 1 ? 1 : 6;
  return InsideAge(age, youngest, 17) ? ChildGroup : AdultGroup;
}

float TPredicted::EccsCalculation(short kind, short& counter, short sex, float height, short age, short) {
  std::size_t row = 0;
  if (!IsStoredKind(kind) || !ValidSex(sex) || !TakeRow(counter, row))
    return 0.0f;
  const short group = EccsIndexAge(age);
  // The adult equations hold from 25 years on; younger adults get the
  // values of a 25-year-old.
  const double a = age >= 18 && age <= 24 ? 25.0 : age;
  const double h = height;
  const TLinearRow& r = CurrentTable()[StoredIndex(kind)][group][static_cast<std::size_t>(sex)][row];
  // For language 1 children's spirometry, the Age coefficient acts as a constant inside the
  // exponential. The result is e^Age · h^Height plus Constant, then scaled.
  if (Language == 1 && group == ChildGroup && IsSpirometric(kind))
    return static_cast<float>((std::exp(r.Height * std::log(h) + r.Age) + r.Constant) * r.Scale);
  return static_cast<float>((r.Age * a + r.Height * h + r.Constant) * r.Scale);
}

void TPredicted::InitECCSPredictedValue() {
  const TEccsTable& table = CurrentTable();
  for (const short kind : StoredKinds) {
    const TSlotList slots = SlotsOf(EccsSlots, kind);
    for (short group = 0; group < ECCS_GROUPS; ++group)
      for (short sex = 0; sex < PREDICTED_SEXES; ++sex)
        for (std::size_t row = 0; row < slots.size(); ++row) {
          const TLinearRow& r = table[StoredIndex(kind)][group][static_cast<std::size_t>(sex)][row];
          // The RSD is multiplied by the row's Scale so that it is in the same units as the scaled
          // prediction.
          SetSlot(PREDICTED_ECCS, kind, group, sex, slots[row], &TPredicted::EccsCalculation, r.Scale * r.Rsd);
        }
  }
}

// This split looks only at 17. The youngest child age shows up only in the MinAge that
// GetEccsAgeLimit reports.
short TPredicted::VerifyEccsIndexAge(short age) { return age > 17 ? 1 : 0; }

void TPredicted::GetEccsAgeLimit(short age, TPredictedLimits& limits) {
  if (VerifyEccsIndexAge(age) == 0) {
    limits.MinAge = Language == 1 ? 1 : 6;
    limits.MaxAge = 17;
  } else {
    limits.MinAge = 18;
    limits.MaxAge = 70;
  }
}

void TPredicted::GetEccsHeightLimit(short sex, short age, TPredictedLimits& limits) {
  if (VerifyEccsIndexAge(age) == 0) {
    // The heights are in metres. Language 1 children's limits run from 0.90 to 2.00.
    limits.MinHeight = Language == 1 ? 0.90f : 1.10f;
    limits.MaxHeight = Language == 1 ? 2.00f : 1.85f;
  } else if (sex == 0) {
    limits.MinHeight = 1.45f;
    limits.MaxHeight = 1.80f;
  } else {
    limits.MinHeight = 1.55f;
    limits.MaxHeight = 1.95f;
  }
}

bool TPredicted::VerifyEccsLimits(short sex, short age, float heightM) {
  // Sex is checked first because the height getter treats any nonzero sex as male.
  if (!ValidSex(sex))
    return false;
  TPredictedLimits limits;
  GetEccsAgeLimit(age, limits);
  GetEccsHeightLimit(sex, age, limits);
  return InsideLimits(limits, age, heightM);
}
