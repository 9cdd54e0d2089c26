/*
 * Draws the calibration screen's pressure chart through the measurement painter. CalibrationChart
 * picks a scale and each recording's last held sample from the core's instrument.
 * DrawCalibrationChart draws the axes once a recording has samples, then DrawHeldCurves redraws
 * both recordings segment by segment through DrawPressureCurves and DrawPressureCurve. PointAt
 * maps a sample and a pressure to layout pixels at 100 samples per second. A segment is drawn only
 * when both of its ends lie inside the frame and, on the screen, it misses the labels the painter
 * has noted.
 */
#include "measure/screen/PressureChart.h"

#include "measure/core/MeasureCore.h"
#include "measure/screen/MeasurePainter.h"
#include "platform/basekit/Util.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace PressureChart {

namespace {

constexpr std::size_t BackgroundColor = 0;
constexpr std::size_t AxisColor = 2;
constexpr int ScalePoints = 8;
constexpr int TickPx = 8;

// One axis: a tick every step from `first` to `last`, numbered but for 0.
void Scale(const TMeasurePainter& painter, TDrawSurface& surface, int x, int y, float pxPerStep, bool vertical,
           int first, int last, int step) {
  // With first at 0 this counts the 0 tick too: 1400 / 200 + 1 = 8 ticks on the line scale, and 15
  // / 1 + 1 = 16 on the time axis.
  const int ticks = (std::abs(first) + std::abs(last)) / step + 1;
  const int direction = first <= last ? 1 : -1;
  const TMeasureDisplay& d = painter.Display;
  // Numbers closer than their own width and a blank would run together
  // ("9101112"): only every so many ticks is numbered then.
  int every = 1;
  // Only the time axis is thinned. Both sides are device pixels: at 17 px per second and XScale 1,
  // a "15 " wider than 17 px raises every to 2, so only even seconds get numbers. The apart > 0
  // guard keeps a zero step from looping forever.
  if (!vertical) {
    const TFontSpec font = TUtil::LayoutFont("Courier New", ScalePoints, d.YScale, 700);
    const std::string widest = std::to_string(std::max(std::abs(first), std::abs(last)));
    const int needed = surface.MeasureText(widest + " ", font).Width;
    const float apart = pxPerStep * d.XScale;
    while (apart > 0.0f && static_cast<float>(every) * apart < static_cast<float>(needed))
      ++every;
  }
  for (int n = 0; n < ticks; ++n) {
    const int value = first + direction * n * step;
    // Each tick's position is truncated from n × pxPerStep, so rounding does not add up along the
    // axis.
    const int along = static_cast<int>(static_cast<float>(n) * pxPerStep);
    const TPoint at = vertical ? TPoint{x, y - along} : TPoint{x + along, y};
    if (vertical)
      painter.DrawLine(surface, at.X - TickPx / 2, at.Y, TickPx, 0, 0);
    else
      painter.DrawLine(surface, at.X, at.Y - TickPx / 2, 0, TickPx, 0);
    // The tick is always drawn; only its number is skipped, at 0 where the other axis stands and
    // between the numbered ticks.
    if (value == 0 || n % every != 0)
      continue;
    const std::string label = std::to_string(std::abs(value));
    const TRect box = vertical ? TRect{at.X + 6, at.Y - 6, at.X + 40, at.Y + 6}
                               : TRect{at.X - 14, at.Y + 6, at.X + 14, at.Y + 17};
    TUtil::TextRectOut(surface, d.XScale, d.YScale, box, label, painter.Color(BackgroundColor),
                       painter.Color(AxisColor), ScalePoints, "Courier New", vertical ? 0 : 1, 700, false);
    // Noting the box lets DrawPressureCurve leave a gap where a curve would cross this number on
    // the screen.
    painter.NoteLabel(surface, TUtil::Scale(d.XScale, d.YScale, box), label,
                      TUtil::LayoutFont("Courier New", ScalePoints, d.YScale, 700),
                      vertical ? TTextAlign::Left : TTextAlign::Centre);
  }
}

}  // namespace

std::optional<TCalibrationChart> CalibrationChart(const TMeasureCore& core) {
  // A negative count is held as 0, so a chart whose recordings have not started has HasCurves
  // false.
  const auto held = [](short last) { return static_cast<std::size_t>(std::max<short>(0, last)); };
  // Instrument types whose bits under 0xE0 equal 0x60 take the line scale and the pressure-line
  // counts. This test comes before the plethysmograph test, so that test decides only for the
  // other types.
  if ((static_cast<unsigned short>(core.Data().InstrumentType) & 0xE0) == 0x60)
    return TCalibrationChart{LineScale, {held(core.PressureLinesState().PressureSamples[0]), held(core.PressureLinesState().PressureSamples[1])}};
  if (core.IsPlethysmographInstrument())
    return TCalibrationChart{BoxScale,
                             {held(core.PlethysmographState().LeakCount), held(core.PlethysmographState().PressureCount)}};
  return std::nullopt;
}

TPoint PointAt(const TPressureScale& scale, std::size_t sample, float pa, int left, int bottom) {
  // Sample 300 is 3 s, which puts it 51 px right of left. Both scales' top pressures reach about
  // HeightPx: 1400 × 0.12143 ≈ 170 and 25 × 6.8 = 170.
  return {left + static_cast<int>(static_cast<float>(sample) * 0.01f * PxPerSecond),
          bottom - static_cast<int>(pa * scale.PxPerPa)};
}

