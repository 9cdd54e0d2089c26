// The body-box test in the measurement window: each sample of the box
// (message 2067) moves its sequence on. The door is waited for, the closed
// box settles to temperature, the BTPS sensors are read, the zero is taken,
// and then the patient breathes: resistance loops, the shutter closes for
// the panting, opens again, and the closing instruction is shown. The
// decisions of the manoeuvre and the arithmetic are in
// platform/portkit/plethysmography (docs/plethysmography.md).

#include "measure/run/plethysmograph/PlethysmographSequence.h"

#include "common/CommandNumbers.h"
#include "common/PushedSettings.h"
#include "measure/core/MeasureView.h"
#include "measure/core/WindowTrials.h"
#include "measure/results/BtpsData.h"
#include "measure/run/BreathingRate.h"
#include "platform/basekit/Message.h"
#include "platform/portkit/LinkSteps.h"
#include "platform/portkit/MeasureInterrupt.h"
#include "platform/portkit/PollingScope.h"
#include "platform/portkit/Protocol.h"
#include "platform/portkit/plethysmography/ControlWords.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

namespace {

namespace W = plethysmography::words;

constexpr auto FlowMlpsPerCount = static_cast<float>(InstrumentProtocol::FlowMlpsPerCount);
constexpr auto MouthPaPerCount = static_cast<float>(InstrumentProtocol::PlethysmographMouthPaPerCount);
using InstrumentProtocol::SampleSeconds;
constexpr unsigned char StatusDoorOpen = 0x04;
constexpr int DoorSettleMs = 1000;
constexpr short BtpsSamples = 10;
constexpr short BtpsLateReplySamples = 100;  // a second more for a reply on a busy line
constexpr short BreathingHandlerStep = 50;
constexpr std::size_t HeldAfterEnd = 10;  // samples after the shutter opened whose flow is not kept
using InstrumentProtocol::BitMetronome;
// Where the sequence's texts stand, in the 800 x 600 design.
constexpr int MessageBox[4] = {8, 67, 312, 276};
constexpr int CommandStrip[4] = {8, 434, 741, 456};
constexpr int CloseTheDoorText = 484;
constexpr int ThermalWaitText = 485;

std::size_t Slot(short trial) { return static_cast<std::size_t>(std::clamp<short>(trial, 0, 3)); }

// Runs `pass` until `done` says so of the link's clock: the busy wait the
// instrument's words need between them. A clock that stands still for many
// passes (nobody moves a test's clock) ends the wait.
template <class TPass, class TDone>
void WaitUntil(const TLinkClock& clock, TPass pass, TDone done) {
  constexpr long StillPasses = 200'000;
  std::int64_t last = clock.NowMs();
  for (long still = 0; !done(last) && still < StillPasses;) {
    pass();
    const std::int64_t now = clock.NowMs();
    still = now == last ? still + 1 : 0;
    last = now;
  }
}

// Runs `pass` until `ms` have gone by on the link's clock.
template <class TPass>
void WaitOn(const TLinkClock& clock, int ms, TPass pass) {
  const std::int64_t until = clock.NowMs() + ms;
  WaitUntil(clock, pass, [until](std::int64_t now) { return now >= until; });
}

}  // namespace

short TPlethysmographSequence::Kind() const { return MEASURE_PLETHY; }

bool TPlethysmographSequence::OwnRun() const { return Link.Data().MeasureMode == MEASURE_PLETHY; }

int TPlethysmographSequence::RunningButton() const { return OwnRun() ? RunningPicture : 0; }

bool TPlethysmographSequence::Start(unsigned /*startId*/) { return !OwnRun() || StartPlethysmographTest(); }

// The box is told which stream to send by its own sequence.
bool TPlethysmographSequence::StartsInstrument() const { return OwnRun(); }

void TPlethysmographSequence::StopInstrument(unsigned /*startId*/) {
  if (OwnRun())
    StopBox();
}

void TPlethysmographSequence::Command(unsigned id) {
  if (id == CM_SHUTTER) {
    if (OwnRun())
      Box.ShutterRequested = true;
    return;
  }
  SelectResistanceLoop(id);
}

