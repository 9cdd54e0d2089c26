#include "platform/portkit/MeasureInterrupt.h"

#include "common/CommandNumbers.h"
#include "common/KindTraits.h"
#include "platform/basekit/Message.h"
#include "platform/portkit/LinkSteps.h"
#include "platform/portkit/LinkTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

using namespace InstrumentProtocol;

namespace {

// Messages of the link to itself, through its courier.
constexpr unsigned CourierNotify = 1;
constexpr unsigned CourierSample = 2;
constexpr unsigned CourierRead = 3;

// Samples the window may have decoded and not yet taken before the link
// stops reading: 40 ms of the instrument. Beyond it the samples wait on the
// line, so that the window's answers (a nebulizer switched on or off, a
// valve, a stop) reach the instrument on the samples they answer, and an
// instrument that waits for its host (a sped-up simulator) waits for the
// window, not for a queue inside the program.
constexpr std::size_t PendingLimit = 4;

constexpr int WatchdogPeriodMs = 250;
constexpr std::size_t MinInputQueue = 256;
constexpr short NebulizerDevice = 2;

bool IsPlethysmograph(unsigned short type) { return type != 0 && (type & FamilyMask) == 0; }

// The plethysmograph's mouth-pressure channel has a scale of its own.
double MouthPaPerCount(unsigned short type) {
  return IsPlethysmograph(type) ? PlethysmographMouthPaPerCount : ShutterMouthPaPerCount;
}

// The mouth pressure a zero reads. A shutter head sends no reading while
// its shutter is open, only the mark 5000, and the open mouthpiece stands
// at the room's pressure: the mark counts as 0 Pa, not as 12 kPa.
double ZeroMouthPressurePa(const TSample& sample, unsigned short type) {
  const std::int16_t counts = sample.Value(ChannelMouthPressure);
  if (!IsPlethysmograph(type) && counts == ShutterOpenMark)
    return 0.0;
  return counts * MouthPaPerCount(type);
}

// The device open is another than the settings name: the window swapped in
// the port of its BTPS device for a reading, or back.
bool OtherPort(const PORT_CONFIG& open, const PORT_CONFIG& wanted) {
  return open.Port != wanted.Port || open.BaudRate != wanted.BaudRate || open.USBDescription != wanted.USBDescription;
}

// Two 16-bit counts in one message parameter, as the signed 32-bit value
// the window takes apart.
TParam2 Pack(std::uint16_t low, std::uint16_t high) {
  return static_cast<TParam2>(static_cast<std::int32_t>((static_cast<std::uint32_t>(high) << 16) | low));
}

std::int16_t Interpolate(std::int16_t from, std::int16_t to, int step, int steps) {
  return static_cast<std::int16_t>(std::lround(from + (to - from) * static_cast<double>(step) / steps));
}

// "-288.0": a flow count in L/s, on the rhinomanometer head's fine scale
// when it sends on it.
std::string FlowLpsText(std::int16_t counts, bool fineScale) {
  const double lps = counts * FlowMlpsPerCount / 1000.0 / (fineScale ? FineFlowCountsPerCount : 1.0);
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.1f", lps);
  return text.data();
}

}  // namespace

// Carries the link's own posted messages: a notification for the window,
// and each decoded sample, delivered once the window's current handler has
// returned.
class TLinkCourier final : public TEventHandler {
public:
  explicit TLinkCourier(TMeasureInterrupt& link) : Link(link) {}

protected:
  TResult DefaultProcessing(unsigned msg, TParam1 wParam, TParam2) override {
    if (msg == CourierNotify)
      Link.SendNotify(static_cast<unsigned>(wParam));
    else if (msg == CourierSample && wParam == Link.Generation)
      Link.Deliver();
    else if (msg == CourierRead && wParam == Link.Generation && Link.Acquiring && Link.Device)
      Link.OnDeviceReady();
    return 0;
  }

private:
  TMeasureInterrupt& Link;
};

TMeasureInterrupt::TMeasureInterrupt(unsigned short measureType, TMessage* text)
    : TMeasureData(measureType, text), Courier(std::make_unique<TLinkCourier>(*this)) {
  SetDeviceOpener({});
}

TMeasureInterrupt::~TMeasureInterrupt() { CloseDevice(); }

