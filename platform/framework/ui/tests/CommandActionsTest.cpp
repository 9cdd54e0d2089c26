#include "platform/framework/ui/CommandActions.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr unsigned CM_ENABLED = 4001;
constexpr unsigned CM_DISABLED = 4002;
constexpr unsigned CM_TOGGLE = 4003;
constexpr unsigned CM_NOBODY = 4004;
constexpr unsigned CM_RUN_STOP = 4005;
constexpr unsigned CM_STEP = 4006;
constexpr unsigned WM_RUN_ENDED = 4100;
constexpr unsigned WM_SLOW_START = 4101;

class TTarget : public TEventHandler {
public:
  static const TResponseTable& ResponseTable();
  const TResponseTable& GetResponseTable() const override { return ResponseTable(); }

  void CmEnabled() { ++Runs; }
  void CmDisabled() { ++Runs; }
  void CmDisabledEnable(TCommandEnabler& ce) { ce.Enable(false); }
  void CmToggle() { On = !On; }
  void CmToggleEnable(TCommandEnabler& ce) {
    ce.SetCheck(On ? TCommandEnabler::Checked : TCommandEnabler::Unchecked);
    if (On)
      ce.SetText("Toggle – on");
  }

  // A run that ends by a message the window posts to itself, as a sample
  // ends a trial: no input comes with it.
  void CmRunStop() { ++Stops; }
  void CmRunStopEnable(TCommandEnabler& ce) {
    ce.Enable(Running);
    if (!Running)
      ce.SetReason("Nothing runs.");
  }
  TResult EvRunEnded(TParam1, TParam2) {
    Running = false;
    return 1;
  }
  // A start that lets the event loop run before it is done, as a progress
  // window does while tables open.
  TResult EvSlowStart(TParam1, TParam2) {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    Running = true;
    return 1;
  }

  // A step a run takes only at its moment: greyed, its key still reaches
  // the handler, which refuses it with a word of its own.
  void CmStep() { ++StepsHeard; }
  void CmStepEnable(TCommandEnabler& ce) {
    ce.Enable(false);
    ce.SetReason("Not yet.");
    ce.LetKeyThrough();
  }

  int Runs = 0;
  int StepsHeard = 0;
  bool On = false;
  bool Running = true;
  int Stops = 0;
};

const TResponseTable& TTarget::ResponseTable() {
  static constexpr TResponseEntry entries[] = {
      Response::Command<&TTarget::CmEnabled>(CM_ENABLED),
      Response::Command<&TTarget::CmDisabled>(CM_DISABLED),
      Response::Enabler<&TTarget::CmDisabledEnable>(CM_DISABLED),
      Response::Command<&TTarget::CmToggle>(CM_TOGGLE),
      Response::Enabler<&TTarget::CmToggleEnable>(CM_TOGGLE),
      Response::Command<&TTarget::CmRunStop>(CM_RUN_STOP),
      Response::Enabler<&TTarget::CmRunStopEnable>(CM_RUN_STOP),
      Response::Message<&TTarget::EvRunEnded>(WM_RUN_ENDED),
      Response::Message<&TTarget::EvSlowStart>(WM_SLOW_START),
      Response::Command<&TTarget::CmStep>(CM_STEP),
      Response::Enabler<&TTarget::CmStepEnable>(CM_STEP),
  };
  static const TResponseTable table{entries, &TEventHandler::ResponseTable()};
  return table;
}

TEST(CommandActions, MenuItemsShowWhatTheEnablersAnswer) {
  TTarget target;
  TCommandActions actions(TCommandChain([&] { return std::vector<TEventHandler*>{&target}; }), nullptr);
  QMenu menu;
  QAction* enabled = menu.addAction("Enabled");
  QAction* disabled = menu.addAction("Disabled");
  QAction* toggle = menu.addAction("Toggle");
  QAction* nobody = menu.addAction("Nobody");
  toggle->setCheckable(true);
  actions.Bind(enabled, CM_ENABLED);
  actions.Bind(disabled, CM_DISABLED);
  actions.Bind(toggle, CM_TOGGLE);
  actions.Bind(nobody, CM_NOBODY);
  actions.Watch(&menu);

  EXPECT_TRUE(enabled->isEnabled());
  EXPECT_FALSE(disabled->isEnabled());
  EXPECT_FALSE(nobody->isEnabled());
  EXPECT_FALSE(toggle->isChecked());

  toggle->trigger();  // routes the command, and the enabler is asked again when idle
  EXPECT_TRUE(target.On);
  target.On = false;  // the window changes its state behind the menu's back
  emit menu.aboutToShow();
  EXPECT_FALSE(toggle->isChecked());
  target.On = true;
  QCoreApplication::processEvents();  // nothing scheduled: no idle update
  actions.ScheduleUpdate();
  QCoreApplication::processEvents();
  EXPECT_TRUE(toggle->isChecked());
  EXPECT_EQ(toggle->text(), QString::fromUtf8("Toggle – on"));  // the enabler's caption
  EXPECT_EQ(enabled->text(), "Enabled");                          // untouched without one

  enabled->trigger();
  EXPECT_EQ(target.Runs, 1);
  EXPECT_EQ(TCommandActions::CommandOf(enabled), CM_ENABLED);
}

