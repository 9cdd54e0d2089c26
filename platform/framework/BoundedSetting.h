#pragma once

// Numbers of the settings file that an instrument's test takes: a value
// that is no number ("abc", "nan", "12x") or one outside what an
// instrument can have (a cabin of 1e30 L, a flow constant of -1, a timer
// period of 2^31 ms) would turn results into nonsense, or hold the program,
// without a word. Such a value is recorded for the caller to name, and the
// default is used in its place. A key that is missing or empty is no
// hand edit: it takes its default silently.

#include "common/ReplacedSetting.h"
#include "common/SettingKey.h"

#include <optional>
#include <string_view>
#include <vector>

class TProfile;

namespace BoundedSetting {

// The number the whole text holds (blanks around it and one leading plus
// sign allowed); nothing when it holds none or has anything after it.
std::optional<double> Parse(std::string_view text);

// A number within low to high, the bounds included.
double Number(const TProfile& profile, std::string_view key, double fallback, double low, double high,
              std::vector<TReplacedSetting>& replaced);

// A whole number within low to high, the bounds included ("1.5" is none).
int Whole(const TProfile& profile, std::string_view key, int fallback, int low, int high,
          std::vector<TReplacedSetting>& replaced);

// The number of a declared key, whole or not as it is declared, within its
// bounds.
double Read(const TProfile& profile, const TNumberKey& key, std::vector<TReplacedSetting>& replaced);

// A declared whole-number key, held within its bounds as every reader of it
// holds it (ReadSetting); a written value it does not take as it stands (no
// number, a fraction, a value beyond a bound) is named with the value used.
int Held(const TProfile& profile, const TSettingKey& key, std::vector<TReplacedSetting>& replaced);

// The text a replacement names as used: "960", "0.6", "1.66667".
std::string Shown(double value);

}  // namespace BoundedSetting
