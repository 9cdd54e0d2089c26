/*
 * Turns a provocation step's numbers into the text of the step list. Cells formats the eight
 * fields, and Line, ShownCells and the spreadsheet all build on it, so they agree column for
 * column. ShownDose and ShownChange parse the printed text back to numbers, so anything using them
 * gets exactly what the list displays.
 */
#include "special/provocation/ProvocationStep.h"

#include "common/ProvocationDose.h"
#include "measure/results/ResultCells.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ProvocationStep {

namespace {

template <class... TArgs>
std::string Print(const char* format, TArgs... args) {
  // Output longer than 127 characters is cut by snprintf, which still ends the buffer with a
  // terminator.
  std::array<char, 128> text{};
  std::snprintf(text.data(), text.size(), format, args...);
  return text.data();
}

std::string Trimmed(const std::string& text) {
  // Only spaces at the two ends are removed, so an all-blank cell, such as the solvent's dose,
  // becomes empty.
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

float PercentChange(float value, float baseline) {
  if (value == 0.0f || baseline == 0.0f)
    return 0.0f;
  // For example, 2.4 against a baseline of 3.0 gives (0.8 - 1) x 100 = -20.
  return (value / baseline - 1.0f) * 100.0f;
}

bool IsGivenDose(const std::array<float, 3>& values) {
  // True only when all three are NaN; a single number among them makes the step count as measured.
  return std::all_of(values.begin(), values.end(), [](float value) { return std::isnan(value); });
}

std::string Line(const TProvStep& step) {
  const std::array<std::string, 8> cells = Cells(step);
  std::string line = cells[0];
  // The cells are joined with one space each, so the cells' padded widths set the line's columns.
  for (std::size_t i = 1; i < cells.size(); ++i)
    line += ' ' + cells[i];
  return line;
}

// Parsing the printed text makes the returned dose equal the listed one, rather than the unrounded
// accumulated dose.
float ShownDose(const TProvStep& step) { return std::strtof(ProvocationDose::Text(step.Dose).c_str(), nullptr); }

int ShownChange(const TProvStep& step, std::size_t parameter) {
  // The change is rounded by printf and parsed back, e.g. 12.6 prints as "13" and gives 13. at()
  // throws for a parameter index past 2.
  return std::atoi(Print("%.0f", static_cast<double>(step.Changes.at(parameter))).c_str());
}

std::array<std::string, 8> Cells(const TProvStep& step) {
  std::array<std::string, 8> cells;
  cells[0] = Print("%4s", step.Concentration.c_str());
  // The solvent's line has five blanks in place of a dose.
  cells[1] = Print("%5s", step.Solvent ? "" : ProvocationDose::Text(step.Dose).c_str());
  for (std::size_t i = 0; i < 3; ++i) {
    cells[2 + 2 * i] = Print("%5.2f", static_cast<double>(step.Values[i]));
    // A change that rounds to nothing reads "0", no fall and no rise.
    cells[3 + 2 * i] = ResultCells::FormatPercent(step.Changes[i], 4);
  }
  return cells;
}

std::array<std::string, 8> ShownCells(const TProvStep& step, const std::array<bool, 3>& chosen) {
  std::array<std::string, 8> cells = Cells(step);
  for (std::string& cell : cells)
    cell = Trimmed(cell);
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    // A parameter the step's test did not measure shows nothing, not 0.00
    // with no change.
    if (chosen[i] && ResultCells::Measured(step.Values[i]))
      continue;
    cells[2 + 2 * i].clear();
    cells[3 + 2 * i].clear();
  }
  return cells;
}

}  // namespace ProvocationStep
