#pragma once

// Typing on the patient sheet as a user does: the text into an edit as one
// key (an empty text as Delete), then the focus leaves it; and a lab's
// first patient typed so.

#include "patients/PatientControls.h"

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

// Kiss Anna, A-1, born 1980.05.20., 165 cm and 58 kg: all the sheet needs
// besides her treating doctor.
inline void TypeTheFirstPatient(const QWidget& sheet) {
  using namespace PatientControl;
  TypeAndLeave(sheet, Name, "Kiss Anna");
  TypeAndLeave(sheet, Identifier, "A-1");
  TypeAndLeave(sheet, Date, "1980.05.20.");
  TypeAndLeave(sheet, Height, "165 cm");
  TypeAndLeave(sheet, Weight, "58 kg");
}
