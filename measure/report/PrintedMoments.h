#pragma once

// The moments of the tests one page prints together. The head names one
// test's moment (the first kind's); when the page's tests were measured at
// different moments, each table names its own test's moment on a line of
// its own, so that the page names every test it holds by the moment the
// browser and a paper of that test alone name it by.

#include "common/KindTraits.h"

#include <array>
#include <optional>
#include <string>

class TMessage;

// A test's date and time as a page prints them.
struct TPrintedMoment {
  std::string Date, Time;
  friend bool operator==(const TPrintedMoment&, const TPrintedMoment&) = default;
};

class TPrintedMoments {
public:
  // The moment of a printed kind's actual test; an undated one is left out.
  void Note(short kind, const std::optional<TPrintedMoment>& moment);
  // Whether the page's dated tests were not all measured at one moment.
  bool Several() const;
  // "<kind> measured <date> <time>" for the kind's table when the page's
  // tests differ; empty when they do not, or the kind's test is undated.
  std::string LineOf(const TMessage& texts, short kind) const;
  // The lines under the kind's table: its own moment's line, then
  // `remark` (the table's other lines).
  std::string Remark(const TMessage& texts, short kind, const std::string& remark) const;

private:
  std::array<std::optional<TPrintedMoment>, StoredKindCount> Moments{};
};
