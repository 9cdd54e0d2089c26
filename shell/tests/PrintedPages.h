#pragma once

// The pages of the printout the program is about to print, drawn onto
// recording surfaces with the fonts the printer draws, and what a reader
// would see wrong on them: a text wider than its box (the printer cuts it
// there) or a text whose ink touches a rule or a frame's edge.

#include "common/CommandNumbers.h"
#include "platform/basekit/ui/PrintOptionsDialog.h"
#include "platform/basekit/ui/ScreenFont.h"
#include "records/window/ApxPreviewWin.h"
#include "records/window/OwnPrinter.h"
#include "records/PrintManager.h"
#include "testing/CurvesInFrames.h"
#include "testing/RecordingSurface.h"
#include "testing/TextInk.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The printout's pages as the preview offers them (print options answered
// with their first button), each recorded on a surface of the printer's
// page in layout units.
inline std::vector<TRecordingSurface> RecordPrintedPages(QPrinter& printer,
                                                         const std::function<bool(unsigned)>& route) {
  std::vector<TRecordingSurface> pages;
  bool previewed = false;
  QTimer::singleShot(0, [&] {
    auto* options = dynamic_cast<TPrintOptionsDialog*>(QApplication::activeModalWidget());
    if (options != nullptr) {
      QTimer::singleShot(0, [&] {
        auto* preview = dynamic_cast<TApxPreviewWin*>(QApplication::activeModalWidget());
        if (preview == nullptr) {
          ADD_FAILURE() << "no preview";
          return;
        }
        previewed = true;
        TApxPrintout& printout = preview->GetPrintout();
        const QRect window = printout.PageWindow(printer.pageLayout().paintRectPixels(printer.resolution()));
        const TSize size{window.width(), window.height()};
        // Texts measure as the printer's fonts measure them.
        const auto measure = [](std::string_view text, const TFontSpec& font) {
          const QFontMetrics metrics(MakeFont(font));
          return TSize{metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))),
                       metrics.height()};
        };
        TRecordingSurface counting(size);
        counting.Measure = measure;
        const short count = printout.GetManager().GetPageCount(counting, size.Height);
        for (short page = 1; page <= count; ++page) {
          pages.emplace_back(size);
          pages.back().Measure = measure;
          printout.GetManager().Paint(pages.back(), page, count);
        }
        preview->done(2);
      });
      options->findChild<QPushButton*>("1")->click();
      return;
    }
    ADD_FAILURE() << "no print options";
  });
  route(CM_FILEPRINTPREVIEW);
  EXPECT_TRUE(previewed) << "the preview was shown";
  return pages;
}

// The diagrams' frames of a printed page: the boxes of the axes, each a
// horizontal and a vertical line (pen one unit wide, longer than a tick)
// that meet, with the lines that meet them.
inline std::vector<TRect> PrintedDiagramFrames(const TRecordingSurface& page,
                                               const std::function<bool(TColor)>& curve) {
  struct TAxis {
    TPoint From, To;
    bool Horizontal;
  };
  std::vector<TAxis> axes;
  for (const auto& call : page.Calls) {
    if (call.Kind != TRecordingSurface::TKind::Line || call.Points.size() != 2 || curve(call.Pen.Color) ||
        call.Pen.Width > 1)
      continue;
    const TPoint a = call.Points[0], b = call.Points[1];
    const bool horizontal = a.Y == b.Y, vertical = a.X == b.X;
    if ((horizontal && std::abs(a.X - b.X) > 40) || (vertical && std::abs(a.Y - b.Y) > 40))
      axes.push_back({{std::min(a.X, b.X), std::min(a.Y, b.Y)}, {std::max(a.X, b.X), std::max(a.Y, b.Y)}, horizontal});
  }
  const auto meet = [](const TAxis& h, const TAxis& v) {
    return h.From.X <= v.From.X && v.From.X <= h.To.X && v.From.Y <= h.From.Y && h.From.Y <= v.To.Y;
  };
  std::vector<TRect> frames;
  for (const TAxis& h : axes)
    for (const TAxis& v : axes)
      if (h.Horizontal && !v.Horizontal && meet(h, v))
        frames.push_back({std::min(h.From.X, v.From.X), std::min(h.From.Y, v.From.Y), std::max(h.To.X, v.To.X),
                          std::max(h.To.Y, v.To.Y)});
  return frames;
}

