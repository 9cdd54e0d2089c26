#include "measure/core/WindowTrials.h"

#include "common/MeasureMode.h"
#include "common/ParameterBlocks.h"
#include "platform/portkit/spirometry/FvcParameters.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(WindowTrials, ClearingTheResultsOfATrial) {
  TWindowTrials trials;
  trials.Trials(MEASURE_VC).Records[2].fill(4.0f);
  trials.Trials(MEASURE_VC).Records[1].fill(5.0f);
  trials.ClearRecord(MEASURE_VC, 2);
  trials.ClearRecord(MEASURE_VC, 7);  // out of range: nothing
  trials.ClearRecord(9, 0);
  EXPECT_EQ(trials.Trials(MEASURE_VC).Records[2][0], 0.0f);
  EXPECT_EQ(trials.Trials(MEASURE_VC).Records[1][4], 5.0f);
}

// Each kind has its own trials, the calibration its own moments; a number
// that is no kind is refused by name rather than read as another kind's.
TEST(WindowTrials, AKindIsItsOwnAndAnUnknownOneIsRefused) {
  TWindowTrials trials;
  for (short kind = 0; kind <= MEASURE_RHINO; ++kind) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(trials.Trials(kind).Kind, kind);
    EXPECT_EQ(trials.Moments(kind), &trials.Trials(kind).Moments);
  }
  EXPECT_EQ(trials.Moments(MEASURE_CALIBRATION), &trials.Calibration);
  EXPECT_EQ(trials.Moments(MEASURE_ZERO), nullptr);
  EXPECT_THROW(trials.Trials(MEASURE_CALIBRATION), std::out_of_range);
  EXPECT_THROW(trials.Trials(-1), std::out_of_range);
}

// FEV1/IVC against the VC trial's IVC: 3.0 / 4.0 = 75 %; a slot outside
// 0 to 3 changes nothing.
TEST(WindowTrials, FevPerIvcTakesTheVcTrialNamedAndIgnoresAnotherSlot) {
  TWindowTrials trials;
  TKindTrials::TRecord& fvc = trials.Trials(MEASURE_FVC).Records[1];
  fvc[0] = 3.5f;  // FVC
  fvc[2] = 3.0f;  // FEV1
  trials.Trials(MEASURE_VC).Records[2][0] = 4.0f;  // IVC
  const TKindTrials::TRecord before = fvc;
  trials.CalculateFEVperIVC(7, 2);
  trials.CalculateFEVperIVC(-1, 2);
  EXPECT_EQ(fvc, before);
  trials.CalculateFEVperIVC(1, 2);
  EXPECT_NEAR(fvc[spirometry::FEV_1_0_IVC], 75.0f, 0.01f);
}

}  // namespace
