#pragma once

// What the calibration record reads of the window: the settings file it is
// kept in; the link's data (its factors and gas constants, the pressure
// losses, the interval, the kind shown and whether an instrument is
// attached); the sequence of the kind shown, which may name the record's
// section itself; the instrument chosen; whether two results are compared;
// the gas analysis's warnings it stores; and the pictures and texts of its
// reminder.

#include <string_view>

class TMeasureData;
class TMeasureSequence;
class TMessage;

class TCalibrationRecordSource {
public:
  virtual std::string_view SettingsFile() const = 0;
  virtual const TMeasureData& Data() const = 0;
  // Null for a kind without a sequence.
  virtual const TMeasureSequence* ShownKindSequence() const = 0;
  // 1 to 4; 3 the diffusion unit, 4 the body box.
  virtual short ChosenInstrument() const = 0;
  virtual bool ComparesResults() const = 0;
  virtual short GasWarnings() const = 0;
  virtual std::string_view ReminderDatePicture() const = 0;
  virtual std::string_view ReminderTimePicture() const = 0;
  virtual TMessage* Texts() const = 0;

protected:
  ~TCalibrationRecordSource() = default;
};
