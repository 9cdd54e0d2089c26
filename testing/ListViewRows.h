#pragma once

// A list's rows as a user meets them: how many it lists, the text of one
// (the cells it shows, side by side), and choosing one as a click with
// Ctrl would (the others stay as they are). A list view shows one column
// of its model, a table view every column it does not hide.

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QListView>
#include <QString>
#include <QStringList>
#include <QTableView>

#include <vector>

inline std::vector<int> ListedColumns(const QAbstractItemView& list) {
  if (const auto* one = qobject_cast<const QListView*>(&list))
    return {one->modelColumn()};
  std::vector<int> columns;
  const auto* table = qobject_cast<const QTableView*>(&list);
  for (int column = 0; column < list.model()->columnCount(); ++column)
    if (table == nullptr || !table->isColumnHidden(column))
      columns.push_back(column);
  return columns;
}

inline int ListedRows(const QAbstractItemView& list) { return list.model()->rowCount(); }

inline QModelIndex ListedIndex(const QAbstractItemView& list, int row) {
  return list.model()->index(row, ListedColumns(list).front());
}

inline QString ListedText(const QAbstractItemView& list, int row) {
  QStringList cells;
  for (const int column : ListedColumns(list))
    cells << list.model()->index(row, column).data().toString();
  return cells.join(' ');
}

inline void ChooseRow(QAbstractItemView& list, int row, bool chosen = true) {
  list.selectionModel()->select(ListedIndex(list, row), (chosen ? QItemSelectionModel::Select
                                                                : QItemSelectionModel::Deselect) |
                                                            QItemSelectionModel::Rows);
}
