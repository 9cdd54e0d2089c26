#pragma once

// The shown patient's examinations, the values of their spirometric rows
// and the moments their test rows keep, read at once while a hold of the
// measure tables lasts (one TEngine::ReadStamp): a view that reads one
// examination after another (the trend's lines, the browser's list) asks
// each table once for the whole history, not once
// per examination, on the database server as on the local tables. Outside
// a hold, or where the read at once was refused (another user's lock, a
// damaged row), it knows nothing and the caller reads the tables itself.

#include "platform/dbkit/Records.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class TEngine;

class TPatientHistory {
public:
  // What the history says: nothing (Known false), or the row asked for,
  // null when the patient has none.
  template <typename TRow>
  struct TAnswer {
    bool Known = false;
    const TRow* Row = nullptr;
  };
  struct TValues {
    std::vector<float> Actual, Reference;
    std::string Measured;  // the row's moment and room, as stored
  };

  // The patient's examinations in the table's order, or null outside a
  // hold; those before a refusal when the read was refused.
  const std::vector<MeetRecordType>* Examinations(TEngine& meet, std::int32_t patientKey);
  // The patient's examination of the date and time texts.
  TAnswer<MeetRecordType> Examination(TEngine& meet, std::int32_t patientKey, std::string_view date,
                                      std::string_view time);
  // The values of the row of a spirometric kind (0 FVC ... 5 SHUTTER,
  // `count` values) of one of the examinations the history knows.
  TAnswer<TValues> Values(TEngine& table, int kind, short count, std::int32_t meetKey);
  // What the row of a test table (a stored kind's, the audiograms', the
  // rhinomanometries') of one of the examinations the history knows keeps
  // of when it was measured, as stored (empty for a row stored without
  // it); the table is asked once for every examination, without a row's
  // values or curve.
  TAnswer<std::string> Moment(TEngine& table, std::int32_t meetKey);

private:
  void ReadExaminations(TEngine& meet, std::int32_t patientKey, std::uint64_t stamp);

  struct TExaminations {
    std::uint64_t Stamp = 0;
    std::int32_t PatientKey = 0;
    bool Whole = false;
    std::vector<MeetRecordType> Rows;
    // By "date@time" as the rows' texts read, made when first asked; a
    // text two rows share (a picture without the century) finds neither.
    std::unordered_map<std::string, std::size_t> ByWhen;
    bool Indexed = false;
  };
  struct TKindValues {
    std::uint64_t Stamp = 0;
    std::uint64_t Examinations = 0;  // the reading of the examinations they belong to
    bool Whole = false;
    std::map<std::int32_t, TValues> ByMeetKey;
  };
  struct TTableMoments {
    std::uint64_t Stamp = 0;
    std::uint64_t Examinations = 0;  // the reading of the examinations they belong to
    bool Whole = false;
    std::unordered_map<std::int32_t, std::string> ByMeetKey;
  };
  // Whether `held` answers for the examinations known: `read` asks the
  // table for all their keys at once, again when the hold's stamp or the
  // examinations read changed; false where the history cannot answer.
  template <typename TTable>
  bool ReadAtOnce(TTable& held, TEngine& table, const std::function<bool(const std::vector<std::int32_t>&)>& read);

  TExaminations Meets;
  std::uint64_t Readings = 0;  // of the examinations, counted
  std::array<TKindValues, StoredKindCount> Kinds;
  // By the test table asked; the engines outlast the hold the history lives in.
  std::map<const TEngine*, TTableMoments> Moments;
};
