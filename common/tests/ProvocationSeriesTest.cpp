#include "common/ProvocationSeries.h"

#include "common/FileSeal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A series as a provocation with a solvent leaves it: the baseline, two
// typed doses of 2.5 mg/ml (0.025 ml, then 0.05 ml more: 0.075 in all), the
// solvent; the baseline's and the last dose's tests kept.
TProvocationSeries ThreeStages() {
  TProvocationSeries series;
  series.Setup = {"Metacholine", 0, 0, "", "2.5", 0, "1.0", 1, "Salbutamol", 0};
  series.Codes = {2, -1, 103};
  series.Limits = {-20, 0, -15};
  series.Stages = {{8, 2026, 12, 11, 10, 5, 0}, {16, 2026, 12, 11, 10, 15, 0}, {32, 2026, 12, 11, 10, 20, 1}};
  TSeriesTrial fvc{0, std::vector<float>(19, 3.0f), std::vector<float>(19, 3.4f), std::vector<float>(19, 0.4f),
                   {0.0f, 1.5f, 6.25f, 2.0f}};
  series.Steps = {{"", 0.0f, 0.0f, false, {3.0f, 0.0f, 4.1f}, fvc},
                  {" 2.5", 0.025f, 0.025f, false, {2.85f, 0.0f, 4.0f}, {}},
                  {" 2.5", 0.05f, 0.075f, false, {2.25f, 0.0f, 3.2f}, fvc},
                  {"", 0.0f, 0.0f, true, {2.9f, 0.0f, 4.05f}, {}}};
  return series;
}

TEST(ProvocationSeries, ItsBytesGiveItBackWholeWithOrWithoutTheTrials) {
  const TProvocationSeries series = ThreeStages();
  std::string error;
  const auto whole = TProvocationSeries::FromBytes(series.ToBytes(), error);
  ASSERT_TRUE(whole) << error;
  EXPECT_EQ(*whole, series);

  const std::string listOnly = series.ToBytes(false);
  EXPECT_LT(listOnly.size(), series.ToBytes().size());
  const auto list = TProvocationSeries::FromBytes(listOnly, error);
  ASSERT_TRUE(list) << error;
  TProvocationSeries expected = series;
  for (TSeriesStep& step : expected.Steps)
    step.Trial = {};
  EXPECT_EQ(*list, expected);
}

// No byte sequence short of a whole series, nor one with more after it, nor
// another program's bytes pass for a series.
TEST(ProvocationSeries, DamagedBytesAreRefusedWithTheirFault) {
  const std::string bytes = ThreeStages().ToBytes();
  std::string error;
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    error.clear();
    EXPECT_FALSE(TProvocationSeries::FromBytes(bytes.substr(0, size), error)) << size;
    EXPECT_FALSE(error.empty()) << size;
  }
  EXPECT_FALSE(TProvocationSeries::FromBytes(bytes + '\0', error));
  EXPECT_NE(error.find("check value"), std::string::npos) << error;
  // More after the fields, sealed with them: the bytes that follow are named.
  const std::string fields = bytes.substr(0, bytes.size() - FileSeal::Size);
  EXPECT_FALSE(TProvocationSeries::FromBytes(FileSeal::Sealed(fields + '\0'), error));
  EXPECT_NE(error.find("follow"), std::string::npos) << error;
  EXPECT_FALSE(TProvocationSeries::FromBytes("PK\x03\x04 a zip file", error));
  std::string later = bytes;
  later[3] = 9;  // a version this program does not know
  EXPECT_FALSE(TProvocationSeries::FromBytes(later, error));
  EXPECT_NE(error.find("version 9"), std::string::npos) << error;
  // A count no series reaches is damage, not a request for memory.
  // (sealed again, so that the count, not the seal, is what is refused).
  TProvocationSeries baseline;
  baseline.Steps = {ThreeStages().Steps.front()};
  const std::string sealed = baseline.ToBytes();
  std::string huge = sealed.substr(0, sealed.size() - FileSeal::Size);
  const std::size_t curveCount = huge.size() - 4 * 4 - 4;  // the curve's count, then its 4 floats
  huge.replace(curveCount, 4, std::string("\xFF\xFF\xFF\x7F", 4));
  huge = FileSeal::Sealed(huge);
  EXPECT_FALSE(TProvocationSeries::FromBytes(huge, error));
  EXPECT_NE(error.find("curve"), std::string::npos) << error;
}

// Any one byte of a stored series changed, by one bit or by all of its
// bits, in a value as much as in a count, the mark or the seal: the series
// is refused, never read with a changed value.
TEST(ProvocationSeries, EveryChangedByteIsRefused) {
  for (const bool withTrials : {true, false}) {
    const std::string bytes = ThreeStages().ToBytes(withTrials);
    for (std::size_t at = 0; at < bytes.size(); ++at)
      for (const unsigned char flip : {0x01, 0x80, 0xFF}) {
        std::string changed = bytes;
        changed[at] = static_cast<char>(static_cast<unsigned char>(changed[at]) ^ flip);
        std::string error;
        EXPECT_FALSE(TProvocationSeries::FromBytes(changed, error)) << withTrials << " byte " << at << " ^ " << +flip;
        EXPECT_FALSE(error.empty()) << at;
      }
  }
}

// A series stored before the seal existed: the same fields after the mark
// and version 1, with nothing after them. It is read as it stands; the
// sealed series with its version byte turned to 1 is not.
TEST(ProvocationSeries, ASeriesOfTheUnsealedVersionIsStillRead) {
  const TProvocationSeries series = ThreeStages();
  const std::string sealed = series.ToBytes();
  ASSERT_EQ(sealed.substr(0, 4), std::string("HPS\x02", 4));
  std::string older = sealed.substr(0, sealed.size() - FileSeal::Size);
  older[3] = 1;
  std::string error;
  const auto read = TProvocationSeries::FromBytes(older, error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(*read, series);

  std::string disguised = sealed;
  disguised[3] = 1;
  EXPECT_FALSE(TProvocationSeries::FromBytes(disguised, error));
  EXPECT_NE(error.find("8 bytes follow"), std::string::npos) << error;
  std::string unsealed = older;
  unsealed[3] = 2;
  EXPECT_FALSE(TProvocationSeries::FromBytes(unsealed, error));
  EXPECT_NE(error.find("check value is missing"), std::string::npos) << error;
}

TEST(ProvocationSeries, TheDosesGivenAreTheStepsAfterTheBaselineWithoutTheSolvent) {
  const TProvocationSeries series = ThreeStages();
  EXPECT_EQ(series.DoseStepsText(), "0.025, 0.075");
  EXPECT_EQ(TProvocationSeries{}.DoseStepsText(), "");
  ASSERT_NE(series.Stage(16), nullptr);
  EXPECT_EQ(series.Stage(16)->Minute, 15);
  EXPECT_EQ(series.Stage(64), nullptr);
}

}  // namespace
