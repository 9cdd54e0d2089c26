/*
 * Each fake answers its part's questions with fixed values or with public fields a test sets
 * beforehand, and keeps counters or lists of the calls that act, for the test to check afterwards.
 * Some fakes hold references into another's state: the run fake and the results fake read the
 * TMeasureData owned by a link fake, and the evaluation fake clears records in a TWindowTrials it
 * is handed, such as the results fake's Trials. Those owners must therefore be constructed first
 * and outlive the fakes that refer to them. Reading the instrument does nothing, so samples reach
 * a sequence only through what the test writes into Link.
 */
#pragma once

// The measurement window as far as a test kind's sequence sees it, with no
// window, in the parts of TSequenceHost: each fake answers its part's
// questions from the fields below and records every call that acts. A
// test's host derives from the fakes of the parts its sequence takes, so a
// sequence that runs over it reaches nothing of TMeasureCore, nor any part
// it does not declare.

#include "measure/core/MeasureView.h"
#include "measure/run/TrialRanking.h"
#include "measure/run/host/SequenceHost.h"

#include "common/PushedSettings.h"
#include "platform/portkit/MeasureData.h"

#include <array>
#include <utility>
#include <vector>

class TFakeLink : public TSequenceLink {
public:
  // The kind goes straight to the TMeasureData the fake owns, which every other fake of the host
  // may read through Data().
  explicit TFakeLink(short kind) : Link(kind, nullptr) {}
  virtual ~TFakeLink() = default;

  TMeasureData& Data() override { return Link; }
  const TMeasureData& Data() const override { return Link; }
  // Words are appended in the order sent and every send reports success, so a sequence never sees
  // a failed instrument write.
  bool SendToInstrument(unsigned short word) override {
    Words.push_back(word);
    return true;
  }
  void ReadInstrument() override {}
  void PurgeInstrument() override { ++Purges; }
  TLinkClock* LinkClock() override { return nullptr; }
  // DemoLimit starts at 0, so a sequence sees no demo samples unless the test sets them.
  long DemoSamples() const override { return DemoLimit; }
  // Like the real allocation, Flow and Third of the slot are sized to CurveBufferSamples and
  // zeroed, Volume only when withVolume is set; the second argument is ignored and the answer is
  // always true. Because assign replaces the contents, a second allocation of the slot zeroes its
  // samples again.
  bool AllocateBuffers(short slot, short, bool withVolume) override {
    const auto t = static_cast<std::size_t>(slot);
    Link.Flow[t].assign(TMeasureData::CurveBufferSamples, 0.0f);
    Link.Third[t].assign(TMeasureData::CurveBufferSamples, 0.0f);
    if (withVolume)
      Link.Volume[t].assign(TMeasureData::CurveBufferSamples, 0.0f);
    return true;
  }
  // Only logged as a kind and slot pair; no curve is touched.
  void ClearSlotCurves(short kind, short slot) override { Cleared.push_back({kind, slot}); }

  TMeasureData Link;
  std::vector<unsigned short> Words;
  int Purges = 0;
  long DemoLimit = 0;
  std::vector<std::pair<short, short>> Cleared;
};

class TFakeRun : public TSequenceRun {
public:
  // A sample is outside the run when none runs or the link asks to stop.
  explicit TFakeRun(const TMeasureData& link) : RunLink(link) {}
  virtual ~TFakeRun() = default;

  unsigned RunningCommand() const override { return Running; }
  bool SampleOutsideRun() override { return Running == 0 || RunLink.StopRequest != 0; }
  // Clearing Running makes every later SampleOutsideRun answer true until the test sets a command
  // again.
  void StopTrial() override {
    ++Stops;
    Running = 0;
  }
  // The message is only counted, never dispatched.
  void PostToSelf(unsigned, TParam1, TParam2) override { ++Posted; }
  void LetEventsThrough() override {}

  // A reference to the link fake's data, so a test that sets StopRequest there ends the run.
  const TMeasureData& RunLink;
  unsigned Running = 0;
  int Stops = 0;
  int Posted = 0;
};

class TFakeScreen : public TSequenceScreen {
public:
  explicit TFakeScreen(TMeasureView& screen) : View(screen) {}
  virtual ~TFakeScreen() = default;

  TMeasureView& Screen() override { return View; }
  TMessage* Texts() const override { return nullptr; }
  // Indices are kept in the order drawn, duplicates included.
  void DrawLiveSample(short index) override { Shown.push_back(index); }
  void WriteLargeParameter() override {}
  short LargeParameterDirection() const override { return 0; }

  TMeasureView& View;
  std::vector<short> Shown;
};

class TFakeMetronome : public TSequenceMetronome {
public:
  virtual ~TFakeMetronome() = default;

  // The assignment yields true, so starting always succeeds and marks the metronome as running.
  bool StartMetronome() override {
    ++MetronomesStarted;
    return MetronomeRuns = true;
  }
  void StopMetronome() override {
    ++MetronomesStopped;
    MetronomeRuns = false;
  }
  void HoldMetronome(bool) override {}

  bool MetronomeRuns = false;
  int MetronomesStarted = 0;
  int MetronomesStopped = 0;
};

class TFakeAir : public TSequenceAir {
public:
  virtual ~TFakeAir() = default;

