/*
 * A list-item delegate that draws each row's background, selection and focus through the style
 * with the item's text removed. It then hands the row's number, band and selected state to a
 * callback that draws the values.
 */
#include "special/provocation/ui/ProvStepDelegate.h"

#include <QApplication>
#include <QPainter>

TProvStepDelegate::TProvStepDelegate(TPaintRow paintRow, QObject* parent)
    : QStyledItemDelegate(parent), PaintRow(std::move(paintRow)) {}

// The copy is filled from the index and its text is cleared, so the style draws everything except
// the string. When the option has no widget, the application's style is used. The callback is
// skipped when it is empty.
void TProvStepDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem background = option;
  initStyleOption(&background, index);
  background.text.clear();
  const QStyle* style = background.widget ? background.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &background, painter, background.widget);
  if (PaintRow)
    PaintRow(*painter, index.row(), option.rect, (option.state & QStyle::State_Selected) != 0);
}
