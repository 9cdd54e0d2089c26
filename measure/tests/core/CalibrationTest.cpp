/*
 * Tests how the measure core's calibration record picks its ini section, writes and reads the last
 * calibration, judges whether a calibration is still valid and reminds the user. The fixture's Now
 * drives the clock the record reads, and WriteIni sets the stored record. Sink captures each
 * message and returns a chosen answer. Validity depends on CalibrationInterval, the stored date
 * and time, and Now; the reminder also depends on HasInstrument and PrePostMode.
 */
#include "measure/tests/MeasureCoreFixture.h"

#include "platform/framework/Profile.h"
#include "platform/framework/WindowMessages.h"

namespace {

using Calibration = MeasureCoreTest;

TEST_F(Calibration, SectionFollowsTheKindThenTheInstrument) {
  struct TCase {
    short Kind;
    short Instrument;
    const char* Section;
  };
  // The plethysmograph, diffusion and rhinomanometry kinds fix the section whatever the
  // instrument. Other kinds follow the instrument: 1 and 2 go to Calibration, 3 to the diffusion
  // section and 4 to the plethysmograph section.
  const TCase cases[] = {
      {MEASURE_RHINO, 4, "Calibration"},
      {MEASURE_PLETHY, 1, "CalibrationOfPlethysmograph"},
      {MEASURE_DFC, 4, "CalibrationOfDiffusionCapacity"},
      {MEASURE_FVC, 1, "Calibration"},
      {MEASURE_FVC, 2, "Calibration"},
      {MEASURE_VC, 3, "CalibrationOfDiffusionCapacity"},
      {MEASURE_MVV, 4, "CalibrationOfPlethysmograph"},
      {MEASURE_SHUTTER, 3, "CalibrationOfDiffusionCapacity"},
      {MEASURE_CALIBRATION, 4, "CalibrationOfPlethysmograph"},
  };
  for (const TCase& c : cases) {
    Core.Commands().SetShownKind(c.Kind);
    Core.SetInstrument(c.Instrument);
    EXPECT_EQ(Core.CalibrationRecord().CalibrationSection(), c.Section) << "kind " << c.Kind << " instrument " << c.Instrument;
  }
}

// The keys of a record by kind and instrument, as another program reading
// the file finds them.
TEST_F(Calibration, RecordKeysByKindAndInstrument) {
  // Now fixes the written date and time; each section below then shows which keys its kind and
  // instrument write.
  Now = {2026, 3, 7, 9, 5, 3};
  Core.Data().InspFactor = 1.025f;
  Core.Data().ExpFactor = 0.5f;
  Core.Data().InspGasFactor = 2.0f;
  Core.Data().CoConstant = 0.25f;
  Core.Data().HeConstant = 1.5f;
  Core.WindowState().WarningCounter = 3;
  Core.Data().FleischPressureLoss = 12;
  Core.Data().BalloonPressureLoss = 7;
  Core.CalibrationRecord().BoxReferencePressure = 101.5f;
  Core.CalibrationRecord().BoxConstant = 4.0f;
  Core.CalibrationRecord().TimeConstant = 0.125f;

  Core.Commands().SetShownKind(MEASURE_FVC);
  Core.SetInstrument(1);
  // Writing sets both Calibrated and CalibrationWritten.
  Core.CalibrationRecord().WriteLastCalibrateDateAndTime();
  EXPECT_TRUE(Core.CalibrationRecord().Calibrated);
  EXPECT_TRUE(Core.CalibrationRecord().CalibrationWritten);
  const TProfile spiro("Calibration", Ini.string());
  // Dates and times are written without zero padding, the date with a trailing dot, and floats
  // with six decimals.
  EXPECT_EQ(spiro.GetString("LastDate"), "2026.3.7.");
  EXPECT_EQ(spiro.GetString("LastTime"), "9:5:3");
  EXPECT_EQ(spiro.GetString("FlowInspirationConstans"), "1.025000");
  EXPECT_EQ(spiro.GetString("FlowExpirationConstans"), "0.500000");
  // The plain section holds only the flow constants, with neither gas constants nor box values.
  EXPECT_EQ(spiro.GetString("COConstans", "none"), "none");
  EXPECT_EQ(spiro.GetString("Pbox", "none"), "none");

  Core.Commands().SetShownKind(MEASURE_VC);
  Core.SetInstrument(3);
  Core.CalibrationRecord().WriteLastCalibrateDateAndTime();
  const TProfile diffusion("CalibrationOfDiffusionCapacity", Ini.string());
  // The diffusion section adds the gas flow constant, the CO and He constants and the three
  // counters, but no box value.
  EXPECT_EQ(diffusion.GetString("FlowInspirationConstansWithGas"), "2.000000");
  EXPECT_EQ(diffusion.GetString("COConstans"), "0.250000");
  EXPECT_EQ(diffusion.GetString("HEConstans"), "1.500000");
  EXPECT_EQ(diffusion.GetInt("WarningCounter"), 3);
  EXPECT_EQ(diffusion.GetInt("FleischPressureLoss"), 12);
  EXPECT_EQ(diffusion.GetInt("BalloonPressureLoss"), 7);
  EXPECT_EQ(diffusion.GetString("Pbox", "none"), "none");

  Core.Commands().SetShownKind(MEASURE_PLETHY);
  Core.SetInstrument(3);  // the kind wins over the instrument
  Core.CalibrationRecord().WriteLastCalibrateDateAndTime();
  const TProfile plethy("CalibrationOfPlethysmograph", Ini.string());
  // The plethysmograph section holds the box values and the flow constants, but no gas constants.
  EXPECT_EQ(plethy.GetString("PBOXref"), "101.500000");
  EXPECT_EQ(plethy.GetString("Pbox"), "4.000000");
  EXPECT_EQ(plethy.GetString("TIMEconst"), "0.125000");
  EXPECT_EQ(plethy.GetString("COConstans", "none"), "none");
  EXPECT_EQ(plethy.GetString("FlowExpirationConstans"), "0.500000");
}

TEST_F(Calibration, ReadingLeavesMissingOrBadPartsAlone) {
  // An empty LastTime leaves hour, minute and second untouched while the date still parses.
  WriteIni("[Calibration]\nLastDate=2025.11.2.\nLastTime=\n");
  int year = -1, month = -1, day = -1, hour = -1, minute = -1, second = -1;
  Core.CalibrationRecord().ReadLastCalibrateDateAndTime(&year, &month, &day, &hour, &minute, &second);
  EXPECT_EQ(year, 2025);
  EXPECT_EQ(month, 11);
  EXPECT_EQ(day, 2);
  EXPECT_EQ(hour, -1);
  EXPECT_EQ(minute, -1);
  EXPECT_EQ(second, -1);

  // A date that does not parse leaves the year untouched; a two-part time fills hour and minute
  // but not second.
  WriteIni("[Calibration]\nLastDate=yesterday\nLastTime=10:30\n");
  year = month = day = hour = minute = second = -1;
  Core.CalibrationRecord().ReadLastCalibrateDateAndTime(&year, &month, &day, &hour, &minute, &second);
  EXPECT_EQ(year, -1);
  EXPECT_EQ(hour, 10);
  EXPECT_EQ(minute, 30);
  EXPECT_EQ(second, -1);
}

// One validity case: the interval in hours, the stored date and time (null for no record), the
// clock reading and the expected result.
struct TIntervalCase {
  const char* Name;
  short Hours;
  const char* LastDate;
  const char* LastTime;
  TLocalMoment Now;
  bool Valid;
};

TEST_F(Calibration, IntervalCasesOnTheClock) {
  // From 10:00, a 24 h interval stays valid up to 10:59:59 the next day and fails at 11:00, so the
  // part of an hour past the interval does not count. A reading two calendar days on fails even
  // under the interval: 20:00 to 00:00 two days later is 28 h against 30. A date that is not a
  // calendar day fails, and a date ahead of the clock passes.
  const TIntervalCase cases[] = {
      {"24 h, next day before the hour", 24, "2026.3.9.", "10:0:0", {2026, 3, 10, 9, 0, 0}, true},
      {"24 h, next day within the hour", 24, "2026.3.9.", "10:0:0", {2026, 3, 10, 10, 59, 59}, true},
      {"24 h, next day after the hour", 24, "2026.3.9.", "10:0:0", {2026, 3, 10, 11, 0, 0}, false},
      {"24 h, two days later", 24, "2026.3.9.", "10:0:0", {2026, 3, 11, 0, 0, 0}, false},
      {"24 h, same day", 24, "2026.3.9.", "10:0:0", {2026, 3, 9, 23, 0, 0}, true},
      {"30 h, next day late", 30, "2026.3.9.", "20:0:0", {2026, 3, 10, 23, 59, 0}, true},
      {"30 h, two days later", 30, "2026.3.9.", "20:0:0", {2026, 3, 11, 0, 0, 0}, false},
      {"24 h across a year's end", 24, "2025.12.31.", "8:0:0", {2026, 1, 1, 8, 0, 0}, true},
      {"24 h across February", 24, "2024.2.28.", "8:0:0", {2024, 3, 1, 0, 0, 0}, false},
      {"no stored date", 24, nullptr, nullptr, {2026, 3, 10, 9, 0, 0}, false},
      {"no calendar date", 24, "2026.2.30.", "8:0:0", {2026, 2, 28, 8, 0, 0}, false},
      {"a date from far ahead", 24, "2030.1.1.", "8:0:0", {2026, 2, 28, 8, 0, 0}, true},
  };
  for (const TIntervalCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string ini = "[Calibration]\n";
    if (c.LastDate)
      ini += std::string("LastDate=") + c.LastDate + "\nLastTime=" + c.LastTime + "\n";
    WriteIni(ini);
    Core.Data().CalibrationInterval = c.Hours;
    Now = c.Now;
    EXPECT_EQ(Core.CalibrationRecord().WasInstrumentCalibrating(), c.Valid);
  }
}

TEST_F(Calibration, IntervalZeroNeverReminds) {
  // An interval of zero counts as always valid, so HaveToCalibration asks nothing and returns
  // false.
  Core.Data().CalibrationInterval = 0;
  Core.Data().HasInstrument = true;
  EXPECT_TRUE(Core.CalibrationRecord().WasInstrumentCalibrating());
  EXPECT_FALSE(Core.CalibrationRecord().HaveToCalibration());
  EXPECT_TRUE(Sink.Messages.empty());
}

TEST_F(Calibration, ReminderShowsTheLastCalibrationInTheWindowsPictures) {
  // The stored record is shown in the window's own date and time pictures, framed by texts 147 and
  // 148. Yes makes HaveToCalibration return true, and No makes it return false.
  WriteIni("[Calibration]\nLastDate=2026.3.7.\nLastTime=9:5:3\n");
  Core.Data().CalibrationInterval = 24;
  Core.Data().HasInstrument = true;
  Core.Stamp().SetDateFormatStr("DD/MM/YYYY");
  Core.Stamp().SetTimeFormatStr("HH.MM");
  Sink.Answer = IDYES;
  EXPECT_TRUE(Core.CalibrationRecord().HaveToCalibration());
  ASSERT_EQ(Sink.Messages.size(), 1u);
  const TUserMessage& shown = Sink.Messages[0];
  EXPECT_EQ(shown.Text, Texts.LoadStringA(147) + "\n\t07/03/2026 09.05\n" + Texts.LoadStringA(148));
  EXPECT_EQ(shown.Caption, Texts.LoadStringA(145));
  EXPECT_EQ(shown.Buttons, TMessageButtons::YesNo);
  EXPECT_EQ(shown.Icon, TMessageIcon::Warning);

  Sink.Answer = IDNO;
  EXPECT_FALSE(Core.CalibrationRecord().HaveToCalibration());
  Sink.Messages.clear();
}

TEST_F(Calibration, ReminderWithoutARecordShowsThePictures) {
  // Without a stored record, the pictures themselves stand where the date and time would go.
  Core.Data().CalibrationInterval = 8;
  Core.Data().HasInstrument = true;
  Core.Stamp().SetDateFormatStr("DD.MM.YYYY");
  Core.Stamp().SetTimeFormatStr("HH:MM:SS");
  Sink.Answer = IDNO;
  EXPECT_FALSE(Core.CalibrationRecord().HaveToCalibration());
  ASSERT_EQ(Sink.Messages.size(), 1u);
  EXPECT_NE(Sink.Messages[0].Text.find("\n\tDD.MM.YYYY HH:MM:SS\n"), std::string::npos);
  Sink.Messages.clear();
}

TEST_F(Calibration, ReminderNeverInDemonstrationOrComparison) {
  Core.Data().CalibrationInterval = 8;
  // No instrument, or PrePostMode, suppresses the reminder without any message.
  Core.Data().HasInstrument = false;
  EXPECT_FALSE(Core.CalibrationRecord().HaveToCalibration());
  Core.Data().HasInstrument = true;
  Core.WindowState().PrePostMode = true;
  EXPECT_FALSE(Core.CalibrationRecord().HaveToCalibration());
  EXPECT_TRUE(Sink.Messages.empty());
}

// A translated text with a stray percent sign reaches the user as written.
TEST_F(Calibration, ReminderFormatsNoTranslatedText) {
  TTemporaryFolder lang;
  // Text 147 contains %s and %d, and the message must start with it unchanged, so the text is
  // joined rather than used as a format.
  lang.Write("Test.txt", "language=0\n145=Warning\n147=100% %s %d expired\n148=Now?\n");
  TMessage texts("Test", lang.Path());
  texts.SetSink(&Sink);
  TMeasureCore core(&texts, &Client);
  core.SetIniFile(Ini.string());
  // The separate core gets the fixture's clock so that Now still drives it.
  core.CalibrationRecord().SetClock([this] { return Now; });
  core.Data().CalibrationInterval = 8;
  core.Data().HasInstrument = true;
  core.CalibrationRecord().HaveToCalibration();
  ASSERT_EQ(Sink.Messages.size(), 1u);
  EXPECT_EQ(Sink.Messages[0].Text.rfind("100% %s %d expired\n\t", 0), 0u);
  Sink.Messages.clear();
}

}  // namespace
