#pragma once

// Binds menu items and tool-bar buttons (QActions) to the command chain: a
// triggered action sends its command id along the chain when the chain's
// enablers allow it at that moment, and before a menu opens and whenever
// the event loop goes idle after input or a posted message, every bound
// action asks the chain's enablers for its enabled and checked state. The
// key of a greyed command, which no widget of its window took, says why
// the command is off on the status line, as pointing at its item does,
// unless its enabler lets the key through to a handler that answers it.

#include "platform/framework/CommandChain.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QKeyEvent;
class QMenu;
class QTimer;
class QWidget;

class TCommandActions final : public QObject {
public:
  TCommandActions(TCommandChain chain, QObject* parent);

  // The command id of an action bound here, 0 for none.
  static unsigned CommandOf(const QAction* action);

  void Bind(QAction* action, unsigned id);
  // An action that does its own work when triggered (a tool-bar button
  // that sends its number to the window it belongs to) and keeps its own
  // tick unless an enabler gives one; the enablers still decide whether it
  // may be used.
  void BindOwned(QAction* action, unsigned id, std::function<void(bool checked)> trigger);
  // Updates the menu's actions each time it is about to be shown.
  void Watch(QMenu* menu);

  // Offers every bound action to the enablers now.
  void UpdateAll();
  // Asks for an update once the event loop is idle.
  void ScheduleUpdate();
  // Asks for an update after a posted message, at most one in `ms`.
  void ScheduleStateUpdate();
  void SetStateUpdateMs(int ms);
  static constexpr int DefaultStateUpdateMs = 50;

  const TCommandChain& Chain() const { return CommandChain; }

  // Why a bound action is greyed, as its enabler said; empty when it is
  // not, or nobody said.
  static QString ReasonOf(const QAction* action);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Update(QAction* action) const;
  // The reason of a greyed item pointed at in `menu`, on the status line.
  void ShowReason(QMenu& menu, QAction* action) const;
  // A key pressed in `window` that no widget took: when it is the key of a
  // greyed command there, the command goes along the chain if the enablers
  // allow it by now or let the key through, else its reason goes to the
  // status line. True when the key was the command's.
  bool AnswerGreyedKey(QWidget& window, const QKeyEvent& key);
  // What the enablers say of the command now.
  bool MayRun(unsigned id) const;

  TCommandChain CommandChain;
  std::vector<QPointer<QAction>> Actions;
  QTimer* IdleTimer;
  QTimer* StateTimer;
};
