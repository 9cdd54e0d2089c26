/*
 * Reads the BTPS sensor every five seconds on the link's clock between trials. Start arms the
 * timer; each Tick swaps in the sensor's port, its presence and the body box mode, takes one
 * reading and restores all three.
 */
#include "measure/run/BtpsReadings.h"

#include "measure/core/MeasureCore.h"
#include "measure/run/plethysmograph/PlethysmographSequence.h"

#include "platform/basekit/Message.h"

#include <utility>

namespace {

constexpr int BtpsReadingPeriodMs = 5'000;
constexpr int BtpsNoClockText = 489;
constexpr unsigned short BtpsReadingWord = 0xAF7F;
constexpr unsigned char DoorOpenedStatus = 0x04;

}  // namespace

bool TBtpsReadings::Start() {
  // Without a link clock nothing can be scheduled; the stop message appears only when messages
  // exist.
  if (!Core.Data().LinkClock()) {
    if (Core.GetMessages())
      Core.GetMessages()->MessageBox(BtpsNoClockText, 0, TMessageIcon::Stop);
    return false;
  }
  Timer = Core.Data().LinkClock()->Every(BtpsReadingPeriodMs, [this] { Tick(); });
  Core.Run().Btps().BtpsTimerActive = true;
  return true;
}

void TBtpsReadings::Tick() {
  // A tick during a trial, or with the flag cleared, is skipped while the timer keeps firing.
  if (!Core.Run().Btps().BtpsTimerActive || Core.IsRunning())
    return;
  // The BTPS sensor sits on a port of its own: the link is pointed at it
  // for one reading and back again.
  std::swap(Core.Data().PortConfig, Core.Data().BtpsPortConfig);
  const bool instrument = Core.Data().HasInstrument;
  const short mode = Core.Data().MeasureMode;
  Core.Data().HasInstrument = Core.Run().Btps().BtpsPresent;
  Core.Data().MeasureMode = MEASURE_PLETHY;
  Core.Link().InitHandler();
  Core.KindSequence<TPlethysmographSequence>().MeasuredBTPSParams(BtpsReadingWord);
  // The door-open bit of the instrument status marks the body box calibration's syringe sample for
  // taking again.
  if ((Core.Data().InstrumentStatus & DoorOpenedStatus) != 0)
    Core.Run().Calibration().DoorFlag = true;
  Core.Link().KillHandler();
  // The second swap puts the original port back after the handler is gone.
  std::swap(Core.Data().PortConfig, Core.Data().BtpsPortConfig);
  Core.Data().HasInstrument = instrument;
  Core.Data().MeasureMode = mode;
}
