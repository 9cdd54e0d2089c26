#pragma once

// The BTPS sensor's readings between trials, on the link's clock in the
// user-interface thread: every few seconds while no trial runs, the link
// is pointed at the sensor's port for one reading and back again.

#include "platform/portkit/LinkClock.h"

#include <memory>

class TMeasureCore;

class TBtpsReadings {
public:
  explicit TBtpsReadings(TMeasureCore& core) : Core(core) {}

  // False (and said) without a clock.
  bool Start();

private:
  void Tick();

  TMeasureCore& Core;
  std::unique_ptr<TLinkClock::TTimer> Timer;
};