// A command greyed since the action was last asked: the action's shortcut
// (or a trigger from anywhere) does not run it, and the action reads
// greyed; a state change posted without any input greys it too, before
// any menu opens.
TEST(CommandActions, AnActionNeverRunsACommandItsEnablerRefuses) {
  TTarget target;
  TCommandActions actions(TCommandChain([&] { return std::vector<TEventHandler*>{&target}; }), nullptr);
  QMenu menu;
  QAction* stop = menu.addAction("Stop");
  actions.Bind(stop, CM_RUN_STOP);
  ASSERT_TRUE(stop->isEnabled());

  target.Running = false;  // changed behind the action's back
  stop->trigger();
  EXPECT_EQ(target.Stops, 0);
  EXPECT_FALSE(stop->isEnabled());

  target.Running = true;
  QCoreApplication::processEvents();
  actions.UpdateAll();
  ASSERT_TRUE(stop->isEnabled());
  actions.SetStateUpdateMs(0);  // the test's event loop has no clock to wait for
  PostMessage(&target, WM_RUN_ENDED);
  QCoreApplication::processEvents();  // the message
  QCoreApplication::processEvents();  // the idle update after it
  EXPECT_FALSE(target.Running);
  EXPECT_FALSE(stop->isEnabled());

  target.Running = true;
  actions.UpdateAll();
  stop->trigger();
  EXPECT_EQ(target.Stops, 1);

  // A button that does its own work, with a tick of its own: refused, it
  // neither works nor keeps the tick the click gave it.
  QAction* owned = menu.addAction("Owned");
  owned->setCheckable(true);
  int worked = 0;
  actions.BindOwned(owned, CM_RUN_STOP, [&](bool) { ++worked; });
  ASSERT_TRUE(owned->isEnabled());
  target.Running = false;
  owned->trigger();
  EXPECT_EQ(worked, 0);
  EXPECT_FALSE(owned->isChecked());
  EXPECT_FALSE(owned->isEnabled());
}

// A posted message whose handler lets the event loop run: an update due
// meanwhile sees the state half-way, and the actions follow the state the
// handler leaves once it is done, with no input after it.
TEST(CommandActions, ActionsFollowAPostedMessageThatRanTheLoopOnceItIsDone) {
  TTarget target;
  target.Running = false;
  TCommandActions actions(TCommandChain([&] { return std::vector<TEventHandler*>{&target}; }), nullptr);
  QMenu menu;
  QAction* stop = menu.addAction("Stop");
  actions.Bind(stop, CM_RUN_STOP);
  ASSERT_FALSE(stop->isEnabled());
  actions.SetStateUpdateMs(0);  // the test's event loop has no clock to wait for
  PostMessage(&target, WM_SLOW_START);
  QCoreApplication::processEvents();  // the message, and the loop it runs
  QCoreApplication::processEvents();  // the update after it
  ASSERT_TRUE(target.Running);
  EXPECT_TRUE(stop->isEnabled());
}

// The key of a greyed command, which no widget of its window takes, says
// why nothing happens on the status line, as pointing at its item does,
// for the main keyboard's key and the keypad's alike; another key says
// nothing. Once the window's state allows the command, its key runs it,
// though the item was not asked again yet; and a command whose enabler
// lets its key through reaches its handler, greyed.
TEST(CommandActions, AGreyedCommandsKeySaysWhyOnTheStatusLine) {
  TTarget target;
  target.Running = false;
  TCommandActions actions(TCommandChain([&] { return std::vector<TEventHandler*>{&target}; }), nullptr);
  QMainWindow window;
  QAction* stop = window.menuBar()->addMenu("Run")->addAction("Stop");
  stop->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  actions.Bind(stop, CM_RUN_STOP);
  window.show();
  window.activateWindow();
  QApplication::processEvents();
  ASSERT_FALSE(stop->isEnabled());
  QStatusBar& status = *window.statusBar();

  struct Press {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* said;
  };
  const Press presses[] = {{Qt::Key_Return, Qt::NoModifier, "Nothing runs."},
                           {Qt::Key_Enter, Qt::KeypadModifier, "Nothing runs."},
                           {Qt::Key_Escape, Qt::NoModifier, ""}};
  for (const Press& press : presses) {
    SCOPED_TRACE(press.key);
    status.clearMessage();
    QTest::keyClick(&window, press.key, press.modifiers);
    EXPECT_EQ(status.currentMessage().toStdString(), press.said);
    EXPECT_EQ(target.Stops, 0);
  }

  target.Running = true;  // behind the greyed item's back
  QTest::keyClick(&window, Qt::Key_Return);
  EXPECT_EQ(target.Stops, 1);

  QAction* step = window.menuBar()->addMenu("Step")->addAction("Step");
  step->setShortcut(QKeySequence(Qt::Key_F5));
  actions.Bind(step, CM_STEP);
  ASSERT_FALSE(step->isEnabled());
  status.clearMessage();
  QTest::keyClick(&window, Qt::Key_F5);
  EXPECT_EQ(target.StepsHeard, 1);
  EXPECT_TRUE(status.currentMessage().isEmpty()) << "the handler says its own word";
  EXPECT_FALSE(step->isEnabled());
}

}  // namespace
