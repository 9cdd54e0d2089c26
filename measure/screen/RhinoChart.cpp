#include "measure/screen/RhinoChart.h"

#include "platform/portkit/MeasureData.h"
#include "measure/screen/MeasurePainter.h"
#include "platform/basekit/Util.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace RhinoChart {

namespace {

constexpr std::size_t BackgroundColor = 0;
constexpr std::size_t AxisColor = 2;

TPoint Rounded(TLayoutPoint p) { return {static_cast<int>(std::lround(p.X)), static_cast<int>(std::lround(p.Y))}; }

// The volume strip's volume scale at its left edge, every step of 250 mL
// (times the volume factor) labelled: 1000 mL at the top down to -250, its
// 0 on the time axis, where the lowest volume of the breathing stands.
constexpr float StripMlUnits = 0.112f;
constexpr int StripAxisX = 15;
constexpr int StripTop = 294;
constexpr int StripFirstStep = 4;
constexpr int StripLastStep = -1;
constexpr short PlainLabels = -1;

std::vector<MeasureLayout::TTick> StripVolumeTicks(const TRhinoFactors& factors) {
  return MeasureLayout::ScaleTicks(StripAxisX, StripTop, StripMlUnits * 250.0f, true, StripFirstStep, StripLastStep,
                                   1, 250.0f * factors.Volume, PlainLabels);
}

// The strip's volume labels stand inside its axis, where the trace of the
// first seconds runs: the trace leaves a gap at a label rather than write
// over it.
bool OverStripLabel(const TMeasurePainter& painter, const TDrawSurface& surface, const TRhinoFactors& factors,
                    const TLayoutSegment& segment) {
  constexpr float LabelsEnd = StripAxisX + 2.0f * TMeasurePainter::InsideLabelsEnd;
  if (segment.From.X > LabelsEnd && segment.To.X > LabelsEnd)
    return false;
  const TMeasureDisplay& d = painter.Display;
  const TPoint a = TUtil::Scale(d.XScale, d.YScale, Rounded(segment.From));
  const TPoint b = TUtil::Scale(d.XScale, d.YScale, Rounded(segment.To));
  const TRect line{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X) + 1, std::max(a.Y, b.Y) + 1};
  for (const MeasureLayout::TTick& tick : StripVolumeTicks(factors)) {
    if (tick.Label.empty())
      continue;
    const TRect box = painter.ScaleLabelPlace(surface, tick, true).Box;
    if (line.Left < box.Right && box.Left < line.Right && line.Top < box.Bottom && box.Top < line.Bottom)
      return true;
  }
  return false;
}

// Segments gathered into lines through connected points: a segment that
// starts where the last one ended goes on the same line.
class TRhinoRuns {
public:
  void Add(TPoint from, TPoint to, TDrawSurface& surface) {
    if (Points.empty() || Points.back() != from) {
      Flush(surface);
      Points.push_back(from);
    }
    Points.push_back(to);
  }
  void Flush(TDrawSurface& surface) {
    if (Points.size() >= 2)
      surface.Polyline(Points);
    Points.clear();
  }

private:
  std::vector<TPoint> Points;
};

}  // namespace

TRhinoCurves CurvesOf(const TMeasureData& data) {
  TRhinoCurves curves;
  for (std::size_t slot = 0; slot < 4; ++slot) {
    curves.FlowMlps[slot] = data.Flow[slot];
    curves.PressurePa[slot] = data.Third[slot];
    curves.VolumeMl[slot] = data.Volume[slot];
    curves.Counts[slot] = data.SampleCount[MEASURE_RHINO][slot];
  }
  return curves;
}

