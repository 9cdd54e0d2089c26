#pragma once

// The acquisition of the instrument link (docs/instrument-protocol.md): the
// device is watched in the user-interface thread; arriving bytes are queued
// and the window in pThis gets WM_COMMNOTIFY; its handler calls CommNotify,
// which decodes the queue and posts one data-ready message per sample. The
// port checks open the configured device and ask the instrument who it is.

#include "platform/framework/WindowMessages.h"
#include "platform/portkit/LineQuality.h"
#include "platform/portkit/MeasureData.h"
#include "platform/portkit/Protocol.h"

#include <deque>
#include <functional>
#include <memory>

class TLinkCourier;

class TMeasureInterrupt : public TMeasureData {
public:
  // Opens the configured device: the port or USB device of PortConfig.
  // Tests put their own devices in its place.
  using TDeviceOpener = std::function<std::unique_ptr<TTransport>(const PORT_CONFIG&, TPortError&, std::string& name)>;

  TMeasureInterrupt(unsigned short measureType, TMessage* text);
  ~TMeasureInterrupt() override;

  // Starts the acquisition: opens the device if no port check did (the
  // demonstration replay without a live instrument), switches the
  // instrument's stream on and watches it. Clears the stop request and the
  // end flags; InterruptIndex starts at 0.
  void InitHandler();
  // Stops it: the stream off, the nebulizer off, nothing more is delivered.
  void KillHandler();
  // Called by the window's WM_COMMNOTIFY handler: decodes what has arrived
  // and posts the data-ready messages; shows the message of an end flag.
  void CommNotify(TParam1 device);
  // Polled while pThis is null: decodes what has arrived into the zero
  // rings and the sensor words, InterruptIndex counting every sample. No
  // sample is taken once InterruptIndex has reached `upTo`: a reader that
  // wants the first samples of the stream (a zero read while the patient
  // rests) must not have them pushed out of its rings by later ones that
  // arrived in the same batch after the host was held up.
  void ReadDataFromSerialPortToBuffer(TParam1 device, unsigned short upTo = 0xFFFF);
  // Drops what waits in the port and in the link.
  void ClearQueues(TParam1 device);

  // Port checks. TestSerialPort opens the configured device and asks the
  // instrument for its version and capabilities; the device stays open for
  // the acquisition. LastPortError says why it failed.
  bool TestSerialPort();
  // The same, showing the reason of a failure when `showMessages` is set.
  bool VerifySerialPort(bool showMessages);
  // A device on a port of its own (the nebulizer): port 0 to 5.
  bool TestConfiguration(short delayCycle, short port, bool showMessages);
  // The demonstration replay takes the instrument's place.
  bool TestDemo();
  // A window that shows a stored test needs no instrument until a command
  // asks for one: the port check of its settings waits until then, and no
  // port is opened meanwhile.
  void DeferPortCheck();
  // The check that waits, if one does, saying why it failed: true when
  // none waits or the instrument answered. A failed check waits on for the
  // next command; any other port check ends the wait.
  bool CheckDeferredPort();
  bool IsPortCheckDeferred() const { return PortCheckDeferred; }
  // Stops the acquisition and closes the device, putting back its settings.
  void RestoreSerialPort();

  // The window that holds this link: the samples it is notified of are
  // its own run's, never a nebulizer window's. Null for a link of its own
  // (a port test, the service page).
  void SetOwner(const TEventHandler* window) { Owner = window; }

  void SetClock(std::shared_ptr<TLinkClock> clock);
  // An empty opener puts the configured ports back.
  void SetDeviceOpener(TDeviceOpener opener);

  // How the link fared with the stream.
  std::uint64_t RejectedFrames() const { return Decoder.RejectedFrames(); }
  std::uint64_t NoiseBytes() const { return Decoder.NoiseBytes(); }
  std::uint64_t InterpolatedSamples() const { return Interpolated; }
  // Samples filled in within the last second of the acquisition.
  std::size_t FilledInLastSecond() const { return Line.FilledInLastSecond(); }
  // What the line damaged in the acquisition now running or last run:
  // frames that failed their check and samples filled in from their
  // neighbours, and whether the user was already warned of a bad line. A
  // few damaged frames keep the trial whole, yet its stored samples are
  // then partly the link's, which the user may want to know.
  struct TRepairs {
    std::uint64_t RejectedFrames = 0;
    std::uint64_t FilledInSamples = 0;
    bool Warned = false;
    // Something was made good that nobody was told of.
    bool Untold() const { return !Warned && (RejectedFrames != 0 || FilledInSamples != 0); }
  };
  TRepairs AcquisitionRepairs() const {
    return {Decoder.RejectedFrames() - AtStart.Rejected, Interpolated - AtStart.Interpolated, LineWarned};
  }
  std::uint64_t OverrunBytes() const { return Overrun; }
  // Bytes the line has brought so far, for a caller that watches it advance.
  std::uint64_t ReceivedBytes() const { return BytesRead; }
  bool IsAcquiring() const { return Acquiring; }
  // Switches the nebulizer's compressor and tells the instrument at once:
  // whatever the caller does next (a wait), the compressor sprays no longer
  // than the program counts.
  void SwitchCompressor(bool on);

