#pragma once

// The patient table in memory, with the database engine's cursor model:
// the cursor stands on a row or on the gap before the first or after the
// last row; a step past an end leaves it on that gap. Rows are kept in
// name order, then identifier order. Tests set the answers of locks,
// reads and writes to play another workstation.

#include "patients/PatientDatabase.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

class TMemoryPatientDatabase final : public TPatientDatabase {
public:
  short GetData(TPatientFields& record, TLock lock) override;
  short AddPatientRecord(TPatientFields& record, bool insert) override;
  short DeleteRec() override;
  short FindPatient(std::string_view name, std::string_view id) override;
  short LockRecord() override;
  short UnLockRecord() override;
  short VerifyLocks() override;
  short GoTop() override;
  short GoBottom() override;
  short GetNextRec() override;
  short GetPrevRec() override;
  bool AtBOF() override;
  bool AtEOF() override;
  int WinMsg(std::string_view text, int flags) override;
  void WriteLogFile(std::string_view line) override;
  std::optional<TDoctorRow> FindDoctor(std::int32_t key) override;
  std::optional<TDoctorRow> FindDoctorByName(std::string_view name) override;

  // Adds a row as another program would, with the next key; the cursor stays.
  std::int32_t Add(TPatientFields record);
  // Another workstation deletes the row under the cursor, which then stands
  // on the gap where it was.
  void DeleteElsewhere();
  // The row under the cursor, or -1 on a gap.
  int CurrentRow() const { return OnRow ? Index : -1; }

  std::vector<TPatientFields> Rows;
  // Answers the next calls give instead of their own.
  short ReadLockResult = PatientDb::Ok;  // GetData with a lock
  short LockResult = PatientDb::Ok;
  short WriteResult = PatientDb::Ok;
  short VerifyResult = PatientDb::Ok;
  int LockChecks = 0;  // calls of VerifyLocks
  bool Locked = false;
  // The row as the last read with a lock read it: a rewrite of that row goes
  // only over it, as the engine's does.
  std::optional<TPatientFields> RowAsRead;

  struct TShown {
    std::string Text;
    int Flags;
  };
  std::vector<TShown> Messages;
  int Answer = 1;  // the button chosen in every message box
  std::vector<std::string> Log;
  // The doctor table.
  std::vector<TDoctorRow> Doctors;

private:
  void Sort(std::int32_t keepKey);
  int Count() const { return static_cast<int>(Rows.size()); }

  std::int32_t LastKey = 0;
  int Index = 0;     // the row, or the gap before that row
  bool OnRow = false;
  bool Gone = false;  // the row under the cursor was deleted elsewhere
};
