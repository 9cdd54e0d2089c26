// The program opens the patient data sheet in a frame of its main window.

#include "shell/tests/AppFixture.h"

#include "common/CommandNumbers.h"
#include "patients/Patient.h"
#include "patients/SheetFrame.h"
#include "platform/framework/Profile.h"
#include "platform/framework/ui/CommandActions.h"
#include "records/window/OwnPrinter.h"
#include "records/window/PatientList.h"
#include "records/window/PatientListPrint.h"
#include "platform/framework/ui/DialogCentring.h"
#include "shell/app/MainFrame.h"
#include "shell/app/MdiChild.h"
#include "shell/app/MdiClient.h"
#include "testing/FileSizeLimit.h"
#include "testing/Pictures.h"

#include <QAction>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include <sqlite3.h>

#include <functional>

namespace fs = std::filesystem;

namespace {

class OpenPatient : public TAppFixture {
protected:
  // The button of the main bar, as the user presses it.
  void PressOpenPatient() {
    QAction* button = App->GetMainBar()->actions()[0];
    ASSERT_EQ(TCommandActions::CommandOf(button), CM_OPEN_PATIENT);
    App->GetActions()->UpdateAll();
    ASSERT_TRUE(button->isEnabled());
    button->trigger();
  }
};

TEST_F(OpenPatient, TheSheetOpensInItsFrameOnceAndClosingItClearsTheWorkFiles) {
  // The expectations below of the Medium layout and of "165 cm" for a new patient rest on these
  // two settings keys.
  Folder.Write("Halvetra.ini", "[StartUp]\nPageType=1\nDefaultHeight=165\n");
  Start();
  CreateDatabase();
  AddPatient("Anna Kovacs", "A-1");
  // Search is greyed before any sheet exists, which makes the later check that it is enabled
  // meaningful.
  EXPECT_FALSE(Enabled(CM_PATIENT_SEARCH));  // no sheet, no search
  PressOpenPatient();

  TPatient* sheet = Client().GetPatient();
  ASSERT_NE(sheet, nullptr);
  THalvetraMDIChild* frame = Client().GetPatientFrame();
  ASSERT_NE(frame, nullptr);
  // The frame hosts the sheet as its component, and the sheet is not a top-level window of its
  // own.
  EXPECT_EQ(frame->Component(), sheet);
  EXPECT_FALSE(sheet->isWindow());
  EXPECT_EQ(sheet->GetLayout(), TPageLayout::Medium);
  EXPECT_EQ(sheet->GetText(PatientControl::Name), "Anna Kovacs");
  EXPECT_EQ(frame->windowTitle().toStdString(), App->GetMessages().LoadStringA(232) + " (Data)");
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  const TSheetScale scale = SheetScale(screen.width(), screen.height());
  // The expected size is the sheet's base 748 by 322, scaled by the factors for the primary screen
  // and truncated, at the client's top left. For example, scales of 1.5 and 1.25 give 1122 by 402.
  EXPECT_EQ(frame->geometry(), QRect(0, 0, static_cast<int>(748 * scale.X), static_cast<int>(322 * scale.Y)));
  EXPECT_EQ(Client().subWindowList().size(), 1);
  EXPECT_TRUE(sheet->IsMeasureDatabaseOpen());
  EXPECT_TRUE(Sink.Messages.empty());
  SavePicture(*App->GetFrame(), "main-window-patient-sheet.png");

  // The sheet is the first target of the commands while its frame is active.
  QApplication::processEvents();
  // Processing events lets the frame's activation reach the view before SheetOpen and the command
  // states are checked.
  EXPECT_TRUE(Client().View().SheetOpen);
  EXPECT_TRUE(Enabled(CM_PATIENT_SEARCH));
  bool searched = false;
  // The search dialog is modal, so Route blocks in its event loop. This zero timer runs inside
  // that loop, checks the dialog by object name, records it and closes it so that Route can
  // return.
  QTimer::singleShot(0, [&searched] {
    QWidget* search = QApplication::activeModalWidget();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->objectName(), "20119");
    searched = true;
    search->close();
  });
  EXPECT_TRUE(App->GetActions()->Chain().Route(CM_PATIENT_SEARCH));
  EXPECT_TRUE(searched);
  // Closing the search without a choice leaves the loaded patient in place.
  EXPECT_EQ(sheet->GetText(PatientControl::Name), "Anna Kovacs");
  EXPECT_TRUE(App->GetActions()->Chain().Route(CM_PATIENT_NEW));
  EXPECT_TRUE(sheet->IsNewRecord());
  EXPECT_EQ(sheet->GetText(PatientControl::Height), "165 cm");
  // Opening is greyed while a new record is being entered. The cancel then ends the entry, and any
  // messages it raised are dropped so the next checks start clean.
  EXPECT_FALSE(Enabled(CM_OPEN_PATIENT));  // not while a new patient is entered
  sheet->DispatchCommand(CM_PATIENT_CANCEL);
  Sink.Messages.clear();

