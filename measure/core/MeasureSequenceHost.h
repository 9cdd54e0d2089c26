#pragma once

// The window as the test kinds' sequences see it (TSequenceHost): each
// question answered from the core that owns this part, which hands it to
// every sequence it makes.

#include "measure/run/host/SequenceHost.h"

class TMeasureCore;

class TMeasureSequenceHost final : public TSequenceHost {
public:
  explicit TMeasureSequenceHost(TMeasureCore& core) : Core(core) {}
  TMeasureSequenceHost(const TMeasureSequenceHost&) = delete;
  TMeasureSequenceHost& operator=(const TMeasureSequenceHost&) = delete;

  // The link's data and words.
  TMeasureData& Data() override;
  const TMeasureData& Data() const override;
  bool SendToInstrument(unsigned short word) override;
  void ReadInstrument() override;
  void PurgeInstrument() override;
  TLinkClock* LinkClock() override;
  long DemoSamples() const override;
  bool AllocateBuffers(short slot, short kind, bool withVolume) override;
  void ClearSlotCurves(short kind, short slot) override;

  // The run's commands and messages.
  unsigned RunningCommand() const override;
  bool SampleOutsideRun() override;
  void StopTrial() override;
  void PostToSelf(unsigned msg, TParam1 wParam, TParam2 lParam) override;
  void LetEventsThrough() override;

  // The screen and its texts.
  TMeasureView& Screen() override;
  TMessage* Texts() const override;
  void DrawLiveSample(short index) override;
  void WriteLargeParameter() override;
  short LargeParameterDirection() const override;

  // The metronome.
  bool StartMetronome() override;
  void StopMetronome() override;
  void HoldMetronome(bool held) override;

  // The BTPS panel's room air.
  void AirConditions(float& temperatureC, float& pressureHpa) const override;
  float AirHumidityPercent() const override;
  void AdoptBtpsReading(const plethysmography::SensorReading& reading, bool writeSection) override;

  // The calibration and the zero.
  void TakeCalibrationSample(TParam1 index, TParam2 sample) override;
  unsigned short CountedStrokes() const override;
  short PlannedStrokes() const override;
  void SkipStrokes() override;
  void StoreBoxCalibration(bool pressureCalibrated, float referencePa, float constantPa, float leakTimeS) override;
  void ZeroTaken() override;
  bool StartZeroTimer() override;

  // The results and their ranking.
  float ReferenceIvcL() const override;
  TWindowTrials& TrialSet() override;
  const TWindowTrials& TrialSet() const override;
  void RankTrials(short kind) override;
  void ResultChanged(short kind) override;
  void RefreshParamList() override;
  void ClearResult(short kind, short trial) override;
  void SetDirtyFlag() override;
  bool HasUnsavedResults() const override;
  void SaveMeasurement() override;
  void MoveNoteToPrevious() override;

  // The body box's own needs and the kind's settings.
  bool& BoxDoorOpened() override;
  const TPlethysmographSettings& BoxSettings() const override;
  float PatientWeightKg() const override;
  std::string_view SettingsFile() const override;
  float ShutterFlowCorrection() const override;
  float ShutterPressureCorrection() const override;

  // What an evaluation asks beyond the link's data.
  std::array<short, 2> SmoothingPasses() const override;
  bool TimedByBackExtrapolation() const override;
  void ClearTrial(short kind, short trial) override;
  short StoredTrial(short kind) override;
  void ShowStartVolume(float volumeL) override;
  void KeepLostVolume(short slot, float volumeL) override;
  short& GasAnalysisWarnings() override;
  void CalibrationStored() override;

private:
  TMeasureCore& Core;
};
