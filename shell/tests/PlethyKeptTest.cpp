// A body-box trial is kept once, through the real program on its
// demonstration trial (PlDemo.bin): without an IVC (no VC trial shown, no
// IVC after RV) its TLC stays 0 beside a valid TGV and Raw, and it is
// still saved, printed and asked about on closing; a loop chosen after the
// save is saved again; a stop with no test running changes nothing.

#include "shell/tests/MeasureRunFixture.h"

#include "platform/framework/ui/CommandActions.h"
#include "shell/app/MainFrame.h"
#include "shell/app/MdiChild.h"
#include "platform/portkit/plethysmography/Trial.h"
#include "platform/basekit/CLocaleFormat.h"
#include "records/window/OwnPrinter.h"
#include "shell/app/MdiClient.h"
#include "testing/PdfText.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <string>
#include <string_view>
#include <vector>

namespace {

namespace pl = plethysmography;

class PlethyKept : public TMeasureRunFixture {
protected:
  PlethyKept() {
    // The room of the demonstration trial (25 °C, 50 %); no IVC after RV,
    // so the trial measures no TLC.
    ExtraIni = "[Hardware Plethysmograph]\nInstall=1\n[Plethysmograph Parameters]\nEndOfMeasurementWithIVC=0\n"
               "ResistanceOfSensor=0\n[BTPS]\nBTPS=1\nTEMPERATURE=25\nHUMIDITY=50\nPRESSURE=1013\n";
  }

  // The demonstration trial played to its own end.
  TMeasure& RunDemonstration() {
    TMeasure& window = OpenTest(CM_MEASURE_PLETHY);
    RunTrial(window);
    QApplication::processEvents();
    return window;
  }

  static std::vector<float> Record(TMeasure& window) {
    const float* values = window.Buffers().GetActualBuffer(MEASURE_PLETHY, 0);
    return {values, values + PLETHY_PARAMETER_COUNT};
  }

  long StoredRows() {
    long rows = 0;
    if (std::filesystem::exists(Folder / "Database/Data/pl.db"))
      OpenTestTable(Folder / "Database/Data", "pl.db", &App->GetMessages())->GetNumberOfRecords(rows);
    return rows;
  }

  // The main window's action of a command, as its menu item and its
  // shortcut use it.
  QAction* ActionOf(unsigned id) {
    for (QAction* action : App->GetFrame()->findChildren<QAction*>())
      if (TCommandActions::CommandOf(action) == id)
        return action;
    return nullptr;
  }
};

// The model patient of the demonstration (see PlethyReplayTest): TGV
// 3.1828 L and Raw 0.14921 kPa*s/L in this window's box. Without an IVC
// there is no TLC; the trial is a result all the same: the Save and Print
// commands are offered, closing the window asks, and the answer yes
// stores it.
TEST_F(PlethyKept, ATrialWithoutTlcIsSavedPrintedAndAskedAboutOnClosing) {
  TMeasure& window = RunDemonstration();
  ASSERT_FALSE(HasFailure());
  const std::vector<float> record = Record(window);
  EXPECT_EQ(record[pl::TLC], 0.0f);
  EXPECT_NEAR(record[pl::TGV], 3.1828f, 0.02f * 3.1828f);
  EXPECT_NEAR(record[pl::Raw], 0.14921f, 0.05f * 0.14921f);
  EXPECT_TRUE(window.HasUnsavedResults());
  EXPECT_TRUE(Enabled(CM_SAVE_MEASUREMENT));
  EXPECT_TRUE(Enabled(CM_FILEPRINT));

  Sink.Answer = IDYES;
  THalvetraMDIChild* frame = Client().GetMeasureFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->close());
  QApplication::processEvents();
  EXPECT_TRUE(Shown(288)) << "the question on closing";
  EXPECT_EQ(StoredRows(), 1);
}

