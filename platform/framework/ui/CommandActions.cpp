#include "platform/framework/ui/CommandActions.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusTipEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {
constexpr const char* CommandProperty = "halvetraCommand";
constexpr const char* OwnCheckProperty = "halvetraOwnCheck";
constexpr const char* ReasonProperty = "halvetraReason";
constexpr const char* OwnToolTipProperty = "halvetraOwnToolTip";

bool IsInput(QEvent::Type type) {
  switch (type) {
  case QEvent::KeyRelease:
  case QEvent::MouseButtonRelease:
  case QEvent::Wheel:
  case QEvent::FocusIn:
  case QEvent::WindowActivate:
    return true;
  default:
    return false;
  }
}

// The window whose keys are the action's: the one its menu or tool bar is
// shown in.
const QWidget* WindowOf(const QAction& action) {
  for (const QObject* object : action.associatedObjects()) {
    const auto* widget = qobject_cast<const QWidget*>(object);
    while (qobject_cast<const QMenu*>(widget))
      widget = widget->parentWidget();
    if (widget)
      return widget->window();
  }
  return nullptr;
}

// Whether the key is one of the action's shortcuts; the keypad's keys count
// as the main keyboard's, as they do for a shortcut.
bool IsShortcutOf(const QAction& action, const QKeyEvent& key) {
  const QKeyCombination pressed = key.keyCombination();
  const QKeyCombination plain(pressed.keyboardModifiers() & ~Qt::KeypadModifier, pressed.key());
  for (const QKeySequence& shortcut : action.shortcuts())
    if (shortcut.count() == 1 && (shortcut[0] == pressed || shortcut[0] == plain))
      return true;
  return false;
}

}  // namespace

TCommandActions::TCommandActions(TCommandChain chain, QObject* parent)
    : QObject(parent), CommandChain(std::move(chain)), IdleTimer(new QTimer(this)), StateTimer(new QTimer(this)) {
  IdleTimer->setSingleShot(true);
  IdleTimer->setInterval(0);
  connect(IdleTimer, &QTimer::timeout, this, &TCommandActions::UpdateAll);
  StateTimer->setSingleShot(true);
  StateTimer->setInterval(DefaultStateUpdateMs);
  connect(StateTimer, &QTimer::timeout, this, &TCommandActions::UpdateAll);
  if (QCoreApplication::instance())
    QCoreApplication::instance()->installEventFilter(this);
}

unsigned TCommandActions::CommandOf(const QAction* action) {
  return action ? action->property(CommandProperty).toUInt() : 0;
}

void TCommandActions::Bind(QAction* action, unsigned id) {
  action->setProperty(CommandProperty, id);
  Actions.emplace_back(action);
  connect(action, &QAction::triggered, this, [this, action, id] {
    // The action's state may lag behind the window's (a shortcut pressed
    // before the idle update): the enablers decide at the moment it fires.
    if (MayRun(id))
      CommandChain.Route(id);
    else
      Update(action);
    ScheduleUpdate();
  });
  Update(action);
}

bool TCommandActions::MayRun(unsigned id) const {
  TCommandEnabler enabler(id);
  CommandChain.Enable(enabler);
  return enabler.GetEnabled();
}

void TCommandActions::BindOwned(QAction* action, unsigned id, std::function<void(bool)> trigger) {
  action->setProperty(CommandProperty, id);
  action->setProperty(OwnCheckProperty, true);
  Actions.emplace_back(action);
  connect(action, &QAction::triggered, this, [this, action, id, trigger = std::move(trigger)](bool checked) {
    if (MayRun(id)) {
      trigger(checked);
    } else {
      // Its own tick was turned by the refused trigger: back as it was.
      if (action->isCheckable())
        action->setChecked(!checked);
      Update(action);
    }
    ScheduleUpdate();
  });
  Update(action);
}

void TCommandActions::Watch(QMenu* menu) {
  connect(menu, &QMenu::aboutToShow, this, [this, menu] {
    for (QAction* action : menu->actions())
      if (CommandOf(action) != 0)
        Update(action);
  });
  menu->installEventFilter(this);
}

QString TCommandActions::ReasonOf(const QAction* action) {
  return action ? action->property(ReasonProperty).toString() : QString();
}

void TCommandActions::ShowReason(QMenu& menu, QAction* action) const {
  // A menu shows no status tip for a greyed item (the style does not let it
  // become the current one): the reason goes to the status line the way a
  // status tip does, through the first widget below the menus, which hands
  // it on to its window.
  const QString reason = ReasonOf(action);
  if (!action || action->isEnabled() || reason.isEmpty())
    return;
  QWidget* shownFrom = menu.parentWidget();
  while (qobject_cast<QMenu*>(shownFrom))
    shownFrom = shownFrom->parentWidget();
  QStatusTipEvent tip(reason);
  QCoreApplication::sendEvent(shownFrom ? shownFrom : &menu, &tip);
}

