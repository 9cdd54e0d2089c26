#pragma once

// The index of the shown patient's examinations over the test tables that
// the sheet keeps open: listing them, reading one examination's summary,
// changing its note, finding it, and deleting its test rows or every
// examination of the patient. It carries the keys the program reads and
// writes between these calls: the current meet key (the examination last
// found, or last stored by the program) and the patient key of the
// examination last read (a walk from one examination to the next notices
// with it that it left the patient).

#include "patients/MeetRow.h"
#include "patients/PatientHistory.h"
#include "platform/dbkit/Records.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TEngine;
class TMessage;
class TMeasureTables;

namespace MeetStep {
inline constexpr short Previous = 0x04;  // step back before reading
inline constexpr short KeepTexts = 0x08;  // leave the caller's date and time texts as they are
inline constexpr short Next = 0x10;      // step on before reading
}  // namespace MeetStep

class TMeasureIndex {
public:
  // The tables of the stored kinds, one each.
  static constexpr int TestTables = static_cast<int>(StoredKindCount);

  // The engines of the sheet's measure tables; the patient key is the
  // sheet's shown patient, asked for when needed.
  TMeasureIndex(const TMeasureTables& tables, std::function<std::int32_t()> patientKey);

  std::int32_t CurrentMeetKey = 0;
  std::int32_t LastReadPatientKey = 0;
  std::int32_t CurrentPatientKey() const { return PatientKey(); }

  TEngine* Meet() const;
  TEngine* Test(int kind) const;  // FVC ... SHUTTER
  TEngine* Audio() const;
  TEngine* Rhino() const;

  // Every measure table held for reading (see TEngine::HoldForReading)
  // while the answer lasts: for a loop that reads many examinations.
  std::shared_ptr<void> HoldForReading() const;

  // Every examination of the patient, in table order (the oldest first) or
  // the newest first; under a hold, those the history read.
  std::vector<TMeetRow> GetAllMeasure(bool newestFirst) const;
  // The summary of the examination of the texts, or of the one before or
  // after it (MeetStep); the texts are updated to the row read unless
  // KeepTexts. A row that cannot be found leaves everything untouched.
  void GetMeetInformation(std::string& date, std::string& time, MEET_INFORMATION* information, short step);
  // For a view that reads many examinations one after another (the
  // trend's lines, the browser's list and panel): while the tables are
  // held (HoldForReading) these two answer from the patient's history read
  // at once, one statement per table (TPatientHistory), else from the
  // tables one row at a time. The summary as GetMeetInformation without a
  // step gives it; the meet cursor may stay where it was.
  void ReadExamination(std::string& date, std::string& time, MEET_INFORMATION* information);
  // The patient's examination of the texts, as a look: the keys the index
  // carries stay as they are. While the tables are held, from the history;
  // else from the table (the meet cursor moves to it). Nothing when it is
  // not found.
  std::optional<MeetRecordType> FindExamination(std::string_view date, std::string_view time);
  // What the row of `meetKey` in a test table (Test, Audio, Rhino) keeps of
  // when its test was measured, as stored (empty for a row stored without
  // it), never its values or curve: while the tables are held, from the
  // table read once for the whole history, else from that row alone. The
  // engine's result; NotFound when the examination has no row there, or
  // the table's layout keeps no moments.
  short ReadMoment(TEngine& table, std::int32_t meetKey, std::string& measured);
  // The actual and reference values of a spirometric kind's row (its count
  // of values) of the current meet key; the engine's result.
  // `measured`, where given, gets the row's stored moment and room when the
  // history held answered (empty for a row stored without them), and stays
  // empty-handed (nullopt) when the table itself was read.
  short ReadSpiroValues(int kind, std::span<float> actual, std::span<float> reference,
                        std::optional<std::string>* measured = nullptr);
  void ModifyMeasureNote(std::string_view date, std::string_view time, std::string_view note);
  bool SearchMeetRecord(std::string_view date, std::string_view time);
  // The test row of the current meet key; engine result.
  short DeleteMeasureRecord(short index);
  short DeleteAudioRecord();
  short DeleteRhinoRecord();
  // Every examination of the patient with the rows of every kind it names.
  bool DeleteAllMeasure();
  // The examination of the texts with the rows of every kind it names, in
  // one transaction; the log line is written when it is found. Engine result.
  short DeleteExamination(std::string_view date, std::string_view time, std::string_view logLine);

private:
  // The cursor on the patient's examination of the texts.
  short Locate(std::string_view date, std::string_view time) const;
  short DeleteRow(TEngine* engine, const std::string& logLine);
  // The test rows of the current meet key that the flags name; the first
  // failure other than a missing row.
  short DeleteRowsOf(std::int32_t flags);

  const TMeasureTables& Tables;
  std::function<std::int32_t()> PatientKey;
  // Read under the hold that lasts; a new hold starts it afresh (another
  // database's reads may carry the same stamps).
  mutable TPatientHistory History;
};
