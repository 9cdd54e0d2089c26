#include "measure/run/shutter/ShutterRecord.h"

#include "common/MeasureMode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The shutter record from a final curve in the trial's flow and mouth
// pressure: on the Rohrer relation |P| = 0.1 |V'| + 0.05 V'² both ways,
// |P(±0.5)| = 0.0625 kPa, so Raw = Rin = Rex = 0.125 kPa·s/L, Gaw = 8.
TEST(MeasureDataShutter, TheShutterRecordFromTheFinalCurve) {
  TMeasureData data{MEASURE_SHUTTER, nullptr};
  data.TrialIndex = 1;
  const std::vector<float> flows{-0.75f, -0.5f, -0.25f, 0.25f, 0.5f, 0.75f, -0.75f};
  data.Flow[1].assign(6010, 0.0f);
  data.Third[1].assign(6010, 0.0f);
  for (std::size_t i = 0; i < flows.size(); ++i) {
    const float f = flows[i];
    const float magnitude = 0.1f * std::abs(f) + 0.05f * f * f;
    data.Flow[1][i] = f;
    data.Third[1][i] = f >= 0.0f ? -magnitude : magnitude;
  }
  data.SampleCount[MEASURE_SHUTTER][1] = static_cast<short>(flows.size());
  data.ShutterBreathingRate = 17;
  TMeasureData::TSlotRecords records{};
  ASSERT_TRUE(CalculateShutterRecord(data, records));
  const auto& r = records[1];
  EXPECT_NEAR(r[0], 0.125f, 1e-5f);
  EXPECT_NEAR(r[1], 0.125f, 1e-5f);
  EXPECT_NEAR(r[2], 0.125f, 1e-5f);
  EXPECT_NEAR(r[3], 8.0f, 1e-3f);
  EXPECT_EQ(r[4], 17.0f);

  // No curve: nothing written.
  data.SampleCount[MEASURE_SHUTTER][1] = 0;
  records[1].fill(0.0f);
  EXPECT_FALSE(CalculateShutterRecord(data, records));
  EXPECT_EQ(records[1][0], 0.0f);
}

}  // namespace
