#include "records/tests/RecordsFixture.h"

#include "patients/PatientTransfer.h"
#include "platform/dbkit/Engine.h"
#include "records/PatientCopy.h"
#include "records/TrendReader.h"
#include "testing/TestDatabase.h"

#include <QByteArray>
#include <QtGlobal>

#include <sqlite3.h>

#include <cstdio>
#include <fstream>

namespace {

// Patients and examinations written as another program would.
class Records : public TRecordsFixture {
protected:
  std::int32_t AddPatient(const std::filesystem::path& folder, std::string_view name, std::string_view note = {}) {
    auto names = OpenTestTable(folder, "names.db", &Texts());
    PatientRecordType row;
    SetFieldText(row.Name, name);
    SetFieldText(row.Id, "ID-" + std::string(name));
    EXPECT_EQ(names->AddPatientRecord(row, 1), 0);
    if (!note.empty()) {
      EXPECT_EQ(names->SaveBlob(note), 0);
    }
    return row.Key;
  }
  // An examination with a row of every spirometric kind its flags name
  // (unless `withRows` is false), values `lead`.
  std::int32_t AddExamination(const std::filesystem::path& folder, std::int32_t patient, std::string_view time,
                              std::int32_t flags, float lead, bool withRows = true) {
    const std::int32_t meetKey = AddMeetRow(folder, patient, "2026.10.01.", time, flags);
    constexpr std::array<std::pair<std::int32_t, std::pair<const char*, short>>, 3> kinds{
        {{MeetFlag::Fvc, {"fvc.db", 19}},
         {MeetFlag::Vc, {"vc.db", 5}},
         {KindTraits(MEASURE_PLETHY).MeetFlag, {"pl.db", 19}}}};
    for (const auto& [bit, table] : kinds)
      if (withRows && (flags & bit)) {
        std::vector<float> values(static_cast<std::size_t>(table.second));
        for (std::size_t i = 0; i < values.size(); ++i)
          values[i] = lead + static_cast<float>(i);
        const std::vector<float> curve{lead, lead + 1};
        EXPECT_EQ(OpenTestTable(folder, table.first, &Texts())
                      ->AddSpiroRecord(values, values, values, table.second, curve, 2, meetKey, 1),
                  0);
      }
    if (withRows && (flags & MeetFlag::Audiogram)) {
      std::array<int, 11> thresholds{};
      thresholds[0] = static_cast<int>(lead);
      std::array<bool, 11> marks{};
      EXPECT_EQ(OpenTestTable(folder, "audio.db", &Texts())
                    ->AddAudioRecord(thresholds, thresholds, marks, marks, 11, meetKey, 1),
                0);
    }
    return meetKey;
  }
  long Rows(const std::filesystem::path& folder, std::string_view table) {
    long count = -1;
    OpenTestTable(folder, table, &Texts())->GetNumberOfRecords(count);
    return count;
  }
  // Examinations of one day, a minute apart from midnight for each patient,
  // in one transaction: for each patient, `count` of them.
  static void AddDay(const std::filesystem::path& folder,
                     const std::vector<std::pair<std::int32_t, int>>& patientsAndCounts) {
    auto meet = OpenTestTable(folder, "meet.db", &Texts());
    ASSERT_EQ(meet->BeginTransaction(), 0);
    for (const auto& [patient, count] : patientsAndCounts)
      for (int i = 0; i < count; ++i) {
        MeetRecordType row;
        row.PatientKey = patient;
        SetFieldText(row.Date, "2026.10.01.");
        std::array<char, 16> time{};
        std::snprintf(time.data(), time.size(), "%02d:%02d:00", i / 60, i % 60);
        SetFieldText(row.Time, time.data());
        ASSERT_EQ(meet->AddMeetRecord(row, 1), 0);
      }
    ASSERT_EQ(meet->CommitTransaction(), 0);
  }
  // Overwrites the second leaf page of an index of a table file: a walk in
  // that order breaks off there, while each row stays readable.
  static void BreakIndexAfterItsFirstPage(const std::filesystem::path& file, const std::string& index) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* leaves = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name = ? AND pagetype = 'leaf' ORDER BY path",
                                 -1, &leaves, nullptr),
              SQLITE_OK);
    sqlite3_bind_text(leaves, 1, index.c_str(), -1, SQLITE_TRANSIENT);
    std::vector<sqlite3_int64> pages;
    while (sqlite3_step(leaves) == SQLITE_ROW)
      pages.push_back(sqlite3_column_int64(leaves, 0));
    sqlite3_finalize(leaves);
    sqlite3_stmt* size = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &size, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(size), SQLITE_ROW);
    const sqlite3_int64 pageSize = sqlite3_column_int64(size, 0);
    sqlite3_finalize(size);
    sqlite3_close(db);
    ASSERT_GE(pages.size(), 2u) << index << " fits one page";
    std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
    bytes.seekp((pages[1] - 1) * pageSize);
    const std::string zeros(static_cast<std::size_t>(pageSize), '\0');
    bytes.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    ASSERT_TRUE(bytes.good());
  }
  // Takes the messages the broken file gave, whatever their wording.
  void TakeEveryMessage() {
    EXPECT_FALSE(Sink.Texts().empty()) << "the failure was named";
    for (const std::string& text : Sink.Texts())
      Sink.Take(text);
  }
  float FirstValue(const std::filesystem::path& folder, std::string_view table, short n, long meetKey) {
    auto engine = OpenTestTable(folder, table, &Texts());
    if (engine->Search(SearchEqual, 1, meetKey) != 0)
      return -1.0f;
    std::vector<float> actual(static_cast<std::size_t>(n)), reference(actual);
    engine->GetSpiroRecOnlyData(actual, reference, n);
    return actual[0];
  }
};

