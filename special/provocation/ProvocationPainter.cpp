/*
 * Draws the provocation window onto a surface in the 800 x 600 design, most helpers scaling design
 * coordinates by the context's XScale and YScale. Paint runs the parts in a fixed order: the
 * background picture, the panels filled over it, the patient and set-up texts, the separators and
 * headings, then the axes, curves, marker, limit lines and finally the countdown. Everything comes
 * from the context's model, colours and texts, and nothing is kept between calls, so each paint
 * redraws the whole window. WriteStepRow lies outside Paint and draws one list row into a pixel
 * band, in the same cells as the headings above it.
 */
#include "special/provocation/ProvocationPainter.h"

#include "platform/basekit/Message.h"
#include "platform/basekit/Util.h"
#include "special/provocation/ProvocationCodes.h"
#include "special/provocation/ProvocationGraph.h"
#include "special/provocation/ProvocationLayout.h"
#include "special/provocation/ProvocationModel.h"
#include "special/provocation/ProvocationStep.h"
#include "special/provocation/ProvocationTexts.h"

#include <algorithm>
#include <cmath>

namespace ProvocationPainter {

namespace {

using namespace ProvocationLayout;
namespace G = ProvocationGraph;

constexpr std::string_view Courier = "Courier New";
constexpr std::string_view Times = "Times New Roman";
constexpr int Left = 0;
constexpr int Centre = 1;
constexpr int Right = 2;
// The dose labels' row, between the y axis's foot (434) and the graph's (456).
constexpr int DoseLabelTop = 437;
constexpr int DoseLabelBottom = 453;

// A coordinate on the surface; doses far beyond the last one stay drawable.
int Pixel(double value) { return static_cast<int>(std::clamp(value, -1.0e6, 1.0e6)); }

// The k-th parameter's colour lies k entries after Trial1, so one slot's heading, curve and limit
// line share a colour.
TColor Role(const TProvPaintContext& c, std::size_t role) { return c.Colors.GetColor(role); }
TColor Curve(const TProvPaintContext& c, std::size_t k) { return c.Colors.GetColor(TUtil::Trial1 + k); }

// Every text goes through TextRectOut at weight 700 (bold), with the rectangle in design units.
void Text(TDrawSurface& s, const TProvPaintContext& c, const TRect& rect, std::string_view text, int align,
          TColor background, TColor colour, int points, std::string_view face, bool opaque = false) {
  TUtil::TextRectOut(s, c.XScale, c.YScale, rect, text, background, colour, points, face, align, 700, opaque);
}

// Both ends are scaled, then clamped by Pixel and truncated.
void Line(TDrawSurface& s, const TProvPaintContext& c, double x, double y, double dx, double dy, const TPen& pen) {
  s.SetPen(pen);
  s.Line({Pixel(x * c.XScale), Pixel(y * c.YScale)}, {Pixel((x + dx) * c.XScale), Pixel((y + dy) * c.YScale)});
}

// One tick per value from `from` to `to`, 8 long.
void DrawScale(TDrawSurface& s, const TProvPaintContext& c, int x0, int y0, int step, bool vertical, int from, int to,
               int inc) {
  const TPen axis{Role(c, TUtil::Axis), 1};
  // Tick i sits i x step from the origin, centred on the axis with 4 on each side; the dose axis's
  // call gives 11 ticks, from 15 to 735.
  for (int i = from; i <= to; i += inc) {
    if (vertical)
      Line(s, c, x0 - 4, y0 + i * step, 8, 0, axis);
    else
      Line(s, c, x0 + i * step, y0 - 4, 0, 8, axis);
  }
}

// Dashes 2 long every 6 along every row and column of the grid.
void DrawGird(TDrawSurface& s, const TProvPaintContext& c, int x0, int y0, int width, int height, int xStep,
              int yStep) {
  const TPen grid{Role(c, TUtil::Grid), 1};
  // Rows include the bottom edge (<=), while dashes stop before the far edge (<). Rows 35 apart
  // and columns 72 apart fall on the scale's ticks.
  for (int y = y0; y <= y0 + height; y += yStep)
    for (int x = x0; x < x0 + width; x += 6)
      Line(s, c, x, y, 2, 0, grid);
  for (int x = x0; x <= x0 + width; x += xStep)
    for (int y = y0; y < y0 + height; y += 6)
      Line(s, c, x, y, 0, 2, grid);
}

// The font made smaller, down to 6 pixels, until the text fits its width.
TFontSpec FittingFont(const TDrawSurface& s, TFontSpec font, std::string_view text, int width) {
  // Shrinks one pixel at a time; a text still too wide at 6 pixels is drawn at 6.
  while (font.PixelHeight > 6 && s.MeasureText(text, font).Width > width)
    --font.PixelHeight;
  return font;
}

// A set-up text read with strtof, so unreadable or empty text counts as zero.
bool IsNonZero(const std::string& number) { return std::strtof(number.c_str(), nullptr) != 0.0f; }

}  // namespace

// Half the distance from the panel's top to the list's top taken back into design units: with the
// list at 102, each head row is int((102 - 67) x 0.5) = 17.
int HeaderHeight(const TProvPaintContext& c) {
  const double listTop = ListRectOnScreen(c.ResolutionIndex, c.XScale, c.YScale).Top / static_cast<double>(c.YScale);
  return static_cast<int>((listTop - ParameterPanel.Top) * 0.5);
}

void Paint(TDrawSurface& s, const TProvPaintContext& c) {
  DrawBoard(s, c);
  ClearScreen(s, c);
  WritePatientData(s, c);
  WriteProvSetup(s, c);
  DrawSeparatorLine(s, c);
  WriteProvParam(s, c);
  DrawCoordinates(s, c);
  DrawCurve(s, c);
  DrawMarker(s, c);
  DrawLimits(s, c);
  DrawCountdown(s, c);
}

void DrawBoard(TDrawSurface& s, const TProvPaintContext& c) {
  // Without a board picture the surface keeps whatever it had under the panels.
  if (!c.Board)
    return;
  const TSize size = c.Board->Size();
  // The picture's own size is taken as design units and scaled, so the picture stretches with the
  // window.
  s.DrawPicture(*c.Board, TUtil::Scale(c.XScale, c.YScale, TRect{0, 0, size.Width, size.Height}), TRasterOp::SrcCopy);
}

void ClearScreen(TDrawSurface& s, const TProvPaintContext& c) {
  TUtil::FillRect(s, c.XScale, c.YScale, GraphArea, Role(c, TUtil::Background));
  // The countdown box and the set-up panel come from the per-class tables; the others are design
  // constants.
  for (const TRect& panel : {CountdownBox(c.ResolutionIndex), SetupPanel(c.ResolutionIndex), PatientLine, SecondBar,
                             ParameterPanel})
    TUtil::FillRect(s, c.XScale, c.YScale, panel, Role(c, TUtil::Panel));
}

void WritePatientData(TDrawSurface& s, const TProvPaintContext& c) {
  const PREDICTED_DATA& p = c.Patient;
  // Unit 0 uses text 50. Otherwise text 51 splits the height by 12: 70 gives 5 and 10.
  const std::string text =
      p.Unit == 0 ? c.Texts.Format(50, {p.GetName(), std::to_string(p.Age), std::to_string(p.Height),
                                        std::to_string(p.Weight)})
                  : c.Texts.Format(51, {p.GetName(), std::to_string(p.Age), std::to_string(p.Height / 12),
                                        std::to_string(p.Height % 12), std::to_string(p.Weight)});
  Text(s, c, PatientLine, text, Left, Role(c, TUtil::Panel), TColor::Black(), 10, Times);
}

void WriteProvSetup(TDrawSurface& s, const TProvPaintContext& c) {
  using namespace ProvocationTexts;
  const TProvSetupRecord& setup = c.Model.Setup();
  const TRect panel = SetupPanel(c.ResolutionIndex);
  const TColor background = Role(c, TUtil::Panel);
  const TColor colour = Role(c, TUtil::Text);
  Text(s, c, {panel.Left, panel.Top, panel.Right, panel.Top + 24}, c.Texts.LoadStringA(SetupTitle), Centre,
       background, colour, 14, Times);
  int row = 0;
  const auto write = [&](const std::string& label, const std::string& value) {
    // Rows are 18 high below the 24-high title. Each row writes its label and value into the same
    // rectangle, aligned left and right.
    const int top = panel.Top + 24 + 18 * row++;
    Text(s, c, {panel.Left + 10, top, panel.Right - 5, top + 18}, label + ':', Left, background, colour, 12, Times);
    Text(s, c, {panel.Left + 10, top, panel.Right - 5, top + 18}, value, Right, background, colour, 12, Times);
  };
  const auto label = [&](int number) { return c.Texts.LoadStringA(number); };
  write(label(MaterialLabel), setup.Material);
  // With no material, only the material row is drawn.
  if (setup.Material.empty())
    return;
  // The maximum is shown only when its text reads as a non-zero number, since 0 means no maximum.
  if (IsNonZero(setup.Maximum))
    write(label(MaximumLabel), setup.Maximum + ' ' + c.Model.DoseUnit());
  write(label(AccumLabel), label(AccumText(setup.Accum)));
  write(label(ModeLabel), label(ModeText(setup.Mode)));
  write(label(TypeLabel), label(TypeText(setup.Type)));
  if (setup.Type != 0) {
    const std::string item = c.Model.GetCurrentQueueItem(setup.Queue);
    // The queue item is blank once the test is over or the queue has no item left.
    write(label(QueueLabel), c.Model.Finished() || item.empty() ? std::string() : item + " mg/ml");
  } else {
    write(label(ConcentrationLabel), setup.Concentration + " mg/ml");
  }
  if (setup.Mode != 0)
    write(label(HeadLabel), label(HeadText(setup.Head)));
  if (!setup.MaterialOfSolution.empty())
    write(label(SolutionLabel), setup.MaterialOfSolution);
}

void DrawSeparatorLine(TDrawSurface& s, const TProvPaintContext& c) {
  const TPen black{TColor::Black(), 2};
  // Lines are drawn at Columns 1 to 4 (370, 412, 513, 615); the panel's outer edges at 320 and 710
  // get none.
  for (std::size_t k = 1; k <= 4; ++k)
    Line(s, c, Columns[k], ParameterPanel.Top, 0, ParameterPanel.Height(), black);
}

void WriteProvParam(TDrawSurface& s, const TProvPaintContext& c) {
  const int top = ParameterPanel.Top;
  const int h = HeaderHeight(c);
  const TColor panel = Role(c, TUtil::Panel);
  for (std::size_t k = 0; k < 3; ++k) {
    // Names go in the top head row, h high, over each parameter's column; an empty slot's name is
    // empty and is skipped.
    const TRect cell{Columns[2 + k], top, Columns[3 + k], top + h};
    const std::string name = ProvocationCodes::DisplayName(c.Model.ParamCode(k));
    if (name.empty())
      continue;
    // A column whose limit was hit is shown inverted: black text, opaque, on its curve colour.
    if (c.Model.LimitHit(k))
      Text(s, c, cell, name, Centre, Curve(c, k), TColor::Black(), 9, Courier, true);
    else
      Text(s, c, cell, name, Centre, panel, Curve(c, k), 9, Courier);
  }
  const TColor colour = Role(c, TUtil::Text);
  // The heads of the step list's cells, over the very cells its rows fill.
  const auto cells = StepCells();
  const std::array<std::string, 8> heads{"[mg/ml]", '[' + c.Model.DoseUnit() + ']', "  Akt.", "  %", "  Akt.", "  %",
                                         "  Akt.", "  %"};
  // One font for the row, small enough for the widest head in its cell.
  TFontSpec font = TUtil::LayoutFont(Courier, 9, c.YScale, 700);
  std::array<TRect, 8> rects{};
  for (std::size_t i = 0; i < cells.size(); ++i) {
    rects[i] = TUtil::Scale(c.XScale, c.YScale, TRect{cells[i].first, top + h, cells[i].second, top + 2 * h});
    // Each pass can only shrink the font, so after the loop it fits the widest head in its cell,
    // and all eight heads are drawn at that one size.
    font = FittingFont(s, font, heads[i], rects[i].Width());
  }
  for (std::size_t i = 0; i < cells.size(); ++i)
    s.TextInRect(rects[i], heads[i], {font, colour, panel, false, TTextAlign::Centre});
}

void WriteStepRow(TDrawSurface& s, const TProvPaintContext& c, const TProvStep& step, int top, int bottom,
                  TColor colour) {
  // ShownCells uses these flags to leave out the value cells of empty slots.
  std::array<bool, 3> chosen{};
  for (std::size_t k = 0; k < chosen.size(); ++k)
    chosen[k] = c.Model.ParamCode(k) != ProvocationCodes::NoParameter;
  const std::array<std::string, 8> texts = ProvocationStep::ShownCells(step, chosen);
  const auto cells = StepCells();
  constexpr int Margin = 1;
  const auto write = [&](int left, int right, const std::string& text) {
    // Left and right are design columns scaled across, with a 1-pixel margin on each side; top and
    // bottom are already pixels.
    const TRect cell{Pixel(left * c.XScale) + Margin, top, Pixel(right * c.XScale) - Margin, bottom};
    TTextStyle style;
    // The font starts two pixels under the row's height, at least 6, and shrinks until the text
    // fits, so cells of one row can differ in size.
    style.Font = FittingFont(s, {std::string(Courier), std::max(6, bottom - top - 2), 700}, text, cell.Width());
    style.Color = colour;
    style.Opaque = false;
    style.Align = TTextAlign::Centre;
    s.TextInRect(cell, text, style);
  };
  // The solvent's row has no concentration and no dose: its name stands
  // across both cells, so that the row says what was measured.
  if (step.Solvent) {
    const std::string& name = c.Model.Steps().ThirdAgent;
    const std::string label = name.empty() ? c.Texts.LoadStringA(ProvocationTexts::SolventRowText) : name;
    write(cells[0].first, cells[1].second, label);
  }
  // A dose given and not yet measured has no values: the words saying so
  // stand across their cells, right of its dose.
  if (ProvocationStep::IsGivenDose(step.Values))
    write(cells[2].first, cells[7].second, c.Texts.LoadStringA(ProvocationTexts::GivenDoseRowText));
  for (std::size_t i = 0; i < cells.size(); ++i)
    if (!texts[i].empty())
      write(cells[i].first, cells[i].second, texts[i]);
}

void DrawCoordinates(TDrawSurface& s, const TProvPaintContext& c) {
  const TColor axisColour = Role(c, TUtil::Axis);
  DrawScale(s, c, G::OriginX, G::AxisTop, 35, true, 0, 100, 25);
  const auto labels = G::YLabels(c.Model.ZoomState);
  for (int k = 0; k < 5; ++k) {
    // Labels start 5 above each 35-pixel row, at 289, 324, 359, 394 and 429, for +100 down to -100
    // at zoom 1.
    const int y = 289 + 35 * k;
    Text(s, c, {20, y, 80, y + 20}, labels[static_cast<std::size_t>(k)], Left, Role(c, TUtil::Background), axisColour,
         8, Courier);
  }
  if (c.GridEnabled)
    DrawGird(s, c, G::OriginX, G::AxisTop, G::AxisLength, G::AxisHeight, 72, 35);
  const TPen axis{axisColour, 1};
  Line(s, c, G::OriginX, G::AxisTop, 0, G::AxisHeight, axis);
  Line(s, c, G::OriginX, G::ZeroY, G::AxisLength, 0, axis);
  DrawScale(s, c, G::OriginX, G::ZeroY, 72, false, 0, 10, 1);
  // The doses under the graph, below the lowest limit line can lie, and
  // the unit at the axis's end among them: nothing there for a limit line
  // or a curve near zero to cross.
  const auto doses = G::DoseLabels(c.Model.DoseSteps(), c.Model.MaximumDose());
  for (std::size_t i = 0; i < doses.size(); ++i) {
    // Each label is centred on x = 15 + 72(i + 1), 60 wide: 87 for the first, 663 for the ninth.
    const int x = G::OriginX + 72 * static_cast<int>(i + 1);
    Text(s, c, {x - 30, DoseLabelTop, x + 30, DoseLabelBottom}, doses[i], Centre, Role(c, TUtil::Background),
         axisColour, 8, Courier);
  }
  // The unit is right-aligned in the 44 pixels ending at the area's right edge, over tick 10 at
  // 735.
  Text(s, c, {GraphArea.Right - 45, DoseLabelTop, GraphArea.Right - 1, DoseLabelBottom}, '[' + c.Model.DoseUnit() + ']',
       Right, Role(c, TUtil::Background), axisColour, 8, Courier);
}

void DrawCurve(TDrawSurface& s, const TProvPaintContext& c) {
  // Only dose lines are plotted, so a solvent line adds nothing to the curves.
  const std::vector<TProvStep> doseSteps = c.Model.DoseSteps();
  for (std::size_t k = 0; k < 3; ++k) {
    if (c.Model.ParamCode(k) == ProvocationCodes::NoParameter)
      continue;
    s.SetPen({Curve(c, k), 2});
    // Segments arrive clipped to the graph area in design units; here they are only scaled.
    for (const G::TSegment& segment : G::Curve(doseSteps, k, c.Model.ZoomState, c.Model.MaximumDose()))
      s.Line({Pixel(segment.From.X * c.XScale), Pixel(segment.From.Y * c.YScale)},
             {Pixel(segment.To.X * c.XScale), Pixel(segment.To.Y * c.YScale)});
  }
}

void DrawMarker(TDrawSurface& s, const TProvPaintContext& c) {
  // Uses the same dose scale as the curves, the maximum dose included, so the marker stands on the
  // selected line's point.
  const double x = G::MarkerX(c.Model.DoseSteps(), c.Model.SelectedLine, c.Model.MaximumDose());
  Line(s, c, x, G::AxisTop, 0, G::AxisHeight, {Role(c, TUtil::Axis), 1});
}

void DrawLimits(TDrawSurface& s, const TProvPaintContext& c) {
  for (std::size_t k = 0; k < 3; ++k) {
    if (c.Model.ParamCode(k) == ProvocationCodes::NoParameter)
      continue;
    // Dashed, so that the limit is not taken for the curve of its colour.
    if (const auto y = G::LimitY(c.Model.Limit(k), c.Model.ZoomState))
      Line(s, c, G::OriginX, *y, G::AxisLength, 0, {Curve(c, k), 1, TPenStyle::Dash});
  }
}

void DrawCountdown(TDrawSurface& s, const TProvPaintContext& c) {
  // An empty countdown draws nothing and leaves the box as cleared.
  if (c.Countdown.empty())
    return;
  // The text is 22-point bold on the panel colour, at design point (11, 18) inside the countdown
  // box.
  TUtil::TextOutA(s, c.XScale, c.YScale, CountdownText.X, CountdownText.Y, c.Countdown, Role(c, TUtil::Panel), 22,
                  Courier, Role(c, TUtil::Text), 700);
}

}  // namespace ProvocationPainter
