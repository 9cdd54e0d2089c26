// The demonstration laboratory that scripts/start.sh prepares: started with
// -d, every lung-function test is offered in the Tests menu (the tool box
// holds those it has a button for), each command is enabled, opens its
// window, and the demonstration recording of its test plays there.

#include "shell/tests/DemoLaboratory.h"

#include "common/CommandNumbers.h"
#include "common/MeasureMode.h"
#include "common/ParameterBlocks.h"
#include "measure/screen/MeasurePainter.h"
#include "measure/window/Measure.h"
#include "measure/window/MeasureFrameScreen.h"
#include "platform/basekit/ui/ScreenFont.h"
#include "testing/ListViewRows.h"
#include "testing/RecordingSurface.h"
#include "patients/Patient.h"
#include "platform/portkit/tests/support/ManualLinkClock.h"
#include "shell/app/MainFrame.h"
#include "shell/app/MdiChild.h"
#include "shell/app/ProgramWindows.h"
#include "shell/settings/WorkFolderSetup.h"
#include "shell/tests/ManOfForty.h"
#include "shell/tests/PrintedPages.h"
#include "records/window/OwnPrinter.h"
#include "records/window/PatientBrowseMeet.h"
#include "shell/tests/ReadmeRoad.h"
#include "special/provocation/ui/Provocation.h"
#include "testing/TemporaryFolder.h"
#include "patients/tests/DialogTesting.h"

#include <QKeyEvent>
#include <QTimer>
#include <QTest>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QToolButton>

