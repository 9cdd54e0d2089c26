// Stored examinations in the demonstration laboratory, as a technician
// meets them: every test of an examination loaded from the browser can be
// shown, whatever the window shows first.

#include "shell/tests/BrowserPick.h"
#include "shell/tests/DemoLaboratory.h"

#include "common/CommandNumbers.h"
#include "common/MeasureMode.h"
#include "measure/window/Btps.h"
#include "measure/window/BtpsEdit.h"
#include "measure/window/Measure.h"
#include "measure/core/CalibrationClock.h"
#include "measure/screen/MeasurePainter.h"
#include "measure/window/MeasureFrameScreen.h"
#include "platform/framework/Profile.h"
#include "shell/app/MdiChild.h"
#include "shell/tests/ProgramPrint.h"
#include "testing/RecordingSurface.h"

#include <QDialog>
#include <QFontMetrics>
#include <QStatusBar>
#include <QToolButton>

#include <filesystem>
#include <vector>

namespace {

class StoredExaminations : public TDemoLaboratoryFixture {
protected:
  std::vector<float> Results(TMeasure& window, short kind) {
    const float* actual = window.Buffers().GetActualBuffer(kind, 0);
    if (!actual)
      return {};
    return {actual, actual + TParamListTables::GetParamStr(kind).size()};
  }

  // The measurement window closed, then the browser's only examination
  // loaded as the operator picks it.
  TMeasure* LoadTheOnlyExamination() {
    if (Client().GetMeasureFrame()) {
      EXPECT_TRUE(Client().GetMeasureFrame()->close());
    }
    Settle();
    bool listed = false;
    PickTheOnlyExaminationWhenTheBrowserOpens(listed);
    EXPECT_TRUE(Route(CM_BROWSE_MEASUREMENTS));
    EXPECT_TRUE(listed);
    Settle();
    return dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
  }
};

// A shutter test and a box test measured in one window and stored as one
// examination: loaded back, the window shows the box test first, and the
// shutter is offered from the Tests menu and from the tool box.
TEST_F(StoredExaminations, TheStoredShutterOfABoxExaminationIsShown) {
  ASSERT_TRUE(Route(CM_MEASURE_SHUTTER));
  auto* window = dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
  ASSERT_NE(window, nullptr);
  Play(*window, MEASURE_SHUTTER, 100000);
  const std::vector<float> shutter = Results(*window, MEASURE_SHUTTER);
  ASSERT_FALSE(shutter.empty());
  ASSERT_NE(shutter[0], 0.0f) << "a resistance measured";
  // Saved, then the box test in the same window joins its examination.
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  ASSERT_TRUE(Route(CM_MEASURE_PLETHY));
  ASSERT_EQ(window->GetShownKind(), MEASURE_PLETHY);
  // The box's zero, its recording played to its end.
  const auto clock = std::make_shared<TManualLinkClock>();
  window->Link().SetClock(clock);
  Sink.Answer = IDOK;
  ASSERT_TRUE(Route(CM_ZERO));
  QApplication::processEvents();
  Sink.Answer = IDNO;
  ASSERT_TRUE(Route(CM_START));
  QApplication::processEvents();
  for (int step = 0; step < 10000 && window->IsRunning(); ++step) {
    clock->Advance(50);
    QApplication::processEvents();
  }
  ASSERT_FALSE(window->IsRunning());
  Sink.Messages.clear();
  ASSERT_TRUE(window->HasUnsavedResults());
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));

  for (const bool fromToolBox : {false, true}) {
    SCOPED_TRACE(fromToolBox ? "the tool box" : "the Tests menu");
    TMeasure* loaded = LoadTheOnlyExamination();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetShownKind(), MEASURE_PLETHY) << "the box test comes first";
    ASSERT_TRUE(Enabled(CM_MEASURE_SHUTTER)) << "the stored shutter test is offered";
    if (fromToolBox) {
      ASSERT_TRUE(Route(CM_MEASURE_MENU));
      auto* box = App->GetFrame()->findChild<QDialog*>("TSubMenu");
      ASSERT_NE(box, nullptr);
      auto* button = box->findChild<QToolButton*>(QString::number(CM_MEASURE_SHUTTER));
      ASSERT_NE(button, nullptr);
      button->click();
      QApplication::processEvents();
    } else {
      ASSERT_TRUE(Route(CM_MEASURE_SHUTTER));
    }
    EXPECT_EQ(loaded->GetShownKind(), MEASURE_SHUTTER);
    EXPECT_EQ(Results(*loaded, MEASURE_SHUTTER), shutter);
    // And back to the box test.
    ASSERT_TRUE(Route(CM_MEASURE_PLETHY));
    EXPECT_EQ(loaded->GetShownKind(), MEASURE_PLETHY);
  }
  for (const std::string& message : Sink.Texts())
    ADD_FAILURE() << "unexpected message: " << message;
  Sink.Messages.clear();
}

