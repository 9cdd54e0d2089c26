#include "records/StoredRowCheck.h"

#include "platform/dbkit/Engine.h"

#include <cmath>
#include <sstream>

namespace StoredRowCheck {

namespace {

std::string Shown(float value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

}  // namespace

std::optional<std::string> BadValue(std::string_view column, std::span<const float> values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const float value = values[i];
    if (std::isnan(value))
      return std::string(column) + " " + std::to_string(i + 1) + " is empty or not a number";
    if (!(std::fabs(value) <= LargestValue))
      return std::string(column) + " " + std::to_string(i + 1) + " is " + Shown(value);
  }
  return std::nullopt;
}

std::optional<std::string> BadSample(std::string_view curve, std::span<const float> samples) {
  for (std::size_t i = 0; i < samples.size(); ++i)
    if (!std::isfinite(samples[i]))
      return "value " + std::to_string(i + 1) + " of the " + std::string(curve) + " is " + Shown(samples[i]);
  return std::nullopt;
}

std::optional<std::string> BadMoment(const TEngine& meet, std::string_view date, std::string_view time) {
  long dateValue = 0;
  long timeValue = 0;
  if (meet.SetDate(dateValue, date) == 0 && meet.SetTime(timeValue, time) == 0)
    return std::nullopt;
  return "the examination of \"" + std::string(date) + "\" at \"" + std::string(time) +
         "\" has no date and time that can be read";
}

}  // namespace StoredRowCheck