TEST_F(Records, IndexListsFindsAndDeletesThePatientsExaminations) {
  PatientKey = AddPatient(Folder.Path(), "Ann");
  const std::int32_t other = AddPatient(Folder.Path(), "Bob");
  const auto spiro = AddExamination(Folder.Path(), PatientKey, "08:00:00", MeetFlag::Fvc | MeetFlag::Provoked, 4);
  AddExamination(Folder.Path(), PatientKey, "09:00:00", 0, 0);
  const auto both = AddExamination(Folder.Path(), PatientKey, "10:00:00", MeetFlag::Vc | MeetFlag::Audiogram, 2);
  AddExamination(Folder.Path(), PatientKey, "11:00:00", MeetFlag::Rhino | MeetFlag::PosteriorRhino, 0, false);
  AddExamination(Folder.Path(), other, "08:00:00", MeetFlag::Fvc, 5);

  std::vector<std::string> lines;
  for (const TMeetRow& row : Index.GetAllMeasure(true))
    lines.push_back(row.Text());
  EXPECT_EQ(lines, (std::vector<std::string>{"RINOP 2026.10.01. 11:00:00  ", "SPIRO 2026.10.01. 10:00:00  ",
                                                  "      2026.10.01. 09:00:00  ", "SPIRO 2026.10.01. 08:00:00 P"}));

  std::string date = "2026.10.01.", time = "08:00:00";
  MEET_INFORMATION information;
  Index.GetMeetInformation(date, time, &information, MeetStep::Next);
  EXPECT_EQ(time, "09:00:00");
  Index.ModifyMeasureNote("2026.10.01.", "10:00:00", "");
  EXPECT_TRUE(Index.SearchMeetRecord("2026.10.01.", "08:00:00"));
  EXPECT_EQ(Index.CurrentMeetKey, spiro);
  EXPECT_FALSE(Index.SearchMeetRecord("2026.10.01.", "07:00:00"));
  EXPECT_EQ(Index.CurrentMeetKey, spiro);

  // Every kind an examination names loses its row, not only the first.
  ASSERT_TRUE(Index.DeleteAllMeasure());
  EXPECT_EQ(Rows(Folder.Path(), "meet.db"), 1);
  EXPECT_EQ(Rows(Folder.Path(), "fvc.db"), 1);  // Bob's
  EXPECT_EQ(Rows(Folder.Path(), "vc.db"), 0);
  EXPECT_EQ(Rows(Folder.Path(), "audio.db"), 0);
  EXPECT_EQ(FirstValue(Folder.Path(), "vc.db", 5, both), -1.0f);
  PatientKey = 999;
  EXPECT_TRUE(Index.DeleteAllMeasure());  // a patient without examinations
}

