/*
 * Checks the free functions that read and write the rhinomanometer algorithm and the two groups of
 * five row flags in the settings file. The readers fall back to defaults for a missing file. For a
 * hand-edited value that is out of range or not a whole number, they append a problem naming its
 * section, key, text and the value taken, in reading order.
 */
#include "measure/core/RhinoSettings.h"

#include "testing/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(RhinoSettings, DefaultsOfAMissingFile) {
  TTemporaryFolder folder;
  const std::string ini = (folder / "Halvetra.ini").string();
  std::vector<TRhinoSettingProblem> problems;
  EXPECT_EQ(ReadRhinoAlgorithm(ini, problems), 1);
  TRhinoRows anterior{}, posterior{};
  ReadRhinoRows(ini, anterior, posterior, problems);
  // Anterior 75, 100, 150 Pa; posterior 50, 75, 100 Pa.
  EXPECT_EQ(anterior, (TRhinoRows{0, 1, 1, 1, 0}));
  EXPECT_EQ(posterior, (TRhinoRows{1, 1, 1, 0, 0}));
  EXPECT_TRUE(problems.empty());
}

TEST(RhinoSettings, WrittenUnderTheirKeysAndReadBack) {
  TTemporaryFolder folder;
  const std::string ini = (folder / "Halvetra.ini").string();
  ASSERT_TRUE(WriteRhinoAlgorithm(ini, 2));
  // Row flags are stored under keys named for their pressures, index 0 to 4 standing for 50, 75,
  // 100, 150 and 300 Pa: anterior index 4 becomes Anterior300=1 and posterior index 0 becomes
  // Posterior50=0.
  ASSERT_TRUE(WriteRhinoRows(ini, {1, 0, 0, 1, 1}, {0, 0, 1, 1, 1}));
  const std::string text = TTemporaryFolder::Read(ini);
  EXPECT_NE(text.find("[Rhino Algorithm]"), std::string::npos);
  EXPECT_NE(text.find("Algorithm=2"), std::string::npos);
  EXPECT_NE(text.find("[Params Struct of Rhinomanometer]"), std::string::npos);
  EXPECT_NE(text.find("Anterior300=1"), std::string::npos);
  EXPECT_NE(text.find("Posterior50=0"), std::string::npos);

  std::vector<TRhinoSettingProblem> problems;
  EXPECT_EQ(ReadRhinoAlgorithm(ini, problems), 2);
  TRhinoRows anterior{}, posterior{};
  ReadRhinoRows(ini, anterior, posterior, problems);
  EXPECT_EQ(anterior, (TRhinoRows{1, 0, 0, 1, 1}));
  EXPECT_EQ(posterior, (TRhinoRows{0, 0, 1, 1, 1}));
  EXPECT_TRUE(problems.empty());
}

TEST(RhinoSettings, HandEditedValuesOutOfRangeAreReported) {
  TTemporaryFolder folder;
  // Anterior50=5 and Posterior150=-1 are both taken as 1, Posterior300=0 is in range and not
  // reported, and the other rows keep their defaults.
  const auto ini = folder.Write("Halvetra.ini",
                                "[Rhino Algorithm]\nAlgorithm=7\n"
                                "[Params Struct of Rhinomanometer]\nAnterior50=5\nPosterior150=-1\nPosterior300=0\n");
  std::vector<TRhinoSettingProblem> problems;
  EXPECT_EQ(ReadRhinoAlgorithm(ini.string(), problems), 1);
  TRhinoRows anterior{}, posterior{};
  ReadRhinoRows(ini.string(), anterior, posterior, problems);
  EXPECT_EQ(anterior, (TRhinoRows{1, 1, 1, 1, 0}));
  EXPECT_EQ(posterior, (TRhinoRows{1, 1, 1, 1, 0}));
  // ASSERT rather than EXPECT, so the indexing below never runs past a shorter list.
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0].Key, "Algorithm");
  EXPECT_EQ(problems[0].Value, "7");
  EXPECT_EQ(problems[1].Key, "Anterior50");
  EXPECT_EQ(problems[2].Key, "Posterior150");
  EXPECT_EQ(problems[2].Value, "-1");
  EXPECT_EQ(problems[2].Taken, 1);
}

// Texts that are no whole number: the algorithm and a row take their
// defaults (1, and the row's own), and each is named.
TEST(RhinoSettings, TextsThatAreNoWholeNumberTakeTheDefaultsAndAreReported) {
  TTemporaryFolder folder;
  // Anterior75=1.5 falls back to that row's default 1, Anterior300=1 is taken and Posterior50=x
  // falls back to 1, so anterior becomes 0,1,1,1,1.
  const auto ini = folder.Write("Halvetra.ini",
                                "[Rhino Algorithm]\nAlgorithm=abc\n"
                                "[Params Struct of Rhinomanometer]\nAnterior75=1.5\nPosterior50=x\nAnterior300=1\n");
  std::vector<TRhinoSettingProblem> problems;
  EXPECT_EQ(ReadRhinoAlgorithm(ini.string(), problems), 1);
  TRhinoRows anterior{}, posterior{};
  ReadRhinoRows(ini.string(), anterior, posterior, problems);
  EXPECT_EQ(anterior, (TRhinoRows{0, 1, 1, 1, 1}));
  EXPECT_EQ(posterior, (TRhinoRows{1, 1, 1, 0, 0}));
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0].Section, "Rhino Algorithm");
  EXPECT_EQ(problems[0].Value, "abc");
  EXPECT_EQ(problems[0].Taken, 1);
  EXPECT_EQ(problems[1].Section, "Params Struct of Rhinomanometer");
  EXPECT_EQ(problems[1].Key, "Anterior75");
  EXPECT_EQ(problems[1].Taken, 1);
  EXPECT_EQ(problems[2].Key, "Posterior50");
  EXPECT_EQ(problems[2].Taken, 1);
}

}  // namespace