void TMeasureInterrupt::SetClock(std::shared_ptr<TLinkClock> clock) {
  // A device made on the old clock keeps its timers there: it goes first.
  if (clock != Clock && Device) {
    KillHandler();
    CloseDevice();
  }
  Clock = std::move(clock);
}

void TMeasureInterrupt::InitHandler() {
  KillHandler();
  ++Generation;
  Pending.clear();
  ReadingPaused = false;
  NotifyPending = false;
  StopRequest = 0;
  ClearEndFlags();
  PendingMessage.clear();
  EndMessageGiven = false;
  PendingWarning.clear();
  LineWarned = false;
  Line.Clear();
  AtStart = {Decoder.RejectedFrames(), Interpolated};
  InterruptIndex = 0;
  SamplesLeft = static_cast<short>(CurveSamples);
  DoseCounter = 0;
  // Every acquisition starts with the compressor off: a nebulised run
  // switches it from its own samples, nothing else may leave it on.
  CompressorState = 0;
  AppliedCompressor = 0;
  HaveLastSample = false;
  FrameCounter = 0;
  SamplesSinceProgress = 0;
  ProgressCounter = 0;
  ShutterRunning = false;
  VersionAsked = false;
  ClearPhaseTable();

  if (Device && (PortInUse != HasInstrument || (PortInUse && OtherPort(OpenedWith, PortConfig))))
    CloseDevice();
  if (!Device && !(HasInstrument ? OpenConfiguredDevice() : TestDemo())) {
    DeviceId = IdCommDev % 30000 + 1;
    IdCommDev = DeviceId;
    RaiseEnd(EndPortLost, Text(TEXT_LINK_CANNOT_START, {LastPortError}));
    NotifyWindow();
    return;
  }
  Acquiring = true;
  IdCommDev = DeviceId;  // the device that acquires is the one whose notifications count
  Device->Purge();
  Decoder.Clear();
  NoteSampleFrame();
  Device->Watch([this] { OnDeviceReady(); });
  TBytes on;
  AppendStream(on, true);
  if (!Device->Write(on)) {
    RaiseEnd(EndPortLost, Text(TEXT_LINK_PORT_LOST, {Device->Name(), Device->Error()}));
    NotifyWindow();
    return;
  }
  Watchdog = Clock->Every(WatchdogPeriodMs, [this] { CheckSilence(); });
}

void TMeasureInterrupt::KillHandler() {
  if (!Acquiring)
    return;
  Acquiring = false;
  ++Generation;
  Pending.clear();
  ReadingPaused = false;
  NotifyPending = false;
  Watchdog.reset();
  const bool shutterSeries = std::exchange(ShutterRunning, false);
  if (!Device)
    return;
  // A nebulizer left spraying would go on dosing the patient.
  if (AppliedCompressor) {
    CompressorState = 0;
    ApplyCompressor();
  }
  TBytes off;
  // A shutter left closing every few breaths would trouble the next test.
  if (shutterSeries)
    AppendControlByte(off, ByteShutterSeriesOff);
  AppendStream(off, false);
  Device->Write(off);
  Device->Watch({});
}

void TMeasureInterrupt::CommNotify(TParam1 device) {
  if (static_cast<int>(device) != DeviceId)
    return;
  ProcessInput(static_cast<bool>(pThis));
  ShowPendingMessage();
}

void TMeasureInterrupt::ReadDataFromSerialPortToBuffer(TParam1 device, unsigned short upTo) {
  if (static_cast<int>(device) != DeviceId)
    return;
  if (Device && Acquiring) {
    // The caller polls in a loop: the bytes are read here, not by the watch.
    ReadArrived();
    ProcessInput(false, upTo);
  }
  ShowPendingMessage();
}

void TMeasureInterrupt::ClearQueues(TParam1 device) {
  if (static_cast<int>(device) != DeviceId || !Device)
    return;
  Device->Purge();
  Decoder.Clear();
  Pending.clear();
  ++Generation;
  NotifyPending = false;
  PurgeFlag = false;
  HaveLastSample = false;  // the purged frames are no gap
}

