// The browser of a patient's tests offscreen, over a real database.

#include "common/CommandNumbers.h"
#include "patients/MeasureIndex.h"
#include "patients/MeasureTables.h"
#include "patients/PatientTransfer.h"
#include "platform/basekit/Message.h"
#include "platform/dbkit/Engine.h"
#include "platform/dbkit/ServerSettings.h"
#include "platform/dbkit/ServerStore.h"
#include "platform/framework/WindowMessages.h"
#include "records/MeasuredConditions.h"
#include "records/window/PatientBrowseMeet.h"
#include "testing/ListViewRows.h"
#include "testing/RecordingSink.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestCluster.h"
#include "testing/TestDatabase.h"
#include "testing/TestServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>

namespace {

class Browser : public ::testing::Test {
protected:
  Browser() {
    Texts.SetSink(&Sink);
    CreateTestDatabase(Folder.Path(), Folder.Path(), &Texts);
    AddExamination("08:00:00", MeetFlag::Fvc | MeetFlag::Baseline, true);
    AddExamination("09:00:00", MeetFlag::Fvc | MeetFlag::Vc | MeetFlag::Provoked, true);
    AddExamination("10:00:00", MeetFlag::Fvc, true);
    AddExamination("11:00:00", MeetFlag::Audiogram, false);
    for (std::size_t i = 0; i < TMeasureTables::Tables.size(); ++i)
      EXPECT_TRUE(Tables.Open(i, &Texts, Folder.Path().string(), TServerSettings{}, [] {}));
  }
  ~Browser() override { Tables.Close(); }

  // `measured`: the moment the FVC row keeps (none: a row stored before
  // moments were kept).
  void AddExamination(const char* time, std::int32_t flags, bool fvcRow, std::string_view measured = {}) {
    auto meet = OpenTestTable(Folder.Path(), "meet.db", &Texts);
    MeetRecordType row;
    row.PatientKey = 3;
    SetFieldText(row.Date, "2026.10.01.");
    SetFieldText(row.Time, time);
    row.Flags = flags;
    SetFieldText(row.Agent, "metacholine");
    row.Concentration = 2.0f;
    row.Dose = 0.5f;
    SetFieldText(row.Note, std::string("note ") + time);
    ASSERT_EQ(meet->AddMeetRecord(row, 1), 0);
    const std::vector<float> values(19, 3.0f), curve(10, 1.0f);
    if (fvcRow) {
      ASSERT_EQ(OpenTestTable(Folder.Path(), "fvc.db", &Texts)
                    ->AddSpiroRecord(values, values, values, 19, curve, 10, row.MeetKey, 1, measured),
                0);
    }
  }

  void Select(TPatientBrowseMeet& browser, std::initializer_list<int> rows) {
    browser.List()->clearSelection();
    for (int row : rows)
      ChooseRow(*browser.List(), row);
  }

  long Rows(std::string_view table) {
    long count = -1;
    OpenTestTable(Folder.Path(), table, &Texts)->GetNumberOfRecords(count);
    return count;
  }

