#pragma once

// What a stored test row must hold before it reaches a window: result
// values that are numbers of a size a measurement can have, curves whose
// samples are numbers, an examination moment that is a date and a time.
// Each check answers what is wrong, in words for the damaged-file message,
// or nothing.

#include <optional>
#include <span>
#include <string>
#include <string_view>

class TEngine;

namespace StoredRowCheck {

// No value of a lung-function test comes near this in its unit; a stored
// value beyond it (1e30, say) is damage, not a measurement.
inline constexpr float LargestValue = 1e7f;

// The first value of a row's `column` ("result", "predicted value", "RSD")
// that is not a number or is larger than LargestValue.
std::optional<std::string> BadValue(std::string_view column, std::span<const float> values);

// The first sample of a stored curve that is not a finite number.
std::optional<std::string> BadSample(std::string_view curve, std::span<const float> samples);

// The examination's date and time as the meet table keeps them; the texts
// must read as a date and a time in the table's pictures.
std::optional<std::string> BadMoment(const TEngine& meet, std::string_view date, std::string_view time);

}  // namespace StoredRowCheck
