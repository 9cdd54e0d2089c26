/*
 * Draws the measurement screen and its printed page. MeasurePaint turns the painter's state into
 * TPaintFlags, asks PaintPlan for the ordered steps, and RunStep draws each one, passing the steps
 * it does not finish to hooks keyed by step. Axes, scales and texts are placed in layout units and
 * scaled by Display.XScale and YScale on the way to the surface. Every scale label and unit is
 * noted as a rectangle, in one list for the screen and one for print, and a curve segment that
 * would cross a noted rectangle is left out; so axes must be drawn before curves, and the lists
 * are emptied when fields or coordinates are redrawn. Curves are drawn segment by segment from the
 * core's flow and volume samples, on a volume-time diagram, a flow-volume loop or both, using the
 * zoom factors from SetCurrentFactor, the live level that follows a running breath, and the dash
 * state for printed trials.
 */
#include "measure/screen/MeasurePainter.h"
#include "measure/screen/PatientLineFit.h"
#include "measure/screen/PlethyPainter.h"
#include "measure/screen/PlethyStrokeChart.h"

#include "common/KindTraits.h"
#include "common/MeasureMode.h"
#include "measure/core/MeasureCore.h"
#include "measure/run/KindPresentation.h"
#include "measure/run/Sequence.h"
#include "measure/run/shutter/ShutterPainter.h"
#include "measure/results/ResultCells.h"
#include "platform/basekit/Message.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

using namespace MeasureLayout;
using MeasureTexts::TListGrid;
using MeasureTexts::TTextItem;

namespace {

// Entries of the colour table read through Color(): entry 0 fills the background and backs scale
// labels, entry 2 draws axes and scale text.
constexpr std::size_t BackgroundColor = 0;
constexpr std::size_t AxisColor = 2;
// Point size of every scale label and unit, scaled by the window's height factor in ScaleFont().
constexpr int ScalePoints = 8;

// The kinds whose live trial is drawn as volume against time on a level
// that follows the breathing: the flow head's manoeuvres, alone or with
// the gas analyser.
bool FollowsLiveLevel(short kind) { return IsSpirometric(kind) || RunsOnDiffusionUnit(kind); }

// A pixel distance truncated as the layout truncates; a wild sample stays
// far outside every area instead of overflowing the integer.
int Pixels(float value) {
  return std::isnan(value) ? 1000000 : static_cast<int>(std::clamp(value, -1.0e6f, 1.0e6f));
}

// The RV among the diffusion test's parameters.
constexpr std::size_t DfcRvIndex = 5;

// Bounds are inclusive on every side, so a point on the frame's edge counts as inside.
bool Inside(const TRect& r, TPoint p) { return p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom; }

// Where a text written in its box stands: its measured size, aligned
// across and centred up and down as the surfaces place it.
TRect Footprint(const TDrawSurface& surface, const TRect& box, std::string_view text, const TFontSpec& font,
                TTextAlign align) {
  const TSize size = surface.MeasureText(text, font);
  // Centred example: a 100-pixel box and a 40-pixel text give left = box.Left + 30; a
  // right-aligned text ends at box.Right.
  const int left = align == TTextAlign::Left    ? box.Left
                   : align == TTextAlign::Right ? box.Right - size.Width
                                                : box.Left + (box.Width() - size.Width) / 2;
  const int top = box.Top + (box.Height() - size.Height) / 2;
  return {left, top, left + size.Width, top + size.Height};
}

// The slot of the trial shown as the actual one; -1 when none is.
short ActualTrialSlot(const TWindowTrials& trials) {
  // TrialOrder[0] holds a 1-based trial number, or 0 for none: a value of 2 gives slot 1.
  return trials.TrialOrder[0] != 0 ? static_cast<short>(trials.TrialOrder[0] - 1) : short{-1};
}

constexpr int BigTablePoints = 10;

// The type of a text in the big table: the table's 10 points, or smaller,
// down to 6, where the text would otherwise be wider than its room.
int BigTableFittingPoints(const TDrawSurface& surface, float fy, std::string_view text, int room) {
  // Steps down one point at a time; at 6 points the loop stops even if the text is still wider
  // than its room.
  int points = BigTablePoints;
  while (points > 6 && surface.MeasureText(text, TUtil::LayoutFont("Courier New", points, fy, 700)).Width > room)
    --points;
  return points;
}

// The type of a unit beside its parameter's name in the big table's first
// cell: the table's 10 points, or smaller, down to 6, where the unit would
// otherwise run over the name (the diffusion's "[mmol/min*kPa*L]").
int BigTableUnitPoints(const TDrawSurface& surface, float fx, float fy, std::string_view name, std::string_view unit,
                       const TRect& cell) {
  const TFontSpec nameFont = TUtil::LayoutFont("Courier New", BigTablePoints, fy, 700);
  // Room is the scaled cell's width less the name and one blank, both measured in the name's
  // 10-point bold font; a room of zero or less drives the unit down to 6 points.
  const int room = TUtil::Scale(fx, fy, cell).Width() - surface.MeasureText(name, nameFont).Width -
                   surface.MeasureText(" ", nameFont).Width;
  return BigTableFittingPoints(surface, fy, unit, room);
}

}  // namespace

TMeasurePainter::TMeasurePainter(TMeasureCore& core, const TUtil& util, const TMessage& messages,
                                 std::shared_ptr<const TPictureSource> pictures)
    : MeasureCore(core), Util(util), Messages(messages), PictureSource(std::move(pictures)) {
  // Factors must hold the current zoom before the first scale or segment is drawn.
  SetCurrentFactor();
}

std::array<TPen, PenCount> TMeasurePainter::Pens() const {
  // Curve pens take the configured pen size but never less than 1; the axis pen at entry 0 and the
  // last entry stay 1 pixel wide.
  const int width = std::max<int>(1, MeasureCore.DisplaySettings().PenSize);
  return {{{Color(AxisColor), 1},
           {Color(4), width},
           {Color(5), width},
           {Color(6), width},
           {Color(7), width},
           {Color(8), width},
           {TColor{255, 128, 128}, width},
           {TColor{128, 255, 128}, width},
           {Color(3), 1}}};
}

// Snapshot of the painter's and the core's state, on which PaintPlan decides; it draws nothing
// itself.
TPaintFlags TMeasurePainter::Flags(bool fromFramework) const {
  TPaintFlags flags;
  flags.MeasureMode = Core().Data().MeasureMode;
  flags.FromFramework = fromFramework;
  flags.Running = MeasureCore.IsRunning();
  flags.ZeroActive = ZeroActive;
  flags.AnimationPending = AnimationPending;
  flags.AnyAnimationActive = AnyAnimationActive;
  flags.BigTable = Display.BigTable;
  flags.PrePost = Display.PrePost;
  flags.ScreenMode = Display.ScreenMode;
  flags.InstrumentType = MeasureCore.Data().InstrumentType;
  flags.PressureCurves = PressureCurves;
  flags.RhinoResults = RhinoResults;
  return flags;
}

std::vector<TPaintStep> TMeasurePainter::MeasurePaint(TDrawSurface& surface, bool fromFramework) {
  const TPaintFlags flags = Flags(fromFramework);
  // The flags above still carry the pending animation, so this framework paint gets an empty plan;
  // clearing the flag afterwards lets the next framework paint draw the full screen.
  if (fromFramework && !flags.Running && ZeroActive && AnimationPending)
    AnimationPending = false;
  const std::vector<TPaintStep> steps = PaintPlan(flags);
  for (const TPaintStep step : steps)
    RunStep(surface, step);
  return steps;
}

