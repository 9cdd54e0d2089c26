/*
 * Tests for the SettingsPush readers that turn a settings file into the structures the measurement
 * windows use: the diffusion, plethysmograph, calibration and nebulizer settings, the instrument
 * and audio links, and the choice of link and calibration section for a window. Each test writes a
 * settings text through the fixture into one file in a temporary folder, calls a reader on that
 * path and compares the fields. Several tests pin down how a value the instruments cannot have is
 * handled: it is replaced by a bound or a default and reported as a key, text and used-value entry
 * in a Replaced list. A constant that is no finite number is instead listed by key in NotFinite.
 */
#include "shell/settings/SettingsPush.h"
#include "testing/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Every Ini call overwrites the same file, so a path returned earlier holds the newest text;
// readers must run before the next Ini call. A reader called on a path that was never written sees
// no sections.
class SettingsPushTest : public ::testing::Test {
protected:
  // The temporary ofstream is destroyed at the end of its statement, which closes and flushes the
  // file before the path is returned to a reader.
  std::string Ini(const std::string& text) {
    std::ofstream(path) << text;
    return path;
  }

  TTemporaryFolder folder;
  // This member must stay declared after folder, because members are initialized in declaration
  // order and this initializer already uses folder.
  std::string path = (folder / "Halvetra.ini").string();
};

// none.ini is never written, so every reader falls back to its defaults. The file also shows which
// defaults depend on the hardware version passed in.
TEST_F(SettingsPushTest, MissingSectionsGiveTheDefaultsWithTheHardwareDependentOnes) {
  const std::string none = (folder / "none.ini").string();
  // The second argument is the hardware version; 0 selects the first set of version-dependent
  // defaults.
  const TDiffusionSettings old = SettingsPush::ReadDiffusion(none, 0);
  EXPECT_FLOAT_EQ(old.WashOutVolumeL, 0.0f);
  EXPECT_FLOAT_EQ(old.DeadSpaceL, 0.330f);
  EXPECT_FLOAT_EQ(old.Co2ExtractionCorrection, 0.95f);
  EXPECT_FLOAT_EQ(old.FlowThresholdLps, 0.010f);
  EXPECT_EQ(old.HeErrorLimit, 95);
  EXPECT_EQ(old.PreparationTimeTicks, 1500);
  EXPECT_EQ(old.PreparationNumber, 10);
  EXPECT_EQ(old.MeasureNumberAfterFirstWarning, 5);
  EXPECT_EQ(old.BreathHoldTimeTicks, 1000);
  EXPECT_FLOAT_EQ(old.OriginalHeConcentration, 4.8f);
  EXPECT_FLOAT_EQ(old.OriginalCoConcentration, 0.3f);
  EXPECT_FLOAT_EQ(old.GasCollectionVolumeL, 0.8f);
  EXPECT_FLOAT_EQ(old.HeLsbCorrection, 1.0f);
  EXPECT_FLOAT_EQ(old.GasSampleCorrection, 1.0f);
  EXPECT_EQ(old.WashOutTimeThreshold, 20);
  EXPECT_EQ(old.GasSampleTimeThreshold, 20);
  EXPECT_FLOAT_EQ(old.GasInspirationMinVolumeL, 0.5f);
  EXPECT_EQ(old.PumpLowSpeedExtraTimeTicks, 1000);
  EXPECT_FLOAT_EQ(old.MouthPressureFactor, 0.9765625f);
  EXPECT_EQ(old.VacuumForBag, 1000);
  EXPECT_EQ(old.ErrorPressure, 1100);
  // Hardware with bit 4 of its version: 100 / 106, 120 %, 0.6105.
  const TDiffusionSettings later = SettingsPush::ReadDiffusion(none, 0x30);
  // The same missing file read with version 0x30 changes only the version-dependent defaults, here
  // 100 / 106 ≈ 0.9434 for the He LSB correction.
  EXPECT_FLOAT_EQ(later.HeLsbCorrection, 100.0f / 106.0f);
  EXPECT_FLOAT_EQ(later.GasSampleCorrection, 1.2f);
  EXPECT_FLOAT_EQ(later.MouthPressureFactor, 0.6105f);

  const TPlethysmographSettings p = SettingsPush::ReadPlethysmograph(none);
  EXPECT_FLOAT_EQ(p.VolumeOfCabinL, 960.0f);
  EXPECT_FLOAT_EQ(p.CalibrationVolumeL, 0.150f);
  EXPECT_TRUE(p.EnableAutomaticBTPS);
  EXPECT_EQ(p.NumberOfResistance, 4);
  EXPECT_EQ(p.NumberOfTGV, 4);
  EXPECT_EQ(p.EnableFilter, 1);
  EXPECT_EQ(p.NumberOfFilterCycle, 3);
  EXPECT_EQ(p.Matthys, 0);
  EXPECT_EQ(p.ResistanceLoopSelection, 0);
  EXPECT_EQ(p.DeepExpiration, 1);
  EXPECT_FLOAT_EQ(p.ResistanceOfSensor, 0.020f);
  EXPECT_EQ(p.BarometerOffset, 0);
  EXPECT_FLOAT_EQ(p.VolumeOfSensorL, 0.080f);
  EXPECT_FLOAT_EQ(p.BTPSCorrectionEffect, 0.45f);
  EXPECT_EQ(p.BTPSAutoSetStep, 50);
  EXPECT_FLOAT_EQ(p.InspBTPSFactor, 100.0f / 90.0f);
  EXPECT_EQ(p.EndOfMeasurementWithIVC, 0);
  EXPECT_EQ(p.NumberOfPart, 3);
  EXPECT_FLOAT_EQ(p.MinBoxLeakageTimeS, 3.0f);
  EXPECT_FLOAT_EQ(p.MaxBoxLeakageTimeS, 12.0f);

  // The last two arguments are the test type and the warning limit; with type 0 neither the gas
  // factor nor the box reference is taken from the section.
  const TCalibrationSettings c = SettingsPush::ReadCalibration(none, "Calibration", 0, 5);
  EXPECT_FLOAT_EQ(c.InspFactor, 1.0f);
  EXPECT_FLOAT_EQ(c.ExpFactor, 1.0f);
  EXPECT_EQ(c.TimeOut, 6);
  EXPECT_TRUE(c.CalibrationZoom);
  EXPECT_FALSE(c.HasInspGasFactor);
  EXPECT_FALSE(c.HasBoxReference);
  EXPECT_FALSE(c.CalibrationWarning);
  EXPECT_FLOAT_EQ(c.PBOX, 15.0f);
  EXPECT_FLOAT_EQ(c.TIMEconst, 4.0f);

  // Unlike the other readers, this one also returns whether the nebulizer is installed and on
  // which port; those default to not installed on port 3.
  const SettingsPush::TNebulizerPush n = SettingsPush::ReadNebulizer(none);
  EXPECT_FLOAT_EQ(n.Settings.HeadPurple, 0.12f);
  EXPECT_FLOAT_EQ(n.Settings.HeadGreen, 0.3f);
  EXPECT_EQ(n.Settings.MouthPressure, 200);
  EXPECT_EQ(n.Settings.UnitOfDose, 0);
  EXPECT_FALSE(n.Install);
  EXPECT_EQ(n.Port, 3);
}