void TMeasureInterrupt::OnDeviceReady() {
  if (pThis && Acquiring && Pending.size() >= PendingLimit) {
    PauseReading();
    return;
  }
  ReadArrived();
  // The watch runs from the event loop, as a posted notification would:
  // the window is told at once.
  if (pThis)
    SendMessage(pThis, WM_COMMNOTIFY, static_cast<TParam1>(DeviceId), 0);
  else if (PortConfig.Type == 2)
    ProcessInput(false);  // nobody polls a device of this kind: the link fills the buffers itself
}

void TMeasureInterrupt::PauseReading() {
  ReadingPaused = true;
  if (Device)
    Device->Watch({});
}

void TMeasureInterrupt::ResumeReading() {
  ReadingPaused = false;
  if (!Device)
    return;
  Device->Watch([this] { OnDeviceReady(); });
  // What came while the link did not read is read now, not at the next
  // byte the instrument sends.
  Courier->Post(CourierRead, Generation, 0);
}

bool TMeasureInterrupt::ReadArrived() {
  if (!Device)
    return false;
  bool arrived = false;
  std::array<std::uint8_t, 4096> chunk{};
  for (;;) {
    const auto got = Device->Read(chunk);
    if (!got) {
      Device->Watch({});
      RaiseEnd(EndPortLost, Text(TEXT_LINK_PORT_LOST, {Device->Name(), Device->Error()}));
      break;
    }
    if (*got == 0)
      break;
    arrived = true;
    if (!ReceiveFlag) {
      HaveLastSample = false;  // what is dropped on purpose is no gap
      LastFrameMs = Clock->NowMs();  // nor silence: the window does not listen
      continue;
    }
    BytesRead += *got;
    Decoder.Feed({chunk.data(), *got});
    if (*got < chunk.size())
      break;
  }
  const auto capacity = std::max<std::size_t>(MinInputQueue, static_cast<std::size_t>(std::max<short>(PortConfig.InputBuffer, 0)));
  if (const std::size_t dropped = Decoder.KeepNewest(capacity)) {
    Overrun += dropped;
    if (pThis)
      RaiseEnd(EndOverrun, Text(TEXT_LINK_OVERRUN, {Device->Name(), std::to_string(dropped)}));
  }
  return arrived;
}

void TMeasureInterrupt::NotifyWindow() {
  if (NotifyPending)
    return;
  NotifyPending = true;
  Courier->Post(CourierNotify, Generation, 0);
}

void TMeasureInterrupt::SendNotify(unsigned generation) {
  if (generation != Generation)
    return;
  NotifyPending = false;
  SendMessage(pThis, WM_COMMNOTIFY, static_cast<TParam1>(DeviceId), 0);
}

void TMeasureInterrupt::CheckSilence() {
  if (!Acquiring || !Device || AnyEndFlag())
    return;
  // The window is behind, not the instrument silent: what it sent waits on
  // the line until the window has taken what came before.
  if (ReadingPaused) {
    LastFrameMs = Clock->NowMs();
    return;
  }
  // Bytes may wait that the watch has not reported yet (after a long busy
  // wait of the window): read them before calling the instrument silent.
  if ((ReadArrived() || AnyEndFlag()) && pThis)
    NotifyWindow();
  if (AnyEndFlag() || Clock->NowMs() - LastFrameMs <= SilenceLimitMs)
    return;
  // Bytes only count with a sample frame among them: a sample frame may
  // wait among those read but not yet decoded, for a window not yet told of
  // them or a polling reader that has what it wanted, and then the reader
  // is behind, not the instrument silent.
  if (Decoder.Holds(TFrameType::Sample)) {
    LastFrameMs = Clock->NowMs();
    return;
  }
  // Bytes without a frame in them are the line's fault (noise, a wrong rate,
  // frames cut short), not an instrument that stopped, still less a patient
  // who did not blow: the user is told what arrived.
  const std::string seconds = std::to_string(SilenceLimitMs / 1000);
  const std::uint64_t bytes = BytesRead - AtLastFrame.Bytes;
  const std::uint64_t rejected = Decoder.RejectedFrames() - AtLastFrame.Rejected;
  if (bytes == 0)
    RaiseEnd(EndSilence, Text(TEXT_LINK_SILENT, {Device->Name(), seconds}));
  else if (rejected == 0)  // not even the start of a frame among them
    RaiseEnd(EndSilence, Text(TEXT_LINK_NO_FRAME, {Device->Name(), seconds, std::to_string(bytes)}));
  else
    RaiseEnd(EndSilence,
             Text(TEXT_LINK_GARBLED, {Device->Name(), seconds, std::to_string(bytes), std::to_string(rejected)}));
  if (pThis)
    NotifyWindow();
}