void TMeasurePainter::RunStep(TDrawSurface& surface, TPaintStep step) {
  using S = TPaintStep;
  // Steps that end in return are complete here; those that break, and any step without a case, go
  // on to the hook registered for them, which draws after the built-in part.
  switch (step) {
  case S::Background:
    DrawBitmap(surface, "BOARD800_600", 0, 0, TRasterOp::SrcCopy);
    return;
  case S::FillFields:
    FillFields(surface);
    return;
  case S::DateTime:
    WriteDateTime(surface);
    break;
  case S::ClearFullScreen:
    ClearFullScreen(surface);
    return;
  case S::Table:
    WriteTable(surface);
    return;
  case S::PrePostTable:
    WritePrePostTable(surface);
    return;
  case S::Axes:
    DrawCoordinates(surface);
    return;
  case S::PlethyScreen:
    PlethyPainter::Paint(*this, surface);
    break;
  case S::ShutterAxes:
    ShutterPainter::DrawCoordinates(*this, surface);
    // The volume strip's scale is drawn only on the screen; a printed page gets the shutter's main
    // axes alone.
    if (!Display.Printing)
      ShutterPainter::DrawVolumeCoordinates(*this, surface);
    break;
  case S::ShutterCurves:
    ShutterPainter::DrawCurves(*this, surface);
    break;
  case S::Curves:
    DrawCurves(surface, false);
    break;
  case S::PrePostCurves:
    DrawCurves(surface, true);
    break;
  case S::PatientLine:
    WritePredictedData(surface);
    return;
  case S::BigTable:
    DrawBigTable(surface);
    return;
  default:
    break;
  }
  // A hook that is registered but empty is skipped like a missing one.
  if (const auto hook = Hooks.find(step); hook != Hooks.end() && hook->second)
    hook->second(surface);
}

void TMeasurePainter::Fill(TDrawSurface& surface, const TRect& rect, std::size_t colorEntry) const {
  // The rectangle is in layout units and is scaled by the display's factors inside FillRect.
  TUtil::FillRect(surface, Display.XScale, Display.YScale, rect, Color(colorEntry));
}

void TMeasurePainter::FillFields(TDrawSurface& surface) const {
  // Filling the fields wipes every label, so the noted label rectangles are dropped; the scales
  // drawn after this note them again.
  ForgetLabels();
  const short mode = Core().Data().MeasureMode;
  // The shutter's lower area is its volume strip, on the background as
  // while the test runs; rhinomanometry's lies on the panel.
  const bool panel = mode == MEASURE_RHINO;
  Fill(surface, WorkArea(Display.ScreenMode), BackgroundColor);
  if (!panel)
    Fill(surface, LowerArea(Display.ScreenIndex), BackgroundColor);
  Fill(surface, LogoBox, BackgroundColor);
  // For rhinomanometry the lower area is filled only here, in the panel colour, after the work
  // area and the logo box.
  if (panel)
    Fill(surface, LowerArea(Display.ScreenIndex), MeasureTexts::PanelColor);
  Fill(surface, TitleStrip, MeasureTexts::PanelColor);
  Fill(surface, PatientStrip, MeasureTexts::PanelColor);
  Fill(surface, TableBox, MeasureTexts::PanelColor);
}

void TMeasurePainter::ClearFullScreen(TDrawSurface& surface) const {
  Fill(surface, WorkArea(Display.ScreenMode), BackgroundColor);
}

void TMeasurePainter::ClearMeasureScreen(TDrawSurface& surface) {
  // Nothing is cleared while a result view is shown, that is while ResultKind is non-zero.
  if (Display.ResultKind != 0)
    return;
  Fill(surface, WorkArea(Display.ScreenMode), BackgroundColor);
  Fill(surface, LowerArea(Display.ScreenIndex), BackgroundColor);
  const TKindPresentation& kind = KindPresentation(Core().Data().MeasureMode);
  // A kind with its own diagram steps redraws its axes through RunStep, so that step's hook runs
  // too; other kinds draw their axes through their presentation.
  if (const auto own = kind.DiagramSteps())
    RunStep(surface, own->Axes);
  else
    kind.DrawAxes(*this, surface);
}

void TMeasurePainter::ClearLoopScreen(TDrawSurface& surface) const {
  Fill(surface, WorkArea(Display.ScreenMode), BackgroundColor);
  // A calibration of the diffusion unit or the body box keeps its pressure
  // chart on the cleared area.
  if (Core().Data().MeasureMode == MEASURE_CALIBRATION &&
      (IsPressureInstrument(MeasureCore.Data().InstrumentType) || MeasureCore.IsPlethysmographInstrument()))
    if (const auto hook = Hooks.find(TPaintStep::PressureAxes); hook != Hooks.end() && hook->second)
      hook->second(surface);
}

void TMeasurePainter::WriteSequenceText(TDrawSurface& surface, const TRect& rect, std::string_view text) const {
  // 12-point bold Courier New in the axis colour on the background, inside the given layout
  // rectangle.
  TUtil::TextRectOut(surface, Display.XScale, Display.YScale, rect, text, Color(BackgroundColor),
                     Color(AxisColor), 12, "Courier New", 0, 700, true);
}

void TMeasurePainter::ClearVolumeScreen(TDrawSurface& surface) const {
  Fill(surface, LowerArea(Display.ScreenIndex), BackgroundColor);
  // A kind that draws its own strip axes returns true and ends here; otherwise the ShutterAxes
  // hook, if one is set, draws them.
  if (KindPresentation(Core().Data().MeasureMode).DrawStripAxes(*this, surface))
    return;
  if (const auto hook = Hooks.find(TPaintStep::ShutterAxes); hook != Hooks.end() && hook->second)
    hook->second(surface);
}

void TMeasurePainter::DrawBitmap(TDrawSurface& surface, std::string_view name, int x, int y, TRasterOp op) const {
  const auto picture = Picture(name);
  // A name that the source cannot give draws nothing.
  if (!picture)
    return;
  const float fx = Display.XScale;
  const float fy = Display.YScale;
  // With SrcPaint a black strip 5 units wide and 96 high is filled at x + 10 first, and the
  // picture is drawn over it.
  if (op == TRasterOp::SrcPaint)
    surface.FillRect(TUtil::Scale(fx, fy, TRect{x + 10, y, x + 15, y + 96}), TColor::Black());
  const TSize size = picture->Size();
  const TPoint at = TUtil::Scale(fx, fy, TPoint{x, y});
  // The picture's own pixel size is scaled by the same factors as its position and truncated: 200
  // pixels wide at XScale 1.5 gives 300.
  const TRect target{at.X, at.Y, at.X + static_cast<int>(static_cast<float>(size.Width) * fx),
                     at.Y + static_cast<int>(static_cast<float>(size.Height) * fy)};
  surface.DrawPicture(*picture, target, op);
}

std::shared_ptr<const TPicture> TMeasurePainter::Picture(std::string_view name) const {
  // Without a source, every name gives null.
  if (!PictureSource)
    return nullptr;
  if (const auto found = PictureCache.find(name); found != PictureCache.end())
    return found->second;
  auto picture = PictureSource->Load(name);
  // The result is cached even when it is null, so a picture the source cannot give is asked for
  // only once.
  PictureCache.emplace(std::string(name), picture);
  return picture;
}

void TMeasurePainter::DrawPictures(TDrawSurface& surface, const TPictureDraws& draws) const {
  for (const TPictureDraw& draw : draws)
    DrawBitmap(surface, draw.Name, draw.At.X, draw.At.Y, draw.Op);
}

void TMeasurePainter::WriteScreenCoordinate(TDrawSurface& surface, TPoint point) const {
  char text[48];
  // snprintf truncates to the 48-byte buffer; %3d pads to three characters and takes more for
  // larger or negative values.
  std::snprintf(text, sizeof text, "X=%3d, Y=%3d", point.X, point.Y);
  TUtil::TextOutA(surface, Display.XScale, Display.YScale, 15, 75, text, Color(BackgroundColor), 12, "Courier New",
                  Color(AxisColor), 700);
}

// --- Axes ------------------------------------------------------------------------

void TMeasurePainter::SetCurrentFactor() {
  // Factors[1] scales volume and Factors[2] scales time, as the scales and offsets below use them;
  // on paper only the time factor is stretched by the print factor.
  Factors = ZoomFactors(MeasureCore.Data().ZoomLevel);
  if (Display.Printing)
    Factors[2] *= Display.PrintTimeFactor;
}

void TMeasurePainter::ChangePrintOffset() {
  // Each call moves the printed loop sideways by the mode's step; DrawCoordinates and DrawCurve
  // add this offset to the printed flow-volume origin.
  Display.PrintOffset = static_cast<short>(Display.PrintOffset + PrintOffsetStep(Core().Data().MeasureMode));
}

void TMeasurePainter::SegmentTo(TDrawSurface& surface, int pen, TPoint from, TPoint to) const {
  const auto pens = Pens();
  // An out-of-range pen number is clamped to the first or last pen instead of indexing past the
  // array.
  surface.SetPen(pens[static_cast<std::size_t>(std::clamp(pen, 0, PenCount - 1))]);
  surface.Line(TUtil::Scale(Display.XScale, Display.YScale, from), TUtil::Scale(Display.XScale, Display.YScale, to));
}

