// States of the demonstration laboratory that a technician meets without
// being told why: each command the menu greys or hides for a reason of its
// own is greyed or hidden as the menu shows it, and the status line (or
// the help page F1 opens) says why and how to go on.

#include "shell/tests/DemoLaboratory.h"
#include "shell/tests/MenuPointer.h"

#include "common/MeasureMode.h"
#include "measure/core/InstrumentChoice.h"
#include "measure/screen/MeasurePainter.h"
#include "measure/window/MeasureFrameScreen.h"
#include "measure/window/ParamListView.h"
#include "measure/window/SelectInstrument.h"
#include "patients/tests/DialogTesting.h"
#include "platform/framework/Profile.h"
#include "patients/PatientControls.h"
#include "platform/framework/ui/CommandActions.h"
#include "testing/RecordingSurface.h"
#include "testing/TemporaryFolder.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QMouseEvent>
#include <QScreen>

#include <regex>
#include <set>

namespace {

class ExplainedStates : public TDemoLaboratoryFixture {
protected:
  // The status line as the idle pass after any input leaves it.
  std::string StatusLine() {
    QApplication::processEvents();
    App->GetActions()->UpdateAll();
    return Client().GetStatusLine();
  }
  std::string Text(int number) const { return App->GetMessages().LoadStringA(number); }

  // The items of the main window's menus as they stand, by command.
  std::map<unsigned, QAction*> MenuItems() {
    std::map<unsigned, QAction*> items;
    const std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
      for (QAction* action : actions) {
        if (action->menu())
          walk(action->menu()->actions());
        else if (const unsigned id = TCommandActions::CommandOf(action))
          items[id] = action;
      }
    };
    App->GetActions()->UpdateAll();
    walk(App->GetFrame()->menuBar()->actions());
    return items;
  }

  TMeasure* Window() { return dynamic_cast<TMeasure*>(Client().GetMeasureWidget()); }

  // A left click at `at` (the widget's pixels) after the mouse came there.
  static void Click(QWidget& widget, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
    QApplication::processEvents();
  }

  // The texts the window's screen writes, painted on a recording surface.
  std::vector<std::string> ScreenTexts(TMeasure& window) {
    auto* screen = dynamic_cast<TMeasureFrameScreen*>(&window.GetScreen());
    EXPECT_NE(screen, nullptr);
    TMeasurePainter* painter = screen ? screen->GetPainter() : nullptr;
    EXPECT_NE(painter, nullptr);
    if (!painter)
      return {};
    TRecordingSurface surface({window.width(), window.height()});
    painter->MeasurePaint(surface, false);
    std::vector<std::string> texts;
    for (const TRecordingSurface::TCall& call : surface.Calls)
      if (!call.Text.empty())
        texts.push_back(call.Text);
    return texts;
  }
};

// Rhinomanometry measures the nostrils anteriorly and the whole nose
// posteriorly in windows of their own: once a nostril is measured,
// "Posterior" is greyed, and the status line says so and how to reach it.
// A new window offers it again.
TEST_F(ExplainedStates, PosteriorGreyedAfterANostrilSaysWhyAndANewWindowOffersIt) {
  ASSERT_TRUE(Route(CM_MEASURE_RHINO));
  TMeasure* window = Window();
  ASSERT_NE(window, nullptr);
  Play(*window, MEASURE_RHINO, 2200);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(Enabled(CM_START2)) << "the right nostril next";
  EXPECT_FALSE(Enabled(CM_START3)) << "no posterior run beside a nostril's";
  const std::string status = StatusLine();
  EXPECT_NE(status.find(Text(9761)), std::string::npos) << status;

  // As the status line says: save, close it, open it again.
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  ASSERT_TRUE(Client().GetMeasureFrame()->close());
  Settle();
  ASSERT_TRUE(Route(CM_MEASURE_RHINO));
  window = Window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(StatusLine().find(Text(9761)), std::string::npos);
  Play(*window, MEASURE_RHINO, 2200, CM_START3, 1);  // the whole nose goes beside the left nostril
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_FALSE(Enabled(CM_START)) << "no nostril beside a posterior run";
  EXPECT_FALSE(Enabled(CM_START2));
  EXPECT_NE(StatusLine().find(Text(9762)), std::string::npos);
  Sink.Answer = IDNO;
  ASSERT_TRUE(Client().GetMeasureFrame()->close());
  Settle();
  Sink.Messages.clear();
}

