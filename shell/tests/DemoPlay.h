#pragma once

// A demonstration recording played in a measurement window on a manual
// clock, as a technician runs it: the zero when the window waits for it,
// the start with the calibration reminder answered No, the recording
// until it ends or `samples` have come, then Stop. Commands go through
// `route`, which presses them as the menu does.

#include "common/CommandNumbers.h"
#include "measure/window/Measure.h"
#include "platform/framework/WindowMessages.h"
#include "platform/portkit/tests/support/ManualLinkClock.h"

#include <QApplication>

#include <algorithm>
#include <functional>
#include <memory>

struct TDemoControls {
  std::function<bool(unsigned command)> Route;
  std::function<bool(unsigned command)> Enabled;
  std::function<void(int answer)> Answer;  // how the user answers the next messages
};

// The most samples seen while it played.
inline long PlayDemonstration(TMeasure& window, short kind, long samples, const TDemoControls& controls) {
  const auto clock = std::make_shared<TManualLinkClock>();
  window.Link().SetClock(clock);
  window.TrialSlots().SeedRandom(19271);
  controls.Answer(IDOK);  // the instrument left at rest for the zero
  if (!controls.Enabled(CM_START) && controls.Enabled(CM_ZERO)) {
    controls.Route(CM_ZERO);
    QApplication::processEvents();
  }
  controls.Answer(IDNO);  // no calibration now
  if (!controls.Route(CM_START))
    return 0;
  QApplication::processEvents();
  long played = 0;
  for (int step = 0; step < 10000 && window.IsRunning() && window.Data().SampleCount[kind][0] < samples; ++step) {
    clock->Advance(50);
    QApplication::processEvents();
    played = std::max<long>(played, window.Data().SampleCount[kind][0]);
  }
  played = std::max<long>(played, window.Data().SampleCount[kind][0]);
  if (window.IsRunning())
    controls.Route(CM_STOP);
  controls.Answer(IDOK);
  return played;
}