// Each key's text is written in the settings file's own unit and read back scaled: millilitres
// become litres, percents become fractions, seconds become ticks at 100 per second, and a
// threshold in thousandths becomes litres per second.
TEST_F(SettingsPushTest, EveryKeyIsReadWithItsScale) {
  const std::string ini = Ini(
      "[Diffusion Capacity Parameters]\nWashOutVolume=750\nDeadSpace=150\nCo2ExtractionCorrection=90\n"
      "FlowTreshold=20\nHeErrorLimit=80\nPreparationTime=12\nPreparationNumber=7\nMeasureNumberAfterFirstWarning=3\n"
      "BreathHoldTime=8\nOriginalHeConcentration=10.0\nOriginalCoConcentration=0.28\nGasCollectionVolume=600\n"
      "CorrectionOfHeLSB=125\nCorrectionOfGasSampleVolume=110\nTressHoldForWashOutTime=30\n"
      "TressHoldForGasSampleTime=40\nGasInspirationMinVolume=0.75\nPumpLowSpeedExtraTime=4\n"
      "MouthPressureFactor=0.5\nVacuumForBag=900\nErrorPressure=1000\n"
      "[Plethysmograph Parameters]\nVolumeOfCabin=800\nCalibrationVolume=50\nEnableAutomaticBTPS=0\n"
      "NumberOfResistance=5\nNumberOfTGV=6\nEnableFilter=0\nNumberOfFilterCycle=2\nMatthys=1\n"
      "ResistanceLoopSelection=2\nDeepExpiration=0\nResistanceOfSensor=25\nBarometerOffset=-12\nVolumeOfSensor=100\n"
      "BTPSCorrectionEffect=50\nBTPSAutoSetStep=70\nInspBTPSCorrectionEffect=80\nEndOfMeasurementWithIVC=1\n"
      "NumberOfPart=4\nMinBoxLeakageTime=2.5\nMaxBoxLeakageTime=10\n"
      "[CalibrationOfDiffusionCapacity]\nFlowInspirationConstans=1.02\nFlowExpirationConstans=0.98\nTimeOut=12\n"
      "CalibrationZoom=0\nFlowInspirationConstansWithGas=1.05\nCOConstans=1.1\nHEConstans=0.9\nWarningCounter=3\n"
      "FleischPressureLoss=7\nBalloonPressureLoss=9\nPBOXref=14\nPBOX=13\nTIMEconst=3.5\n"
      "[Nebulizer]\nHeadPurple=0.2\nHeadGreen=0.4\nMouthPressure=180\nUnitOfDose=1\nInstall=1\nPort=4\n"
      "DelayCycle=2\n");
  // Examples of the scaling: WashOutVolume 750 gives 0.75 L, PreparationTime 12 gives 1200 ticks,
  // and PumpLowSpeedExtraTime 4 gives 400 ticks.
  const TDiffusionSettings d = SettingsPush::ReadDiffusion(ini, 0);
  EXPECT_FLOAT_EQ(d.WashOutVolumeL, 0.75f);
  EXPECT_FLOAT_EQ(d.DeadSpaceL, 0.15f);
  EXPECT_FLOAT_EQ(d.Co2ExtractionCorrection, 0.90f);
  EXPECT_FLOAT_EQ(d.FlowThresholdLps, 0.02f);
  EXPECT_EQ(d.HeErrorLimit, 80);
  EXPECT_EQ(d.PreparationTimeTicks, 1200);
  EXPECT_EQ(d.PreparationNumber, 7);
  EXPECT_EQ(d.MeasureNumberAfterFirstWarning, 3);
  EXPECT_EQ(d.BreathHoldTimeTicks, 800);
  EXPECT_FLOAT_EQ(d.OriginalHeConcentration, 10.0f);
  EXPECT_FLOAT_EQ(d.OriginalCoConcentration, 0.28f);
  EXPECT_FLOAT_EQ(d.GasCollectionVolumeL, 0.6f);
  EXPECT_FLOAT_EQ(d.HeLsbCorrection, 0.8f);  // 100 / 125
  EXPECT_FLOAT_EQ(d.GasSampleCorrection, 1.1f);
  EXPECT_EQ(d.WashOutTimeThreshold, 30);
  EXPECT_EQ(d.GasSampleTimeThreshold, 40);
  EXPECT_FLOAT_EQ(d.GasInspirationMinVolumeL, 0.75f);
  EXPECT_EQ(d.PumpLowSpeedExtraTimeTicks, 400);
  EXPECT_FLOAT_EQ(d.MouthPressureFactor, 0.5f);
  EXPECT_EQ(d.VacuumForBag, 900);
  EXPECT_EQ(d.ErrorPressure, 1000);

  // ResistanceOfSensor 25 gives 0.025, BTPSCorrectionEffect 50 % gives 0.5, and
  // InspBTPSCorrectionEffect is stored inverted as a factor: 100 / 80 = 1.25.
  const TPlethysmographSettings p = SettingsPush::ReadPlethysmograph(ini);
  EXPECT_FLOAT_EQ(p.VolumeOfCabinL, 800.0f);
  EXPECT_FLOAT_EQ(p.CalibrationVolumeL, 0.05f);
  EXPECT_FALSE(p.EnableAutomaticBTPS);
  EXPECT_EQ(p.NumberOfResistance, 5);
  EXPECT_EQ(p.NumberOfTGV, 6);
  EXPECT_EQ(p.EnableFilter, 0);
  EXPECT_EQ(p.NumberOfFilterCycle, 2);
  EXPECT_EQ(p.Matthys, 1);
  EXPECT_EQ(p.ResistanceLoopSelection, 2);
  EXPECT_EQ(p.DeepExpiration, 0);
  EXPECT_FLOAT_EQ(p.ResistanceOfSensor, 0.025f);
  EXPECT_EQ(p.BarometerOffset, -12);
  EXPECT_FLOAT_EQ(p.VolumeOfSensorL, 0.1f);
  EXPECT_FLOAT_EQ(p.BTPSCorrectionEffect, 0.5f);
  EXPECT_EQ(p.BTPSAutoSetStep, 70);
  EXPECT_FLOAT_EQ(p.InspBTPSFactor, 1.25f);  // 100 / 80
  EXPECT_EQ(p.EndOfMeasurementWithIVC, 1);
  EXPECT_EQ(p.NumberOfPart, 4);
  EXPECT_FLOAT_EQ(p.MinBoxLeakageTimeS, 2.5f);
  EXPECT_FLOAT_EQ(p.MaxBoxLeakageTimeS, 10.0f);

  // Type 3 reads the gas-related constants (HasInspGasFactor) but not the box reference. A warning
  // limit of 3 is met by WarningCounter 3.
  const TCalibrationSettings c = SettingsPush::ReadCalibration(ini, "CalibrationOfDiffusionCapacity", 3, 3);
  EXPECT_FLOAT_EQ(c.InspFactor, 1.02f);
  EXPECT_FLOAT_EQ(c.ExpFactor, 0.98f);
  EXPECT_EQ(c.TimeOut, 12);
  EXPECT_FALSE(c.CalibrationZoom);
  EXPECT_TRUE(c.HasInspGasFactor);
  EXPECT_FLOAT_EQ(c.InspGasFactor, 1.05f);
  EXPECT_FLOAT_EQ(c.CoConstant, 1.1f);
  EXPECT_FLOAT_EQ(c.HeConstant, 0.9f);
  EXPECT_EQ(c.WarningCounter, 3);
  EXPECT_TRUE(c.CalibrationWarning);  // 3 reached the limit of 3
  EXPECT_EQ(c.FleischPressureLoss, 7);
  EXPECT_EQ(c.BalloonPressureLoss, 9);
  EXPECT_FALSE(c.HasBoxReference);  // only a plethysmograph's
  EXPECT_FLOAT_EQ(c.PBOX, 13.0f);
  EXPECT_FLOAT_EQ(c.TIMEconst, 3.5f);
  // With a limit of 4, the counter of 3 is below it and no warning is raised.
  EXPECT_FALSE(SettingsPush::ReadCalibration(ini, "CalibrationOfDiffusionCapacity", 3, 4).CalibrationWarning);
  // Type 4 takes the box reference and skips the gas factor, which keeps 1.0 even though the
  // section holds FlowInspirationConstansWithGas=1.05.
  const TCalibrationSettings box = SettingsPush::ReadCalibration(ini, "CalibrationOfDiffusionCapacity", 4, 3);
  EXPECT_FALSE(box.HasInspGasFactor);
  EXPECT_FLOAT_EQ(box.InspGasFactor, 1.0f);
  EXPECT_TRUE(box.HasBoxReference);
  EXPECT_FLOAT_EQ(box.PBOXref, 14.0f);

  // DelayCycle is read only into the nebulizer's push, next to Install and Port.
  const SettingsPush::TNebulizerPush n = SettingsPush::ReadNebulizer(ini);
  EXPECT_FLOAT_EQ(n.Settings.HeadPurple, 0.2f);
  EXPECT_FLOAT_EQ(n.Settings.HeadGreen, 0.4f);
  EXPECT_EQ(n.Settings.MouthPressure, 180);
  EXPECT_EQ(n.Settings.UnitOfDose, 1);
  EXPECT_TRUE(n.Install);
  EXPECT_EQ(n.Port, 4);
  EXPECT_EQ(n.DelayCycle, 2);
}