void DrawPressureCoordinates(const TMeasurePainter& painter, TDrawSurface& surface, const TPressureScale& scale,
                            int left, int bottom) {
  const int top = bottom - HeightPx;
  // The box scale's 5 Pa step is 34 px. The grid's rows follow the numbered ticks and its columns
  // the seconds.
  const float pxPerStep = scale.PxPerPa * static_cast<float>(scale.StepPa);
  if (painter.Display.Grid)
    painter.DrawGrid(surface, left, top, WidthPx, HeightPx, PxPerSecond, pxPerStep, 0);
  painter.DrawLine(surface, left, bottom, 0, -HeightPx, 0);
  Scale(painter, surface, left, bottom, pxPerStep, true, 0, scale.TopPa, scale.StepPa);
  // Above the frame and right of the top number's field (which ends at
  // left + 40): over that number a unit stands on it.
  painter.WriteScaleUnit(surface, left + 44, top - 16, "[Pa]");
  painter.DrawLine(surface, left, bottom, WidthPx, 0, 0);
  Scale(painter, surface, left, bottom, PxPerSecond, false, 0, 15, 1);
  // Past the axis's end, where the falling leak curve does not run.
  painter.WriteScaleUnit(surface, left + WidthPx + 6, bottom - 14, "[s]");
}

void DrawPressureCurve(const TMeasurePainter& painter, TDrawSurface& surface, const TPressureScale& scale,
                       std::span<const float> buffer, std::size_t sample, int pen, int left, int bottom) {
  if (sample >= buffer.size())
    return;
  const TPoint to = PointAt(scale, sample, buffer[sample], left, bottom);
  // A sample past 15 s ends the curve at the chart's right edge.
  if (to.X > left + WidthPx)
    return;
  // Sample 0 is joined to the origin, not to an earlier sample.
  const TPoint from =
      sample == 0 ? TPoint{left, bottom} : PointAt(scale, sample - 1, buffer[sample - 1], left, bottom);
  // Inside the chart's frame, and on the screen off its labels: a pressure
  // off the scale leaves a gap, as a curve leaving its diagram does.
  const auto inside = [&](TPoint p) {
    return p.X >= left && p.X <= left + WidthPx && p.Y >= bottom - HeightPx && p.Y <= bottom;
  };
  // Nothing is clipped: a segment with either end off the scale is dropped whole.
  if (!inside(from) || !inside(to))
    return;
  const TMeasureDisplay& d = painter.Display;
  const TPen drawn = painter.Pens()[static_cast<std::size_t>(pen)];
  const TPoint a = TUtil::Scale(d.XScale, d.YScale, from), b = TUtil::Scale(d.XScale, d.YScale, to);
  // The label check is skipped while printing, so paper shows every segment.
  if (!d.Printing && painter.OverLabel(a, b, drawn.Width))
    return;
  surface.SetPen(drawn);
  surface.Line(a, b);
}

void DrawPressureCurves(const TMeasurePainter& painter, TDrawSurface& surface, const TPressureScale& scale,
                        std::span<const float> buffer, std::size_t last, int pen, int left, int bottom) {
  // Starting at k = 2, the first segment runs from sample 1 to sample 2. With last at 0 or 1
  // nothing is drawn, and the buffer's size caps last.
  for (std::size_t k = 2; k <= last && k < buffer.size(); ++k)
    DrawPressureCurve(painter, surface, scale, buffer, k, pen, left, bottom);
}

void DrawCalibrationChart(const TMeasurePainter& painter, TDrawSurface& surface, const TCalibrationChart& chart,
                          int left, int bottom) {
  // With both held counts at 0 the following call draws nothing, so an unstarted chart stays
  // blank.
  if (chart.HasCurves())
    DrawPressureCoordinates(painter, surface, chart.Scale, left, bottom);
  DrawHeldCurves(painter, surface, chart, left, bottom);
}

void DrawHeldCurves(const TMeasurePainter& painter, TDrawSurface& surface, const TCalibrationChart& chart, int left,
                    int bottom) {
  const TMeasureData& data = painter.Core().Data();
  DrawPressureCurves(painter, surface, chart.Scale, data.PressureA, chart.Held[0], FleischPen, left, bottom);
  DrawPressureCurves(painter, surface, chart.Scale, data.PressureB, chart.Held[1], BalloonPen, left, bottom);
}

void DrawPressureLoss(const TMeasurePainter& painter, TDrawSurface& surface, std::string_view fleischLabel,
                      short fleischLoss, std::string_view balloonLabel, short balloonLoss) {
  const TMeasureDisplay& d = painter.Display;
  const auto line = [&](int top, std::string_view label, short loss) {
    char value[16];
    // A loss of 12 gives "12 % ", which is appended to the label.
    std::snprintf(value, sizeof value, "%d %% ", loss);
    TUtil::TextRectOut(surface, d.XScale, d.YScale, TRect{323, top, 741, top + 20}, std::string(label) + value,
                       painter.Color(BackgroundColor), painter.Color(AxisColor), 12, "Courier New", 0, 700, true);
  };
  // The two lines stand 20 px apart, the height of each box, so they stack without overlapping.
  line(170, fleischLabel, fleischLoss);
  line(190, balloonLabel, balloonLoss);
}

}  // namespace PressureChart
