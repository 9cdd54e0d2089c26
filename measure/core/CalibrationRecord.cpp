/*
 * Keeps the instrument's last calibration in the settings file through TProfile. Writing stamps
 * the clock's date and time with the flow constants, plus the gas or box constants when the kind
 * or instrument uses them; reading scans that stamp back. The validity check and the reminder both
 * read the stamp and pass it to CalibrationStillValid with the window's interval. The section is
 * chosen anew on every call, so a write and a later read meet in the same section only while the
 * shown kind and instrument stay the same.
 */
#include "measure/core/CalibrationRecord.h"

#include "common/KindTraits.h"
#include "measure/run/Sequence.h"
#include "platform/basekit/Message.h"
#include "platform/framework/DatePicture.h"
#include "platform/framework/Profile.h"
#include "platform/portkit/MeasureData.h"

#include <charconv>
#include <cstdio>

namespace {

// "%f" as the C locale writes it, whatever locale the program runs in.
std::string FixedSix(float value) {
  // to_chars with a fixed precision ignores the locale, so the decimal point never turns into a
  // comma; if it fails, the text falls back to zero.
  char text[64];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, static_cast<double>(value),
                                       std::chars_format::fixed, 6);
  return ec == std::errc() ? std::string(text, end) : std::string("0.000000");
}

}  // namespace

// Calling an empty std::function throws, so an empty clock brings back LocalNow instead of being
// stored.
void TCalibrationRecord::SetClock(TLocalClock clock) { Clock = clock ? std::move(clock) : TLocalClock(LocalNow); }

std::string TCalibrationRecord::CalibrationSection() const {
  // A sequence of the shown kind that names its own section wins. After it come the diffusion
  // kinds, then the chosen instrument's number: 4 and 3 get their own sections, and any other
  // number gets the plain one.
  if (const TMeasureSequence* const kind = Window.ShownKindSequence(); kind && !kind->CalibrationSection().empty())
    return std::string(kind->CalibrationSection());
  if (RunsOnDiffusionUnit(Window.Data().ShownKind))
    return "CalibrationOfDiffusionCapacity";
  switch (Window.ChosenInstrument()) {
  case 4: return "CalibrationOfPlethysmograph";
  case 3: return "CalibrationOfDiffusionCapacity";
  default: return "Calibration";
  }
}

void TCalibrationRecord::WriteLastCalibrateDateAndTime() {
  const TMeasureData& data = Window.Data();
  TProfile profile(CalibrationSection(), Window.SettingsFile());
  const TLocalMoment now = Now();
  char text[64];
  // Unpadded numbers joined by dots with a trailing dot, the same pattern
  // ReadLastCalibrateDateAndTime scans back.
  std::snprintf(text, sizeof text, "%d.%d.%d.", now.Year, now.Month, now.Day);
  profile.WriteString("LastDate", text);
  std::snprintf(text, sizeof text, "%d:%d:%d", now.Hour, now.Minute, now.Second);
  profile.WriteString("LastTime", text);
  profile.WriteString("FlowInspirationConstans", FixedSix(data.InspFactor));
  profile.WriteString("FlowExpirationConstans", FixedSix(data.ExpFactor));

  const TMeasureSequence* const shown = Window.ShownKindSequence();
  // Box kinds and diffusion kinds write their own constants. Any other kind writes them by the
  // chosen instrument: 3 adds the gas constants and 4 the box constants.
  const bool boxKind = shown && shown->ReadsBoxPressures();
  const bool diffusionKind = RunsOnDiffusionUnit(data.ShownKind);
  const bool otherKind = !diffusionKind && !boxKind;
  const short instrument = Window.ChosenInstrument();
  if (diffusionKind || (otherKind && instrument == 3)) {
    profile.WriteString("FlowInspirationConstansWithGas", FixedSix(data.InspGasFactor));
    profile.WriteString("COConstans", FixedSix(data.CoConstant));
    profile.WriteString("HEConstans", FixedSix(data.HeConstant));
    profile.WriteInt("WarningCounter", Window.GasWarnings());
    profile.WriteInt("FleischPressureLoss", data.FleischPressureLoss);
    profile.WriteInt("BalloonPressureLoss", data.BalloonPressureLoss);
  }
  if (boxKind || (otherKind && instrument == 4)) {
    profile.WriteString("PBOXref", FixedSix(BoxReferencePressure));
    profile.WriteString("Pbox", FixedSix(BoxConstant));
    profile.WriteString("TIMEconst", FixedSix(TimeConstant));
    BoxCalibrationStored = true;
  }
  profile.Flush();
  Calibrated = true;
  CalibrationWritten = true;
}