void TPlethysmographSequence::TrialShownFirst(short slot) {
  if (Evaluated.ReadoutEnabled == 0 || Evaluated.ReadoutGroup < 0)
    return;
  Evaluated.Status = Readout(slot);
  Display.Screen().SetStatusText(Evaluated.Status);
}

bool TPlethysmographSequence::ShutterAskedToClose() const {
  return Box.ShutterRequested || Link.Data().TGVStartMark != 0;
}

bool TPlethysmographSequence::Evaluate() {
  EvaluatePlethyTrial();
  Results.RankTrials(MEASURE_PLETHY);
  return true;
}

void TPlethysmographSequence::CalibrationStroke(float volumeL) { Box.StrokeTable.push_back(volumeL); }

void TPlethysmographSequence::StrokesCounted() {
  // The strokes are in: the box's door, settling and box tests follow.
  if (Box.SkipFlowCalibration)
    return;
  SendPlethyWord(W::Idle);
  WaitingCloseTheDoor();
}

void TPlethysmographSequence::SendPlethyWord(unsigned short word) {
  TMeasureData& d = Link.Data();
  Link.Data().LastSentData = word;
  if (d.HasInstrument)
    Link.SendToInstrument(word);
}

void TPlethysmographSequence::PlethyPause(int ms) {
  // The instrument needs the time between some of its words. The samples
  // that arrive meanwhile are let through but not taken into a step.
  const TLinkClock* clock = Link.LinkClock();
  if (!clock || !Link.Data().HasInstrument)
    return;
  const bool outer = !Box.InWait;
  Box.InWait = true;
  WaitOn(*clock, ms, [this] { Run.LetEventsThrough(); });
  if (outer)
    Box.InWait = false;
}

TResult TPlethysmographSequence::DataReady(TParam1 wParam, TParam2 sample) {
  if (Run.SampleOutsideRun())
    return 1;
  if (Box.InWait || PlethyWait)
    return 1;
  const auto i = static_cast<std::size_t>(wParam);
  switch (Link.Data().TestMode) {
  case StepBoxDoor: DoorStep(); return 1;
  case StepBoxSettling:
    if (!RemainingTimeOut(i, sample))
      return 1;
    break;  // settled: this sample is the first of the breathing
  case StepBoxLeakPump: LeakSample(i, sample); return 1;
  case StepBoxLeakHold: PumpSample(i, sample); return 1;
  case StepBoxBtpsReading:
    if (--Box.BtpsCountdown <= 0 && !AwaitingLateSensorReply() && !WriteBTPSParamsUnderMeasure())
      Link.Data().StopRequest = 1;
    return 1;
  case StepBoxBtpsWriting:
    if (--Box.BtpsSettleCountdown <= 0) {
      Metronome.HoldMetronome(true);
      CalculateBTPSParamsForMeasure();
      DoZeroPlethyUnderMeasurement();
    }
    return 1;
  case StepZeroUnderMeasurement: ZeroSampleUnderMeasurement(); return 1;
  default: break;
  }
  if (Link.Data().MeasureMode == MEASURE_CALIBRATION) {
    if (!Box.CalibrationHeld)
      Calibration.TakeCalibrationSample(wParam, sample);
    return 1;
  }
  BreathingSample(i, sample);
  return 1;
}

void TPlethysmographSequence::DoorStep() {
  const TMeasureData& d = Link.Data();
  if (d.HasInstrument && d.PortInUse && (d.InstrumentStatus & StatusDoorOpen) != 0)
    return;
  // The door is shut: a second for it to seal, then the box settles.
  const auto settled = [this] {
    PlethyWait.reset();
    BoxHost.BoxDoorOpened() = false;
    WaitingBeforeMeasure();
  };
  TLinkClock* clock = Link.LinkClock();
  if (!clock || !d.HasInstrument) {
    settled();
    return;
  }
  auto once = std::make_shared<bool>(true);
  PlethyWait = clock->Every(DoorSettleMs, [once, settled] {
    if (std::exchange(*once, false))
      settled();
  });
}

