// The nasal curves as the window repaints them all at once must be what
// its drawing sample by sample leaves on the screen: the same segments in
// the same pens, out of the diagram nothing, and the volume strip only
// while a test runs.

#include "measure/screen/MeasurePainter.h"
#include "measure/screen/RhinoChart.h"
#include "measure/tests/MeasureCoreFixture.h"
#include "testing/RecordingSurface.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

// A segment in the pen it was drawn with; a line through n points is its
// n - 1 segments.
struct TDrawnSegment {
  TColor Color;
  TPoint From;
  TPoint To;
  friend bool operator<(const TDrawnSegment& a, const TDrawnSegment& b) {
    return std::tie(a.Color.R, a.Color.G, a.Color.B, a.From.X, a.From.Y, a.To.X, a.To.Y) <
           std::tie(b.Color.R, b.Color.G, b.Color.B, b.From.X, b.From.Y, b.To.X, b.To.Y);
  }
  friend bool operator==(const TDrawnSegment&, const TDrawnSegment&) = default;
};

std::vector<TDrawnSegment> Segments(const TRecordingSurface& surface) {
  std::vector<TDrawnSegment> segments;
  TColor pen;
  for (const TRecordingSurface::TCall& call : surface.Calls) {
    if (call.Kind == TRecordingSurface::TKind::Pen)
      pen = call.Pen.Color;
    if (call.Kind == TRecordingSurface::TKind::Line || call.Kind == TRecordingSurface::TKind::Polyline)
      for (std::size_t i = 1; i < call.Points.size(); ++i)
        if (call.Points[i - 1] != call.Points[i])  // a point drawn twice is no segment
          segments.push_back({pen, call.Points[i - 1], call.Points[i]});
  }
  std::sort(segments.begin(), segments.end());
  return segments;
}

class RhinoChartTest : public MeasureCoreTest {
protected:
  RhinoChartTest() : Painter(Core, Colours, Texts, nullptr) {
    Painter.Display.XScale = 1.6f;
    Painter.Display.YScale = 1024.0f / 600.0f;
    // Each slot two seconds of breaths of 300 Pa through an orifice of
    // 400 mL/s at 150 Pa, the last slot past the diagram's edge at its
    // peaks, with a pause of equal samples in between.
    const double k = 400.0 / std::sqrt(150.0);
    for (std::size_t slot = 0; slot < 4; ++slot) {
      for (int i = 0; i < 200; ++i) {
        const double p = (i > 80 && i < 100 ? 0.0 : -300.0 * std::sin(i * 0.0314 + static_cast<double>(slot))) *
                         (slot == 3 ? 2.5 : 1.0);
        Pressure[slot].push_back(static_cast<float>(p));
        Flow[slot].push_back(static_cast<float>((p < 0.0 ? k : -k) * std::sqrt(std::fabs(p))));
        Volume[slot].push_back(static_cast<float>(i) * 2.0f);
      }
      Curves.FlowMlps[slot] = Flow[slot];
      Curves.PressurePa[slot] = Pressure[slot];
      Curves.VolumeMl[slot] = Volume[slot];
    }
    Curves.Counts = {200, 150, 200, 120};
  }

  TUtil Colours;
  TMeasurePainter Painter;
  std::array<std::vector<float>, 4> Flow, Pressure, Volume;
  RhinoChart::TRhinoCurves Curves;

