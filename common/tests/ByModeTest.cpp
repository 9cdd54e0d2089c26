// The per-mode values: each kind and the calibration keep a value of their
// own; the modes that keep no trials, and a number past the kinds, are
// refused rather than answered with another mode's value.

#include "common/ByMode.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(ByMode, EachKindAndTheCalibrationKeepTheirOwnValue) {
  constexpr std::array<short, 8> modes{MEASURE_FVC,     MEASURE_VC,      MEASURE_MVV,   MEASURE_DFC,
                                       MEASURE_PLETHY,  MEASURE_SHUTTER, MEASURE_RHINO, MEASURE_CALIBRATION};
  TByMode<int> values;
  for (std::size_t i = 0; i < modes.size(); ++i)
    values[modes[i]] = 100 + static_cast<int>(i);
  const TByMode<int>& read = values;
  for (std::size_t i = 0; i < modes.size(); ++i)
    EXPECT_EQ(read[modes[i]], 100 + static_cast<int>(i)) << modes[i];
}

TEST(ByMode, AModeWithoutTrialsIsRefused) {
  TByMode<int> values;
  for (const short mode : {MEASURE_ZERO, MEASURE_SERVICE, short{-2}, MEASURE_PORT_TEST,
                           static_cast<short>(KindTable.size()), short{-32768}, short{32767}}) {
    EXPECT_FALSE(HasModeRow(mode)) << mode;
    EXPECT_THROW(values[mode] = 1, std::out_of_range) << mode;
  }
}

TEST(ByMode, TheCalibrationIsNoKind) {
  EXPECT_FALSE(IsTestKind(MEASURE_CALIBRATION));
  EXPECT_TRUE(HasModeRow(MEASURE_CALIBRATION));
  EXPECT_EQ(ModeRow(MEASURE_CALIBRATION), KindTable.size());
}

}  // namespace
