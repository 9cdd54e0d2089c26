/*
 * Reads and writes the unit system, pen width and dose unit through TProfile. UnitRead says
 * whether the unit system may be written back: a read or a switch on a named file sets it, and the
 * single closing write clears it.
 */
#include "measure/core/DisplaySettings.h"

#include "platform/framework/Profile.h"
#include "platform/framework/ShortSetting.h"
#include "platform/framework/DoseUnitSetting.h"
#include "platform/framework/ProfileBatch.h"

#include <utility>

void TDisplaySettings::ReadUnitConstants() {
  const TProfile profile("Unit of Measurement", IniFile);
  // Only 0 (metric) and 1 (imperial) exist; anything else would show
  // metric numbers under imperial units.
  UnitSystem = ReadShortSetting(profile, "Unit", 0);
  if (UnitSystem != 0 && UnitSystem != 1)
    UnitSystem = 0;
  // With an empty path nothing was really read, so the closing write leaves the unit out.
  UnitRead = !IniFile.empty();
}

void TDisplaySettings::WriteUnitConstants() const {
  if (IniFile.empty())
    return;
  TProfile profile("Unit of Measurement", IniFile);
  profile.WriteInt("Unit", UnitSystem);
  profile.Flush();
}

void TDisplaySettings::SwitchUnitSystem(short unit) {
  UnitSystem = unit;
  UnitRead = !IniFile.empty();
  WriteUnitConstants();
}

void TDisplaySettings::WriteClosing(TProfileBatch& settings) {
  // std::exchange clears the flag as it tests it, so a second closing write adds nothing.
  if (std::exchange(UnitRead, false))
    settings.In("Unit of Measurement").WriteInt("Unit", UnitSystem);
}

void TDisplaySettings::WriteUnitIfRead() const {
  if (UnitRead)
    WriteUnitConstants();
}

void TDisplaySettings::ReadMeasurePenSize() {
  const TProfile profile("Screen", IniFile);
  PenSize = ReadShortSetting(profile, "PenSizeOfMeasurement", 1);
  // Widths below 1, and any drawing for a printout, fall back to 1.
  if (PenSize < 1 || Printing)
    PenSize = 1;
}

void TDisplaySettings::ReadDoseUnit() { DoseUnit = DoseUnitSetting::Read(IniFile); }