void TPlethysmographSequence::WaitingCloseTheDoor() {
  if (Run.RunningCommand() == 0)
    return;
  Link.Data().FlagBegin = false;
  Link.Data().TestMode = StepBoxDoor;
  ClearPlethyPanel();
  const TMessage* texts = Display.Texts();
  Display.Screen().ShowSequenceText(MessageBox[0], MessageBox[1], MessageBox[2], MessageBox[3],
                                 texts ? texts->LoadStringA(CloseTheDoorText) : std::string());
}

void TPlethysmographSequence::WaitingBeforeMeasure() {
  if (Run.RunningCommand() == 0)
    return;
  if (Link.Data().MeasureMode == MEASURE_CALIBRATION) {
    PlethyPause(50);
    SetPumpPosition(1, 0);
    SendPlethyWord(W::Idle);
  }
  float temperatureC = 20.0f;
  float pressureHpa = 1013.25f;
  Air.AirConditions(temperatureC, pressureHpa);
  Box.ThermalWaitLeft = static_cast<float>(plethysmography::ThermalWaitSeconds(temperatureC));
  Box.ThermalWaitShown = 0.0f;
  Link.Data().TestMode = StepBoxSettling;
  ClearPlethyPanel();
}

void TPlethysmographSequence::ClearPlethyPanel() {
  if (Link.Data().MeasureMode != MEASURE_CALIBRATION)
    Display.Screen().ClearVolumeScreen();
}

bool TPlethysmographSequence::RemainingTimeOut(std::size_t i, TParam2 sample) {
  TPlethysmographState& p = Box;
  TMeasureData& d = Link.Data();
  TMeasureView& view = Display.Screen();
  const float before = p.ThermalWaitLeft;
  p.ThermalWaitLeft -= SampleSeconds;
  if (p.ThermalWaitShown == 0.0f || std::fabs(p.ThermalWaitShown - before) >= 1.0f) {
    const TMessage* texts = Display.Texts();
    const std::string label = texts ? texts->LoadStringA(ThermalWaitText) : std::string();
    char text[160];
    std::snprintf(text, sizeof text, "%s:%4.0fs", label.c_str(), static_cast<double>(before));
    view.ShowSequenceText(MessageBox[0], MessageBox[1], MessageBox[2], MessageBox[3], text);
    p.ThermalWaitShown = before;
  }
  if (p.ThermalWaitLeft > 0.0f) {
    if (OwnRun()) {
      d.LocalMaxMin(static_cast<float>(sample) * FlowMlpsPerCount - d.FlowZero, 0.0f, static_cast<unsigned short>(i));
      if (i % 10 == 0)
        WriteBreathingRate(Link.Data(), Display.Screen(), Display.Texts());
    }
    return false;
  }
  if (!OwnRun()) {
    DoZeroPlethyUnderMeasurement();
    return false;
  }
  view.ClearVolumeScreen();
  view.RedrawScreenBmp();
  MeasuredBTPSParamsUnderMeasure();
  d.Extremes.Clear();
  Box.StrokeTable.clear();
  return true;
}

void TPlethysmographSequence::MeasuredBTPSParamsUnderMeasure() {
  Link.Data().TestMode = StepBoxBtpsReading;
  Box.BtpsCountdown = BtpsSamples;
  Box.SensorRepliesAtRequest = Link.Data().SensorReplies;
  SendPlethyWord(W::BtpsDuringTest);
}

bool TPlethysmographSequence::AwaitingLateSensorReply() const {
  // The sensors answer with the samples that follow the word; on a busy
  // line those already under way come first, so a reply not in after the
  // ten samples is waited for a little longer before the panel's values
  // are kept.
  const TMeasureData& d = Link.Data();
  return d.HasInstrument && BoxHost.BoxSettings().EnableAutomaticBTPS && d.SensorReplies == Box.SensorRepliesAtRequest &&
         Box.BtpsCountdown > -BtpsLateReplySamples;
}