// Each key here is out of range or unusable; each gets a bound or a default instead of the raw
// value.
TEST_F(SettingsPushTest, ValuesOutOfRangeTakeSafeOnes) {
  const std::string usb(80, 'U');
  const std::string ini = Ini("[Calibration]\nTimeOut=200\n[Diffusion Capacity Parameters]\nCorrectionOfHeLSB=0\n"
                              "[Plethysmograph Parameters]\nInspBTPSCorrectionEffect=-5\n"
                              "[Hardware]\nPump=0\nIndexOfCalibrationCycle=3\nInstall=1\nDemo=0\nUSBDescription=" +
                              usb + "\n[Audio]\nUSBDescription=" + usb + "\n");
  // A TimeOut of 200 is cut to the cap of 168.
  EXPECT_EQ(SettingsPush::ReadCalibration(ini, "Calibration", 0, 5).TimeOut, 168);
  // CorrectionOfHeLSB=0 would leave 100 / 0 as the correction. It falls back to the
  // version-dependent default: 1.0 for version 0, and 100 / 106 for version 0x10.
  EXPECT_FLOAT_EQ(SettingsPush::ReadDiffusion(ini, 0).HeLsbCorrection, 1.0f);
  EXPECT_FLOAT_EQ(SettingsPush::ReadDiffusion(ini, 0x10).HeLsbCorrection, 100.0f / 106.0f);
  // A negative InspBTPSCorrectionEffect takes the default 90 %, stored as 100 / 90.
  EXPECT_FLOAT_EQ(SettingsPush::ReadPlethysmograph(ini).InspBTPSFactor, 100.0f / 90.0f);
  // Pump=0 takes the default of 3 L. Index 3 lies beyond the cycle list, so the default index 2 is
  // used, which gives 10 cycles.
  const SettingsPush::TLinkPush link = SettingsPush::ReadSpirometerPort(ini, false);
  EXPECT_EQ(link.Spirometer.PumpVolumeL, 3);
  EXPECT_EQ(link.Spirometer.CalibrationCycles, 10);  // the default index 2, named
  // An 80-character USB description is cut to its first 63 characters, both in the spirometer link
  // and in the audio link.
  EXPECT_EQ(std::string(link.Link.Config.USBDescription.data()), usb.substr(0, 63));
  EXPECT_EQ(SettingsPush::ReadAudioLink(ini, false).USBDescription, usb.substr(0, 63));
}

// A box counts as calibrated once its section holds both pressure
// constants a calibration writes; their defaults are no calibration.
TEST_F(SettingsPushTest, TheBoxIsCalibratedOnlyWhenItsSectionHoldsItsPressureConstants) {
  // Each case is the body of the calibration section and whether the reader should report the box
  // as calibrated.
  struct Case {
    const char* section;
    bool stored;
  };
  // The empty section and each constant alone give false; only the last case, with both pressure
  // constants present, gives true.
  for (const Case c : {Case{"", false}, Case{"PBOXref=15.83\n", false}, Case{"Pbox=16.1\n", false},
                       Case{"PBOXref=15.83\nPbox=16.1\nTIMEconst=5\n", true}}) {
    SCOPED_TRACE(c.section);
    const std::string ini = Ini(std::string("[CalibrationOfPlethysmograph]\n") + c.section);
    // Type 4 is the box's test; the warning limit 5 plays no part in this check.
    EXPECT_EQ(SettingsPush::ReadCalibration(ini, "CalibrationOfPlethysmograph", 4, 5).BoxCalibrationStored, c.stored);
  }
}

