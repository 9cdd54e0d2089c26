#pragma once

// When a trial was measured, as the run-time library kept the date and the
// time: the moment each trial slot keeps beside its result record.

#include <cstdint>

struct TMeasureDate {
  std::int32_t Year = 0;
  std::uint8_t Day = 0;
  std::uint8_t Month = 0;
};

struct TMeasureTime {
  std::uint8_t Minute = 0;
  std::uint8_t Hour = 0;
  std::uint8_t Hundredths = 0;
  std::uint8_t Second = 0;
};
