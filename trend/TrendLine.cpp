/*
 * Builds the fixed-column text of one trend line and the numbers it rests on: the padded date and
 * time, the value and percentage texts of each slot, percentages against a base or against the
 * previous value, the marker for an examination's kind flags, and the key used to ask for an
 * examination again. Format strings MomentText and the slot texts together, and Make keeps that
 * text beside the data and percentages it was made from.
 */
#include "trend/TrendLine.h"
#include "trend/TrendParams.h"

#include <cmath>
#include <cstdio>

namespace TrendLine {
namespace {

std::string Printf(const char* format, double value) {
  char text[64];
  // snprintf never writes past the buffer. The formats give minimum widths, not limits: 1234.5
  // prints as "1234.50", seven characters.
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

std::string ValueText(float value) { return Printf("%6.2f", value); }

std::string PercentText(float percent) { return Printf("%4.0f", percent); }

std::string DateText(const TREND_DATA& data) {
  std::string text = data.Date;
  // Padding to 13 puts the time at a fixed column. A longer date is kept whole and pushes every
  // later column right.
  if (text.size() < 13)
    text.resize(13, ' ');
  return text;
}

std::string MomentText(const TREND_DATA& data) {
  std::string time = data.Time;
  if (time.size() < 8)
    time.resize(8, ' ');
  return DateText(data) + ' ' + time;
}

std::string Format(const TREND_DATA& data, const std::array<float, TrendSlots>& percents,
                   const std::array<short, TrendSlots>& params) {
  std::string text = MomentText(data);
  // Each slot adds 13 characters, ' ' + 6 + ' ' + 4 + '%'. So the 22-character moment, five slots
  // and " marker" make 22 + 65 + 2 = 89.
  for (int slot = 0; slot < TrendSlots; ++slot)
    text += params[slot] == TrendParams::Empty
                ? std::string(1 + 6 + 1 + 4 + 1, ' ')
                : ' ' + ValueText(data.Values[slot]) + ' ' + PercentText(percents[slot]) + '%';
  text += ' ';
  text += data.Marker;
  return text;
}

TTrendLine Make(const TREND_DATA& data, const std::array<float, TrendSlots>& percents,
                const std::array<short, TrendSlots>& params) {
  return {data, percents, Format(data, percents, params)};
}

int ShownPercent(float percent) {
  // Rounded as the column prints it; a value no column could hold is kept
  // within int's reach.
  const double limit = 1e9;
  // NaN becomes 0, and ±infinity is clamped to ±1e9.
  const double clamped = std::isnan(percent) ? 0.0 : std::fmax(-limit, std::fmin(limit, percent));
  // Under the default rounding mode halves go to the even neighbour, so 100.5 gives 100 and 101.5
  // gives 102.
  return static_cast<int>(std::nearbyint(clamped));
}

float PercentOf(float value, float base) {
  if (value == 0.0f || base == 0.0f)
    return 0.0f;
  // Value 12 against base 10 gives (1.2 - 1) × 100 + 100 = 120. Equal values give 100.
  return (value / base - 1.0f) * 100.0f + 100.0f;
}

float ChangeFrom(float value, float previous) {
  if (value == 0.0f || previous == 0.0f)
    return 0.0f;
  // Value 12 after 10 gives 20, and equal values give 0.
  return (value / previous - 1.0f) * 100.0f;
}

char MarkerOfKind(int kindFlags) {
  // The bits are tested in this order, so when several are set the first wins: 0x18 gives 'B'.
  if (kindFlags & 0x08)
    return 'B';
  if (kindFlags & 0x10)
    return 'P';
  if (kindFlags & 0x20)
    return 'O';
  return ' ';
}

std::string Key(const TREND_DATA& data) {
  // A stored examination key takes precedence over the line's own date and time.
  if (!data.Examination.empty())
    return data.Examination;
  std::string date = data.Date;
  // Only the date loses trailing blanks; the time is appended as it stands.
  while (!date.empty() && date.back() == ' ')
    date.pop_back();
  return date + '@' + data.Time;
}

}  // namespace TrendLine
