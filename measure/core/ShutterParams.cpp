/*
 * Fills the breathing settings from one of two ini sections, writing the rate and the tone through
 * the borrowed references and collecting each held value in Replaced. Both readers clear Replaced
 * first, so it names only the section read last. The plethysmograph reader leaves the two
 * corrections as they were.
 */
#include "measure/core/ShutterParams.h"

#include "common/PlethysmographKeys.h"
#include "common/ShutterKeys.h"
#include "platform/framework/BoundedSetting.h"
#include "platform/framework/Profile.h"
#include "platform/portkit/shutter/ShutterCurve.h"

void TShutterParams::ReadShutterParams() {
  const TProfile profile(ShutterKeys::Section, IniFile);
  Replaced.clear();
  BreathingRate = static_cast<short>(BoundedSetting::Held(profile, ShutterKeys::BreathingRate, Replaced));
  ReadMetronome(profile);
  FlowCorrection = static_cast<float>(
      shutter::CorrectionFactor(static_cast<int>(BoundedSetting::Read(profile, ShutterKeys::CorrectionOfFlowValue, Replaced))));
  PressureCorrection = static_cast<float>(shutter::CorrectionFactor(
      static_cast<int>(BoundedSetting::Read(profile, ShutterKeys::CorrectionOfPressureValue, Replaced))));
}

void TShutterParams::ReadPlethyShutterParams() {
  const TProfile profile(PlethysmographKeys::Section, IniFile);
  Replaced.clear();
  BreathingRate = static_cast<short>(BoundedSetting::Held(profile, PlethysmographKeys::BreathingRate, Replaced));
  // The second rate is taken when the bar switches to it; read here so that
  // a hand edit of it is named with the first.
  BoundedSetting::Held(profile, PlethysmographKeys::BreathingRateHigh, Replaced);
  ReadMetronome(profile);
}

// Reads the tone and the switch with the shutter's keys in either section, appending to Replaced
// after the rate.
void TShutterParams::ReadMetronome(const TProfile& profile) {
  SoundFrequency = static_cast<short>(BoundedSetting::Held(profile, ShutterKeys::SoundFrequency, Replaced));
  SoundTime = static_cast<short>(BoundedSetting::Held(profile, ShutterKeys::SoundTime, Replaced));
  MetronomeEnable = static_cast<short>(BoundedSetting::Held(profile, ShutterKeys::MetronomeEnable, Replaced));
}