// The texts of a page that a reader finds cut or touching a line, and the
// curves that leave their diagram's frame or run over a text, as
// "text: why" and "a curve ...".
inline std::vector<std::string> PrintedPageFaults(const TRecordingSurface& page) {
  struct TRule {
    TPoint From, To;
    int Width;
    TColor Colour;
  };
  // The curves' pens (the actual test or first stage, the pre test or
  // provoked stage, the second stage): a curve over a label is a curve
  // leaving its diagram, not a rule.
  const auto curve = [](TColor c) {
    return c == TColor(0, 0, 255) || c == TColor(128, 0, 0) || c == TColor(255, 0, 255);
  };
  std::vector<TRule> rules;
  for (const auto& call : page.Calls) {
    if (curve(call.Pen.Color))
      continue;
    if (call.Kind == TRecordingSurface::TKind::Line && call.Points.size() == 2 &&
        (call.Points[0].X == call.Points[1].X || call.Points[0].Y == call.Points[1].Y))
      rules.push_back({call.Points[0], call.Points[1], std::max(1, call.Pen.Width), call.Pen.Color});
    if (call.Kind == TRecordingSurface::TKind::FrameRect) {
      const TRect& r = call.Rect;
      const int w = std::max(1, call.Pen.Width);
      rules.push_back({{r.Left, r.Top}, {r.Right - 1, r.Top}, w, call.Pen.Color});
      rules.push_back({{r.Left, r.Bottom - 1}, {r.Right - 1, r.Bottom - 1}, w, call.Pen.Color});
      rules.push_back({{r.Left, r.Top}, {r.Left, r.Bottom - 1}, w, call.Pen.Color});
      rules.push_back({{r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1}, w, call.Pen.Color});
    }
  }
  std::vector<std::string> faults;
  for (const auto& call : page.Calls) {
    const bool inRect = call.Kind == TRecordingSurface::TKind::TextInRect;
    if (!inRect && call.Kind != TRecordingSurface::TKind::TextAt)
      continue;
    const QString text = QString::fromStdString(call.Text).trimmed();
    if (text.isEmpty())
      continue;
    const QFontMetrics metrics(MakeFont(call.Style.Font));
    const QString drawn = QString::fromStdString(call.Text);
    const int advance = metrics.horizontalAdvance(drawn);
    int left = 0, baseline = 0;
    if (inRect) {
      const TRect& box = call.Rect;
      if (advance > box.Width())
        faults.push_back(call.Text + ": wider than its box (" + std::to_string(advance) + " > " +
                         std::to_string(box.Width()) + ")");
      left = call.Style.Align == TTextAlign::Left    ? box.Left
             : call.Style.Align == TTextAlign::Right ? box.Right - advance
                                                     : box.Left + (box.Width() - advance) / 2;
      baseline = box.Top + (box.Height() - metrics.height()) / 2 + metrics.ascent();
    } else {
      left = call.Points[0].X;
      baseline = call.Points[0].Y + metrics.ascent();
    }
    // The ink of the glyphs themselves, not the font's line box.
    const QRect ink = metrics.tightBoundingRect(drawn).translated(left, baseline);
    for (const TRule& rule : rules) {
      const int half = rule.Width / 2;
      const int x1 = std::min(rule.From.X, rule.To.X) - half, x2 = std::max(rule.From.X, rule.To.X) + half;
      const int y1 = std::min(rule.From.Y, rule.To.Y) - half, y2 = std::max(rule.From.Y, rule.To.Y) + half;
      // Touching: no free unit between the ink and the line.
      if (ink.left() <= x2 + 1 && x1 <= ink.right() + 1 && ink.top() <= y2 + 1 && y1 <= ink.bottom() + 1) {
        faults.push_back(call.Text + " (ink " + std::to_string(ink.left()) + ", " + std::to_string(ink.top()) + " to " +
                         std::to_string(ink.right()) + ", " + std::to_string(ink.bottom()) +
                         "): touches the line from (" + std::to_string(rule.From.X) + ", " +
                         std::to_string(rule.From.Y) + ") to (" + std::to_string(rule.To.X) + ", " +
                         std::to_string(rule.To.Y) + ") in " + std::to_string(rule.Colour.R) + "," +
                         std::to_string(rule.Colour.G) + "," + std::to_string(rule.Colour.B));
        break;
      }
    }
  }
  // The curves: each inside its diagram's frame and off every text. A
  // legend's sample line stands in its name's row ("Act. ", "Pre. ",
  // "Prov. ", "Base", "Prov", the stage's), out of every diagram.
  std::vector<TRect> frames = PrintedDiagramFrames(page, curve);
  for (const auto& call : page.Calls) {
    const QString name = QString::fromStdString(call.Text).trimmed();
    const bool legend = call.Kind == TRecordingSurface::TKind::TextInRect && !name.isEmpty() && name.size() <= 5 &&
                        call.Rect.Height() <= 12 && call.Rect.Width() > 400;
    if (legend)
      frames.push_back(call.Rect);
  }
  const std::vector<CurvesInFrames::TSegment> segments =
      CurvesInFrames::CurveSegments(page, [&curve](const TPen& pen) { return curve(pen.Color); });
  for (std::string& fault : CurvesInFrames::OutsideTheirFrames(segments, frames))
    faults.push_back(std::move(fault));
  // The box's loops pass through their own zero pressure, which their
  // numbers count from and where their zero flow is read: they may cross
  // that "0" (no other diagram writes a 0).
  const auto zero = [](const std::string& text) { return QString::fromStdString(text).trimmed() == "0"; };
  for (std::string& fault :
       CurvesInFrames::OverTexts(page, segments, [](const auto& call) { return TextInk(call); }, 5, zero))
    faults.push_back(std::move(fault));
  return faults;
}
