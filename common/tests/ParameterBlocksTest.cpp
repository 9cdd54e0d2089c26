/*
 * Checks the per-kind parameter tables against fixed expectations. For each entry of StoredKinds,
 * the parameter count, the name list and the unit list must agree, and each block's offset must
 * equal the sum of the counts before it. Kinds outside the list give zero, empty lists and offset
 * -1.
 */
#include "common/ParameterBlocks.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

TEST(ParameterBlocks, CountsAndNamesOfEveryKind) {
  const short counts[] = {19, 5, 2, 13, 19, 5};
  // ASSERT rather than EXPECT, so the loop below never reads past counts if StoredKinds gains an
  // entry.
  ASSERT_EQ(std::size(counts), StoredKinds.size());
  for (std::size_t index = 0; index < StoredKinds.size(); ++index) {
    const short kind = StoredKinds[index];
    EXPECT_EQ(ParameterCount(kind), counts[index]);
    EXPECT_EQ(ParameterNames(kind).size(), static_cast<std::size_t>(counts[index]));
  }
  EXPECT_EQ(ParameterCount(6), 0);
  EXPECT_EQ(ParameterCount(-1), 0);
  EXPECT_TRUE(ParameterNames(7).empty());
  // Indexes used across the system.
  EXPECT_EQ(FvcParameterNames[2], "FEV*1,0");
  // These positions are fixed because code elsewhere reads these parameters by index.
  EXPECT_EQ(FvcParameterNames[7], "PEF");
  EXPECT_EQ(FvcParameterNames[18], "FIF*25-75%");
  EXPECT_EQ(DfcParameterNames[9], "Tlco");
  EXPECT_EQ(PlethyParameterNames[17], "Rfreq");
  EXPECT_EQ(ShutterParameterNames[4], "Rfreq");
}

TEST(ParameterBlocks, UnitsMatchTheNamesAndTheBlocksLineUp) {
  for (const short kind : StoredKinds)
    EXPECT_EQ(ParameterUnits(kind).size(), ParameterNames(kind).size()) << kind;
  EXPECT_TRUE(ParameterUnits(6).empty());
  EXPECT_EQ(FvcParameterUnits[3], "[%]");
  EXPECT_EQ(MvvParameterUnits[0], "[L/min]");
  EXPECT_EQ(DfcParameterUnits[9], "[mmol/min*kPa]");
  EXPECT_EQ(PlethyParameterUnits[18], "[mW]");
  EXPECT_EQ(ShutterParameterUnits[3], "[L/kPa*s]");
  EXPECT_EQ(ALL_PARAMETER_COUNT, 63);
  // Running sums of the counts: 0, 0+19, 19+5, 24+2, 26+13, 39+19; the last block's 58 plus its 5
  // gives the 63 checked above.
  const short offsets[] = {0, 19, 24, 26, 39, 58};
  ASSERT_EQ(std::size(offsets), StoredKinds.size());
  for (std::size_t index = 0; index < StoredKinds.size(); ++index)
    EXPECT_EQ(ParameterOffset(StoredKinds[index]), offsets[index]);
  EXPECT_EQ(ParameterOffset(6), -1);
}

}  // namespace
