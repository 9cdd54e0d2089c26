#pragma once

// Where the parameter list's rhinomanometry lines put their values, in
// characters: a label of ten, then six values of five, each after a blank
// (right, left and both of the first pair, then of the second). The
// screen's column heads stand over these characters.

#include <cstddef>

namespace RhinoListColumns {

inline constexpr int LabelWidth = 10;
inline constexpr int ValueWidth = 5;
inline constexpr std::size_t ValueCount = 6;

// The first character of value `value` (0 to 5).
constexpr int FirstOf(std::size_t value) { return LabelWidth + 1 + (ValueWidth + 1) * static_cast<int>(value); }
// One past its last character.
constexpr int EndOf(std::size_t value) { return FirstOf(value) + ValueWidth; }

}  // namespace RhinoListColumns
