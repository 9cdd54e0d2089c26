#pragma once

// The shutter test's settings of the spirometer's families ("Shutter"),
// declared once for the measurement window and the settings page.

#include "common/SettingKey.h"

namespace ShutterKeys {

inline constexpr std::string_view Section = "Shutter";

// The breaths a minute the metronome sets for the shutter test.
inline constexpr TSettingKey BreathingRate{Section, "BreathingRate", 23, 10, 30};

// The shutter curve's flow and pressure corrections, per cent of the
// measured values: a hand edit beyond half or one and a half times would
// report a resistance no patient has, so such a value takes the default.
inline constexpr TNumberKey CorrectionOfFlowValue{Section, "CorrectionOfFlowValue", 100, 50, 150, true};
inline constexpr TNumberKey CorrectionOfPressureValue{Section, "CorrectionOfPressureValue", 100, 50, 150, true};

// The metronome's tone (Hz), its length (ms) and its switch. The body box
// keeps keys of these names in its own section, read the same way.
inline constexpr TSettingKey SoundFrequency{Section, "SoundFrequency", 800, 100, 4000};
inline constexpr TSettingKey SoundTime{Section, "SoundTime", 50, 40, 60};
inline constexpr TSettingKey MetronomeEnable{Section, "MetronomEnable", 1, 0, 1};

}  // namespace ShutterKeys