TEST_F(Records, TrendLinesCollectTheColumnsAndWalkWithinThePatient) {
  PatientKey = AddPatient(Folder.Path(), "Ann");
  AddExamination(Folder.Path(), PatientKey, "08:00:00", MeetFlag::Fvc | MeetFlag::Vc, 4);
  AddExamination(Folder.Path(), PatientKey, "09:00:00", MeetFlag::Fvc | MeetFlag::Provoked, 6);
  const std::int32_t next = AddPatient(Folder.Path(), "Bob");
  AddExamination(Folder.Path(), next, "07:00:00", MeetFlag::Fvc, 9);
  Windows.TrendOpen = false;
  Windows.TrendWindow.State().Codes = {0, 101, -1, -1, -1};

  ASSERT_EQ(TrendReader::FillTrendList(Index, Windows, "2026.10.01.", "08:00:00", 0), 0);
  ASSERT_TRUE(Windows.TrendOpen);
  ASSERT_EQ(Windows.TrendWindow.Lines.size(), 1u);
  const TFakeTrend::TLine& line = Windows.TrendWindow.Lines[0];
  EXPECT_EQ(line.Actual, (std::array<float, 5>{4, 5, 0, 0, 0}));  // FVC; IRV = 4 + 1
  EXPECT_EQ(line.Reference, line.Actual);
  EXPECT_EQ(line.Mark, ' ');

  // The provoked stage only with its filter bit.
  ASSERT_EQ(TrendReader::FillTrendList(Index, Windows, "2026.10.01.", "09:00:00", 0), 0);
  EXPECT_EQ(Windows.TrendWindow.Lines.size(), 1u);
  ASSERT_EQ(TrendReader::FillTrendList(Index, Windows, "2026.10.01.", "09:00:00", TrendFilter::Provoked), 0);
  ASSERT_EQ(Windows.TrendWindow.Lines.size(), 2u);
  EXPECT_EQ(Windows.TrendWindow.Lines[1].Mark, 'P');
  EXPECT_TRUE(Windows.TrendWindow.State().ProvokedLines);

  // Forward from the last examination reaches Bob's: the end, no line.
  ASSERT_EQ(TrendReader::FillTrendList(Index, Windows, "2026.10.01.", "09:00:00",
                                       TrendFilter::Forward | TrendFilter::Provoked),
            0);
  EXPECT_TRUE(Windows.TrendWindow.State().EndReached);
  EXPECT_EQ(Windows.TrendWindow.Lines.size(), 2u);
  // Backward from the first row of the table: the step does not move.
  ASSERT_EQ(TrendReader::FillTrendList(Index, Windows, "2026.10.01.", "08:00:00", TrendFilter::Backward), 0);
  EXPECT_TRUE(Windows.TrendWindow.State().StartReached);
  EXPECT_EQ(Windows.TrendWindow.Lines.size(), 2u);
}