// The same trial on screen and on paper: TLC and RV/TLC, which it did not
// measure, are empty cells beside their predicted values, with no percent
// of predicted (not "0.00" at 0 %); TGV stands with its value.
TEST_F(PlethyKept, ATrialWithoutTlcShowsAndPrintsEmptyTlcCells) {
  TMeasure& window = RunDemonstration();
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(Record(window)[pl::TLC], 0.0f);
  const float predictedTlc = window.Buffers().GetRefBuffer(MEASURE_PLETHY, 0)[pl::TLC];
  ASSERT_GT(predictedTlc, 0.0f);
  EXPECT_EQ(Line(window, "TLC"), (QStringList{"TLC", CLocale::Format("%.2f", predictedTlc).c_str()}));
  const QStringList ratio = Line(window, "RV/TLC");
  EXPECT_EQ(ratio.size(), 2) << ratio.join('|').toStdString();
  EXPECT_GE(Line(window, "TGV").size(), 4) << "TGV's value, predicted and percent";

  const std::filesystem::path artifacts = std::filesystem::path(HALVETRA_BINARY_DIR) / "artifacts";
  std::filesystem::create_directories(artifacts);
  const std::filesystem::path pdf = artifacts / "plethy-without-tlc-printout.pdf";
  std::filesystem::remove(pdf);
  Client().PrintPrompt = false;
  Client().GetPrinter().ShowAbortDialog = false;
  Client().GetPrinter().Printer().setOutputFileName(QString::fromStdString(pdf.string()));
  QTimer::singleShot(0, [] {
    QWidget* options = QApplication::activeModalWidget();
    auto* ok = options != nullptr ? options->findChild<QPushButton*>("1") : nullptr;
    if (ok == nullptr) {
      ADD_FAILURE() << "no options dialog";
      return;
    }
    ok->click();
  });
  Route(CM_FILEPRINT);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::string text = PdfText(pdf);
  const QStringList tlc = QString::fromStdString(LineOf(text, "TLC")).split(' ', Qt::SkipEmptyParts);
  EXPECT_EQ(tlc, (QStringList{"TLC", "[L]", CLocale::Format("%.2f", predictedTlc).c_str()})) << text;
  const QStringList printedRatio = QString::fromStdString(LineOf(text, "RV/TLC")).split(' ', Qt::SkipEmptyParts);
  EXPECT_EQ(printedRatio.size(), 3) << LineOf(text, "RV/TLC");
}

// Saved with the tool button, then another resistance loop chosen: the
// screen's new Raw makes the trial unsaved, the second save stores it, and
// the examination read back holds the loop on the screen.
TEST_F(PlethyKept, ALoopChosenAfterTheSaveIsSavedAgain) {
  TMeasure& window = RunDemonstration();
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  EXPECT_EQ(StoredRows(), 1);
  EXPECT_FALSE(window.HasUnsavedResults());
  EXPECT_FALSE(Enabled(CM_SAVE_MEASUREMENT));

  const float raw = Record(window)[pl::Raw];
  ASSERT_TRUE(Route(CM_RESISTANCE_LOOP1));
  const std::vector<float> chosen = Record(window);
  ASSERT_NE(chosen[pl::Raw], raw);
  EXPECT_TRUE(window.HasUnsavedResults());
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  EXPECT_FALSE(window.HasUnsavedResults());

  window.TrialSlots().ClearActualBuffer(MEASURE_PLETHY, 0);
  LoadLastStoredExamination();
  const std::vector<float> loaded = Record(window);
  for (std::size_t p = 0; p < PLETHY_PARAMETER_COUNT; ++p)
    EXPECT_EQ(loaded[p], chosen[p]) << PlethyParameterNames[p];
}