// The shutter's window, in a laboratory with the body box and its high
// breathing rate, carries neither the box's items (its resistance loops
// and breathing rates) nor an enabled nasal provocation, results or not;
// switched to the box's test, the same window carries the box's items, and
// switched on to an FVC it drops them; a new window of the box has them.
TEST_F(ExplainedStates, TheShuttersWindowOffersNeitherTheBoxsItemsNorANasalProvocation) {
  ASSERT_TRUE(TProfile("Plethysmograph Parameters", (Folder / "Halvetra.ini").string()).WriteInt("BreathingRateHigh", 70));
  const std::set<unsigned> boxItems{CM_RESISTANCE_LOOP1, CM_RESISTANCE_LOOP2, CM_RESISTANCE_LOOP3, CM_BREATHING_RATE,
                                    CM_BREATHING_RATE_HIGH};
  const auto present = [&boxItems](const std::map<unsigned, QAction*>& items) {
    std::set<unsigned> found;
    for (const unsigned id : boxItems)
      if (items.contains(id))
        found.insert(id);
    return found;
  };

  ASSERT_TRUE(Route(CM_MEASURE_SHUTTER));
  TMeasure* window = Window();
  ASSERT_NE(window, nullptr);
  Play(*window, MEASURE_SHUTTER, 100000);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(window->HasUnsavedResults());
  std::map<unsigned, QAction*> items = MenuItems();
  EXPECT_EQ(present(items), std::set<unsigned>{});
  ASSERT_TRUE(items.contains(CM_RHINO_PROVOCATION));
  EXPECT_FALSE(items[CM_RHINO_PROVOCATION]->isEnabled()) << "a shutter test is no nasal provocation's base";

  ASSERT_TRUE(Route(CM_MEASURE_PLETHY));
  ASSERT_EQ(Window(), window) << "the same window shows the box's test";
  items = MenuItems();
  EXPECT_EQ(present(items), boxItems);
  if (items.contains(CM_BREATHING_RATE_HIGH)) {
    EXPECT_NE(items[CM_BREATHING_RATE_HIGH]->text().toStdString().find("70/min"), std::string::npos);
  }
  EXPECT_FALSE(items[CM_RHINO_PROVOCATION]->isEnabled());

  // On to an FVC in the same window: the box's items go again.
  ASSERT_TRUE(Route(CM_MEASURE_FVC));
  EXPECT_EQ(present(MenuItems()), std::set<unsigned>{});
  Sink.Answer = IDNO;
  ASSERT_TRUE(Client().GetMeasureFrame()->close());
  Settle();
  // A new window for the box's test carries them from the start.
  ASSERT_TRUE(Route(CM_MEASURE_PLETHY));
  EXPECT_EQ(present(MenuItems()), boxItems);
  ASSERT_TRUE(Client().GetMeasureFrame()->close());
  Settle();
  Sink.Messages.clear();
}

