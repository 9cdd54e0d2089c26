#pragma once

// The BTPS sensor's readings between trials, on the link's clock in the
// user-interface thread: every few seconds while no trial runs, the link
// is pointed at the sensor's port for one reading and back again.

#include "platform/portkit/LinkClock.h"

#include <memory>

class TMeasureCore;

// Whether the window has a BTPS sensor, whether its readings go on now
// (not during a trial or a calibration) and whether it answered on its port.
struct TBtpsReadingState {
  bool BtpsDevice = false;       // a BTPS sensor is read between trials
  bool BtpsTimerActive = false;
  bool BtpsPresent = false;      // the BTPS sensor answered on its port
  bool BtpsMeasuring = false;    // the BTPS device is read automatically
};

class TBtpsReadings {
public:
  explicit TBtpsReadings(TMeasureCore& core) : Core(core) {}

  // False (and said) without a clock.
  bool Start();
  TBtpsReadingState& State() { return Flags; }
  const TBtpsReadingState& State() const { return Flags; }

private:
  void Tick();

  TMeasureCore& Core;
  std::unique_ptr<TLinkClock::TTimer> Timer;
  TBtpsReadingState Flags;
};