void TPlethysmographSequence::AwaitSensorReply(unsigned repliesBefore, int ms) {
  const TLinkClock* clock = Link.LinkClock();
  if (!clock)
    return;
  // The sensors answer with the samples that follow the request, behind
  // those already under way; a busy PC reads them late, so a reply is
  // waited for in samples read, never in time: none among the ten samples
  // and the second more that the BTPS step also allows is no answer. The
  // samples that waited for the reader when the request went out are read
  // first and not counted, however many a held-up reader let pile up. A
  // line that brings no sample at all can bring no reply either; it is
  // given the time the link gives a silent line. A reply the panel does not
  // take is not waited for.
  const bool wanted = BoxHost.BoxSettings().EnableAutomaticBTPS;
  const TMeasureData& d = Link.Data();
  const std::int64_t until = clock->NowMs() + ms;
  Link.ReadInstrument();
  const unsigned short firstSample = d.InterruptIndex;
  unsigned short lastSample = firstSample;
  std::int64_t lastSampleMs = clock->NowMs();
  const auto pass = [this] {
    Run.LetEventsThrough();
    Link.ReadInstrument();
  };
  WaitUntil(*clock, pass, [&](std::int64_t now) {
    if (d.InterruptIndex != lastSample) {
      lastSample = d.InterruptIndex;
      lastSampleMs = now;
    }
    if (now < until)
      return false;
    const auto samplesRead = static_cast<unsigned short>(d.InterruptIndex - firstSample);
    return !wanted || d.SensorReplies != repliesBefore || samplesRead >= BtpsSamples + BtpsLateReplySamples ||
           d.AnyEndFlag() || now - lastSampleMs > TMeasureInterrupt::SilenceLimitMs;
  });
}

bool TPlethysmographSequence::WriteBTPSParamsUnderMeasure() {
  Link.Data().TestMode = StepBoxBtpsWriting;
  Box.BtpsSettleCountdown = BtpsSamples;
  if (!Link.Data().HasInstrument)
    return true;
  SendPlethyWord(W::Set(Link.Data().LastSentData, W::BtpsBit));
  if (!BoxHost.BoxSettings().EnableAutomaticBTPS)
    return true;
  // Sensor words that never came read as 0 °C and 0 hPa, inside the
  // sensors' range: without a reply there is no reading to write, and the
  // test goes on with the panel's values (a line that went silent is told
  // by its own watch).
  if (Link.Data().SensorReplies == Box.SensorRepliesAtRequest)
    return true;
  const plethysmography::SensorReading reading = SensorReadingNow();
  if (!reading.InRange()) {
    if (TMessage* texts = Display.Texts()) {
      char values[96];
      std::snprintf(values, sizeof values, "%.1f", reading.temperatureC);
      std::string t = values;
      std::snprintf(values, sizeof values, "%.0f", reading.pressureHpa);
      std::string p = values;
      std::snprintf(values, sizeof values, "%.0f", reading.humidityPercent);
      texts->MessageBoxText(texts->Format(BtpsOutOfRangeText, {t, p, values}), 0, TMessageIcon::Stop);
    }
    return false;
  }
  if (!RoomReading(reading, true))
    return false;
  TakeBtpsReading(reading, true);
  return true;
}

bool TPlethysmographSequence::RoomReading(const plethysmography::SensorReading& reading, bool tell) const {
  // Words the sensors can give may still be no room at all (a scale read
  // by the wrong version halves them): such a reading would correct every
  // later test wrongly, so it is held to the limits the panel accepts and
  // goes nowhere when it fails.
  TBTPS_DATA limits(tell ? Display.Texts() : nullptr, "", 0);
  return limits.CheckBTPSData(static_cast<float>(reading.temperatureC), static_cast<float>(reading.humidityPercent),
                              static_cast<float>(reading.pressureHpa));
}

plethysmography::SensorReading TPlethysmographSequence::SensorReadingNow() const {
  const TMeasureData& d = Link.Data();
  return plethysmography::ConvertSensorWords(d.RawTemperature, d.RawPressure, d.RawHumidity,
                                             (d.InstrumentType & 0x10) != 0, BoxHost.BoxSettings().BarometerOffset);
}