TEST_F(Records, TrendLinesReadUnderAHoldAreThoseReadOneByOne) {
  // Under a hold the lines come from the patient's history read at once;
  // without one, from one examination after another: the same lines.
  PatientKey = AddPatient(Folder.Path(), "Ann");
  const std::int32_t other = AddPatient(Folder.Path(), "Bob");
  AddExamination(Folder.Path(), PatientKey, "08:00:00", MeetFlag::Fvc | MeetFlag::Vc, 4);
  AddExamination(Folder.Path(), other, "08:30:00", MeetFlag::Fvc, 9);
  AddExamination(Folder.Path(), PatientKey, "09:00:00", MeetFlag::Fvc | MeetFlag::Provoked, 6);
  AddExamination(Folder.Path(), PatientKey, "10:00:00", MeetFlag::Fvc, 7, false);  // its FVC row is missing
  Windows.TrendWindow.State().Codes = {0, 101, -1, 18, -1};
  Windows.TrendOpen = true;

  struct TRequest {
    const char* Time;
    short Result;
  };
  // Bob's examination and one of no examination add nothing; a missing row
  // is the engine's "not found".
  const std::array<TRequest, 5> requests{
      {{"08:00:00", 0}, {"08:30:00", 0}, {"09:00:00", 0}, {"10:00:00", DbResult::NotFound}, {"11:00:00", 0}}};
  for (const bool held : {false, true}) {
    Windows.TrendWindow.Lines.clear();
    {
      const std::shared_ptr<void> hold = held ? Index.HoldForReading() : nullptr;
      for (const TRequest& request : requests)
        EXPECT_EQ(TrendReader::FillTrendList(Index, Windows, "2026.10.01.", request.Time, TrendFilter::Provoked),
                  request.Result)
            << request.Time << (held ? " held" : "");
    }
    const std::vector<TFakeTrend::TLine>& lines = Windows.TrendWindow.Lines;
    ASSERT_EQ(lines.size(), 2u) << (held ? "held" : "");
    // FVC value 0 and 18 (lead + 18), VC value 1 (lead + 1).
    EXPECT_EQ(lines[0].Time, "08:00:00");
    EXPECT_EQ(lines[0].Actual, (std::array<float, 5>{4, 5, 0, 22, 0}));
    EXPECT_EQ(lines[0].Mark, ' ');
    EXPECT_EQ(lines[1].Time, "09:00:00");
    EXPECT_EQ(lines[1].Actual, (std::array<float, 5>{6, 0, 0, 24, 0}));
    EXPECT_EQ(lines[1].Reference, lines[1].Actual);
    EXPECT_EQ(lines[1].Mark, 'P');
  }
}

TEST_F(Records, MergeAddsWhatIsMissingAndKeepsWhatIsThere) {
  TTemporaryFolder other;
  CreateTestDatabase(other.Path(), other.Path(), &Texts());
  // Here: Ann with one examination. There: Ann with that one (other
  // values) and a second, and Cid with a note and an FVC + audiogram.
  PatientKey = AddPatient(Folder.Path(), "Ann", "own note");
  const auto kept = AddExamination(Folder.Path(), PatientKey, "08:00:00", MeetFlag::Fvc, 4);
  const std::int32_t annThere = AddPatient(other.Path(), "Ann", "their note");
  AddExamination(other.Path(), annThere, "08:00:00", MeetFlag::Fvc, 7);
  AddExamination(other.Path(), annThere, "12:00:00", MeetFlag::Vc | KindTraits(MEASURE_PLETHY).MeetFlag, 3);
  const std::int32_t cid = AddPatient(other.Path(), "Cid", "Cid's note");
  AddExamination(other.Path(), cid, "13:00:00", MeetFlag::Fvc | MeetFlag::Audiogram, 8);

  auto names = OpenTestTable(Folder.Path(), "names.db", &Texts());
  const TTableSet here = PatientTransfer::TablesOf(names.get(), Tables);
  std::vector<int> progress;
  ASSERT_EQ(
      PatientTransfer::MergeDatabases(other.Path(), here, &Texts(), [&](int p) { progress.push_back(p); }).Result, 0);
  EXPECT_EQ(progress.back(), 100);
  EXPECT_EQ(Rows(Folder.Path(), "names.db"), 2);
  EXPECT_EQ(Rows(Folder.Path(), "meet.db"), 3);
  EXPECT_EQ(FirstValue(Folder.Path(), "fvc.db", 19, kept), 4.0f);  // the destination's test stays
  EXPECT_EQ(Rows(Folder.Path(), "fvc.db"), 2);
  EXPECT_EQ(Rows(Folder.Path(), "vc.db"), 1);
  EXPECT_EQ(Rows(Folder.Path(), "pl.db"), 1);
  EXPECT_EQ(Rows(Folder.Path(), "audio.db"), 1);
  ASSERT_EQ(names->Search(SearchEqual, 1, std::string("Cid"), 2, std::string("ID-Cid")), 0);
  std::string note;
  names->GetBlob(note);
  EXPECT_EQ(note, "Cid's note");
  ASSERT_EQ(names->Search(SearchEqual, 1, std::string("Ann"), 2, std::string("ID-Ann")), 0);
  names->GetBlob(note);
  EXPECT_EQ(note, "own note");

  // Into itself, and again from there: nothing new.
  ASSERT_EQ(PatientTransfer::MergeDatabases(Folder.Path(), here, &Texts(), {}).Result, 0);
  ASSERT_EQ(PatientTransfer::MergeDatabases(other.Path(), here, &Texts(), {}).Result, 0);
  EXPECT_EQ(Rows(Folder.Path(), "meet.db"), 3);
  EXPECT_EQ(Rows(Folder.Path(), "fvc.db"), 2);
}