  // A room of 25 °C and 1013 hPa unless the test changes the fields.
  void AirConditions(float& temperatureC, float& pressureHpa) const override {
    temperatureC = TemperatureC;
    pressureHpa = PressureHpa;
  }
  float AirHumidityPercent() const override { return HumidityPercent; }
  // Readings are dropped, so the air fields stay as the test set them.
  void AdoptBtpsReading(const plethysmography::SensorReading&, bool) override {}

  float TemperatureC = 25.0f;
  float PressureHpa = 1013.0f;
  float HumidityPercent = 30.0f;
};

class TFakeCalibration : public TSequenceCalibration {
public:
  virtual ~TFakeCalibration() = default;

  void TakeCalibrationSample(TParam1, TParam2) override {}
  // No stroke is ever counted while ten are planned, and a stored box calibration is discarded.
  unsigned short CountedStrokes() const override { return 0; }
  short PlannedStrokes() const override { return 10; }
  void SkipStrokes() override {}
  void StoreBoxCalibration(bool, float, float, float) override {}
};

class TFakeZero : public TSequenceZero {
public:
  virtual ~TFakeZero() = default;

  void ZeroTaken() override { ZeroDone = true; }
  // Every start succeeds and is counted; ZeroTaken alone sets ZeroDone.
  bool StartZeroTimer() override {
    ++ZeroTimers;
    return true;
  }

  bool ZeroDone = false;
  int ZeroTimers = 0;
};

class TFakeResults : public TSequenceResults {
public:
  // The ranking reads the link's diffusion settings; the trials are the
  // fake window's own.
  explicit TFakeResults(TMeasureData& link) : ResultLink(link) {}
  virtual ~TFakeResults() = default;

  TWindowTrials& TrialSet() override { return Trials; }
  const TWindowTrials& TrialSet() const override { return Trials; }

  float ReferenceIvcL() const override { return 0.0f; }
  // The window's own ranking, into the trial order.
  void RankTrials(short kind) override {
    // Each kind ranked is logged before its order is replaced by the shared ranking of the fake's
    // trials.
    Ranked.push_back(kind);
    Trials.TrialOrder = RankedTrials(kind, Trials, ResultLink);
  }
  void ResultChanged(short) override {}
  void RefreshParamList() override { ++ListUpdates; }
  void ClearResult(short kind, short trial) override { Trials.ClearRecord(kind, trial); }
  void SetDirtyFlag() override { ++DirtyFlagsSet; }
  bool HasUnsavedResults() const override { return Unsaved; }
  // Saving clears Unsaved, so HasUnsavedResults answers false afterwards.
  void SaveMeasurement() override {
    ++Saves;
    Unsaved = false;
  }
  void MoveNoteToPrevious() override {}

  TMeasureData& ResultLink;
  TWindowTrials Trials;
  std::vector<short> Ranked;
  int ListUpdates = 0;
  int DirtyFlagsSet = 0;
  bool Unsaved = false;
  int Saves = 0;
};

class TFakeBox : public TSequenceBox {
public:
  virtual ~TFakeBox() = default;

  // A reference, so the sequence sets or clears DoorOpened directly.
  bool& BoxDoorOpened() override { return DoorOpened; }
  const TPlethysmographSettings& BoxSettings() const override { return Settings; }
  float PatientWeightKg() const override { return WeightKg; }

  bool DoorOpened = false;
  TPlethysmographSettings Settings;
  float WeightKg = 80.0f;
};

class TFakeSettings : public TSequenceSettings {
public:
  virtual ~TFakeSettings() = default;

  std::string_view SettingsFile() const override { return {}; }
  float ShutterFlowCorrection() const override { return 1.0f; }
  float ShutterPressureCorrection() const override { return 1.0f; }
};

class TFakeEvaluation : public TEvaluationHost {
public:
  // A trial cleared is the fake window's.
  explicit TFakeEvaluation(TWindowTrials& trials) : EvaluationTrials(trials) {}
  virtual ~TFakeEvaluation() = default;

  std::array<short, 2> SmoothingPasses() const override { return Passes; }
  bool TimedByBackExtrapolation() const override { return BackExtrapolation; }
  // The record is cleared in the trials handed in and the pair is logged, so a test can check
  // both.
  void ClearTrial(short kind, short trial) override {
    EvaluationTrials.ClearRecord(kind, trial);
    ClearedTrials.push_back({kind, trial});
  }
  // Only VC has a stored trial; every other kind answers 0.
  short StoredTrial(short kind) override { return kind == MEASURE_VC ? StoredVcTrial : 0; }
  void ShowStartVolume(float volumeL) override { StartVolumeL = volumeL; }
  // The slot indexes LostVolumeL, which has room for slots 0 to 3 only.
  void KeepLostVolume(short slot, float volumeL) override { LostVolumeL[static_cast<std::size_t>(slot)] = volumeL; }
  // A reference, so the sequence counts its warnings straight into Warnings.
  short& GasAnalysisWarnings() override { return Warnings; }
  void CalibrationStored() override { ++CalibrationsDated; }

  TWindowTrials& EvaluationTrials;
  // By default no smoothing in the first pass and five in the second.
  std::array<short, 2> Passes{0, 5};
  bool BackExtrapolation = false;
  std::vector<std::pair<short, short>> ClearedTrials;
  short StoredVcTrial = 0;
  float StartVolumeL = 0.0f;
  std::array<float, 4> LostVolumeL{};
  short Warnings = 0;
  int CalibrationsDated = 0;
};