// An FVC measured at 08:15:30 in a room of 22 °C, 40 % and 990 hPa (the
// panel as the operator set it), saved later: printed before the save and
// after a reload from the browser, the page names that room and moment,
// not the save's moment nor the room the panel shows today.
TEST_F(StoredExaminations, AReloadedTestPrintsItsOwnRoomAndTime) {
  ASSERT_TRUE(Route(CM_MEASURE_FVC));
  auto* window = dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
  ASSERT_NE(window, nullptr);
  window->CalibrationRecord().SetClock([] { return TLocalMoment{2025, 3, 14, 8, 15, 30}; });
  window->GetBtps()->UpdateBTPSData(1, 22, 40, 990);
  Play(*window, MEASURE_FVC, 100000);
  ASSERT_TRUE(window->HasUnsavedResults());
  const auto route = [this](unsigned id) { return Route(id); };
  const std::string room = "BTPS 22°C 40% 990hPa";
  const std::string first = PrintThroughTheProgram(Client(), route, "measured-fvc.pdf");
  EXPECT_NE(first.find(room), std::string::npos) << first;
  EXPECT_NE(first.find("08:15:30"), std::string::npos) << first;

  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  TMeasure* loaded = LoadTheOnlyExamination();
  ASSERT_NE(loaded, nullptr);
  // Today's room in the panel.
  loaded->GetBtps()->UpdateBTPSData(1, 25, 50, 1013);
  const std::string again = PrintThroughTheProgram(Client(), route, "reloaded-fvc.pdf");
  EXPECT_NE(again.find(room), std::string::npos) << again;
  EXPECT_NE(again.find("08:15:30"), std::string::npos) << again;
  EXPECT_NE(again.find("2025.03.14."), std::string::npos) << again;
  for (const std::string& message : Sink.Texts())
    ADD_FAILURE() << "unexpected message: " << message;
  Sink.Messages.clear();
}

// A reopened test's BTPS panel holds the room of the next trial, not the
// one the test was measured in: on a 1280 x 800 screen the status line
// says so in full, the panel's fields keep today's room, and the window
// says nothing of it once a new trial is measured in that room.
TEST_F(StoredExaminations, AReopenedTestSaysItsPanelHoldsTheNextTrialsRoom) {
  App->GetFrame()->showNormal();
  App->GetFrame()->setGeometry(QRect(0, 0, 1280, 800));
  QApplication::processEvents();
  ASSERT_TRUE(Route(CM_MEASURE_FVC));
  auto* window = dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
  ASSERT_NE(window, nullptr);
  Play(*window, MEASURE_FVC, 100000);
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  TMeasure* loaded = LoadTheOnlyExamination();
  ASSERT_NE(loaded, nullptr);
  loaded->GetBtps()->UpdateBTPSData(1, 25, 50, 1013);
  QApplication::processEvents();
  App->GetActions()->UpdateAll();
  const std::string room = "the BTPS fields hold the room of the next trial";
  QStatusBar& status = *App->GetFrame()->statusBar();
  const QString shown = status.currentMessage();
  EXPECT_NE(shown.toStdString().find(room), std::string::npos) << shown.toStdString();
  // Whole on the line: no word of it cut off at the window's edge.
  EXPECT_LE(QFontMetrics(status.font()).horizontalAdvance(shown), status.contentsRect().width())
      << shown.toStdString();
  ASSERT_TRUE(SavePicture(*App->GetFrame(), "reopened-fvc-1280x800.png"));
  EXPECT_EQ(loaded->GetBtps()->GetPressureField()->text(), "1013") << "the panel keeps the next trial's room";

  // A new trial, measured in that room: nothing more to say.
  Play(*loaded, MEASURE_FVC, 100000, CM_START2, 1);
  App->GetActions()->UpdateAll();
  EXPECT_EQ(status.currentMessage().toStdString().find(room), std::string::npos);
  Sink.Answer = IDNO;
  ASSERT_TRUE(Client().GetMeasureFrame()->close());
  Settle();
  Sink.Messages.clear();
}

