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

}  // namespace
