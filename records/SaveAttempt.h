#pragma once

// A save of unsaved results carries an identity made for those results and
// kept until they are stored or change, so that a save whose answer was
// lost on the way from the database server is asked about rather than
// stored a second time. What the results were is kept beside it, part by
// part (a test kind's chosen trial, an audiogram, a provocation series), so
// that a change of one part is seen.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

// The unsaved results of a save by part, each as bytes that differ
// whenever the part does.
using TUnsavedResults = std::map<int, std::string>;

struct TSaveAttempt {
  std::string Identity;
  TUnsavedResults Results;
  // The last attempt failed as it was committed: it may have been kept.
  bool OutcomeUnknown = false;
  // What that attempt's commit would have left: the parts it stored
  // (the flags to clear) and its examination.
  std::vector<short> Cleared;
  bool ClearedChanged = false;
  std::int32_t MeetKey = 0;
  std::string Date, Time;
  std::int32_t Kinds = 0;
  std::int32_t SheetMeetKey = 0;
};

namespace SaveAttempt {

// A new identity: 128 random bits as text.
std::string NewIdentity();

// Appenders of the bytes of a part.
void Append(std::string& bytes, std::span<const float> values);
void Append(std::string& bytes, std::span<const int> values);
void Append(std::string& bytes, std::span<const bool> values);
void Append(std::string& bytes, std::string_view text);

}  // namespace SaveAttempt