  // One nostril's curve drawn sample by sample on the diagram at scale 1,
  // on the screen or paper, from `top`: the lines in the curve's pen, and
  // where the ink of `unit` stands (null when it is not written).
  struct TDrawnCurve {
    std::vector<TRecordingSurface::TCall> Lines;
    std::optional<TRect> Unit;
  };
  TDrawnCurve DrawAtScaleOne(bool printing, float top, short nostril, const std::vector<float>& flow,
                             const std::vector<float>& pressure, std::string_view unit) {
    Painter.Display.XScale = 1.0f;
    Painter.Display.YScale = 1.0f;
    Painter.Display.Printing = printing;
    const TRhinoFactors factors = RhinoFactors(1);
    RhinoChart::TRhinoCurves curves;
    const auto slot = static_cast<std::size_t>(nostril);
    curves.FlowMlps[slot] = flow;
    curves.PressurePa[slot] = pressure;
    curves.Counts[slot] = static_cast<short>(flow.size());
    const TRhinoFrame frame{1, top, false};
    TRecordingSurface surface({800, 1200});
    RhinoChart::DrawRhinoCoordinates(Painter, surface, frame, factors);
    for (std::size_t i = 0; i < flow.size(); ++i)
      RhinoChart::DrawRhinoSegment(Painter, surface, frame, factors, curves, nostril, i);
    TDrawnCurve drawn;
    for (const auto& line : surface.OfKind(TRecordingSurface::TKind::Line))
      if (line.Pen.Color == Painter.Pens()[1].Color)
        drawn.Lines.push_back(line);
    const auto texts = surface.OfKind(TRecordingSurface::TKind::TextInRect);
    const auto written = std::find_if(texts.begin(), texts.end(), [&](const auto& t) { return t.Text == unit; });
    if (written != texts.end())
      drawn.Unit = surface.TextFootprint(*written);
    return drawn;
  }
};

TEST_F(RhinoChartTest, TheRepaintDrawsWhatTheSamplesDrewOneByOne) {
  const TRhinoFactors factors = RhinoFactors(1);
  for (const bool running : {false, true}) {
    const TRhinoFrame frame{1, 81.0f, running};
    TRecordingSurface bySample({1280, 1024});
    for (short slot = 0; slot < 4; ++slot)
      for (std::size_t i = 0; i < static_cast<std::size_t>(Curves.Counts[static_cast<std::size_t>(slot)]); ++i)
        RhinoChart::DrawRhinoSegment(Painter, bySample, frame, factors, Curves, slot, i);
    TRecordingSurface repaint({1280, 1024});
    RhinoChart::DrawRhinoCurves(Painter, repaint, frame, factors, Curves);

    const std::vector<TDrawnSegment> expected = Segments(bySample);
    ASSERT_GT(expected.size(), 400u) << running;
    EXPECT_EQ(Segments(repaint), expected) << (running ? "running" : "at rest");
    const auto calls = std::count_if(repaint.Calls.begin(), repaint.Calls.end(), [](const auto& call) {
      return call.Kind != TRecordingSurface::TKind::Pen;
    });
    EXPECT_LT(calls, 40) << "lines through connected points, not a call a segment";
  }
}

