#pragma once

// Today and now for the calibration record and its reminder. The window
// reads the computer's local clock; tests put a clock of their own in its
// place.

#include <functional>

struct TLocalMoment {
  int Year = 0;
  int Month = 0;
  int Day = 0;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
};

using TLocalClock = std::function<TLocalMoment()>;

// The computer's local date and time.
TLocalMoment LocalNow();

// Whether a calibration made at `last` still holds `now`, with an interval
// of `intervalHours` (0: it always holds): whole days by the calendar, the
// hours left over on the day it falls due.
bool CalibrationStillValid(int intervalHours, const TLocalMoment& last, const TLocalMoment& now);
