// Austrian: children (girls to 15, boys to 17 years) and adults, with the
// height in metres and, for the children, the weight.

#include "predicted/EquationTables.h"
#include "predicted/Predicted.h"
#include "predicted/SetHelpers.h"

#include <cmath>

using namespace Equations;

namespace {

// Group 0 holds the children's equations and group 1 the adults'. AustrianIndexAge chooses between
// them, and InitAustrianPredictedValue fills both for each sex.
constexpr short Young = 0;
constexpr short Older = 1;

// The row of the running counter in the patient's group, or nothing.
const TAustrianRow* TakeAustrianRow(short kind, short& counter, short sex, short age) {
  // Only FVC and VC have Austrian rows. The checks short-circuit, so a rejected kind or sex
  // returns before TakeRow can move the running counter.
  std::size_t row = 0;
  if ((kind != MEASURE_FVC && kind != MEASURE_VC) || !ValidSex(sex) || !TakeRow(counter, row))
    return nullptr;
  // The group is worked out again on every call from sex and age. It does not come from the slot
  // that held this function.
  const short group = TPredicted::AustrianIndexAge(sex, age);
  return &AustrianTable[static_cast<std::size_t>(kind)][static_cast<std::size_t>(group)]
                       [static_cast<std::size_t>(sex)][row];
}

}  // namespace

// Girls stay children up to 15 and boys up to 17. A girl of 16 or a boy of 18 gets the adult
// group. Any age for which InsideAge fails, whether above or below the children's range, also gets
// the adult group.
short TPredicted::AustrianIndexAge(short sex, short age) {
  const short oldestYoung = sex == 0 ? 15 : 17;
  return InsideAge(age, 5, oldestYoung) ? Young : Older;
}

// Height divided by the cube root of weight. For example, 1.5 m and 27 kg give 1.5 / 3 = 0.5.
double TPredicted::Fi(double heightM, double weightKg) { return heightM / std::cbrt(weightKg); }

// Boys' volumes: the exponential of a linear form in height and age times the square root of
// weight, so the result is always positive.
float TPredicted::AustrianCalculation1(short kind, short& counter, short sex, float height, short age, short weight) {
  const TAustrianRow* r = TakeAustrianRow(kind, counter, sex, age);
  if (!r)
    return 0.0f;
  const double h = height, a = age, w = weight;
  return static_cast<float>(std::exp(r->R0 * h + r->R4 + r->R1 * a * std::sqrt(w)));
}

// Boys' flows: the exponential of a form that is linear in height, age and weight.
float TPredicted::AustrianCalculation2(short kind, short& counter, short sex, float height, short age, short weight) {
  const TAustrianRow* r = TakeAustrianRow(kind, counter, sex, age);
  if (!r)
    return 0.0f;
  const double h = height, a = age, w = weight;
  return static_cast<float>(std::exp(r->R0 * h + r->R4 + r->R1 * a + r->R3 * w));
}

// Ratios: height squared plus the log of age, with no exponential. The weight argument is ignored.
float TPredicted::AustrianCalculation3(short kind, short& counter, short sex, float height, short age, short) {
  const TAustrianRow* r = TakeAustrianRow(kind, counter, sex, age);
  if (!r)
    return 0.0f;
  const double h = height, a = age;
  return static_cast<float>(r->R0 * h * h + r->R4 + r->R1 * std::log(a));
}

// Girls' volumes: square roots of height and age plus the height-to-weight index Fi, all inside
// the exponential.
float TPredicted::AustrianCalculation4(short kind, short& counter, short sex, float height, short age, short weight) {
  const TAustrianRow* r = TakeAustrianRow(kind, counter, sex, age);
  if (!r)
    return 0.0f;
  const double h = height, a = age, w = weight;
  return static_cast<float>(std::exp(r->R0 * std::sqrt(h) + r->R4 + r->R1 * std::sqrt(a) + r->R3 * Fi(h, w)));
}

// Girls' flows: a log-log form in height and age plus Fi, so the result is a product of powers of
// height and age.
float TPredicted::AustrianCalculation5(short kind, short& counter, short sex, float height, short age, short weight) {
  const TAustrianRow* r = TakeAustrianRow(kind, counter, sex, age);
  if (!r)
    return 0.0f;
  const double h = height, a = age, w = weight;
  return static_cast<float>(std::exp(r->R0 * std::log(h) + r->R4 + r->R1 * std::log(a) + r->R3 * Fi(h, w)));
}

