#pragma once

// A 16-bit setting of the settings file, read from a TProfile or from a
// TProfileBatch alike: a hand-edited value beyond a short is held at the
// short's limits, never wrapped.

#include <algorithm>
#include <string_view>

template <typename TIni>
short ReadShortSetting(const TIni& ini, std::string_view key, int defaultValue) {
  return static_cast<short>(std::clamp(ini.GetInt(key, defaultValue), -32768, 32767));
}
