#pragma once

// Whether the window's zero holds: a new one is needed before the next
// trial, and whether one was read since the window opened.

struct TZeroState {
  bool ZeroNeeded = true;
  bool ZeroDone = false;
};