namespace {

// A text without the blanks around it, which show nothing.
std::string_view InkOf(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

using DemoLaboratory = TDemoLaboratoryFixture;

TEST_F(DemoLaboratory, EveryTestIsOfferedEnabledAndOpensItsWindowWhereItsRecordingPlays) {
  // The Tests menu offers all eight, each enabled.
  const std::vector<unsigned> eight{CM_MEASURE_FVC,    CM_MEASURE_VC,      CM_MEASURE_MVV,   CM_MEASURE_DFC,
                                    CM_MEASURE_PLETHY, CM_MEASURE_SHUTTER, CM_MEASURE_RHINO, CM_PROVOCATION};
  App->GetActions()->UpdateAll();
  std::vector<unsigned> offered;
  for (QAction* action : TestsMenu())
    if (const unsigned id = TCommandActions::CommandOf(action);
        std::find(eight.begin(), eight.end(), id) != eight.end()) {
      offered.push_back(id);
      EXPECT_TRUE(action->isEnabled()) << id << " is greyed";
    }
  std::vector<unsigned> sorted = offered;
  std::sort(sorted.begin(), sorted.end());
  std::vector<unsigned> wanted = eight;
  std::sort(wanted.begin(), wanted.end());
  EXPECT_EQ(sorted, wanted);

  // The tool box: the six tests it has buttons for, and its close button.
  ASSERT_TRUE(Route(CM_MEASURE_MENU));
  auto* box = App->GetFrame()->findChild<QDialog*>("TSubMenu");
  ASSERT_NE(box, nullptr);
  std::vector<unsigned> buttons;
  for (QToolButton* button : box->findChildren<QToolButton*>())
    buttons.push_back(button->objectName().toUInt());
  EXPECT_EQ(buttons, (std::vector<unsigned>{CM_MEASURE_FVC, CM_MEASURE_VC, CM_MEASURE_MVV, CM_MEASURE_DFC,
                                            CM_MEASURE_PLETHY, CM_MEASURE_SHUTTER, CM_MEASURE_MENU_CLOSE}));

  // Each test from its tool button or menu item: its window, its recording.
  struct Test {
    unsigned command;
    short kind;
    long samples;  // enough to see the recording play
  };
  const Test tests[] = {
      {CM_MEASURE_FVC, MEASURE_FVC, 400},     {CM_MEASURE_VC, MEASURE_VC, 400},
      {CM_MEASURE_MVV, MEASURE_MVV, 400},     {CM_MEASURE_DFC, MEASURE_DFC, 400},
      {CM_MEASURE_PLETHY, MEASURE_PLETHY, 400}, {CM_MEASURE_SHUTTER, MEASURE_SHUTTER, 200},
      {CM_MEASURE_RHINO, MEASURE_RHINO, 200},
  };
  for (const Test& test : tests) {
    SCOPED_TRACE(test.command);
    Offered = {};
    if (QDialog* open = App->GetFrame()->findChild<QDialog*>("TSubMenu");
        open && open->findChild<QToolButton*>(QString::number(test.command))) {
      open->findChild<QToolButton*>(QString::number(test.command))->click();
    } else {
      ASSERT_TRUE(Route(test.command));
    }
    QApplication::processEvents();
    auto* window = dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetShownKind(), test.kind);
    if (!Offered[0].empty()) {
      // Every button names its instrument.
      EXPECT_EQ(Offered[0], App->GetMessages().LoadStringA(501));
    }
    Play(*window, test.kind, test.samples);
    ASSERT_TRUE(Enabled(test.command)) << "still offered with the window open";
    if (window->HasUnsavedResults()) {
      ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
    }
    ASSERT_TRUE(Client().GetMeasureFrame()->close());
    Settle();
  }

  ASSERT_TRUE(Route(CM_PROVOCATION));
  EXPECT_NE(Client().GetProvocation(), nullptr);
  Sink.Messages.clear();
}

// A demonstration has no nebulizer (no instrument reports one): the
// provocation's set-up, opened by a click on its panel as the README says,
// offers the doses typed in and greys the nebulised ones, and the README's
// demonstration laboratory says so rather than promising a nebulizer.
TEST_F(DemoLaboratory, TheProvocationTypesItsDosesAndTheReadmeSaysSo) {
  ASSERT_TRUE(Route(CM_PROVOCATION));
  auto* window = dynamic_cast<TProvocation*>(Client().GetProvocation());
  ASSERT_NE(window, nullptr);
  window->show();
  QApplication::processEvents();
  bool typed = false, nebulised = true;
  WhenModal([&typed, &nebulised](QWidget& dialog) {
    const auto* typedButton = dialog.findChild<QRadioButton*>("5870");
    const auto* nebulisedButton = dialog.findChild<QRadioButton*>("5871");
    if (typedButton && nebulisedButton) {
      typed = typedButton->isEnabled();
      nebulised = nebulisedButton->isEnabled();
    }
    dialog.close();
  });
  // The set-up panel, at (100, 150) of the window's 800 x 600 design.
  QTest::mouseClick(window, Qt::LeftButton, {},
                    QPoint(100 * window->width() / 750, 150 * window->height() / 465));
  EXPECT_TRUE(typed);
  EXPECT_FALSE(nebulised);

  std::string laboratory;
  for (const std::string& line : ReadmeRoad::Section("## A live test on the simulator")) {
    if (!laboratory.empty() && line.empty())
      break;
    if (!laboratory.empty() || line.find("demonstration laboratory") != std::string::npos)
      laboratory += line + " ";
  }
  const std::string nebulisedText = App->GetMessages().LoadStringA(340);
  EXPECT_NE(laboratory.find("\"" + nebulisedText + "\" stays greyed"), std::string::npos) << laboratory;
  EXPECT_NE(laboratory.find("\"" + App->GetMessages().LoadStringA(339) + "\""), std::string::npos) << laboratory;
  EXPECT_EQ(laboratory.find("nebulizer)"), std::string::npos) << "no nebulizer among the demonstration's heads";
  Sink.Messages.clear();
}

// The diffusion test's big table, as Tests > zoom table shows it: every
// parameter's unit stands whole beside its name in the first column, the
// long ones ("[mmol/min*kPa]", "[mmol/min*kPa*L]") too, and every result
// whole in its cell, in the windows a laboratory screen gives it.
TEST_F(DemoLaboratory, TheBigTableShowsEachUnitWholeBesideItsName) {
  ASSERT_TRUE(Route(CM_MEASURE_DFC));
  QApplication::processEvents();
  auto* window = dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
  ASSERT_NE(window, nullptr);
  Play(*window, MEASURE_DFC, 1000000);
  ASSERT_TRUE(Route(CM_ZOOM_TABLE));
  QApplication::processEvents();
  auto* screen = dynamic_cast<TMeasureFrameScreen*>(&window->GetScreen());
  ASSERT_NE(screen, nullptr);
  for (const QSize size : {QSize(1280, 800), QSize(1024, 700)}) {
    SCOPED_TRACE(size.width());
    App->GetFrame()->resize(size);
    Client().GetMeasureFrame()->showMaximized();
    QApplication::processEvents();
    TMeasurePainter* painter = screen->GetPainter();
    ASSERT_NE(painter, nullptr);
    ASSERT_TRUE(painter->Display.BigTable);
    TRecordingSurface table({window->width(), window->height()});
    table.Measure = [](std::string_view text, const TFontSpec& font) {
      const QFontMetrics metrics(MakeFont(font));
      return TSize{metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))),
                   metrics.height()};
    };
    painter->MeasurePaint(table, false);
    const std::vector<TRecordingSurface::TCall> texts = table.OfKind(TRecordingSurface::TKind::TextInRect);
    int units = 0;
    // Every text stands whole in its cell: the results too ("13.27" of BHtime).
    // (A result's leading blank pads it to its column and shows nothing.)
    for (const TRecordingSurface::TCall& text : texts) {
      const std::string_view ink = InkOf(text.Text);
      EXPECT_LE(table.MeasureText(ink, text.Style.Font).Width, text.Rect.Width()) << "\"" << ink << "\" cut";
    }
    for (std::size_t i = 1; i < texts.size(); ++i) {
      const std::string& unit = texts[i].Text;
      if (std::find(DfcParameterUnits.begin(), DfcParameterUnits.end(), unit) == DfcParameterUnits.end() ||
          texts[i - 1].Rect.Top != texts[i].Rect.Top)
        continue;
      ++units;
      const TRect name = table.TextFootprint(texts[i - 1]);
      const TRect shown = table.TextFootprint(texts[i]);
      EXPECT_LT(name.Right, shown.Left) << texts[i - 1].Text << " " << unit << " run into each other";
      EXPECT_LE(shown.Width(), texts[i].Rect.Width()) << unit << " cut";
    }
    EXPECT_EQ(units, 13) << "a unit beside each of the thirteen names";
  }
  Client().GetMeasureFrame()->showNormal();
  Sink.Answer = IDNO;
  ASSERT_TRUE(Client().GetMeasureFrame()->close());
  Settle();
  Sink.Messages.clear();
}