// A nearly blocked left nostril breathes in to 590 Pa at little flow: its
// curve runs out along the pressure axis, under it, to the axis's end,
// where a unit standing over the plot would cut it. By hand, at scale 1
// (0.1867 units a Pa, 0.14 a mL/s) from the origin (157, 81 + 84 = 165):
// on the screen the flow 7.6 x sqrt(Pa) (93 mL/s at 150 Pa) ends at
// 157 + 590 x 0.1867 = 267, 165 + 184.6 x 0.14 = 191, 19 to 31 units
// below the axis where the unit stood; on paper (the diagram from 300,
// origin 384), where the unit stood 6 to 18 below the axis, the flow
// 3.7 x sqrt(Pa) ends at 384 + 89.9 x 0.14 = 397. From 245 on (past the
// axis's numbers) the curve is one unbroken line, and the unit stands
// beside the axis's end (45 + 224 = 269), short of the table (312), just
// above the axis, clear of the last number under it.
TEST_F(RhinoChartTest, AnObstructedNostrilsCurveKeepsItsEndBesideThePressureAxis) {
  struct TCase {
    const char* Name;
    bool Printing;
    float Top;
    double FlowPerRootPa;
    TPoint End;
  };
  for (const TCase& c : {TCase{"screen", false, 81.0f, 7.6, {267, 191}}, TCase{"paper", true, 300.0f, 3.7, {267, 397}}}) {
    SCOPED_TRACE(c.Name);
    std::vector<float> flow, pressure;
    for (int i = 0; i <= 118; ++i) {
      const double pa = 5.0 * i;
      pressure.push_back(static_cast<float>(-pa));
      flow.push_back(static_cast<float>(c.FlowPerRootPa * std::sqrt(pa)));
    }
    const TDrawnCurve drawn = DrawAtScaleOne(c.Printing, c.Top, 0, flow, pressure, "[Pa]");
    std::vector<TRecordingSurface::TCall> end;
    for (const auto& line : drawn.Lines)
      if (line.Points[0].X >= 245)
        end.push_back(line);
    ASSERT_FALSE(end.empty());
    for (std::size_t n = 1; n < end.size(); ++n)
      EXPECT_EQ(end[n].Points[0], end[n - 1].Points[1]) << "a gap before " << end[n].Points[0].X;
    EXPECT_NEAR(end.back().Points[1].X, c.End.X, 1);
    EXPECT_NEAR(end.back().Points[1].Y, c.End.Y, 1);
    ASSERT_TRUE(drawn.Unit);
    const TRect ink = *drawn.Unit;
    const int axis = static_cast<int>(c.Top) + 84;
    EXPECT_TRUE(ink.Left > 269 && ink.Right < 312 && ink.Top > axis - 20 && ink.Bottom <= axis)
        << ink.Left << "," << ink.Top << " - " << ink.Right << "," << ink.Bottom;
  }
}

// An open right nostril (500 mL/s at 150 Pa: flow 40.8 x sqrt(Pa)) breathes
// in to 210 Pa: at scale 1 its curve rises to 591 mL/s, 82.8 units above
// the origin, by the top of the diagram, where the flow axis's unit stood
// over the plot. By hand from the origin (157, 165) on the screen it ends
// at 157 + 210 x 0.1867 = 196, 165 - 83 = 82; on paper (the diagram from
// 300, origin 384) at 196, 301. The curve is one unbroken line from the
// origin, and the unit stands above the diagram's top, whole.
TEST_F(RhinoChartTest, AnOpenNostrilsCurveKeepsItsTopUnderTheFlowAxisUnit) {
  struct TCase {
    const char* Name;
    bool Printing;
    float Top;
    TPoint End;
  };
  for (const TCase& c : {TCase{"screen", false, 81.0f, {196, 82}}, TCase{"paper", true, 300.0f, {196, 301}}}) {
    SCOPED_TRACE(c.Name);
    std::vector<float> flow, pressure;
    for (int i = 0; i <= 105; ++i) {
      const double pa = 2.0 * i;
      pressure.push_back(static_cast<float>(-pa));
      flow.push_back(static_cast<float>(500.0 / std::sqrt(150.0) * std::sqrt(pa)));
    }
    const TDrawnCurve drawn = DrawAtScaleOne(c.Printing, c.Top, 1, flow, pressure, "[mL/s]");
    const std::vector<TRecordingSurface::TCall>& curve = drawn.Lines;
    ASSERT_FALSE(curve.empty());
    EXPECT_EQ(curve.front().Points[0], (TPoint{157, static_cast<int>(c.Top) + 84}));
    for (std::size_t n = 1; n < curve.size(); ++n)
      EXPECT_EQ(curve[n].Points[0], curve[n - 1].Points[1]) << "a gap before " << curve[n].Points[0].Y;
    EXPECT_NEAR(curve.back().Points[1].X, c.End.X, 1);
    EXPECT_NEAR(curve.back().Points[1].Y, c.End.Y, 1);
    ASSERT_TRUE(drawn.Unit);
    const TRect ink = *drawn.Unit;
    EXPECT_LT(ink.Bottom, static_cast<int>(c.Top)) << ink.Top << " - " << ink.Bottom;
    EXPECT_GT(ink.Left, 157);
  }
}

}  // namespace