// The Stop action follows the run without any input: offered once the
// trial has begun, greyed once it has ended by itself, so its shortcut
// cannot fire it. Triggered all the same, and sent to the window
// directly, it leaves the evaluated and saved trial as it was.
TEST_F(PlethyKept, AStopWithNoTestRunningChangesNothing) {
  TMeasure& window = OpenTest(CM_MEASURE_PLETHY);
  App->GetActions()->SetStateUpdateMs(0);  // no clock to wait for the update after a posted message
  QAction* stop = ActionOf(CM_STOP);
  ASSERT_NE(stop, nullptr);
  ASSERT_TRUE(Route(CM_START));
  for (int pass = 0; pass < 3; ++pass)
    QApplication::processEvents();
  ASSERT_TRUE(window.IsRunning());
  EXPECT_TRUE(stop->isEnabled()) << "the run has begun";
  for (int step = 0; step < 800 && window.IsRunning(); ++step) {
    LinkClock->Advance(100);
    QApplication::processEvents();
  }
  ASSERT_FALSE(window.IsRunning());
  QApplication::processEvents();
  EXPECT_FALSE(stop->isEnabled()) << "the run has ended";
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  const std::vector<float> record = Record(window);
  stop->setEnabled(true);  // as it stood before it followed the run's end
  stop->trigger();
  window.DispatchCommand(CM_STOP);
  QApplication::processEvents();
  EXPECT_EQ(Record(window), record);
  EXPECT_FALSE(window.HasUnsavedResults());
  EXPECT_FALSE(stop->isEnabled());
}

// A hand-edited number of the box that no box can have (no number at all,
// a cabin of 1e30 L, a flow sensor of 1e11) is named when the window
// opens, its default is used, and the demonstration trial evaluates to the
// model's TGV of 3.1828 L (see PlethyReplayTest: 960 L, 80 mL between
// mouth and shutter, the defaults) with a resistance near its 0.149.
TEST_F(PlethyKept, BoxSettingsNoBoxCanHaveAreNamedAndTheirDefaultsUsed) {
  struct Case {
    const char* Key;
    const char* Text;
    const char* Used;
  };
  const Case cases[] = {
      {"BTPSCorrectionEffect", "nan", "45"},     {"VolumeOfCabin", "1e30", "960"},
      {"ResistanceOfSensor", "99999999999", "20"}, {"VolumeOfSensor", "-5", "80"},
      {"InspBTPSCorrectionEffect", "1e9", "90"}, {"CalibrationVolume", "inf", "150"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Key);
    ExtraIni = std::string("[Hardware Plethysmograph]\nInstall=1\n[Plethysmograph Parameters]\n") +
               (std::string_view(c.Key) == "ResistanceOfSensor" ? "" : "ResistanceOfSensor=0\n") + c.Key + "=" +
               c.Text + "\n[BTPS]\nBTPS=1\nTEMPERATURE=25\nHUMIDITY=50\nPRESSURE=1013\n";
    TMeasure& window = OpenTest(CM_MEASURE_PLETHY);
    int named = 0;
    while (Shown(9474, {c.Key, "Plethysmograph Parameters", c.Text, c.Used}))
      ++named;
    EXPECT_GE(named, 1);
    RunTrial(window);
    ASSERT_FALSE(HasFailure());
    const std::vector<float> record = Record(window);
    EXPECT_NEAR(record[pl::TGV], 3.1828f, 0.02f * 3.1828f);
    EXPECT_GT(record[pl::Raw], 0.5f * 0.14921f);
    EXPECT_LT(record[pl::Raw], 1.05f * 0.14921f);
    EXPECT_TRUE(window.HasUnsavedResults());
    App.reset();
    std::filesystem::remove_all(Folder / "Database");
  }
  // A flow factor of the box's calibration no calibration can give (it
  // refuses one more than 40 % from 1) is named with its section.
  ExtraIni = "[Hardware Plethysmograph]\nInstall=1\n[CalibrationOfPlethysmograph]\nFlowInspirationConstans=1e30\n";
  OpenTest(CM_MEASURE_PLETHY);
  int named = 0;
  while (Shown(9486, {"FlowInspirationConstans", "CalibrationOfPlethysmograph", "1e30", "1"}))
    ++named;
  EXPECT_GE(named, 1);
}

}  // namespace
