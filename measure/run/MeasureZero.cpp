// The zero offsets of the flow (and shutter mouth-pressure) channel from
// the samples the link collected while the instrument rested.

#include "measure/core/MeasureCore.h"
#include "measure/run/plethysmograph/PlethysmographSequence.h"

#include "measure/calibration/Zero.h"
#include "common/CommandNumbers.h"
#include "common/KindTraits.h"
#include "platform/basekit/Message.h"
#include "platform/portkit/PollingScope.h"
#include "platform/portkit/Protocol.h"

#include <span>

namespace {

constexpr unsigned short ZeroReadSamples = 225;  // the last 100 of them count, after the sensor settled
constexpr std::int64_t ZeroReadTimeoutMs = 2'500;
using InstrumentProtocol::WordIdle;
constexpr int NoBoxFactorText = 556;
constexpr int RestText = 4;  // leave the instrument at rest and confirm

}  // namespace

bool TMeasureRun::ReadZero() {
  if (!Link.LinkClock())
    return false;
  const short mode = Link.MeasureMode;
  Link.MeasureMode = MEASURE_ZERO;
  Link.ZeroBufferIndex = 0;
  Link.ZeroBuffer.fill(0.0f);
  Link.ZeroPressureBuffer.fill(0.0f);
  const bool box = Core.IsPlethysmographInstrument();
  {
    const TPollingScope polling(Link);
    if (box)
      Link.BoxZeroBuffer.fill(0.0f);
    Link.FlagBegin = false;
    Link.InitHandler();
    if (box) {
      // The box zeroes its transducers itself before they are read.
      Core.KindSequence<TPlethysmographSequence>().HardwareAutoZero();
      Link.FlagBegin = true;
    } else if (Link.InstrumentType != 0 && Link.CmSendToSerialPort(WordIdle, 2)) {
      Link.LastSentData = WordIdle;
    }
    const std::int64_t started = Link.LinkClock()->NowMs();
    // A link that ends the read (a silent or garbled line, a sensor at the
    // end of its range) reads no zero; the read shows its message.
    while (Link.StopRequest == 0) {
      Link.ReadDataFromSerialPortToBuffer(Link.IdCommDev, ZeroReadSamples);
      if (Link.InterruptIndex >= ZeroReadSamples || Link.AnyEndFlag())
        break;
      if (Link.LinkClock()->NowMs() - started >= ZeroReadTimeoutMs) {
        Link.StopRequest = 1;
        break;
      }
      Core.LetWaitingEventsThrough();
    }
  }
  if (box)
    Core.KindSequence<TPlethysmographSequence>().EndZeroRead();
  Link.KillHandler();
  const bool zeroed = Link.StopRequest == 0 && !Link.AnyEndFlag() &&
                      (box ? Core.KindSequence<TPlethysmographSequence>().CalculatePlethyZero(true) : CalculateZero());
  Link.MeasureMode = mode;
  return zeroed;
}

bool TMeasureRun::CalculateZero() {
  TMeasureSequence* const kind = Core.SequenceOf(Link.ShownKind);
  if (kind && kind->TakesOwnZero())
    return kind->CalculateZero();
  ZeroState.ZeroDone = true;
  Link.FlowZero = 0.0f;
  Link.MouthZero = 0.0f;
  const calibration::ZeroReading zero =
      calibration::CalculateZero(std::span<const float>(Link.ZeroBuffer).first(TMeasureData::ZeroSamples),
                                 std::span<const float>(Link.ZeroPressureBuffer).first(TMeasureData::ZeroSamples),
                                 Core.KindAnswers(Link.ShownKind, &TMeasureSequence::ZeroesMouthPressure));
  Link.FlowZero = zero.flowOffset;
  Link.MouthZero = zero.pressureOffset;
  if (zero.textId != 0) {
    if (Core.GetMessages()) {
      Core.GetMessages()->MessageBoxText(Core.GetMessages()->LoadStringA(zero.textId) + "\n" +
                                        Core.GetMessages()->LoadStringA(calibration::ZeroRepeatText),
                                    0, TMessageIcon::Stop);
    }
    return false;
  }
  return CreateZeroTimer();
}

void TMeasureRun::CmZero() {
  if (!Core.IsIdle() || !InstrumentAnswers())
    return;
  // A box that was never calibrated reads its pressures by the defaults:
  // the operator is reminded before the zero. The demonstration has no box
  // to calibrate, and so is never asked.
  if (Core.KindAnswers(Link.MeasureMode, &TMeasureSequence::ReadsBoxPressures) && Link.HasInstrument &&
      !Core.CalibrationRecord().BoxCalibrationStored && Core.GetMessages())
    Core.GetMessages()->MessageBox(NoBoxFactorText, 1, TMessageIcon::Information);
  ZeroState.ZeroNeeded = true;
  Core.GetView().DropNotes();
  if (Core.Switches().ListVisible)
    Core.ShowZeroAnimation();
  Core.GetView().CopyScreen();
  const auto finish = [this] {
    if (Core.Switches().ListVisible)
      Core.RemoveZeroAnimation();
    if (Core.GetClient())
      Core.GetClient()->SendToClient(WM_SHOW_CHILD_WINDOW, 1, 0);
    Core.GetView().RedrawScreenBmp();
  };
  if (!Link.HasInstrument) {
    // Replayed data carry no offset of this sensor. The zero counts as read
    // once its question is answered, not while it is still asked.
    if (Core.GetMessages())
      Core.GetMessages()->MessageBox(RestText, 1, TMessageIcon::Information);
    Link.FlowZero = 0.0f;
    Link.MouthZero = 0.0f;
    ZeroState.ZeroDone = true;
    ZeroState.ZeroNeeded = false;
    ZeroState.ZeroPending = false;
    // The zero is newer than a save: the status line says it was read, in
    // the window's test or in the one it was switched to since the save.
    Core.WindowState().Stored = false;
    finish();
    return;
  }
  // The box sets its own transducers to rest first: nobody is asked to.
  if (!Core.IsPlethysmographInstrument() && Core.GetMessages() &&
      Core.GetMessages()->MessageBox(RestText, 1, TMessageIcon::Information) != IDOK) {
    finish();
    return;
  }
  Core.GetView().RedrawScreenBmp();
  Core.GetView().SetHourGlass(true);
  if (ReadZero()) {
    ZeroState.ZeroPending = false;
    Core.WindowState().Stored = false;
  }
  Core.GetView().SetHourGlass(false);
  finish();
}