void DrawRhinoCoordinates(const TMeasurePainter& painter, TDrawSurface& surface, const TRhinoFrame& frame,
                         const TRhinoFactors& factors) {
  const TMeasureDisplay& d = painter.Display;
  const float k = frame.K();
  const auto ki = static_cast<int>(k);
  const int top = static_cast<int>(frame.Top);
  const TPoint origin = Rounded(frame.Origin());
  const auto label = [&](int x, int y, const char* text) {
    TUtil::TextOutA(surface, d.XScale, d.YScale, x, y, text, painter.Color(BackgroundColor), 8, "Courier New",
                    painter.Color(AxisColor), 700);
    const TPoint at = TUtil::Scale(d.XScale, d.YScale, TPoint{x, y});
    const TFontSpec font = TUtil::LayoutFont("Courier New", 8, d.YScale, 700);
    const TSize size = surface.MeasureText(text, font);
    painter.NoteLabel({at.X, at.Y, at.X + size.Width, at.Y + size.Height});
  };
  // Expiration left of the flow axis, inspiration right; each nostril in
  // the quadrants its curves take.
  label(47 * ki, top, "Ex");
  label(47 * ki, top + 15, "L");
  label(47 * ki, top + 168 * ki - 25, "R");
  label(255 * ki, top, "In");
  label(255 * ki, top + 15, "R");
  label(255 * ki, top + 168 * ki - 25, "L");
  if (d.Grid)
    painter.DrawGrid(surface, 45 * ki, top, 224 * ki, 168 * ki, 18.67f * k, 0.14f * 100.0f * k, 0);
  painter.DrawLine(surface, origin.X, top, 0, 168 * ki, 0);
  painter.DrawScale(surface, origin.X, top, 0.14f * k, true, 600, -600, 100, factors.Flow);
  painter.DrawLine(surface, 45 * ki, origin.Y, 224 * ki, 0, 0);
  painter.DrawScale(surface, 45 * ki, origin.Y, 0.1867f * k, false, -600, 600, 100, factors.Pressure);
  // The reference pressure of the results, whatever the scale; broken
  // across the row of pressure labels, whose neighbour it would touch.
  const int referenceX = origin.X + static_cast<int>(150.0f * 0.1867f * k);
  const TRect labels = painter.ScaleLabelPlace(surface, {{referenceX, origin.Y}, false, " 000"}, false).Box;
  const int gapTop = static_cast<int>(std::floor(static_cast<float>(labels.Top) / d.YScale)) - 1;
  const int gapBottom = static_cast<int>(std::ceil(static_cast<float>(labels.Bottom) / d.YScale)) + 1;
  const int bottom = top + 168 * ki;
  if (gapTop > top && gapBottom < bottom) {
    painter.DrawLine(surface, referenceX, top, 0, gapTop - top, 0);
    painter.DrawLine(surface, referenceX, gapBottom, 0, bottom - gapBottom, 0);
  } else {
    painter.DrawLine(surface, referenceX, top, 0, 168 * ki, 0);
  }
  // Above the diagram's top: an open nostril's curve rises to the top
  // beside the flow axis, and would be lost under a unit standing there.
  painter.WriteScaleUnit(surface, frame.ZoomState == 1 ? 162 : 320, top - 14, "[mL/s]");
  // Beside the axis's end, off the diagram, and above the axis, clear of
  // its last number: a nearly blocked nostril's curve runs out close under
  // the pressure axis to its end, and would be lost under a unit standing
  // there.
  painter.WriteScaleUnit(surface, 269 * ki + 4, origin.Y - 14, "[Pa]");
}

void DrawRhinoVolumeCoordinates(const TMeasurePainter& painter, TDrawSurface& surface, const TRhinoFactors& factors) {
  if (painter.Display.Grid != 0)
    painter.DrawGrid(surface, StripAxisX, StripTop, 720, 140, 60.0f, StripMlUnits * 250.0f, 1);
  painter.DrawLine(surface, 12, 406, 723, 0, 0);
  painter.DrawScale(surface, 15, 406, 12.0f, false, 0, 60, 5, 1.0f, true);
  painter.WriteScaleUnit(surface, 720, 426, "[s]");
  painter.DrawLine(surface, StripAxisX, StripTop, 0, 140, 0);
  painter.DrawScale(surface, StripAxisX, StripTop, StripMlUnits * 250.0f, true, StripFirstStep, StripLastStep, 1,
                    250.0f * factors.Volume, true);
  // The unit beside the top label, past it where the label's box widened.
  const std::vector<MeasureLayout::TTick> ticks = StripVolumeTicks(factors);
  const int labelEnd = painter.ScaleLabelPlace(surface, ticks.front(), true).Box.Right;
  const int unitX = std::max(55, static_cast<int>(std::ceil(static_cast<float>(labelEnd) / painter.Display.XScale)) + 4);
  painter.WriteScaleUnit(surface, unitX, 289, "[mL]");
}