  TTemporaryFolder Folder;
  TRecordingSink Sink;
  TMessage Texts{"English", std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources/lang"};
  TMeasureTables Tables;
  TMeasureIndex Index{Tables, [] { return 3; }};
  TPatientBrowseMeet::TSetup Setup{(Folder / "Halvetra.ini").string(), true, {}, {}, {}};
};

TEST_F(Browser, ListsTestsShowsOneAndPlansTheLoad) {
  TPatientBrowseMeet browser(Texts, Index, Setup, nullptr);
  browser.resize(900, 520);
  browser.show();
  ASSERT_EQ(ListedRows(*browser.List()), 4);
  EXPECT_EQ(ListedText(*browser.List(), 0).toStdString(), "SPIRO 2026.10.01. 08:00:00 B");
  EXPECT_EQ(ListedText(*browser.List(), 3).toStdString(), "AUDIO 2026.10.01. 11:00:00  ");
  EXPECT_EQ(browser.findChild<QLabel*>("5743")->text(), "1 / 4");
  EXPECT_TRUE(browser.findChild<QCheckBox*>("5741")->isChecked());   // FVC
  EXPECT_TRUE(browser.findChild<QCheckBox*>("5737")->isChecked());   // baseline
  EXPECT_FALSE(browser.findChild<QCheckBox*>("5740")->isChecked());  // VC
  const std::filesystem::path artifacts = std::filesystem::path(HALVETRA_BINARY_DIR) / "artifacts";
  std::filesystem::create_directories(artifacts);
  EXPECT_TRUE(browser.grab().save(QString::fromStdString((artifacts / "records-browser.png").string())));

  // A spirometry and an audiogram together: no load.
  Select(browser, {2, 3});
  EXPECT_FALSE(browser.findChild<QPushButton*>("1")->isEnabled());
  EXPECT_EQ(browser.findChild<QLabel*>("5743")->text(), "2 / 4");

  // Two tests, no baseline-provoked pair: comparison first, then current.
  Select(browser, {1, 2});
  ASSERT_TRUE(browser.findChild<QPushButton*>("1")->isEnabled());
  browser.accept();
  EXPECT_EQ(browser.GetPlan(), (std::vector<BrowsePlan::TMessage>{{WM_LOAD_MEASUREMENT, 2, "2026.10.01.@09:00:00"},
                                                                  {WM_LOAD_MEASUREMENT, 1, "2026.10.01.@10:00:00"}}));
}

// The counter under the list counts the chosen tests, not the line the
// reader is on: its caption says so, and clicks on the lines move it.
TEST_F(Browser, TheCounterSaysItCountsTheChosenTests) {
  TPatientBrowseMeet browser(Texts, Index, Setup, nullptr);
  browser.resize(900, 520);
  browser.show();
  const auto* count = browser.findChild<QLabel*>("5743");
  ASSERT_NE(count, nullptr);
  const QLabel* caption = nullptr;
  for (const QLabel* label : browser.findChildren<QLabel*>())
    if (label != count && label->isVisible() && label->geometry().right() <= count->geometry().left() &&
        std::abs(label->geometry().center().y() - count->geometry().center().y()) < count->height())
      caption = label;
  ASSERT_NE(caption, nullptr) << "no caption beside the counter";
  EXPECT_EQ(caption->text().toStdString(), Texts.LoadStringA(9741));
  const auto click = [&browser](int row, Qt::KeyboardModifiers keys) {
    QWidget* viewport = browser.List()->viewport();
    const QPointF at = browser.List()->visualRect(ListedIndex(*browser.List(), row)).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, keys);
      QApplication::sendEvent(viewport, &event);
    }
  };
  click(2, Qt::NoModifier);
  EXPECT_EQ(count->text(), "1 / 4");
  click(0, Qt::ControlModifier);
  EXPECT_EQ(count->text(), "2 / 4");
  click(3, Qt::ShiftModifier);
  EXPECT_EQ(count->text(), "4 / 4");
}

// The list's headings are its model's columns; a click on the moments'
// heading turns the order and its arrow, one on another heading neither.
TEST_F(Browser, TheHeadingOfTheMomentsTurnsTheOrder) {
  TPatientBrowseMeet browser(Texts, Index, Setup, nullptr);
  browser.resize(900, 520);
  browser.show();
  QHeaderView& headings = *browser.List()->horizontalHeader();
  ASSERT_EQ(headings.count(), 3);
  EXPECT_EQ(headings.model()->headerData(0, Qt::Horizontal).toString().toStdString(), Texts.LoadStringA(290));
  EXPECT_EQ(headings.model()->headerData(1, Qt::Horizontal).toString().toStdString(), Texts.LoadStringA(291));
  const auto click = [&headings](int section) {
    const QPointF at(headings.sectionViewportPosition(section) + headings.sectionSize(section) / 2,
                     headings.height() / 2);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, at, headings.viewport()->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(headings.viewport(), &event);
    }
  };
  const struct {
    int Section;
    const char* First;
    Qt::SortOrder Arrow;
  } clicks[] = {
      {1, "AUDIO 2026.10.01. 11:00:00  ", Qt::DescendingOrder},  // the newest first
      {0, "AUDIO 2026.10.01. 11:00:00  ", Qt::DescendingOrder},  // the kind's heading sorts nothing
      {2, "AUDIO 2026.10.01. 11:00:00  ", Qt::DescendingOrder},
      {1, "SPIRO 2026.10.01. 08:00:00 B", Qt::AscendingOrder},   // the oldest first again
  };
  EXPECT_EQ(headings.sortIndicatorSection(), 1);
  EXPECT_EQ(headings.sortIndicatorOrder(), Qt::AscendingOrder);
  for (const auto& c : clicks) {
    click(c.Section);
    EXPECT_EQ(ListedText(*browser.List(), 0).toStdString(), c.First) << c.Section;
    EXPECT_EQ(headings.sortIndicatorSection(), 1) << c.Section;
    EXPECT_EQ(headings.sortIndicatorOrder(), c.Arrow) << c.Section;
    EXPECT_EQ(ListedRows(*browser.List()), 4);
  }
}

