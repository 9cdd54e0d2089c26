#pragma once

// A real database of empty tables in a temporary folder, its measure
// tables open as the patient sheet keeps them, the work files in the same
// folder, and the fake windows; messages are recorded.

#include "patients/MeasureIndex.h"
#include "patients/MeasureTables.h"
#include "platform/basekit/Message.h"
#include "records/ExaminationSaver.h"
#include "records/MeasureWorkFiles.h"
#include "records/tests/FakeMeasure.h"
#include "testing/RecordingSink.h"
#include "testing/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The bytes of a work file before its seal, after checking that the seal
// is "SEAL" and the CRC-32 of every byte before it.
std::string Unsealed(const std::string& bytes);

class TRecordsFixture : public ::testing::Test {
protected:
  TRecordsFixture();
  ~TRecordsFixture() override;

  // The texts of the program with the recording sink.
  static TMessage& Texts();
  // Opens the nine measure tables of `folder` (the fixture's by default).
  void OpenTables();
  // A new result of a kind in trial 1, the window showing that kind.
  void Measure(short kind, float lead, int samples);
  // A new plethysmograph trial of 400 samples (lead 6.0) with its
  // resistance loop at 10-20 and its TGV loop at 30-35.
  void MeasurePlethy();
  // A new rhinomanometry baseline: the right side of 30 samples (lead 1.0)
  // and the left of 20 (lead 2.0).
  void MeasureRhinoBaseline();
  // The rows of a table as another program counts them.
  long RowCount(std::string_view table) const;
  // The test row of `meetKey` in `table` with n values of each kind, as
  // another program reads it; Result is the search's or the read's.
  struct TRow {
    short Result = -1;
    std::vector<float> Actual, Reference, Rsd, Curve;
  };
  TRow TestRow(std::string_view table, short n, long meetKey) const;
  // A meet row of `patient` in the meet.db of `folder`, written as another
  // program would: its key.
  static std::int32_t AddMeetRow(const std::filesystem::path& folder, std::int32_t patient, std::string_view date,
                                 std::string_view time, std::int32_t flags);
  // A meet row of 2026.11.02 at `time` and a test row of `table` with n
  // values of 1.25 each and `curve`, written as another program would;
  // the meet key.
  long StoreRows(std::int32_t flags, std::string_view table, short n, const std::vector<float>& curve,
                 std::string_view time = "08:15:00");

  TTemporaryFolder Folder;
  TRecordingSink Sink;
  std::int32_t PatientKey = 7;
  TMeasureTables Tables;
  TMeasureIndex Index{Tables, [this] { return PatientKey; }};
  TMeasureWorkFiles WorkFiles;
  TFakeWindows Windows;
  TFakeMeasure& Window = Windows.MeasureWindow;
  TClockReading Now{2026, 12, 10, 14, 5, 9};
  TExaminationSaver Store{Index, WorkFiles, Windows, &Texts(), [this] { return Now; }};
};
