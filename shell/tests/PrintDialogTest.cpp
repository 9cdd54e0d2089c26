// The print dialog in front of a test window: the report loads the
// examination's tests into the window one by one (the whole examination
// prints from the FVC), and the window behind the dialog still shows its
// own test's table.

#include "shell/tests/DemoLaboratory.h"

#include "common/CommandNumbers.h"
#include "common/MeasureMode.h"
#include "measure/window/Measure.h"
#include "measure/window/ParamListView.h"
#include "platform/basekit/ui/PrintOptionsDialog.h"
#include "shell/app/MdiChild.h"

#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>

#include <string>
#include <vector>

namespace {

using PrintDialog = TDemoLaboratoryFixture;

std::vector<std::string> ShownLines(const TMeasure& window) {
  std::vector<std::string> lines;
  const TParamListView* view = window.GetParamListView();
  for (int row = 0; view && row < view->count(); ++row)
    lines.push_back(view->item(row)->text().toStdString());
  return lines;
}

TEST_F(PrintDialog, TheWindowBehindItKeepsItsOwnTable) {
  struct Case {
    unsigned Command;
    short Kind;
    long Samples;
  };
  const Case cases[] = {
      {CM_MEASURE_VC, MEASURE_VC, 100000},         {CM_MEASURE_MVV, MEASURE_MVV, 100000},
      {CM_MEASURE_DFC, MEASURE_DFC, 100000},       {CM_MEASURE_PLETHY, MEASURE_PLETHY, 100000},
      {CM_MEASURE_SHUTTER, MEASURE_SHUTTER, 100000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Command);
    ASSERT_TRUE(Route(c.Command));
    auto* window = dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
    ASSERT_NE(window, nullptr);
    Play(*window, c.Kind, c.Samples);
    QApplication::processEvents();
    const std::vector<std::string> own = ShownLines(*window);
    ASSERT_FALSE(own.empty());

    // The options with OK; the print dialog, looked at and cancelled.
    Client().PrintPrompt = true;
    bool dialogSeen = false;
    std::vector<std::string> behind;
    QTimer pressing;
    QObject::connect(&pressing, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* options = dynamic_cast<TPrintOptionsDialog*>(modal)) {
        options->findChild<QPushButton*>("1")->click();
      } else if (auto* dialog = qobject_cast<QPrintDialog*>(modal); dialog && !dialogSeen) {
        dialogSeen = true;
        QApplication::processEvents();
        behind = ShownLines(*window);
        dialog->reject();
      }
    });
    pressing.start(0);
    ASSERT_TRUE(Route(CM_FILEPRINT));
    pressing.stop();
    ASSERT_TRUE(dialogSeen) << "the print dialog was shown";
    EXPECT_EQ(behind, own) << "the table behind the print dialog";
    EXPECT_EQ(ShownLines(*window), own) << "the table after it";
    EXPECT_EQ(window->GetShownKind(), c.Kind);

    if (window->HasUnsavedResults()) {
      ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
    }
    ASSERT_TRUE(Client().GetMeasureFrame()->close());
    Settle();
  }
  Sink.Messages.clear();
}

}  // namespace