// A test stored, the window switched to the next test: the zero there is
// what the status line says, no longer that the test was stored.
TEST_F(StoredExaminations, AZeroAfterTheSaveSaysItWasRead) {
  ASSERT_TRUE(Route(CM_MEASURE_FVC));
  auto* window = dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
  ASSERT_NE(window, nullptr);
  Play(*window, MEASURE_FVC, 100000);
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  const auto statusLine = [this] {
    App->GetActions()->UpdateAll();
    return Client().GetStatusLine();
  };
  EXPECT_EQ(statusLine(), App->GetMessages().LoadStringA(9703));
  ASSERT_TRUE(Route(CM_MEASURE_VC));
  EXPECT_EQ(statusLine(), App->GetMessages().LoadStringA(9450));
  Sink.Answer = IDOK;
  ASSERT_TRUE(Route(CM_ZERO));
  EXPECT_TRUE(Shown(4)) << "the sensor at rest";
  EXPECT_EQ(statusLine(), App->GetMessages().LoadStringA(9451));
}

// A laboratory whose spirometer is live, with its simulator not running:
// the stored FVC opened from the browser says nothing of the port until a
// command needs the instrument, nor when the window shows another test and
// comes back. Its status line names the test's moment at once, with whose
// room the BTPS fields hold, as the demonstration does, and that the zero
// comes next. Zero then names the missing port, once, and the window goes
// on waiting for its zero.
TEST_F(StoredExaminations, AStoredTestOpensWithoutItsInstrument) {
  ASSERT_TRUE(Route(CM_MEASURE_FVC));
  auto* window = dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
  ASSERT_NE(window, nullptr);
  window->CalibrationRecord().SetClock([] { return TLocalMoment{2025, 3, 14, 8, 15, 30}; });
  Play(*window, MEASURE_FVC, 100000);
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  Sink.Answer = IDNO;
  ASSERT_TRUE(Client().GetMeasureFrame()->close());
  Settle();
  App.reset();
  Sink.ExpectAllTaken();

  const std::string ini = (Folder / "Halvetra.ini").string();
  TProfile hardware("Hardware", ini);
  ASSERT_TRUE(hardware.WriteInt("Install", 1) && hardware.WriteInt("Demo", 0) && hardware.WriteInt("Port", 0) &&
              hardware.WriteInt("Mode", 0));
  ASSERT_TRUE(TProfile("Hardware Diffusion Test", ini).WriteInt("Install", 0));
  ASSERT_TRUE(TProfile("Hardware Plethysmograph", ini).WriteInt("Install", 0));
  ASSERT_TRUE(TProfile("Serial Ports", ini).WriteString("COM1", "halvetra-lung"));
  ASSERT_FALSE(std::filesystem::exists("halvetra-lung"));
  Start("");
  App->GetFrame()->showNormal();
  App->GetFrame()->setGeometry(QRect(0, 0, 1280, 800));
  ASSERT_TRUE(Route(CM_OPEN_PATIENT));
  TMeasure* loaded = LoadTheOnlyExamination();
  ASSERT_NE(loaded, nullptr);
  QApplication::processEvents();
  ASSERT_TRUE(Route(CM_MEASURE_VC));
  ASSERT_TRUE(Route(CM_MEASURE_FVC));
  for (const std::string& message : Sink.Texts())
    ADD_FAILURE() << "a message before any command needs the instrument: " << message;
  Sink.Messages.clear();
  EXPECT_FALSE(loaded->Link().PortInUse);
  App->GetActions()->UpdateAll();
  EXPECT_EQ(Client().GetStatusLine(),
            "Stored test of 2025.03.14. 08:15:30: its printout gives the room it was measured in; the BTPS fields "
            "hold the room of the next trial. Zero next, then Start gives a new trial.");
  // Whole on the line of a 1280 x 800 screen.
  const QStatusBar& status = *App->GetFrame()->statusBar();
  EXPECT_EQ(status.currentMessage().toStdString(), Client().GetStatusLine());
  EXPECT_LE(QFontMetrics(status.font()).horizontalAdvance(status.currentMessage()), status.contentsRect().width());
  EXPECT_FALSE(Enabled(CM_START)) << "Start waits for the zero";

  ASSERT_TRUE(Route(CM_ZERO));
  QApplication::processEvents();
  EXPECT_TRUE(Shown(8110, {"COM1 (halvetra-lung)"}));
  for (const std::string& message : Sink.Texts())
    ADD_FAILURE() << "more than the port's message: " << message;
  Sink.Messages.clear();
  App->GetActions()->UpdateAll();
  EXPECT_FALSE(Enabled(CM_START)) << "no zero was read";
  Sink.Answer = IDNO;
  ASSERT_TRUE(Client().GetMeasureFrame()->close());
  Settle();
  Sink.Messages.clear();
}

