#pragma once

// The age of the window's zero, on the link's clock in the user-interface
// thread: some ten minutes after it was read, an idle window shows the zero as
// old and a running trial asks for a new one once it has finished.

#include "platform/portkit/LinkClock.h"

#include <memory>

class TMeasureCore;

class TZeroAge {
public:
  explicit TZeroAge(TMeasureCore& core) : Core(core) {}

  // The zero was read just now: its age starts again. False (and said)
  // without a clock.
  bool Start();

private:
  void Tick();

  TMeasureCore& Core;
  std::unique_ptr<TLinkClock::TTimer> Timer;
  short Countdown = 0;
};