TEST_F(Browser, BaselineAndProvokedLoadAsASeries) {
  TPatientBrowseMeet browser(Texts, Index, Setup, nullptr);
  Select(browser, {0, 1});
  browser.accept();
  EXPECT_EQ(browser.GetPlan(), (std::vector<BrowsePlan::TMessage>{{WM_LOAD_MEASUREMENT, 1, "2026.10.01.@08:00:00"},
                                                                  {WM_LOAD_MEASUREMENT, 1, "2026.10.01.@09:00:00"}}));
}

TEST_F(Browser, DeleteRemovesTheExaminationWithEveryRow) {
  TPatientBrowseMeet browser(Texts, Index, Setup, nullptr);
  Select(browser, {1});
  Sink.Answer = IDNO;
  browser.CmDelete();
  EXPECT_EQ(ListedRows(*browser.List()), 4);
  ASSERT_EQ(Sink.Messages.size(), 1u);
  EXPECT_EQ(Sink.Messages[0].DefaultButton, 2);
  Sink.Answer = IDYES;
  browser.CmDelete();
  EXPECT_EQ(ListedRows(*browser.List()), 3);
  EXPECT_EQ(Rows("meet.db"), 3);
  EXPECT_EQ(Rows("fvc.db"), 2);
  // The newest first after the order toggle.
  browser.CmToggleOrder();
  EXPECT_EQ(ListedText(*browser.List(), 0).toStdString(), "AUDIO 2026.10.01. 11:00:00  ");
}

