// The window's lasting settings in the ini file. Each reader opens its
// section, reads with a default and closes it again; nothing is cached. A
// hand-edited value out of range is clamped to what the instrument can do.
// The groups of settings are read by their classes (DisplaySettings.h,
// ShutterParams.h, LinkDataSettings.h); here is what the window reads when.

#include "measure/core/MeasureCore.h"
#include "measure/results/ParamList.h"

#include "platform/framework/ProfileBatch.h"
#include "common/Utf8.h"

#include <utility>

short TMeasureCore::SoundFrequency = 800;
short TMeasureCore::SoundTime = 50;

void TMeasureCore::SetIniFile(std::string_view path) { IniFile = std::string(Utf8::Truncate(path, IniPathLength)); }

void TMeasureCore::ReadWindowSettings() {
  Display.ReadUnitConstans();
  LinkDataSet.ReadDelayCounterConstans();
  LinkDataSet.ReadLimits();
  Display.ReadMeasurePenSize();
  Display.ReadDoseUnit();
  WindowCommands.ReadAnimationSettings();
  if (TMeasureSequence* const kind = SequenceOf(MeasureType))
    kind->ReadSettings();
}

void TMeasureCore::ReadParameterSettings() {
  // A plethysmograph family instrument keeps its metronome apart.
  if (InstrumentType != 0 && (InstrumentType & 0xE0) == 0)
    BreathingSet.ReadPlethyShutterParams();
  else
    BreathingSet.ReadShutterParams();
  if (HasInstrument && InstrumentType != 0)
    Record.Calibrated = Record.WasInstrumentCalibrating();
}

void TMeasureCore::WriteClosingSettings(TProfileBatch& settings) {
  // Always in this order (the display, the rhinomanometry's method, the
  // list), so that a new file's sections stand in the same order every
  // time.
  Display.WriteClosing(settings);
  if (std::exchange(RhinoState().SettingsRead, false))
    WriteRhinoAlgorithm(settings, RhinoState().Algorithm);
  if (ParamList)
    ParamList->WriteClosingSettings(settings);
}
