#include "measure/window/ParamListView.h"

#include "common/KindTraits.h"
#include "measure/results/ParamList.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include <algorithm>
#include <utility>

TParamListView::TParamListView(TParamList& list, QWidget* parent) : QListWidget(parent), List(list) {
  setObjectName(QString::number(TCalibList::ControlId));
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  setSelectionMode(QAbstractItemView::NoSelection);
  setFocusPolicy(Qt::NoFocus);
  // Every kind but rhinomanometry keeps its scroll bar, disabled when not needed.
  setVerticalScrollBarPolicy(RunsOnRhinomanometer(list.GetTestKind()) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn);
  List.OnChanged = [this] { Refresh(); };
  Refresh();
}

TParamListView::~TParamListView() { List.OnChanged = nullptr; }

void TParamListView::Hold(bool held) {
  Held = held;
  if (!Held && std::exchange(ChangedWhileHeld, false))
    Refresh();
}

void TParamListView::Refresh() {
  if (Held) {
    ChangedWhileHeld = true;
    return;
  }
  const TListFont& chosen = List.GetFont();
  QFont font(QString::fromLatin1(TListFont::Face));
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  font.setPointSize(chosen.Points);
  font.setWeight(QFont::Bold);
  setFont(font);
  clear();
  for (const std::string& line : List.GetLines())
    addItem(QString::fromStdString(line));
  FitRhinoLines();
  TextStart.reset();
}

void TParamListView::FitRhinoLines() {
  // The nasal table's lines are read across their columns, the second
  // pair's sum last: on a narrow window the font gives way rather than the
  // table scrolling that column out of sight. Its headings take the font
  // from the list (TextGrid).
  if (List.GetTestKind() != 6)
    return;
  const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
  int longest = 0;
  for (const std::string& line : List.GetLines())
    longest = std::max(longest, static_cast<int>(line.size()));
  QFont fitted = font();
  fitted.setPointSize(List.GetFont().Points);
  while (fitted.pointSize() > 6 &&
         QFontMetrics(fitted).horizontalAdvance(QString(longest, '0')) + margin > viewport()->width())
    fitted.setPointSize(fitted.pointSize() - 1);
  if (fitted != font())
    setFont(fitted);
}

MeasureTexts::TListGrid TParamListView::TextGrid(const QWidget& ancestor) const {
  if (!TextStart) {
    // An item's text starts a focus-frame margin and one pixel into its cell.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int cell = count() > 0 ? visualItemRect(item(0)).left() : 0;
    TextStart = TTextStart{cell + margin, QFontInfo(font()).pixelSize()};
  }
  // Where the list stands in the window is asked each time: cheap, and a
  // move of the list tells the list nothing.
  const int left = viewport()->mapTo(&ancestor, QPoint(TextStart->Left, 0)).x();
  return {left, {TListFont::Face, TextStart->PixelSize, TListFont::Weight}};
}

void TParamListView::resizeEvent(QResizeEvent* event) {
  QListWidget::resizeEvent(event);
  FitRhinoLines();
  TextStart.reset();
}

void TParamListView::changeEvent(QEvent* event) {
  QListWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
    TextStart.reset();
}

void TParamListView::scrollContentsBy(int dx, int dy) {
  QListWidget::scrollContentsBy(dx, dy);
  if (dx != 0)
    TextStart.reset();
}

void TParamListView::rowsInserted(const QModelIndex& parent, int start, int end) {
  QListWidget::rowsInserted(parent, start, end);
  TextStart.reset();
}

void TParamListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
  QListWidget::rowsAboutToBeRemoved(parent, start, end);
  TextStart.reset();
}

QCursor TParamListView::ZoomCursor() {
  QPixmap picture(32, 32);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::white, 5));
  painter.drawEllipse(QPointF(12, 12), 8, 8);
  painter.drawLine(QPointF(18, 18), QPointF(28, 28));
  painter.setPen(QPen(Qt::black, 2.5));
  painter.drawEllipse(QPointF(12, 12), 8, 8);
  painter.drawLine(QPointF(18, 18), QPointF(28, 28));
  painter.drawLine(QPointF(8, 12), QPointF(16, 12));
  painter.drawLine(QPointF(12, 8), QPointF(12, 16));
  painter.end();
  return QCursor(picture, 12, 12);
}

void TParamListView::mouseMoveEvent(QMouseEvent* event) {
  QListWidget::mouseMoveEvent(event);
  const QPoint at = event->position().toPoint();
  switch (List.EvMouseMove(at.x(), at.y())) {
  case TParamList::TCursorChange::Zoom: viewport()->setCursor(ZoomCursor()); break;
  case TParamList::TCursorChange::Arrow: viewport()->setCursor(Qt::ArrowCursor); break;
  case TParamList::TCursorChange::None: break;
  }
}

void TParamListView::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->button() != Qt::LeftButton || !List.EvLButtonDown(at.x(), at.y()))
    QListWidget::mousePressEvent(event);
}
