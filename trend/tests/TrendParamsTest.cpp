/*
 * Tests how parameter numbers, written as group × 100 + index, map to list labels, names, units,
 * parameter-dialog item positions and settings-file spellings. They also test how TrendSettings
 * keeps the five chosen parameters and the grid and dotted-line flags in an ini file. Each test
 * walks a table of cases in a loop, and each failure is tagged with its case through SCOPED_TRACE
 * or a streamed value.
 */
#include "trend/TrendParams.h"
#include "trend/TrendSettings.h"

#include "testing/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// In the parameter list a name two tests share says its test; a name of
// one test alone stands as it is.
TEST(TrendParamsTest, ASharedNameSaysItsTestInTheList) {
  struct TCase {
    short Number;
    const char* Shown;
  };
  // A name found in two groups gets its group's label in brackets, as IVC does in groups 1 and 3.
  // A number with no parameter, such as -1 or 105, gives an empty label.
  const TCase cases[] = {
      {100, "IVC (VC)"},  {301, "IVC (DFC)"}, {102, "ERV (VC)"},   {303, "ERV (DFC)"},  {103, "TV (VC)"},
      {304, "TV (DFC)"},  {300, "TLC (DFC)"}, {400, "TLC (PL)"},   {404, "Raw (PL)"},   {500, "Raw (SH)"},
      {0, "FVC"},         {104, "SVC"},       {200, "MVV"},        {309, "Tlco"},       {418, "W"},
      {-1, ""},           {105, ""},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(TrendParams::ListName(c.Number), c.Shown) << c.Number;
  // Every item of the list reads differently.
  std::set<std::string> shown;
  // The loop visits every defined number, group by group up to GroupSize. insert(...).second is
  // false for a label already seen, so any duplicate label fails.
  for (int group = 0; group < TrendParams::GroupCount; ++group)
    for (int index = 0; index < TrendParams::GroupSize(group); ++index)
      EXPECT_TRUE(shown.insert(TrendParams::ListName(static_cast<short>(group * 100 + index))).second)
          << group * 100 + index;
}

TEST(TrendParamsTest, NamesAndUnitsAtEveryGroupsEdges) {
  struct TCase {
    short Number;
    const char* Name;
    const char* Unit;
  };
  // The table holds each group's first and last parameter and a few inner ones. It then tries an
  // empty slot, the number just past each group's end and the numbers past the last group, all of
  // which expect empty name and unit.
  const TCase cases[] = {
    {0, "FVC", "[L]"},          {2, "FEV*1,0", "[L]"},        {3, "FEV*0,5/IVC", "[%]"},
    {6, "FEV*1,0/FVC", "[%]"},  {7, "PEF", "[L/s]"},          {11, "MEF*25%", "[L/s]"},
    {12, "FET", "[s]"},         {13, "MTT", "[s]"},           {14, "FIVC", "[L]"},
    {16, "FIV*1,0", "[L]"},     {17, "PIF", "[L/s]"},         {18, "FIF*25-75%", "[L/s]"},
    {100, "IVC", "[L]"},        {104, "SVC", "[L]"},          {200, "MVV", "[L/min]"},
    {201, "MVV*f", "[1/min]"},  {300, "TLC", "[L]"},          {305, "RV", "[L]"},
    {306, "RV/TLC", "[%]"},     {307, "FRC", "[L]"},          {308, "FRC/TLC", "[%]"},
    {309, "Tlco", "[mmol/min*kPa]"}, {310, "Klco", "[mmol/min*kPa*L]"}, {311, "BHtime", "[s]"},
    {312, "WOV", "[L]"},        {400, "TLC", "[L]"},          {403, "RV/TLC", "[%]"},
    {404, "Raw", "[kPa*s/L]"},  {407, "Req", "[kPa*s/L]"},    {408, "sRaw", "[kPa*s]"},
    {410, "sRex", "[kPa*s]"},   {411, "Gaw", "[L/kPa*s]"},    {413, "Gex", "[L/kPa*s]"},
    {414, "sGaw", "[/kPa*s]"},  {416, "sGex", "[/kPa*s]"},    {417, "Rfreq", "[1/min]"},
    {418, "W", "[mW]"},         {500, "Raw", "[kPa*s/L]"},    {502, "Rex", "[kPa*s/L]"},
    {503, "Gaw", "[L/kPa*s]"},  {504, "Rfreq", "[1/min]"},
    // No parameter: empty slot, past a group's end, past the last group.
    {-1, "", ""},               {19, "", ""},                 {105, "", ""},
    {202, "", ""},              {313, "", ""},                {419, "", ""},
    {505, "", ""},              {600, "", ""},                {-7, "", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Number);
    EXPECT_EQ(TrendParams::Name(c.Number), c.Name);
    EXPECT_EQ(TrendParams::Unit(c.Number), c.Unit);
  }
}

TEST(TrendParamsTest, DialogItemsMapToNumbersAtEveryGroupBoundaryBothWays) {
  // Item 0 means no parameter. Each number maps to 1 + the sizes of the earlier groups + its
  // index, using group sizes 19, 5, 2, 13, 19 and 5. For example, 405 maps to 1 + 19 + 5 + 2 + 13
  // + 5 = 45, and the list ends at item 63.
  const std::pair<int, short> cases[] = {
    {0, -1},   {1, 0},    {19, 18},  {20, 100}, {24, 104}, {25, 200}, {26, 201},
    {27, 300}, {39, 312}, {40, 400}, {58, 418}, {59, 500}, {63, 504},
  };
  for (const auto& [item, number] : cases) {
    SCOPED_TRACE(item);
    // The second argument is the slot's current value. It comes back only when the item is out of
    // range, so for these in-range items 77 never appears.
    EXPECT_EQ(TrendParams::ParamOfItem(item, 77), number);
    EXPECT_EQ(TrendParams::ItemOfParam(number), item);
  }
  // An item past the list leaves the slot as it was; a number naming no
  // parameter selects nothing.
  EXPECT_EQ(TrendParams::ParamOfItem(64, 405), 405);
  EXPECT_EQ(TrendParams::ParamOfItem(-1, 405), 405);
  EXPECT_FALSE(TrendParams::ItemOfParam(600));
  EXPECT_FALSE(TrendParams::ItemOfParam(19));
}

TEST(TrendParamsTest, SettingsSpellingReadsAndWrites) {
  // The letters choose the group and the two digits choose the index. Unknown or lower-case
  // letters read as 0, and letters with no digits read as index 0 of their group. An empty text,
  // or an index outside its group, reads as -1.
  const std::pair<const char*, short> reads[] = {
    {"PL05", 405}, {"", -1},     {"XY12", 0},     {"fvc01", 0},  {"FVC45", -1}, {"PL99", -1},
    {"VC03", 103}, {"FVC18", 18}, {"FVC19", -1},  {"SH04", 504}, {"DFC12", 312}, {"MVV01", 201},
    {"MVV", 200},  {"FVCxy", 0}, {"PL-3", -1},    {"SH99999999999", -1},
  };
  for (const auto& [text, number] : reads) {
    SCOPED_TRACE(text);
    EXPECT_EQ(TrendParams::FromIniText(text), number);
  }
  // The index is always written as two digits, and a number with no parameter is written as an
  // empty text.
  const std::pair<short, const char*> writes[] = {
    {103, "VC03"}, {405, "PL05"}, {0, "FVC00"}, {18, "FVC18"}, {201, "MVV01"},
    {312, "DFC12"}, {504, "SH04"}, {-1, ""}, {19, ""},
  };
  for (const auto& [number, text] : writes) {
    SCOPED_TRACE(number);
    EXPECT_EQ(TrendParams::IniText(number), text);
  }
}

TEST(TrendSettingsTest, ChosenParametersGridAndDashesInTheSettingsFile) {
  TTemporaryFolder folder;
  const std::string ini = (folder / "Halvetra.ini").string();
  // With no file yet, every slot reads as -1, while grid and dotted lines both read as on.
  EXPECT_EQ(TrendSettings::ReadSelectedTrendParams(ini), (std::array<short, 5>{-1, -1, -1, -1, -1}));
  EXPECT_TRUE(TrendSettings::ReadGrid(ini));
  EXPECT_TRUE(TrendSettings::ReadDottedLines(ini));

  ASSERT_TRUE(TrendSettings::WriteSelectedTrendParams(ini, {405, -1, 103, 0, 312}));
  // The writer creates the file and its [Trendanalysis] section, and writes slot -1 as an empty
  // value.
  EXPECT_EQ(TTemporaryFolder::Read(ini),
            "[Trendanalysis]\nParam1=PL05\nParam2=\nParam3=VC03\nParam4=FVC00\nParam5=DFC12\n");
  EXPECT_EQ(TrendSettings::ReadSelectedTrendParams(ini), (std::array<short, 5>{405, -1, 103, 0, 312}));

  // Hand-edited garbage: each slot as the rules read it, nothing else touched.
  folder.Write("Halvetra.ini",
               "[Trendanalysis]\nParam1=FVC45\nParam2=Raw\nParam3=PL\nParam4=  \nParam5=SH02junk\n"
               "[Grid]\nEnable=0\n[Print Struct]\nEnableDottedLine=0\n");
  // "Raw" is an unknown prefix, so it reads as 0. "PL" reads as 400 and a blank value as -1. In
  // "SH02junk" only the two digits count, giving 502.
  EXPECT_EQ(TrendSettings::ReadSelectedTrendParams(ini), (std::array<short, 5>{-1, 0, 400, -1, 502}));
  EXPECT_FALSE(TrendSettings::ReadGrid(ini));
  EXPECT_FALSE(TrendSettings::ReadDottedLines(ini));
  // The grid is kept under [Grid] Enable, which is separate from the dotted-line key under [Print
  // Struct].
  ASSERT_TRUE(TrendSettings::WriteGrid(ini, true));
  EXPECT_TRUE(TrendSettings::ReadGrid(ini));
}

TEST(TrendSettingsTest, AFolderThatCannotBeWrittenIsReported) {
  TTemporaryFolder folder;
  // The "missing" subfolder is never created, so the write cannot open the file and returns false.
  const std::string ini = (folder / "missing" / "Halvetra.ini").string();
  EXPECT_FALSE(TrendSettings::WriteSelectedTrendParams(ini, {0, 1, 2, 3, 4}));
}

}  // namespace
