// The run's commands on the link's clock: the timers it starts, the
// breathing rate, the port's notification and the skipped calibration
// point. The timers are classes of their own: the zero's age (ZeroAge),
// the BTPS readings between trials (BtpsReadings) and the breathing
// metronome (MeasureMetronome).

#include "measure/core/MeasureCore.h"
#include "measure/run/diffusion/DiffusionSequence.h"
#include "measure/run/plethysmograph/PlethysmographSequence.h"

#include "common/CommandNumbers.h"
#include "common/PlethysmographKeys.h"
#include "platform/basekit/Message.h"
#include "platform/framework/Profile.h"
#include "platform/portkit/LinkSteps.h"
#include "platform/portkit/Protocol.h"

#include <algorithm>


namespace {

using InstrumentProtocol::WordIdle;

}  // namespace

bool TMeasureRun::CreateZeroTimer() { return ZeroAgeTimer.Start(); }

bool TMeasureRun::CreateBTPSTimer() { return BtpsReadingTimer.Start(); }

bool TMeasureRun::CreateMetronomeTimer() { return Core.Metronome().Start(); }

void TMeasureRun::KillMetronomeTimer() { Core.Metronome().Stop(); }

void TMeasureRun::SetBRate(int which) {
  const TSettingKey& key = which == 0 ? PlethysmographKeys::BreathingRate : PlethysmographKeys::BreathingRateHigh;
  // The metronome divides by the rate: a second rate of 0 (none) must not
  // reach it.
  Link.BreathingRate = static_cast<short>(key.Within(ReadSetting(TProfile(key.Section, Core.GetIniFile()), key)));
}

TResult TMeasureRun::EvCommNotify(TParam1 device, TParam2) {
  if (device != static_cast<TParam1>(Link.IdCommDev) || RunState.StartId == 0)
    return 1;
  Link.CommNotify(device);
  if (Link.AnyEndFlag())
    Core.PostToSelf(WM_COMMAND, CM_STOP, 0);
  return 0;
}

void TMeasureRun::CmSkipNextPoint() {
  if (Link.MeasureMode != MEASURE_CALIBRATION || !Link.HasInstrument || RunState.StartId == 0 ||
      Link.InstrumentType == 0)
    return;
  const unsigned short family = Link.InstrumentType & 0xE0;
  if (family == 0x60) {
    if (Link.TestMode == StepWashOutFast || Link.TestMode == StepWashOutSlow) {
      // A skip during the wash-out only cuts it short: the flow strokes lie
      // behind, and starting the lines again would undo the delay.
      Core.KindSequence<TDiffusionSequence>().Gas.ExtraDelayArmed = true;
      Core.KindSequence<TDiffusionSequence>().DelayForSomeReason();
      return;
    }
  } else if (family != 0) {
    return;
  }
  if (CalibrationState.CalibrationStep > CalibrationState.CalStrokes || CalibrationState.SkipMark)
    return;
  CalibrationState.SkipMark = true;
  Link.CmSendToSerialPort(WordIdle, 2);
  Link.LastSentData = WordIdle;
  if (family == 0x60) {
    Core.KindSequence<TDiffusionSequence>().PressureProbe(StepFleischPumpUp);
  } else {
    // The syringe is skipped: the flow factors in use stay, the box tests follow.
    Core.KindSequence<TPlethysmographSequence>().State().SkipFlowCalibration = true;
    Core.KindSequence<TPlethysmographSequence>().WaitingCloseTheDoor();
  }
}
