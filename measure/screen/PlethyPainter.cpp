#include "measure/screen/PlethyPainter.h"

#include "measure/core/MeasureCore.h"
#include "measure/screen/MeasureLayout.h"
#include "measure/screen/MeasurePainter.h"
#include "measure/screen/PlethyGeometry.h"
#include "measure/screen/PlethyStrokeChart.h"
#include "measure/screen/PlethyPanels.h"
#include "measure/screen/PlethyScale.h"
#include "measure/screen/PressureChart.h"

#include "platform/basekit/Message.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace PlethyPainter {

namespace {

using PlethyGeometry::TLoopFrame;

// Plot units between ticks and between the numbers up an axis (a number is
// 12 high; those at the frame's ends move inwards by up to half their
// height), and the unit text's width.
constexpr float TickGap = 7.0f;
constexpr float UpLabelGap = 19.0f;
constexpr int UnitWidth = 40;

// Across, numbers stand as far apart as the widest of them needs: 8 units
// a digit and 8 between them, so that they stay apart where the window
// draws its 800 x 600 design smaller and the type keeps its size.
float AcrossLabelGap(float unitsPerValue, int lengthUnits) {
  const float largest = static_cast<float>(lengthUnits) / unitsPerValue;
  const int digits = largest >= 100.0f ? 3 : largest >= 10.0f ? 2 : 1;
  return 8.0f * static_cast<float>(digits) + 8.0f;
}

short Zoom(const TMeasurePainter& painter) { return std::clamp<short>(painter.Core().Data().ZoomLevel, 0, 3); }

TLoopFrame ResistanceFrameOf(const TMeasurePainter& painter) {
  return painter.Display.Printing ? PlethyGeometry::PrintedResistanceFrame(painter.Display.PrintLine)
                                  : PlethyGeometry::ResistanceFrame(painter.Display.ScreenMode);
}

TLoopFrame TgvFrameOf(const TMeasurePainter& painter) {
  return painter.Display.Printing ? PlethyGeometry::PrintedTgvFrame(painter.Display.PrintLine)
                                  : PlethyGeometry::TgvFrame(painter.Display.ScreenMode);
}

// The flow-volume and volume-time panels: beside the table on the screen,
// on paper when the printout asks for the second graph.
bool PanelShown(const TMeasurePainter& painter) {
  return painter.Display.Printing ? painter.Display.PlethyPrint.Panels : painter.Display.ScreenMode == 1;
}

PlethyPanels::TPanels PanelsOf(const TMeasurePainter& painter) {
  return painter.Display.Printing ? PlethyPanels::PrintedPanels(painter.Display.PrintLine)
                                  : PlethyPanels::ScreenPanels();
}

void Segment(const TMeasurePainter& painter, TDrawSurface& surface, const TLoopFrame& frame, TPoint from, TPoint to,
             int pen) {
  // A loop larger than the zoom step's range is cut at its frame: the part
  // inside is drawn, up to the frame's edge. It crosses zero flow by its
  // pressure numbers, where it is read: no gap there.
  if (from == to)
    return;
  if (const auto inside = MeasureLayout::ClipToFrame(frame.Area, from, to))
    painter.SegmentTo(surface, pen, inside->first, inside->second);
}

// Ticks and numbers of one loop axis: along the horizontal axis both ways
// from its zero, `zeroUnits` right of the vertical axis, and up and down
// the vertical axis from the horizontal one. `upSign` is the sign of the
// values drawn above the horizontal axis (the TGV loop draws its mouth
// pressure downwards). A number that would run into the vertical axis's
// numbers or into the unit at the axis's end is left out.
void DrawPlethyScale(const TMeasurePainter& painter, TDrawSurface& surface, const TLoopFrame& frame,
                     float unitsPerValue, bool vertical, float upSign, float zeroUnits = 0.0f) {
  const TRect& a = frame.Area;
  const TMeasureDisplay& d = painter.Display;
  const auto write = [&](const TRect& box, float value, int align) {
    const std::string label = PlethyScale::Label(value);
    TUtil::TextRectOut(surface, d.XScale, d.YScale, box, label, painter.Color(0), painter.Color(2), 8, "Courier New",
                       align, 700, false);
    painter.NoteLabel(surface, TUtil::Scale(d.XScale, d.YScale, box), label,
                      TUtil::LayoutFont("Courier New", 8, d.YScale, 700),
                      align == 1 ? TTextAlign::Centre : align == 2 ? TTextAlign::Right : TTextAlign::Left);
  };
  if (!vertical) {
    const int zero = a.Left + static_cast<int>(zeroUnits);
    const auto mark = [&](int x, float value, bool labelled) {
      painter.DrawLine(surface, x, frame.AxisY - 4, 0, 8, 0);
      if (labelled && x - 14 > a.Left && x + 14 <= a.Right - UnitWidth)
        write({x - 14, frame.AxisY + 5, x + 14, frame.AxisY + 16}, value, 1);
    };
    const float gap = AcrossLabelGap(unitsPerValue, a.Width());
    if (zero > a.Left && zero < a.Right)
      mark(zero, 0.0f, true);
    for (const PlethyScale::TMark& m : PlethyScale::Marks(unitsPerValue, a.Right - zero, TickGap, gap))
      mark(zero + m.Offset, m.Value, m.Labelled);
    for (const PlethyScale::TMark& m : PlethyScale::Marks(unitsPerValue, zero - a.Left, TickGap, gap))
      mark(zero - m.Offset, -m.Value, m.Labelled);
    return;
  }
  for (const PlethyScale::TMark& m : PlethyScale::Marks(unitsPerValue, frame.AxisY - a.Top, TickGap, UpLabelGap))
    for (const float side : {1.0f, -1.0f}) {
      const int y = frame.AxisY - static_cast<int>(side) * m.Offset;
      painter.DrawLine(surface, a.Left - 4, y, 8, 0, 0);
      if (!m.Labelled)
        continue;
      // The numbers at the frame's ends stay within its height.
      const int top = std::clamp(y - 6, a.Top, a.Bottom - 12);
      write({a.Left - 30, top, a.Left - 5, top + 12}, side * upSign * m.Value, 2);
    }
}

// One loop's axes: the vertical axis on the left edge, the horizontal one
// at mid-height, the grid at the labelled steps, the numbers and the units.
// Across, the numbers are the pressure from the loop's first sample, so
// that a loop reads the same pressures wherever it is drawn: their zero
// stands where the actual trial's loop starts, `zeroUnits` right of the
// vertical axis.
void LoopAxes(const TMeasurePainter& painter, TDrawSurface& surface, const TLoopFrame& frame, float xPerUnit,
              float yPerUnit, float upSign, const char* xUnit, const char* yUnit, float zeroUnits) {
  const TRect& a = frame.Area;
  zeroUnits = std::clamp(zeroUnits, 0.0f, static_cast<float>(a.Width()));
  if (painter.Display.Grid != 0) {
    const auto step = [](float perUnit, int length, float gap) {
      for (const PlethyScale::TMark& m : PlethyScale::Marks(perUnit, length, TickGap, gap))
        if (m.Labelled)
          return m.Value * perUnit;
      return static_cast<float>(length);
    };
    const float across = step(xPerUnit, a.Width(), AcrossLabelGap(xPerUnit, a.Width()));
    // The grid's lines across stand on the labelled ticks, counted from the zero.
    const auto phase = static_cast<int>(std::fmod(zeroUnits, across));
    painter.DrawGrid(surface, a.Left + phase, a.Top, a.Width() - phase, a.Height(), across,
                     step(yPerUnit, frame.AxisY - a.Top, UpLabelGap), 1);
  }
  painter.DrawLine(surface, a.Left, a.Top, 0, a.Height(), 0);
  painter.DrawLine(surface, a.Left, frame.AxisY, a.Width(), 0, 0);
  DrawPlethyScale(painter, surface, frame, xPerUnit, false, upSign, zeroUnits);
  DrawPlethyScale(painter, surface, frame, yPerUnit, true, upSign);
  painter.WriteScaleUnit(surface, a.Left + 4, a.Top - 2, yUnit);
  painter.WriteScaleUnit(surface, a.Right - UnitWidth, frame.AxisY + 6, xUnit);
}

// Below the loops: the syringe strokes of a calibration (in both
// layouts), else the test's flow-volume and volume-time panels beside the
// table.
void LowerAxes(const TMeasurePainter& painter, TDrawSurface& surface) {
  if (painter.Core().Data().MeasureMode == MEASURE_CALIBRATION)
    PlethyStrokeChart::DrawCoordinates(painter, surface);
  else if (PanelShown(painter))
    PlethyPanels::DrawCoordinates(painter, surface, PanelsOf(painter));
}

int PenOf(const TMeasurePainter& painter, short trial) {
  // On paper the first trial's pen, as the legend shows it; with the stages
  // side by side the second keeps the previous result's pen, the third its own.
  return MeasureLayout::CurvePen(trial, false, painter.Display.Printing, painter.Display.PlethyPrint.MultiTrial);
}

}  // namespace

