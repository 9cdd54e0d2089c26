#pragma once

// What the calibration record reads of the window (TCalibrationRecordSource),
// answered from the core that owns this part.

#include "measure/run/host/CalibrationRecordSource.h"

class TMeasureCore;

class TMeasureCalibrationSource final : public TCalibrationRecordSource {
public:
  explicit TMeasureCalibrationSource(TMeasureCore& core) : Core(core) {}
  TMeasureCalibrationSource(const TMeasureCalibrationSource&) = delete;
  TMeasureCalibrationSource& operator=(const TMeasureCalibrationSource&) = delete;

  std::string_view SettingsFile() const override;
  const TMeasureData& Data() const override;
  const TMeasureSequence* ShownKindSequence() const override;
  short ChosenInstrument() const override;
  bool ComparesResults() const override;
  short GasWarnings() const override;
  std::string_view ReminderDatePicture() const override;
  std::string_view ReminderTimePicture() const override;
  TMessage* Texts() const override;

private:
  const TMeasureCore& Core;
};