void TMeasureInterrupt::NoteSampleFrame() {
  LastFrameMs = Clock->NowMs();
  AtLastFrame = {BytesRead, Decoder.RejectedFrames()};
}

bool TMeasureInterrupt::MeasuresFlow() const {
  // The configuration pages' own links show the raw channels, and the
  // nebulizer's own device measures no flow.
  if (!HasModeRow(ShownKind) || DeviceKind == NebulizerDevice)
    return false;
  if (FillsZeroRings(MeasureMode, TestMode))
    return true;
  const TSampleValue value =
      RouteSample({.MeasureMode = MeasureMode, .Step = TestMode, .Plethysmograph = IsPlethysmograph(InstrumentType)})
          .Value;
  return value == TSampleValue::Flow || value == TSampleValue::FlowAndNasalPressure ||
         value == TSampleValue::FlowAndMouthPressure;
}

bool TMeasureInterrupt::Saturated(const TSample& sample) {
  if (EndSaturated)
    return true;
  if (!sample.Has(ChannelFlow) || !AtRangeEnd(sample.Value(ChannelFlow)) || !MeasuresFlow())
    return false;
  const std::int16_t counts = sample.Value(ChannelFlow);
  const bool fine = FlowScaleVariant != 0 && RunsOnRhinomanometer(MeasureMode);
  RaiseEnd(EndSaturated, Text(TEXT_LINK_SATURATED, {Device->Name(), std::to_string(counts), FlowLpsText(counts, fine)}));
  return true;
}

void TMeasureInterrupt::ProcessInput(bool deliver, unsigned short upTo) {
  if (!Acquiring) {
    Decoder.Clear();
    return;
  }
  // A polling reader takes no sample past its count; what follows waits in
  // the decoder until the acquisition ends.
  const auto full = [&] { return !deliver && InterruptIndex >= upTo; };
  while (!full()) {
    const auto frame = Decoder.Next();
    if (!frame)
      break;
    switch (frame->Type) {
    case TFrameType::Sample:
      if (const auto sample = ReadSample(*frame)) {
        NoteSampleFrame();
        // A flow at the end of the sensor's range is no measured flow:
        // neither it nor what follows it is taken, and the run ends.
        if (Saturated(*sample))
          break;
        if (HaveLastSample) {
          const int gap = static_cast<std::uint8_t>(sample->Sequence - LastSample.Sequence - 1);
          if (gap > MaxInterpolatedGap) {
            RaiseEnd(EndSamplesLost, Text(TEXT_LINK_SAMPLES_LOST, {Device->Name(), std::to_string(gap)}));
          } else {
            // Samples lost to corrupted frames: keep time and volume right.
            for (int step = 1; step <= gap && !full(); ++step) {
              TSample filled = *sample;
              filled.Status = LastSample.Status;
              for (std::size_t at = 0; at < filled.Values.size(); ++at) {
                const bool shutterMark = LastSample.Values[at] == ShutterOpenMark || sample->Values[at] == ShutterOpenMark;
                filled.Values[at] = shutterMark ? LastSample.Values[at]
                                                : Interpolate(LastSample.Values[at], sample->Values[at], step, gap + 1);
              }
              Accept(filled, deliver);
              ++Interpolated;
              WatchLine(true);
            }
          }
        }
        if (full())
          break;
        Accept(*sample, deliver);
        WatchLine(false);
        LastSample = *sample;
        HaveLastSample = true;
      }
      break;
    case TFrameType::Sensors:
      if (const auto words = ReadSensors(*frame)) {
        RawTemperature = words->Temperature;
        RawPressure = words->Pressure;
        RawHumidity = words->Humidity;
        ++SensorReplies;
      }
      break;
    case TFrameType::Identity:
      if (const auto identity = ReadIdentity(*frame); identity && VersionRequest)
        pIndicator[5] = identity->HardwareVersion;
      break;
    case TFrameType::Fault:
      if (const auto code = ReadFault(*frame))
        RaiseEnd(EndInstrumentFault, Text(TEXT_LINK_FAULT, {Device->Name(), std::to_string(*code)}));
      break;
    default:
      break;
    }
  }
  if (VersionRequest && !VersionAsked && Device) {
    TBytes identify;
    AppendIdentify(identify);
    VersionAsked = Device->Write(identify);
  } else if (!VersionRequest) {
    VersionAsked = false;
  }
}