void DrawCoordinates(const TMeasurePainter& painter, TDrawSurface& surface) {
  const short zoom = Zoom(painter);
  const PlethyGeometry::TFactors f = PlethyGeometry::Factors(zoom);
  const TLoopFrame res = ResistanceFrameOf(painter);
  const TLoopFrame tgv = TgvFrameOf(painter);
  if (painter.Display.Printing) {
    // On paper the loops' own scales take the place of the zoom step.
    const PlethyPrintLoops::TPrintLoops& p = painter.Display.PlethyPrint;
    LoopAxes(painter, surface, res, PlethyGeometry::PrintResistanceXPerKPa / p.ResistanceScale,
             PlethyGeometry::PrintResistanceYPerLps / p.ResistanceScale, 1.0f, "[kPa]", "[L/s]",
             p.ResistanceZero * PlethyGeometry::PrintResistanceXPerKPa);
    LoopAxes(painter, surface, tgv, PlethyGeometry::PrintTgvXPerPa / p.TgvScale,
             PlethyGeometry::PrintTgvYPerKPa / p.TgvScale, -1.0f, "[Pa]", "[kPa]",
             p.TgvZero * PlethyGeometry::PrintTgvXPerPa);
    if (PanelShown(painter))
      PlethyPanels::DrawCoordinates(painter, surface, PanelsOf(painter));
    return;
  }
  const auto size = static_cast<float>(res.Size);
  LoopAxes(painter, surface, res, PlethyGeometry::ResistanceXPerKPa * size / f[4],
           PlethyGeometry::ResistanceYPerLps * size / f[3], 1.0f, "[kPa]", "[L/s]",
           PlethyGeometry::ResistanceShiftKPa * PlethyGeometry::ResistanceXPerKPa * size);
  // A calibration has no loops: at full size the strokes take the place of
  // the TGV loop's frame.
  if (painter.Core().Data().MeasureMode != MEASURE_CALIBRATION || tgv.Area.Bottom < PlethyStrokeChart::ScreenFrame.Top)
    LoopAxes(painter, surface, tgv, PlethyGeometry::TgvXPerPa * size / f[4], PlethyGeometry::TgvYPerKPa * size / f[5],
             -1.0f, "[Pa]", "[kPa]", PlethyGeometry::TgvShiftPa * PlethyGeometry::TgvXPerPa * size);
  LowerAxes(painter, surface);
}

