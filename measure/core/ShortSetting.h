#pragma once

// A 16-bit setting of the settings file: a hand-edited value beyond a short
// is held at the short's limits, never wrapped.

#include "platform/framework/Profile.h"

#include <algorithm>
#include <string_view>

inline short ReadShortSetting(const TProfile& profile, std::string_view key, int defaultValue) {
  return static_cast<short>(std::clamp(profile.GetInt(key, defaultValue), -32768, 32767));
}