// A hand-edited constant of "nan" or "inf" would turn every live value
// into nothing: it keeps its default and is named for the window to tell.
TEST_F(SettingsPushTest, ConversionConstantsThatAreNoNumberKeepTheirDefaults) {
  // "nan", "inf", "-inf" and "NaN" are all refused as not finite, whatever their case or sign. The
  // finite COConstans value is kept.
  const std::string ini = Ini("[CalibrationOfDiffusionCapacity]\nFlowInspirationConstans=nan\n"
                              "FlowExpirationConstans=inf\nFlowInspirationConstansWithGas=-inf\n"
                              "COConstans=0.97\nHEConstans=NaN\n");
  const TCalibrationSettings c = SettingsPush::ReadCalibration(ini, "CalibrationOfDiffusionCapacity", 3, 5);
  // Exact comparisons are used because a refused constant keeps its default of exactly 1.0.
  EXPECT_EQ(c.InspFactor, 1.0f);
  EXPECT_EQ(c.ExpFactor, 1.0f);
  EXPECT_EQ(c.InspGasFactor, 1.0f);
  EXPECT_FLOAT_EQ(c.CoConstant, 0.97f);
  EXPECT_EQ(c.HeConstant, 1.0f);
  // NotFinite lists the refused keys in the order the reader takes them, which here matches the
  // file's order.
  EXPECT_EQ(c.NotFinite, (std::vector<std::string>{"FlowInspirationConstans", "FlowExpirationConstans",
                                                    "FlowInspirationConstansWithGas", "HEConstans"}));
  // A finite factor leaves NotFinite empty, so the window has nothing to report.
  EXPECT_TRUE(SettingsPush::ReadCalibration(Ini("[Calibration]\nFlowExpirationConstans=0.98\n"), "Calibration", 0, 5)
                  .NotFinite.empty());
}

// The artefact search runs once for each of its steps: a hand-edited count
// beyond the settings page's 0 or 10 to 1000 is brought to the page's
// nearest and named, so that no evaluation runs for hours.
TEST_F(SettingsPushTest, SearchStepsOutsideThePagesRangeAreBroughtIntoItAndNamed) {
  // Each case gives the text written, the count the reader should use, and whether a Replaced
  // entry is expected.
  struct Case {
    const char* text;
    long used;
    bool named;
  };
  // 0 is allowed as off, and 10 to 1000 are kept. Counts below 10 (including negatives) become 10,
  // counts above 1000 become 1000, and inf or nan take the default 50 rather than a bound.
  for (const Case c : {Case{"0", 0, false}, Case{"10", 10, false}, Case{"75", 75, false}, Case{"1000", 1000, false},
                       Case{"5", 10, true}, Case{"-3", 10, true}, Case{"1001", 1000, true},
                       Case{"1000000000", 1000, true}, Case{"1e300", 1000, true}, Case{"inf", 50, true},
                       Case{"nan", 50, true}}) {
    SCOPED_TRACE(c.text);
    const TPlethysmographSettings p =
        SettingsPush::ReadPlethysmograph(Ini(std::string("[Plethysmograph Parameters]\nBTPSAutoSetStep=") + c.text + "\n"));
    // The expected entry is the key, the text exactly as read, and the used value printed by
    // std::to_string, so for example "5" becomes {"BTPSAutoSetStep", "5", "10"}.
    EXPECT_EQ(p.BTPSAutoSetStep, c.used);
    if (c.named)
      EXPECT_EQ(p.Replaced, (std::vector<TPlethysmographSettings::TReplaced>{
                                {"BTPSAutoSetStep", c.text, std::to_string(c.used)}}));
    else
      EXPECT_TRUE(p.Replaced.empty());
  }
  // A missing key uses the default 50 silently; only a value that was actually written and then
  // changed is reported.
  EXPECT_TRUE(SettingsPush::ReadPlethysmograph(Ini("")).Replaced.empty()) << "the default needs no word";
}

// The box evaluation smooths its signals once for each pass: a hand-edited
// count beyond 0 to 100 is brought to the nearest bound and named, so that
// no evaluation runs for hours.
TEST_F(SettingsPushTest, FilterPassesOutsideTheirRangeAreBroughtIntoItAndNamed) {
  // Each case gives the text written, the pass count the reader should use, and whether a Replaced
  // entry is expected.
  struct Case {
    const char* text;
    int used;
    bool named;
  };
  // A fractional text such as "7.9" is cut to 7 without a report. Out-of-range counts go to 0 or
  // 100, while inf and nan take the default 3.
  for (const Case c : {Case{"0", 0, false}, Case{"3", 3, false}, Case{"100", 100, false}, Case{"7.9", 7, false},
                       Case{"101", 100, true}, Case{"1000000000", 100, true}, Case{"1e9", 100, true},
                       Case{"1e300", 100, true}, Case{"-1", 0, true}, Case{"-1e12", 0, true}, Case{"inf", 3, true},
                       Case{"nan", 3, true}}) {
    SCOPED_TRACE(c.text);
    const TPlethysmographSettings p = SettingsPush::ReadPlethysmograph(
        Ini(std::string("[Plethysmograph Parameters]\nNumberOfFilterCycle=") + c.text + "\n"));
    EXPECT_EQ(p.NumberOfFilterCycle, c.used);
    if (c.named)
      EXPECT_EQ(p.Replaced, (std::vector<TPlethysmographSettings::TReplaced>{
                                {"NumberOfFilterCycle", c.text, std::to_string(c.used)}}));
    else
      EXPECT_TRUE(p.Replaced.empty());
  }
  // Both counts wrong: each named, in the order they are read.
  const TPlethysmographSettings both = SettingsPush::ReadPlethysmograph(
      Ini("[Plethysmograph Parameters]\nNumberOfFilterCycle=5000\nBTPSAutoSetStep=2000\n"));
  // With both counts wrong, each gets its own entry, and the list keeps the order in which the
  // reader takes the keys.
  EXPECT_EQ(both.Replaced, (std::vector<TPlethysmographSettings::TReplaced>{
                               {"NumberOfFilterCycle", "5000", "100"}, {"BTPSAutoSetStep", "2000", "1000"}}));
}

