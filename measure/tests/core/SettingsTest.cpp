/*
 * Checks how a measurement core reads its settings groups from the fixture's file: the defaults of
 * a missing file, the bounds each reader holds a value to, the message naming a hand-edited value
 * not taken as written, and which parameter section the instrument type chooses. It also checks
 * what a core writes back: the unit system only when it was read, nothing and no message for a
 * read-only file, and the path cut to 254 characters.
 */
#include "measure/tests/MeasureCoreFixture.h"

#include "platform/framework/Profile.h"

#include <filesystem>

namespace {

using Settings = MeasureCoreTest;

TEST_F(Settings, MissingFileGivesEveryDefault) {
  // No file was written, so every reader falls back to its default and the sink stays empty.
  Core.LinkDataSettings().ReadLimits();
  Core.DisplaySettings().ReadUnitConstants();
  Core.LinkDataSettings().ReadDelayCounterConstants();
  Core.DisplaySettings().ReadMeasurePenSize();
  Core.DisplaySettings().ReadDoseUnit();
  EXPECT_EQ(Core.Data().FivFvcLimit, 50);
  EXPECT_EQ(Core.DisplaySettings().UnitSystem, 0);
  EXPECT_EQ(Core.Data().PortConfig.DelayCounter, 12);
  EXPECT_EQ(Core.DisplaySettings().PenSize, 1);
  EXPECT_EQ(Core.DisplaySettings().DoseUnit, 0);
  Core.ShutterParams().ReadShutterParams();
  EXPECT_EQ(Core.Data().BreathingRate, 23);
  EXPECT_EQ(Core.Shared().SoundFrequency, 800);
  EXPECT_EQ(Core.Shared().SoundTime, 50);
  EXPECT_EQ(Core.ShutterParams().MetronomeEnable, 1);
  EXPECT_FLOAT_EQ(Core.ShutterParams().FlowCorrection, 1.0f);
  EXPECT_FLOAT_EQ(Core.ShutterParams().PressureCorrection, 1.0f);
  // Both shutter readers write the same Data().BreathingRate, so the plethysmograph read replaces
  // 23 with 40.
  Core.ShutterParams().ReadPlethyShutterParams();
  EXPECT_EQ(Core.Data().BreathingRate, 40);
  EXPECT_TRUE(Sink.Messages.empty());
}

struct TReadCase {
  const char* Section;
  const char* Key;
  const char* Value;
  int Expected;
};

// Each reader's clamp, and what a hand-edited value that is no number gives.
TEST_F(Settings, ReadersClampAndTakeDefaultsForBadValues) {
  // The bounds these cases show: a shutter breathing rate of 10 to 30, a plethysmograph rate of 20
  // to 200 (even for a number too long for an int), a sound time of 40 to 60 and a pen size of at
  // least 1. A text that is no number, or an empty one, gives the reader's default, and a unit
  // system of 7 gives 0.
  const TReadCase cases[] = {
      {"Shutter", "BreathingRate", "5", 10},
      {"Shutter", "BreathingRate", "31", 30},
      {"Shutter", "BreathingRate", "abc", 23},
      {"Plethysmograph Parameters", "BreathingRate", "300", 200},
      {"Plethysmograph Parameters", "BreathingRate", "19", 20},
      {"Plethysmograph Parameters", "BreathingRate", "99999999999", 200},
      {"Shutter", "SoundTime", "100", 60},
      {"Shutter", "SoundTime", "39", 40},
      {"Plethysmograph Parameters", "SoundTime", "-5", 40},
      {"Screen", "PenSizeOfMeasurement", "0", 1},
      {"Screen", "PenSizeOfMeasurement", "-3", 1},
      {"Screen", "PenSizeOfMeasurement", "3", 3},
      {"Screen", "PenSizeOfMeasurement", "wide", 1},
      {"Limit", "PercentOfFIV/FVC", "70", 70},
      {"Limit", "PercentOfFIV/FVC", "", 50},
      {"Hardware", "DelayCounter", "x", 12},
      {"Hardware", "DelayCounter", "20", 20},
      {"Unit of Measurement", "Unit", "1", 1},
      {"Unit of Measurement", "Unit", "7", 0},
      {"Nebulizer", "UnitOfDose", "1", 1},
  };
  for (const TReadCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Section << " " << c.Key << "=" << c.Value);
    WriteIni(std::string("[") + c.Section + "]\n" + c.Key + "=" + c.Value + "\n");
    // A fresh core for each case, so no value from the previous case's file can remain.
    TMeasureCore core(&Texts, &Client);
    core.SetIniFile(Ini.string());
    // Every reader runs whatever the case's key is; readers whose key is absent from the file just
    // take their defaults.
    core.LinkDataSettings().ReadLimits();
    core.DisplaySettings().ReadUnitConstants();
    core.LinkDataSettings().ReadDelayCounterConstants();
    core.DisplaySettings().ReadMeasurePenSize();
    core.DisplaySettings().ReadDoseUnit();
    const std::string section = c.Section;
    const std::string key = c.Key;
    int actual = 0;
    if (section == "Shutter" || section == "Plethysmograph Parameters") {
      if (section == "Shutter")
        core.ShutterParams().ReadShutterParams();
      else
        core.ShutterParams().ReadPlethyShutterParams();
      // Sound time is kept in Shared() and breathing rate in Data(), whichever section was read.
      actual = key == "SoundTime" ? core.Shared().SoundTime : core.Data().BreathingRate;
    } else if (key == "PenSizeOfMeasurement") {
      actual = core.DisplaySettings().PenSize;
    } else if (key == "PercentOfFIV/FVC") {
      actual = core.Data().FivFvcLimit;
    } else if (key == "DelayCounter") {
      actual = core.Data().PortConfig.DelayCounter;
    } else if (key == "Unit") {
      actual = core.DisplaySettings().UnitSystem;
    } else {
      actual = core.DisplaySettings().DoseUnit;
    }
    EXPECT_EQ(actual, c.Expected);
  }
}