bool DrawRhinoSegment(const TMeasurePainter& painter, TDrawSurface& surface, const TRhinoFrame& frame,
                      const TRhinoFactors& factors, const TRhinoCurves& curves, short slot, std::size_t sample) {
  if (slot < 0 || slot > 3)
    return false;
  const auto s = static_cast<std::size_t>(slot);
  const TMeasureDisplay& d = painter.Display;
  const TPen pen = painter.Pens()[slot < 2 ? 1 : 2];
  // A segment over a label is left out, as one leaving the frame is.
  const auto draw = [&](const TLayoutSegment& segment) {
    const TPoint from = TUtil::Scale(d.XScale, d.YScale, Rounded(segment.From));
    const TPoint to = TUtil::Scale(d.XScale, d.YScale, Rounded(segment.To));
    if (painter.OverLabel(from, to, pen.Width))
      return false;
    surface.SetPen(pen);
    surface.Line(from, to);
    return true;
  };
  bool drawn = false;
  if (const auto segment =
          CurveSegment(frame, curves.FlowMlps[s], curves.PressurePa[s], sample, static_cast<short>(slot % 2), factors))
    drawn = draw(*segment);
  if (frame.Running && !d.Printing && slot == painter.Strip.GetSlot())
    if (const auto strip = VolumeSegment(curves.VolumeMl[s], sample, factors, painter.Strip.Level());
        strip && !OverStripLabel(painter, surface, factors, *strip))
      drawn = draw(*strip) || drawn;
  return drawn;
}

void DrawRhinoStrip(const TMeasurePainter& painter, TDrawSurface& surface, const TRhinoFactors& factors,
                    std::span<const float> volumeMl, std::size_t samples, short slot, float levelMl) {
  const TMeasureDisplay& d = painter.Display;
  const TPen pen = painter.Pens()[slot < 2 ? 1 : 2];
  surface.SetPen(pen);
  TRhinoRuns strip;
  for (std::size_t i = 1; i < samples && i < volumeMl.size(); ++i) {
    const auto segment = VolumeSegment(volumeMl, i, factors, levelMl);
    if (!segment || OverStripLabel(painter, surface, factors, *segment))
      continue;
    const TPoint from = TUtil::Scale(d.XScale, d.YScale, Rounded(segment->From));
    const TPoint to = TUtil::Scale(d.XScale, d.YScale, Rounded(segment->To));
    if (!painter.OverLabel(from, to, pen.Width))
      strip.Add(from, to, surface);
  }
  strip.Flush(surface);
}