// Every float of the body box is read as a finite number within what a
// box can have (bounds included): a cabin of 50 to 3000 L, a pump of 10 to
// 1000 mL, up to 500 mL between mouth and shutter, a flow sensor of up to
// 500 thousandths of a kPa*s/L, the two shares of the BTPS effect within
// the settings page's 20 to 120 and 40 to 100 %, leak limits up to 600 s.
// Anything else is named with the text read and replaced by its default.
TEST_F(SettingsPushTest, BoxNumbersNoBoxCanHaveAreNamedAndTheirDefaultsUsed) {
  using P = TPlethysmographSettings;
  // Each case gives the key, the text written, the value the reader should use, and the text of
  // the default if the value is reported.
  struct Case {
    const char* key;
    const char* text;
    double used;  // in the settings' own unit
    const char* named;  // the default's text, or null when the value is used
  };
  // Each accessor turns the stored field back into the file's unit so it can be compared with the
  // text. Litres are multiplied by 1000, fractions by 100, and the inverted BTPS factor is turned
  // back with 100 / factor; for example, 40 % is stored as 2.5 and read back as 100 / 2.5 = 40.
  const std::map<std::string, std::function<double(const P&)>> field{
      {"VolumeOfCabin", [](const P& p) { return p.VolumeOfCabinL; }},
      {"CalibrationVolume", [](const P& p) { return p.CalibrationVolumeL * 1000.0; }},
      {"VolumeOfSensor", [](const P& p) { return p.VolumeOfSensorL * 1000.0; }},
      {"ResistanceOfSensor", [](const P& p) { return p.ResistanceOfSensor * 1000.0; }},
      {"BTPSCorrectionEffect", [](const P& p) { return p.BTPSCorrectionEffect * 100.0; }},
      {"InspBTPSCorrectionEffect", [](const P& p) { return 100.0 / p.InspBTPSFactor; }},
      {"MinBoxLeakageTime", [](const P& p) { return p.MinBoxLeakageTimeS; }},
      {"MaxBoxLeakageTime", [](const P& p) { return p.MaxBoxLeakageTimeS; }},
  };
  // The bounds themselves are accepted. A cabin of 0 L is refused, while a sensor volume or
  // resistance of 0 is kept.
  const Case cases[] = {
      {"VolumeOfCabin", "50", 50, nullptr},          {"VolumeOfCabin", "3000", 3000, nullptr},
      {"VolumeOfCabin", "1e30", 960, "960"},         {"VolumeOfCabin", "0", 960, "960"},
      {"VolumeOfCabin", "nan", 960, "960"},          {"CalibrationVolume", "10", 10, nullptr},
      {"CalibrationVolume", "inf", 150, "150"},      {"CalibrationVolume", "-150", 150, "150"},
      {"VolumeOfSensor", "0", 0, nullptr},           {"VolumeOfSensor", "500", 500, nullptr},
      {"VolumeOfSensor", "-5", 80, "80"},            {"ResistanceOfSensor", "0", 0, nullptr},
      {"ResistanceOfSensor", "500", 500, nullptr},   {"ResistanceOfSensor", "99999999999", 20, "20"},
      {"ResistanceOfSensor", "-1", 20, "20"},        {"BTPSCorrectionEffect", "20", 20, nullptr},
      {"BTPSCorrectionEffect", "120", 120, nullptr}, {"BTPSCorrectionEffect", "nan", 45, "45"},
      {"BTPSCorrectionEffect", "1e30", 45, "45"},    {"InspBTPSCorrectionEffect", "40", 40, nullptr},
      {"InspBTPSCorrectionEffect", "0", 90, "90"},   {"InspBTPSCorrectionEffect", "1e9", 90, "90"},
      {"MinBoxLeakageTime", "-inf", 3, "3"},         {"MaxBoxLeakageTime", "600", 600, nullptr},
      {"MaxBoxLeakageTime", "1e9", 12, "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.text);
    const P p = SettingsPush::ReadPlethysmograph(
        Ini(std::string("[Plethysmograph Parameters]\n") + c.key + "=" + c.text + "\n"));
    // The tolerance is relative to the expected value, so a case expecting 0 must match exactly.
    EXPECT_NEAR(field.at(c.key)(p), c.used, 1e-4 * c.used);
    if (c.named)
      EXPECT_EQ(p.Replaced, (std::vector<P::TReplaced>{{c.key, c.text, c.named}}));
    else
      EXPECT_TRUE(p.Replaced.empty());
  }

  // The box's calibration: flow factors within 40 % of 1 (the calibration
  // refuses others), swings and a leak time of what a box can give. A
  // factor that is no number is named once, as before.
  const TCalibrationSettings box = SettingsPush::ReadCalibration(
      Ini("[CalibrationOfPlethysmograph]\nFlowInspirationConstans=1e30\nFlowExpirationConstans=nan\n"
          "PBOXref=15.83\nPBOX=-3\nTIMEconst=1e12\n"),
      "CalibrationOfPlethysmograph", 4, 3);
  EXPECT_EQ(box.InspFactor, 1.0f);
  EXPECT_EQ(box.ExpFactor, 1.0f);
  // PBOXref 15.83 is within range and is kept, even though the other keys beside it are replaced.
  EXPECT_FLOAT_EQ(box.PBOXref, 15.83f);
  EXPECT_EQ(box.PBOX, 15.0f);
  EXPECT_EQ(box.TIMEconst, 4.0f);
  EXPECT_EQ(box.NotFinite, (std::vector<std::string>{"FlowExpirationConstans"}));
  EXPECT_EQ(box.Replaced, (std::vector<TPlethysmographSettings::TReplaced>{
                              {"FlowInspirationConstans", "1e30", "1"}, {"PBOX", "-3", "15"}, {"TIMEconst", "1e12", "4"}}));
  // These values pass without any entry: factors of 0.6 and 1.6, and a TIMEconst of 0.
  EXPECT_TRUE(SettingsPush::ReadCalibration(Ini("[CalibrationOfPlethysmograph]\nFlowInspirationConstans=0.6\n"
                                                "FlowExpirationConstans=1.6\nTIMEconst=0\n"),
                                            "CalibrationOfPlethysmograph", 4, 3)
                  .Replaced.empty());
}

// Every number the measurement windows take from the settings is one an
// instrument can have. A text that is no number, or a value beyond what the
// instrument or its calibration gives, is named with the text read and the
// default used in its place: the switches are 0 or 1 as the settings pages
// write them, a flow constant lies within 40 % of 1 (no calibration stores
// another), a gas ratio within the calibration's limits, a syringe holds 1
// to 9 L, a breath is held 1 to 60 s, a nebulizer head sprays more than
// nothing and at most 10 ml a minute, at a suction of 1 to 999 Pa, and its
// dose unit is one of the page's two.
TEST_F(SettingsPushTest, NumbersNoInstrumentCanHaveAreNamedAndTheirDefaultsUsed) {
  // measureType defaults to 0. Cases whose section belongs to another test set it: 3 for
  // diffusion, 6 for the rhinomanometer.
  struct Case {
    const char* section;
    const char* key;
    const char* text;
    double used;        // in the unit the window keeps it
    const char* named;  // the default's text, or null when the value is used
    short measureType = 0;
  };
  using M = TMeasureSettings;
  // Each accessor maps a key to the field of the combined measurement settings, in the file's
  // unit. BreathHoldTime ticks are divided by 100 to give seconds, DeadSpace litres are multiplied
  // by 1000, and the He LSB correction is turned back to a percent with 100 / correction.
  const std::map<std::string, std::function<double(const M&)>> field{
      {"Matthys", [](const M& m) { return m.Plethysmograph.Matthys; }},
      {"VolumeOfCabin", [](const M& m) { return m.Plethysmograph.VolumeOfCabinL; }},
      {"EnableFilter", [](const M& m) { return m.Plethysmograph.EnableFilter; }},
      {"NumberOfTGV", [](const M& m) { return m.Plethysmograph.NumberOfTGV; }},
      {"BarometerOffset", [](const M& m) { return m.Plethysmograph.BarometerOffset; }},
      {"NumberOfPart", [](const M& m) { return m.Plethysmograph.NumberOfPart; }},
      {"FlowInspirationConstans", [](const M& m) { return m.Calibration.InspFactor; }},
      {"FlowExpirationConstans", [](const M& m) { return m.Calibration.ExpFactor; }},
      {"FlowInspirationConstansWithGas", [](const M& m) { return m.Calibration.InspGasFactor; }},
      {"COConstans", [](const M& m) { return m.Calibration.CoConstant; }},
      {"HEConstans", [](const M& m) { return m.Calibration.HeConstant; }},
      {"DeadSpace", [](const M& m) { return m.Diffusion.DeadSpaceL * 1000.0; }},
      {"BreathHoldTime", [](const M& m) { return m.Diffusion.BreathHoldTimeTicks / 100.0; }},
      {"CorrectionOfHeLSB", [](const M& m) { return 100.0 / m.Diffusion.HeLsbCorrection; }},
      {"OriginalCoConcentration", [](const M& m) { return m.Diffusion.OriginalCoConcentration; }},
      {"Pump", [](const M& m) { return m.Spirometer.PumpVolumeL; }},
      {"NumberOfFilterCycleForSpiro2", [](const M& m) { return m.FilterCyclesSpiro2; }},
      {"IndexOfCalibrationCycle", [](const M& m) { return m.Spirometer.CalibrationCycles; }},
      {"TimeOut", [](const M& m) { return m.Calibration.TimeOut; }},
      {"WarningCounter", [](const M& m) { return m.Calibration.WarningCounter; }},
      {"FleischPressureLoss", [](const M& m) { return m.Calibration.FleischPressureLoss; }},
      {"BalloonPressureLoss", [](const M& m) { return m.Calibration.BalloonPressureLoss; }},
  };
  using N = TNebulizerSettings;
  // The nebulizer's keys live outside the measurement settings and are read through ReadNebulizer,
  // so they have their own accessor map.
  const std::map<std::string, std::function<double(const N&)>> nebulizerField{
      {"HeadPurple", [](const N& n) { return n.HeadPurple; }},
      {"HeadGreen", [](const N& n) { return n.HeadGreen; }},
      {"MouthPressure", [](const N& n) { return n.MouthPressure; }},
      {"UnitOfDose", [](const N& n) { return n.UnitOfDose; }},
  };
  const char* const box = "Plethysmograph Parameters";
  const char* const diffusion = "Diffusion Capacity Parameters";
  // Text must be a plain number: " 800 " with surrounding spaces is kept, but "800 L" is refused.
  // An integer key refuses "1.5", unlike the truncated filter count above. For
  // IndexOfCalibrationCycle, the report names the default index "2", while the used value is the
  // 10 cycles it selects.
  const Case cases[] = {
      {box, "Matthys", "-1", 0, "0"},
      {box, "Matthys", "1", 1, nullptr},
      {box, "Matthys", "2", 0, "0"},
      {box, "VolumeOfCabin", "abc", 960, "960"},
      {box, "VolumeOfCabin", "800 L", 960, "960"},
      {box, "VolumeOfCabin", " 800 ", 800, nullptr},
      {box, "EnableFilter", "5", 1, "1"},
      {box, "NumberOfTGV", "0", 4, "4"},
      {box, "BarometerOffset", "-12", -12, nullptr},
      {box, "BarometerOffset", "5000", 0, "0"},
      {box, "NumberOfPart", "1.5", 3, "3"},
      {"Calibration", "FlowInspirationConstans", "-1", 1, "1"},
      {"Calibration", "FlowInspirationConstans", "0", 1, "1"},
      {"Calibration", "FlowInspirationConstans", "1e30", 1, "1"},
      {"Calibration", "FlowInspirationConstans", "1.05", 1.05, nullptr},
      {"CalibrationOfRhinomanometer", "FlowExpirationConstans", "-1", 1, "1", 6},
      {"CalibrationOfRhinomanometer", "FlowExpirationConstans", "0", 1, "1", 6},
      {"CalibrationOfRhinomanometer", "FlowExpirationConstans", "1e30", 1, "1", 6},
      {"CalibrationOfRhinomanometer", "FlowExpirationConstans", "0.97", 0.97, nullptr, 6},
      {"CalibrationOfDiffusionCapacity", "FlowInspirationConstansWithGas", "0", 1, "1", 3},
      {"CalibrationOfDiffusionCapacity", "COConstans", "5", 1, "1", 3},
      {"CalibrationOfDiffusionCapacity", "HEConstans", "0.5", 1, "1", 3},
      {"CalibrationOfDiffusionCapacity", "HEConstans", "1.2", 1.2, nullptr, 3},
      {diffusion, "DeadSpace", "-330", 330, "330", 3},
      {diffusion, "BreathHoldTime", "0", 10, "10", 3},
      {diffusion, "CorrectionOfHeLSB", "0", 100, "100", 3},
      {diffusion, "OriginalCoConcentration", "abc", 0.3, "0.3", 3},
      {"Hardware", "Pump", "0", 3, "3"},
      {"Hardware", "Pump", "12", 3, "3"},
      {"Hardware", "Pump", "2", 2, nullptr},
      {"Program", "NumberOfFilterCycleForSpiro2", "1e9", 5, "5"},
      // The list "6", "8", "10" has three entries.
      {"Hardware", "IndexOfCalibrationCycle", "3", 10, "2"},
      {"Hardware", "IndexOfCalibrationCycle", "-1", 10, "2"},
      {"Hardware", "IndexOfCalibrationCycle", "1", 8, nullptr},
      // A time-out beyond the week's cap keeps the cap; one that is none
      // takes the default.
      {"Calibration", "TimeOut", "200", 168, "168"},
      {"Calibration", "TimeOut", "-1", 0, "0"},
      {"Calibration", "TimeOut", "abc", 6, "6"},
      {"Calibration", "TimeOut", "12", 12, nullptr},
      {"Calibration", "WarningCounter", "-3", 0, "0"},
      {"Calibration", "WarningCounter", "1e9", 0, "0"},
      {"Calibration", "WarningCounter", "3", 3, nullptr},
      {"Calibration", "FleischPressureLoss", "150", 0, "0"},
      {"Calibration", "FleischPressureLoss", "-100", -100, nullptr},
      {"Calibration", "BalloonPressureLoss", "abc", 0, "0"},
      {"Calibration", "BalloonPressureLoss", "19", 19, nullptr},
      {"Nebulizer", "HeadPurple", "-0.12", 0.12, "0.12"},
      {"Nebulizer", "HeadPurple", "0", 0.12, "0.12"},
      {"Nebulizer", "HeadPurple", "0.25", 0.25, nullptr},
      {"Nebulizer", "HeadGreen", "abc", 0.3, "0.3"},
      {"Nebulizer", "HeadGreen", "1e30", 0.3, "0.3"},
      {"Nebulizer", "HeadGreen", "0.45", 0.45, nullptr},
      {"Nebulizer", "MouthPressure", "0", 200, "200"},
      {"Nebulizer", "MouthPressure", "-50", 200, "200"},
      {"Nebulizer", "MouthPressure", "70000", 200, "200"},
      {"Nebulizer", "MouthPressure", "150", 150, nullptr},
      {"Nebulizer", "UnitOfDose", "2", 0, "0"},
      {"Nebulizer", "UnitOfDose", "mg", 0, "0"},
      {"Nebulizer", "UnitOfDose", "1", 1, nullptr},
  };
  // Each case writes a one-key file, so any reported entry must come from that key alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("[") + c.section + "] " + c.key + "=" + c.text);
    const std::string ini = Ini(std::string("[") + c.section + "]\n" + c.key + "=" + c.text + "\n");
    // The rhinomanometer's own constants are those of its demonstration link.
    const SettingsPush::TLinkPush link = SettingsPush::ReadSpirometerPort(ini, c.measureType == 6);
    // The third argument, 1, is the same kind value that the link tests below pass for the
    // spirometer link.
    const M m = SettingsPush::ReadMeasureSettings(ini, c.measureType, 1, link);
    const N n = SettingsPush::ReadNebulizer(ini).Settings;
    // A key is looked up first in the measurement map and then in the nebulizer map. map::at
    // throws on a key in neither map, so a new case key must be added to one of them.
    const double used = field.contains(c.key) ? field.at(c.key)(m) : nebulizerField.at(c.key)(n);
    // The tolerance scales with the expected value, which makes a zero expectation an exact match.
    EXPECT_NEAR(used, c.used, 1e-6 * std::fabs(c.used));
    // The six Replaced lists are gathered into one, so each case checks that exactly one entry
    // appears anywhere, whichever structure reports it.
    std::vector<TReplacedSetting> replaced;
    for (const auto* list : {&m.Plethysmograph.Replaced, &m.Calibration.Replaced, &m.Diffusion.Replaced,
                             &m.Spirometer.Replaced, &m.ProgramReplaced, &n.Replaced})
      replaced.insert(replaced.end(), list->begin(), list->end());
    if (c.named)
      EXPECT_EQ(replaced, (std::vector<TReplacedSetting>{{c.key, c.text, c.named}}));
    else
      EXPECT_TRUE(replaced.empty());
    // Finite constants out of range go to Replaced, never to NotFinite.
    EXPECT_TRUE(m.Calibration.NotFinite.empty());
  }
  // A constant whose text is no number is named as one (as "nan" is).
  const TCalibrationSettings text = SettingsPush::ReadCalibration(
      Ini("[Calibration]\nFlowInspirationConstans=abc\nFlowExpirationConstans=0.98x\n"), "Calibration", 0, 5);
  // Text that is no number, such as "abc" or the trailing-character "0.98x", is listed in
  // NotFinite like nan, and the factors keep 1.0.
  EXPECT_EQ(text.NotFinite, (std::vector<std::string>{"FlowInspirationConstans", "FlowExpirationConstans"}));
  EXPECT_EQ(text.InspFactor, 1.0f);
  EXPECT_EQ(text.ExpFactor, 1.0f);
}