// What one measurement window leaves to the next goes through the program:
// the comparison switched on in the FVC window is what the window opened
// after it finds, the one it brings back on both results.
TEST_F(DemoLaboratory, TheComparisonShownLastIsWhatTheNextWindowFinds) {
  ASSERT_TRUE(Route(CM_MEASURE_FVC));
  auto* first = dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
  ASSERT_NE(first, nullptr);
  ASSERT_FALSE(first->Shared().PrePostShown);
  ASSERT_TRUE(Route(CM_PREPOST));
  ASSERT_TRUE(first->WindowState().PrePostMode);
  Sink.Answer = IDNO;
  ASSERT_TRUE(Client().GetMeasureFrame()->close());
  Settle();
  ASSERT_EQ(Client().GetMeasureWidget(), nullptr);

  ASSERT_TRUE(Route(CM_MEASURE_VC));
  auto* next = dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->Shared().PrePostShown);
  Sink.Answer = IDNO;
  ASSERT_TRUE(Client().GetMeasureFrame()->close());
  Settle();
  Sink.Messages.clear();
}

// F1 shows the page of the window it is pressed in: each test's page in
// its measurement window (the window keeps its page as it switches
// tests), the provocation's in the provocation window, the patient sheet's
// in the sheet, and a dialog's own page in the dialog.
TEST_F(DemoLaboratory, F1ShowsThePageOfTheWindowItIsPressedIn) {
  ASSERT_TRUE(App->IsHelpFileExists());
  EXPECT_EQ(HelpAfterF1(*Client().GetPatient()), "Open patient");
  const std::pair<unsigned, const char*> tests[] = {
      {CM_MEASURE_FVC, "FVC test"},
      {CM_MEASURE_VC, "VC test"},
      {CM_MEASURE_DFC, "Diffusion capacity test"},
      {CM_MEASURE_PLETHY, "Body plethysmography test"},
      {CM_MEASURE_SHUTTER, "Shutter resistance test"},
  };
  // VC switches the FVC's window to its test; the others open their own.
  for (const auto& [command, title] : tests) {
    if (Client().GetMeasure() && command != CM_MEASURE_VC) {
      ASSERT_TRUE(Client().GetMeasureFrame()->close());
      Settle();
    }
    ASSERT_TRUE(Route(command));
    QApplication::processEvents();
    auto* window = dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(HelpAfterF1(*window), title) << command;
  }
  ASSERT_TRUE(Client().GetMeasureFrame()->close());
  Settle();
  ASSERT_TRUE(Route(CM_MEASURE_RHINO));
  QApplication::processEvents();
  ASSERT_NE(Client().GetMeasure(), nullptr);
  EXPECT_EQ(HelpAfterF1(*dynamic_cast<TMeasure*>(Client().GetMeasureWidget())), "Rhinomanometry");
  ASSERT_TRUE(Client().GetMeasureFrame()->close());
  Settle();

  ASSERT_TRUE(Route(CM_PROVOCATION));
  QWidget* provocation = Client().GetProvocationFrame()->widget();
  EXPECT_EQ(HelpAfterF1(*provocation), "Provocation");

  // A dialog: the patient search, opened from the sheet.
  ASSERT_TRUE(Client().GetProvocationFrame()->close());
  Settle();
  std::string dialogPage;
  WhenModal([&dialogPage](QWidget& dialog) {
    dialogPage = HelpAfterF1(dialog);
    dialog.close();
  });
  Route(CM_PATIENT_SEARCH);
  EXPECT_EQ(dialogPage, "Search patient");
  Sink.Messages.clear();
}

