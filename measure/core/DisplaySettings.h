#pragma once

// How the window shows its numbers and curves: the unit system ("Unit of
// Measurement" "Unit": 0 metric, 1 imperial), the width of the curves' pen
// ("Screen") and the unit a provocation's dose is told in ("Nebulizer").
// The window reads them when it opens. It writes the unit system back when
// it closes, but only one it read or the user switched: a window that never
// read it leaves the stored one alone.

#include <string>

class TProfileBatch;

class TDisplaySettings {
public:
  // Borrows the window's settings file, where nothing is read or written
  // while its path is empty, and the window's printing switch: a window that
  // draws for a printout draws with the thin pen.
  TDisplaySettings(const std::string& iniFile, const bool& printing) : IniFile(iniFile), Printing(printing) {}

  void ReadUnitConstants();
  void WriteUnitConstants() const;
  // The user's switch to `unit`, written at once and again at the close.
  void SwitchUnitSystem(short unit);
  // The unit system into the window's one closing write, once.
  void WriteClosing(TProfileBatch& settings);
  // The write of a window that goes without its closing write.
  void WriteUnitIfRead() const;
  void ReadMeasurePenSize();
  void ReadDoseUnit();

  short UnitSystem = 0;  // 0 metric, 1 imperial
  short PenSize = 1;
  short DoseUnit = 0;    // 0 ml, 1 mg

private:
  const std::string& IniFile;
  const bool& Printing;
  bool UnitRead = false;  // only a unit system that was read is written back
};
