/*
 * Tests of the patient text helpers: blank tidying that leaves the placeholder alone, digit
 * filtering capped at eight, reading a leading signed integer where overflow yields nothing, and
 * UTF-8 truncation that never splits a character.
 */
#include "common/Utf8.h"
#include "patients/PatientText.h"

#include <gtest/gtest.h>

namespace {

// Passed as the second argument of CorrectingString; an input equal to it comes back unaltered.
constexpr std::string_view Placeholder = "<new patient>";

TEST(PatientText, CorrectingStringTidiesBlanksOnly) {
  struct Case {
    std::string_view typed, expected;
  };
  const Case cases[] = {
      {"  Anna   Kovacs  ", "Anna Kovacs"},
      {"Anna Kovacs", "Anna Kovacs"},
      {"     ", ""},
      {"", ""},
      {" x ", "x"},
      // Only the blank is tidied: a tab stays where it is.
      {"Anna\t Kovacs", "Anna\t Kovacs"},
      {"  Zoë   Müller ", "Zoë Müller"},
      // The placeholder is never altered, blanks and all.
      {Placeholder, Placeholder},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PatientText::CorrectingString(c.typed, Placeholder), c.expected) << "'" << c.typed << "'";
  // The placeholder is compared before tidying, so an argument full of blanks still matches and is
  // returned as typed.
  EXPECT_EQ(PatientText::CorrectingString("  <x  y>  ", "  <x  y>  "), "  <x  y>  ");
}

TEST(PatientText, FilterOnlyDigitsKeepsAtMostEightDigits) {
  EXPECT_EQ(PatientText::FilterOnlyDigits("1950.03.07."), "19500307");
  EXPECT_EQ(PatientText::FilterOnlyDigits("a1b2c3"), "123");
  // Twelve digits in, the first eight kept.
  EXPECT_EQ(PatientText::FilterOnlyDigits("123456789012"), "12345678");
  EXPECT_EQ(PatientText::FilterOnlyDigits("no digits"), "");
  EXPECT_EQ(PatientText::FilterOnlyDigits(""), "");
}

TEST(PatientText, LeadingIntegerReadsAsPercentD) {
  struct Case {
    std::string_view text;
    std::optional<std::int32_t> expected;
  };
  // "2147483648" is one past the largest int32, so it reads as nothing rather than wrapping.
  const Case cases[] = {
      {"45", 45},           {"45 years", 45}, {"  7x", 7},          {"-12", -12},
      {"+3", 3},            {"", {}},         {"years 45", {}},     {"-", {}},
      {"2147483647", 2147483647}, {"2147483648", {}}, {"99999999999999999999", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PatientText::LeadingInteger(c.text), c.expected) << "'" << c.text << "'";
}

TEST(PatientText, BoundedNeverCutsInsideACharacter) {
  // "é" is two bytes: ten of them do not fit 19 bytes, nine do.
  std::string accented;
  for (int i = 0; i < 10; ++i)
    accented += "é";
  // Ten "é" are 20 bytes; a 19-byte limit would split the tenth, so 18 bytes remain.
  EXPECT_EQ(Utf8::Truncate(accented, 19).size(), 18u);
  EXPECT_EQ(Utf8::Truncate(accented, 20), accented);
  EXPECT_EQ(Utf8::Truncate("Kovacs", 3), "Kov");
}

}  // namespace