// The window printed from stays in front after the print, its preview and
// the printer set-up, with the patient sheet's field last holding the
// focus.
TEST_F(DemoLaboratory, TheWindowPrintedFromStaysInFront) {
  App->GetFrame()->activateWindow();
  QApplication::setActiveWindow(App->GetFrame());
  ASSERT_TRUE(Route(CM_MEASURE_FVC));
  auto* window = dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
  ASSERT_NE(window, nullptr);
  Play(*window, MEASURE_FVC, 2000);
  QApplication::processEvents();
  ASSERT_EQ(Client().activeSubWindow(), Client().GetMeasureFrame());

  // As a real print goes: with the dialog that offers to abort it.
  const std::filesystem::path pdf = std::filesystem::path(HALVETRA_BINARY_DIR) / "artifacts" / "demo-laboratory-fvc.pdf";
  std::filesystem::create_directories(pdf.parent_path());
  std::filesystem::remove(pdf);
  Client().PrintPrompt = false;
  Client().GetPrinter().ShowAbortDialog = true;
  Client().GetPrinter().Printer().setOutputFileName(QString::fromStdString(pdf.string()));
  WhenModal([](QWidget& options) { options.findChild<QPushButton*>("1")->click(); });
  ASSERT_TRUE(Route(CM_FILEPRINT));
  EXPECT_TRUE(std::filesystem::exists(pdf));
  QApplication::processEvents();
  EXPECT_EQ(Client().activeSubWindow(), Client().GetMeasureFrame()) << "after the print";
  EXPECT_EQ(Client().subWindowList(QMdiArea::StackingOrder).back(), Client().GetMeasureFrame()) << "on top";


  WhenModal([](QWidget& preview) { preview.close(); });
  ASSERT_TRUE(Route(CM_FILEPRINTPREVIEW));
  QApplication::processEvents();
  EXPECT_EQ(Client().activeSubWindow(), Client().GetMeasureFrame()) << "after the preview";
  EXPECT_EQ(Client().subWindowList(QMdiArea::StackingOrder).back(), Client().GetMeasureFrame()) << "on top";
  Sink.Messages.clear();
}

