// The browser of a patient's tests offscreen, over a real database.

#include "common/CommandNumbers.h"
#include "patients/MeasureIndex.h"
#include "patients/MeasureTables.h"
#include "platform/basekit/Message.h"
#include "platform/dbkit/Engine.h"
#include "platform/dbkit/ServerSettings.h"
#include "platform/framework/WindowMessages.h"
#include "records/window/PatientBrowseMeet.h"
#include "testing/ListViewRows.h"
#include "testing/RecordingSink.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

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

  void AddExamination(const char* time, std::int32_t flags, bool fvcRow) {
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
                    ->AddSpiroRecord(values, values, values, 19, curve, 10, row.MeetKey, 1),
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

}  // namespace