bool TMeasurePainter::CurveTo(TDrawSurface& surface, int pen, TPoint from, TPoint to) const {
  const int width = Pens()[static_cast<std::size_t>(std::clamp(pen, 0, PenCount - 1))].Width;
  // The label test works in scaled pixels, the units in which the label rectangles are noted; a
  // segment over a label is not drawn and gives false.
  if (OverLabel(TUtil::Scale(Display.XScale, Display.YScale, from), TUtil::Scale(Display.XScale, Display.YScale, to),
                width))
    return false;
  SegmentTo(surface, pen, from, to);
  return true;
}

void TMeasurePainter::DrawLine(TDrawSurface& surface, int x, int y, int dx, int dy, int pen) const {
  // LinePen maps the caller's pen number before SegmentTo clamps it.
  SegmentTo(surface, LinePen(pen), {x, y}, {x + dx, y + dy});
}

void TMeasurePainter::DrawGrid(TDrawSurface& surface, int x, int y, int width, int height, float stepX, float stepY,
                               int /*kind*/) const {
  // A step of zero or less would never end the loops below, so no grid is drawn.
  if (stepX <= 0.0f || stepY <= 0.0f)
    return;
  // Grid line number 6 in rhinomanometry, or 4 in other modes, is left out in both directions.
  const int skipped = Core().Data().MeasureMode == MEASURE_RHINO ? 6 : 4;
  const auto pens = Pens();
  surface.SetPen(pens[static_cast<std::size_t>(LinePen(3))]);
  const auto dotted = [&](TPoint from, int dx, int dy, int length) {
    // Dashes 2 units long start every 4 units in layout coordinates, and each is scaled on its
    // own; the last dash is cut at the line's length.
    for (int s = 0; s < length; s += 4) {
      const int end = std::min(s + 2, length);
      surface.Line(TUtil::Scale(Display.XScale, Display.YScale, TPoint{from.X + dx * s, from.Y + dy * s}),
                   TUtil::Scale(Display.XScale, Display.YScale, TPoint{from.X + dx * end, from.Y + dy * end}));
    }
  };
  for (int n = 0; static_cast<float>(n) * stepX <= static_cast<float>(width); ++n)
    if (n != skipped)
      dotted({x + static_cast<int>(static_cast<float>(n) * stepX), y}, 0, 1, height);
  for (int n = 0; static_cast<float>(n) * stepY <= static_cast<float>(height); ++n)
    if (n != skipped)
      dotted({x, y + static_cast<int>(static_cast<float>(n) * stepY)}, 1, 0, width);
}

void TMeasurePainter::DrawScale(TDrawSurface& surface, int x, int y, float pixelsPerUnit, bool vertical, int first,
                                int last, int step, float zoomFactor, bool plainLabels) const {
  // No test's mode: the plain rule of every step labelled.
  constexpr short PlainScale = -1;
  // ScaleTicks gives the ticks; passing PlainScale instead of the mode asks for every step to be
  // labelled.
  for (const TTick& tick : ScaleTicks(x, y, pixelsPerUnit, vertical, first, last, step, zoomFactor,
                                      plainLabels ? PlainScale : Core().Data().MeasureMode)) {
    // A long tick reaches 4 units to each side of the axis, a short one 2.
    const int half = tick.Long ? 4 : 2;
    if (vertical)
      DrawLine(surface, tick.At.X - half, tick.At.Y, 2 * half, 0, 0);
    else
      DrawLine(surface, tick.At.X, tick.At.Y - half, 0, 2 * half, 0);
    if (tick.Label.empty())
      continue;
    // A plain vertical scale (the volume strip's) has a label on the time
    // axis it crosses: its box keeps the line from striking the label.
    const TScaleLabel label = ScaleLabelPlace(surface, tick, vertical);
    surface.TextInRect(label.Box, tick.Label,
                       {ScaleFont(), Color(AxisColor), Color(BackgroundColor), plainLabels && vertical, label.Align});
    // Noting the label's footprint makes CurveTo leave a gap where a curve would cross it.
    NoteLabel(surface, label.Box, tick.Label, ScaleFont(), label.Align);
  }
}

void TMeasurePainter::NoteLabel(const TRect& footprint) const {
  // Screen and print keep separate lists, at index 0 and 1, so a printout does not disturb the
  // screen's notes.
  std::vector<TRect>& labels = Labels[Display.Printing ? 1 : 0];
  // Empty footprints and repeats of a noted rectangle are not added, so drawing the same scale
  // again does not grow the list.
  if (!footprint.IsEmpty() && std::find(labels.begin(), labels.end(), footprint) == labels.end())
    labels.push_back(footprint);
}

void TMeasurePainter::NoteLabel(const TDrawSurface& surface, const TRect& box, std::string_view text,
                                const TFontSpec& font, TTextAlign align) const {
  // A text made only of blanks shows no glyph and marks nothing.
  if (text.find_first_not_of(' ') != std::string_view::npos)
    NoteLabel(Footprint(surface, box, text, font, align));
}

bool TMeasurePainter::OverLabel(TPoint from, TPoint to, int penWidth) const {
  // The pen's half width and a free pixel keep the line off the glyphs.
  const int margin = std::max(1, penWidth) / 2 + 1;
  // A 3-pixel pen gives a margin of 2 and a 1-pixel pen a margin of 1. The first test cheaply
  // rejects segments whose bounding box misses the widened label; only the rest are clipped
  // against it to see whether they really cross.
  for (const TRect& label : Labels[Display.Printing ? 1 : 0]) {
    const TRect near{label.Left - margin, label.Top - margin, label.Right + margin, label.Bottom + margin};
    if (std::max(from.X, to.X) < near.Left || std::min(from.X, to.X) > near.Right ||
        std::max(from.Y, to.Y) < near.Top || std::min(from.Y, to.Y) > near.Bottom)
      continue;
    if (ClipToFrame(near, from, to))
      return true;
  }
  return false;
}

TFontSpec TMeasurePainter::ScaleFont() const {
  return TUtil::LayoutFont("Courier New", ScalePoints, Display.YScale, 700);
}

TMeasurePainter::TScaleLabel TMeasurePainter::ScaleLabelPlace(const TDrawSurface& surface, const TTick& tick,
                                                              bool vertical) const {
  // On paper, horizontal labels move 25 units further down and outside vertical labels move 25
  // units further left.
  const int out = Display.Printing ? 25 : 0;
  // The volume-time diagram's volume scale has its labels inside: on the
  // screen it stands at the window's left edge, on a printed page at the
  // right column's edge, next to the flow-volume loop.
  const bool inside = vertical && (tick.At.X < 40 || (Display.Printing && tick.At.X == PrintVolumeTimeLeft));
  // Horizontal labels get a 28-unit box centred under the tick, 6 to 17 units below it; inside
  // vertical labels start 6 units right of the tick, and outside ones end 6 units left of it and
  // are 28 units wide.
  const TRect box = !vertical ? TRect{tick.At.X - 14, tick.At.Y + 6 + out, tick.At.X + 14, tick.At.Y + 17 + out}
                    : inside  ? TRect{tick.At.X + 6, tick.At.Y - 6, tick.At.X + InsideLabelsEnd, tick.At.Y + 6}
                              : TRect{tick.At.X - 34 - out, tick.At.Y - 6, tick.At.X - 6 - out, tick.At.Y + 6};
  const TTextAlign align = !vertical ? TTextAlign::Centre : inside ? TTextAlign::Left : TTextAlign::Right;
  // TextBox widens the box where the measured text needs more room than the scaled layout box
  // gives.
  return {TextBox(surface, box, tick.Label, align), align};
}

TRect TMeasurePainter::TextBox(const TDrawSurface& surface, const TRect& layoutBox, std::string_view text,
                               TTextAlign align) const {
  // The layout's boxes are sized for the reference screen; where the font
  // grows faster than the width (a window taller than 4:3, a page) the box
  // widens about its anchor, so that no label loses a sign or a digit.
  TRect box = TUtil::Scale(Display.XScale, Display.YScale, layoutBox);
  // Two pixels more than the text's measured width in the scale font.
  const int needed = surface.MeasureText(text, ScaleFont()).Width + 2;
  if (box.Width() >= needed)
    return box;
  if (align == TTextAlign::Left) {
    box.Right = box.Left + needed;
  } else if (align == TTextAlign::Right) {
    box.Left = box.Right - needed;
  } else {
    // Centred example: a 28-pixel box and a need of 36 pixels move Left out by 4 and make the box
    // 36 wide.
    box.Left -= (needed - box.Width()) / 2;
    box.Right = box.Left + needed;
  }
  return box;
}

