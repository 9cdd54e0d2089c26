/*
 * Turns a test's raw results into table rows and into the text of their cells for screen, print
 * and export. BuildTable reads the results, which are stored slot after slot (slots 0 to 2 for
 * trials, slot 3 for the pre result). It keeps only the shown parameters, gives each a display
 * rank, and picks the trial values and predicted values for each row. The pre/post and provocation
 * print functions, ExportRow and TextExportFields then turn one row into fixed-width or plain
 * cells. All of them share FormatNumber, so non-finite values become empty text and signed zeros
 * lose their sign.
 */
#include "measure/results/ResultCells.h"

#include "common/ParameterBlocks.h"
#include "common/Utf8.h"
#include "platform/basekit/CLocaleFormat.h"
#include "predicted/Predicted.h"

#include <algorithm>
#include <cmath>

namespace ResultCells {

namespace {

// A cell holds CellLength bytes: a longer text is cut at a character
// boundary, never inside an accented letter.
std::string Fitted(const std::string& text) { return std::string(Utf8::Truncate(text, CellLength)); }

// A formatted number whose digits are all zero is zero, whatever sign it
// was given: "-0", "+0" and "-0.00" are the unsigned zero.
bool IsSignedZeroText(const std::string& text) {
  // Text with no sign character is left as it is, so only signed text is checked for digits. For
  // example, "-0.00" has a sign and no digit from 1 to 9, so it counts as zero, while "-0.01" does
  // not.
  if (text.find_first_of("+-") == std::string::npos)
    return false;
  return std::none_of(text.begin(), text.end(), [](char c) { return c >= '1' && c <= '9'; });
}

// Any value outside the three enumerators falls back to two decimals.
int Decimals(TValueFormat format) {
  switch (format) {
  case TValueFormat::Whole: return 0;
  case TValueFormat::OneDecimal: return 1;
  case TValueFormat::TwoDecimals: return 2;
  }
  return 2;
}

// A NaN or infinite value gives empty text, so its cell stays blank. For example, -0.004 with
// width 5, two decimals and a sign prints as "-0.00" and is rewritten as " 0.00".
std::string FormatNumber(double value, int width, int decimals, bool sign) {
  if (!std::isfinite(value))
    return {};
  const auto format = [&](double v) {
    // The asterisks take width and decimals from the arguments, and width is only a minimum.
    return sign ? CLocale::Format("%+*.*f", width, decimals, v) : CLocale::Format("%*.*f", width, decimals, v);
  };
  std::string text = format(value);
  // A change that rounds to nothing is no rise and no fall.
  if (IsSignedZeroText(text))
    text = CLocale::Format("%*.*f", width, decimals, 0.0);
  return Fitted(text);
}

// printf's "%N.Ns" on a text that is already a string.
std::string Fit(const std::string& text, int width, bool truncate) {
  // Truncation keeps the first `width` bytes, and shorter text is padded with spaces on the left.
  // For example, Fit("12", 4, true) gives "  12".
  std::string cut = truncate && text.size() > static_cast<std::size_t>(width) ? text.substr(0, width) : text;
  if (cut.size() < static_cast<std::size_t>(width))
    cut.insert(0, width - cut.size(), ' ');
  return cut;
}

// Parts are separated by one space, with none before the first non-empty text, and the joined text
// is then cut to one cell.
std::string Join(std::initializer_list<std::string> parts) {
  std::string text;
  for (const auto& part : parts) {
    if (!text.empty())
      text += ' ';
    text += part;
  }
  return Fitted(text);
}

// A table's value columns keep their shape when a value is missing: the
// empty value takes its width.
std::string Value(const TResultRow& row, float value) { return Fit(FormatValue(value, row.Format), 5, false); }

// Maps a trial to its colour entry: trial 0 (no trial) gives 2, and trial n gives 3 + n, so trial
// 1 is 4 and trial 3 is 6.
short TrialColour(short trial) { return trial == 0 ? 2 : static_cast<short>(3 + trial); }

// A zero base gives 0 instead of dividing by zero. For example, value 3.2 over base 4.0 gives 80.
float SafeRatio(float value, float base) { return base == 0.0f ? 0.0f : value / base * 100.0f; }

// A provocation stage's value as the provocation's step list and its limits
// give it: its change in per cent of the base, signed ("-39", not 61 % of
// the base), so that screen and paper say one thing.
std::string ChangeFromBase(float value, float base) { return FormatPercent(SafeRatio(value, base) - 100.0f, 3, true); }

}  // namespace

// Any decimal count other than 0 or 1 is shown with two decimals.
TValueFormat FormatOf(short kind, short index) {
  switch (ParameterDecimals(kind, index)) {
  case 0: return TValueFormat::Whole;
  case 1: return TValueFormat::OneDecimal;
  default: return TValueFormat::TwoDecimals;
  }
}

// Zero counts as not measured, just like NaN and infinities.
bool Measured(float value) { return std::isfinite(value) && value != 0.0f; }

std::string FormatValue(float value, TValueFormat format, int width) {
  return FormatNumber(value, width, Decimals(format), false);
}

std::string FormatPercent(float value, int width, bool sign) { return FormatNumber(value, width, 0, sign); }

// Every '.' in the text is replaced, so "3.25" becomes "3,25".
std::string DecimalComma(std::string text) {
  std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

float TResultRow::PercentOfPredicted(float value) const { return SafeRatio(value, Predicted); }

// Gives 0 both when the pre value is missing and when its predicted value is 0.
float TResultRow::PercentPre() const { return Measured(Pre()) ? SafeRatio(Pre(), PredictedPre) : 0.0f; }

// Gives the relative change of per cent of predicted from pre to actual. For example, pre at 80 %
// and actual at 92 % gives (92 - 80) / 80 * 100 = 15. The result is 0 when the actual value is
// missing or the pre percentage is 0.
float TResultRow::Change() const {
  if (!Measured(Actual))
    return 0.0f;
  const float pre = PercentPre();
  return pre == 0.0f ? 0.0f : (PercentOfPredicted(Actual) - pre) / pre * 100.0f;
}

// Positions here are 0-based. They are used only when there are at least `count` of them and the
// first `count` are a permutation of 0 to count-1; otherwise the order stays 0, 1, 2, ... For
// example, {2,0,1} is used as it stands, while {0,0,1} falls back to the plain order.
std::vector<short> DisplayOrder(std::span<const short> positions, std::size_t count) {
  std::vector<short> order(count);
  for (std::size_t i = 0; i < count; ++i)
    order[i] = static_cast<short>(i);
  if (positions.size() < count)
    return order;
  std::vector<bool> seen(count, false);
  for (std::size_t i = 0; i < count; ++i) {
    const short p = positions[i];
    if (p < 0 || static_cast<std::size_t>(p) >= count || seen[p])
      return order;
    seen[p] = true;
  }
  std::copy_n(positions.begin(), count, order.begin());
  return order;
}

// The parameter count is the shortest of names, units and shown flags. A result sits at slot *
// count + i: with 10 parameters, slot 2 of parameter 4 reads index 24, and an index past the end
// reads 0.
TResultTable BuildTable(const TResultSource& source) {
  TResultTable table;
  table.Kind = source.Kind;
  table.Trials = source.Trials;
  const std::size_t count = std::min({source.Names.size(), source.Units.size(), source.Shown.size()});
  const auto result = [&](std::size_t slot, std::size_t i) {
    const std::size_t at = slot * count + i;
    return at < source.Results.size() ? source.Results[at] : 0.0f;
  };
  const auto at = [](std::span<const float> values, std::size_t i) { return i < values.size() ? values[i] : 0.0f; };
  const auto trialValue = [&](short trial, std::size_t i) {
    // Trials 1 to 4 map to slots 0 to 3, and any other trial number reads 0.
    return trial >= 1 && trial <= 4 ? result(static_cast<std::size_t>(trial - 1), i) : 0.0f;
  };
  if (count > 0) {
    // Whether a slot holds a result is judged only by its first parameter.
    table.PreHasResult = result(3, 0) != 0.0f;
    for (std::size_t slot = 0; slot < 3; ++slot)
      table.SlotHasResult[slot] = result(slot, 0) != 0.0f;
  }

  const std::vector<short> order = DisplayOrder(source.Positions, count);
  for (std::size_t i = 0; i < count; ++i) {
    if (source.Shown[i] == 0)
      continue;
    TResultRow row;
    row.Parameter = static_cast<short>(i);
    // The rank counts the shown parameters that come earlier in the order, so the ranks run from 0
    // without gaps. For example, with shown flags {1,0,1} and order {2,0,1}, parameter 2 gets rank
    // 0 and parameter 0 gets rank 1. Rows are still stored in parameter order.
    short rank = 0;
    for (std::size_t j = 0; j < count; ++j)
      if (source.Shown[j] != 0 && order[j] < order[i])
        ++rank;
    row.Row = rank;
    row.Name = source.Names[i];
    row.Unit = source.Units[i];
    row.Format = FormatOf(source.Kind, static_cast<short>(i));
    for (std::size_t slot = 0; slot < 4; ++slot)
      row.Slots[slot] = result(slot, i);
    for (std::size_t c = 0; c < 3; ++c)
      row.HasTrial[c] = source.Trials[c] >= 1 && source.Trials[c] <= 4;
    row.HasPre = table.PreHasResult;
    row.Actual = trialValue(source.Trials[0], i);
    row.Second = trialValue(source.Trials[1], i);
    row.Third = trialValue(source.Trials[2], i);
    row.Predicted = at(source.Predicted, i);
    row.PredictedPre = at(source.PredictedPre, i);
    // A row is graded only against a nonzero predicted value; without a grader the mark is three
    // spaces, which keeps the column's width.
    if (row.Predicted != 0.0f)
      row.RsdMark = source.Grader != nullptr
                        ? std::string(source.Grader->GetPredictedRSD(row.Actual, row.Predicted, at(source.Rsd, i)))
                        : std::string(3, ' ');
    table.Rows.push_back(std::move(row));
  }
  return table;
}

// Column 0 holds the actual result, column 1 the pre result and column 2 their difference with the
// change.
TPrintedRow PrintedPrePostRow(const TResultTable& table, const TResultRow& row) {
  TPrintedRow printed;
  printed.Name = std::string(row.Name);
  printed.Unit = std::string(row.Unit) + " ";
  std::string ref, pct, refPre, pctPre, change;
  const bool hasActual = row.ActualMeasured();
  const bool hasPre = row.PreMeasured();
  if (row.Predicted != 0.0f) {
    ref = FormatValue(row.Predicted, row.Format);
    if (hasActual)
      pct = FormatPercent(row.PercentOfPredicted(row.Actual));
  }
  if (row.PredictedPre != 0.0f) {
    refPre = FormatValue(row.PredictedPre, row.Format);
    if (hasPre)
      pctPre = FormatPercent(row.PercentPre());
  }
  // Change() is called twice, and it is 0 when there is no pre percentage, so that case prints
  // nothing.
  if (hasActual && row.Change() != 0.0f)
    change = FormatPercent(row.Change(), 3, true);
  // A missing value keeps its five-character width, so the other fields stay in their columns.
  const std::string actual = hasActual ? Value(row, row.Actual) : std::string(5, ' ');
  const std::string mark = hasActual ? row.RsdMark : std::string();
  printed.Columns[0] = {Join({actual, Fit(ref, 6, true), Fit(pct, 4, true), Fit(mark, 5, false)}), LightBlue};
  // Without a previous result the previous and change columns stay empty:
  // zeros there would read as a test that was never made.
  if (!table.PreHasResult)
    return printed;
  const std::string pre = hasPre ? Value(row, row.Pre()) : std::string(5, ' ');
  printed.Columns[1] = {Join({pre, Fit(refPre, 6, true), Fit(pctPre, 4, true)}), DarkRed};
  const std::string difference = hasActual && hasPre ? Value(row, row.Actual - row.Pre()) : std::string(5, ' ');
  printed.Columns[2] = {Join({difference, Fit(change, 7, true)}), TColor::Black()};
  return printed;
}

// Slot 0 is the base and slot 1 the provoked stage. Without a second stage, the third column shows
// provoked minus base instead of slot 2.
TPrintedRow PrintedProvocationRow(const TResultTable& table, const TResultRow& row, bool secondStage,
                                  bool colourDevice) {
  TPrintedRow printed;
  printed.Name = std::string(row.Name);
  printed.Unit = std::string(row.Unit) + " ";
  const float base = row.Slots[0];
  const float provoked = row.Slots[1];
  const float third = secondStage ? row.Slots[2] : provoked - base;
  const bool hasBase = Measured(base);
  std::string ref, pct, mark;
  if (row.Predicted != 0.0f) {
    ref = FormatValue(row.Predicted, row.Format);
    if (hasBase) {
      pct = FormatPercent(row.PercentOfPredicted(base));
      mark = row.RsdMark;
    }
  }
  // A device without colour prints every column in black, and a colour device uses the column's
  // colour only when it has a value.
  const auto colour = [&](TColor c, bool has) { return colourDevice && has ? c : TColor::Black(); };
  const std::string baseText = hasBase ? Value(row, base) : std::string(5, ' ');
  printed.Columns[0] = {Join({baseText, Fit(ref, 6, true), Fit(pct, 4, true), Fit(mark, 5, false)}),
                        colour(LightBlue, true)};
  // A stage not yet measured, or a value a stage did not measure, prints
  // nothing, not a 0 (nor a difference or a percent of base to it).
  const bool hasProvoked = table.SlotHasResult[1] && Measured(provoked);
  // The difference column needs both base and provoked values, while a second stage needs its own
  // slot and value.
  const bool hasThird = secondStage ? table.SlotHasResult[2] && Measured(third) : hasProvoked && hasBase;
  const auto stage = [&](bool has, float value, bool difference) {
    if (!has)
      return std::string();
    // The difference's per cent of the base is the change itself.
    std::string percent;
    if (hasBase)
      percent = difference ? FormatPercent(SafeRatio(value, base), 3, true) : ChangeFromBase(value, base);
    return Join({Value(row, value), Fit(percent, 6, true)});
  };
  printed.Columns[1] = {stage(hasProvoked, provoked, false), colour(DarkRed, hasProvoked)};
  printed.Columns[2] = {stage(hasThird, third, !secondStage), colour(LightMagenta, table.SlotHasResult[2])};
  return printed;
}

// In the provocation view the first trial's value (row.Actual) serves as the base for every stage.
std::vector<std::string> ExportRow(const TResultRow& row, bool provocationView) {
  const auto value = [&](float v) { return FormatValue(v, row.Format); };
  const auto percent = [](float v) { return FormatPercent(v); };
  const auto blankIfZero = [](float v, std::string text) { return v == 0.0f ? std::string() : text; };
  // A column whose trial was never run, or a value its trial did not
  // measure, stays empty.
  std::vector<std::string> cells(provocationView ? ProvocationExportColumns : ExportColumns);
  cells[0] = std::string(row.Name);
  cells[1] = std::string(row.Unit);
  const bool hasActual = row.ActualMeasured();
  cells[2] = hasActual ? value(row.Actual) : std::string();
  cells[3] = blankIfZero(row.Predicted, value(row.Predicted));
  const float pA = row.PercentOfPredicted(row.Actual);
  cells[4] = hasActual ? blankIfZero(pA, percent(pA)) : std::string();
  cells[5] = hasActual ? row.RsdMark : std::string();
  if (provocationView) {
    // A stage's value relates to the base only when both were measured.
    const float base = row.Actual;
    const bool second = row.SecondMeasured(), third = row.ThirdMeasured();
    cells[6] = second ? value(row.Second) : std::string();
    cells[7] = second && hasActual ? ChangeFromBase(row.Second, base) : std::string();
    cells[8] = second && hasActual ? value(row.Second - base) : std::string();
    cells[9] = second && hasActual ? ChangeFromBase(row.Second, base) : std::string();
    cells[10] = third ? value(row.Third) : std::string();
    cells[11] = third && hasActual ? ChangeFromBase(row.Third, base) : std::string();
    return cells;
  }
  // Below, cells 6 to 10 hold the pre comparison, and cells 11 to 14 hold the second and third
  // trials with their per cent of predicted.
  const float pPre = row.PercentPre();
  const float change = row.Change();
  const float pT2 = row.PercentOfPredicted(row.Second);
  const float pT3 = row.PercentOfPredicted(row.Third);
  // Without a previous test there is no previous value, and no difference to it.
  cells[6] = row.PreMeasured() ? value(row.Pre()) : std::string();
  cells[7] = blankIfZero(row.PredictedPre, value(row.PredictedPre));
  cells[8] = blankIfZero(pPre, percent(pPre));
  cells[9] = row.PreMeasured() && hasActual ? value(row.Actual - row.Pre()) : std::string();
  cells[10] = blankIfZero(change, FormatPercent(change, 3, true));
  cells[11] = row.SecondMeasured() ? value(row.Second) : std::string();
  cells[12] = row.SecondMeasured() ? blankIfZero(pT2, percent(pT2)) : std::string();
  cells[13] = row.ThirdMeasured() ? value(row.Third) : std::string();
  cells[14] = row.ThirdMeasured() ? blankIfZero(pT3, percent(pT3)) : std::string();
  return cells;
}

// Column 0 and any negative column get entry 1, and columns 1 to 4 take the first trial's colour.
// In the provocation view, 5–6 give 5, 7–8 give 2, and the rest give 6 only when a third trial is
// set. Otherwise, 5–7 give 8 only when a pre result exists, 8–9 give 2, 10–11 take the second
// trial's colour, and the rest take the third's.
short ScreenColourEntry(int screenColumn, bool provocationView, const TResultTable& table) {
  if (screenColumn <= 0)
    return 1;
  if (screenColumn <= 4)
    return TrialColour(table.Trials[0]);
  if (provocationView) {
    if (screenColumn <= 6)
      return 5;
    if (screenColumn <= 8)
      return 2;
    return table.Trials[2] != 0 ? 6 : 2;
  }
  if (screenColumn <= 7)
    return table.PreHasResult ? 8 : 2;
  if (screenColumn <= 9)
    return 2;
  if (screenColumn <= 11)
    return TrialColour(table.Trials[1]);
  return TrialColour(table.Trials[2]);
}

// Width 0 means no padding. The eleven fields follow the order of ExportRow's first eleven cells
// outside the provocation view.
std::array<std::string, 11> TextExportFields(const TResultRow& row) {
  const auto value = [&](float v) { return FormatValue(v, row.Format, 0); };
  std::array<std::string, 11> fields;
  fields[0] = std::string(row.Name);
  fields[1] = std::string(row.Unit);
  const bool actual = Measured(row.Actual), pre = Measured(row.Pre());
  if (actual)
    fields[2] = value(row.Actual);
  if (pre)
    fields[6] = value(row.Pre());
  if (actual && pre)
    fields[9] = value(row.Actual - row.Pre());
  if (row.Predicted != 0.0f) {
    fields[3] = value(row.Predicted);
    if (actual) {
      fields[4] = FormatPercent(row.PercentOfPredicted(row.Actual), 0);
      fields[5] = row.RsdMark;
    }
  }
  if (row.PredictedPre != 0.0f) {
    fields[7] = value(row.PredictedPre);
    if (pre)
      fields[8] = FormatPercent(row.PercentPre(), 0);
  }
  // No check for the actual value is needed here, because Change() is 0 when the actual value is
  // missing.
  if (row.Change() != 0.0f)
    fields[10] = FormatPercent(row.Change(), 0, true);
  return fields;
}

// DoseUnit 0 means the dose is already in ml. Any other unit turns it into mg as concentration
// times dose: for example, 2.5 mg/ml times 0.4 gives 1.00 mg.
std::array<TProvocationRow, 3> ProvocationRows(const TProvocationBlock& block) {
  const bool inMl = block.DoseUnit == 0;
  const double concentration = block.ConcentrationMgPerMl;
  const double dose = inMl ? block.Dose : concentration * block.Dose;
  // A value that is not a number leaves its cell empty, as every cell does.
  const std::string concentrationText =
      std::isfinite(concentration) ? CLocale::Format("%6.2f mg/ml", concentration) : std::string();
  const std::string doseText =
      std::isfinite(dose) ? CLocale::Format("%6.2f    %s", dose, inMl ? "ml" : "mg") : std::string();
  // Three rows: the materials, the concentration text and the dose text, each with its given
  // number; the last two rows leave their third field empty.
  return {{{296, block.Material, block.SolutionMaterial}, {297, concentrationText, {}}, {298, doseText, {}}}};
}

}  // namespace ResultCells