// A click into the parameter list enlarges it over the screen, as the
// list's zoom cursor promises. Its columns without a trial carry no bare
// date and time pictures; Zero and Start are greyed, and the status line
// says why and how back: a click on the rows brings the curves and the
// list back, and with them Zero.
TEST_F(ExplainedStates, AClickIntoTheListEnlargesItWithoutBarePicturesAndTheStatusLineSaysHowBack) {
  ASSERT_TRUE(Route(CM_MEASURE_FVC));
  TMeasure* window = Window();
  ASSERT_NE(window, nullptr);
  window->show();
  QApplication::processEvents();
  ASSERT_TRUE(Enabled(CM_ZERO));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const QPoint inTheList(250 * screen.width() / 800, 50 * screen.height() / 600);
  const QPoint onTheRows(static_cast<int>(300 * window->GetXScale()), static_cast<int>(300 * window->GetYScale()));
  const std::regex date(R"(\d{4}\.\d{2}\.\d{2}\.)");
  const auto dates = [&](const std::vector<std::string>& texts) {
    int found = 0;
    for (const std::string& text : texts) {
      EXPECT_EQ(text.find("YYYY"), std::string::npos) << text;
      EXPECT_EQ(text.find("HH:MM:SS"), std::string::npos) << text;
      found += std::regex_search(text, date) ? 1 : 0;
    }
    return found;
  };

  // No trial yet: no dates at all.
  Click(*window->GetParamListView()->viewport(), inTheList);
  ASSERT_TRUE(window->Switches().TableZoomed) << "the click enlarged the table";
  EXPECT_EQ(dates(ScreenTexts(*window)), 0);
  EXPECT_FALSE(Enabled(CM_ZERO));
  EXPECT_FALSE(Enabled(CM_START));
  EXPECT_EQ(StatusLine(), Text(9760));
  Click(*window, onTheRows);
  ASSERT_FALSE(window->Switches().TableZoomed) << "a click on the rows left it";
  EXPECT_TRUE(window->GetParamListView()->isVisible());
  EXPECT_TRUE(Enabled(CM_ZERO));
  EXPECT_NE(StatusLine(), Text(9760));

  // After a trial: its date over its column, none over the previous one.
  Play(*window, MEASURE_FVC, 2000);
  ASSERT_FALSE(HasFatalFailure());
  Click(*window->GetParamListView()->viewport(), inTheList);
  ASSERT_TRUE(window->Switches().TableZoomed);
  EXPECT_EQ(dates(ScreenTexts(*window)), 1);
  Click(*window, onTheRows);
  EXPECT_FALSE(window->Switches().TableZoomed);
  Sink.Answer = IDNO;
  ASSERT_TRUE(Client().GetMeasureFrame()->close());
  Settle();
  Sink.Messages.clear();
}

// The help pages say what the demonstration greys, as the program greys
// it: Calibration (no instrument to calibrate) in the diffusion test, and
// Shutter on during the shutter test, whose recording closes the shutter
// itself; and the comparison, which is offered without a previous result,
// is not said to stay off without one.
TEST_F(ExplainedStates, TheHelpSaysWhatTheDemonstrationGreysAndNothingMore) {
  const auto page = [this](int context) {
    const std::string html = TTemporaryFolder::Read(Folder / "help" / "English" / (std::to_string(context) + ".html"));
    return std::regex_replace(html, std::regex("<[^>]*>"), "");
  };
  const auto saysGreyedInDemonstration = [&page](int context) {
    const std::string text = page(context);
    return text.find("demonstration") != std::string::npos && text.find("greyed") != std::string::npos;
  };

  ASSERT_TRUE(Route(CM_MEASURE_DFC));
  TMeasure* window = Window();
  ASSERT_NE(window, nullptr);
  Sink.Answer = IDOK;
  ASSERT_TRUE(Route(CM_ZERO));
  Sink.Messages.clear();
  ASSERT_TRUE(Enabled(CM_START)) << "the zero was read";
  EXPECT_FALSE(Enabled(CM_CALIBRATION));
  EXPECT_TRUE(saysGreyedInDemonstration(2010)) << page(2010);
  EXPECT_TRUE(saysGreyedInDemonstration(2150)) << page(2150);
  EXPECT_TRUE(Enabled(CM_PREPOST)) << "no previous result, and yet offered";
  for (const int comparison : {31, 32, 33, 91, 97})
    EXPECT_EQ(page(comparison).find("stays off"), std::string::npos) << comparison;
  ASSERT_TRUE(Client().GetMeasureFrame()->close());
  Settle();

  ASSERT_TRUE(Route(CM_MEASURE_SHUTTER));
  window = Window();
  ASSERT_NE(window, nullptr);
  const auto clock = std::make_shared<TManualLinkClock>();
  window->Link().SetClock(clock);
  Sink.Answer = IDOK;
  if (!Enabled(CM_START)) {
    ASSERT_TRUE(Route(CM_ZERO));
  }
  Sink.Answer = IDNO;  // no calibration now
  ASSERT_TRUE(Route(CM_START));
  QApplication::processEvents();
  ASSERT_TRUE(window->IsRunning());
  bool offered = false;
  bool closed = false;
  for (int step = 0; step < 400 && window->IsRunning(); ++step) {
    clock->Advance(50);
    QApplication::processEvents();
    offered = offered || Enabled(CM_SHUTTER);
    closed = closed || window->ShutterState().PointIndex >= 0;
  }
  EXPECT_TRUE(closed) << "the recording closed the shutter itself";
  EXPECT_FALSE(offered);
  EXPECT_TRUE(saysGreyedInDemonstration(2152)) << page(2152);
  EXPECT_TRUE(saysGreyedInDemonstration(2153)) << page(2153);
  if (window->IsRunning()) {
    ASSERT_TRUE(Route(CM_STOP));
  }
  Sink.Answer = IDNO;
  ASSERT_TRUE(Client().GetMeasureFrame()->close());
  Settle();
  Sink.Messages.clear();
}