void TMeasurePainter::WriteScaleUnit(TDrawSurface& surface, int x, int y, std::string_view unit) const {
  // A 40-by-12-unit box from (x, y), left-aligned and widened if the unit is longer.
  const TRect box = TextBox(surface, TRect{x, y, x + 40, y + 12}, unit, TTextAlign::Left);
  surface.TextInRect(box, unit, {ScaleFont(), Color(AxisColor), Color(BackgroundColor), false, TTextAlign::Left});
  NoteLabel(surface, box, unit, ScaleFont(), TTextAlign::Left);
}

void TMeasurePainter::DrawCoordinates(TDrawSurface& surface) {
  // The zoom may have changed since the last paint, and the scale labels drawn below replace any
  // that were noted before.
  SetCurrentFactor();
  ForgetLabels();
  const short mode = Core().Data().MeasureMode;
  // A flow-volume loop goes with the forced expiration kinds and, in calibration, with paper, with
  // no instrument type, or with pressure curves off.
  const bool flowVolume =
      IsForcedExpiration(mode) ||
      (mode == MEASURE_CALIBRATION && (Display.Printing || MeasureCore.Data().InstrumentType == 0 || !PressureCurves));
  // The volume-time diagram goes with VC, MVV and DFC, with a calibration that has no loop, and
  // beside a loop in screen mode 1 or when VolumeTimeOnFullScreen is set; one call can draw both
  // diagrams.
  const bool volumeTime = mode == MEASURE_VC || mode == MEASURE_MVV || mode == MEASURE_DFC ||
                          (mode == MEASURE_CALIBRATION && !flowVolume) ||
                          (flowVolume && (Display.ScreenMode == 1 || Display.VolumeTimeOnFullScreen));
  const TZoomStep& zoom = Zoom(MeasureCore.Data().ZoomLevel);

  if (flowVolume) {
    // k multiplies the loop's layout sizes by the screen mode's factor.
    const int k = ScreenMultiplier(Display.ScreenMode);
    TPoint origin = FlowVolumeOrigin(Display.ScreenMode);
    if (Display.Printing) {
      // The printed loop shows breathed-out volume only (0 to 8 steps):
      // its diagram starts at the flow axis, in the page's left column.
      origin = PrintFlowVolumeOrigin(Display.PrintLine);
      origin.X += Display.PrintOffset;
    }
    // On paper the loop's area starts at its origin and is 112k wide; on screen it starts at 45k
    // and is 224k wide.
    const int left = Display.Printing ? origin.X : 45 * k;
    const int width = Display.Printing ? 112 * k : 224 * k;
    // Grid cells of 28k by 24k split the on-screen area of 224k by 168k into 8 columns and 7 rows.
    if (Display.Grid != 0)
      DrawGrid(surface, left, TopY(), width, 168 * k, 28.0f * static_cast<float>(k), 24.0f * static_cast<float>(k),
               0);
    // A calibration's normal ranges are drawn before the axes and a forced expiration's after
    // them; WritePredictedValue grades a calibration against the FVC's references.
    if (mode == MEASURE_CALIBRATION)
      WritePredictedValue(surface, mode);
    DrawLine(surface, origin.X, TopY(), 0, 168 * k, 0);
    // The flow scale runs from 16 down to -12 in steps of 4 along the vertical axis at the origin.
    DrawScale(surface, origin.X, TopY(), FlowPixelsPerLps * static_cast<float>(k), true, 16, -12, 4, zoom.Flow);
    WriteScaleUnit(surface, origin.X + 6, TopY() - 2, "[L/s]");
    DrawLine(surface, left, origin.Y, width, 0, 0);
    // The volume scale runs from 0 to 8 on paper, from the origin, and from -8 to 8 on screen,
    // from the area's left, in steps of 2.
    if (Display.Printing)
      DrawScale(surface, origin.X, origin.Y, VolumePixelsPerL * static_cast<float>(k), false, 0, 8, 2, zoom.Volume);
    else
      DrawScale(surface, left, origin.Y, VolumePixelsPerL * static_cast<float>(k), false, -8, 8, 2, zoom.Volume);
    // Beside the axis's end, off the plot: a large loop comes down to the
    // zero-flow line near there, and its last litre would be lost under a
    // unit standing over it.
    WriteScaleUnit(surface, left + width + 4, origin.Y - 6, "[L]");
    if (IsForcedExpiration(mode))
      WritePredictedValue(surface, mode);
  }
  if (volumeTime)
    DrawVolumeTimeAxes(surface);
}

void TMeasurePainter::DrawVolumeTimeAxes(TDrawSurface& surface) {
  const short mode = Core().Data().MeasureMode;
  // A printed diagram uses half the time scale: the 720-unit time axis and the 60-unit grid step
  // become 360 and 30.
  const float timeScale = Display.Printing ? 0.5f : 1.0f;
  const TZoomStep& zoom = Zoom(MeasureCore.Data().ZoomLevel);
  const int top = Display.Printing ? Display.PrintLine : VolumeTimeTop;
  // The time axis lies 112 units below the diagram's top, and the vertical axis runs 140 units
  // down from the top with volume ticks from 8 down to -2.
  const int base = top + 112;
  const int left = Display.Printing ? PrintVolumeTimeLeft : VolumeTimeLeft;
  if (Display.Grid != 0)
    DrawGrid(surface, left, top, static_cast<int>(720 * timeScale), 112, 60.0f * timeScale, 28.0f, 1);
  DrawLine(surface, left, base, static_cast<int>(723 * timeScale), 0, 0);
  // Time ticks run from 0 to 60 in steps of 5, zoomed by the time factor, which SetCurrentFactor
  // stretches on paper.
  DrawScale(surface, left, base, TimePixelsPerS * timeScale, false, 0, 60, 5, Factors[2]);
  // Under the numbers, not over the plot: a curve that ends near the
  // time axis would lose its last seconds under the unit.
  WriteScaleUnit(surface, left + static_cast<int>(723 * timeScale) - 30, base + 44, "[s]");
  DrawLine(surface, left, top, 0, 140, 0);
  DrawScale(surface, left, top, VolumePixelsPerL, true, 8, -2, 2, zoom.Volume);
  WriteScaleUnit(surface, left + 30, top - 2, "[L]");
  // The forced expiration and calibration get their ranges in DrawCoordinates; every other kind
  // gets them here.
  if (!IsForcedExpiration(mode) && mode != MEASURE_CALIBRATION)
    WritePredictedValue(surface, mode);
}

void TMeasurePainter::WritePredictedValue(TDrawSurface& surface, short measureMode) {
  // A calibration is graded against the FVC's recorded trials; a kind with no recorded trials
  // draws no ranges.
  const short kind = measureMode == MEASURE_CALIBRATION ? short{MEASURE_FVC} : measureMode;
  const TKindTrials* const trials = MeasureCore.TrialSet().Recorded(kind);
  if (!trials)
    return;
  const float* predicted = trials->Reference.data();
  const float* rsd = trials->Rsd.data();
  // A negative parameter count is taken as 0, which leaves both spans empty.
  const auto count = static_cast<std::size_t>(std::max<short>(0, TParamListTables::GetNumberOfParams(kind)));
  MeasureTexts::TRangeGeometry geometry{measureMode, Display.ScreenMode, MeasureCore.Data().ZoomLevel, Display.Printing,
                                        Display.PrintLine, Display.PrintOffset};
  // NormalRanges gives boxes and lines in layout units; each is scaled here and drawn with a
  // 1-pixel pen in the normal-range colour.
  const MeasureTexts::TRangeMarks marks = MeasureTexts::NormalRanges(geometry, {predicted, count}, {rsd, count});
  const TPen pen{Color(MeasureTexts::NormalRangeColor), 1};
  surface.SetPen(pen);
  for (const TRect& box : marks.Boxes)
    surface.FrameRect(TUtil::Scale(Display.XScale, Display.YScale, box));
  for (const auto& [from, to] : marks.Lines)
    surface.Line(TUtil::Scale(Display.XScale, Display.YScale, from), TUtil::Scale(Display.XScale, Display.YScale, to));
}

// --- Curves ----------------------------------------------------------------------------