// A hand-edited value the window does not take as written is named, with
// the value it uses (held at the bound it passed, or the default for what
// is no number), when the window reads its settings; a value it takes is not.
TEST_F(Settings, HandEditedValuesAreNamedWithTheValueUsed) {
  struct TCase {
    const char* Section;
    const char* Key;
    const char* Value;
    const char* Used;  // nullptr: taken as written, nothing named
    bool Box = false;  // read as a body box's window reads its set
  };
  // Correction percentages of 0 and 1000 both report 100 while 110 is taken; a breathing rate of
  // 25 and an upper plethysmograph rate of 0 pass without a message.
  const TCase cases[] = {
      {"Shutter", "BreathingRate", "5", "10"},
      {"Shutter", "BreathingRate", "abc", "23"},
      {"Shutter", "BreathingRate", "25", nullptr},
      {"Shutter", "SoundFrequency", "10000", "4000"},
      {"Shutter", "SoundTime", "100", "60"},
      {"Shutter", "MetronomEnable", "2", "1"},
      {"Shutter", "CorrectionOfFlowValue", "0", "100"},
      {"Shutter", "CorrectionOfPressureValue", "1000", "100"},
      {"Shutter", "CorrectionOfPressureValue", "110", nullptr},
      {"Plethysmograph Parameters", "BreathingRate", "300", "200", true},
      {"Plethysmograph Parameters", "BreathingRateHigh", "500", "200", true},
      {"Plethysmograph Parameters", "BreathingRateHigh", "0", nullptr, true},
      {"Plethysmograph Parameters", "SoundTime", "-5", "40", true},
      {"Limit", "PercentOfFIV/FVC", "150", "100"},
      {"Limit", "PercentOfFIV/FVC", "abc", "50"},
      {"Limit", "PercentOfFIV/FVC", "70", nullptr},
      {"Zero", "Enable", "5", "1"},
      {"Zero", "DelayBetweenHandMove", "99999", "1000"},
      {"Zero", "DelayBetweenHandMove", "0", nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Section << " " << c.Key << "=" << c.Value);
    WriteIni(std::string("[") + c.Section + "]\n" + c.Key + "=" + c.Value + "\n");
    TMeasureCore core(&Texts, &Client);
    core.SetIniFile(Ini.string());
    // Window settings are read before the instrument type is set, so only the parameter read sees
    // the type; 0x01 picks the plethysmograph section for the Box cases.
    core.ReadWindowSettings();
    core.Data().InstrumentType = c.Box ? 0x01 : 0;
    core.ReadParameterSettings();
    if (c.Used) {
      // Take must remove the matching message (text 9661 filled with key, section, written value
      // and value used), since the sink has to be empty afterwards: the bad value gives exactly
      // one message.
      EXPECT_TRUE(Sink.Take(Texts.Format(9661, {c.Key, c.Section, c.Value, c.Used})))
          << testing::PrintToString(Sink.Texts());
    }
    EXPECT_TRUE(Sink.Texts().empty()) << testing::PrintToString(Sink.Texts());
    // The sink is shared by the whole loop, so it is cleared for the next case.
    Sink.Messages.clear();
  }
}

