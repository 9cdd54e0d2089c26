// Stored examinations in the demonstration laboratory, as a technician
// meets them: every test of an examination loaded from the browser can be
// shown, whatever the window shows first.

#include "shell/tests/BrowserPick.h"
#include "shell/tests/DemoLaboratory.h"

#include "common/CommandNumbers.h"
#include "common/MeasureMode.h"
#include "measure/window/Measure.h"
#include "measure/core/CalibrationClock.h"
#include "shell/app/MdiChild.h"
#include "shell/tests/ProgramPrint.h"

#include <QDialog>
#include <QToolButton>

#include <vector>

namespace {

class StoredExaminations : public TDemoLaboratoryFixture {
protected:
  std::vector<float> Results(TMeasure& window, short kind) {
    const float* actual = window.Buffers().GetAktBuffer(kind, 0);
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
  ASSERT_EQ(window->GetMeasureMode(), MEASURE_PLETHY);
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
    EXPECT_EQ(loaded->GetMeasureMode(), MEASURE_PLETHY) << "the box test comes first";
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
    EXPECT_EQ(loaded->GetMeasureMode(), MEASURE_SHUTTER);
    EXPECT_EQ(Results(*loaded, MEASURE_SHUTTER), shutter);
    // And back to the box test.
    ASSERT_TRUE(Route(CM_MEASURE_PLETHY));
    EXPECT_EQ(loaded->GetMeasureMode(), MEASURE_PLETHY);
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

}  // namespace