bool TCommandActions::AnswerGreyedKey(QWidget& window, const QKeyEvent& key) {
  // An enabled action's key is taken by its shortcut before any widget
  // sees it: what arrives here is a greyed one's.
  const auto greyed = std::find_if(Actions.begin(), Actions.end(), [&](const QPointer<QAction>& action) {
    return action && !action->isEnabled() && IsShortcutOf(*action, key) && WindowOf(*action) == &window;
  });
  if (greyed == Actions.end())
    return false;
  QAction* action = *greyed;
  const unsigned id = CommandOf(action);
  TCommandEnabler enabler(id);
  CommandChain.Enable(enabler);
  // The window's state moved on since the item was greyed, or its handler
  // answers the key itself: the command goes to it.
  if (enabler.GetEnabled() || enabler.IsKeyLetThrough()) {
    CommandChain.Route(id);
    ScheduleUpdate();
    return true;
  }
  Update(action);
  if (const QString reason = ReasonOf(action); !reason.isEmpty()) {
    QStatusTipEvent tip(reason);
    QCoreApplication::sendEvent(&window, &tip);
  }
  return true;
}

void TCommandActions::UpdateAll() {
  StateTimer->stop();
  std::erase_if(Actions, [](const QPointer<QAction>& action) { return action.isNull(); });
  for (const QPointer<QAction>& action : Actions)
    Update(action);
}

void TCommandActions::ScheduleUpdate() {
  if (!IdleTimer->isActive())
    IdleTimer->start();
}

void TCommandActions::ScheduleStateUpdate() {
  if (!IdleTimer->isActive() && !StateTimer->isActive())
    StateTimer->start();
}

void TCommandActions::SetStateUpdateMs(int ms) { StateTimer->setInterval(ms); }

void TCommandActions::Update(QAction* action) const {
  TCommandEnabler enabler(CommandOf(action));
  CommandChain.Enable(enabler);
  action->setEnabled(enabler.GetEnabled());
  if (action->isCheckable() && (enabler.IsCheckGiven() || !action->property(OwnCheckProperty).toBool()))
    action->setChecked(enabler.GetCheck() == TCommandEnabler::Checked);
  if (enabler.GetText())
    action->setText(QString::fromStdString(*enabler.GetText()));
  // A greyed command says why: on the status line when its menu item is
  // pointed at, and as the tool tip of its button.
  const QString reason = enabler.GetEnabled() ? QString() : QString::fromStdString(enabler.GetReason());
  if (reason == ReasonOf(action))
    return;
  if (!action->property(OwnToolTipProperty).isValid())
    action->setProperty(OwnToolTipProperty, action->toolTip() == action->iconText() ? QString() : action->toolTip());
  action->setProperty(ReasonProperty, reason);
  action->setToolTip(reason.isEmpty() ? action->property(OwnToolTipProperty).toString() : reason);
}

bool TCommandActions::eventFilter(QObject* watched, QEvent* event) {
  if (auto* menu = qobject_cast<QMenu*>(watched); menu && event->type() == QEvent::MouseMove) {
    // The menu follows the pointer first (it clears the status line when
    // the pointer leaves an item it can use), then a greyed item says why;
    // the event has reached the menu then, and goes nowhere else.
    static_cast<QObject*>(menu)->event(event);
    ShowReason(*menu, menu->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
    return true;
  }
  // A key that went up to its window untaken: a greyed command's key says
  // why nothing happens.
  if (event->type() == QEvent::KeyPress)
    if (auto* window = qobject_cast<QWidget*>(watched); window && window->isWindow() &&
                                                         AnswerGreyedKey(*window, *static_cast<QKeyEvent*>(event)))
      return true;
  // Input changes what a command may do, and so do the messages the
  // windows post to themselves (a sample that ends a run, a start that
  // follows its command): the actions follow once the loop is idle, after
  // posted messages a little later, so that a run's hundred samples a
  // second do not ask every enabler a hundred times.
  if (IsInput(event->type()))
    ScheduleUpdate();
  if (IsPostedMessage(*event)) {
    // Its handler may let the loop run (a progress window while tables
    // open), and an update due then sees the windows half-way: the actions
    // follow the state the handler leaves, asked after it returned. The
    // message goes nowhere else.
    watched->event(event);
    ScheduleStateUpdate();
    return true;
  }
  return QObject::eventFilter(watched, event);
}