void TPlethysmographSequence::TakeBtpsReading(const plethysmography::SensorReading& reading, bool writeSection) {
  Box.Sensors = reading;
  Air.AdoptBtpsReading(reading, writeSection);
}

plethysmography::BoxAir TPlethysmographSequence::BoxAirNow() const {
  float temperatureC = 20.0f;
  float pressureHpa = 1013.25f;
  Air.AirConditions(temperatureC, pressureHpa);
  plethysmography::BoxAir air;
  air.pressureHpa = pressureHpa;
  air.temperatureC = temperatureC;
  // The air the panel states, as its temperature and pressure are: typed
  // by hand, or the sensors' reading it took over.
  air.humidityPercent = Air.AirHumidityPercent();
  air.water37Pa = TMeasureData::GetWaterVaporPartialPressure(37);
  air.waterAmbientPa =
      TMeasureData::GetWaterVaporPartialPressure(static_cast<short>(std::clamp(temperatureC, 0.0f, 50.0f)));
  return air;
}

void TPlethysmographSequence::CalculateBTPSParamsForMeasure() {
  const TPlethysmographSettings& s = BoxHost.BoxSettings();
  const TMeasureData& d = Link.Data();
  const plethysmography::BoxAir air = BoxAirNow();
  plethysmography::AlveolarConversion c;
  c.pressureEffectPa = plethysmography::PressureEffectPa(air);
  c.correctedCabinL = plethysmography::CorrectedCabinVolumeL(s.VolumeOfCabinL, BoxHost.PatientWeightKg());
  c.dryGasFactor = plethysmography::DryGasFactor(air.pressureHpa, air.water37Pa);
  const TWindowTrials& trials = std::as_const(Results).TrialSet();
  const TKindTrials& box = trials.Trials(MEASURE_PLETHY);
  const short shown = trials.TrialOrder[0];
  const float shownTlc = shown >= 1 && shown <= 3 ? box.Records[Slot(shown - 1)][0] : 0.0f;
  Box.Live = plethysmography::LiveConversionBeforeTest(shownTlc, box.Reference[0], s.VolumeOfSensorL, c,
                                                       s.BTPSCorrectionEffect);
  const std::size_t t = Slot(d.TrialIndex);
  Box.FirstBoxPressureForResistance[t] = 0.0f;
  Box.FirstBoxPressureForTGV[t] = 0.0f;
}

void TPlethysmographSequence::ZeroSampleUnderMeasurement() {
  if (--Box.ZeroSamplesLeft > 0)
    return;
  TMeasureData& d = Link.Data();
  if (!CalculateZeroParamsUnderMeasurement()) {
    d.StopRequest = 1;
    Metronome.HoldMetronome(false);
    return;
  }
  const bool boxTests = Link.Data().MeasureMode == MEASURE_CALIBRATION &&
                        (Calibration.CountedStrokes() >= 10 || Box.SkipFlowCalibration || Box.KeepFlowConstants);
  if (boxTests) {
    PressureTest1();
  } else {
    Link.Data().FlagBegin = false;
    Link.Data().IsBreathIn = false;
    Link.Data().TestMode = StepPlain;
    Link.Data().InterruptIndex = 1;
    d.HandlerStep = BreathingHandlerStep;
    Run.LetEventsThrough();
    Box.CalibrationHeld = false;
  }
  Metronome.HoldMetronome(false);
}

