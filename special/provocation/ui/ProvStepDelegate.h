#pragma once

// Draws the rows of the provocation's step list: the item's background
// and selection as the style draws them, then the row's values placed by
// the window in the cells of the headings above the list, not as one line
// of text whose characters drift from the columns.

#include <QStyledItemDelegate>

#include <functional>

class TProvStepDelegate final : public QStyledItemDelegate {
public:
  // Paints one row's values on the list's viewport: the row, its band in
  // the viewport's pixels, and whether it is selected.
  using TPaintRow = std::function<void(QPainter& painter, int row, const QRect& band, bool selected)>;

  TProvStepDelegate(TPaintRow paintRow, QObject* parent);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
  TPaintRow PaintRow;
};