void TMeasureInterrupt::Accept(const TSample& sample, bool deliver) {
  InstrumentStatus = sample.Status;
  // The service page shows the first four channels; the mouth pressure in
  // its own scale.
  std::size_t slot = 0;
  for (std::size_t position = 0; position < sample.Values.size() && slot < 4; ++position) {
    const auto channel = static_cast<TChannel>(1u << position);
    if (!sample.Has(channel))
      continue;
    double value = channel >= ChannelHelium ? sample.Unsigned(channel) : sample.Value(channel);
    if (channel == ChannelMouthPressure)
      value *= MouthPressureFactor;
    pIndicator[slot++] = static_cast<std::int32_t>(std::lround(value));
  }
  pIndicator[4] = static_cast<std::int32_t>(++FrameCounter);
  if (deliver) {
    Pending.push_back(sample);
    Courier->Post(CourierSample, Generation, 0);
  } else {
    Store(sample, InterruptIndex);
    ++InterruptIndex;
  }
}

void TMeasureInterrupt::WatchLine(bool filledIn) {
  if (!Line.Count(filledIn) || LineWarned)
    return;
  LineWarned = true;
  if (TrialIndex >= 0 && TrialIndex < static_cast<short>(BadLine.size()))
    BadLine[static_cast<std::size_t>(TrialIndex)] = true;
  PendingWarning = Text(TEXT_LINK_NOISY, {Device->Name(), std::to_string(TLineQuality::MostFilledInPercent)});
}

void TMeasureInterrupt::Store(const TSample& sample, unsigned short index) {
  if (FillsZeroRings(MeasureMode, TestMode)) {
    // Rings of the latest samples: a zero that reads 225 averages the last
    // 100, after the sensors have settled.
    const std::size_t at = ZeroBufferIndex % ZeroSamples;
    ZeroBuffer[at] = static_cast<float>(sample.Value(ChannelFlow) * FlowMlpsPerCount);
    ZeroPressureBuffer[at] = sample.Has(ChannelNasalPressure)
                                 ? static_cast<float>(sample.Value(ChannelNasalPressure) * NasalPaPerCount)
                                 : static_cast<float>(ZeroMouthPressurePa(sample, InstrumentType));
    BoxZeroBuffer[at] = static_cast<float>(sample.Value(ChannelBoxPressure) * BoxPaPerCount);
    ++ZeroBufferIndex;
    if (ZeroBufferIndex >= 2 * ZeroSamples)
      ZeroBufferIndex = static_cast<unsigned short>(ZeroBufferIndex - ZeroSamples);
  }
  const std::array<std::int16_t, 3> raw{sample.Value(ChannelFlow), sample.Value(ChannelBoxPressure),
                                        sample.Value(ChannelMouthPressure)};
  for (std::size_t channel = 0; channel < LogBuffer.size(); ++channel)
    if (index < LogBuffer[channel].size())
      LogBuffer[channel][index] = raw[channel];
  // Raw counts; the window converts each sample it keeps. A replay's
  // buffers already hold its converted trial, which the counts it plays
  // back from them would only round.
  if (RunsInBodyBox(MeasureMode) && HasInstrument && TrialIndex >= 0 && TrialIndex < 4) {
    const auto slot = static_cast<std::size_t>(TrialIndex);
    if (index < BoxPressure[slot].size())
      BoxPressure[slot][index] = raw[1];
    if (index < MouthPressure[slot].size())
      MouthPressure[slot][index] = raw[2];
  }
}

