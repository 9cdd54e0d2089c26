#include "measure/run/ZeroAge.h"

#include "measure/core/MeasureCore.h"

#include "platform/basekit/Message.h"

namespace {

constexpr int ZeroAgePeriodMs = 30'000;
constexpr short ZeroAgeTicks = 20;
constexpr int ZeroAgeNoClockText = 8;

}  // namespace

bool TZeroAge::Start() {
  if (!Core.Data().LinkClock()) {
    if (Core.GetMessages())
      Core.GetMessages()->MessageBox(ZeroAgeNoClockText, 0, TMessageIcon::Stop);
    return false;
  }
  Timer = Core.Data().LinkClock()->Every(ZeroAgePeriodMs, [this] { Tick(); });
  Countdown = ZeroAgeTicks;
  Core.Run().Zero().ZeroNeeded = false;
  return true;
}

void TZeroAge::Tick() {
  if (Countdown > 0) {
    --Countdown;
    return;
  }
  // The zero has grown old: an idle window shows it, a running trial
  // finishes on it and asks for a new one afterwards.
  if (!Core.IsRunning())
    Core.InvalidateScreen();
  else
    Core.Run().Zero().ZeroNeeded = true;
  Countdown = ZeroAgeTicks;
}