// Each test's printed page as the reader holds it: no text cut by its box,
// none touching a rule or a diagram's frame (a date on the table's top rule,
// a unit cut short, a legend on its diagram), and no curve out of its
// diagram's frame or over a text (a loop over its scale's numbers).
TEST_F(DemoLaboratory, EveryTestsPrintedPageShowsItsTextsWholeAndClearOfTheRules) {
  struct Test {
    unsigned command;
    short kind;
    long samples;
  };
  const Test tests[] = {
      {CM_MEASURE_FVC, MEASURE_FVC, 2000},      {CM_MEASURE_VC, MEASURE_VC, 2000},
      {CM_MEASURE_MVV, MEASURE_MVV, 2000},      {CM_MEASURE_DFC, MEASURE_DFC, 1000000},
      {CM_MEASURE_PLETHY, MEASURE_PLETHY, 1000000}, {CM_MEASURE_SHUTTER, MEASURE_SHUTTER, 1000000},
      {CM_MEASURE_RHINO, MEASURE_RHINO, 2000},
  };
  for (const Test& test : tests) {
    SCOPED_TRACE(test.command);
    ASSERT_TRUE(Route(test.command));
    QApplication::processEvents();
    auto* window = dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
    ASSERT_NE(window, nullptr);
    Play(*window, test.kind, test.samples);
    QApplication::processEvents();
    const std::vector<TRecordingSurface> pages =
        RecordPrintedPages(Client().GetPrinter().Printer(), [this](unsigned id) { return Route(id); });
    ASSERT_FALSE(pages.empty());
    for (std::size_t page = 0; page < pages.size(); ++page)
      for (const std::string& fault : PrintedPageFaults(pages[page]))
        ADD_FAILURE() << "page " << page + 1 << ": " << fault;
    Sink.Answer = IDNO;
    ASSERT_TRUE(Client().GetMeasureFrame()->close());
    Settle();
    Sink.Messages.clear();
  }
}

}  // namespace