namespace {

// The calibration screen: once the box tests have begun, their pressure
// chart stands where the (then empty) loops' frames were, which it would
// otherwise overlay; the strokes below stay.
void CalibrationCoordinates(const TMeasurePainter& painter, TDrawSurface& surface) {
  const auto chart = PressureChart::CalibrationChart(painter.Core());
  if (!chart || !chart->HasCurves()) {
    DrawCoordinates(painter, surface);
    return;
  }
  PressureChart::DrawCalibrationChart(painter, surface, *chart);
  LowerAxes(painter, surface);
}

}  // namespace

void DrawCurve(TMeasurePainter& painter, TDrawSurface& surface, short trial, int index, bool patterned) {
  TMeasureCore& core = painter.Core();
  if (trial < 0 || trial > 3 || index <= 0)
    return;
  const auto t = static_cast<std::size_t>(trial);
  const auto i = static_cast<std::size_t>(index);
  const std::vector<float>& flow = core.Data().Flow[t];
  const std::vector<float>& volume = core.Data().Volume[t];
  const std::vector<float>& box = core.Data().BoxPressure[t];
  const std::vector<float>& mouth = core.Data().MouthPressure[t];
  if (i >= flow.size() || i >= volume.size() || i >= box.size() || i >= mouth.size())
    return;
  const TPlethySlot* loops = core.PlethysmographState().GetPlethySlot(trial);
  if (!loops)
    return;
  const TPlethySlot& slot = *loops;
  const PlethyGeometry::TFactors f = PlethyGeometry::Factors(Zoom(painter));
  // On paper a patterned trial's loops move their pattern every second
  // segment, its panels every fifth.
  const bool dashed = painter.Display.Printing && patterned && trial != 0;
  const bool loopsDown = !dashed || painter.PenDown(trial, 2);
  const int pen = PenOf(painter, trial);
  const bool recording = core.IsRunning() && trial == core.Data().TrialIndex;
  const auto inside = [](std::size_t k, std::int16_t begin, std::int16_t end) {
    return begin < end && static_cast<long>(k) > begin && static_cast<long>(k) < end;
  };

  // The TGV loop: mouth against box pressure from the loop's first sample.
  const TLoopFrame tgv = TgvFrameOf(painter);
  const bool tgvLive = recording && core.Data().TGVStartMark != 0 && core.Data().EndMark == 0 &&
                       static_cast<long>(i) > core.Data().TGVStartMark;
  // While the test records, the run keeps the loops' first box pressures.
  const float tgvFirst = tgvLive ? core.PlethysmographState().FirstBoxPressureForTGV[t] : slot.Values[1];
  const PlethyPrintLoops::TPrintLoops& print = painter.Display.PlethyPrint;
  const bool paper = painter.Display.Printing;
  // Beside the actual trial, the previous result stands further right.
  const bool reference = painter.Display.PrePost && trial == 3;
  const float tgvShift = reference ? PlethyGeometry::ReferenceTgvShiftPa : PlethyGeometry::TgvShiftPa;
  const float resShift = reference ? PlethyGeometry::ReferenceResistanceShiftKPa : PlethyGeometry::ResistanceShiftKPa;
  const auto tgvAt = [&](std::size_t k) {
    return paper ? PlethyGeometry::PrintedTgvPoint(tgv, print.TgvScale, print.TgvOffset[t], box[k] - tgvFirst, mouth[k])
                 : PlethyGeometry::TgvPoint(tgv, f, box[k] - tgvFirst, mouth[k], tgvShift);
  };
  if (loopsDown && (inside(i, slot.BeginTGVLoop, slot.EndTGVLoop) || tgvLive)) {
    Segment(painter, surface, tgv, tgvAt(i - 1), tgvAt(i), pen);
    if (!tgvLive && static_cast<long>(i) == slot.EndTGVLoop - 1)
      Segment(painter, surface, tgv, tgvAt(i), tgvAt(static_cast<std::size_t>(slot.BeginTGVLoop)), pen);
  }

  // The resistance loop: flow against alveolar pressure; while the test
  // records, the box pressure is converted as it comes.
  const TLoopFrame res = ResistanceFrameOf(painter);
  const bool resLive = recording && core.Data().ResistanceStartMark != 0 && core.Data().ResistanceEndMark == 0 &&
                       static_cast<long>(i) > core.Data().ResistanceStartMark;
  const float resFirst = resLive ? core.PlethysmographState().FirstBoxPressureForResistance[t] : slot.Values[0];
  const auto resAt = [&](std::size_t k) {
    float b = box[k] - resFirst;
    if (resLive)
      b = static_cast<float>(plethysmography::LiveAlveolarPressureKPa(b, volume[k], core.PlethysmographState().Live));
    return paper ? PlethyGeometry::PrintedResistancePoint(res, print.ResistanceScale, print.ResistanceOffset[t], b,
                                                          flow[k])
                 : PlethyGeometry::ResistancePoint(res, f, b, flow[k], resShift);
  };
  if (loopsDown && (inside(i, slot.BeginResistanceLoop, slot.EndResistanceLoop) || resLive)) {
    Segment(painter, surface, res, resAt(i - 1), resAt(i), pen);
    if (!resLive && static_cast<long>(i) == slot.EndResistanceLoop - 1)
      Segment(painter, surface, res, resAt(i), resAt(static_cast<std::size_t>(slot.BeginResistanceLoop)), pen);
  }

  // The flow-volume and volume-time panels; the chosen loop's first and
  // last samples are marked on them.
  if (!PanelShown(painter) || (dashed && !painter.PenDown(trial, 5, true)))
    return;
  const bool marked =
      static_cast<long>(i) == slot.BeginResistanceLoop || static_cast<long>(i) == slot.EndResistanceLoop - 1;
  // While the test records, its volume starts from 0: the panels stand it
  // on the lung volume the live conversion assumes.
  const float offset = recording ? static_cast<float>(core.PlethysmographState().Live.lungVolumeL) : 0.0f;
  PlethyPanels::DrawSegment(painter, surface, PanelsOf(painter), flow, volume, index, pen, marked, offset);
}

