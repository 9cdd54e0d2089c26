#pragma once

// The measurement window as far as a test kind's sequence sees it, with no
// window: the link's data, a screen the test gives, every question answered
// from the fields below and every call that acts recorded. A sequence that
// runs over it reaches nothing of TMeasureCore.

#include "measure/core/MeasureView.h"
#include "measure/run/Sequence.h"
#include "measure/run/TrialRanking.h"

#include "common/PushedSettings.h"
#include "platform/portkit/MeasureData.h"

#include <array>
#include <utility>
#include <vector>

class TFakeSequenceHost : public TSequenceHost {
public:
  TFakeSequenceHost(short kind, TMeasureView& screen) : Link(kind, nullptr), View(screen) {}
  virtual ~TFakeSequenceHost() = default;

  TMeasureData& Data() override { return Link; }
  const TMeasureData& Data() const override { return Link; }
  bool SendToInstrument(unsigned short word) override {
    Words.push_back(word);
    return true;
  }
  void PostToSelf(unsigned, TParam1, TParam2) override { ++Posted; }
  TMeasureView& Screen() override { return View; }
  TMessage* Texts() const override { return nullptr; }
  TLinkClock* LinkClock() override { return nullptr; }

  unsigned RunningCommand() const override { return Running; }
  bool SampleOutsideRun() override { return Running == 0 || Link.StopRequest != 0; }
  bool& BoxDoorOpened() override { return DoorOpened; }
  long DemoSamples() const override { return DemoLimit; }
  const TPlethysmographSettings& BoxSettings() const override { return Settings; }
  float PatientWeightKg() const override { return WeightKg; }
  void AirConditions(float& temperatureC, float& pressureHpa) const override {
    temperatureC = TemperatureC;
    pressureHpa = PressureHpa;
  }
  float AirHumidityPercent() const override { return HumidityPercent; }
  void AdoptBtpsReading(const plethysmography::SensorReading&, bool) override {}
  void LetEventsThrough() override {}
  void ReadInstrument() override {}
  void PurgeInstrument() override { ++Purges; }
  bool StartMetronome() override {
    ++MetronomesStarted;
    return MetronomeRuns = true;
  }
  void StopMetronome() override {
    ++MetronomesStopped;
    MetronomeRuns = false;
  }
  void HoldMetronome(bool) override {}
  void DrawLiveSample(short index) override { Shown.push_back(index); }
  void WriteLargeParameter() override {}
  short LargeParameterDirection() const override { return 0; }
  void TakeCalibrationSample(TParam1, TParam2) override {}
  unsigned short CountedStrokes() const override { return 0; }
  short PlannedStrokes() const override { return 10; }
  void SkipStrokes() override {}
  void StoreBoxCalibration(bool, float, float, float) override {}
  void ZeroTaken() override { ZeroDone = true; }
  bool StartZeroTimer() override {
    ++ZeroTimers;
    return true;
  }
  float ReferenceIvcL() const override { return 0.0f; }
  int& SearchReadoutSteps() override { return ReadoutSteps; }
  int& SearchReadoutTrial() override { return ReadoutTrial; }
  // The window's own ranking, into the link's trial order.
  void RankTrials(short kind) override {
    Ranked.push_back(kind);
    Link.TrialOrder = RankedTrials(kind, Link);
  }
  void ResultChanged(short) override {}
  void RefreshParamList() override { ++ListUpdates; }
  void ClearResult(short kind, short trial) override { Link.ClearParamsBuffer(kind, trial); }
  void SetDirtyFlag() override { ++DirtyFlagsSet; }
  float ShutterFlowCorrection() const override { return 1.0f; }
  float ShutterPressureCorrection() const override { return 1.0f; }
  void StopTrial() override {
    ++Stops;
    Running = 0;
  }
  bool HasUnsavedResults() const override { return Unsaved; }
  void SaveMeasurement() override {
    ++Saves;
    Unsaved = false;
  }
  void MoveNoteToPrevious() override {}
  bool AllocateBuffers(short slot, short, bool withVolume) override {
    const auto t = static_cast<std::size_t>(slot);
    Link.Flow[t].assign(TMeasureData::CurveBufferSamples, 0.0f);
    Link.Third[t].assign(TMeasureData::CurveBufferSamples, 0.0f);
    if (withVolume)
      Link.Volume[t].assign(TMeasureData::CurveBufferSamples, 0.0f);
    return true;
  }
  void ClearSlotCurves(short kind, short slot) override { Cleared.push_back({kind, slot}); }
  std::string_view SettingsFile() const override { return {}; }

  std::array<short, 2> SmoothingPasses() const override { return Passes; }
  bool TimedByBackExtrapolation() const override { return BackExtrapolation; }
  void ClearTrial(short kind, short trial) override {
    Link.ClearParamsBuffer(kind, trial);
    ClearedTrials.push_back({kind, trial});
  }
  short StoredTrial(short kind) override { return kind == MEASURE_VC ? StoredVcTrial : 0; }
  void ShowStartVolume(float volumeL) override { StartVolumeL = volumeL; }
  void KeepLostVolume(short slot, float volumeL) override { LostVolumeL[static_cast<std::size_t>(slot)] = volumeL; }
  short& GasAnalysisWarnings() override { return Warnings; }
  void CalibrationStored() override { ++CalibrationsDated; }

  TMeasureData Link;
  TMeasureView& View;
  TPlethysmographSettings Settings;
  unsigned Running = 0;
  bool DoorOpened = false;
  long DemoLimit = 0;
  float WeightKg = 80.0f;
  float TemperatureC = 25.0f;
  float PressureHpa = 1013.0f;
  float HumidityPercent = 30.0f;
  bool MetronomeRuns = false;
  int MetronomesStarted = 0;
  int MetronomesStopped = 0;
  int ReadoutSteps = 0;
  int ReadoutTrial = -1;
  int Purges = 0;
  int Posted = 0;
  int DirtyFlagsSet = 0;
  bool ZeroDone = false;
  int ZeroTimers = 0;
  int ListUpdates = 0;
  int Stops = 0;
  bool Unsaved = false;
  int Saves = 0;
  std::vector<short> Shown;
  std::vector<std::pair<short, short>> Cleared;
  std::vector<unsigned short> Words;
  std::vector<short> Ranked;
  std::array<short, 2> Passes{0, 5};
  bool BackExtrapolation = false;
  std::vector<std::pair<short, short>> ClearedTrials;
  short StoredVcTrial = 0;
  float StartVolumeL = 0.0f;
  std::array<float, 4> LostVolumeL{};
  short Warnings = 0;
  int CalibrationsDated = 0;
};
