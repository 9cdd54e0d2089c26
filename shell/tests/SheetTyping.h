#pragma once

// Typing on the patient sheet as a user does: the text into an edit as one
// key (an empty text as Delete), then the focus leaves it.

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

inline void TypeAndLeave(const QWidget& sheet, int id, const std::string& text) {
  auto* edit = sheet.findChild<QLineEdit*>(QString::number(id));
  ASSERT_NE(edit, nullptr) << id;
  edit->selectAll();
  QKeyEvent key(QEvent::KeyPress, text.empty() ? Qt::Key_Delete : Qt::Key_unknown, Qt::NoModifier,
                QString::fromStdString(text));
  QApplication::sendEvent(edit, &key);
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(edit, &out);
}
