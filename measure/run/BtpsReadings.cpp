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
  if (!Core.LinkClock()) {
    if (Core.Messages)
      Core.Messages->MessageBox(BtpsNoClockText, 0, TMessageIcon::Stop);
    return false;
  }
  Timer = Core.LinkClock()->Every(BtpsReadingPeriodMs, [this] { Tick(); });
  Core.BtpsTimerActive = true;
  return true;
}

void TBtpsReadings::Tick() {
  if (!Core.BtpsTimerActive || Core.StartId != 0)
    return;
  // The BTPS sensor sits on a port of its own: the link is pointed at it
  // for one reading and back again.
  std::swap(Core.PortConfig, Core.BtpsPortConfig);
  const bool instrument = Core.HasInstrument;
  const short mode = Core.MeasureMode;
  Core.HasInstrument = Core.BtpsPresent;
  Core.MeasureMode = MEASURE_PLETHY;
  Core.InitHandler();
  Core.KindSequence<TPlethysmographSequence>().MeasuredBTPSParams(BtpsReadingWord);
  if ((Core.InstrumentStatus & DoorOpenedStatus) != 0)
    Core.DoorFlag = true;
  Core.KillHandler();
  std::swap(Core.PortConfig, Core.BtpsPortConfig);
  Core.HasInstrument = instrument;
  Core.MeasureMode = mode;
}
