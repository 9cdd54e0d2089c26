#include "measure/screen/PlethyScale.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace PlethyScale {

namespace {

// Round steps in the axis's unit, from a quarter kPa or L/s up to the
// box pressure's tens of Pa.
constexpr std::array<float, 12> Steps{0.25f, 0.5f, 1.0f, 2.0f, 3.0f, 5.0f, 10.0f, 20.0f, 30.0f, 50.0f, 60.0f, 100.0f};

bool Whole(float value) { return std::floor(value) == value; }

}  // namespace

std::vector<TMark> Marks(float unitsPerValue, int lengthUnits, float tickGap, float labelGap) {
  std::vector<TMark> marks;
  if (!std::isfinite(unitsPerValue) || unitsPerValue <= 0.0f || lengthUnits <= 0)
    return marks;
  float tick = Steps.back();
  for (const float s : Steps)
    if (s * unitsPerValue >= tickGap) {
      tick = s;
      break;
    }
  // Labels on whole multiples of the tick, the first far enough apart.
  float label = 0.0f;
  for (const float s : Steps)
    if (s >= tick && Whole(s) && std::fmod(s, tick) == 0.0f && s * unitsPerValue >= labelGap) {
      label = s;
      break;
    }
  // A scale far too fine for its axis would hold no tick worth drawing.
  constexpr int MostMarks = 1000;
  for (int n = 1; n <= MostMarks; ++n) {
    const float value = static_cast<float>(n) * tick;
    const auto offset = static_cast<int>(value * unitsPerValue);
    if (offset > lengthUnits)
      break;
    marks.push_back({offset, value, label > 0.0f && std::fmod(value, label) == 0.0f});
  }
  return marks;
}

std::string Label(float value) {
  if (!Whole(value))
    return {};
  char text[16];
  std::snprintf(text, sizeof text, "%2.0f", static_cast<double>(value));
  return text;
}

}  // namespace PlethyScale