TEST_F(Records, CopyTakesOnlyTheRowsOfThePatientsOwnExaminations) {
  // Ann's examination names VC without a row; Bob, later, has a VC row.
  PatientKey = AddPatient(Folder.Path(), "Ann");
  AddExamination(Folder.Path(), PatientKey, "08:00:00", MeetFlag::Fvc | MeetFlag::Vc, 4, false);
  const std::int32_t bob = AddPatient(Folder.Path(), "Bob");
  AddExamination(Folder.Path(), bob, "09:00:00", MeetFlag::Vc, 6);
  AddExamination(Folder.Path(), PatientKey, "07:00:00", MeetFlag::Fvc, 5);

  auto names = OpenTestTable(Folder.Path(), "names.db", &Texts());
  ASSERT_EQ(names->Search(SearchEqual, 1, std::string("Ann"), 2, std::string("ID-Ann")), 0);
  PatientRecordType ann;
  ASSERT_EQ(names->GetData(ann), 0);
  const TTableSet here = PatientTransfer::TablesOf(names.get(), Tables);
  TTemporaryFolder target;
  ASSERT_EQ(PatientCopy::CopyPatient(here, ann, target.Path(), &Texts(), ""), 0);
  EXPECT_EQ(Rows(target.Path(), "names.db"), 1);
  EXPECT_EQ(Rows(target.Path(), "meet.db"), 2);
  EXPECT_EQ(Rows(target.Path(), "fvc.db"), 1);
  EXPECT_EQ(Rows(target.Path(), "vc.db"), 0);  // Bob's row stays where it is
  // Again: the target has both examinations already.
  ASSERT_EQ(PatientCopy::CopyPatient(here, ann, target.Path(), &Texts(), ""), 0);
  EXPECT_EQ(Rows(target.Path(), "meet.db"), 2);
}

// The copy of a patient keeps when and in what room each of its tests was
// measured: an FVC, an audiogram and a rhinomanometry row with their own.
TEST_F(Records, CopyKeepsWhenAndWhereEachTestWasMeasured) {
  PatientKey = AddPatient(Folder.Path(), "Ann");
  const std::string measured = "measured 2026-10-01 07:58, 22 C";  // the engine keeps any bytes
  const std::int32_t meetKey =
      AddMeetRow(Folder.Path(), PatientKey, "2026.10.01.", "08:00:00",
                 MeetFlag::Fvc | MeetFlag::Audiogram | MeetFlag::Rhino);
  const std::vector<float> values(19, 1.0f), curve{1.0f, 2.0f};
  ASSERT_EQ(OpenTestTable(Folder.Path(), "fvc.db", &Texts())
                ->AddSpiroRecord(values, values, values, 19, curve, 2, meetKey, 1, measured),
            0);
  const std::array<int, 11> thresholds{};
  const std::array<bool, 11> marks{};
  ASSERT_EQ(OpenTestTable(Folder.Path(), "audio.db", &Texts())
                ->AddAudioRecord(thresholds, thresholds, marks, marks, 11, meetKey, 1, measured),
            0);
  const std::vector<float> pair{1.0f, 5.0f, 6.0f, 0.0f};
  ASSERT_EQ(OpenTestTable(Folder.Path(), "rhino.db", &Texts())->AddRhinoRecord(pair, 4, meetKey, 1, measured), 0);

  auto names = OpenTestTable(Folder.Path(), "names.db", &Texts());
  ASSERT_EQ(names->GoTop(), 0);
  PatientRecordType ann;
  ASSERT_EQ(names->GetData(ann), 0);
  TTemporaryFolder target;
  ASSERT_EQ(PatientCopy::CopyPatient(PatientTransfer::TablesOf(names.get(), Tables), ann, target.Path(), &Texts(), ""),
            0);

  const auto copied = [&](std::string_view table) {
    auto engine = OpenTestTable(target.Path(), table, &Texts());
    EXPECT_EQ(engine->GoTop(), 0);
    return engine;
  };
  std::string kept;
  std::vector<float> actual(19), reference(19), rsd(19), read(4);
  long length = 0;
  ASSERT_EQ(copied("fvc.db")->GetSpiroRec(actual, reference, rsd, 19, read, length, dbiNOLOCK, &kept), 0);
  EXPECT_EQ(kept, measured) << "FVC";
  std::array<int, 11> first{}, second{};
  std::array<bool, 11> firstMarks{}, secondMarks{};
  ASSERT_EQ(copied("audio.db")->GetAudioRec(first, second, firstMarks, secondMarks, 11, dbiNOLOCK, &kept), 0);
  EXPECT_EQ(kept, measured) << "audiogram";
  std::vector<float> data;
  ASSERT_EQ(copied("rhino.db")->GetRhinoRec(data, length, dbiNOLOCK, &kept), 0);
  EXPECT_EQ(data, pair);
  EXPECT_EQ(kept, measured) << "rhinomanometry";
}