  // A second open only brings the sheet to the top.
  EXPECT_TRUE(App->GetActions()->Chain().Route(CM_OPEN_PATIENT));
  // Routing open a second time must reuse the same sheet and frame, keep one subwindow and make
  // that frame the active one.
  EXPECT_EQ(Client().GetPatient(), sheet);
  EXPECT_EQ(Client().subWindowList().size(), 1);
  EXPECT_EQ(Client().activeSubWindow(), frame);

  // Closing the sheet takes the work files of the patient's tests.
  const std::string workFile = App->GetWorkFiles().WorkFile(0);
  // The work file is written into the folder so that its removal on close can be observed.
  Folder.Write(workFile, "results");
  frame->close();
  // Deferred deletions are delivered now, so whatever the close scheduled for deletion is gone
  // before the client's pointers are checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Client().GetPatientFrame(), nullptr);
  EXPECT_EQ(Client().GetPatient(), nullptr);
  EXPECT_TRUE(Client().subWindowList().isEmpty());
  EXPECT_FALSE(fs::exists(Folder / workFile));
  EXPECT_TRUE(Enabled(CM_OPEN_PATIENT));
  EXPECT_TRUE(Sink.Messages.empty());
}

TEST_F(OpenPatient, ATestTableOfAnotherLayoutKeepsTheSheetClosed) {
  Start();
  const fs::path vc = Folder / "Database/Data/vc.db";
  // Each case pairs a trace name with a function that spoils the freshly created vc.db.
  const struct {
    const char* Case;
    std::function<void()> Spoil;
  } cases[] = {
      // (A table with fewer fields is an older layout: the open upgrades it.)
      {"a field of the slow vital capacities has another name",
       [&] {
         // Renaming rsd_5 keeps the field count but changes one name, so the table cannot be taken
         // for the older, shorter layout that opening upgrades.
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(vc.c_str(), &db), SQLITE_OK);
         EXPECT_EQ(sqlite3_exec(db, "ALTER TABLE vc RENAME COLUMN rsd_5 TO rsd_9", nullptr, nullptr, nullptr),
                   SQLITE_OK);
         sqlite3_close(db);
       }},
      {"another kind of test table stands in its place",
       [&] { fs::copy_file(Folder / "Database/Data/mvv.db", vc, fs::copy_options::overwrite_existing); }},
  };
  // The database is rebuilt from scratch for each case, so one case's damage does not carry into
  // the next.
  for (const auto& spoilt : cases) {
    SCOPED_TRACE(spoilt.Case);
    fs::remove_all(Folder / "Database");
    CreateDatabase();
    spoilt.Spoil();
    // The file's bytes are captured after spoiling, to prove the refused open left them untouched.
    const std::string before = TTemporaryFolder::Read(vc);
    Sink.Messages.clear();
    PressOpenPatient();
    EXPECT_EQ(Client().GetPatientFrame(), nullptr);
    EXPECT_TRUE(Client().subWindowList().isEmpty());
    // Exactly one message must explain the refusal and contain the formatted text for vc.db;
    // streaming the text shows what appeared instead.
    ASSERT_EQ(Sink.Messages.size(), 1u);
    EXPECT_NE(Sink.Messages[0].Text.find(App->GetMessages().Format(8007, {"vc.db"})), std::string::npos)
        << Sink.Messages[0].Text;
    EXPECT_EQ(TTemporaryFolder::Read(vc), before);
  }
  Sink.Messages.clear();
}

// The default settings keep the database folder as ".\\Database\\Data": an
// older VC table there is upgraded on open, and the sheet opens on it.
TEST_F(OpenPatient, AnOlderVcTableInTheDefaultFolderIsUpgradedAndTheSheetOpens) {
  Start();
  CreateDatabase();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((Folder / "Database/Data/vc.db").c_str(), &db), SQLITE_OK);
  // The older layout is built by hand: the key, then actual_1..4, reference_1..4 and rsd_1..4 as
  // REAL NOT NULL, and the curve. That is twelve value fields, with the about table's layout entry
  // set to '0'.
  std::string older = "DROP TABLE vc; CREATE TABLE vc (meet_key INTEGER PRIMARY KEY";
  for (const char* array : {"actual", "reference", "rsd"})
    for (int i = 1; i <= 4; ++i)
      older += std::string(", ") + array + "_" + std::to_string(i) + " REAL NOT NULL";
  older += ", curve BLOB); UPDATE about SET value = '0' WHERE name = 'layout';";
  // Streaming sqlite3_errmsg makes a failing script show the engine's reason.
  EXPECT_EQ(sqlite3_exec(db, older.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);

  PressOpenPatient();
  EXPECT_NE(Client().GetPatientFrame(), nullptr);
  EXPECT_TRUE(Sink.Messages.empty()) << Sink.Messages[0].Text;
}

