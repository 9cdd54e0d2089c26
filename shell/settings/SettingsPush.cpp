#include "shell/settings/SettingsPush.h"

#include "common/KindTraits.h"
#include "common/PlethysmographKeys.h"
#include "platform/framework/BoundedSetting.h"
#include "platform/framework/DoseUnitSetting.h"
#include "platform/framework/Profile.h"
#include "platform/portkit/MeasureInterrupt.h"
#include "shell/settings/AppSettings.h"
#include "shell/sheets/TestParameters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

namespace SettingsPush {
namespace {

constexpr std::size_t UsbDescriptionSize = 64;  // 63 characters and the terminator

short Short(const TProfile& p, const char* key, short value) { return Settings::ReadShort(p, key, value); }

void CopyUsb(PORT_CONFIG& config, const TProfile& p) {
  const std::string text = Settings::ReadText(p, "USBDescription", "", UsbDescriptionSize);
  config.USBDescription.fill('\0');
  std::memcpy(config.USBDescription.data(), text.data(), std::min(text.size(), UsbDescriptionSize - 1));
}

// The link of the demonstration: built-in values, no device.
TLinkPush DemoLink(short deviceKind, short versionOfHardware) {
  TLinkPush push;
  PORT_CONFIG& c = push.Link.Config;
  c = PORT_CONFIG{};
  c.DelayCycle = 1;
  c.Type = 1;
  c.BaudRate = 3;
  c.InputBuffer = 32767;
  c.OutputBuffer = 128;
  c.Port = 1;
  c.VersionOfHardware = versionOfHardware;
  push.Link.DeviceKind = deviceKind;
  push.Link.Live = false;
  push.Link.StatusWord = 1;
  push.Check = TPortCheck::Demo;
  push.Spirometer.PumpVolumeL = 3;
  return push;
}

TSpirometerSettings ReadSpirometerKeys(const std::string& iniPath) {
  const TProfile p(HardwareSection, iniPath);
  TSpirometerSettings s;
  // A calibration syringe of 1 to 9 litres.
  s.PumpVolumeL = static_cast<short>(BoundedSetting::Whole(p, "Pump", 3, 1, 9, s.Replaced));
  s.BackExtrapolation = p.GetInt("BackExtrapolation", 0) != 0;
  s.ShowLostVolume = p.GetInt("ShowLostVolume", 0) != 0;
  // An index of the settings page's list "6", "8", "10": any other value
  // is no choice the user made.
  constexpr std::array<short, 3> Cycles{6, 8, 10};
  const int cycleIndex = BoundedSetting::Whole(p, "IndexOfCalibrationCycle", 2, 0, 2, s.Replaced);
  s.CalibrationCycles = Cycles[static_cast<std::size_t>(cycleIndex)];
  return s;
}

TLinkPush LivePush(const std::string& iniPath, const char* section, short deviceKind, bool typeMatters) {
  TLinkPush push;
  push.Link = ReadLinkSection(iniPath, section, deviceKind);
  push.Link.StatusWord = 0;
  const bool verify = push.Link.Live && (!typeMatters || push.Link.Config.Type == 1);
  push.Check = verify ? TPortCheck::Verify : TPortCheck::Demo;
  push.HasSpirometerKeys = true;
  push.Spirometer = ReadSpirometerKeys(iniPath);
  return push;
}

}  // namespace

TLinkSettings ReadLinkSection(const std::string& iniPath, const char* section, short deviceKind) {
  const TProfile p(section, iniPath);
  TLinkSettings s;
  PORT_CONFIG& c = s.Config;
  c.DelayCycle = Short(p, "DelayCycle", 1);
  c.Type = Short(p, "Type", 1);
  c.BaudRate = Short(p, "BaudRate", 3);
  c.InputBuffer = Short(p, "InputBuffer", 32767);
  c.OutputBuffer = Short(p, "OutputBuffer", 128);
  c.Port = Short(p, "Port", 1);
  c.DelayCounter = Short(p, "DelayCounter", 12);
  c.VersionOfHardware = Short(p, "VersionOfHardware", 0);
  CopyUsb(c, p);
  s.DeviceKind = deviceKind;
  s.Live = p.GetInt("Install", 1) != 0 && p.GetInt("Demo", 1) == 0;
  s.StatusWord = s.Live ? 0 : 1;
  return s;
}

TLinkPush ReadSpirometerPort(const std::string& iniPath, bool demo) {
  return demo ? DemoLink(1, 0) : LivePush(iniPath, HardwareSection, 1, false);
}

TLinkPush ReadDiffusionPort(const std::string& iniPath, bool demo) {
  constexpr short DiffusionDemoVersion = 96;
  return demo ? DemoLink(3, DiffusionDemoVersion) : LivePush(iniPath, DiffusionSection, 3, true);
}

TLinkPush ReadPlethysmographPort(const std::string& iniPath, bool demo) {
  // An installed box is always asked on its port: its answer is its
  // version, by which its sensors' words are scaled and its calibration is
  // chosen. "Type" and "VersionOfHardware" may have been written by a sheet
  // confirmed while no box was installed (0 for both), and a box installed
  // by hand afterwards must not be taken for that.
  return demo ? DemoLink(4, 0) : LivePush(iniPath, PlethysmographSection, 4, false);
}

TLinkPush ReadMeasureLink(const std::string& iniPath, short measureType, short instrumentKind, bool demo) {
  if (RunsInBodyBox(measureType))
    return ReadPlethysmographPort(iniPath, demo);
  if (RunsOnDiffusionUnit(measureType) || instrumentKind == 3)
    return ReadDiffusionPort(iniPath, demo);
  if (instrumentKind == 4)
    return ReadPlethysmographPort(iniPath, demo);
  return ReadSpirometerPort(iniPath, demo);
}

TDiffusionSettings ReadDiffusion(const std::string& iniPath, short versionOfHardware) {
  const TProfile p("Diffusion Capacity Parameters", iniPath);
  const bool newHardware = (versionOfHardware & 0x10) != 0;
  TDiffusionSettings s;
  // Each within what a diffusion unit and a single-breath test can have,
  // in the unit the settings hold it: volumes in mL up to a few litres,
  // concentrations and corrections in per cent, times in seconds.
  const auto f = [&](const char* key, double value, double low, double high) {
    return static_cast<float>(BoundedSetting::Number(p, key, value, low, high, s.Replaced));
  };
  const auto l = [&](const char* key, int value, int low, int high) {
    return static_cast<int>(BoundedSetting::Number(p, key, value, low, high, s.Replaced));
  };
  s.WashOutVolumeL = f("WashOutVolume", 0, 0, 3000) * 0.001f;
  s.DeadSpaceL = f("DeadSpace", 330, 0, 1000) * 0.001f;
  s.Co2ExtractionCorrection = f("Co2ExtractionCorrection", 95, 1, 100) * 0.01f;
  s.FlowThresholdLps = f("FlowTreshold", 10, 0, 1000) * 0.001f;
  s.HeErrorLimit = l("HeErrorLimit", 95, 0, 100);
  s.PreparationTimeTicks = l("PreparationTime", 15, 0, 600) * 100;
  s.PreparationNumber = l("PreparationNumber", 10, 0, 1000);
  s.MeasureNumberAfterFirstWarning = l("MeasureNumberAfterFirstWarning", 5, 0, 1000);
  s.BreathHoldTimeTicks = l("BreathHoldTime", 10, 1, 60) * 100;
  s.OriginalHeConcentration = f("OriginalHeConcentration", 4.8, 0.01, 100);
  s.OriginalCoConcentration = f("OriginalCoConcentration", 0.3, 0.001, 100);
  s.GasCollectionVolumeL = f("GasCollectionVolume", 800, 10, 5000) * 0.001f;
  // A quotient by zero or a negative correction is no setting.
  const int heDefault = newHardware ? 106 : 100;
  s.HeLsbCorrection = 100.0f / static_cast<float>(BoundedSetting::Whole(p, "CorrectionOfHeLSB", heDefault, 1, 1000, s.Replaced));
  s.GasSampleCorrection =
      static_cast<float>(BoundedSetting::Whole(p, "CorrectionOfGasSampleVolume", newHardware ? 120 : 100, 1, 1000,
                                               s.Replaced)) * 0.01f;
  s.WashOutTimeThreshold = BoundedSetting::Whole(p, "TressHoldForWashOutTime", 20, 0, 1000, s.Replaced);
  s.GasSampleTimeThreshold = BoundedSetting::Whole(p, "TressHoldForGasSampleTime", 20, 0, 1000, s.Replaced);
  s.GasInspirationMinVolumeL = f("GasInspirationMinVolume", 0.5, 0, 10);
  s.PumpLowSpeedExtraTimeTicks = BoundedSetting::Whole(p, "PumpLowSpeedExtraTime", 10, 0, 600, s.Replaced) * 100;
  s.MouthPressureFactor = f("MouthPressureFactor", newHardware ? 0.6105 : 0.9765625, 0.001, 100);
  s.VacuumForBag = BoundedSetting::Whole(p, "VacuumForBag", 1000, 0, 32767, s.Replaced);
  s.ErrorPressure = BoundedSetting::Whole(p, "ErrorPressure", 1100, 0, 32767, s.Replaced);
  return s;
}

namespace {

// The number a key holds, its default when it is missing or empty, and no
// finite number when its text is none ("abc").
double Read(const TProfile& p, std::string_view key, double fallback) {
  const std::string text = p.GetString(key, "");
  if (text.find_first_not_of(" \t") == std::string::npos)
    return fallback;
  return BoundedSetting::Parse(text).value_or(std::nan(""));
}

// A whole number of low to high; one beyond is brought to the nearest
// bound, one that is no number takes the default, and both are named.
// Read as a number, so that "1e9" is the billion it says and not its
// leading 1.
int ReadNearest(const TProfile& p, std::string_view key, int fallback, int low, int high,
                std::vector<TReplacedSetting>& replaced) {
  const double read = Read(p, key, fallback);
  int used = fallback;
  if (std::isfinite(read)) {
    const double whole = std::trunc(read);
    used = static_cast<int>(std::clamp(whole, static_cast<double>(low), static_cast<double>(high)));
    if (used == whole)
      return used;
  }
  replaced.push_back({std::string(key), p.GetString(key), std::to_string(used)});
  return used;
}

// The smoothing passes of the box evaluation: 0 (none) to 100. A pass is a
// 1-2-1 sweep whose gain at 1 Hz, the fastest panting asked of a patient,
// is 0.9987; after 100 passes 88 % of the panting is left (and box and
// mouth pressure lose it alike, so the TGV keeps its ratio), while more
// passes only smooth the breathing away. A hand-edited count outside that
// (a billion passes would hold the evaluation for hours) is brought to the
// nearest bound and named.
int ReadFilterPasses(const TProfile& p, std::vector<TPlethysmographSettings::TReplaced>& replaced) {
  const TNumberKey& key = PlethysmographKeys::NumberOfFilterCycle;
  return ReadNearest(p, key.Key, static_cast<int>(key.Default), static_cast<int>(key.Min), static_cast<int>(key.Max),
                     replaced);
}

}  // namespace

TPlethysmographSettings ReadPlethysmograph(const std::string& iniPath) {
  namespace K = PlethysmographKeys;
  const TProfile p(K::Section, iniPath);
  TPlethysmographSettings s;
  const auto read = [&](const TNumberKey& key) { return BoundedSetting::Read(p, key, s.Replaced); };
  s.VolumeOfCabinL = static_cast<float>(read(K::VolumeOfCabin));
  s.CalibrationVolumeL = static_cast<float>(read(K::CalibrationVolume)) * 0.001f;
  s.EnableAutomaticBTPS = read(K::EnableAutomaticBTPS) != 0;
  s.NumberOfResistance = static_cast<int>(read(K::NumberOfResistance));
  s.NumberOfTGV = static_cast<int>(read(K::NumberOfTGV));
  s.EnableFilter = static_cast<int>(read(K::EnableFilter));
  s.NumberOfFilterCycle = ReadFilterPasses(p, s.Replaced);
  s.Matthys = static_cast<int>(read(K::Matthys));
  s.ResistanceLoopSelection = static_cast<int>(read(K::ResistanceLoopSelection));
  s.DeepExpiration = static_cast<int>(read(K::DeepExpiration));
  // A whole number of thousandths, as the settings page writes it.
  s.ResistanceOfSensor = std::trunc(static_cast<float>(read(K::ResistanceOfSensor))) * 0.001f;
  s.BarometerOffset = static_cast<int>(read(K::BarometerOffset));
  s.VolumeOfSensorL = static_cast<float>(read(K::VolumeOfSensor)) * 0.001f;
  s.BTPSCorrectionEffect = static_cast<float>(read(K::BTPSCorrectionEffect)) * 0.01f;
  s.BTPSAutoSetStep = TestParameters::ReadAutoSetStep(p, s.Replaced);
  s.InspBTPSFactor = 100.0f / static_cast<float>(read(K::InspBTPSCorrectionEffect));
  s.EndOfMeasurementWithIVC = static_cast<int>(read(K::EndOfMeasurementWithIVC));
  s.NumberOfPart = static_cast<int>(read(K::NumberOfPart));
  s.MinBoxLeakageTimeS = static_cast<float>(read(K::MinBoxLeakageTime));
  s.MaxBoxLeakageTimeS = static_cast<float>(read(K::MaxBoxLeakageTime));
  return s;
}

std::string CalibrationSection(short measureType, short statusWord, short instrumentKind) {
  switch (KindTraits(measureType).Calibration) {
  case TKindCalibration::Rhinomanometer: return statusWord != 0 ? "CalibrationOfRhinomanometer" : "Calibration";
  case TKindCalibration::Plethysmograph: return "CalibrationOfPlethysmograph";
  case TKindCalibration::Diffusion: return "CalibrationOfDiffusionCapacity";
  case TKindCalibration::OfInstalledInstrument:
  case TKindCalibration::None: break;  // the calibration mode, run in any kind's window
  }
  // The installed instrument's kind, as the link's settings number it.
  if (instrumentKind == 4)
    return "CalibrationOfPlethysmograph";
  if (instrumentKind == 3)
    return "CalibrationOfDiffusionCapacity";
  return "Calibration";
}

TCalibrationSettings ReadCalibration(const std::string& iniPath, const std::string& section, short measureType,
                                     int warningLimit) {
  const TProfile p(section, iniPath);
  TCalibrationSettings s;
  const auto f = [&p](const char* key, double value) { return static_cast<float>(p.GetFloat(key, value)); };
  const auto bounded = [&](const char* key, double value, double low, double high) {
    return static_cast<float>(BoundedSetting::Number(p, key, value, low, high, s.Replaced));
  };
  // A conversion constant multiplies or divides every sample: one that is
  // no finite number would turn every value into nothing, and one beyond
  // what a calibration stores (the widest it accepts are within 40 % of 1,
  // the gas ratios within their own limits) turns them into nonsense.
  const auto constant = [&](const char* key, double low, double high) {
    const std::string text = p.GetString(key, "");
    if (text.find_first_not_of(" \t") == std::string::npos)
      return 1.0f;
    const std::optional<double> value = BoundedSetting::Parse(text);
    if (!value || !std::isfinite(static_cast<float>(*value))) {
      s.NotFinite.emplace_back(key);
      return 1.0f;
    }
    return bounded(key, 1.0, low, high);
  };
  constexpr double FlowLow = 0.6;
  constexpr double FlowHigh = 1.0 / 0.6;
  s.Section = section;
  s.InspFactor = constant("FlowInspirationConstans", FlowLow, FlowHigh);
  s.ExpFactor = constant("FlowExpirationConstans", FlowLow, FlowHigh);
  // The time-out is at most 168, a week in hours: a value outside 0 to
  // 168, or no whole number, is replaced by the nearest one and named; a
  // negative time-out is none (0).
  s.TimeOut = ReadNearest(p, "TimeOut", 6, 0, TCalibrationSettings::MaxTimeOut, s.Replaced);
  s.CalibrationZoom = p.GetInt("CalibrationZoom", 1) != 0;
  s.HasInspGasFactor = RunsOnDiffusionUnit(measureType);
  if (s.HasInspGasFactor)
    s.InspGasFactor = constant("FlowInspirationConstansWithGas", FlowLow, FlowHigh);
  s.CoConstant = constant("COConstans", 0.6, 1.4);
  s.HeConstant = constant("HEConstans", 0.75, 1.25);
  // The gas analysis counts its warnings up to the warning limit and
  // starts again at 0: never more than the largest limit the diffusion
  // settings can hold.
  s.WarningCounter = BoundedSetting::Whole(p, "WarningCounter", 0, 0, 1000, s.Replaced);
  s.CalibrationWarning = s.WarningCounter >= warningLimit;
  // A pressure line's loss in per cent of its start: a line that gained
  // pressure is counted as no worse than -100 %, and one cannot lose more
  // than all of it.
  s.FleischPressureLoss = BoundedSetting::Whole(p, "FleischPressureLoss", 0, -100, 100, s.Replaced);
  s.BalloonPressureLoss = BoundedSetting::Whole(p, "BalloonPressureLoss", 0, -100, 100, s.Replaced);
  s.HasBoxReference = RunsInBodyBox(measureType);
  if (s.HasBoxReference) {
    // What a calibration of the body box can have stored: swings of a few
    // tens of Pa, a leak time of minutes at most.
    s.PBOXref = bounded("PBOXref", 15.0, 0, 200);
    s.BoxCalibrationStored = !p.GetString("PBOXref").empty() && !p.GetString("Pbox").empty();
    s.PBOX = bounded("PBOX", 15.0, 0, 200);
    s.TIMEconst = bounded("TIMEconst", 4.0, 0, 600);
    return s;
  }
  s.PBOX = f("PBOX", 15.0);
  s.TIMEconst = f("TIMEconst", 4.0);
  return s;
}

TMeasureSettings ReadMeasureSettings(const std::string& iniPath, short measureType, short instrumentKind,
                                     const TLinkPush& link) {
  TMeasureSettings s;
  s.HardwareCheckMessages = ReadHardwareCheckMessages(iniPath);
  if (link.HasSpirometerKeys)
    s.Spirometer = link.Spirometer;
  s.Diffusion = ReadDiffusion(iniPath, link.Link.Config.VersionOfHardware);
  s.Plethysmograph = ReadPlethysmograph(iniPath);
  // The spirometer's own link filters its second pass more.
  const bool spirometerLink = link.Link.DeviceKind == 1;
  const TProfile program("Program", iniPath);
  // Smoothing passes of the flow, 0 to 100 as the box's.
  s.FilterCyclesSpiro1 =
      static_cast<short>(BoundedSetting::Whole(program, "NumberOfFilterCycleForSpiro1", 0, 0, 100, s.ProgramReplaced));
  s.FilterCyclesSpiro2 = static_cast<short>(BoundedSetting::Whole(program, "NumberOfFilterCycleForSpiro2",
                                                                  spirometerLink ? 5 : 3, 0, 100, s.ProgramReplaced));
  s.Calibration = ReadCalibration(iniPath, CalibrationSection(measureType, link.Link.StatusWord, instrumentKind),
                                  measureType, s.Diffusion.MeasureNumberAfterFirstWarning);
  s.BtpsDevice = ReadBtpsLink(iniPath).Live;
  return s;
}

TLinkSettings ReadBtpsLink(const std::string& iniPath) { return ReadLinkSection(iniPath, PlethysmographSection, 4); }

TNebulizerPush ReadNebulizer(const std::string& iniPath) {
  const TProfile p("Nebulizer", iniPath);
  TNebulizerPush n;
  TNebulizerSettings& s = n.Settings;
  // A head's output in ml/min, as the page's five-character field holds it:
  // from its smallest step to more than any head sprays (a jet head gives a
  // few tenths, an ultrasonic one a few ml a minute). An output of 0 or
  // less would count no dose however long the nebulizer ran.
  const auto output = [&](const char* key, double value) {
    return static_cast<float>(BoundedSetting::Number(p, key, value, 0.001, 10.0, s.Replaced));
  };
  s.HeadPurple = output("HeadPurple", 0.12);
  s.HeadGreen = output("HeadGreen", 0.3);
  // The suction in Pa at which the nebulizer sprays, as the page's
  // three-digit field holds it: 0 or less would spray on the noise of a
  // patient at rest.
  s.MouthPressure = static_cast<short>(BoundedSetting::Whole(p, "MouthPressure", 200, 1, 999, s.Replaced));
  s.UnitOfDose = DoseUnitSetting::Read(p, s.Replaced);
  n.Install = p.GetInt("Install", 0) != 0;
  n.Port = Settings::ReadShort(p, "Port", 3);
  n.DelayCycle = Settings::ReadShort(p, "DelayCycle", 1);
  return n;
}

TAudioLinkSettings ReadAudioLink(const std::string& iniPath, bool demo) {
  TAudioLinkSettings s;
  if (demo)
    return s;
  const TProfile p("Audio", iniPath);
  s.BaudRate = Settings::ReadShort(p, "BaudRate", 3);
  s.InputBuffer = p.GetInt("InputBuffer", 32767);
  s.OutputBuffer = p.GetInt("OutputBuffer", 128);
  s.Port = Settings::ReadShort(p, "Port", 1);
  s.Live = p.GetInt("Install", 1) != 0 && p.GetInt("Demo", 1) == 0;
  s.WaitAnswer = p.GetInt("WaitAnswer", 30);
  s.USBDescription = Settings::ReadText(p, "USBDescription", "", UsbDescriptionSize);
  return s;
}

bool ReadHardwareCheckMessages(const std::string& iniPath) {
  return TProfile("Program", iniPath).GetInt("EnableErrorMsgDuringHwChecking", 1) != 0;
}

void ApplyLink(TMeasureInterrupt& link, const TLinkSettings& settings, const std::string& iniPath) {
  link.PortConfig = settings.Config;
  link.DeviceKind = settings.DeviceKind;
  link.HasInstrument = settings.Live;
  link.StatusWord = settings.StatusWord;
  link.SerialPortsIniFile = iniPath;
}

bool PushLink(TMeasureInterrupt& link, const TLinkPush& push, const std::string& iniPath, bool showMessages) {
  ApplyLink(link, push.Link, iniPath);
  if (push.HasSpirometerKeys)
    link.SyringeVolume = push.Spirometer.PumpVolumeL;
  switch (push.Check) {
  case TPortCheck::Verify:
    // A check that waits for a command needing the instrument goes on
    // waiting: the window still shows a stored test.
    if (!link.IsPortCheckDeferred())
      return link.VerifySerialPort(showMessages);
    [[fallthrough]];
  case TPortCheck::Deferred: link.DeferPortCheck(); return false;
  case TPortCheck::Demo: break;
  }
  return link.TestDemo();
}

bool FindNebulizerInstrument(TMeasureInterrupt& link, const std::string& iniPath, bool showMessages) {
  for (const char* section : {HardwareSection, PlethysmographSection, DiffusionSection}) {
    TLinkSettings settings = ReadLinkSection(iniPath, section, 2);
    ApplyLink(link, settings, iniPath);
    link.VerifySerialPort(showMessages);
    if (link.CheckPassed && link.HasNebulizer)
      return true;
  }
  return false;
}

bool CheckNebulizer(TMeasureInterrupt* measureLink, const TNebulizerPush& nebulizer, const std::string& iniPath,
                    bool showMessages, TMessage* texts) {
  if (!nebulizer.Install)
    return false;
  if (!measureLink) {
    TMeasureInterrupt alone(0xFFFF, texts);
    alone.DeviceKind = 2;
    const bool ready = FindNebulizerInstrument(alone, iniPath, showMessages);
    alone.RestoreSerialPort();
    return ready;
  }
  measureLink->DeviceKind = 2;
  if (nebulizer.Port < 2)
    return FindNebulizerInstrument(*measureLink, iniPath, showMessages);
  // The nebulizer on a port of its own.
  measureLink->HasInstrument = true;
  const auto port = static_cast<short>(nebulizer.Port - 2);
  measureLink->PortConfig.Type = 2;
  measureLink->PortConfig.DelayCycle = nebulizer.DelayCycle;
  measureLink->PortConfig.Port = port;
  measureLink->SerialPortsIniFile = iniPath;
  measureLink->TestConfiguration(nebulizer.DelayCycle, port, showMessages);
  return measureLink->CheckPassed;
}

}  // namespace SettingsPush