void TPlethysmographSequence::BreathingSample(std::size_t i, TParam2 sample) {
  TMeasureData& d = Link.Data();
  if (Link.Data().FlagBegin && --d.SamplesLeft <= 0) {
    d.StopRequest = 1;
    return;
  }
  const std::size_t t = Slot(d.TrialIndex);
  // Never past the curve buffers, whatever the source of the samples; a
  // replay ends with the last sample of its slot.
  if ((!d.HasInstrument && static_cast<long>(i) >= Link.DemoSamples()) || i >= TMeasureData::CurveBufferSamples) {
    d.StopRequest = 1;
    return;
  }
  auto& Flow = d.Flow;
  auto& Volume = d.Volume;
  auto& BoxPressure = d.BoxPressure;
  auto& MouthPressure = d.MouthPressure;
  if (i < 1) {
    // A replay's first sample begins its trial, which it then plays sample
    // by sample as a live one comes.
    if (!d.HasInstrument && OwnRun() && !Volume[t].empty() && !Flow[t].empty()) {
      Link.Data().FlagBegin = true;
      Box.ShutterRequested = true;
      Volume[t][0] = Flow[t][0] * 0.01f;
    }
    return;
  }
  if (!OwnRun() || Flow[t].size() <= i || Volume[t].size() <= i || BoxPressure[t].size() <= i ||
      MouthPressure[t].size() <= i)
    return;
  float measuredLps = Flow[t][i];
  if (d.HasInstrument) {
    if ((d.InstrumentStatus & StatusDoorOpen) != 0) {
      // The door opened while the patient breathed: the trial ends here,
      // and the next start waits for the door and the settling again.
      d.StopRequest = 1;
      BoxHost.BoxDoorOpened() = true;
      return;
    }
    const float s = static_cast<float>(sample) * FlowMlpsPerCount - d.FlowZero;
    if (!Link.Data().FlagBegin) {
      if (!Box.Start.Feed(s))
        return;
      Link.Data().FlagBegin = true;
    }
    measuredLps = s * 0.001f;
    float stored = measuredLps;
    if (s > 0.0f) {
      const float btps = Link.Data().ConstantsOfBTPS[0] * BoxHost.BoxSettings().InspBTPSFactor;
      if (btps != 0.0f)
        stored /= btps;
      if (d.InspFactor != 0.0f)
        stored /= d.InspFactor;
    } else if (d.ExpFactor != 0.0f) {
      stored /= d.ExpFactor;
    }
    Flow[t][i] = stored;
    BoxPressure[t][i] = BoxPressure[t][i] * BoxPaPerCount - d.BoxZero;
    MouthPressure[t][i] = (MouthPressure[t][i] * MouthPaPerCount - d.MouthZero) * 0.001f;
  } else {
    Link.Data().FlagBegin = true;
    Box.ShutterRequested = true;
  }
  Volume[t][i] = Flow[t][i] * 0.01f + Volume[t][i - 1];
  d.SampleCount[MEASURE_PLETHY][t] = static_cast<short>(i + 1);
  const short resistanceEnd = d.ResistanceEndMark;
  if (resistanceEnd == 0 && i % 10 == 0) {
    FollowBreathingPhase(Link.Data(), i);
    WriteBreathingRate(Link.Data(), Display.Screen(), Display.Texts());
  }
  if (i > 1)
    FollowManoeuvre(i, measuredLps);
  Display.DrawLiveSample(static_cast<short>(i));
  d.LocalMaxMin(Flow[t][i], Volume[t][i], static_cast<unsigned short>(i));
  if (Flow[t][i] > 0.0f && Display.LargeParameterDirection() == 0 &&
      ((d.ResistanceEndMark == 0 && d.EndMark == 0) || (d.EndMark != 0 && i > static_cast<std::size_t>(d.EndMark))))
    Display.WriteLargeParameter();
  // From the loops' end until the shutter has opened the volume stands
  // still: the flow through the closed shutter is no breath.
  if (d.ResistanceEndMark != 0 && i >= static_cast<std::size_t>(d.ResistanceEndMark) &&
      (d.EndMark == 0 || i <= static_cast<std::size_t>(d.EndMark) + HeldAfterEnd)) {
    if (i == static_cast<std::size_t>(d.ResistanceEndMark))
      Box.HeldVolume = Volume[t][i - 1];
    Flow[t][i] = 0.0f;
    Volume[t][i] = Box.HeldVolume;
  }
  Box.LastMeasuredLps = measuredLps;
}