void CalculatePrintLoopOffset(TMeasurePainter& painter, short trial, bool scaleOnly) {
  TMeasureCore& core = painter.Core();
  const TPlethySlot* slot = trial >= 0 && trial <= 3 ? core.PlethysmographState().GetPlethySlot(trial) : nullptr;
  if (slot == nullptr)
    return;
  const auto t = static_cast<std::size_t>(trial);
  const auto res = PlethyPrintLoops::Extremes(core.Data().BoxPressure[t], core.Data().Flow[t],
                                              slot->BeginResistanceLoop, slot->EndResistanceLoop, slot->Values[0]);
  const auto tgv = PlethyPrintLoops::Extremes(core.Data().BoxPressure[t], core.Data().MouthPressure[t],
                                              slot->BeginTGVLoop, slot->EndTGVLoop, slot->Values[1]);
  PlethyPrintLoops::CalculatePrintLoopOffset(painter.Display.PlethyPrint, trial, scaleOnly, res, tgv);
}

namespace {

void LogoText(const TMeasurePainter& painter, TDrawSurface& surface, const TRect& rect, std::string_view text,
              int points) {
  TUtil::TextRectOut(surface, painter.Display.XScale, painter.Display.YScale, rect, text,
                     painter.Color(TUtil::Background), painter.Color(2), points, "Courier New", 0, 700, true);
}

}  // namespace