// F1 in the question which instrument a new window measures with (the
// demonstration laboratory has them all) opens that question's page, not
// the contents.
TEST_F(ExplainedStates, F1InTheInstrumentChoiceOpensItsPage) {
  std::string page;
  WhenModal([&page](QWidget& dialog) {
    page = HelpAfterF1(dialog);
    dialog.close();
  });
  TMessage& texts = App->GetMessages();
  TSelectInstrument dialog(&texts, App->GetFrame(), texts.LoadStringA(499), texts.LoadStringA(501),
                           texts.LoadStringA(426), texts.LoadStringA(475));
  dialog.exec();
  EXPECT_EQ(page, "Choose the instrument");
}

}  // namespace

namespace {

// A greyed item of the main window's menus says why, as a user meets it:
// the menu open, the pointer moved onto the item, and the status line read.
// Tests > Trend before any trend; the special tests while an FVC's window
// is open; File > Exit while a new patient is being typed.
class GreyedItems : public ExplainedStates {
protected:
  // The status line once the pointer rests on the item of `command` in the
  // menu that holds it.
  std::string PointAt(unsigned command) {
    std::map<unsigned, QAction*> items = MenuItems();
    if (!items.contains(command)) {
      ADD_FAILURE() << "no item for " << command;
      return {};
    }
    QAction* item = items[command];
    EXPECT_FALSE(item->isEnabled()) << command;
    QMenu* menu = MenuPointer::HolderOf(*item);
    if (!menu) {
      ADD_FAILURE() << "no menu holds " << command;
      return {};
    }
    return MenuPointer::StatusOn(*App->GetFrame(), *menu, *item);
  }
};

TEST_F(GreyedItems, SayWhyOnTheStatusLineWhenPointedAt) {
  EXPECT_EQ(PointAt(CM_TREND), Text(9807));

  ASSERT_TRUE(Route(CM_MEASURE_FVC));
  ASSERT_NE(Window(), nullptr);
  for (const unsigned special : {CM_MEASURE_SHUTTER, CM_MEASURE_RHINO, CM_PROVOCATION, CM_AUDIOMETER})
    EXPECT_EQ(PointAt(special), Text(9806)) << special;
  Sink.Answer = IDNO;
  ASSERT_TRUE(Client().GetMeasureFrame()->close());
  Settle();

  ASSERT_TRUE(Route(CM_PATIENT_NEW));
  auto* name = Client().GetPatient()->findChild<QLineEdit*>(QString::number(PatientControl::Name));
  ASSERT_NE(name, nullptr);
  QTest::keyClicks(name, "Bela");
  ASSERT_TRUE(Client().GetPatient()->IsModified());
  EXPECT_EQ(PointAt(CM_EXIT), Text(9801));
  // The item's tool tip says the same for its button.
  EXPECT_EQ(MenuItems()[CM_EXIT]->toolTip().toStdString(), Text(9801));
  Client().GetPatient()->DispatchCommand(CM_PATIENT_CANCEL);
  Sink.Messages.clear();
}

}  // namespace