// The texts of the window's table head as it paints them now, joined.
std::string TableHead(TMeasure& window) {
  const TMeasurePainter* painter = dynamic_cast<TMeasureFrameScreen&>(window.GetScreen()).GetPainter();
  if (!painter) {
    ADD_FAILURE() << "no painter";
    return {};
  }
  TRecordingSurface surface;
  painter->UpdateTableTitle(surface);
  std::string joined;
  for (const std::string& text : surface.Texts())
    joined += text + "|";
  return joined;
}

// An FVC of two trials, the first measured at 10:29:21, the second, the
// one kept, at 10:29:47, and saved later: the browser's line, the printed
// page, and the pre/post table head and paper of the stored test all name
// 10:29:47, and none the other trial's moment or the save's.
TEST_F(StoredExaminations, OneFvcNamesTheMomentOfItsKeptTrialEverywhere) {
  ASSERT_TRUE(Route(CM_MEASURE_FVC));
  auto* window = dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
  ASSERT_NE(window, nullptr);
  TLocalMoment now{2025, 3, 14, 10, 29, 21};
  window->CalibrationRecord().SetClock([&now] { return now; });
  Play(*window, MEASURE_FVC, 100000);
  now = {2025, 3, 14, 10, 29, 47};
  Play(*window, MEASURE_FVC, 100000, CM_START2, 1);
  if (window->TrialSet().TrialOrder[0] != 2) {
    ASSERT_TRUE(Route(CM_TABLE2));
  }
  ASSERT_EQ(window->TrialSet().TrialOrder[0], 2) << "the second trial kept";
  const std::string kept = "10:29:47", other = "10:29:21";
  const auto route = [this](unsigned id) { return Route(id); };
  const std::string measured = PrintThroughTheProgram(Client(), route, "kept-trial-fvc.pdf");
  EXPECT_NE(measured.find(kept), std::string::npos) << measured;
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));

  // The browser's line.
  ASSERT_TRUE(Client().GetMeasureFrame()->close());
  Settle();
  std::string line;
  QTimer::singleShot(0, [&line] {
    auto* browser = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(browser, nullptr);
    auto* list = browser->findChild<QTableView*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(ListedRows(*list), 1);
    line = ListedText(*list, 0).toStdString();
    browser->reject();
  });
  ASSERT_TRUE(Route(CM_BROWSE_MEASUREMENTS));
  EXPECT_NE(line.find("2025.03.14. " + kept), std::string::npos) << line;

  // Loaded again: the window's status line and the page.
  TMeasure* loaded = LoadTheOnlyExamination();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->NextStepText(), "Stored test of 2025.03.14. " + kept +
                                        ": its printout gives the room it was measured in; the BTPS fields hold the "
                                        "room of the next trial. Start gives a new trial.");
  const std::string reloaded = PrintThroughTheProgram(Client(), route, "kept-trial-fvc-reloaded.pdf");
  EXPECT_NE(reloaded.find(kept), std::string::npos) << reloaded;
  EXPECT_EQ(reloaded.find(other), std::string::npos) << reloaded;

  // The same test as the comparison beside itself, loaded as the browser
  // loads a pair: both columns of the pre/post view and paper.
  std::unique_ptr<TEngine> meet = OpenTestTable(Folder / "Database/Data", "meet.db", &App->GetMessages());
  ASSERT_EQ(meet->GoTop(), 0);
  MeetRecordType stored;
  ASSERT_EQ(meet->GetData(stored), 0);
  const std::string key = FieldText(stored.Date) + "@" + FieldText(stored.Time);
  EXPECT_EQ(FieldText(stored.Time).find(kept), std::string::npos) << "the save came later";
  for (const TParam1 load : {2, 1})
    SendMessage(&Client(), WM_LOAD_MEASUREMENT, load, reinterpret_cast<TParam2>(key.c_str()));
  Settle();
  ASSERT_TRUE(loaded->WindowState().PrePostMode);
  const std::string prePostHead = TableHead(*loaded);
  const std::string prePost = PrintThroughTheProgram(Client(), route, "kept-trial-fvc-prepost.pdf");
  for (const std::string& text : {prePostHead, prePost}) {
    const std::size_t first = text.find(kept);
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_NE(text.find(kept, first + 1), std::string::npos) << "Pre. too: " << text;
    EXPECT_EQ(text.find(other), std::string::npos) << text;
  }
  for (const std::string& message : Sink.Texts())
    ADD_FAILURE() << "unexpected message: " << message;
  Sink.Messages.clear();
}

}  // namespace