void DrawRhinoCurves(const TMeasurePainter& painter, TDrawSurface& surface, const TRhinoFrame& frame,
                     const TRhinoFactors& factors, const TRhinoCurves& curves) {
  // The segments DrawRhinoSegment draws one by one as the samples come,
  // joined into one line through as many points as connect: a minute of
  // four curves is 24 000 segments, and each call to the surface costs
  // more than the segment. The curves go one after the other, as printed.
  const TMeasureDisplay& d = painter.Display;
  TRhinoRuns curve;
  for (short slot = 0; slot < 4; ++slot) {
    const auto s = static_cast<std::size_t>(slot);
    const auto count = static_cast<std::size_t>(std::max<short>(curves.Counts[s], 0));
    surface.SetPen(painter.Pens()[slot < 2 ? 1 : 2]);
    const int width = painter.Pens()[slot < 2 ? 1 : 2].Width;
    // A segment over a label is left out, as one leaving the frame is.
    const auto add = [&](TRhinoRuns& runs, const TLayoutSegment& segment) {
      const TPoint from = TUtil::Scale(d.XScale, d.YScale, Rounded(segment.From));
      const TPoint to = TUtil::Scale(d.XScale, d.YScale, Rounded(segment.To));
      if (!painter.OverLabel(from, to, width))
        runs.Add(from, to, surface);
    };
    for (std::size_t i = 0; i < count; ++i) {
      if (const auto segment = CurveSegment(frame, curves.FlowMlps[s], curves.PressurePa[s], i,
                                            static_cast<short>(slot % 2), factors))
        add(curve, *segment);
    }
    curve.Flush(surface);
  }
  // The breathing of the run: while it runs on its level so far; after it
  // on its lowest volume, unless the provocation block stands there.
  const short slot = painter.Strip.GetSlot();
  if (d.Printing || slot < 0 || slot > 3)
    return;
  const auto s = static_cast<std::size_t>(slot);
  if (frame.Running)
    DrawRhinoStrip(painter, surface, factors, curves.VolumeMl[s],
                   static_cast<std::size_t>(std::max<short>(curves.Counts[s], 0)), slot, painter.Strip.Level());
  else if (d.ScreenMode == 1 && !painter.RhinoResults)
    DrawRhinoStrip(painter, surface, factors, curves.VolumeMl[s], painter.Strip.Samples(slot, curves.VolumeMl[s]),
                   slot, painter.Strip.Lowest());
}

void DrawRhinoCurvesBySlot(const TMeasurePainter& painter, TDrawSurface& surface, const TRhinoFrame& frame,
                           const TRhinoFactors& factors, const TRhinoCurves& curves, bool dottedSecondPair) {
  for (short slot = 0; slot < 4; ++slot) {
    const auto s = static_cast<std::size_t>(slot);
    const auto count = std::min<std::size_t>(static_cast<std::size_t>(std::max<short>(curves.Counts[s], 0)),
                                             curves.FlowMlps[s].size());
    const std::span<const float> flow = curves.FlowMlps[s].first(count);
    bool toggle = false;
    for (std::size_t i = 0; i < count; ++i)
      if (!dottedSecondPair || slot < 2 || DottedSegmentShown(flow, i, toggle))
        DrawRhinoSegment(painter, surface, frame, factors, curves, slot, i);
  }
}

bool HasSecondPair(const TRhinoCurves& curves) { return curves.Counts[2] > 0 || curves.Counts[3] > 0; }

void DrawRhinoLegend(const TMeasurePainter& painter, TDrawSurface& surface, int top, bool provoked, bool dotted,
                     bool secondPair) {
  const TMeasureDisplay& d = painter.Display;
  const auto line = [&](int x1, int x2, int y) {
    surface.Line(TUtil::Scale(d.XScale, d.YScale, TPoint{x1, y}), TUtil::Scale(d.XScale, d.YScale, TPoint{x2, y}));
  };
  const auto entry = [&](int y, const char* text, std::size_t pen, bool dashes) {
    // Glyphs only: the band across the diagram's top holds its quadrant
    // labels and the flow scale's top label too.
    TUtil::TextRectOut(surface, d.XScale, d.YScale, TRect{51, y, 741, y + 9}, text, TColor::White(), TColor::Black(),
                       9, "Courier New", 2, 700, false);
    surface.SetPen(painter.Pens()[pen]);
    if (!dashes) {
      line(641, 681, y + 4);
      return;
    }
    for (int x = 641; x <= 673; x += 8)
      line(x, x + 4, y + 4);
  };
  entry(top, provoked ? "Base" : "Act. ", 1, false);
  // A sample of a curve that is not drawn would name a test that is not there.
  if (secondPair)
    entry(top + 9, provoked ? "Prov" : "Pre. ", 2, dotted);
}

}  // namespace RhinoChart
