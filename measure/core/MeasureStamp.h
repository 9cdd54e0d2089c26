#pragma once

// When each trial of a window was measured, and the pictures its dates and
// times are shown in. The dates and times themselves stand in the link's
// test data beside the curves (one per measure mode and slot 0 to 3), where
// the run stamps a finished trial and the storage subsystem loads a stored
// one; this class hands them out by kind and slot and ignores any outside
// the tables.

#include "common/ByMode.h"
#include "platform/portkit/MeasureDataTypes.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

class TMeasureStamp {
public:
  static constexpr std::size_t PictureSize = 20;  // a date or time picture with its terminator
  using TDates = std::array<std::array<TMeasureDate, 4>, MeasureModeCount>;
  using TTimes = std::array<std::array<TMeasureTime, 4>, MeasureModeCount>;

  // The tables are borrowed from the test data, which outlives the stamp.
  TMeasureStamp(TDates& dates, TTimes& times) : Dates(dates), Times(times) {}

  // A kind or slot outside the tables leaves the outputs as they were.
  void GetMeasureDate(short kind, short slot, unsigned short* year, unsigned short* month,
                      unsigned short* day) const;
  void SetMeasureDate(short kind, short slot, short year, unsigned short month, unsigned short day);
  // The hundredths are never set: the stored layout keeps them as they were.
  void GetMeasureTime(short kind, short slot, unsigned short* hour, unsigned short* minute,
                      unsigned short* second) const;
  void SetMeasureTime(short kind, short slot, unsigned short hour, unsigned short minute, unsigned short second);

  // The pictures, cut at a character boundary to fit.
  void SetDateFormatStr(std::string_view picture);
  void SetTimeFormatStr(std::string_view picture);
  const char* GetDateFormatStr() const { return DatePictureText.data(); }
  const char* GetTimeFormatStr() const { return TimePictureText.data(); }

  // A slot's date and time in the pictures; the bare pictures for a slot
  // without a date, or outside the tables.
  void Format(short kind, short slot, std::string& date, std::string& time) const;
  // Whether the slot holds a measured trial's date (false outside the tables).
  bool IsDated(short kind, short slot) const;

private:
  TDates& Dates;
  TTimes& Times;
  std::array<char, PictureSize> DatePictureText{};
  std::array<char, PictureSize> TimePictureText{};
};