bool TMeasurePainter::PenDown(short trial, int period, bool panels) {
  // Provocation stages, shown or printed, change the dash pattern of trials 1 and 2.
  const bool stages = Display.StageView || Display.ProvocationPrint;
  TDashState& dashes = panels ? PanelDashes : Dashes;
  ++dashes.Segments;
  // The state changes only on every period-th segment, and a period below 1 counts as 1. Trial 3,
  // and trial 1 in stages, switch on and off each period. Trial 2 in stages counts Dash from 1 to
  // 5: down at 1 to 3, up at 4 and 5, then back to 0, so three periods are drawn and two left
  // blank. Any other trial leaves Down as it is.
  if (dashes.Segments % std::max(period, 1) == 0) {
    if (trial == 3 || (trial == 1 && stages)) {
      dashes.Down = !dashes.Down;
    } else if (trial == 2 && stages) {
      ++dashes.Dash;
      dashes.Down = dashes.Dash <= 3;
      if (dashes.Dash >= 5)
        dashes.Dash = 0;
    }
  }
  return dashes.Down;
}

bool TMeasurePainter::DrawCurve(TDrawSurface& surface, short trial, int i, bool final) {
  const short mode = Core().Data().MeasureMode;
  // A segment joins sample i-1 to sample i, so i must be at least 1; only slots 0 to 3 exist.
  if (trial < 0 || trial > 3 || i <= 0 || !HasModeRow(mode))
    return false;
  // A presentation that draws its own segment gives its result here; an empty answer leaves the
  // segment to the default drawing below.
  if (const auto drawn = KindPresentation(mode).DrawSegment(*this, surface, trial, i, final))
    return *drawn;
  const bool calibration = mode == MEASURE_CALIBRATION;
  // The body box's syringe strokes: flow and volume against time.
  if (calibration && MeasureCore.IsPlethysmographInstrument())
    return PlethyStrokeChart::DrawSegment(*this, surface, i);
  const auto slot = static_cast<std::size_t>(trial);
  // A calibration draws its one stroke buffer, whatever slot is asked for.
  const std::vector<float>& flow = calibration ? MeasureCore.Data().CalFlow : MeasureCore.Data().Flow[slot];
  const std::vector<float>& volume = calibration ? MeasureCore.Data().CalVolume : MeasureCore.Data().Volume[slot];
  const auto index = static_cast<std::size_t>(i);
  // Both ends must exist in both buffers.
  if (index >= flow.size() || index >= volume.size())
    return false;
  const float f0 = flow[index - 1], f1 = flow[index], v0 = volume[index - 1], v1 = volume[index];
  // A non-finite sample breaks the curve at this segment instead of drawing to a wild point.
  if (!std::isfinite(f0) || !std::isfinite(f1) || !std::isfinite(v0) || !std::isfinite(v1))
    return false;

  const int pen = CurvePen(trial, calibration, Display.Printing, Display.StageView || Display.ProvocationPrint);
  // On paper, every trial but slot 0 in a finished curve is dashed with a period of 5 segments; a
  // blank phase gives false without drawing.
  const bool dashed = Display.Printing && final && trial != 0;
  if (dashed && !PenDown(trial, 5))
    return false;

  const int k = ScreenMultiplier(Display.ScreenMode);
  const float period = Display.Printing ? 0.5f : 1.0f;
  // Both ends go through the same conversion with the zoom factors and k; only the sample and its
  // index differ.
  const TCurvePixels a = CalculateFlowVolumeAndTime(f0, v0, i - 1, period, Factors, k);
  const TCurvePixels b = CalculateFlowVolumeAndTime(f1, v1, i, period, Factors, k);
  bool drawn = false;

  float offset = 0.0f;
  if (OnLiveLevel(trial)) {
    // The evaluated breath of a diffusion test stands on the measured RV,
    // which the gas analysis gives only at the end: until then the
    // predicted RV stands in for it.
    float raiseL = 0.0f;
    if (mode == MEASURE_DFC)
      if (const TKindTrials& dfc = MeasureCore.Trials(MEASURE_DFC);
          std::isfinite(dfc.Reference[DfcRvIndex]) && dfc.Reference[DfcRvIndex] > 0.0f)
        raiseL = dfc.Reference[DfcRvIndex];
    // The offset is in volume pixels at the current zoom: the raise less the lowest volume seen in
    // this run, so a falling level lifts the whole curve.
    offset = (raiseL - LiveLevel.LowestL) * VolumePixelsPerL / Factors[1];
  } else if (mode == MEASURE_VC && !MeasureCore.IsRunning()) {
    // A finished VC is lifted to its saved level: in stage view each of the first three slots has
    // its own, the pre trial in slot 3 uses PreVolumeLevel, and otherwise VolumeLevel is used.
    const float level = Display.StageView && trial < 3 ? Display.StageLevels[slot]
                        : trial == 3                   ? Display.PreVolumeLevel
                                                       : Display.VolumeLevel;
    offset = level * VolumePixelsPerL / Factors[1];
  }
  // On the screen a segment that leaves its diagram's frame is left out;
  // on paper the curve is cut at its frame, so a long trial or a large
  // loop ends at the frame instead of running over the page. Neither
  // writes over a scale's label: the curve leaves a gap there.
  const auto segment = [&](TPoint from, TPoint to, const TRect& screenFrame, const TRect& printFrame) {
    // A zero-length segment draws nothing and counts as not drawn.
    if (from == to)
      return false;
    if (!Display.Printing) {
      if (!Inside(screenFrame, from) || !Inside(screenFrame, to))
        return false;
    } else {
      const auto cut = ClipToFrame(printFrame, from, to);
      // On paper a segment wholly outside the frame, or clipped to a single point, is dropped;
      // otherwise its clipped ends replace the originals.
      if (!cut || cut->first == cut->second)
        return false;
      std::tie(from, to) = *cut;
    }
    return CurveTo(surface, pen, from, to);
  };
  // A forced expiration gets a volume-time diagram only beside its loop, in screen mode 1 or when
  // VolumeTimeOnFullScreen is set; every other kind always has one.
  const bool volumeTime = !IsForcedExpiration(mode) || Display.ScreenMode == 1 || Display.VolumeTimeOnFullScreen;
  if (volumeTime) {
    const int base = Display.Printing ? Display.PrintLine + 112 : VolumeTimeBase;
    const float baseLevel = Display.BaseLevel * VolumePixelsPerL / Factors[1];
    // Time runs right from the diagram's left edge; volume rises from the base line, and the
    // offset and the display's base level lift it further.
    const auto vt = [&](const TCurvePixels& p) {
      return TPoint{(Display.Printing ? PrintVolumeTimeLeft : VolumeTimeLeft) + Pixels(p.T),
                    base - Pixels(p.Y / static_cast<float>(k) + offset) -
                        static_cast<int>(baseLevel)};
    };
    // RedrawVolumeTime sets VolumeTimeOnly, so that only this half runs while the lower diagram is
    // redrawn.
    drawn = segment(vt(a), vt(b), VolumeTimeFrame(), PrintVolumeTimeFrame(Display.PrintLine)) || drawn;
  }
  // The loop: the FVC's, and on paper the calibration strokes' as well.
  if (!VolumeTimeOnly && (IsForcedExpiration(mode) || (calibration && Display.Printing))) {
    // The loop meets the flow axis at its largest volume: the FVC's, or
    // the calibration's highest turn.
    float startL = Display.PrintedCalibrationTopL;
    if (!calibration) {
      // Slot -1 is the first trial's.
      const TKindTrials& fvcTrials = MeasureCore.Trials(MEASURE_FVC);
      const TKindTrials::TRecord* const fvc = fvcTrials.RecordAt(trial == -1 ? short{0} : trial);
      // A missing record, or a non-finite first value, puts the start at 0 litres.
      startL = fvc && std::isfinite((*fvc)[0]) ? (*fvc)[0] : 0.0f;
    }
    // The start is converted to loop pixels with the same k and volume factor as the loop's
    // points.
    const float startPixels = startL * VolumePixelsPerL * static_cast<float>(k) / Factors[1];
    TPoint origin = FlowVolumeOrigin(Display.ScreenMode);
    if (Display.Printing) {
      origin = PrintFlowVolumeOrigin(Display.PrintLine);
      origin.X += Display.PrintOffset;
    }
    const auto fv = [&](const TCurvePixels& p) {
      // x is the origin's less the point's volume pixels beyond the start, so a point at the start
      // volume lies on the flow axis; y is the origin's plus the flow pixels.
      return TPoint{origin.X - Pixels(p.Y - startPixels), origin.Y + Pixels(p.X)};
    };
    // segment() is evaluated before || drawn, so the loop half is drawn even when the volume-time
    // half already was; the result is true if either half drew.
    drawn = segment(fv(a), fv(b), FlowVolumeFrame(Display.ScreenMode), PrintLoopFrame(origin, Display.PrintLine, k)) ||
            drawn;
  }
  return drawn;
}