void TPlethysmographSequence::FollowManoeuvre(std::size_t i, float measuredLps) {
  TMeasureData& d = Link.Data();
  const std::size_t t = Slot(d.TrialIndex);
  TPlethysmographState& p = Box;
  if (!p.Manoeuvre)
    return;
  plethysmography::Manoeuvre& m = *p.Manoeuvre;
  if (Box.ShutterRequested && !m.ShutterRequested())
    m.RequestShutter();
  if (!d.HasInstrument) {
    FollowReplayedMarks(i);
    return;
  }
  const bool ended = m.Ended();
  const plethysmography::ManoeuvreSample s{static_cast<std::uint16_t>(i), p.LastMeasuredLps, measuredLps,
                                           d.MouthPressure[t][i - 1], d.MouthPressure[t][i], d.BoxPressure[t][i],
                                           d.Volume[t][i]};
  for (const std::uint16_t word : m.Feed(s))
    // The metronome's bit is the metronome's, whatever the manoeuvre last sent.
    SendPlethyWord(static_cast<unsigned short>((word & ~BitMetronome) | (Link.Data().LastSentData & BitMetronome)));
  p.Live.volumeZeroL = m.LiveVolumeZero();
  if (d.ResistanceStartMark == 0 && m.ResistanceStartMark() != 0) {
    d.ResistanceStartMark = static_cast<short>(m.ResistanceStartMark());
    p.FirstBoxPressureForResistance[t] = m.FirstBoxPressureForResistance();
  }
  if (d.ResistanceEndMark == 0 && m.ResistanceEndMark() != 0)
    d.ResistanceEndMark = static_cast<short>(m.ResistanceEndMark());
  if (d.TGVStartMark == 0 && m.TgvStartMark() != 0) {
    d.TGVStartMark = static_cast<short>(m.TgvStartMark());
    p.FirstBoxPressureForTGV[t] = m.FirstBoxPressureForTgv();
  }
  if (!ended && m.Ended()) {
    d.EndMark = static_cast<short>(m.EndMark());
    Metronome.StopMetronome();
    WriteCommandToScreen();
  }
}

void TPlethysmographSequence::FollowReplayedMarks(std::size_t i) {
  // A replay carries its marks: each is set where the recording set it, as
  // the manoeuvre of a live trial sets it, so that the loops grow and the
  // closing instruction comes at their moment.
  TMeasureData& d = Link.Data();
  const std::size_t t = Slot(d.TrialIndex);
  TPlethysmographState& p = Box;
  const TPlethysmographState::TReplayMarks& m = p.Replay;
  // Reached, or passed before the manoeuvre is followed (from sample 2).
  const auto reached = [i](short mark, short set) {
    return set == 0 && mark > 0 && static_cast<std::size_t>(mark) <= i;
  };
  const auto at = [&](short mark) { return static_cast<std::size_t>(mark); };
  if (d.TGVStartMark == 0 && d.Flow[t][i - 1] <= 0.0f && d.Flow[t][i] > 0.0f)
    p.Live.volumeZeroL = d.Volume[t][i];
  if (reached(m.ResistanceStart, d.ResistanceStartMark)) {
    d.ResistanceStartMark = m.ResistanceStart;
    p.FirstBoxPressureForResistance[t] = d.BoxPressure[t][at(m.ResistanceStart)];
  }
  if (reached(m.ResistanceEnd, d.ResistanceEndMark))
    d.ResistanceEndMark = m.ResistanceEnd;
  if (reached(m.TgvStart, d.TGVStartMark)) {
    d.TGVStartMark = m.TgvStart;
    p.FirstBoxPressureForTGV[t] = d.BoxPressure[t][at(m.TgvStart)];
  }
  if (reached(m.End, d.EndMark)) {
    d.EndMark = m.End;
    Metronome.StopMetronome();
    WriteCommandToScreen();
  }
}

void TPlethysmographSequence::WriteCommandToScreen() {
  const TPlethysmographSettings& s = BoxHost.BoxSettings();
  const int text = s.EndOfMeasurementWithIVC != 0 ? 511 : s.DeepExpiration != 0 ? 509 : 510;
  const TMessage* texts = Display.Texts();
  const std::string command = (texts ? texts->LoadStringA(text) : std::string()) + "!";
  Display.Screen().ShowSequenceText(CommandStrip[0], CommandStrip[1], CommandStrip[2], CommandStrip[3], command);
}