TEST_F(Records, MailCopyMakesFreshTablesOfTheChosenExaminations) {
  PatientKey = AddPatient(Folder.Path(), "Ann", "note");
  AddExamination(Folder.Path(), PatientKey, "08:00:00", MeetFlag::Fvc, 4);
  AddExamination(Folder.Path(), PatientKey, "10:00:00", MeetFlag::Audiogram, 30);
  auto names = OpenTestTable(Folder.Path(), "names.db", &Texts());
  ASSERT_EQ(names->GoTop(), 0);
  PatientRecordType ann;
  ASSERT_EQ(names->GetData(ann), 0);
  const TTableSet here = PatientTransfer::TablesOf(names.get(), Tables);
  const auto find = [&](const TMeetRow& row) { return Index.SearchMeetRecord(row.Date, row.Time); };
  const PatientCopy::TMail mail = PatientCopy::MailCopy(here, ann, {{TMeetKind::Audio, "2026.10.01.", "10:00:00"}},
                                                        find, Folder / "EMail", &Texts(), "");
  ASSERT_EQ(mail.Result, 0);
  EXPECT_EQ(mail.Folder.parent_path(), Folder / "EMail");
  EXPECT_EQ(mail.Files.size(), 10u);
  EXPECT_EQ(Rows(mail.Folder, "meet.db"), 1);
  EXPECT_EQ(Rows(mail.Folder, "audio.db"), 1);
  EXPECT_EQ(Rows(mail.Folder, "fvc.db"), 0);
  EXPECT_EQ(PatientCopy::MailArguments({mail.Files[0]}),
            (std::vector<std::string>{"--attach", (mail.Folder / "names.db").string()}));
  // A row that names no date or time is no examination to mail.
  EXPECT_EQ(PatientCopy::MailCopy(here, ann, {{TMeetKind::Spiro, "", ""}}, find, Folder / "EMail", &Texts(), "").Result,
            DbResult::InvalidRequest);

  // A stand-in mail program on the PATH records what it was given.
  TTemporaryFolder bin;
  const std::filesystem::path record = bin / "arguments.txt";
  const std::filesystem::path program =
      bin.Write("xdg-email", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.string() + "'\n");
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QByteArray::fromStdString(bin.Path().string()) + ":" + path);
  EXPECT_TRUE(PatientCopy::MailAvailable());
  EXPECT_TRUE(PatientCopy::SendMail({mail.Files[0], mail.Files[1]}));
  qputenv("PATH", path);
  EXPECT_EQ(TTemporaryFolder::Read(record), "--attach\n" + mail.Files[0].string() + "\n--attach\n" +
                                                mail.Files[1].string() + "\n");
}