TEST_F(SettingsPushTest, LinksOfTheThreeInstruments) {
  const std::string ini = Ini("[Hardware]\nInstall=1\nDemo=0\nPort=2\nBaudRate=4\nInputBuffer=4096\nOutputBuffer=64\n"
                              "DelayCycle=3\nType=1\nVersionOfHardware=17\nUSBDescription=Lung A\nPump=2\n"
                              "BackExtrapolation=1\nShowLostVolume=1\nIndexOfCalibrationCycle=1\n"
                              "[Hardware Diffusion Test]\nInstall=1\nDemo=0\nType=0\n"
                              "[Hardware Plethysmograph]\nInstall=1\nDemo=0\nType=1\nPort=5\n");
  // Install=1 with Demo=0 makes the link live and its check Verify. IndexOfCalibrationCycle=1
  // picks 8 from the cycle list 6, 8, 10.
  const SettingsPush::TLinkPush spiro = SettingsPush::ReadSpirometerPort(ini, false);
  EXPECT_EQ(spiro.Link.Config.Port, 2);
  EXPECT_EQ(spiro.Link.Config.BaudRate, 4);
  EXPECT_EQ(spiro.Link.Config.InputBuffer, 4096);
  EXPECT_EQ(spiro.Link.Config.OutputBuffer, 64);
  EXPECT_EQ(spiro.Link.Config.DelayCycle, 3);
  EXPECT_EQ(spiro.Link.Config.VersionOfHardware, 17);
  EXPECT_EQ(std::string(spiro.Link.Config.USBDescription.data()), "Lung A");
  EXPECT_EQ(spiro.Link.DeviceKind, 1);
  EXPECT_TRUE(spiro.Link.Live);
  EXPECT_EQ(spiro.Link.StatusWord, 0);
  EXPECT_EQ(spiro.Check, SettingsPush::TPortCheck::Verify);
  EXPECT_EQ(spiro.Spirometer.PumpVolumeL, 2);
  EXPECT_TRUE(spiro.Spirometer.BackExtrapolation);
  EXPECT_TRUE(spiro.Spirometer.ShowLostVolume);
  EXPECT_EQ(spiro.Spirometer.CalibrationCycles, 8);

  // The diffusion unit is checked only after a port test chose its type.
  const SettingsPush::TLinkPush diffusion = SettingsPush::ReadDiffusionPort(ini, false);
  EXPECT_EQ(diffusion.Link.DeviceKind, 3);
  EXPECT_EQ(diffusion.Check, SettingsPush::TPortCheck::Demo);
  EXPECT_EQ(diffusion.Spirometer.PumpVolumeL, 2);  // the spirometer's keys come from [Hardware]
  // The box's link takes its own Port 5 from its own section, and its check is Verify.
  const SettingsPush::TLinkPush box = SettingsPush::ReadPlethysmographPort(ini, false);
  EXPECT_EQ(box.Link.Config.Port, 5);
  EXPECT_EQ(box.Check, SettingsPush::TPortCheck::Verify);

  // In demonstration nothing is read and the replay takes the instrument's place.
  const SettingsPush::TLinkPush demo = SettingsPush::ReadDiffusionPort(ini, true);
  EXPECT_EQ(demo.Link.Config.VersionOfHardware, 96);
  EXPECT_EQ(demo.Link.Config.Port, 1);
  EXPECT_EQ(demo.Link.StatusWord, 1);
  EXPECT_FALSE(demo.Link.Live);
  EXPECT_FALSE(demo.HasSpirometerKeys);
  EXPECT_EQ(demo.Check, SettingsPush::TPortCheck::Demo);

  // Which link a window reads: by its test, then by its instrument.
  struct Case {
    // Each case gives the test type, the instrument kind, and the DeviceKind of the link the
    // window should get.
    short type, kind, device;
  };
  // Type 4 and type 3 choose their own instruments whatever the kind. Type 0 follows the kind,
  // sending 2 to the spirometer (1). Type 6 gets the spirometer's link.
  for (const Case c : {Case{4, 1, 4}, Case{3, 1, 3}, Case{0, 3, 3}, Case{0, 4, 4}, Case{0, 2, 1}, Case{6, 0, 1}})
    EXPECT_EQ(SettingsPush::ReadMeasureLink(ini, c.type, c.kind, false).Link.DeviceKind, c.device)
        << c.type << ' ' << c.kind;
  // The spirometer's link filters its second pass five times by default.
  EXPECT_EQ(SettingsPush::ReadMeasureSettings(ini, 0, 1, spiro).FilterCyclesSpiro2, 5);
  // For type 4 with the box's link, the same missing key gives 3 instead of 5.
  EXPECT_EQ(SettingsPush::ReadMeasureSettings(ini, 4, 4, box).FilterCyclesSpiro2, 3);
  // BtpsDevice is true because [Hardware Plethysmograph] is installed and not in demonstration;
  // compare the audiometer test, where Demo=1 makes it false.
  EXPECT_TRUE(SettingsPush::ReadMeasureSettings(ini, 4, 4, box).BtpsDevice);
  // A box installed by hand after the first start's sheet was confirmed
  // without it (which wrote "Type" and "VersionOfHardware" 0) is asked on
  // its port all the same: its version is what it answers.
  const SettingsPush::TLinkPush handInstalled = SettingsPush::ReadPlethysmographPort(
      Ini("[Hardware Plethysmograph]\nInstall=1\nDemo=0\nType=0\nMode=0\nPort=0\nVersionOfHardware=0\n"), false);
  // Type=0 and VersionOfHardware=0 do not stop the check: the link is live and Verify.
  EXPECT_TRUE(handInstalled.Link.Live);
  EXPECT_EQ(handInstalled.Check, SettingsPush::TPortCheck::Verify);
}

