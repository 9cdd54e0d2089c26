#include "shell/sheets/TestParameters.h"

#include "common/PlethysmographKeys.h"
#include "common/ShutterKeys.h"
#include "platform/framework/BoundedSetting.h"
#include "platform/framework/Profile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace TestParameters {
namespace {

constexpr double NoBound = std::numeric_limits<double>::max();

std::string Print(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string WithPoint(std::string text) {
  std::replace(text.begin(), text.end(), ',', '.');
  return text;
}

std::string WriteTexts(TProfile& p, std::initializer_list<std::pair<std::string_view, std::string>> values) {
  bool ok = true;
  for (const auto& [key, value] : values)
    ok = p.WriteString(key, value) && ok;
  return ok ? std::string() : p.GetLastError();
}

}  // namespace

std::optional<double> ReadNumber(const std::string& text) {
  std::string s = WithPoint(text);
  s.erase(0, s.find_first_not_of(" \t"));
  if (!s.empty() && s[0] == '+')
    s.erase(0, 1);
  double value = 0.0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (error != std::errc() || end == s.data() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

double ReadBounded(const std::string& text, double fallback) {
  constexpr double Limit = 1.0e6;
  return std::clamp(ReadNumber(text).value_or(fallback), -Limit, Limit);
}

std::string Clamp(const std::string& text, double low, double high, int decimals) {
  const std::optional<double> value = ReadNumber(text);
  if (!value)
    return Print(low, decimals);
  if (*value < low)
    return Print(low, decimals);
  if (*value > high)
    return Print(high, decimals);
  return WithPoint(text);
}

// --- Diffusion ----------------------------------------------------------------------

const std::array<TDiffusionField, DiffusionFieldCount>& DiffusionFields() {
  static constexpr std::array<TDiffusionField, DiffusionFieldCount> fields = {{
      {"WashOutVolume", "0", 0, NoBound, 0},
      {"Co2ExtractionCorrection", "95", 90, 100, 0},
      {"FlowTreshold", "10", 1, 200, 0},
      {"HeErrorLimit", "95", 90, 99, 0},
      {"PreparationTime", "15", 2, 25, 0},
      {"PreparationNumber", "10", 2, 10, 0},
      {"MeasureNumberAfterFirstWarning", "5", 1, 10, 0},
      {"BreathHoldTime", "10", 5, 10, 0},
      {"OriginalHeConcentration", "4.8", 1.0, 5.0, 2},
      {"OriginalCoConcentration", "0.3", 0.1, 0.5, 2},
  }};
  return fields;
}

TDiffusionValues ReadDiffusion(const std::string& iniPath) {
  const TProfile p("Diffusion Capacity Parameters", iniPath);
  TDiffusionValues values;
  for (std::size_t i = 0; i < DiffusionFieldCount; ++i)
    values[i] = p.GetString(DiffusionFields()[i].Key, DiffusionFields()[i].Default).substr(0, 100);
  return values;
}

std::string WriteDiffusion(const std::string& iniPath, const TDiffusionValues& values) {
  TProfile p("Diffusion Capacity Parameters", iniPath);
  bool ok = true;
  for (std::size_t i = 0; i < DiffusionFieldCount; ++i)
    ok = p.WriteString(DiffusionFields()[i].Key, values[i]) && ok;
  return ok ? std::string() : p.GetLastError();
}

std::string ClampDiffusion(std::size_t field, const std::string& text) {
  const TDiffusionField& f = DiffusionFields().at(field);
  return Clamp(text, f.Low, f.High, f.Decimals);
}

// --- Shutter -------------------------------------------------------------------------

TShutterValues ReadShutter(const std::string& iniPath) {
  const TSettingKey& rate = ShutterKeys::BreathingRate;
  const TProfile p(ShutterKeys::Section, iniPath);
  TShutterValues v;
  v.MetronomeEnable = p.GetString("MetronomEnable", "1").substr(0, 100);
  // The text as it was written, unless the window takes another rate from
  // it (or none, for a text without a number): then the field shows the
  // one the window takes.
  constexpr int NoNumber = std::numeric_limits<int>::min();
  const int taken = ReadSetting(p, rate);
  v.BreathingRate =
      p.GetInt(rate.Key, NoNumber) == taken ? p.GetString(rate.Key).substr(0, 100) : std::to_string(taken);
  return v;
}

std::string WriteShutter(const std::string& iniPath, const TShutterValues& values) {
  TProfile p(ShutterKeys::Section, iniPath);
  return WriteTexts(
      p, {{"MetronomEnable", values.MetronomeEnable}, {ShutterKeys::BreathingRate.Key, values.BreathingRate}});
}

std::string ClampShutterRate(const std::string& text) {
  const TSettingKey& rate = ShutterKeys::BreathingRate;
  const std::optional<double> value = ReadNumber(text);
  const double whole = value ? std::trunc(*value) : 0.0;
  if (whole < rate.Min)
    return std::to_string(rate.Min);
  if (whole > rate.Max)
    return std::to_string(rate.Max);
  return WithPoint(text);
}

// --- Plethysmograph ---------------------------------------------------------------

TPlethysmographValues ReadPlethysmograph(const std::string& iniPath) {
  namespace K = PlethysmographKeys;
  const TProfile p(K::Section, iniPath);
  TPlethysmographValues v;
  // Read as the box's window reads them, in the same order.
  const auto read = [&](const TNumberKey& key) { return BoundedSetting::Read(p, key, v.Replaced); };
  const auto whole = [&](const TNumberKey& key) { return static_cast<int>(read(key)); };
  v.VolumeOfCabin = whole(K::VolumeOfCabin);
  v.CalibrationVolume = whole(K::CalibrationVolume);
  v.EnableAutomaticBTPS = whole(K::EnableAutomaticBTPS);
  v.NumberOfResistance = whole(K::NumberOfResistance);
  v.NumberOfTGV = whole(K::NumberOfTGV);
  v.ResistanceMethod = whole(K::Matthys) == 0 ? 1 : 0;
  v.ResistanceLoopSelection = whole(K::ResistanceLoopSelection);
  const int deepExpiration = whole(K::DeepExpiration);
  v.ResistanceOfSensor = whole(K::ResistanceOfSensor);
  v.VolumeOfSensor = whole(K::VolumeOfSensor);
  v.BTPSCorrectionEffect = static_cast<float>(read(K::BTPSCorrectionEffect));
  v.BTPSAutoSetStep = ReadAutoSetStep(p, v.Replaced);
  v.InspBTPSCorrectionEffect = static_cast<float>(read(K::InspBTPSCorrectionEffect));
  if (whole(K::EndOfMeasurementWithIVC) != 0)
    v.EndMode = 2;
  else
    v.EndMode = deepExpiration == 0 ? 1 : 0;
  v.MetronomeEnable = p.GetInt("MetronomEnable", 1);
  v.BreathingRate = ReadSetting(p, K::BreathingRate);
  v.BreathingRateHigh = ReadSetting(p, K::BreathingRateHigh);
  v.BarometerOffset = 0;
  return v;
}

std::string WritePlethysmograph(const std::string& iniPath, const TPlethysmographValues& v) {
  namespace K = PlethysmographKeys;
  TProfile p(K::Section, iniPath);
  bool ok = true;
  const auto integer = [&](std::string_view key, int value) { ok = p.WriteInt(key, value) && ok; };
  const auto text = [&](std::string_view key, const std::string& value) { ok = p.WriteString(key, value) && ok; };
  integer(K::VolumeOfCabin.Key, v.VolumeOfCabin);
  integer(K::VolumeOfSensor.Key, v.VolumeOfSensor);
  integer(K::ResistanceOfSensor.Key, v.ResistanceOfSensor);
  integer(K::CalibrationVolume.Key, v.CalibrationVolume);
  integer(K::EnableAutomaticBTPS.Key, v.EnableAutomaticBTPS);
  text(K::BTPSCorrectionEffect.Key, Print(v.BTPSCorrectionEffect, 1));
  text(K::BTPSAutoSetStep.Key, std::to_string(v.BTPSAutoSetStep));
  text(K::InspBTPSCorrectionEffect.Key, Print(v.InspBTPSCorrectionEffect, 1));
  integer("MetronomEnable", v.MetronomeEnable);
  integer(K::BreathingRate.Key, v.BreathingRate);
  integer(K::BreathingRateHigh.Key, v.BreathingRateHigh);
  if (v.EndMode == 2) {
    integer(K::EndOfMeasurementWithIVC.Key, 1);
  } else {
    integer(K::DeepExpiration.Key, v.EndMode == 0 ? 1 : 0);
    integer(K::EndOfMeasurementWithIVC.Key, 0);
  }
  integer(K::Matthys.Key, 1 - v.ResistanceMethod);
  integer(K::ResistanceLoopSelection.Key, v.ResistanceLoopSelection);
  integer(K::NumberOfResistance.Key, v.NumberOfResistance);
  integer(K::NumberOfTGV.Key, v.NumberOfTGV);
  if (v.BarometerOffset != 0)
    integer(K::BarometerOffset.Key, v.BarometerOffset);
  return ok ? std::string() : p.GetLastError();
}

int ReadAutoSetStep(const TProfile& profile, std::vector<TReplacedSetting>& replaced) {
  const TNumberKey& key = PlethysmographKeys::BTPSAutoSetStep;
  const auto fallback = static_cast<int>(key.Default);
  const std::string text = profile.GetString(key.Key, "");
  if (text.find_first_not_of(" \t") == std::string::npos)
    return fallback;
  const std::optional<double> read = BoundedSetting::Parse(text);
  int used = fallback;
  if (read && std::isfinite(*read)) {
    const auto whole = static_cast<int>(std::clamp(std::trunc(*read), -1.0e6, 1.0e6));
    if (whole == 0 || (whole >= 10 && whole <= static_cast<int>(key.Max)))
      return whole;
    used = AutoSetStep(whole);
  }
  replaced.push_back({std::string(key.Key), text, std::to_string(used)});
  return used;
}

int AutoSetStep(int value) {
  if (value == 0)
    return 0;
  value = std::clamp(value, 10, 1000);
  const int step = value < 100 ? 10 : value < 500 ? 50 : 100;
  return value / step * step;
}

std::string ClampAutoSetStep(const std::string& text) {
  const std::optional<double> value = ReadNumber(text);
  const double whole = value ? std::clamp(std::trunc(*value), -1.0e6, 1.0e6) : 0.0;
  return std::to_string(AutoSetStep(static_cast<int>(whole)));
}

std::string ClampHighRate(const std::string& text) {
  const std::optional<double> value = ReadNumber(text);
  if (value && *value == 0.0)
    return WithPoint(text);
  using namespace PlethysmographKeys;
  return Clamp(text, SecondRateFrom, BreathingRateHigh.Max, 0);
}

std::string ClampRate(const std::string& text, int highRate) {
  using namespace PlethysmographKeys;
  return Clamp(text, BreathingRate.Min, highRate != 0 ? SecondRateFrom : BreathingRate.Max, 0);
}

}  // namespace TestParameters
