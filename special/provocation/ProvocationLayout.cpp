/*
 * Maps a screen width to one of six screen classes and gives per-class rectangles from fixed
 * tables, plus hit tests in the 800 x 600 design. Each table lookup turns an index outside 0 to 5
 * into class 1, the class ResolutionIndex gives unknown widths, so a bad index gets the 800-wide
 * row instead of a throw from at(). ListRectOnScreen mixes a class's list rectangle with the
 * design constants scaled by the window's factors. StepCells and HeaderColumn both derive from the
 * Columns borders, so list cells, headings and header clicks line up.
 */
#include "special/provocation/ProvocationLayout.h"

#include <algorithm>
#include <cmath>

namespace ProvocationLayout {

// Only the exact widths listed get their own class; 1366 or 1920, for example, falls to the
// default, class 1.
short ResolutionIndex(int screenWidth) {
  switch (screenWidth) {
  case 640:
    return 0;
  case 1024:
    return 2;
  case 1152:
    return 3;
  case 1280:
    return 4;
  case 1600:
    return 5;
  default:
    return 1;
  }
}

TRect ListRect(short index) {
  static constexpr std::array<TRect, 6> Rects{{{256, 90, 594, 236},
                                               {320, 102, 742, 284},
                                               {409, 129, 950, 361},
                                               {460, 141, 1068, 403},
                                               {512, 170, 1187, 461},
                                               {640, 212, 1484, 576}}};
  return Rects.at(index >= 0 && index < 6 ? static_cast<std::size_t>(index) : 1);
}

TRect ListRectOnScreen(short index, float xScale, float yScale) {
  constexpr int HeaderRows = 2;
  constexpr int HeaderRowHeight = 17;  // the rows at 800 x 600: (102 - 67) / 2
  TRect rect = ListRect(index);
  // Left and right ignore the table and follow the design scaled: at xScale 1.28 the left is
  // int(320 x 1.28) = 409 and the right is lround(742 x 1.28) = 950, which are class 2's table
  // values.
  rect.Left = static_cast<int>(static_cast<float>(ParameterPanel.Left) * xScale);
  rect.Right = static_cast<int>(std::lround(static_cast<float>(ListRight) * xScale));
  // The top never lies above the two header rows, (67 + 34) x yScale; at yScale 1 that is 101,
  // under class 1's 102, so the table's top stands.
  rect.Top = std::max(rect.Top, static_cast<int>((ParameterPanel.Top + HeaderRows * HeaderRowHeight) * yScale));
  // As far as the graph's first row, which the table's lists reach, at
  // whatever size the window was made.
  rect.Bottom = static_cast<int>(GraphArea.Top * yScale) + 1;
  return rect;
}

TRect CountdownBox(short index) {
  static constexpr std::array<TRect, 6> Rects{
      {{8, 8, 100, 60}, {8, 8, 99, 59}, {8, 8, 99, 59}, {8, 8, 101, 60}, {8, 8, 101, 61}, {8, 8, 101, 61}}};
  return Rects.at(index >= 0 && index < 6 ? static_cast<std::size_t>(index) : 1);
}

TRect SetupPanel(short index) {
  static constexpr std::array<TRect, 6> Rects{{{8, 67, 313, 278},
                                               {8, 67, 312, 276},
                                               {8, 67, 312, 276},
                                               {8, 67, 314, 277},
                                               {8, 67, 314, 277},
                                               {8, 67, 314, 277}}};
  return Rects.at(index >= 0 && index < 6 ? static_cast<std::size_t>(index) : 1);
}

std::array<std::pair<int, int>, 8> StepCells() {
  // Cells 0 and 1 are the concentration and dose columns whole. The loop fills cells 2 to 7 by
  // halving each parameter column, and integer division gives an odd pixel to the right half: 412
  // to 513 splits at 412 + 50 = 462.
  std::array<std::pair<int, int>, 8> cells{{{Columns[0], Columns[1]}, {Columns[1], Columns[2]}}};
  for (std::size_t k = 0; k < 3; ++k) {
    const int left = Columns[2 + k];
    const int half = (Columns[3 + k] - left) / 2;
    cells[2 + 2 * k] = {left, left + half};
    cells[3 + 2 * k] = {left + half, Columns[3 + k]};
  }
  return cells;
}

// The comparisons are strict, so a click exactly on a border is outside.
bool InSetupArea(double x, double y) { return x > 8 && x < 311 && y > 67 && y < 275; }

int HeaderColumn(double x, double y, double listTopDesign, int margin) {
  // The negated form also rejects NaN coordinates. The caller gives the list's top in design
  // units.
  if (!(y > 68 && y < listTopDesign))
    return -1;
  // Returns the first column whose narrowed interior holds x. With margin 5, the first column
  // accepts x strictly between 417 and 508, and x within the margin of a border matches no column.
  for (int k = 0; k < 3; ++k)
    if (x > Columns[static_cast<std::size_t>(2 + k)] + margin && x < Columns[static_cast<std::size_t>(3 + k)] - margin)
      return k;
  return -1;
}

}  // namespace ProvocationLayout
