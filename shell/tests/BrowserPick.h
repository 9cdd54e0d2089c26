#pragma once

// The operator's pick in the measurement browser, for tests that route
// its command: once the browser is up it must list exactly one
// examination, which is selected and accepted.

#include "testing/ListViewRows.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

// Arms the pick; `listed` turns true once it was made. Route the browse
// command after this.
inline void PickTheOnlyExaminationWhenTheBrowserOpens(bool& listed) {
  QTimer::singleShot(0, [&listed] {
    auto* browser = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(browser, nullptr);
    auto* list = browser->findChild<QTableView*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(ListedRows(*list), 1);
    ChooseRow(*list, 0);
    listed = true;
    browser->accept();
  });
}

// Arms a pick of the lines `rows` of a browser that lists `listed`
// examinations (the others not chosen), then OK.
inline void PickExaminationsWhenTheBrowserOpens(int listed, std::vector<int> rows) {
  QTimer::singleShot(0, [listed, rows = std::move(rows)] {
    auto* browser = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(browser, nullptr);
    auto* list = browser->findChild<QTableView*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(ListedRows(*list), listed);
    list->clearSelection();
    for (const int row : rows)
      ChooseRow(*list, row);
    browser->accept();
  });
}