bool TMeasurePainter::CutAndNotKept(short trial) const {
  const short mode = Core().Data().MeasureMode;
  const bool live = MeasureCore.IsRunning() && trial == MeasureCore.Data().TrialIndex;
  // The live trial of a running test is never held back; any other trial that the link cut is
  // hidden unless the kind's sequence keeps cut trials.
  return !live && MeasureCore.Tables().TrialCutByLink(mode, trial) &&
         !MeasureCore.KindAnswers(mode, &TMeasureSequence::KeepsCutTrial);
}

void TMeasurePainter::DrawCurves(TDrawSurface& surface, bool prePost) {
  SetCurrentFactor();
  // Dashes restart, so every repaint dashes the printed trials from the same phase.
  ResetDashes();
  const short mode = Core().Data().MeasureMode;
  const short modeIndex = ModeOrFirstKind(mode);
  std::vector<short> trials;
  // Normally the three trial slots; in the pre/post view the actual trial's slot (slot 0 when none
  // is set) and the pre trial in slot 3.
  if (!prePost) {
    trials = {0, 1, 2};
  } else {
    const short first = MeasureCore.TrialOrder()[0];
    trials = {static_cast<short>(first > 0 ? first - 1 : 0), 3};
  }
  const auto countOf = [&](short trial) {
    const auto slot = static_cast<std::size_t>(trial);
    const bool calibration = mode == MEASURE_CALIBRATION;
    const std::size_t buffer =
        calibration ? std::min(MeasureCore.Data().CalFlow.size(), MeasureCore.Data().CalVolume.size())
                    : std::min(MeasureCore.Data().Flow[slot].size(), MeasureCore.Data().Volume[slot].size());
    // The mode's SampleCount, clamped to 0 and capped by the shorter of the two buffers, so a
    // count larger than the buffers never indexes past them.
    const auto stored = static_cast<std::size_t>(std::max<short>(0, MeasureCore.Data().SampleCount[modeIndex][slot]));
    // A trial the instrument link cut short keeps its samples for a look
    // behind the scenes, but nothing of it is a result: drawn, the part of
    // a loop would stand beside the trials as if measured.
    return CutAndNotKept(trial) ? std::size_t{0} : std::min(stored, buffer);
  };
  std::size_t longest = 0;
  for (const short trial : trials)
    longest = std::max(longest, countOf(trial));
  // Samples are drawn index by index across the trials, not trial by trial. TrialIndex is pointed
  // at each trial while it is drawn, because DrawCurve's live checks read it, and it is restored
  // afterwards.
  const short saved = MeasureCore.Data().TrialIndex;
  // i = 0 draws nothing, as DrawCurve needs a previous sample.
  for (std::size_t i = 0; i < longest; ++i)
    for (const short trial : trials)
      if (countOf(trial) > i) {
        MeasureCore.Data().TrialIndex = trial;
        DrawCurve(surface, trial, static_cast<int>(i), true);
      }
  MeasureCore.Data().TrialIndex = saved;
}

bool TMeasurePainter::OnLiveLevel(short trial) const {
  const short mode = Core().Data().MeasureMode;
  // True only for the trial being recorded, while running and on screen, in a kind that follows
  // the level, and once FollowLiveLevel has started a run for that trial.
  return MeasureCore.IsRunning() && !Display.Printing && LiveLevel.Trial == trial &&
         trial == MeasureCore.Data().TrialIndex && FollowsLiveLevel(mode);
}

bool TMeasurePainter::FollowLiveLevel(short trial, int sample) {
  const short mode = Core().Data().MeasureMode;
  const bool volumeTime = !IsForcedExpiration(mode) || Display.ScreenMode == 1;
  // No level is followed on paper, without a volume-time diagram, outside the kinds that follow
  // it, or for slot 3 and negative samples.
  if (!MeasureCore.IsRunning() || Display.Printing || !volumeTime || !FollowsLiveLevel(mode) || trial < 0 ||
      trial > 2 || sample < 0)
    return false;
  const std::vector<float>& volume = MeasureCore.Data().Volume[static_cast<std::size_t>(trial)];
  const auto last = static_cast<std::size_t>(sample);
  if (last >= volume.size())
    return false;
  // A run draws its samples one after the other from the breath's start:
  // any other sample begins a new run (or a trial taken again), on the
  // volume it begins with.
  if (LiveLevel.Trial != trial || sample != LiveLevel.Sample + 1) {
    // A new run records its trial, its sample and its starting volume (0 if non-finite) as the
    // lowest level, and asks for no redraw.
    LiveLevel = {trial, sample, std::isfinite(volume[last]) ? volume[last] : 0.0f};
    return false;
  }
  LiveLevel.Sample = sample;
  const float v = volume[last];
  // The diagram is drawn again only when the level moves two pixels: a
  // blast lowers it at every sample.
  SetCurrentFactor();
  // stepL is two pixels expressed in litres at the current zoom; only a volume at least that far
  // below the lowest so far lowers the level and returns true, which asks the caller to redraw.
  const float stepL = 2.0f * Factors[1] / VolumePixelsPerL;
  if (!std::isfinite(v) || v > LiveLevel.LowestL - stepL)
    return false;
  LiveLevel.LowestL = v;
  return true;
}

void TMeasurePainter::RedrawVolumeTime(TDrawSurface& surface) {
  SetCurrentFactor();
  // The lower area is cleared and its axes redrawn so the curves go onto a fresh diagram; the loop
  // above is not touched.
  Fill(surface, LowerArea(Display.ScreenIndex), BackgroundColor);
  DrawVolumeTimeAxes(surface);
  // The flag keeps DrawCurve to the volume-time half and is cleared again afterwards.
  VolumeTimeOnly = true;
  DrawCurves(surface, Display.PrePost);
  VolumeTimeOnly = false;
}

// --- Texts -------------------------------------------------------------------------------

void TMeasurePainter::WriteText(TDrawSurface& surface, const TTextItem& item) const {
  // On screen, a text with a list column is placed in the list grid: x is the grid's left plus the
  // width of that many zeros in the grid font, so column 3 starts after "000"; y comes from the
  // scaled layout point.
  if (Display.ListGrid && item.ListColumn >= 0 && !Display.Printing) {
    // In the list's own font, so that a character of the heading is as wide
    // as one of the values under it.
    const TListGrid& grid = *Display.ListGrid;
    const int x = grid.Left + surface.MeasureText(std::string(static_cast<std::size_t>(item.ListColumn), '0'),
                                                   grid.Font).Width;
    const int y = TUtil::Scale(Display.XScale, Display.YScale, item.At).Y;
    surface.TextAt({x, y}, item.Text, {grid.Font, Color(item.Color), Color(item.Background), true, TTextAlign::Left});
    return;
  }
  // Other texts are written at their own layout position, in their own size and face, in bold.
  TUtil::TextOutA(surface, Display.XScale, Display.YScale, item.At.X, item.At.Y, item.Text, Color(item.Background),
                  item.Points, item.Face, Color(item.Color), 700);
}

void TMeasurePainter::WriteTable(TDrawSurface& surface) const {
  // No table header is written while a test runs.
  if (MeasureCore.IsRunning())
    return;
  MeasureTexts::THeaderState state{Display.ScreenIndex, Display.ResultKind, Display.StageView,
                                   MeasureCore.TrialOrder()};
  for (const TTextItem& item : MeasureTexts::TableHeader(state, Messages))
    WriteText(surface, item);
}

