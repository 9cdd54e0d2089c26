#include "common/Utf8.h"
#include "measure/results/ResultCells.h"

#include "common/ParameterBlocks.h"
#include "predicted/Predicted.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace ResultCells;

namespace {

// One kind's arrays, all parameters shown, natural order, no values.
struct Fixture {
  explicit Fixture(short kind)
      : Kind(kind), Count(ParameterCount(kind)), Results(4 * Count, 0.0f), Predicted(Count, 0.0f),
        PredictedPre(Count, 0.0f), Rsd(Count, 0.0f), Shown(Count, 1u) {}

  short Kind;
  std::size_t Count;
  std::vector<float> Results, Predicted, PredictedPre, Rsd;
  std::vector<unsigned> Shown;
  std::vector<short> Positions;
  std::array<short, 3> Trials{1, 2, 3};

  float& Slot(std::size_t slot, std::size_t i) { return Results[slot * Count + i]; }

  TResultTable Table(const TPredicted* grader = nullptr) const {
    TResultSource source;
    source.Kind = Kind;
    source.Results = Results;
    source.Predicted = Predicted;
    source.PredictedPre = PredictedPre;
    source.Rsd = Rsd;
    source.Names = ParameterNames(Kind);
    source.Units = ParameterUnits(Kind);
    source.Shown = Shown;
    source.Positions = Positions;
    source.Trials = Trials;
    source.Grader = grader;
    return BuildTable(source);
  }
};

TEST(ResultCells, ValueFormatsByKindAndIndex) {
  struct Case {
    short kind, index;
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, 4.126f, " 4.13"}, {0, 3, 81.6f, "   82"},  {0, 6, 79.4f, "   79"}, {0, 7, 9.5f, " 9.50"},
      {1, 0, 3.456f, " 3.46"}, {2, 0, 120.04f, "120.0"}, {2, 1, 42.0f, " 42.0"}, {3, 6, 31.2f, "   31"},
      {3, 8, 50.5f, "   50"}, {3, 9, 9.87f, " 9.87"},  {4, 3, 33.3f, "   33"}, {4, 17, 20.0f, "   20"},
      {4, 18, 1.7f, "    2"},  {4, 4, 0.25f, " 0.25"},  {5, 4, 18.0f, "   18"}, {5, 0, 0.31f, " 0.31"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatValue(c.value, FormatOf(c.kind, c.index)), c.text) << c.kind << "/" << c.index;
  EXPECT_EQ(FormatValue(3.456f, FormatOf(1, 0), 0), "3.46");
}

TEST(ResultCells, NonFiniteGivesAnEmptyCellAndNegativeZeroPrintsAsZero) {
  EXPECT_EQ(FormatValue(std::numeric_limits<float>::quiet_NaN(), TValueFormat::TwoDecimals), "");
  EXPECT_EQ(FormatValue(std::numeric_limits<float>::infinity(), TValueFormat::Whole), "");
  EXPECT_EQ(FormatPercent(-std::numeric_limits<float>::infinity()), "");
  EXPECT_EQ(FormatValue(-0.004f, TValueFormat::TwoDecimals), " 0.00");
  EXPECT_EQ(FormatValue(-0.0f, TValueFormat::Whole, 0), "0");
  EXPECT_EQ(FormatPercent(-0.4f), "  0");
  EXPECT_EQ(FormatPercent(-0.4f, 3, true), "  0");
  EXPECT_EQ(FormatPercent(0.4f, 3, true), "  0");
  EXPECT_EQ(FormatPercent(-0.6f, 3, true), " -1");
  EXPECT_EQ(FormatValue(-0.006f, TValueFormat::TwoDecimals), "-0.01");
  // A cell never outgrows the table's cell.
  EXPECT_EQ(FormatValue(1e30f, TValueFormat::TwoDecimals).size(), CellLength);
}

TEST(ResultCells, RowsAreRanksAmongShownParametersInDisplayOrder) {
  Fixture fvc(0);
  // Natural order, parameters 1 and 2 hidden: the rows close up.
  fvc.Shown[1] = fvc.Shown[2] = 0;
  TResultTable table = fvc.Table();
  ASSERT_EQ(table.Rows.size(), 17u);
  EXPECT_EQ(table.Rows[0].Row, 0);
  EXPECT_EQ(table.Rows[1].Parameter, 3);
  EXPECT_EQ(table.Rows[1].Row, 1);

  // The user moved FEV*1,0 (index 2) to the top and FVC (0) to line 2: a
  // row's line is not its position less the hidden ones below it, by which
  // two rows would meet on one line once parameters are hidden.
  fvc.Shown.assign(fvc.Count, 0u);
  fvc.Shown[0] = fvc.Shown[2] = fvc.Shown[5] = 1;
  fvc.Positions.resize(fvc.Count);
  for (std::size_t i = 0; i < fvc.Count; ++i)
    fvc.Positions[i] = static_cast<short>(i);
  fvc.Positions[0] = 2;
  fvc.Positions[2] = 0;
  table = fvc.Table();
  ASSERT_EQ(table.Rows.size(), 3u);
  EXPECT_EQ(table.Rows[0].Parameter, 0);
  EXPECT_EQ(table.Rows[0].Row, 1);  // FVC after FEV*1,0
  EXPECT_EQ(table.Rows[1].Row, 0);  // FEV*1,0 first
  EXPECT_EQ(table.Rows[2].Row, 2);

  // Two parameters on one line: no permutation, the natural order holds.
  fvc.Positions[2] = 2;
  table = fvc.Table();
  EXPECT_EQ(table.Rows[0].Row, 0);
  EXPECT_EQ(table.Rows[1].Row, 1);
  EXPECT_EQ(table.Rows[2].Row, 2);
  EXPECT_EQ(DisplayOrder(std::vector<short>{0, 5}, 2), (std::vector<short>{0, 1}));
  EXPECT_EQ(DisplayOrder(std::vector<short>{1, 0}, 2), (std::vector<short>{1, 0}));
}

TEST(ResultCells, PrintedPrePostRowByHand) {
  TPredicted grader("", 0, 1.0f);
  Fixture fvc(0);
  // FVC 3.00 L against 4.00 L predicted (RSD 0.5): 75 %; the lower limit
  // 4 - 1.64 x 0.5 = 3.18 is passed, 4 - 2.46 x 0.5 = 2.77 is not: "  -".
  fvc.Slot(0, 0) = 3.0f;
  fvc.Predicted[0] = 4.0f;
  fvc.Rsd[0] = 0.5f;
  // Pre test 2.50 L of 5.00 L predicted: 50 %; change (75 - 50) / 50 = +50 %.
  fvc.Slot(3, 0) = 2.5f;
  fvc.PredictedPre[0] = 5.0f;
  TResultTable table = fvc.Table(&grader);
  TPrintedRow row = PrintedPrePostRow(table, table.Rows[0]);
  EXPECT_EQ(row.Name, "FVC");
  EXPECT_EQ(row.Unit, "[L] ");
  // As printf lays out "%5.2f %6.6s %4.4s %5s" and "%5.2f %6.6s %4.4s".
  EXPECT_EQ(row.Columns[0].Text, " 3.00   4.00   75     -");
  EXPECT_EQ(row.Columns[0].Colour, LightBlue);
  EXPECT_EQ(row.Columns[1].Text, " 2.50   5.00   50");
  EXPECT_EQ(row.Columns[1].Colour, DarkRed);
  EXPECT_EQ(row.Columns[2].Text, " 0.50     +50");
  EXPECT_EQ(row.Columns[2].Colour, TColor::Black());

  // Predicted 0 (FEV*0,5, nothing stored): the value alone.
  fvc.Slot(0, 1) = 2.0f;
  table = fvc.Table(&grader);
  row = PrintedPrePostRow(table, table.Rows[1]);
  EXPECT_EQ(row.Columns[0].Text, " 2.00" + std::string(18, ' '));
  EXPECT_EQ(table.Rows[1].RsdMark, "");

  // No pre test: nothing in the pre and change columns (a pre value 0 and
  // a change equal to the actual value would report a test never made).
  Fixture vc(1);
  vc.Slot(0, 0) = 3.0f;
  vc.Predicted[0] = 4.0f;
  table = vc.Table();
  row = PrintedPrePostRow(table, table.Rows[0]);
  EXPECT_EQ(row.Columns[0].Text, " 3.00   4.00   75" + std::string(6, ' '));
  EXPECT_EQ(row.Columns[1].Text, "");
  EXPECT_EQ(row.Columns[2].Text, "");

  // Only the pre test: the actual column holds the predicted value and
  // nothing that reads as a measured 0 (no " 0.00", no "0" %, no -100 %
  // change, no difference of -2.50).
  fvc.Trials = {0, 0, 0};
  fvc.Slot(0, 0) = 0.0f;
  table = fvc.Table(&grader);
  row = PrintedPrePostRow(table, table.Rows[0]);
  EXPECT_EQ(row.Columns[0].Text, std::string(5, ' ') + "   4.00" + std::string(11, ' '));
  EXPECT_EQ(row.Columns[1].Text, " 2.50   5.00   50");
  EXPECT_EQ(row.Columns[2].Text, std::string(13, ' '));
}

TEST(ResultCells, PrintedProvocationRow) {
  Fixture fvc(0);
  fvc.Slot(0, 0) = 4.0f;  // base
  fvc.Slot(1, 0) = 3.0f;  // provoked: 3.00 / 4.00 - 1 = -25 %, as the step list gives it; difference -1.00
  fvc.Predicted[0] = 4.0f;
  TResultTable table = fvc.Table();
  TPrintedRow row = PrintedProvocationRow(table, table.Rows[0], false, true);
  EXPECT_EQ(row.Columns[0].Text, " 4.00   4.00  100" + std::string(6, ' '));
  EXPECT_EQ(row.Columns[1].Text, " 3.00    -25");
  EXPECT_EQ(row.Columns[1].Colour, DarkRed);
  EXPECT_EQ(row.Columns[2].Text, "-1.00    -25");
  EXPECT_EQ(row.Columns[2].Colour, TColor::Black());  // no second stage result
  // Monochrome: every provocation value is black.
  row = PrintedProvocationRow(table, table.Rows[0], false, false);
  for (const auto& cell : row.Columns)
    EXPECT_EQ(cell.Colour, TColor::Black());
  // A base that was not measured has no percent of base to give: the
  // stages' values stand alone.
  Fixture empty(1);
  empty.Slot(1, 0) = 1.0f;
  empty.Slot(2, 0) = 0.5f;
  table = empty.Table();
  row = PrintedProvocationRow(table, table.Rows[0], true, true);
  EXPECT_EQ(row.Columns[1].Text, " 1.00       ");
  EXPECT_EQ(row.Columns[2].Text, " 0.50       ");
  // A stage not measured yet prints nothing (not " 0.00      0"), and
  // without the provocation stage there is no difference to print either.
  empty.Slot(2, 0) = 0.0f;
  table = empty.Table();
  row = PrintedProvocationRow(table, table.Rows[0], true, true);
  EXPECT_EQ(row.Columns[1].Text, " 1.00       ");
  EXPECT_EQ(row.Columns[2].Text, "");
  Fixture baseOnly(0);
  baseOnly.Slot(0, 0) = 4.0f;
  table = baseOnly.Table();
  for (const bool secondStage : {false, true}) {
    row = PrintedProvocationRow(table, table.Rows[0], secondStage, true);
    EXPECT_EQ(row.Columns[0].Text, " 4.00" + std::string(18, ' '));
    EXPECT_EQ(row.Columns[1].Text, "");
    EXPECT_EQ(row.Columns[2].Text, "");
  }
}

TEST(ResultCells, ExportRowNormalAndProvocationView) {
  Fixture fvc(0);
  fvc.Trials = {1, 0, 0};
  fvc.Slot(0, 0) = 3.0f;
  fvc.Predicted[0] = 4.0f;
  TResultTable table = fvc.Table();
  auto cells = ExportRow(table.Rows[0], false);
  ASSERT_EQ(cells.size(), 15u);
  EXPECT_EQ(cells[0], "FVC");
  EXPECT_EQ(cells[1], "[L]");
  EXPECT_EQ(cells[2], " 3.00");
  EXPECT_EQ(cells[3], " 4.00");
  EXPECT_EQ(cells[4], " 75");
  EXPECT_EQ(cells[5], "   ");
  // No pre test: no previous value, and no difference that would repeat
  // the actual value against a test never made.
  EXPECT_EQ(cells[6], "");
  EXPECT_EQ(cells[7], "");
  EXPECT_EQ(cells[8], "");
  EXPECT_EQ(cells[9], "");
  EXPECT_EQ(cells[10], "");
  // No second or third trial: their columns stay empty, not a measured 0.
  EXPECT_EQ(cells[11], "");
  EXPECT_EQ(cells[12], "");
  EXPECT_EQ(cells[13], "");
  EXPECT_EQ(cells[14], "");
  // Before the first result not even the actual column reads as a value.
  fvc.Trials = {0, 0, 0};
  cells = ExportRow(fvc.Table().Rows[0], false);
  for (const std::size_t c : {2u, 4u, 9u, 10u, 11u, 13u})
    EXPECT_EQ(cells[c], "") << c;
  EXPECT_EQ(cells[3], " 4.00") << "the predicted value stands without a trial";
  fvc.Trials = {1, 0, 0};
  // Predicted 0: empty predicted, percent and mark; the value still sent.
  fvc.Slot(0, 1) = 2.0f;
  cells = ExportRow(fvc.Table().Rows[1], false);
  EXPECT_EQ(cells[2], " 2.00");
  EXPECT_EQ(cells[3], "");
  EXPECT_EQ(cells[4], "");
  EXPECT_EQ(cells[5], "");
  EXPECT_EQ(DecimalComma(" 3.00"), " 3,00");

  // Provocation view with a base that was not measured: the stage's value
  // stands, with no ratio or difference to a base that is not there.
  Fixture prov(0);
  prov.Slot(1, 0) = 2.0f;
  cells = ExportRow(prov.Table().Rows[0], true);
  ASSERT_EQ(cells.size(), 12u);
  EXPECT_EQ(cells[6], " 2.00");
  EXPECT_EQ(cells[7], "");
  EXPECT_EQ(cells[8], "");
  EXPECT_EQ(cells[9], "");
  EXPECT_EQ(cells[11], "");
}

TEST(ResultCells, ScreenColourEntries) {
  Fixture fvc(0);
  fvc.Trials = {2, 0, 1};
  TResultTable table = fvc.Table();
  EXPECT_EQ(ScreenColourEntry(0, false, table), 1);
  EXPECT_EQ(ScreenColourEntry(1, false, table), 5);   // trial 2: entry 3 + 2
  EXPECT_EQ(ScreenColourEntry(5, false, table), 2);   // no pre result
  EXPECT_EQ(ScreenColourEntry(10, false, table), 2);  // no second trial number
  EXPECT_EQ(ScreenColourEntry(13, false, table), 4);
  fvc.Slot(3, 0) = 1.0f;
  EXPECT_EQ(ScreenColourEntry(7, false, fvc.Table()), 8);
  EXPECT_EQ(ScreenColourEntry(6, true, table), 5);
  EXPECT_EQ(ScreenColourEntry(8, true, table), 2);
  EXPECT_EQ(ScreenColourEntry(9, true, table), 6);
}

TEST(ResultCells, TextExportFields) {
  Fixture fvc(0);
  fvc.Slot(0, 3) = 81.6f;  // FEV*0,5/IVC, a whole-number parameter
  fvc.Predicted[3] = 80.0f;
  TResultTable table = fvc.Table();
  const auto fields = TextExportFields(table.Rows[3]);
  EXPECT_EQ(fields[0], "FEV*0,5/IVC");
  EXPECT_EQ(fields[2], "82");
  EXPECT_EQ(fields[3], "80");
  EXPECT_EQ(fields[4], "102");
  EXPECT_EQ(fields[5], "   ");
  // No previous test: no previous value, nor a difference to it.
  EXPECT_EQ(fields[6], "");
  EXPECT_EQ(fields[7], "");
  EXPECT_EQ(fields[8], "");
  EXPECT_EQ(fields[9], "");
  EXPECT_EQ(fields[10], "");
}

// A box trial without a vital capacity has no TLC and so no RV/TLC: the
// calculation leaves both at 0. Every output shows them as empty cells,
// with the predicted value but no percent or mark, while the trial's TGV
// (3.20 L of 3.50 L predicted: 91 %) stands.
TEST(ResultCells, AValueNotMeasuredIsAnEmptyCellInEveryOutput) {
  TPredicted grader("", 0, 1.0f);
  Fixture box(4);
  box.Trials = {1, 0, 0};
  box.Slot(0, 1) = 3.2f;  // TGV
  box.Slot(0, 14) = 2.26f;  // sGaw
  box.Predicted[0] = 7.0f;  // TLC
  box.Predicted[1] = 3.5f;
  box.Predicted[3] = 30.0f;  // RV/TLC
  box.Rsd[0] = box.Rsd[1] = 0.5f;
  const TResultTable table = box.Table(&grader);
  const struct {
    short Parameter;
    const char* Export2;     // the value cell
    const char* Export4;     // its percent of predicted
    const char* Printed;     // the printed first column
    const char* Text2;       // the text export's value
  } cases[] = {
      {0, "", "", "        7.00          ", ""},
      {3, "", "", "          30          ", ""},
      {1, " 3.20", " 91", " 3.20   3.50   91", "3.20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Parameter);
    const TResultRow& row = table.Rows[static_cast<std::size_t>(c.Parameter)];
    EXPECT_EQ(row.ActualMeasured(), c.Parameter == 1);
    const auto cells = ExportRow(row, false);
    EXPECT_EQ(cells[2], c.Export2);
    EXPECT_EQ(cells[4], c.Export4);
    if (c.Parameter != 1) {
      EXPECT_EQ(cells[5], "") << "no RSD mark for a value not measured";
    }
    EXPECT_EQ(PrintedPrePostRow(table, row).Columns[0].Text.substr(0, std::string(c.Printed).size()), c.Printed);
    EXPECT_EQ(TextExportFields(row)[2], c.Text2);
    if (c.Parameter != 1) {
      EXPECT_EQ(TextExportFields(row)[4], "");
    }
  }
  // The same trial as the provocation's base: its empty TLC gives the
  // provoked stage's TLC (6.00 L) no percent of base.
  box.Slot(1, 0) = 6.0f;
  box.Slot(1, 1) = 2.4f;  // TGV provoked: 2.40 / 3.20 - 1 = -25 % of base
  box.Trials = {1, 2, 0};
  const TResultTable stages = box.Table(&grader);
  EXPECT_EQ(PrintedProvocationRow(stages, stages.Rows[0], false, true).Columns[1].Text, " 6.00       ");
  EXPECT_EQ(PrintedProvocationRow(stages, stages.Rows[1], false, true).Columns[1].Text, " 2.40    -25");
  const auto provocation = ExportRow(stages.Rows[0], true);
  EXPECT_EQ(provocation[2], "");
  EXPECT_EQ(provocation[6], " 6.00");
  EXPECT_EQ(provocation[7], "");
  // A stage that did not measure a value (an inspiration left out at the
  // provoked stage) has an empty cell, not "0.00" at -100 % of base.
  box.Slot(1, 1) = 0.0f;
  const TResultTable missing = box.Table(&grader);
  EXPECT_EQ(PrintedProvocationRow(missing, missing.Rows[1], false, true).Columns[1].Text, "");
  EXPECT_EQ(PrintedProvocationRow(missing, missing.Rows[1], false, true).Columns[2].Text, "");
  for (const std::size_t c : {6u, 7u, 8u, 9u})
    EXPECT_EQ(ExportRow(missing.Rows[1], true)[c], "") << c;
}

// A previous test that did not measure a value: the previous column, its
// percent, the difference and the change stay empty.
TEST(ResultCells, APreviousValueNotMeasuredLeavesItsColumnsEmpty) {
  Fixture fvc(0);
  fvc.Trials = {1, 0, 0};
  fvc.Slot(0, 0) = 4.0f;
  fvc.Slot(3, 0) = 3.6f;  // the previous test has FVC
  fvc.Slot(0, 14) = 5.0f;  // FIVC now, none before
  fvc.Predicted[14] = 5.0f;
  fvc.PredictedPre[14] = 5.0f;
  const TResultTable table = fvc.Table();
  const TResultRow& fivc = table.Rows[14];
  EXPECT_FALSE(fivc.PreMeasured());
  const TPrintedRow printed = PrintedPrePostRow(table, fivc);
  EXPECT_EQ(printed.Columns[1].Text, std::string(5, ' ') + "   5.00" + std::string(5, ' '));
  EXPECT_EQ(printed.Columns[2].Text, std::string(13, ' '));
  const auto cells = ExportRow(fivc, false);
  for (const std::size_t c : {6u, 8u, 9u, 10u})
    EXPECT_EQ(cells[c], "") << c;
  EXPECT_EQ(cells[7], " 5.00");
}

}  // namespace

// The provocation step's rows, by hand: 2.5 mg/ml and 2 ml, or 2.5 x 2 =
// 5 mg; a value that is not a number leaves its cell empty.
// A cell holds 24 bytes. " 3.00   4.00   75 " takes 18; a mark of "xéééé"
// (9 bytes in UTF-8) would be cut after 6 of them, inside the third "é"
// (bytes C3 A9): the cut falls back to the letter's start.
TEST(ResultCells, ACellIsCutAtALetterNeverInsideOne) {
  Fixture fvc(0);
  fvc.Slot(0, 0) = 3.0f;
  fvc.Predicted[0] = 4.0f;
  fvc.Rsd[0] = 0.5f;
  TResultTable table = fvc.Table();
  table.Rows[0].RsdMark = "x\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
  const TPrintedRow row = PrintedPrePostRow(table, table.Rows[0]);
  EXPECT_EQ(row.Columns[0].Text, " 3.00   4.00   75 x\xC3\xA9\xC3\xA9");
  EXPECT_TRUE(Utf8::IsValid(row.Columns[0].Text));
}

TEST(ResultCells, ProvocationRows) {
  struct TCase {
    TProvocationBlock block;
    std::array<std::string, 3> values;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const TCase cases[] = {
      {{"Metacholin", "NaCl", 2.5f, 2.0f, 0}, {"Metacholin", "  2.50 mg/ml", "  2.00    ml"}},
      {{"Metacholin", "NaCl", 2.5f, 2.0f, 1}, {"Metacholin", "  2.50 mg/ml", "  5.00    mg"}},
      {{"Histamine", "", nan, 2.0f, 1}, {"Histamine", "", ""}},
      {{"Histamine", "", 1.0f, nan, 0}, {"Histamine", "  1.00 mg/ml", ""}},
  };
  for (const TCase& c : cases) {
    const auto rows = ResultCells::ProvocationRows(c.block);
    EXPECT_EQ(rows[0].LabelText, 296);
    EXPECT_EQ(rows[1].LabelText, 297);
    EXPECT_EQ(rows[2].LabelText, 298);
    for (std::size_t n = 0; n < 3; ++n)
      EXPECT_EQ(rows[n].Value, c.values[n]) << c.block.Material << " row " << n;
    EXPECT_EQ(rows[0].Solvent, c.block.SolutionMaterial);
    EXPECT_TRUE(rows[1].Solvent.empty());
  }
}