// A provocation stage goes with its series wherever the patient is copied:
// into a database whose examination table is of the layout before the
// series (it is brought to the current one), and into the mail's tables.
TEST_F(Records, AProvocationStageTakesItsSeriesIntoEveryCopy) {
  PatientKey = AddPatient(Folder.Path(), "Ann");
  MeetRecordType stage;
  stage.PatientKey = PatientKey;
  SetFieldText(stage.Date, "2026.10.01.");
  SetFieldText(stage.Time, "09:00:00");
  stage.Flags = MeetFlag::Fvc | MeetFlag::Provoked;
  TProvocationSeries series;
  series.Setup.Agent = "Histamine";
  series.Stages = {{16, 2026, 10, 1, 9, 0, 0}};
  series.Steps = {{"", 0.0f, 0.0f, false, {3.7f, 0.0f, 0.0f}, {}}, {"2.5", 0.1f, 0.1f, false, {2.9f, 0.0f, 0.0f}, {}}};
  stage.Series = series.ToBytes();
  ASSERT_EQ(OpenTestTable(Folder.Path(), "meet.db", &Texts())->AddMeetRecord(stage, 1), 0);
  const std::vector<float> values(19, 2.9f), curve{2.9f, 3.0f};
  ASSERT_EQ(OpenTestTable(Folder.Path(), "fvc.db", &Texts())
                ->AddSpiroRecord(values, values, values, 19, curve, 2, stage.MeetKey, 1),
            0);
  const auto seriesOf = [](const std::filesystem::path& folder) {
    auto meet = OpenTestTable(folder, "meet.db", &Texts());
    MeetRecordType row;
    EXPECT_EQ(meet->GoTop(), 0);
    EXPECT_EQ(meet->GetData(row), 0);
    return row.Series;
  };

  TTemporaryFolder older;
  CreateTestDatabase(older.Path(), older.Path(), &Texts());
  sqlite3* file = nullptr;
  ASSERT_EQ(sqlite3_open((older / "meet.db").c_str(), &file), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(file, "ALTER TABLE meet DROP COLUMN series", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(file);
  auto names = OpenTestTable(Folder.Path(), "names.db", &Texts());
  ASSERT_EQ(names->GoTop(), 0);
  PatientRecordType ann;
  ASSERT_EQ(names->GetData(ann), 0);
  const TTableSet here = PatientTransfer::TablesOf(names.get(), Tables);
  ASSERT_EQ(PatientCopy::CopyPatient(here, ann, older.Path(), &Texts(), ""), 0);
  EXPECT_EQ(seriesOf(older.Path()), stage.Series);

  const auto find = [&](const TMeetRow& row) { return Index.SearchMeetRecord(row.Date, row.Time); };
  const PatientCopy::TMail mail =
      PatientCopy::MailCopy(here, ann, {{TMeetKind::Spiro, "2026.10.01.", "09:00:00", TMeetStage::Provoked}}, find,
                            Folder / "EMail", &Texts(), "");
  ASSERT_EQ(mail.Result, 0);
  EXPECT_EQ(seriesOf(mail.Folder), stage.Series);
  EXPECT_EQ(Rows(mail.Folder, "fvc.db"), 1);
}

// A copy or merge whose walk through a table breaks off before its end (a
// damaged file, a server that stopped answering) is not whole: the patient
// it was at keeps nothing in the target, and it is not told as done.
TEST_F(Records, ACopyOrMergeWhoseWalkBreaksOffIsNotToldAsDone) {
  // More examinations than one page of the table's index holds.
  TTemporaryFolder other;
  CreateTestDatabase(other.Path(), other.Path(), &Texts());
  AddDay(other.Path(), {{AddPatient(other.Path(), "Ann"), 600}});
  BreakIndexAfterItsFirstPage(other / "meet.db", "meet_unique1");
  auto names = OpenTestTable(other.Path(), "names.db", &Texts());
  ASSERT_EQ(names->GoTop(), 0);
  PatientRecordType row;
  ASSERT_EQ(names->GetData(row), 0);
  TMeasureTables there;
  for (std::size_t i = 0; i < TMeasureTables::Tables.size(); ++i)
    ASSERT_TRUE(there.Open(i, &Texts(), other.Path().string(), TServerSettings{}, [] {}));
  TTemporaryFolder target;
  EXPECT_NE(PatientCopy::CopyPatient(PatientTransfer::TablesOf(names.get(), there), row, target.Path(), &Texts(), ""),
            0);
  TakeEveryMessage();
  EXPECT_EQ(Rows(target.Path(), "names.db"), 0);
  EXPECT_EQ(Rows(target.Path(), "meet.db"), 0);
  there.Close();

  auto here = OpenTestTable(Folder.Path(), "names.db", &Texts());
  std::vector<int> progress;
  EXPECT_NE(PatientTransfer::MergeDatabases(other.Path(), PatientTransfer::TablesOf(here.get(), Tables), &Texts(),
                                            [&](int p) { progress.push_back(p); })
                .Result,
            0);
  TakeEveryMessage();
  EXPECT_NE(progress.back(), 100);
  EXPECT_EQ(Rows(Folder.Path(), "names.db"), 0);
  EXPECT_EQ(Rows(Folder.Path(), "meet.db"), 0);

  // The walk through the patients breaks off: those up to there were
  // merged whole, and the merge names the last of them.
  TTemporaryFolder many;
  CreateTestDatabase(many.Path(), many.Path(), &Texts());
  {
    auto patients = OpenTestTable(many.Path(), "names.db", &Texts());
    ASSERT_EQ(patients->BeginTransaction(), 0);
    for (int i = 0; i < 300; ++i) {
      PatientRecordType patient;
      SetFieldText(patient.Name, "Patient with a long name " + std::to_string(1000 + i));
      SetFieldText(patient.Id, "ID-" + std::to_string(100000 + i));
      ASSERT_EQ(patients->AddPatientRecord(patient, 1), 0);
    }
    ASSERT_EQ(patients->CommitTransaction(), 0);
  }
  BreakIndexAfterItsFirstPage(many / "names.db", "patient_unique1");
  progress.clear();
  const PatientTransfer::TMergeEnd end = PatientTransfer::MergeDatabases(
      many.Path(), PatientTransfer::TablesOf(here.get(), Tables), &Texts(), [&](int p) { progress.push_back(p); });
  EXPECT_NE(end.Result, 0);
  EXPECT_TRUE(end.Told);
  TakeEveryMessage();
  EXPECT_NE(progress.back(), 100);
  const long merged = Rows(Folder.Path(), "names.db");
  EXPECT_GT(merged, 0);
  EXPECT_LT(merged, 300);
  EXPECT_EQ(end.StoppedAfter, "Patient with a long name " + std::to_string(1000 + merged - 1));
}

// The deletion of a patient's examinations whose walk breaks off before
// his last one answers that it failed, so that the patient list rolls it
// back and his examinations behind the break are not left without him.
TEST_F(Records, ADeletionWhoseWalkBreaksOffIsNotToldAsDone) {
  // The patient before him fills the index's first page but for his first
  // few examinations; the rest follow on the pages after it.
  Tables.Close();
  const std::int32_t before = PatientKey - 1;
  constexpr int BeforeRows = 123;
  AddDay(Folder.Path(), {{before, BeforeRows}, {PatientKey, 477}});
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((Folder / "meet.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* first = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT ncell FROM dbstat WHERE name = 'meet_unique1' AND pagetype = 'leaf' "
                                 "ORDER BY path LIMIT 1",
                                 -1, &first, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(first), SQLITE_ROW);
    const int onFirstPage = sqlite3_column_int(first, 0);
    sqlite3_finalize(first);
    sqlite3_close(db);
    ASSERT_GT(onFirstPage, BeforeRows) << "none of his examinations on the first page";
    ASSERT_LT(onFirstPage, BeforeRows + 20) << "most of his examinations on the first page";
  }
  BreakIndexAfterItsFirstPage(Folder / "meet.db", "meet_unique1");
  OpenTables();
  EXPECT_FALSE(Index.DeleteAllMeasure());
  TakeEveryMessage();
}

}  // namespace