TEST_F(OpenPatient, ThePatientListPrintsOnThePrinterEveryPrintoutUses) {
  Start();
  CreateDatabase();
  AddPatient("Anna Kovacs", "A-1");
  PressOpenPatient();
  ASSERT_NE(Client().GetPatient(), nullptr);
  // As Printer Setup leaves the program's printer.
  Client().GetPrinter().Printer().setPageOrientation(QPageLayout::Landscape);

  bool asked = false;
  QPageLayout::Orientation listPrints = QPageLayout::Portrait;
  QPoint placed, centred;
  // The patient list is modal, so this timer runs inside its loop. It queues a second timer before
  // clicking Print, because the print dialog is also modal and the click blocks until the inner
  // timer rejects it.
  QTimer::singleShot(0, [&] {
    auto* list = dynamic_cast<TPatientList*>(QApplication::activeModalWidget());
    // If some other modal widget is up, nothing is pressed and asked stays false, so the test
    // fails.
    if (list == nullptr)
      return;
    QTimer::singleShot(0, [&] {
      if (auto* print = dynamic_cast<TPatientListPrint*>(QApplication::activeModalWidget())) {
        asked = true;
        listPrints = print->GetPrinter().Printer().pageLayout().orientation();
        // The list's print dialog stands over the main window, not at the
        // screen's top left in the list's size.
        placed = print->frameGeometry().topLeft();
        // The expected place comes from the same centring helper, applied to the dialog's frame
        // size within the main window's frame size.
        const TCentredGeometry g =
            CentreInMainWindow(print->frameGeometry().size(), App->GetFrame()->frameGeometry().size());
        centred = {g.Left, g.Top};
        print->reject();
      }
    });
    list->findChild<QPushButton*>(QString::number(TPatientList::PrintId))->click();
    // Rejecting the list after the print dialog has closed lets Route return.
    list->reject();
  });
  EXPECT_TRUE(Route(CM_PATIENT_LIST));
  EXPECT_TRUE(asked);
  EXPECT_EQ(listPrints, QPageLayout::Landscape);
  EXPECT_EQ(placed, centred);
}

TEST_F(OpenPatient, ASheetWhosePatientTableIsGoneGetsNoFrame) {
  Start();
  CreateDatabase();
  fs::remove(Folder / "Database/Data/names.db");
  EXPECT_FALSE(Enabled(CM_OPEN_PATIENT));  // the database is not whole
  // The handler is called directly, because the command is greyed and neither the button nor
  // routing would reach it.
  Client().CmOpenPatient();
  EXPECT_EQ(Client().GetPatientFrame(), nullptr);
  EXPECT_TRUE(Client().subWindowList().isEmpty());
  // The engine's box names the table and the file.
  EXPECT_TRUE(Sink.Take("        ERROR - " + App->GetMessages().Format(8004, {"names.db"}) +
                        "  Cat:Code [21h:4h]\r\n                " + (Folder / "Database/Data/names.db").string()));
  // The failed open does not recreate the missing file.
  EXPECT_FALSE(fs::exists(Folder / "Database/Data/names.db"));
}

