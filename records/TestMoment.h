#pragma once

// When the test an examination is named by was measured: the moment of the
// trial it keeps, as its row keeps it beside its results. The
// examination's own date and time are those of its save, which may come
// minutes later; every list that names a test names it by this moment, so
// that the list, the screens and the papers of one test agree.

#include "patients/MeetRow.h"
#include "records/MeasuredConditions.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TEngine;
class TMeasureIndex;

namespace TestMoment {

// The moment of the examination's first test (the stored kinds in the
// order of their numbers, then the nasal test and the audiogram) whose row
// keeps one; nothing for an examination whose rows were stored before the
// moment was kept, or that is not found. Only the moments are read, never
// a row's values or curve; while the index's tables are held, from each
// table read once for the whole history.
std::optional<TMeasuredConditions> Of(TMeasureIndex& index, std::string_view date, std::string_view time);

// Every examination of the index's patient as the index lists them, each
// named by its test's moment: under a hold of the index's tables
// (TMeasureIndex::HoldForReading) a statement per table, however long the
// history.
std::vector<TMeetRow> Examinations(TMeasureIndex& index, bool newestFirst);

// The row's measured date and time, in the meet table's pictures, from its
// test's moment; left empty where the rows keep none.
void Fill(TMeasureIndex& index, TMeetRow& row);
// The same from a moment already read with the test's values.
void Fill(const TEngine* meet, const std::optional<TMeasuredConditions>& moment, TMeetRow& row);

// A moment as date and time texts in the meet table's pictures
// ("YYYYMMDD" and "HHMMSS" without a table).
std::pair<std::string, std::string> Texts(const TEngine* meet, int year, int month, int day, int hour, int minute,
                                          int second);

}  // namespace TestMoment
