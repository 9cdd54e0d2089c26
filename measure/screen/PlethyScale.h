#pragma once

// The numbers along the plethysmograph loops' axes, on the screen and on
// paper: tick marks from the axis outwards at a round step that keeps them
// apart, and the whole values among them labelled ("%2.0f"), as far apart
// as a label needs. The values are the axis's own units (kPa, L/s, Pa), so
// a loop is read against its scale at any zoom step or printed scale.

#include <string>
#include <vector>

namespace PlethyScale {

struct TMark {
  int Offset = 0;      // plot units from the axis line
  float Value = 0.0f;  // the axis's unit
  bool Labelled = false;
};

// The marks along `lengthUnits` plot units at `unitsPerValue` plot units
// per unit of the axis: 0 is left out (the other axis stands there). Ticks
// stand at least `tickGap` apart, labels at least `labelGap`; none when the
// scale is not finite and positive.
std::vector<TMark> Marks(float unitsPerValue, int lengthUnits, float tickGap, float labelGap);

// A label: the value as "%2.0f" when it is whole, else nothing.
std::string Label(float value);

}  // namespace PlethyScale