TEST_F(SettingsPushTest, AudiometerLinkFilterPassesAndMessageSwitch) {
  // [Program] holds the filter pass counts and the switch for messages during the hardware check,
  // while [Hardware Plethysmograph] supplies the BTPS link.
  const std::string ini = Ini("[Audio]\nBaudRate=2\nInputBuffer=4096\nOutputBuffer=256\nPort=6\nInstall=1\nDemo=0\n"
                              "WaitAnswer=45\nUSBDescription=Audio B\n"
                              "[Program]\nNumberOfFilterCycleForSpiro1=2\nNumberOfFilterCycleForSpiro2=4\n"
                              "EnableErrorMsgDuringHwChecking=0\n"
                              "[Hardware Plethysmograph]\nInstall=1\nDemo=1\nPort=3\nDelayCycle=2\n");
  // Install=1 with Demo=0 makes the audio link live; every other field is read as written.
  const TAudioLinkSettings audio = SettingsPush::ReadAudioLink(ini, false);
  EXPECT_EQ(audio.BaudRate, 2);
  EXPECT_EQ(audio.InputBuffer, 4096);
  EXPECT_EQ(audio.OutputBuffer, 256);
  EXPECT_EQ(audio.Port, 6);
  EXPECT_TRUE(audio.Live);
  EXPECT_EQ(audio.WaitAnswer, 45);
  EXPECT_EQ(audio.USBDescription, "Audio B");
  // Demonstration: the built-in link, nothing read.
  const TAudioLinkSettings demo = SettingsPush::ReadAudioLink(ini, true);
  // Demonstration ignores the file and fills a built-in link on port 1 with an input buffer of
  // 32767.
  EXPECT_EQ(demo.Port, 1);
  EXPECT_FALSE(demo.Live);
  EXPECT_EQ(demo.InputBuffer, 32767);

  const SettingsPush::TLinkPush link = SettingsPush::ReadSpirometerPort(ini, false);
  const TMeasureSettings m = SettingsPush::ReadMeasureSettings(ini, 0, 1, link);
  // Both filter pass counts come from [Program], and EnableErrorMsgDuringHwChecking=0 turns the
  // hardware check messages off.
  EXPECT_EQ(m.FilterCyclesSpiro1, 2);
  EXPECT_EQ(m.FilterCyclesSpiro2, 4);
  EXPECT_FALSE(m.HardwareCheckMessages);
  EXPECT_FALSE(m.BtpsDevice);  // the BTPS device is in demonstration
  // The BTPS link is read from [Hardware Plethysmograph] even while that section is in
  // demonstration, and it carries DeviceKind 4.
  const SettingsPush::TLinkSettings btps = SettingsPush::ReadBtpsLink(ini);
  EXPECT_EQ(btps.Config.Port, 3);
  EXPECT_EQ(btps.Config.DelayCycle, 2);
  EXPECT_EQ(btps.DeviceKind, 4);
}

TEST_F(SettingsPushTest, CalibrationSectionFitsTheTestAndInstrument) {
  // Each case gives the test type, the status word, the instrument kind, and the section the
  // calibration should come from.
  struct Case {
    short type, status, kind;
    const char* section;
  };
  // Type 6 depends on the status: 1 gives the rhinomanometer's section, 0 the plain one. Types 4
  // and 3 choose their own sections whatever the kind. For other types, kind 4 gives the box's
  // section, kind 3 the diffusion unit's, and other kinds fall back to the plain "Calibration".
  const Case cases[] = {
      {6, 1, 2, "CalibrationOfRhinomanometer"}, {6, 0, 2, "Calibration"},
      {4, 0, 1, "CalibrationOfPlethysmograph"}, {3, 0, 4, "CalibrationOfDiffusionCapacity"},
      {0, 0, 4, "CalibrationOfPlethysmograph"}, {1, 0, 3, "CalibrationOfDiffusionCapacity"},
      {0, 0, 1, "Calibration"},                 {5, 0, 2, "Calibration"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SettingsPush::CalibrationSection(c.type, c.status, c.kind), c.section) << c.type << ' ' << c.kind;
}

}  // namespace
