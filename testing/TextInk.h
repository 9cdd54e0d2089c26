#pragma once

// Where the glyphs of a recorded text stand, as the painter surface places
// them (a text in a box aligned across and centred up and down, a text at
// a point hanging from it), measured with the fonts the screen or the
// printer draws: the box of the ink itself, edges included.

#include "platform/basekit/ui/ScreenFont.h"
#include "testing/RecordingSurface.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QString>

// `device`: the screen's image whose resolution the fonts take; none for
// the printer's layout units.
inline TRect TextInk(const TRecordingSurface::TCall& call, const QPaintDevice* device = nullptr) {
  const QFontMetrics metrics =
      device != nullptr ? QFontMetrics(MakeFont(call.Style.Font), device) : QFontMetrics(MakeFont(call.Style.Font));
  const QString drawn = QString::fromStdString(call.Text);
  const int advance = metrics.horizontalAdvance(drawn);
  int left = 0, baseline = 0;
  if (call.Kind == TRecordingSurface::TKind::TextInRect) {
    const TRect& box = call.Rect;
    left = call.Style.Align == TTextAlign::Left    ? box.Left
           : call.Style.Align == TTextAlign::Right ? box.Right - advance
                                                   : box.Left + (box.Width() - advance) / 2;
    baseline = box.Top + (box.Height() - metrics.height()) / 2 + metrics.ascent();
  } else if (!call.Points.empty()) {
    left = call.Points[0].X;
    baseline = call.Points[0].Y + metrics.ascent();
  }
  const QRect ink = metrics.tightBoundingRect(drawn).translated(left, baseline);
  return {ink.left(), ink.top(), ink.right(), ink.bottom()};
}
