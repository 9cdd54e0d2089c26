#pragma once

// Whether the window's zero holds: a new one is needed before the next
// trial (its age, or the client's switch of the test kind, asks for it),
// and whether one was read since the window opened.

struct TZeroState {
  bool ZeroNeeded = true;
  bool ZeroDone = false;
  bool ZeroPending = false;      // the client switched the test kind: wait for a zero
};
