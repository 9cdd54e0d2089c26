#pragma once

// The parameters of the special tests that the sheets keep: the diffusion
// test ("Diffusion Capacity Parameters"), the shutter test ("Shutter") and
// the body plethysmograph ("Plethysmograph Parameters"). Each is read and
// written here; a field that leaves its range is brought back to the bound
// when the user leaves it, and a decimal comma is read as a point.

#include "common/PlethysmographKeys.h"
#include "common/ReplacedSetting.h"
#include "common/ShutterKeys.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

class TProfile;

namespace TestParameters {

// A number typed into a field: a decimal comma counts as a point; nothing
// when the field holds no number.
std::optional<double> ReadNumber(const std::string& text);
// The number of a text kept within ±1e6 (a hand-edited settings file may
// hold any), or `fallback` when it holds none.
double ReadBounded(const std::string& text, double fallback);
// The field as it stands when it is a number within low..high (rewritten
// with a point for a comma), else the bound or, for no number, the lower
// bound, printed with `decimals` places.
std::string Clamp(const std::string& text, double low, double high, int decimals);

// --- Diffusion ----------------------------------------------------------------------
struct TDiffusionField {
  const char* Key;
  const char* Default;
  double Low;
  double High;  // no upper bound: a huge number
  int Decimals;
};
inline constexpr std::size_t DiffusionFieldCount = 10;
const std::array<TDiffusionField, DiffusionFieldCount>& DiffusionFields();
using TDiffusionValues = std::array<std::string, DiffusionFieldCount>;
TDiffusionValues ReadDiffusion(const std::string& iniPath);
std::string WriteDiffusion(const std::string& iniPath, const TDiffusionValues& values);
std::string ClampDiffusion(std::size_t field, const std::string& text);

// --- Shutter -------------------------------------------------------------------------
struct TShutterValues {
  std::string MetronomeEnable = "1";
  std::string BreathingRate = std::to_string(ShutterKeys::BreathingRate.Default);
};
TShutterValues ReadShutter(const std::string& iniPath);
std::string WriteShutter(const std::string& iniPath, const TShutterValues& values);
// 10 to 30 per minute, on the field's whole number.
std::string ClampShutterRate(const std::string& text);

// --- Plethysmograph ---------------------------------------------------------------
struct TPlethysmographValues {
  int VolumeOfCabin = static_cast<int>(PlethysmographKeys::VolumeOfCabin.Default);
  int VolumeOfSensor = static_cast<int>(PlethysmographKeys::VolumeOfSensor.Default);
  int ResistanceOfSensor = static_cast<int>(PlethysmographKeys::ResistanceOfSensor.Default);
  int CalibrationVolume = static_cast<int>(PlethysmographKeys::CalibrationVolume.Default);
  int MetronomeEnable = 1;
  int BreathingRateHigh = PlethysmographKeys::BreathingRateHigh.Default;
  int BreathingRate = PlethysmographKeys::BreathingRate.Default;
  int EndMode = 0;           // 0 deep expiration, 1 without, 2 with IVC
  int ResistanceMethod = 1;  // list index: 1 - Matthys
  int ResistanceLoopSelection = 0;
  int NumberOfResistance = static_cast<int>(PlethysmographKeys::NumberOfResistance.Default);
  int NumberOfTGV = static_cast<int>(PlethysmographKeys::NumberOfTGV.Default);
  int BarometerOffset = 0;  // written only when nonzero
  int EnableAutomaticBTPS = static_cast<int>(PlethysmographKeys::EnableAutomaticBTPS.Default);
  int BTPSAutoSetStep = static_cast<int>(PlethysmographKeys::BTPSAutoSetStep.Default);
  float BTPSCorrectionEffect = static_cast<float>(PlethysmographKeys::BTPSCorrectionEffect.Default);
  float InspBTPSCorrectionEffect = static_cast<float>(PlethysmographKeys::InspBTPSCorrectionEffect.Default);
  // Keys read as no box has them: the default is shown in their place.
  std::vector<TReplacedSetting> Replaced;
};
TPlethysmographValues ReadPlethysmograph(const std::string& iniPath);
std::string WritePlethysmograph(const std::string& iniPath, const TPlethysmographValues& values);

// The steps of the automatic BTPS setting: 0, or 10 to 1000 in steps of 10
// below 100, of 50 below 500 and of 100 from there.
int AutoSetStep(int value);
// The steps of the artefact search, which the evaluation runs once for
// each: 0 (no search) or 10 to 1000 as the settings page keeps it. A
// hand-edited value beyond that (a billion steps would hold the program for
// hours) is brought to the page's nearest and named.
int ReadAutoSetStep(const TProfile& profile, std::vector<TReplacedSetting>& replaced);
std::string ClampAutoSetStep(const std::string& text);
// The second breathing rate: 0, or 70 to 200.
std::string ClampHighRate(const std::string& text);
// The first rate: 20 to 70 with a second rate, else 20 to 200.
std::string ClampRate(const std::string& text, int highRate);

}  // namespace TestParameters
