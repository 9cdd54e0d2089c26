#pragma once

// The breathing set of the instrument: the metronome's rate, tone and
// switch and the shutter curve's corrections, from "Shutter" for the
// spirometer's families and from "Plethysmograph Parameters" (the rate and
// the metronome only) for the body box's. A hand-edited value out of range
// is held to what the instrument can do, and named (Replaced).

#include "common/ReplacedSetting.h"

#include <string>
#include <vector>

class TProfile;

class TShutterParams {
public:
  // Borrows the window's settings file, the link data's breathing rate and
  // the metronome's tone, which every window shares.
  TShutterParams(const std::string& iniFile, short& breathingRate, short& soundFrequency, short& soundTime)
      : IniFile(iniFile), BreathingRate(breathingRate), SoundFrequency(soundFrequency), SoundTime(soundTime) {}

  void ReadShutterParams();
  void ReadPlethyShutterParams();

  short MetronomeEnable = 1;
  // The shutter curve's flow and pressure as factors of the "Shutter"
  // percentages.
  float FlowCorrection = 1.0f;
  float PressureCorrection = 1.0f;
  // The hand-edited values the last read did not take as they stood, for
  // the window to name; of the section that read them.
  std::vector<TReplacedSetting> Replaced;

private:
  // The metronome's tone and switch, alike in both sections.
  void ReadMetronome(const TProfile& profile);

  const std::string& IniFile;
  short& BreathingRate;
  short& SoundFrequency;
  short& SoundTime;
};
