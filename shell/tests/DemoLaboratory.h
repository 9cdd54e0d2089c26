#pragma once

// The demonstration laboratory that scripts/start.sh prepares, started with
// -d on a fresh working folder with the help pages beside the program, a
// patient opened; the instrument choice answered "Spirometer". A test
// plays a demonstration recording in its window on a manual clock.

#include "shell/tests/AppFixture.h"

#include "common/CommandNumbers.h"
#include "measure/window/Measure.h"
#include "platform/portkit/tests/support/ManualLinkClock.h"
#include "shell/app/MainFrame.h"
#include "shell/app/ProgramWindows.h"
#include "shell/settings/WorkFolderSetup.h"
#include "shell/tests/ManOfForty.h"

#include <QMenuBar>
#include <QTest>
#include <QTextBrowser>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

class TDemoLaboratoryFixture : public TAppFixture {
protected:
  void SetUp() override {
    Windows = ProgramWindows();
    // The help pages beside the program, as the build installs them.
    std::filesystem::create_directories(Folder / "help");
    std::filesystem::copy(std::filesystem::path(HALVETRA_BIN_DIR) / "help" / "English", Folder / "help" / "English",
                          std::filesystem::copy_options::recursive);
    TMessage texts("English", std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources/lang");
    TRecordingSink prepareSink;
    texts.SetSink(&prepareSink);
    const auto report = WorkFolderSetup::Prepare(TCommandLine::Parse("-d"), texts);
    ASSERT_TRUE(report.Failures.empty()) << report.Failures.front();
    // The instrument choice names the buttons it offers; the spirometer is
    // taken, as the tests of the spirometer's heads need it.
    Dialogs.SelectInstrument = [this](const std::string&, const std::array<std::string, 3>& buttons) {
      Offered = buttons;
      return 5881;
    };
    Start("-d");
    PatientRecordType man = ManOfForty();
    ASSERT_EQ(Names()->AddPatientRecord(man, 1), 0);
    ASSERT_TRUE(Route(CM_OPEN_PATIENT));
  }

  // The main window's Tests menu, as its items stand.
  QList<QAction*> TestsMenu() {
    const std::string title = App->GetMessages().LoadStringA(124);
    for (QAction* top : App->GetFrame()->menuBar()->actions())
      if (top->menu() && top->text().toStdString() == title)
        return top->menu()->actions();
    ADD_FAILURE() << "no Tests menu";
    return {};
  }

  // Zero when the window waits for it, the start (Start 1 unless `start`
  // names another, recording into `slot`), and the recording played on a
  // manual clock until it ends or `samples` have come.
  void Play(TMeasure& window, short kind, long samples, unsigned start = CM_START, short slot = 0) {
    const auto clock = std::make_shared<TManualLinkClock>();
    window.Link().SetClock(clock);
    window.TrialSlots().SeedRandom(19271);
    Sink.Answer = IDOK;
    if (!Enabled(start) && Enabled(CM_ZERO)) {
      ASSERT_TRUE(Route(CM_ZERO));
      QApplication::processEvents();
      App->GetActions()->UpdateAll();
      // The status line says the zero was read, in demonstration too.
      EXPECT_EQ(Client().GetStatusLine(), App->GetMessages().LoadStringA(9451));
    }
    Sink.Answer = IDNO;  // no calibration now
    ASSERT_TRUE(Route(start));
    QApplication::processEvents();
    // The most samples seen while it played: a shutter test that ends by
    // itself keeps only its fitted points as its count.
    long played = 0;
    for (int step = 0; step < 10000 && window.IsRunning() && window.Data().SampleCount[kind][slot] < samples; ++step) {
      clock->Advance(50);
      QApplication::processEvents();
      played = std::max<long>(played, window.Data().SampleCount[kind][slot]);
    }
    played = std::max<long>(played, window.Data().SampleCount[kind][slot]);
    EXPECT_GE(played, std::min(samples, 50L)) << "the recording played";
    if (window.IsRunning()) {
      EXPECT_TRUE(Route(CM_STOP));
    }
    Sink.Messages.clear();
  }

  // F1 pressed in `widget`: the key goes to its window as the window system
  // delivers it, and on to the widget; the title of the help page shown.
  static std::string HelpAfterF1(QWidget& widget) {
    widget.setFocus();
    QTest::keyClick(widget.window()->windowHandle(), Qt::Key_F1);
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* browser = qobject_cast<QTextBrowser*>(window); browser && window->objectName() == "HelpWindow") {
        const std::string title = browser->documentTitle().toStdString();
        window->close();
        return title;
      }
    return "no help window";
  }

  // Closed frames go at once, as they do when the event loop runs.
  static void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }

  std::array<std::string, 3> Offered;
};
