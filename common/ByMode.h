#pragma once

// Values kept for each measure mode that holds trials: every test kind, and
// the calibration, which runs in any kind's window and keeps its strokes
// beside the kinds' trials. The calibration is no kind and has a number
// outside theirs, so that a kind added to the table renumbers nothing; its
// row follows the kinds' rows. Zeroing, the service page and a port test
// keep no trials and have no row.

#include "common/KindTraits.h"
#include "common/MeasureMode.h"

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

// The rows of the per-mode tables: the kinds, then the calibration.
inline constexpr std::size_t MeasureModeCount = KindTable.size() + 1;

// The row of `mode` in the per-mode tables, or none for a mode without one.
constexpr std::optional<std::size_t> ModeRow(short mode) {
  if (IsTestKind(mode))
    return static_cast<std::size_t>(mode);
  if (mode == MEASURE_CALIBRATION)
    return KindTable.size();
  return std::nullopt;
}

// The modes with a row, in the order of their rows.
inline constexpr std::array<short, MeasureModeCount> MeasureModes = [] {
  std::array<short, MeasureModeCount> modes{};
  for (std::size_t kind = 0; kind < KindTable.size(); ++kind)
    modes.at(kind) = static_cast<short>(kind);
  modes.back() = MEASURE_CALIBRATION;
  return modes;
}();

// Whether a mode keeps trials: a kind or the calibration.
constexpr bool HasModeRow(short mode) { return ModeRow(mode).has_value(); }

// The mode itself when it keeps trials, else the first kind: what a picture
// reads while the link is zeroing or testing a port.
constexpr short ModeOrFirstKind(short mode) { return HasModeRow(mode) ? mode : MEASURE_FVC; }

static_assert(!IsTestKind(MEASURE_CALIBRATION), "the calibration is numbered outside the kinds");

// One value per measure mode, indexed by the mode itself. A mode without a
// row throws rather than reaching another mode's value.
template <typename T>
class TByMode {
public:
  T& operator[](short mode) { return Rows[RowOf(mode)]; }
  const T& operator[](short mode) const { return Rows[RowOf(mode)]; }

private:
  static std::size_t RowOf(short mode) {
    if (const std::optional<std::size_t> row = ModeRow(mode))
      return *row;
    throw std::out_of_range("no trials are kept for measure mode " + std::to_string(mode));
  }

  std::array<T, MeasureModeCount> Rows{};
};
