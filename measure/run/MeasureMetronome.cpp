#include "measure/run/MeasureMetronome.h"

#include "measure/core/MeasureCore.h"

#include "common/CommandNumbers.h"
#include "platform/basekit/Message.h"
#include "platform/portkit/Protocol.h"

#include <algorithm>

namespace {

using InstrumentProtocol::BitMetronome;
constexpr unsigned short MetronomeWordMask = 0xEFDF;
constexpr int MetronomeMissingText = 476;
constexpr int BeepsEachHalfBreath = 20;

}  // namespace

int TMeasureMetronome::PeriodMs() const { return 30'000 / std::max<short>(Core.Data().BreathingRate, 1); }

bool TMeasureMetronome::Beeps() const {
  return Core.KindAnswers(Core.Data().MeasureMode, &TMeasureSequence::MetronomeBeeps);
}

bool TMeasureMetronome::Start() {
  StateOfMetronome = 0;
  if (Core.ShutterParams().MetronomeEnable == 0)
    return true;
  if (!Core.Data().LinkClock()) {
    if (Core.GetMessages())
      Core.GetMessages()->MessageBox(MetronomeMissingText, 0, TMessageIcon::Stop);
    return false;
  }
  // Two events per breath: one each half breath.
  // The tone's end is a one-shot: it fires once and is replaced by the
  // next half breath (a timer is not destroyed from its own tick).
  Beat = Core.Data().LinkClock()->Every(PeriodMs(), [this] {
    auto pending = std::make_shared<bool>(true);
    SoundOff = Core.Data().LinkClock()->Every(Core.Shared().SoundTime, [this, pending] {
      if (*pending) {
        *pending = false;
        HalfBreathEnd();
      }
    });
    Sound();
  });
  return true;
}

void TMeasureMetronome::Stop() {
  if (Core.ShutterParams().MetronomeEnable == 0)
    return;
  Beat.reset();
  SoundOff.reset();
  if (Beeps())
    NoSound();
}

void TMeasureMetronome::Sound() {
  if (Beeps()) {
    // The shutter test's tone: a train of 20 beeps each half breath.
    for (int k = 0; k < BeepsEachHalfBreath; ++k)
      Core.Beep();
    return;
  }
  ToggleWord();
}

void TMeasureMetronome::NoSound() {
  if (!Beeps())
    ToggleWord();
}

void TMeasureMetronome::ToggleWord() {
  if (!Core.KindAnswers(Core.Data().MeasureMode, &TMeasureSequence::MetronomeSendsWord) || DisableMetronome)
    return;
  unsigned short& word = Core.Data().LastSentData;
  word = StateOfMetronome == 0 ? static_cast<unsigned short>(word | BitMetronome)
                              : static_cast<unsigned short>(word & MetronomeWordMask);
  Core.Data().CmSendToSerialPort(word, 2);
}

void TMeasureMetronome::HalfBreathEnd() {
  NoSound();
  if (Core.Data().pThis)
    PostMessage(Core.Data().pThis, WM_METRONOME, static_cast<TParam1>(StateOfMetronome), 0);
  StateOfMetronome = StateOfMetronome == 0 ? 1 : 0;
}