void TMeasurePainter::WritePrePostTable(TDrawSurface& surface) const {
  if (MeasureCore.IsRunning())
    return;
  MeasureTexts::TPrePostState state;
  state.ScreenIndex = Display.ScreenIndex;
  const short modeIndex = ModeOrFirstKind(Core().Data().MeasureMode);
  // The previous column counts as having samples when slot 3 of the mode holds any.
  state.PreviousHasSamples = MeasureCore.Data().SampleCount[modeIndex][3] > 0;
  MeasureCore.Notes().SetDateTimeStr(state.ActualDate, state.PreviousDate, state.ActualTime, state.PreviousTime,
                                     MeasureCore.TrialOrder()[0]);
  // A column without a test has no date: the bare picture ("YYYY.MM.DD.")
  // would read as a test whose date was lost.
  const short kind = Core().Data().MeasureMode;
  // The actual column is checked for the trial shown first, the previous column for slot 3.
  if (!MeasureCore.Stamp().IsDated(kind, ActualTrialSlot(MeasureCore.TrialSet()))) {
    state.ActualDate.clear();
    state.ActualTime.clear();
  }
  if (!MeasureCore.Stamp().IsDated(kind, 3)) {
    state.PreviousDate.clear();
    state.PreviousTime.clear();
  }
  for (const TTextItem& item : MeasureTexts::PrePostHeader(state, Messages))
    WriteText(surface, item);
}

void TMeasurePainter::UpdateTableTitle(TDrawSurface& surface) const {
  // Only the normal screen (mode 1) without the big table has a title to update; the box is
  // refilled before the header is written again.
  if (Display.BigTable || Display.ScreenMode != 1)
    return;
  Fill(surface, TableBox, MeasureTexts::PanelColor);
  if (Core().Data().MeasureMode == MEASURE_RHINO) {
    // Rhinomanometry's table comes only from its hook.
    if (const auto hook = Hooks.find(TPaintStep::RhinoTable); hook != Hooks.end() && hook->second)
      hook->second(surface);
  } else if (Display.PrePost) {
    WritePrePostTable(surface);
  } else {
    WriteTable(surface);
  }
}

void TMeasurePainter::WritePredictedData(TDrawSurface& surface) const {
  const TColor panel = Color(MeasureTexts::PanelColor);
  const TColor text = Color(MeasureTexts::TextColor);
  // The line ends before the BTPS panel's text (at 450); the blanks that
  // clear the old line stop there too, as the panel's text is already drawn.
  constexpr int Left = 110;
  constexpr int Right = 446;
  // The two ends are scaled separately, so the room for the line is right - at.X in pixels.
  const TPoint at = TUtil::Scale(Display.XScale, Display.YScale, TPoint{Left, 9});
  const int right = TUtil::Scale(Display.XScale, Display.YScale, TPoint{Right, 9}).X;
  const TFontSpec full = TUtil::LayoutFont("Times New Roman", 10, Display.YScale, 700);
  // Three quarters of the layout's font at most, and of the font the
  // width stands for when the window is narrower than it is high.
  const TFontSpec widthFont = TUtil::LayoutFont("Times New Roman", 10, std::min(Display.XScale, Display.YScale), 700);
  // A width font 13 pixels high gives (39 + 3) / 4 = 10 pixels; the result is never below 1.
  const int smallest = std::max(1, (widthFont.PixelHeight * 3 + 3) / 4);  // rounded up
  // Fit gives the line's text and font, between the full font and this smallest one, for the room
  // between the two ends.
  const PatientLineFit::TFitted line =
      PatientLineFit::Fit(surface, MeasureCore.Data().PredictedData, Messages, full, smallest, right - at.X);
  const int clearHeight = TUtil::LayoutFont("Courier New", 10, Display.YScale, 700).PixelHeight;
  // The clip limits both the blanking and the new text to the line's band, twice as high as the
  // taller of the two fonts.
  surface.SetClip({at.X, at.Y, right, at.Y + 2 * std::max(line.Font.PixelHeight, clearHeight)});
  // 39 bold blanks in the panel colour wipe the old line before the new text is written.
  TUtil::TextOutA(surface, Display.XScale, Display.YScale, Left, 9, std::string(39, ' '), panel, 10, "Courier New",
                  text, 700);
  surface.TextAt(at, line.Text, {line.Font, text, panel, true, TTextAlign::Left});
  surface.ResetClip();
}

bool TMeasurePainter::WriteLargeParam(TDrawSurface& surface, float value, short trialIndex) {
  // When Next gives no text, nothing is written and the call gives false.
  const auto text = LargeParam.Next(value, Core().Data().MeasureMode == MEASURE_RHINO);
  if (!text)
    return false;
  const TPoint at = MeasureTexts::TLargeParam::At;
  TUtil::TextOutA(surface, Display.XScale, Display.YScale, at.X, at.Y, *text, Color(BackgroundColor),
                  MeasureTexts::TLargeParam::Points, "Courier New", Color(MeasureTexts::TLargeParam::Color(trialIndex)),
                  700);
  return true;
}

void TMeasurePainter::WriteDateTime(TDrawSurface& surface) const {
  // The date band is refilled in the panel colour before the new dates are written.
  Fill(surface, TRect{8, 66, 742, 107}, MeasureTexts::PanelColor);
  std::vector<TTextItem> items;
  if (Core().Data().MeasureMode == MEASURE_RHINO) {
    items = MeasureTexts::RhinoDateTime(Display.RhinoDates, Messages);
  } else {
    // Over each column the date and time of the trial it shows; a column
    // without a trial gets none, as the bare pictures ("YYYY.MM.DD.")
    // would read as a trial whose date was lost.
    const short kind = Core().Data().MeasureMode;
    const short actual = ActualTrialSlot(MeasureCore.TrialSet());
    struct TColumn {
      int X;
      short Slot;
    };
    // Stage view has three columns (the actual slot, then slots 1 and 2); the normal view has two
    // (the actual slot and the pre trial in slot 3).
    const std::vector<TColumn> columns = Display.StageView ? std::vector<TColumn>{{177, actual}, {404, 1}, {630, 2}}
                                                           : std::vector<TColumn>{{173, actual}, {346, 3}};
    for (const TColumn& column : columns) {
      if (!MeasureCore.Stamp().IsDated(kind, column.Slot))
        continue;
      std::string date, time;
      MeasureCore.Stamp().Format(kind, column.Slot, date, time);
      // The date goes at y 68 and the time at y 85, both at the column's x.
      items.push_back({{column.X, 68}, date});
      items.push_back({{column.X, 85}, time});
    }
  }
  for (const TTextItem& item : items)
    WriteText(surface, item);
}

void TMeasurePainter::DrawBigTableFrame(TDrawSurface& surface, int rows) const {
  const bool provocation = Display.StageView;
  const MeasureTexts::TBigTableLayout layout =
      MeasureTexts::BigTableLayout(provocation, Core().Data().MeasureMode == MEASURE_RHINO);
  const int x1 = layout.Edge(1);
  const float fx = Display.XScale, fy = Display.YScale;
  const auto line = [&](std::size_t color, int width, TPoint from, TPoint to) {
    // Line widths are scaled by the height factor and are never below 1 pixel.
    surface.SetPen({Color(color), std::max(1, static_cast<int>(static_cast<float>(width) * fy))});
    surface.Line(TUtil::Scale(fx, fy, from), TUtil::Scale(fx, fy, to));
  };
  // The header band from 107 to 122 and the left and bottom edges are drawn in colour 1; the
  // body's edges from x1 rightward are drawn in colour 2.
  line(1, 2, {8, 107}, {742, 107});
  line(1, 2, {742, 107}, {742, 122});
  line(1, 2, {742, 122}, {8, 122});
  line(1, 2, {8, 122}, {8, 107});
  line(1, 2, {8, 107}, {8, 456});
  line(1, 2, {8, 456}, {742, 456});
  line(2, 2, {x1, 122}, {742, 122});
  line(2, 2, {742, 122}, {742, 456});
  line(2, 2, {742, 456}, {x1, 456});
  // The bottom of the last result row, as each row is 15 units high and starts from 122.
  const int lastRow = 122 + 15 * rows;
  for (std::size_t c = 0; c + 1 < layout.Widths.size(); ++c) {
    const int x = layout.Edge(c + 1);
    const bool thick = std::find(layout.ThickAfter.begin(), layout.ThickAfter.end(), c) != layout.ThickAfter.end();
    const int width = thick ? 2 : 1;
    // In the provocation view only thick separators run to the bottom, and thin ones stop under
    // the last row, leaving room for the values that span columns below.
    const int bottom = thick || !provocation ? 456 : lastRow;
    line(1, width, {x, 107}, {x, 122});
    // With no rows, the separators have no body part.
    if (bottom > 122)
      line(2, width, {x, 122}, {x, bottom});
  }
}

// --- The big result table ------------------------------------------------------------