  static constexpr int SilenceLimitMs = 2000;
  static constexpr int MaxInterpolatedGap = 10;
  static constexpr int IdentifyTimeoutMs = 300;
  static constexpr int IdentifyAttempts = 3;

private:
  friend class TLinkCourier;

  bool OpenConfiguredDevice();
  std::optional<InstrumentProtocol::TIdentity> Identify();
  std::string PortErrorText(const TPortError& error, const std::string& name) const;
  bool Check(bool showMessages);
  void InstallDevice(std::unique_ptr<TTransport> device, bool live);
  void CloseDevice();

  void OnDeviceReady();
  // Moves what has arrived into the input queue; true when something came.
  bool ReadArrived();
  void NotifyWindow();
  // Ends the run when no valid sample frame came for SilenceLimitMs, saying
  // whether nothing came or only bytes that were no frame.
  void CheckSilence();
  // A valid sample frame arrived: the line is alive.
  void NoteSampleFrame();
  // Whether the samples now arriving are taken for their flow (a trial, a
  // zero, a calibration), so that the sensor's range matters.
  bool MeasuresFlow() const;
  // A sample whose measured flow stands at the end of the sensor's range
  // ends the run (once, with its message); true for it and every sample
  // after it.
  bool Saturated(const InstrumentProtocol::TSample& sample);
  void ProcessInput(bool deliver, unsigned short upTo = 0xFFFF);
  void Accept(const InstrumentProtocol::TSample& sample, bool deliver);
  // Counts a sample into the line's quality; warns once an acquisition and
  // marks the trial when the line has gone bad.
  void WatchLine(bool filledIn);
  void Store(const InstrumentProtocol::TSample& sample, unsigned short index);
  void Deliver();
  // The window is handed the samples as it takes them; while it has
  // PendingLimit of them not yet taken, the link reads no further and what
  // follows waits on the line.
  void PauseReading();
  void ResumeReading();
  void SendNotify(unsigned generation);
  void ApplyCompressor();
  // The window arms a shutter head's series in the shutter test by setting
  // LastSentData to 1: the series byte goes out once, and ShutterRunning
  // says so until the acquisition ends.
  void ApplyShutterSeries();
  void ShowPendingMessage();
  std::vector<InstrumentProtocol::TSample> DemoSamples() const;

  const TEventHandler* Owner = nullptr;
  bool PortCheckDeferred = false;
  TDeviceOpener OpenDevice;
  PORT_CONFIG OpenedWith;  // the settings the live device was opened with
  std::unique_ptr<TLinkCourier> Courier;
  InstrumentProtocol::TFrameDecoder Decoder;
  std::deque<InstrumentProtocol::TSample> Pending;  // decoded, not yet delivered
  bool ReadingPaused = false;
  std::unique_ptr<TLinkClock::TTimer> Watchdog;
  bool Acquiring = false;
  bool NotifyPending = false;
  unsigned Generation = 0;  // deliveries of an earlier acquisition are dropped
  std::int64_t LastFrameMs = 0;  // when the last valid sample frame arrived
  std::uint64_t BytesRead = 0;   // bytes handed to the decoder
  // The line's counts at the last valid sample frame.
  struct TLineCounts {
    std::uint64_t Bytes = 0;
    std::uint64_t Rejected = 0;
  } AtLastFrame;
  bool HaveLastSample = false;
  InstrumentProtocol::TSample LastSample;
  std::uint32_t FrameCounter = 0;
  unsigned SamplesSinceProgress = 0;
  short AppliedCompressor = 0;
  bool VersionAsked = false;
  std::uint64_t Interpolated = 0;
  std::uint64_t Overrun = 0;
  // The cumulative counts when the acquisition started.
  struct TStartCounts {
    std::uint64_t Rejected = 0;
    std::uint64_t Interpolated = 0;
  } AtStart;
  TLineQuality Line;
  bool LineWarned = false;
  std::string PendingWarning;  // shown by the next notification; the run goes on
};
