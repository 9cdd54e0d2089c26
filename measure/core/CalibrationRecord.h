#pragma once

// The record of the instrument's last calibration in the settings file: its
// date and time and the constants it found, in the section of the kind
// shown and the instrument; whether the calibration interval has run out
// since; and the reminder shown when a test is started after it has.

#include "measure/core/CalibrationClock.h"
#include "measure/run/host/CalibrationRecordSource.h"

#include <string>

class TCalibrationRecord {
public:
  // Borrows the window, which owns the record.
  explicit TCalibrationRecord(const TCalibrationRecordSource& window) : Window(window) {}

  // Tests put a clock of their own in the computer's place; an empty one
  // brings the computer's back.
  void SetClock(TLocalClock clock);
  // Today and now on that clock, which the trials' dates take too.
  TLocalMoment Now() const { return Clock(); }
  // The ini section of the record of the kind shown and the instrument.
  std::string CalibrationSection() const;
  // Today's calibration and its constants into the record.
  void WriteLastCalibrateDateAndTime();
  // The parts of the recorded date and time that scan; the others keep
  // what they held.
  void ReadLastCalibrateDateAndTime(int* year, int* month, int* day, int* hour, int* minute, int* second) const;
  // Whether the recorded calibration still holds (always, with no interval).
  bool WasInstrumentCalibrating() const;
  // With an instrument, outside a comparison, when the calibration no longer
  // holds: the reminder, and whether the user chose to calibrate first.
  bool HaveToCalibration();
  // The box's calibration: its constants (the pressure pair only when
  // `pressureCalibrated`) recorded with today's date.
  void StoreBoxCalibration(bool pressureCalibrated, float referencePa, float constantPa, float leakTimeS);

  bool Calibrated = false;          // the calibration holds
  bool CalibrationWritten = false;  // a calibration was recorded in this window
  // The box's constants come from a calibration stored in the settings
  // (or made in this window), not from their defaults.
  bool BoxCalibrationStored = false;
  // The box's constants: its reference pressure and box constant, Pa, and
  // the time constant of its leak, s.
  float BoxReferencePressure = 0.0f;
  float BoxConstant = 0.0f;
  float TimeConstant = 0.0f;

private:
  const TCalibrationRecordSource& Window;
  TLocalClock Clock{LocalNow};
};
