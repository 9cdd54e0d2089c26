/*
 * Reads numbers from a settings profile, keeps them within bounds and puts the default in place of
 * a written value that is not taken as it stands. Each such value is recorded with the key, the
 * written text and the value used, for the caller to name. Parse turns trimmed text into a double,
 * Number and Whole check it against their bounds, Read picks one of the two by the key's
 * declaration, and Held compares the text with what ReadSetting gives. A key that is missing or
 * only blanks gives its default and records nothing.
 */
#include "platform/framework/BoundedSetting.h"

#include "platform/framework/Profile.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace BoundedSetting {

std::optional<double> Parse(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos)
    return std::nullopt;
  // The text holds a non-blank character here, so the trailing trim always finds one: "  12 "
  // becomes "12".
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  if (text.starts_with('+'))
    text.remove_prefix(1);
  double number = 0.0;
  // std::from_chars takes no leading '+', hence its removal above; it does accept "1e3", "nan" and
  // "inf", so the callers also check isfinite.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number, std::chars_format::general);
  // "12x" stops before the end and gives nothing, and so does a lone "+", which is empty once the
  // sign is removed.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return number;
}

std::string Shown(double value) {
  std::array<char, 32> text{};
  // %g keeps six significant digits, so 5.0/3 is shown as "1.66667".
  std::snprintf(text.data(), text.size(), "%g", value);
  return text.data();
}

namespace {

// The text of the key, or nothing when it is missing or empty.
std::optional<std::string> Written(const TProfile& profile, std::string_view key) {
  std::string text = profile.GetString(key, "");
  if (text.find_first_not_of(" \t") == std::string::npos)
    return std::nullopt;
  return text;
}

}  // namespace

double Number(const TProfile& profile, std::string_view key, double fallback, double low, double high,
              std::vector<TReplacedSetting>& replaced) {
  const std::optional<std::string> text = Written(profile, key);
  if (!text)
    return fallback;
  const std::optional<double> read = Parse(*text);
  if (read && std::isfinite(*read) && *read >= low && *read <= high)
    return *read;
  replaced.push_back({std::string(key), *text, Shown(fallback)});
  return fallback;
}

int Whole(const TProfile& profile, std::string_view key, int fallback, int low, int high,
          std::vector<TReplacedSetting>& replaced) {
  const std::optional<std::string> text = Written(profile, key);
  if (!text)
    return fallback;
  const std::optional<double> read = Parse(*text);
  // The bounds are compared as doubles before the cast, so the cast only sees values within low to
  // high; trunc rejects "1.5".
  if (read && std::isfinite(*read) && *read == std::trunc(*read) && *read >= low && *read <= high)
    return static_cast<int>(*read);
  replaced.push_back({std::string(key), *text, std::to_string(fallback)});
  return fallback;
}

double Read(const TProfile& profile, const TNumberKey& key, std::vector<TReplacedSetting>& replaced) {
  if (key.Whole)
    return Whole(profile, key.Key, static_cast<int>(key.Default), static_cast<int>(key.Min), static_cast<int>(key.Max),
                 replaced);
  return Number(profile, key.Key, key.Default, key.Min, key.Max, replaced);
}

int Held(const TProfile& profile, const TSettingKey& key, std::vector<TReplacedSetting>& replaced) {
  // The value used is ReadSetting's; the text is parsed only to tell whether the written value
  // differs, so "abc" is recorded with it.
  const int used = ReadSetting(profile, key);
  const std::optional<std::string> text = Written(profile, key.Key);
  if (!text)
    return used;
  const std::optional<double> read = Parse(*text);
  if (!read || *read != static_cast<double>(used))
    replaced.push_back({std::string(key.Key), *text, std::to_string(used)});
  return used;
}

}  // namespace BoundedSetting