// A line is named by its test's moment, which the list reads without the
// test's curve: an FVC row whose curve was damaged behind the program's
// back still gives its moment, and the list opens without a word of the
// damage (its load names it).
TEST_F(Browser, ALineTakesItsMomentWithoutTheCurve) {
  const TMeasuredConditions measured{2026, 10, 1, 11, 58, 30, {}};
  AddExamination("12:00:00", MeetFlag::Fvc, true, measured.ToBytes());
  sqlite3* fvc = nullptr;
  ASSERT_EQ(sqlite3_open((Folder.Path() / "fvc.db").string().c_str(), &fvc), SQLITE_OK);
  // Three bytes: no array of float32.
  EXPECT_EQ(sqlite3_exec(fvc, "UPDATE fvc SET curve = x'0000c0' WHERE rowid = (SELECT max(rowid) FROM fvc)", nullptr,
                         nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(fvc);
  sqlite3_close(fvc);

  const TPatientBrowseMeet browser(Texts, Index, Setup, nullptr);
  ASSERT_EQ(ListedRows(*browser.List()), 5);
  EXPECT_EQ(ListedText(*browser.List(), 4).toStdString(), "SPIRO 2026.10.01. 11:58:30  ");
  EXPECT_EQ(ListedText(*browser.List(), 2).toStdString(), "SPIRO 2026.10.01. 10:00:00  ");
  EXPECT_EQ(Sink.Texts(), std::vector<std::string>{});
}

// The browser on a folder of the database server, in a cluster of the
// test's own whose log names every statement the server receives, from
// every session: BEGIN and COMMIT, the notices' LISTEN and each execution
// of a prepared statement.
class ServerBrowser : public ::testing::Test {
protected:
  ServerBrowser() { Texts.SetSink(&Sink); }
  void SetUp() override {
    if (!Cluster.Running()) {
      if (TestServerRequired())
        FAIL() << "No cluster of the test's own: " << Cluster.Why();
      GTEST_SKIP() << "No cluster of the test's own: " << Cluster.Why();
    }
    ASSERT_FALSE(TServerStore::CreateFolder(Cluster.FixtureSettings(), "server:lab"));
    TFolderTables made;
    ASSERT_EQ(made.Open("server:lab", &Texts, TFolderTables::TMode::Create, Cluster.FixtureSettings()), 0);
  }
  void TearDown() override { Sink.ExpectAllTaken(); }

  // The stored moment of a test measured at `at` (an SQL timestamp), as
  // its row keeps it: the year's two bytes low first, month, day, hour,
  // minute and second, and the 17 bytes of the room.
  static std::string MomentBytes(const std::string& at) {
    const auto part = [&at](const std::string& name, const std::string& take) {
      return "lpad(to_hex(extract(" + name + " FROM " + at + ")::int" + take + "), 2, '0')";
    };
    std::string hex = part("year", " & 255") + " || " + part("year", " >> 8");
    for (const char* name : {"month", "day", "hour", "minute", "second"})
      hex += " || " + part(name, "");
    return "decode(" + hex + " || repeat('00', 17), 'hex')";
  }

  // Patient `patient` gets `count` examinations, written at once as the
  // server's administrator would: examination i on day i after
  // 2000-01-01 at 08:00:00. Every second one (i even) holds an FVC row
  // stored before moments were kept and a VC row measured at 06:15:00;
  // the others an FVC row measured at 07:30:00. Each line is named by the
  // first test that keeps its moment.
  void Fill(int patient, int count) {
    const std::string p = std::to_string(patient);
    Query("INSERT INTO lab.\"meet.db\" (patient_key, date, time, flags, agent, concentration, dose, note, version, "
          "algorithm) SELECT " + p + ", to_char(date '2000-01-01' + i, 'YYYY-MM-DD'), '08:00:00', CASE WHEN i % 2 = 0 "
          "THEN 3 ELSE 1 END, '', 0, 0, '', '', 0 FROM generate_series(0, " + std::to_string(count - 1) + ") AS i");
    for (const auto& [table, values, flag, measured] :
         {std::tuple{"fvc.db", 19, 1, "CASE WHEN flags & 2 = 0 THEN " + MomentBytes("date::date + time '07:30:00'") +
                                          " ELSE ''::bytea END"},
          std::tuple{"vc.db", 5, 2, MomentBytes("date::date + time '06:15:00'")}}) {
      std::string columns = "meet_key", rows = "key";
      for (const char* array : {"actual", "reference", "rsd"})
        for (int v = 1; v <= values; ++v) {
          columns += std::string(", ") + array + "_" + std::to_string(v);
          rows += ", 2.5";
        }
      Query("INSERT INTO lab.\"" + std::string(table) + "\" (" + columns + ", curve, measured) SELECT " + rows +
            ", '\\x0000803f00000040'::bytea, " + measured + " FROM lab.\"meet.db\" WHERE patient_key = " + p +
            " AND flags & " + std::to_string(flag) + " <> 0");
    }
  }

  struct TOpening {
    std::size_t Statements = 0;  // that the server received while the browser opened
    int Lines = 0;
    std::string First, Last;     // the first and the last line
  };
  // The browser's opening for a patient, on tables opened for it alone.
  TOpening Open(std::int32_t patient) {
    TMeasureTables tables;
    for (std::size_t i = 0; i < TMeasureTables::Tables.size(); ++i)
      EXPECT_TRUE(tables.Open(i, &Texts, "server:lab", Cluster.Settings(), [] {}));
    TMeasureIndex index(tables, [patient] { return patient; });
    TOpening opening;
    {
      const std::size_t before = Cluster.StatementsLogged();
      const TPatientBrowseMeet browser(Texts, index, Setup, nullptr);
      opening.Statements = Cluster.StatementsLogged() - before;
      opening.Lines = ListedRows(*browser.List());
      if (opening.Lines > 0) {
        opening.First = ListedText(*browser.List(), 0).toStdString();
        opening.Last = ListedText(*browser.List(), opening.Lines - 1).toStdString();
      }
    }
    tables.Close();
    return opening;
  }

  void Query(const std::string& sql) {
    std::string error;
    Cluster.Query(sql, &error);
    EXPECT_EQ(error, "") << sql;
  }

  TTestCluster Cluster{40, {"log_statement=all"}};
  TTemporaryFolder Folder;
  TRecordingSink Sink;
  TMessage Texts{"English", std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources/lang"};
  TPatientBrowseMeet::TSetup Setup{(Folder / "Halvetra.ini").string(), true, {}, {}, {}};
};

// What the browser's opening costs the server does not grow with the
// history: each line's moment comes with the history read at once, not
// from a look-up per line.
TEST_F(ServerBrowser, ItsOpeningCostsAsManyStatementsForALongHistoryAsForAShortOne) {
  Fill(9, 10);
  Fill(7, 1000);
  const TOpening shortHistory = Open(9);
  const TOpening longHistory = Open(7);
  EXPECT_EQ(shortHistory.Lines, 10);
  EXPECT_EQ(longHistory.Lines, 1000);
  // Examination 0 by its VC, the older FVC row keeping no moment; the
  // last (odd) one by its FVC.
  EXPECT_EQ(shortHistory.First, "SPIRO 2000.01.01. 06:15:00  ");
  EXPECT_EQ(shortHistory.Last, "SPIRO 2000.01.10. 07:30:00  ");
  EXPECT_EQ(longHistory.First, "SPIRO 2000.01.01. 06:15:00  ");
  EXPECT_EQ(longHistory.Last, "SPIRO 2002.09.26. 07:30:00  ");
  EXPECT_EQ(longHistory.Statements, shortHistory.Statements);
  EXPECT_LE(longHistory.Statements, 10u);
  RecordProperty("ServerStatements", static_cast<int>(longHistory.Statements));
}

}  // namespace
