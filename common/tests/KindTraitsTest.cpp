// Each test kind's traits as the kinds are defined: FVC, VC and MVV are the
// spirometer's manoeuvres, DFC the diffusion unit's single breath, the body
// box, the shutter and rhinomanometry each their own head's; FVC is the
// forced expiration and VC's IVC the reference the others are related
// to. The calibration and the
// transient modes are no test kind and answer false throughout.

#include "common/KindTraits.h"

#include <gtest/gtest.h>

namespace {

struct TKindCase {
  short Kind;
  const char* Name;
  bool Spirometric;
  bool DiffusionUnit;
  bool BodyBox;
  bool ShutterHead;
  bool Rhinomanometer;
  bool ForcedExpiration;
  bool ReferenceIvc;
};

constexpr TKindCase KindCases[] = {
    // kind, name: spirometric, diffusion unit, body box, shutter head,
    // rhinomanometer, forced expiration, reference IVC
    {MEASURE_FVC, "FVC", true, false, false, false, false, true, false},
    {MEASURE_VC, "VC", true, false, false, false, false, false, true},
    {MEASURE_MVV, "MVV", true, false, false, false, false, false, false},
    {MEASURE_DFC, "DFC", false, true, false, false, false, false, false},
    {MEASURE_PLETHY, "PLETHY", false, false, true, false, false, false, false},
    {MEASURE_SHUTTER, "SHUTTER", false, false, false, true, false, false, false},
    {MEASURE_RHINO, "RHINO", false, false, false, false, true, false, false},
    {MEASURE_CALIBRATION, "CALIBRATION", false, false, false, false, false, false, false},
    {MEASURE_ZERO, "ZERO", false, false, false, false, false, false, false},
    {MEASURE_SERVICE, "SERVICE", false, false, false, false, false, false, false},
    {MEASURE_PORT_TEST, "PORT_TEST", false, false, false, false, false, false, false},
    {-2, "-2", false, false, false, false, false, false, false},
    {8, "8", false, false, false, false, false, false, false},
};

TEST(KindTraits, EachKindAnswersAsItIsDefined) {
  for (const TKindCase& c : KindCases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(IsSpirometric(c.Kind), c.Spirometric);
    EXPECT_EQ(RunsOnDiffusionUnit(c.Kind), c.DiffusionUnit);
    EXPECT_EQ(RunsInBodyBox(c.Kind), c.BodyBox);
    EXPECT_EQ(RunsOnShutterHead(c.Kind), c.ShutterHead);
    EXPECT_EQ(RunsOnRhinomanometer(c.Kind), c.Rhinomanometer);
    EXPECT_EQ(IsForcedExpiration(c.Kind), c.ForcedExpiration);
    EXPECT_EQ(GivesReferenceIvc(c.Kind), c.ReferenceIvc);
  }
}

}  // namespace
