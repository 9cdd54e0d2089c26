#include "special/provocation/ProvocationCodes.h"

#include "common/KindTraits.h"
#include "common/ParameterBlocks.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace ProvocationCodes {

namespace {

// The kinds a provocation follows, in kind order; a band's codes are its
// kind's number x 100 plus the parameter's index in the kind's block.
constexpr std::size_t BandCount = [] {
  std::size_t count = 0;
  for (const TKindTraits& kind : KindTable)
    count += kind.FollowedInProvocation ? 1 : 0;
  return count;
}();

constexpr std::array<TBand, BandCount> AllBands = [] {
  std::array<TBand, BandCount> bands{};
  std::size_t i = 0;
  for (short kind = 0; IsTestKind(kind); ++kind)
    if (const TKindTraits traits = KindTraits(kind); traits.FollowedInProvocation)
      bands[i++] = {static_cast<short>(kind * 100), traits.ShortName, traits.Command, kind};
  return bands;
}();

short CountOf(const TBand& band) { return ParameterCount(band.Kind); }

// The leading integer as atoi reads it: blanks, a sign, digits; 0 without.
int LeadingInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+'))
    negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 100000; ++i)
    value = value * 10 + (text[i] - '0');
  return static_cast<int>(negative ? -value : value);
}

}  // namespace

std::span<const TBand> Bands() { return AllBands; }

const TBand* BandOf(short code) {
  for (const TBand& band : AllBands)
    if (code >= band.FirstCode && code < band.FirstCode + CountOf(band))
      return &band;
  return nullptr;
}

std::optional<TParameterName> Parameter(short code) {
  const TBand* band = BandOf(code);
  if (!band)
    return std::nullopt;
  const auto index = static_cast<std::size_t>(code - band->FirstCode);
  return TParameterName{ParameterNames(band->Kind)[index], ParameterUnits(band->Kind)[index]};
}

short CodeOfListIndex(int index) {
  int first = 1;
  for (const TBand& band : AllBands) {
    const int count = CountOf(band);
    if (index >= first && index < first + count)
      return static_cast<short>(band.FirstCode + index - first);
    first += count;
  }
  return NoParameter;
}

std::optional<int> ListIndexOfCode(short code) {
  if (code == NoParameter)
    return 0;
  int first = 1;
  for (const TBand& band : AllBands) {
    const int count = CountOf(band);
    if (code >= band.FirstCode && code < band.FirstCode + count)
      return first + code - band.FirstCode;
    first += count;
  }
  return std::nullopt;
}

unsigned CommandOfCode(short code) {
  // The command goes by the hundreds alone, as the list's code bands do.
  for (const TBand& band : AllBands)
    if (code >= band.FirstCode && code < band.FirstCode + 100)
      return band.Command;
  return 0;
}

std::string IniText(short code) {
  const TBand* band = BandOf(code);
  if (!band)
    return {};
  std::array<char, 16> text{};
  std::snprintf(text.data(), text.size(), "%.*s%02d", static_cast<int>(band->IniPrefix.size()),
                band->IniPrefix.data(), code - band->FirstCode);
  return text.data();
}

std::optional<short> CodeOfIniText(std::string_view text) {
  if (text.empty())
    return NoParameter;
  for (const TBand& band : AllBands) {
    if (!text.starts_with(band.IniPrefix))
      continue;
    // An index past the kind's block names no parameter.
    const int index = LeadingInt(text.substr(band.IniPrefix.size()));
    if (index < 0 || index >= CountOf(band))
      return NoParameter;
    return static_cast<short>(band.FirstCode + index);
  }
  return std::nullopt;
}

std::string DisplayName(short code) {
  const auto parameter = Parameter(code);
  if (!parameter)
    return {};
  std::string name(parameter->Name);
  name.erase(std::remove(name.begin(), name.end(), '*'), name.end());
  return name;
}

std::string ListItemText(int index, int screenWidthPixels) {
  const short code = CodeOfListIndex(index);
  const auto parameter = Parameter(code);
  if (!parameter)
    return {};
  const float factor = static_cast<float>(screenWidthPixels) * 0.00125f;
  const int width = static_cast<int>(26.0f / (factor > 0.0f ? factor : 1.0f)) - static_cast<int>(parameter->Name.size());
  std::string item(parameter->Name);
  // "%*s" pads the unit on the left up to the width; a unit wider than the
  // width stands as it is.
  const int pad = width - static_cast<int>(parameter->Unit.size());
  if (pad > 0)
    item.append(static_cast<std::size_t>(pad), ' ');
  item += parameter->Unit;
  return item;
}

}  // namespace ProvocationCodes