void TMeasurePainter::WriteBigTableText(TDrawSurface& surface, std::string_view text, const TRect& cell,
                                        int alignment, std::size_t textColor, std::size_t background) const {
  // A result wider than its column (the diffusion's breath-hold time "13.27"
  // in a narrow window) takes a smaller type rather than being cut.
  // The blanks that pad a result to its column show nothing and may stand over the edge.
  const std::size_t ink = std::min(text.find_first_not_of(' '), text.size());
  // The text is measured without its leading blanks, which may reach past the cell, but the full
  // text with its blanks is written.
  const int points = BigTableFittingPoints(surface, Display.YScale, text.substr(ink),
                                           TUtil::Scale(Display.XScale, Display.YScale, cell).Width());
  TUtil::TextRectOut(surface, Display.XScale, Display.YScale, cell, text, Color(background), Color(textColor), points,
                     "Courier New", alignment, 700, true);
}

void TMeasurePainter::DrawBigTable(TDrawSurface& surface) {
  const short kind = Core().Data().MeasureMode;
  const bool provocation = Display.StageView;
  const MeasureTexts::TBigTableLayout layout = MeasureTexts::BigTableLayout(provocation, kind == MEASURE_RHINO);
  const int x1 = layout.Edge(1);
  // The header band and the name column are filled in the panel colour, and the value columns on
  // the background.
  Fill(surface, {8, 107, 742, 122}, MeasureTexts::PanelColor);
  Fill(surface, {8, 122, x1, 456}, MeasureTexts::PanelColor);
  Fill(surface, {x1, 122, 742, 456}, BackgroundColor);

  const std::size_t columns = layout.Widths.size();
  // Cell c spans the layout's edges c and c+1 and is 15 units high.
  const auto cellRect = [&](std::size_t c, int top) { return TRect{layout.Edge(c), top, layout.Edge(c + 1), top + 15}; };
  // The header row.
  const std::string third = MeasureTexts::ThirdStageShort(Messages);
  const std::vector<std::string> normal{Messages.LoadStringA(44), "Akt", "Ref.", "%", "RSD", "Pre", "Ref.",
                                        "%", "ABS.", "%", "Akt1", "%", "Akt2", "%"};
  const std::vector<std::string> stages{Messages.LoadStringA(44), "Base", "Ref.", "%", "RSD", "Prov.",
                                        "%", "ABS.", "%", third, "%"};
  const std::vector<std::string>& header = provocation ? stages : normal;
  // Headers are written for as many columns as the layout has, and no more than the list holds.
  for (std::size_t c = 0; c < std::min(columns, header.size()); ++c) {
    TRect cell = cellRect(c, 107);
    // The first column keeps 5 units away from the frame.
    if (c == 0)
      cell.Left += 5;
    WriteBigTableText(surface, header[c], cell, c == 0 ? 0 : 1, MeasureTexts::TextColor, MeasureTexts::PanelColor);
  }

  int rows = 0;
  // Only stored kinds have results; other kinds keep the header over an empty body.
  if (IsStoredKind(kind)) {
    const auto count = static_cast<std::size_t>(TParamListTables::GetNumberOfParams(kind));
    const TKindTrials& trials = MeasureCore.Trials(kind);
    std::vector<float> results;
    const bool asStages = provocation || MeasureCore.ProvocationState().StageView;
    for (const auto& slot : MeasureCore.Reported().ReportedSlots(kind, asStages))
      results.insert(results.end(), slot.begin(), slot.begin() + static_cast<std::ptrdiff_t>(count));
    const unsigned* shown = MeasureCore.Tables().GetParamStruct(kind);
    ResultCells::TResultSource source;
    source.Kind = kind;
    source.Results = results;
    source.Predicted = {trials.Reference.data(), count};
    source.PredictedPre = {trials.PreviousReference.data(), count};
    source.Rsd = {trials.Rsd.data(), count};
    source.Names = TParamListTables::GetParamStr(kind);
    source.Units = TParamListTables::GetUnitStr(kind);
    // Shown is set only when the kind has a parameter list.
    if (shown)
      source.Shown = {shown, count};
    source.Trials = MeasureCore.TrialOrder();
    source.Grader = MeasureCore.GetPredicted();
    const ResultCells::TResultTable table = ResultCells::BuildTable(source);
    for (const ResultCells::TResultRow& row : table.Rows) {
      const int top = 122 + 15 * row.Row;
      // Rows are 15 units high from 122 and stop at 456: row 21 (top 437) is the last that fits,
      // and row 22 (top 452) is skipped.
      if (top + 15 > 456)
        continue;
      // rows ends one past the highest row drawn, so gaps in the row numbers still count.
      rows = std::max(rows, row.Row + 1);
      TRect name = cellRect(0, top);
      name.Left += 5;
      WriteBigTableText(surface, row.Name, name, 0, MeasureTexts::TextColor, MeasureTexts::PanelColor);
      // The unit shares the name's cell, ending 3 units short of its right edge, in a size chosen
      // so that it fits beside the name.
      const TRect unit{name.Left, top, name.Right - 3, top + 15};
      TUtil::TextRectOut(surface, Display.XScale, Display.YScale, unit, row.Unit, Color(MeasureTexts::PanelColor),
                         Color(MeasureTexts::TextColor),
                         BigTableUnitPoints(surface, Display.XScale, Display.YScale, row.Name, row.Unit, unit),
                         "Courier New", 2, 700, false);
      const std::vector<std::string> cells = ResultCells::ExportRow(row, provocation);
      // Column c takes exported cell c+1; the loop stops at the last layout column or at the last
      // exported cell, whichever comes first.
      for (std::size_t c = 1; c < columns && c + 1 < cells.size(); ++c) {
        const auto colour =
            static_cast<std::size_t>(ResultCells::ScreenColourEntry(static_cast<int>(c), provocation, table));
        WriteBigTableText(surface, cells[c + 1], cellRect(c, top), 2, colour, BackgroundColor);
      }
    }
  }
  // The provocation block follows the last result row and needs at least one row drawn.
  if (provocation && rows > 0) {
    // Under the results: the agent, concentration and dose beneath the
    // provocation's columns, the solvent beneath the third stage's.
    TProvocationBlock block = MeasureCore.ProvocationState().ProvocationStep;
    block.DoseUnit = MeasureCore.DisplaySettings().DoseUnit;
    const std::array<ResultCells::TProvocationRow, 3> steps = ResultCells::ProvocationRows(block);
    for (std::size_t n = 0; n < steps.size(); ++n) {
      // Its three rows continue the 15-unit rows under the results and stop at the frame's bottom.
      const int top = 122 + 15 * (rows + static_cast<int>(n));
      if (top + 15 > 456)
        break;
      TRect label = cellRect(0, top);
      label.Left += 5;
      WriteBigTableText(surface, Messages.LoadStringA(steps[n].LabelText), label, 0, MeasureTexts::TextColor,
                        MeasureTexts::PanelColor);
      // The value spans layout edges 5 to 7; the first row also gives the solvent across edges 9
      // to 11.
      WriteBigTableText(surface, steps[n].Value, {layout.Edge(5), top, layout.Edge(7), top + 15}, 1, AxisColor,
                        BackgroundColor);
      if (n == 0)
        WriteBigTableText(surface, steps[n].Solvent, {layout.Edge(9), top, layout.Edge(11), top + 15}, 1, AxisColor,
                          BackgroundColor);
    }
  }
  // Lines under the body rows, then the frame and the separators.
  const int bodyRows = rows + (provocation && rows > 0 ? 3 : 0);
  // One line under each body row, provocation rows included, at the row's lower edge 137 + 15r; in
  // the provocation view the line under the last result row is 2 pixels wide.
  for (int r = 0; r < bodyRows; ++r) {
    const int y = 137 + 15 * r;
    const int width = provocation && r == rows - 1 ? 2 : 1;
    // The name column's part of the line is drawn in the text colour, and the value part in the
    // axis colour.
    surface.SetPen({Color(MeasureTexts::TextColor), width});
    surface.Line(TUtil::Scale(Display.XScale, Display.YScale, TPoint{8, y}),
                 TUtil::Scale(Display.XScale, Display.YScale, TPoint{x1, y}));
    surface.SetPen({Color(AxisColor), width});
    surface.Line(TUtil::Scale(Display.XScale, Display.YScale, TPoint{x1, y}),
                 TUtil::Scale(Display.XScale, Display.YScale, TPoint{742, y}));
  }
  // The frame is drawn last, so its lines lie over the row lines.
  DrawBigTableFrame(surface, rows);
}