void WriteSearchProgress(const TMeasurePainter& painter, TDrawSurface& surface, std::string_view text) {
  LogoText(painter, surface, SearchProgressRect, text, 16);
}

void WriteStatusLine(const TMeasurePainter& painter, TDrawSurface& surface, std::string_view text) {
  // The search's result under its caption, where its progress stood: bare
  // "K:" and "H:" would tell the technician nothing.
  if (!text.empty()) {
    // A caption in smaller type rather than a cut one, on a small window.
    const std::string caption = painter.Texts().LoadStringA(StatusCaptionText);
    const int room = TUtil::Scale(painter.Display.XScale, painter.Display.YScale, SearchProgressRect).Width();
    int points = 8;
    while (points > 5 &&
           surface.MeasureText(caption, TUtil::LayoutFont("Courier New", points, painter.Display.YScale, 700)).Width >
               room)
      --points;
    LogoText(painter, surface, SearchProgressRect, caption, points);
  }
  // Two lines, split after the share, so that the box holds the whole text.
  const std::size_t split = std::min(text.find(", "), text.size());
  const TRect& r = StatusLineRect;
  const int middle = (r.Top + r.Bottom) / 2;
  LogoText(painter, surface, {r.Left, r.Top, r.Right, middle}, text.substr(0, std::min(split + 1, text.size())), 7);
  LogoText(painter, surface, {r.Left, middle, r.Right, r.Bottom}, split < text.size() ? text.substr(split + 2) : "", 7);
}

void DrawRectangle(const TMeasurePainter& painter, TDrawSurface& surface, short state) {
  const auto& Marks = MetronomeMarks;
  const std::size_t on = state == 0 ? 0 : 1;
  const auto square = [&](TPoint p) {
    return TUtil::Scale(painter.Display.XScale, painter.Display.YScale,
                        TRect{p.X, p.Y, p.X + MetronomeSide, p.Y + MetronomeSide});
  };
  const TColor beat = painter.Core().Metronome().StateOfMetronome == 0 ? TColor(144, 238, 144) : TColor(255, 160, 160);
  surface.FillRect(square(Marks[on]), beat);
  surface.FillRect(square(Marks[1 - on]), TColor(0, 0, 128));
}

void Paint(TMeasurePainter& painter, TDrawSurface& surface) {
  const TMeasureDisplay& d = painter.Display;
  if (d.BigTable) {
    painter.WriteDateTime(surface);
    painter.DrawBigTable(surface);
    return;
  }
  if (d.ScreenMode == 0)
    painter.ClearFullScreen(surface);
  else if (!painter.AnyAnimationActive)
    d.PrePost ? painter.WritePrePostTable(surface) : painter.WriteTable(surface);
  if (painter.Core().Data().MeasureMode == MEASURE_CALIBRATION) {
    CalibrationCoordinates(painter, surface);
    // The strokes come back through the painter's DrawCurve.
    painter.DrawCurves(surface, false);
    return;
  }
  DrawCoordinates(painter, surface);
  if (painter.Core().Data().MeasureMode != MEASURE_PLETHY)
    return;
  const std::string& status = painter.Core().PlethyEvaluationState().Status;
  if (!d.Printing && !status.empty())
    WriteStatusLine(painter, surface, status);
  // The trials interleaved sample by sample, as every curve screen draws
  // them; the segments come back here through the painter's DrawCurve.
  painter.DrawCurves(surface, d.PrePost);
}

}  // namespace PlethyPainter