void TPlethysmographSequence::MeasuredBTPSParams(unsigned short word) {
  const TMeasureData& d = Link.Data();
  if (!d.HasInstrument)
    return;
  unsigned repliesBefore = 0;
  {
    const TPollingScope polling(Link.Data());
    PlethyPause(100);
    repliesBefore = d.SensorReplies;
    SendPlethyWord(W::BtpsRequest);
    AwaitSensorReply(repliesBefore, 100);
    SendPlethyWord(word);
    PlethyPause(50);
  }
  // Out of the sensors' range or of a room's, the panel keeps what it has:
  // a reading between tests is no reason to stop anything (the test's own
  // reading says why it stops). Nor is a request the sensors did not answer.
  if (BoxHost.BoxSettings().EnableAutomaticBTPS && d.SensorReplies != repliesBefore)
    if (const plethysmography::SensorReading reading = SensorReadingNow();
        reading.InRange() && RoomReading(reading, false))
      TakeBtpsReading(reading, false);
  if (word != W::Stop)
    Link.Data().InterruptIndex = 1;
}

bool TPlethysmographSequence::StartPlethysmographTest() {
  TPlethysmographState& p = Box;
  TMeasureData& d = Link.Data();
  const TPlethysmographSettings& s = BoxHost.BoxSettings();
  if (const int problem = SettingsProblem(); problem != 0) {
    if (TMessage* texts = Display.Texts())
      texts->MessageBox(problem, 0, TMessageIcon::Stop);
    return false;
  }
  // A live test sets its marks as the manoeuvre goes; a replay brought
  // them along with its samples and sets them as it reaches them.
  p.Replay = {};
  if (!d.HasInstrument)
    p.Replay = {d.ResistanceStartMark, d.ResistanceEndMark, d.TGVStartMark, d.EndMark};
  d.ResistanceStartMark = d.ResistanceEndMark = d.TGVStartMark = d.EndMark = 0;
  if (d.HasInstrument)
    Box.ShutterRequested = false;
  p.Start = {};
  p.HeldVolume = 0.0f;
  p.LastMeasuredLps = 0.0f;
  p.Manoeuvre.emplace(plethysmography::ManoeuvreSettings{s.NumberOfResistance, s.NumberOfTGV, d.BreathingRate},
                      W::Breathing);
  Metronome.HoldMetronome(false);
  Display.Screen().CopyScreen();
  Metronome.StartMetronome();
  if (!d.HasInstrument) {
    // A replay has its box sequence behind it; the screen converts its
    // loops as they grow, as after a live zero.
    Link.Data().TestMode = StepPlain;
    CalculateBTPSParamsForMeasure();
    return true;
  }
  if (BoxHost.BoxDoorOpened()) {
    MeasuredBTPSParams(W::Breathing);
    WaitingCloseTheDoor();
  } else {
    MeasuredBTPSParamsUnderMeasure();
  }
  return true;
}

int TPlethysmographSequence::SettingsProblem() const {
  // A cabin no bigger than the patient, or a pump of no volume, would turn
  // every box pressure into nonsense; the user is told which setting.
  const TPlethysmographSettings& s = BoxHost.BoxSettings();
  const bool cabinOk = std::isfinite(s.VolumeOfCabinL) && s.VolumeOfCabinL > 0.0f &&
                       plethysmography::CorrectedCabinVolumeL(s.VolumeOfCabinL, BoxHost.PatientWeightKg()) > 0.0;
  if (!cabinOk)
    return CabinSettingText;
  if (!std::isfinite(s.CalibrationVolumeL) || s.CalibrationVolumeL <= 0.0f)
    return PumpVolumeSettingText;
  return 0;
}

void TPlethysmographSequence::StopBox() {
  PlethyWait.reset();
  Run.LetEventsThrough();
  Metronome.StopMetronome();
  PlethyPause(50);
  MeasuredBTPSParams(W::Stop);
  PlethyPause(50);
  Link.Data().TestMode = StepPlain;
  Box.InWait = false;
}