void TMeasureInterrupt::Deliver() {
  if (Pending.empty() || !Acquiring)
    return;
  const TSample sample = Pending.front();
  Pending.pop_front();
  if (ReadingPaused && Pending.size() < PendingLimit)
    ResumeReading();
  // The window reads the status beside the sample it is handed: samples
  // come in batches, and the status of the batch's last one is not this
  // one's (a pump still setting would seem to have settled).
  InstrumentStatus = sample.Status;
  const unsigned generation = Generation;
  const unsigned short index = InterruptIndex;
  Store(sample, index);

  TEventHandler* const target = pThis.Get();
  const std::int16_t flow = sample.Value(ChannelFlow);
  const TSampleRoute route = RouteSample({.MeasureMode = MeasureMode,
                                          .Step = TestMode,
                                          .Plethysmograph = IsPlethysmograph(InstrumentType),
                                          .NebulizerWindow = DeviceKind == NebulizerDevice && target &&
                                                             target != Owner});
  const unsigned message = route.Message;
  TParam2 value = flow;
  switch (route.Value) {
  case TSampleValue::Flow: break;
  case TSampleValue::LinePressure: value = sample.Value(ChannelLinePressure); break;
  case TSampleValue::GasPair: value = Pack(sample.Unsigned(ChannelHelium), sample.Unsigned(ChannelCarbonMonoxide)); break;
  case TSampleValue::BoxPressure: value = sample.Value(ChannelBoxPressure); break;
  case TSampleValue::FlowAndNasalPressure:
    value = Pack(static_cast<std::uint16_t>(flow), static_cast<std::uint16_t>(sample.Value(ChannelNasalPressure)));
    break;
  case TSampleValue::FlowAndMouthPressure:
    value = Pack(static_cast<std::uint16_t>(flow), static_cast<std::uint16_t>(sample.Value(ChannelMouthPressure)));
    break;
  case TSampleValue::NebulizerPressure:
    value = std::lround(sample.Value(ChannelMouthPressure) * MouthPaPerCount(InstrumentType));
    break;
  }
  if (target)
    SendMessage(target, message, index, value);

  // The window may have stopped or restarted the acquisition meanwhile.
  if (generation != Generation || !Acquiring)
    return;
  if (FlagBegin)
    ++InterruptIndex;
  if (CompressorState == 1 && DoseCounter < 0xFFFF)
    ++DoseCounter;
  ApplyCompressor();
  ApplyShutterSeries();
  if (++SamplesSinceProgress >= static_cast<unsigned>(SamplesPerSecond)) {
    SamplesSinceProgress = 0;
    ++ProgressCounter;
  }
}

void TMeasureInterrupt::SwitchCompressor(bool on) {
  CompressorState = on ? 1 : 0;
  ApplyCompressor();
}

void TMeasureInterrupt::ApplyCompressor() {
  const short wanted = CompressorState ? 1 : 0;
  if (wanted == AppliedCompressor || !Device)
    return;
  AppliedCompressor = wanted;
  if (PortConfig.VersionOfHardware != 0) {
    // This bit acts when set: the named words all leave it clear.
    LastSentData = wanted ? static_cast<unsigned short>(LastSentData | BitNebulizer)
                          : static_cast<unsigned short>(LastSentData & ~BitNebulizer);
    CmSendToSerialPort(LastSentData, 2);
  } else {
    CmSendToSerialPort(wanted ? ByteOutputOn + OutputNebulizer : OutputNebulizer, 1);
  }
}

void TMeasureInterrupt::ApplyShutterSeries() {
  if (!RunsOnShutterHead(MeasureMode) || LastSentData != 1 || ShutterRunning || !Device)
    return;
  ShutterRunning = CmSendToSerialPort(ByteShutterSeriesOn, 1);
  ShutterCount = 0;
  ShutterStep = 1;
}

void TMeasureInterrupt::ShowPendingMessage() {
  if (!PendingWarning.empty()) {
    const std::string warning = std::move(PendingWarning);
    PendingWarning.clear();
    if (MessageText)
      MessageText->MessageBoxText(warning, 0, TMessageIcon::Warning);
  }
  if (PendingMessage.empty())
    return;
  const std::string text = std::move(PendingMessage);
  PendingMessage.clear();
  EndMessageGiven = true;
  if (MessageText)
    MessageText->MessageBoxText(text, 0, TMessageIcon::Stop);
}