namespace {

// Leaving the program asks about a test's unsaved results as closing its
// window asks: Cancel (what Escape answers) keeps the program, the window
// and its results; Yes stores them, once, and the program ends.
TEST_F(DemoLaboratory, ExitAsksAboutUnsavedResultsStoresThemOnYesAndStaysOnCancel) {
  struct Case {
    unsigned command;
    short kind;
    const char* table;
  };
  const Case cases[] = {
      {CM_MEASURE_FVC, MEASURE_FVC, "fvc.db"},
      {CM_MEASURE_PLETHY, MEASURE_PLETHY, "pl.db"},
      {CM_MEASURE_SHUTTER, MEASURE_SHUTTER, "sh.db"},
      {CM_MEASURE_RHINO, MEASURE_RHINO, "rhino.db"},
  };
  const auto rows = [this](const char* table) {
    long count = 0;
    OpenTestTable(Folder / "Database/Data", table, &App->GetMessages())->GetNumberOfRecords(count);
    return count;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    if (!App->GetFrame()->isVisible()) {
      // The previous case ended the program: it is started again.
      App.reset();
      Start("-d");
      ASSERT_TRUE(Route(CM_OPEN_PATIENT));
    }
    ASSERT_TRUE(Route(c.command));
    QApplication::processEvents();
    auto* window = dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
    ASSERT_NE(window, nullptr);
    Play(*window, c.kind, 100000);  // to its end
    ASSERT_TRUE(window->HasUnsavedResults());
    const long before = rows(c.table);

    Sink.Answer = IDCANCEL;
    ASSERT_TRUE(Route(CM_EXIT));
    EXPECT_TRUE(Shown(288));
    EXPECT_TRUE(Sink.Messages.empty()) << Sink.Messages.front().Text;
    Sink.Messages.clear();
    Settle();
    EXPECT_TRUE(App->GetFrame()->isVisible()) << "Cancel keeps the program";
    ASSERT_EQ(Client().GetMeasureWidget(), window) << "and the window";
    EXPECT_TRUE(window->HasUnsavedResults());
    EXPECT_TRUE(Enabled(CM_SAVE_MEASUREMENT));
    EXPECT_EQ(rows(c.table), before);

    Sink.Answer = IDYES;
    ASSERT_TRUE(Route(CM_EXIT));
    EXPECT_TRUE(Shown(288));
    for (const TUserMessage& message : Sink.Messages)
      ADD_FAILURE() << "asked again or told: " << message.Text;
    Sink.Messages.clear();
    EXPECT_FALSE(App->GetFrame()->isVisible()) << "Yes stores and the program ends";
    EXPECT_EQ(rows(c.table), before + 1);
  }
}

// Escape at the question about unsaved results (it answers Cancel) keeps
// the window and its results; only No lets them go.
TEST_F(DemoLaboratory, EscapeAtTheClosingQuestionKeepsTheWindowAndItsResults) {
  ASSERT_TRUE(Route(CM_MEASURE_FVC));
  auto* window = dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
  ASSERT_NE(window, nullptr);
  Play(*window, MEASURE_FVC, 100000);
  ASSERT_TRUE(window->HasUnsavedResults());
  Sink.Answer = IDCANCEL;
  EXPECT_FALSE(Client().GetMeasureFrame()->close());
  Settle();
  EXPECT_TRUE(Shown(288));
  ASSERT_EQ(Client().GetMeasureWidget(), window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->HasUnsavedResults());
  EXPECT_TRUE(Enabled(CM_SAVE_MEASUREMENT));

  Sink.Answer = IDNO;
  EXPECT_TRUE(Client().GetMeasureFrame()->close());
  Settle();
  EXPECT_TRUE(Shown(288));
  EXPECT_EQ(Client().GetMeasure(), nullptr);
  long rows = 0;
  OpenTestTable(Folder / "Database/Data", "fvc.db", &App->GetMessages())->GetNumberOfRecords(rows);
  EXPECT_EQ(rows, 0);
}

// Another workstation holds the table the save writes to: the save stores
// nothing (not even the examination's row), says so, and the results stay
// unsaved and can be saved once the table is free.
TEST_F(DemoLaboratory, ASaveRefusedByALockedTableSaysSoAndStaysSavable) {
  ASSERT_TRUE(Route(CM_MEASURE_FVC));
  auto* window = dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
  ASSERT_NE(window, nullptr);
  Play(*window, MEASURE_FVC, 100000);
  ASSERT_TRUE(window->HasUnsavedResults());
  const auto rows = [this](const char* table) {
    long count = 0;
    OpenTestTable(Folder / "Database/Data", table, &App->GetMessages())->GetNumberOfRecords(count);
    return count;
  };
  std::unique_ptr<TEngine> other = OpenTestTable(Folder / "Database/Data", "fvc.db", &App->GetMessages());
  ASSERT_EQ(other->LockTable(), 0);

  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  const TMessage& texts = App->GetMessages();
  EXPECT_TRUE(Sink.Take(texts.Format(9620, {texts.Format(8019, {texts.LoadStringA(9621)})})));
  EXPECT_TRUE(window->HasUnsavedResults());
  EXPECT_TRUE(Enabled(CM_SAVE_MEASUREMENT));
  EXPECT_EQ(rows("fvc.db"), 0);
  EXPECT_EQ(rows("meet.db"), 0);

  other->UnLockTable();
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  EXPECT_TRUE(Sink.Messages.empty()) << Sink.Messages.front().Text;
  EXPECT_FALSE(window->HasUnsavedResults());
  EXPECT_EQ(rows("fvc.db"), 1);
  EXPECT_EQ(rows("meet.db"), 1);
}

// The test tool box shows every installed test, but a test its menu item
// greys is refused from the box too: the shutter while the window holds an
// FVC, any test while one runs.
TEST_F(DemoLaboratory, TheToolBoxRefusesWhatTheMenuGreys) {
  ASSERT_TRUE(Route(CM_MEASURE_FVC));
  auto* window = dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
  ASSERT_NE(window, nullptr);
  const auto press = [this](unsigned command) {
    QDialog* box = App->GetFrame()->findChild<QDialog*>("TSubMenu");
    if (!box || !box->isVisible()) {
      ASSERT_TRUE(Route(CM_MEASURE_MENU));
      box = App->GetFrame()->findChild<QDialog*>("TSubMenu");
    }
    ASSERT_NE(box, nullptr);
    auto* button = box->findChild<QToolButton*>(QString::number(command));
    ASSERT_NE(button, nullptr);
    button->click();
    QApplication::processEvents();
  };
  ASSERT_FALSE(Enabled(CM_MEASURE_SHUTTER));
  press(CM_MEASURE_SHUTTER);
  ASSERT_EQ(Client().GetMeasureWidget(), window);
  EXPECT_EQ(window->GetShownKind(), MEASURE_FVC) << "the shutter greyed in the menu is refused";

  // Running: the box stays open from before the start.
  press(CM_MEASURE_MENU_CLOSE);
  ASSERT_TRUE(Route(CM_MEASURE_MENU));
  const auto clock = std::make_shared<TManualLinkClock>();
  window->Link().SetClock(clock);
  if (!Enabled(CM_START)) {
    ASSERT_TRUE(Route(CM_ZERO));
    QApplication::processEvents();
  }
  Sink.Answer = IDNO;
  ASSERT_TRUE(Route(CM_START));
  QApplication::processEvents();
  ASSERT_TRUE(window->IsRunning());
  ASSERT_FALSE(Enabled(CM_MEASURE_VC));
  press(CM_MEASURE_VC);
  EXPECT_EQ(window->GetShownKind(), MEASURE_FVC) << "no other test while one runs";
  EXPECT_TRUE(window->IsRunning());
  ASSERT_TRUE(Route(CM_STOP));
  Sink.Messages.clear();
}

// A mail copy that the mail program does not take (it fails, or no mail
// client is set up) is no mail sent: the user is told.
TEST_F(DemoLaboratory, AMailCopyTheMailProgramRefusesSaysSo) {
  ASSERT_TRUE(Route(CM_MEASURE_FVC));
  auto* window = dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
  ASSERT_NE(window, nullptr);
  Play(*window, MEASURE_FVC, 100000);
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  ASSERT_TRUE(Client().GetMeasureFrame()->close());
  Settle();
  Sink.Messages.clear();

  // A mail program on the PATH that fails, as xdg-email does without a mail client.
  TTemporaryFolder bin;
  const std::filesystem::path program = bin.Write("xdg-email", "#!/bin/sh\nexit 3\n");
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QByteArray::fromStdString(bin.Path().string()) + ":" + path);
  bool mailed = false;
  QTimer::singleShot(0, [&mailed] {
    auto* browser = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(browser, nullptr);
    auto* list = browser->findChild<QTableView*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(ListedRows(*list), 1);
    ChooseRow(*list, 0);
    auto* mail = browser->findChild<QPushButton*>(QString::number(TPatientBrowseMeet::MailId));
    ASSERT_NE(mail, nullptr);
    ASSERT_TRUE(mail->isEnabled());
    mail->click();
    mailed = true;
    browser->reject();
  });
  ASSERT_TRUE(Route(CM_BROWSE_MEASUREMENTS));
  qputenv("PATH", path);
  EXPECT_TRUE(mailed);
  EXPECT_TRUE(Shown(9203));
}

}  // namespace