TEST_F(Settings, CorrectionFactorsArePercentages) {
  // Corrections are stored as percentages and read as factors, so 95 becomes 0.95 and 110 becomes
  // 1.10; the key is spelled MetronomEnable in the file.
  WriteIni("[Shutter]\nCorrectionOfFlowValue=95\nCorrectionOfPressureValue=110\nMetronomEnable=0\n"
           "SoundFrequency=1200\n");
  Core.ShutterParams().ReadShutterParams();
  EXPECT_FLOAT_EQ(Core.ShutterParams().FlowCorrection, 0.95f);
  EXPECT_FLOAT_EQ(Core.ShutterParams().PressureCorrection, 1.10f);
  EXPECT_EQ(Core.ShutterParams().MetronomeEnable, 0);
  EXPECT_EQ(Core.Shared().SoundFrequency, 1200);
}

// A window that never read its unit system leaves the stored one alone.
TEST_F(Settings, AWindowWritesOnlyAUnitSystemItRead) {
  WriteIni("[Unit of Measurement]\nUnit=1\n");
  { TMeasureCore window(&Texts, &Client); window.SetIniFile(Ini.string()); }
  Core.DisplaySettings().ReadUnitConstants();
  EXPECT_EQ(Core.DisplaySettings().UnitSystem, 1);
}

TEST_F(Settings, ParameterSetUpReadsTheInstrumentsSet) {
  WriteIni("[Shutter]\nBreathingRate=25\n[Plethysmograph Parameters]\nBreathingRate=60\n"
           "[Calibration]\nLastDate=2026.3.10.\nLastTime=11:0:0\n");
  // With an interval of 24, the stored calibration time counts as calibrated at the fixture's
  // clock; the later Now below makes it due.
  Core.Data().CalibrationInterval = 24;
  Core.Data().HasInstrument = true;
  Core.Data().InstrumentType = 0x01;  // a plethysmograph
  Core.ReadParameterSettings();
  EXPECT_EQ(Core.Data().BreathingRate, 60);
  EXPECT_TRUE(Core.CalibrationRecord().Calibrated);
  // 0x21 reads the shutter section, so the rate goes back to 25.
  Core.Data().InstrumentType = 0x21;  // a family with its own shutter
  Now = {2026, 3, 12, 0, 0, 0};
  Core.ReadParameterSettings();
  EXPECT_EQ(Core.Data().BreathingRate, 25);
  EXPECT_FALSE(Core.CalibrationRecord().Calibrated);
  Core.Data().InstrumentType = 0;  // a plain spirometer: no reminder state is set here
  Core.CalibrationRecord().Calibrated = true;
  Core.ReadParameterSettings();
  EXPECT_TRUE(Core.CalibrationRecord().Calibrated);
}

TEST_F(Settings, APrintingWindowDrawsWithTheThinPen) {
  // Printing overrides the stored pen size of 4 with 1.
  WriteIni("[Screen]\nPenSizeOfMeasurement=4\n");
  Core.WindowState().Printing = true;
  Core.DisplaySettings().ReadMeasurePenSize();
  EXPECT_EQ(Core.DisplaySettings().PenSize, 1);
}

TEST_F(Settings, UnitSystemOfAClosingWindowIsReadByTheNextWindow) {
  {
    TMeasureCore window(&Texts, &Client);
    window.SetIniFile(Ini.string());
    window.ReadWindowSettings();
    // UnitSystem is set after reading, so the window's destruction stores it for the next core.
    window.DisplaySettings().UnitSystem = 1;
  }
  TMeasureCore next(&Texts, &Client);
  next.SetIniFile(Ini.string());
  next.DisplaySettings().ReadUnitConstants();
  EXPECT_EQ(next.DisplaySettings().UnitSystem, 1);
}

TEST_F(Settings, AReadOnlyIniFileLosesAndBreaksNothing) {
  const auto folder = UnwritableFolder(Folder);
  if (!folder)
    GTEST_SKIP() << "no unwritable folder on this machine";
  // Every write below fails on the unwritable folder, yet no message is shown, Calibrated stays
  // true and the unit system read back is the default 0.
  Core.SetIniFile((*folder / "Halvetra.ini").string());
  Core.DisplaySettings().UnitSystem = 1;
  Core.DisplaySettings().WriteUnitConstants();
  Core.CalibrationRecord().WriteLastCalibrateDateAndTime();
  Core.DisplaySettings().ReadUnitConstants();
  EXPECT_EQ(Core.DisplaySettings().UnitSystem, 0);  // nothing was stored, the default is read
  EXPECT_TRUE(Core.CalibrationRecord().Calibrated);
  EXPECT_TRUE(Sink.Messages.empty());
}

TEST_F(Settings, TheIniPathIsCut) {
  // A path of 300 characters is kept as 254.
  Core.SetIniFile(std::string(300, 'a'));
  EXPECT_EQ(Core.GetIniFile().size(), 254u);
}

}  // namespace
