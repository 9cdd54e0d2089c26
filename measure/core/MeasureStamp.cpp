/*
 * Each accessor indexes the borrowed date and time tables by the kind's mode row and the 0-based
 * slot. It does so only after ValidDatedSlot has accepted both values, which is also what makes
 * dereferencing ModeRow's result sound. A year of 0 marks an undated slot. Format writes a dated
 * slot's numbers as fixed-width digits and recodes them into the stamp's own pictures.
 */
#include "measure/core/MeasureStamp.h"
#include "measure/core/SlotIndex.h"

#include "common/Utf8.h"
#include "platform/framework/DatePicture.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

// Both checks must pass. A kind without a mode row fails even with a slot in range.
bool ValidDatedSlot(short kind, short slot) { return HasModeRow(kind) && ValidSlot(slot); }

// The cut leaves room for the terminator: at most 19 bytes of a 20-byte field. Zero-filling first
// clears the tail of a longer earlier picture.
void CopyPicture(std::array<char, TMeasureStamp::PictureSize>& field, std::string_view picture) {
  const std::string_view cut = Utf8::Truncate(picture, field.size() - 1);
  field.fill('\0');
  std::copy(cut.begin(), cut.end(), field.begin());
}

}  // namespace

void TMeasureStamp::GetMeasureDate(short kind, short slot, unsigned short* year, unsigned short* month,
                                   unsigned short* day) const {
  if (!ValidDatedSlot(kind, slot))
    return;
  const TMeasureDate& date = Dates[*ModeRow(kind)][Index(slot)];
  *year = static_cast<unsigned short>(date.Year);
  *month = date.Month;
  *day = date.Day;
}

void TMeasureStamp::SetMeasureDate(short kind, short slot, short year, unsigned short month, unsigned short day) {
  if (!ValidDatedSlot(kind, slot))
    return;
  TMeasureDate& date = Dates[*ModeRow(kind)][Index(slot)];
  // Month and day are narrowed to one byte each, while the year is stored as given.
  date.Year = year;
  date.Month = static_cast<std::uint8_t>(month);
  date.Day = static_cast<std::uint8_t>(day);
}

void TMeasureStamp::GetMeasureTime(short kind, short slot, unsigned short* hour, unsigned short* minute,
                                   unsigned short* second) const {
  if (!ValidDatedSlot(kind, slot))
    return;
  const TMeasureTime& time = Times[*ModeRow(kind)][Index(slot)];
  *hour = time.Hour;
  *minute = time.Minute;
  *second = time.Second;
}

void TMeasureStamp::SetMeasureTime(short kind, short slot, unsigned short hour, unsigned short minute,
                                   unsigned short second) {
  if (!ValidDatedSlot(kind, slot))
    return;
  TMeasureTime& time = Times[*ModeRow(kind)][Index(slot)];
  time.Hour = static_cast<std::uint8_t>(hour);
  time.Minute = static_cast<std::uint8_t>(minute);
  time.Second = static_cast<std::uint8_t>(second);
}

void TMeasureStamp::SetDateFormatStr(std::string_view picture) { CopyPicture(DatePictureText, picture); }
void TMeasureStamp::SetTimeFormatStr(std::string_view picture) { CopyPicture(TimePictureText, picture); }

bool TMeasureStamp::IsDated(short kind, short slot) const {
  return ValidDatedSlot(kind, slot) && Dates[*ModeRow(kind)][Index(slot)].Year != 0;
}

void TMeasureStamp::Format(short kind, short slot, std::string& date, std::string& time) const {
  // The bare pictures are assigned first, so the early return for an undated or invalid slot
  // leaves exactly them.
  date = DatePictureText.data();
  time = TimePictureText.data();
  // A trial with a date has a time, even in the first hour after midnight.
  if (!IsDated(kind, slot))
    return;
  const TMeasureDate& d = Dates[*ModeRow(kind)][Index(slot)];
  const TMeasureTime& t = Times[*ModeRow(kind)][Index(slot)];
  char digits[32];
  // The year is zero-padded to four digits and the month and day to two each, matching the
  // "YYYYMMDD" pattern handed to Recode.
  std::snprintf(digits, sizeof digits, "%04d%02d%02d", static_cast<int>(d.Year), d.Month, d.Day);
  date = DatePicture::Recode(digits, "YYYYMMDD", DatePictureText.data());
  // A time of 9:05:07 becomes "090507" under "HHMMSS" before it is recoded into the time picture.
  std::snprintf(digits, sizeof digits, "%02d%02d%02d", t.Hour, t.Minute, t.Second);
  time = DatePicture::Recode(digits, "HHMMSS", TimePictureText.data());
}