TEST_F(OpenPatient, TheMainWindowFillsTheScreenAndTheSheetFitsItsClientArea) {
  Start();
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  // The main window must lie inside the available area and cover at least nine tenths of it each
  // way. For example, an available area of 1920 by 1040 needs at least 1728 by 936.
  EXPECT_TRUE(available.contains(App->GetFrame()->geometry()));
  EXPECT_GE(App->GetFrame()->width(), available.width() * 9 / 10);
  EXPECT_GE(App->GetFrame()->height(), available.height() * 9 / 10);

  // On screens of the lab's sizes the sheet opens whole inside the client area.
  CreateDatabase();
  for (const QSize screen : {QSize(1280, 800), QSize(1920, 1080)}) {
    SCOPED_TRACE(screen.width());
    // showNormal comes first so the window is not maximized when its geometry is set to the
    // simulated screen.
    App->GetFrame()->showNormal();
    App->GetFrame()->setGeometry(QRect(QPoint(0, 0), screen));
    QApplication::processEvents();
    ASSERT_TRUE(Route(CM_OPEN_PATIENT));
    THalvetraMDIChild* frame = Client().GetPatientFrame();
    ASSERT_NE(frame, nullptr);
    QApplication::processEvents();
    // The frame lies wholly in the viewport and the scroller shows no bars, so the sheet fits
    // without scrolling.
    EXPECT_TRUE(Client().viewport()->rect().contains(frame->geometry())) << frame->geometry().width();
    const auto* scroller = frame->findChild<QScrollArea*>("ComponentScroller");
    ASSERT_NE(scroller, nullptr);
    EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(scroller->verticalScrollBar()->isVisible());
    SavePicture(*App->GetFrame(), "main-window-sheet-" + std::to_string(screen.width()) + "x" +
                                      std::to_string(screen.height()) + ".png");
    // Each size closes its frame and flushes deferred deletes, so the next open creates a fresh
    // frame.
    frame->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // A client area smaller than the sheet: the frame keeps inside it and the sheet scrolls.
  App->GetFrame()->setGeometry(0, 0, 500, 300);
  QApplication::processEvents();
  ASSERT_TRUE(Route(CM_OPEN_PATIENT));
  THalvetraMDIChild* frame = Client().GetPatientFrame();
  ASSERT_NE(frame, nullptr);
  QApplication::processEvents();
  EXPECT_LE(frame->width(), Client().viewport()->width());
  EXPECT_LE(frame->height(), Client().viewport()->height());
  // At 500 by 300 the frame is clamped to the viewport, and only the horizontal bar is required to
  // show.
  EXPECT_TRUE(frame->findChild<QScrollArea*>("ComponentScroller")->horizontalScrollBar()->isVisible());
}

TEST_F(OpenPatient, TheMainWindowOpensWhereTheUserLeftIt) {
  Start();
  App->GetFrame()->showNormal();
  App->GetFrame()->setGeometry(40, 30, 700, 500);
  QApplication::processEvents();
  // Closing stores the geometry as "left top width height" under Window/Main in the settings file
  // of the working folder.
  EXPECT_TRUE(App->GetFrame()->close());
  EXPECT_EQ(TProfile("Window", ".\\Halvetra.ini").GetString("Main"), "40 30 700 500");
  // Resetting App ends the program, so the next Start reads the saved entry.
  App.reset();
  Start();
  EXPECT_EQ(App->GetFrame()->geometry(), QRect(40, 30, 700, 500));
  App.reset();

  // A place off this screen is not taken: the window fills the screen.
  TProfile("Window", ".\\Halvetra.ini").WriteString("Main", "5000 30 700 500");
  Start();
  EXPECT_GE(App->GetFrame()->width(), QGuiApplication::primaryScreen()->availableGeometry().width() * 9 / 10);
}

TEST_F(OpenPatient, AClosingThatCannotWriteTheSettingsSaysSoAndKeepsTheFile) {
  Start();
  App->GetFrame()->showNormal();
  App->GetFrame()->setGeometry(40, 30, 700, 500);
  QApplication::processEvents();
  const std::string before = TTemporaryFolder::Read(Folder.Path() / "Halvetra.ini");
  Sink.Messages.clear();
  {
    // The zero size limit lasts only for this block, so just the settings write made by close
    // fails, and the limit is lifted before the file is read back.
    const TFileSizeLimit fullDisk(0);
    EXPECT_TRUE(App->GetFrame()->close());
  }
  // The cause, as the system names it, and the file.
  EXPECT_TRUE(Sink.Take("The settings file could not be written:\nCannot write \"./Halvetra.ini\": File too large"))
      << ::testing::PrintToString(Sink.Texts());
  // The failed write leaves the settings file exactly as it was.
  EXPECT_EQ(TTemporaryFolder::Read(Folder.Path() / "Halvetra.ini"), before);
}

TEST_F(OpenPatient, AMissingDatabaseIsNamedOnTheStatusLine) {
  Folder.Write("Halvetra.ini", "[Databases]\nLanguageDriver=latin_ci\n");
  Start();
  CreateDatabase();
  // Moving names.db away rather than deleting it lets the test put it back; the status line names
  // its path relative to the working folder.
  fs::rename(Folder / "Database/Data/names.db", Folder / "names.db.away");
  EXPECT_FALSE(Enabled(CM_OPEN_PATIENT));
  EXPECT_EQ(Client().GetStatusLine(), App->GetMessages().Format(9009, {"./Database/Data/names.db"}));
  EXPECT_EQ(App->GetFrame()->statusBar()->currentMessage().toStdString(), Client().GetStatusLine());
  fs::rename(Folder / "names.db.away", Folder / "Database/Data/names.db");
  // Restoring the file re-enables opening and clears the status bar, which shows the state is
  // checked live rather than fixed at start.
  EXPECT_TRUE(Enabled(CM_OPEN_PATIENT));
  EXPECT_EQ(App->GetFrame()->statusBar()->currentMessage().toStdString(), "");
}

}  // namespace
