#include "measure/core/MeasureStamp.h"
#include "measure/core/SlotIndex.h"

#include "common/Utf8.h"
#include "platform/framework/DatePicture.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

void CopyPicture(std::array<char, TMeasureStamp::PictureSize>& field, std::string_view picture) {
  const std::string_view cut = Utf8::Truncate(picture, field.size() - 1);
  field.fill('\0');
  std::copy(cut.begin(), cut.end(), field.begin());
}

}  // namespace

TMeasureDate* TMeasureStamp::DateOf(short mode, short slot) const {
  TTrialMoments* const moments = Trials.Moments(mode);
  return moments && ValidSlot(slot) ? &moments->Dates[Index(slot)] : nullptr;
}

TMeasureTime* TMeasureStamp::TimeOf(short mode, short slot) const {
  TTrialMoments* const moments = Trials.Moments(mode);
  return moments && ValidSlot(slot) ? &moments->Times[Index(slot)] : nullptr;
}

void TMeasureStamp::GetMeasureDate(short kind, short slot, unsigned short* year, unsigned short* month,
                                   unsigned short* day) const {
  const TMeasureDate* const found = DateOf(kind, slot);
  if (!found)
    return;
  const TMeasureDate& date = *found;
  *year = static_cast<unsigned short>(date.Year);
  *month = date.Month;
  *day = date.Day;
}

void TMeasureStamp::SetMeasureDate(short kind, short slot, short year, unsigned short month, unsigned short day) {
  TMeasureDate* const found = DateOf(kind, slot);
  if (!found)
    return;
  TMeasureDate& date = *found;
  date.Year = year;
  date.Month = static_cast<std::uint8_t>(month);
  date.Day = static_cast<std::uint8_t>(day);
}

void TMeasureStamp::GetMeasureTime(short kind, short slot, unsigned short* hour, unsigned short* minute,
                                   unsigned short* second) const {
  const TMeasureTime* const found = TimeOf(kind, slot);
  if (!found)
    return;
  const TMeasureTime& time = *found;
  *hour = time.Hour;
  *minute = time.Minute;
  *second = time.Second;
}

void TMeasureStamp::SetMeasureTime(short kind, short slot, unsigned short hour, unsigned short minute,
                                   unsigned short second) {
  TMeasureTime* const found = TimeOf(kind, slot);
  if (!found)
    return;
  TMeasureTime& time = *found;
  time.Hour = static_cast<std::uint8_t>(hour);
  time.Minute = static_cast<std::uint8_t>(minute);
  time.Second = static_cast<std::uint8_t>(second);
}

void TMeasureStamp::SetDateFormatStr(std::string_view picture) { CopyPicture(DatePictureText, picture); }
void TMeasureStamp::SetTimeFormatStr(std::string_view picture) { CopyPicture(TimePictureText, picture); }

bool TMeasureStamp::IsDated(short kind, short slot) const {
  const TMeasureDate* const date = DateOf(kind, slot);
  return date && date->Year != 0;
}

void TMeasureStamp::Format(short kind, short slot, std::string& date, std::string& time) const {
  date = DatePictureText.data();
  time = TimePictureText.data();
  // A trial with a date has a time, even in the first hour after midnight.
  if (!IsDated(kind, slot))
    return;
  const TMeasureDate& d = *DateOf(kind, slot);
  const TMeasureTime& t = *TimeOf(kind, slot);
  char digits[32];
  std::snprintf(digits, sizeof digits, "%04d%02d%02d", static_cast<int>(d.Year), d.Month, d.Day);
  date = DatePicture::Recode(digits, "YYYYMMDD", DatePictureText.data());
  std::snprintf(digits, sizeof digits, "%02d%02d%02d", t.Hour, t.Minute, t.Second);
  time = DatePicture::Recode(digits, "HHMMSS", TimePictureText.data());
}