void TCalibrationRecord::StoreBoxCalibration(bool pressureCalibrated, float referencePa, float constantPa,
                                             float leakTimeS) {
  // Without a pressure calibration, the earlier reference pressure and box constant are kept and
  // written again beside the new time constant.
  if (pressureCalibrated) {
    BoxReferencePressure = referencePa;
    BoxConstant = constantPa;
  }
  TimeConstant = leakTimeS;
  WriteLastCalibrateDateAndTime();
}

void TCalibrationRecord::ReadLastCalibrateDateAndTime(int* year, int* month, int* day, int* hour, int* minute,
                                                      int* second) const {
  const TProfile profile(CalibrationSection(), Window.SettingsFile());
  char text[100];
  profile.GetString("LastDate", text, sizeof text, "");
  int a = 0, b = 0, c = 0;
  // Each part that scans is kept, as the run-time library's scanner does.
  int parts = text[0] ? std::sscanf(text, "%d.%d.%d.", &a, &b, &c) : 0;
  if (parts >= 1) *year = a;
  if (parts >= 2) *month = b;
  if (parts >= 3) *day = c;
  profile.GetString("LastTime", text, sizeof text, "");
  parts = text[0] ? std::sscanf(text, "%d:%d:%d", &a, &b, &c) : 0;
  if (parts >= 1) *hour = a;
  if (parts >= 2) *minute = b;
  if (parts >= 3) *second = c;
}

bool TCalibrationRecord::WasInstrumentCalibrating() const {
  const short interval = Window.Data().CalibrationInterval;
  if (interval == 0)
    return true;
  TLocalMoment last;
  ReadLastCalibrateDateAndTime(&last.Year, &last.Month, &last.Day, &last.Hour, &last.Minute, &last.Second);
  return CalibrationStillValid(interval, last, Now());
}

bool TCalibrationRecord::HaveToCalibration() {
  const TMeasureData& data = Window.Data();
  // Without an instrument, during a comparison, or with no interval, there is no reminder and the
  // record is not read.
  if (!data.HasInstrument || Window.ComparesResults() || data.CalibrationInterval == 0)
    return false;
  TLocalMoment last;
  ReadLastCalibrateDateAndTime(&last.Year, &last.Month, &last.Day, &last.Hour, &last.Minute, &last.Second);
  if (CalibrationStillValid(data.CalibrationInterval, last, Now()))
    return false;
  const auto [year, month, day, hour, minute, second] = last;

  const std::string_view datePicture = Window.ReminderDatePicture();
  const std::string_view timePicture = Window.ReminderTimePicture();
  std::string date(datePicture);
  // A stamp that never scanned leaves all three parts at zero, so the picture itself is shown in
  // place of a date. Otherwise the digits are recoded from YYYYMMDD into the window's picture.
  if (year != 0 || month != 0 || day != 0) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%04d%02d%02d", year, month, day);
    date = DatePicture::Recode(digits, "YYYYMMDD", datePicture);
  }
  std::string time(timePicture);
  if (hour != 0 || minute != 0 || second != 0) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%02d%02d%02d", hour, minute, second);
    time = DatePicture::Recode(digits, "HHMMSS", timePicture);
  }
  TMessage* const messages = Window.Texts();
  // Without texts no question can be asked, so the answer is no.
  if (!messages)
    return false;
  // The translated texts are joined, never used as a format.
  const std::string text =
      messages->LoadStringA(147) + "\n\t" + date + " " + time + "\n" + messages->LoadStringA(148);
  // Only a Yes answer returns true; text 145 is passed with the joined message.
  return messages->MessageBoxText(text, 145, TMessageIcon::Warning, TMessageButtons::YesNo) == IDYES;
}
