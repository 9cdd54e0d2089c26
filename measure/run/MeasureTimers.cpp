// The window's commands on the link's clock: the breathing rate, the port's
// notification and the skipped calibration point. The timers are classes
// of their own: the zero's age (ZeroAge), the BTPS readings between trials
// (BtpsReadings) and the breathing metronome (MeasureMetronome).

#include "measure/core/MeasureCore.h"
#include "measure/run/diffusion/DiffusionSequence.h"
#include "measure/run/plethysmograph/PlethysmographSequence.h"

#include "common/CommandNumbers.h"
#include "common/PlethysmographKeys.h"
#include "platform/basekit/Message.h"
#include "platform/framework/Profile.h"
#include "platform/portkit/Protocol.h"

#include <algorithm>


namespace {

using InstrumentProtocol::WordIdle;

}  // namespace

void TMeasureCore::SetBRate(int which) {
  const TSettingKey& key = which == 0 ? PlethysmographKeys::BreathingRate : PlethysmographKeys::BreathingRateHigh;
  // The metronome divides by the rate: a second rate of 0 (none) must not
  // reach it.
  InstrumentLink.BreathingRate = static_cast<short>(key.Within(ReadSetting(TProfile(key.Section, IniFile), key)));
}

TResult TMeasureCore::EvCommNotify(TParam1 device, TParam2) {
  if (device != static_cast<TParam1>(InstrumentLink.IdCommDev) || StartId == 0)
    return 1;
  InstrumentLink.CommNotify(device);
  if (InstrumentLink.AnyEndFlag())
    PostToSelf(WM_COMMAND, CM_STOP, 0);
  return 0;
}

void TMeasureCore::CmSkipNextPoint() {
  if (InstrumentLink.MeasureMode != MEASURE_CALIBRATION || !InstrumentLink.HasInstrument || StartId == 0 || InstrumentLink.InstrumentType == 0)
    return;
  const unsigned short family = InstrumentLink.InstrumentType & 0xE0;
  if (family == 0x60) {
    if (InstrumentLink.TestMode == 6 || InstrumentLink.TestMode == 7) {
      // A skip during the wash-out only cuts it short: the flow strokes lie
      // behind, and starting the lines again would undo the delay.
      KindSequence<TDiffusionSequence>().Gas.ExtraDelayArmed = true;
      KindSequence<TDiffusionSequence>().DelayForSomeReason();
      return;
    }
  } else if (family != 0) {
    return;
  }
  if (CalibrationStep > CalStrokes || SkipMark)
    return;
  SkipMark = true;
  InstrumentLink.CmSendToSerialPort(WordIdle, 2);
  InstrumentLink.LastSentData = WordIdle;
  if (family == 0x60) {
    KindSequence<TDiffusionSequence>().PressureProbe(1);
  } else {
    // The syringe is skipped: the flow factors in use stay, the box tests follow.
    KindSequence<TPlethysmographSequence>().State().SkipFlowCalibration = true;
    KindSequence<TPlethysmographSequence>().WaitingCloseTheDoor();
  }
}
