/*
 * Draws the trend through a QPainter in an 800 × 600 design space, both for the screen and for
 * printed pages. PaintScreen fills the panels and writes the patient and reference lines. It then
 * draws the axes, the curves and the marker, and writes the parameter heads last, because
 * DrawCurves sets the `drawn` flags that give each head its curve's colour. PaintPrintPage follows
 * a page plan: a table of heads and rows, and a graph with a legend, dotted or solid curves and
 * dates under its axis. Positions come from TrendGeometry. Curves are plotted at the rounded
 * percentage the columns print, so the graph agrees with the table.
 */
#include "trend/TrendPainter.h"

#include "platform/basekit/Message.h"
#include "trend/TrendGeometry.h"
#include "trend/TrendModel.h"
#include "trend/TrendParams.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

std::array<QColor, 5> TTrendColors::PrintCurves() {
  // These are the slot colours of printed curves and legend samples, in slot order.
  return {QColor(0x00, 0x80, 0x00), QColor(0x00, 0x80, 0x80), QColor(0xFF, 0x00, 0xFF), QColor(0xFF, 0x00, 0x00),
          QColor(0x00, 0x00, 0xFF)};
}

namespace TrendPainter {
namespace {

// These are the x positions of the screen's column rules. Slot i lies between bounds i and i + 1,
// so six bounds fence five columns.
constexpr std::array<double, 6> ScreenBounds = {190, 290, 395, 498, 603, 705};

enum class TAlign { Left, Centre, Right };

QFont Font(const char* family, double points, bool bold = true) {
  QFont font(family);
  // Points on the 800 × 600 design screen of 96 dots per inch.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0))));
  font.setBold(bold);
  return font;
}

void WriteText(QPainter& p, const std::string& text, const QRectF& box, TAlign align, const QColor& background,
               const QColor& colour, const QFont& font) {
  // An invalid, default-constructed QColor means the box is not filled; the printed pieces rely on
  // this.
  if (background.isValid())
    p.fillRect(box, background);
  p.setFont(font);
  p.setPen(colour);
  const int flags = Qt::TextSingleLine | Qt::AlignVCenter |
                    (align == TAlign::Left ? Qt::AlignLeft : align == TAlign::Right ? Qt::AlignRight : Qt::AlignHCenter);
  p.drawText(box, flags, QString::fromStdString(text));
}

QFont Mono(double points) { return Font("Liberation Mono", points); }

// Paper kept between a column's unit and each of its rules.
constexpr double UnitMargin = 3;

// The graph is hidden only in relative mode without predicted mode.
bool ShowsGraph(const TTrendModel& model) { return !(model.Relative() && !model.Predicted()); }

void DrawLine(QPainter& p, double x0, double y0, double x1, double y1) { p.drawLine(QPointF(x0, y0), QPointF(x1, y1)); }

void DrawGrid(QPainter& p, const TTrendGraphFrame& frame, const QColor& colour) {
  // Width 0 gives a cosmetic one-pixel pen; the dashes are 2 on and 4 off.
  QPen pen(colour, 0);
  pen.setDashPattern({2, 4});
  p.setPen(pen);
  // Nine horizontals are spaced 20 apart from Top. The middle one, k = 4, is skipped because
  // DrawAxes draws the axis there.
  for (int k = 0; k <= 8; ++k)
    if (k != 4)
      DrawLine(p, frame.Origin, frame.Top + 20 * k, frame.Origin + frame.AxisWidth, frame.Top + 20 * k);
  // Ten verticals are spaced one Division apart; the origin is left out because the value axis
  // stands on it.
  for (int j = 1; j <= 10; ++j)
    DrawLine(p, frame.Origin + frame.Division() * j, frame.Top, frame.Origin + frame.Division() * j,
             frame.Top + TTrendGraphFrame::Height);
}

void DrawAxes(QPainter& p, const TTrendGraphFrame& frame, int zoom, bool grid, const QColor& axis, const QColor& gridColour,
              const QColor& background) {
  if (grid)
    DrawGrid(p, frame, gridColour);
  p.setPen(QPen(axis, 1));
  DrawLine(p, frame.Origin, frame.Top, frame.Origin, frame.Top + TTrendGraphFrame::Height);
  // Ticks of ±4 units mark every 20 units along the value axis.
  for (int k = 0; k <= 8; ++k)
    DrawLine(p, frame.Origin - 4, frame.Top + 20 * k, frame.Origin + 4, frame.Top + 20 * k);
  const double middle = frame.Top + TTrendGraphFrame::Height / 2;
  DrawLine(p, frame.Origin, middle, frame.Origin + frame.AxisWidth, middle);
  for (int j = 0; j <= 10; ++j)
    DrawLine(p, frame.Origin + frame.Division() * j, middle - 4, frame.Origin + frame.Division() * j, middle + 4);
  const int factor = TTrendModel::ZoomFactor(zoom);
  char label[16];
  // The top label shows 100 divided by the zoom factor in integer arithmetic, so factor 2 gives "
  // 50 %" and factor 5 gives "  20 %". The bottom label shows the negative.
  std::snprintf(label, sizeof label, "%4d %%", 100 / factor);
  WriteText(p, label, QRectF(frame.Origin + 5, frame.Top - 5, 50, 20), TAlign::Left, background, axis, Font("Liberation Mono", 8));
  std::snprintf(label, sizeof label, "%4d %%", -100 / factor);
  WriteText(p, label, QRectF(frame.Origin + 5, frame.Top + 150, 50, 20), TAlign::Left, background, axis, Font("Liberation Mono", 8));
}

void DrawCurves(QPainter& p, const TTrendPageContext& c, const TTrendGraphFrame& frame, int zoom,
                const std::array<QColor, 5>& colours, bool dotted, std::array<bool, 5>& drawn) {
  const auto& lines = c.Model.Lines();
  const std::vector<double> xs = TrendGeometry::LineXs(lines, c.DatePicture, frame);
  const int factor = TTrendModel::ZoomFactor(zoom);
  for (int slot = 0; slot < TrendSlots; ++slot) {
    if (c.Model.Params[slot] == TrendParams::Empty)
      continue;
    p.setPen(QPen(colours[slot], 2, Qt::SolidLine, Qt::FlatCap));
    // Each segment joins line i - 1 to line i, so a list with a single line draws no curve.
    for (std::size_t i = 1; i < lines.size(); ++i) {
      const TTrendSegment segment{
        {xs[i - 1], TrendGeometry::PercentY(TrendLine::ShownPercent(lines[i - 1].Percents[slot]), factor, frame)},
        {xs[i], TrendGeometry::PercentY(TrendLine::ShownPercent(lines[i].Percents[slot]), factor, frame)}};
      // A segment wholly outside the frame is skipped; one that crosses the edge is cut to it.
      const auto clipped = TrendGeometry::Clip(segment, frame);
      if (!clipped)
        continue;
      // When dotted, the slot is passed to DashPieces as its pattern; otherwise every slot passes
      // 0.
      for (const TTrendSegment& piece : TrendGeometry::DashPieces(*clipped, dotted ? slot : 0))
        DrawLine(p, piece.From.X, piece.From.Y, piece.To.X, piece.To.Y);
      // The flag is set only when at least one piece of the slot was drawn.
      drawn[slot] = true;
    }
  }
}

std::string ReferenceText(const TTrendModel& model) {
  std::array<float, TrendSlots> percents{};
  for (int slot = 0; slot < TrendSlots; ++slot)
    percents[slot] = model.Params[slot] == TrendParams::Empty ? 0 : 100;
  return TrendLine::Format(model.Reference(), percents, model.Params);
}

void WriteHeads(QPainter& p, const TTrendPageContext& c, const double* bounds, double top, double unitBottom,
                const QColor& background, const std::array<QColor, 5>* drawnColours,
                const std::array<bool, 5>& drawn, const QColor& textColour) {
  for (int slot = 0; slot < TrendSlots; ++slot) {
    const short number = c.Model.Params[slot];
    if (number == TrendParams::Empty)
      continue;
    // Print passes no colours, so its heads stay in the text colour.
    const QColor colour = drawnColours && drawn[slot] ? (*drawnColours)[slot] : textColour;
    WriteText(p, std::string(TrendParams::Name(number)), QRectF(QPointF(bounds[slot], top), QPointF(bounds[slot + 1], top + 16)),
              TAlign::Centre, background, colour, Mono(10));
    // The diffusion's and the box's long units take a smaller size, and a
    // smaller one yet where even that would reach the column's rules.
    const std::string unit(TrendParams::Unit(number));
    double unitPoints = (number == 309 || number == 409) ? 9 : (number == 310 || number == 410) ? 7 : 10;
    // A margin is kept on each side of the column, so a column 100 units wide leaves 94 for the
    // unit.
    const double room = bounds[slot + 1] - bounds[slot] - 2 * UnitMargin;
    // The size drops one point at a time until the unit fits or 5 points is reached. At 5 points
    // the unit is drawn even if it is still too wide.
    while (unitPoints > 5 && QFontMetricsF(Mono(unitPoints)).horizontalAdvance(QString::fromStdString(unit)) > room)
      --unitPoints;
    WriteText(p, unit, QRectF(QPointF(bounds[slot], top + 16), QPointF(bounds[slot + 1], unitBottom)), TAlign::Centre,
              background, colour, Mono(unitPoints));
  }
}

}  // namespace

std::string PatientLine(const TMessage* messages, const PREDICTED_DATA& patient) {
  // Without a message table, only the name is shown.
  if (!messages)
    return patient.GetName();
  // A nonzero Unit splits Height into quotient and remainder by 12: a height of 70 gives "5" and
  // "10".
  if (patient.Unit != 0)
    return messages->Format(51, {patient.GetName(), std::to_string(patient.Age), std::to_string(patient.Height / 12),
                                 std::to_string(patient.Height % 12), std::to_string(patient.Weight)});
  return messages->Format(50, {patient.GetName(), std::to_string(patient.Age), std::to_string(patient.Height),
                               std::to_string(patient.Weight)});
}

void PaintScreen(QPainter& p, const TTrendPageContext& c, std::array<bool, 5>& drawn) {
  const TTrendColors& colors = c.Colors;
  // The image is stretched over the whole design screen; without one, the page is plain grey.
  if (c.Background && !c.Background->isNull())
    p.drawImage(QRectF(0, 0, 800, 600), *c.Background);
  else
    p.fillRect(QRectF(0, 0, 800, 600), QColor(0xC0, 0xC0, 0xC0));
  for (const QRectF box : {QRectF(QPointF(9, 8), QPointF(741, 27)), QRectF(QPointF(9, 35), QPointF(741, 59)),
                           QRectF(QPointF(9, 67), QPointF(741, 276))})
    p.fillRect(box, colors.HeaderBackground);
  p.fillRect(QRectF(QPointF(9, 283), QPointF(741, 456)), colors.PlotBackground);

  WriteText(p, PatientLine(c.Messages, c.Patient), QRectF(QPointF(17, 8), QPointF(741, 27)), TAlign::Left,
            colors.HeaderBackground, colors.HeaderText, Font("Liberation Serif", 10));
  p.setPen(QPen(Qt::black, 2));
  // The column rules cross only the heads band, from 67 to 102.
  for (const double x : ScreenBounds)
    DrawLine(p, x, 67, x, 102);

  const TTrendModel& model = c.Model;
  if (ShowsGraph(model)) {
    // The reference line appears only in absolute mode once a reference exists.
    if (!model.Predicted() && model.ReferenceTaken())
      WriteText(p, ReferenceText(model), QRectF(QPointF(14, 35), QPointF(741, 59)), TAlign::Left, colors.HeaderBackground,
                Qt::black, Mono(10));
    const TTrendGraphFrame frame = TTrendGraphFrame::Screen();
    DrawAxes(p, frame, model.Zoom, model.Grid, colors.Axis, colors.Grid, colors.PlotBackground);
    DrawCurves(p, c, frame, model.Zoom, colors.Curves, false, drawn);
    // The marker is drawn only while its index falls inside the list.
    if (model.Count() > 0 && model.MarkerIndex() < model.Count()) {
      const auto xs = TrendGeometry::LineXs(model.Lines(), c.DatePicture, frame);
      p.setPen(QPen(colors.Axis, 1));
      const double x = xs[static_cast<std::size_t>(model.MarkerIndex())];
      DrawLine(p, x, 289, x, 289 + TTrendGraphFrame::Height);
    }
  }
  // The heads are written after DrawCurves, which sets the flags of the curves it drew.
  WriteHeads(p, c, ScreenBounds.data(), 67, 96, colors.HeaderBackground, &colors.Curves, drawn, colors.HeaderText);
}

namespace {

constexpr std::array<double, 6> PrintBounds = {232, 328, 425, 522, 620, 718};
// This is the fill of every other table row.
const QColor Shade(0xDF, 0xDF, 0xDF);

void WritePieces(QPainter& p, const std::vector<TrendPrint::TPiece>& pieces, double top, double height, bool shaded) {
  if (shaded)
    p.fillRect(QRectF(51, top, 690, height), Shade);
  for (const auto& piece : pieces)
    WriteText(p, piece.Text, QRectF(QPointF(piece.Left, top), QPointF(piece.Right, top + height)), TAlign::Centre,
              QColor(), Qt::black, Mono(9));
}

// The top band of 40 holds the reference and the next 40 hold the heads. Rows start at
// HeaderHeight below the table top.
void PrintTable(QPainter& p, const TTrendPageContext& c, const TTrendPrintPage& page) {
  const TTrendModel& model = c.Model;
  const double top = page.TableTop;
  p.setPen(QPen(Qt::black, 1));
  DrawLine(p, 51, top, 741, top);
  DrawLine(p, 51, top + 40, 741, top + 40);
  DrawLine(p, 51, top + 80, 741, top + 80);
  // Outside absolute mode, or before a reference is taken, the reference band stays empty.
  if (!model.Relative() && !model.Predicted() && model.ReferenceTaken()) {
    TTrendLine reference = TrendLine::Make(model.Reference(), {}, model.Params);
    for (int slot = 0; slot < TrendSlots; ++slot)
      reference.Percents[slot] = model.Params[slot] == TrendParams::Empty ? 0 : 100;
    WritePieces(p, TrendPrint::CutStringForPrint(reference, model.Params), top, 40, false);
  }
  std::array<bool, 5> none{};
  // The heads print in black on white, with no curve colours.
  WriteHeads(p, c, PrintBounds.data(), top + 40, top + 80, Qt::white, nullptr, none, Qt::black);
  p.setPen(QPen(Qt::black, 1));
  for (const double x : PrintBounds)
    DrawLine(p, x, top, x, top + 80);

  double y = top + TTrendPrintLayout::HeaderHeight;
  for (int r = 0; r < page.RowCount; ++r) {
    // Rows are taken from FirstRow on, so the plan's FirstRow + RowCount must lie within the
    // lines.
    const TTrendLine& line = model.Lines()[static_cast<std::size_t>(page.FirstRow + r)];
    // Shading restarts with the first row of every page.
    WritePieces(p, TrendPrint::CutStringForPrint(line, model.Params), y, TTrendPrintLayout::RowHeight, r % 2 == 0);
    p.setPen(QPen(Qt::black, 1));
    for (const double x : PrintBounds)
      DrawLine(p, x, y, x, y + TTrendPrintLayout::RowHeight);
    y += TTrendPrintLayout::RowHeight;
  }
  // The outer frame closes at the bottom of the last row.
  DrawLine(p, 51, top, 51, y);
  DrawLine(p, 741, top, 741, y);
  DrawLine(p, 51, y, 741, y);
}

// Under the graph, the dates of the examinations at their places on the
// time axis: as many as stand apart, the first and the last among them.
void DrawAxisDates(QPainter& p, const TTrendPageContext& c, const TTrendGraphFrame& frame) {
  const auto& lines = c.Model.Lines();
  if (lines.empty())
    return;
  const QFont font = Mono(8);
  const QFontMetricsF metrics(font);
  std::vector<std::string> dates;
  double width = 0;
  for (const TTrendLine& line : lines) {
    dates.push_back(TrendLine::DateText(line.Data));
    // Trailing blanks are cut so that only the text is measured. For an all-blank date,
    // find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole string is erased.
    dates.back().erase(dates.back().find_last_not_of(' ') + 1);
    // The widest date sets the spacing that AxisLabels uses for every label.
    width = std::max(width, metrics.horizontalAdvance(QString::fromStdString(dates.back())));
  }
  const std::vector<double> xs = TrendGeometry::LineXs(lines, c.DatePicture, frame);
  // Below the lower value label, which is centred on the graph's bottom line.
  const double top = frame.Top + TTrendGraphFrame::Height + 8;
  for (const TrendGeometry::TAxisLabel& label :
       TrendGeometry::AxisLabels(xs, width + 6, frame.Origin, frame.Origin + frame.AxisWidth))
    WriteText(p, dates[label.Line], QRectF(label.Left, top, label.Right - label.Left, TTrendPrintLayout::AxisDatesHeight - 8),
              TAlign::Centre, QColor(), Qt::black, font);
}

void PrintGraph(QPainter& p, const TTrendPageContext& c, double top, bool dotted) {
  const TTrendModel& model = c.Model;
  const auto colours = TTrendColors::PrintCurves();
  // Legend: one line of 9 per used slot, the name right-aligned and a
  // sample of the curve's pen. The names take a font whose line is no
  // taller than theirs (7 points are 9 units), so that no name's white
  // band covers the one above.
  double y = top + 9;
  for (int slot = 0; slot < TrendSlots; ++slot) {
    const short number = model.Params[slot];
    if (number == TrendParams::Empty)
      continue;
    WriteText(p, std::string(TrendParams::Name(number)) + " ", QRectF(QPointF(51, y), QPointF(586, y + 9)), TAlign::Right,
              Qt::white, Qt::black, Mono(7));
    p.setPen(QPen(colours[slot], 2, Qt::SolidLine, Qt::FlatCap));
    // The sample is 60 units long and runs through the middle of its 9-unit legend line.
    for (const TTrendSegment& piece : TrendGeometry::DashPieces({{591, y + 4.5}, {651, y + 4.5}}, dotted ? slot : 0))
      DrawLine(p, piece.From.X, piece.From.Y, piece.To.X, piece.To.Y);
    y += 9;
  }
  // A blank line of 9 units separates the legend from the graph.
  y += 9;
  const TTrendGraphFrame frame = TTrendGraphFrame::Print(y);
  // Printing computes its own zoom from the lines and the reference instead of using the window's
  // zoom.
  const int zoom = TrendGeometry::PrintZoom(model.Lines(), model.Reference());
  DrawAxes(p, frame, zoom, model.Grid, Qt::black, Qt::black, Qt::white);
  // This array is local and discarded, since printed heads take no curve colours.
  std::array<bool, 5> drawn{};
  DrawCurves(p, c, frame, zoom, colours, dotted, drawn);
  DrawAxisDates(p, c, frame);
}

}  // namespace

void PaintPrintPage(QPainter& p, const TTrendPageContext& c, const TTrendPrintPlan& plan, int page, bool dotted) {
  // Pages are numbered from 1; any number outside the plan draws nothing.
  if (page < 1 || page > static_cast<int>(plan.Pages.size()))
    return;
  const TTrendPrintPage& layout = plan.Pages[static_cast<std::size_t>(page - 1)];
  if (layout.RowCount > 0)
    PrintTable(p, c, layout);
  // A negative GraphTop marks a page without a graph, and relative mode without predicted values
  // hides it as on screen.
  if (layout.GraphTop >= 0 && ShowsGraph(c.Model))
    PrintGraph(p, c, layout.GraphTop, dotted);
}

}  // namespace TrendPainter
