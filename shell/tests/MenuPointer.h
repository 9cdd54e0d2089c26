#pragma once

// A menu item pointed at as a user does it: the menu that holds the item
// opens, the pointer comes onto the item from just above it, and the
// status line of the main window is read.

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTest>

#include <string>

namespace MenuPointer {

// The menu that shows `item`, null when none does.
inline QMenu* HolderOf(const QAction& item) {
  for (QObject* holder : item.associatedObjects())
    if (auto* menu = qobject_cast<QMenu*>(holder))
      return menu;
  return nullptr;
}

// The status line once the pointer rests on `item` in `menu`.
inline std::string StatusOn(QMainWindow& frame, QMenu& menu, QAction& item) {
  frame.statusBar()->clearMessage();
  menu.popup(frame.mapToGlobal(QPoint(10, 10)));
  if (!QTest::qWaitForWindowExposed(&menu))
    return "the menu did not open";
  const QPoint at = menu.actionGeometry(&item).center();
  QTest::mouseMove(&menu, at - QPoint(0, 1));
  QTest::mouseMove(&menu, at);
  QApplication::processEvents();
  const std::string shown = frame.statusBar()->currentMessage().toStdString();
  menu.close();
  QApplication::processEvents();
  return shown;
}

}  // namespace MenuPointer
