// Crapo-Hsu: adult spirometry, one age group, forced expiration only.

#include "common/KindTraits.h"
#include "predicted/EquationTables.h"
#include "predicted/Predicted.h"
#include "predicted/SetHelpers.h"

using namespace Equations;

namespace {

// The same range serves both the reported limits and the check, so the warning text and the
// verdict agree.
constexpr short CrapoHsuMinAge = 15;
constexpr short CrapoHsuMaxAge = 91;

}  // namespace

// There is one age group, so only sex picks the table. The prediction is linear in age and height
// and then multiplied by the row's Scale.
float TPredicted::CrapoHsuCalculation(short kind, short& counter, short sex, float height, short age, short) {
  std::size_t row = 0;
  if (!IsForcedExpiration(kind) || !ValidSex(sex) || !TakeRow(counter, row))
    return 0.0f;
  const TLinearRow& r = CrapoHsuTable[static_cast<std::size_t>(sex)][row];
  return static_cast<float>((r.Age * static_cast<double>(age) + r.Height * static_cast<double>(height) + r.Constant) *
                            r.Scale);
}

// Only group 0 and the forced test are filled. Each slot's position in the FVC slot list names its
// row in CrapoHsuTable.
void TPredicted::InitCrapoHsuPredictedValue() {
  const TSlotList slots = SlotsOf(CrapoHsuSlots, MEASURE_FVC);
  for (short sex = 0; sex < PREDICTED_SEXES; ++sex)
    for (std::size_t row = 0; row < slots.size(); ++row)
      SetSlot(PREDICTED_CRAPO_HSU, MEASURE_FVC, 0, sex, slots[row], &TPredicted::CrapoHsuCalculation,
              CrapoHsuTable[static_cast<std::size_t>(sex)][row].Rsd);
}

void TPredicted::GetCrapoHsuLimit(TPredictedLimits& limits) {
  limits.MinAge = CrapoHsuMinAge;
  limits.MaxAge = CrapoHsuMaxAge;
}

bool TPredicted::VerifyCrapoHsuLimits(short age) { return InsideAge(age, CrapoHsuMinAge, CrapoHsuMaxAge); }