// Adult volumes: linear in height, with an age-times-height term and a log-age term. Weight is not
// used.
float TPredicted::AustrianCalculation6(short kind, short& counter, short sex, float height, short age, short) {
  const TAustrianRow* r = TakeAustrianRow(kind, counter, sex, age);
  if (!r)
    return 0.0f;
  const double h = height, a = age;
  return static_cast<float>(r->R0 * h + r->R4 + r->R1 * a * h + r->R2 * std::log(a));
}

// Adult flows: the linear form is squared, so the prediction is never negative.
float TPredicted::AustrianCalculation7(short kind, short& counter, short sex, float height, short age, short) {
  const TAustrianRow* r = TakeAustrianRow(kind, counter, sex, age);
  if (!r)
    return 0.0f;
  const double h = height, a = age;
  const double root = r->R0 * std::log(h) + r->R4 + r->R1 * a + r->R2 * a * a;
  return static_cast<float>(root * root);
}

// Only groups 0 and 1 are filled, and the slot's position in the slot list is also its row in
// AustrianTable. The two lists must therefore stay in the same order.
void TPredicted::InitAustrianPredictedValue() {
  namespace F = Equations::Fvc;
  for (const short kind : {MEASURE_FVC, MEASURE_VC}) {
    const TSlotList slots = SlotsOf(AustrianSlots, kind);
    for (std::size_t row = 0; row < slots.size(); ++row) {
      const short parameter = slots[row];
      for (short group = 0; group < 2; ++group)
        for (short sex = 0; sex < PREDICTED_SEXES; ++sex) {
          TCalculation function = &TPredicted::DefaultCalculation;
          // Every VC parameter counts as a volume, and so do FVC and FEV1 of the forced test. The
          // two FEV1 ratios take equation 3. Otherwise adults take 6 or 7, young boys 1 or 2, and
          // young girls 4 or 5.
          const bool volume = kind == MEASURE_VC || parameter == F::FVC || parameter == F::FEV1;
          const bool ratio = kind == MEASURE_FVC && (parameter == F::FEV1_IVC || parameter == F::FEV1_FVC);
          if (volume)
            function = group == Older ? &TPredicted::AustrianCalculation6
                       : sex == 1     ? &TPredicted::AustrianCalculation1
                                      : &TPredicted::AustrianCalculation4;
          else if (ratio)
            function = &TPredicted::AustrianCalculation3;
          else  // PEF and the maximal expiratory flows
            function = group == Older ? &TPredicted::AustrianCalculation7
                       : sex == 1     ? &TPredicted::AustrianCalculation2
                                      : &TPredicted::AustrianCalculation5;
          // The RSD comes from the same row as the coefficients that the chosen equation reads
          // later.
          const float rsd = AustrianTable[static_cast<std::size_t>(kind)][static_cast<std::size_t>(group)]
                                         [static_cast<std::size_t>(sex)][row].Rsd;
          SetSlot(PREDICTED_AUSTRIAN, kind, group, sex, parameter, function, rsd);
        }
    }
  }
}

// Unlike AustrianIndexAge, this split looks only at the upper child age. A child below 5 is
// therefore checked against the children's limits (from 5) rather than the adults'.
short TPredicted::VerifyAustrianIndexAge(short sex, short age) { return age > (sex == 0 ? 15 : 17) ? 1 : 0; }

// For example, a boy of 17 gets 5 to 17 and a boy of 18 gets 18 to 90. A girl of 16 gets 16 to 90.
void TPredicted::GetAustrianAgeLimit(short sex, short age, TPredictedLimits& limits) {
  const bool older = VerifyAustrianIndexAge(sex, age) == 1;
  if (sex == 0) {
    limits.MinAge = older ? 16 : 5;
    limits.MaxAge = older ? 90 : 15;
  } else {
    limits.MinAge = older ? 18 : 5;
    limits.MaxAge = older ? 90 : 17;
  }
}

// The heights are in metres, as the Austrian equations take them.
void TPredicted::GetAustrianHeightLimit(short sex, short age, TPredictedLimits& limits) {
  const bool older = VerifyAustrianIndexAge(sex, age) == 1;
  if (sex == 0) {
    limits.MinHeight = older ? 1.40f : 1.10f;
    limits.MaxHeight = older ? 1.90f : 1.82f;
  } else {
    limits.MinHeight = older ? 1.44f : 1.09f;
    limits.MaxHeight = older ? 2.00f : 1.96f;
  }
}

// Sex is checked first because both limit getters treat any nonzero sex as male.
bool TPredicted::VerifyAustrianLimits(short sex, short age, float heightM) {
  if (!ValidSex(sex))
    return false;
  TPredictedLimits limits;
  GetAustrianAgeLimit(sex, age, limits);
  GetAustrianHeightLimit(sex, age, limits);
  return InsideLimits(limits, age, heightM);
}
