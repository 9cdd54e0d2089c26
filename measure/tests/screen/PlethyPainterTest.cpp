// The plethysmograph's screen as the window's painter draws it on a
// recording surface: the zoom table, where a sample falls in each loop (by
// hand), the axes with their units, the loops closed and kept inside
// their frames, and nothing drawn for a trial without its buffers.

#include "measure/screen/MeasureLayout.h"
#include "measure/screen/MeasurePainter.h"
#include "measure/screen/PlethyGeometry.h"
#include "measure/screen/PlethyPainter.h"
#include "measure/tests/MeasureCoreFixture.h"
#include "testing/RecordingSurface.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using PlethyGeometry::TLoopFrame;

// The axis divisors of each zoom step, as the display's table gives them.
TEST(PlethyGeometryTable, TheZoomStepsDivideTheAxesAsTabled) {
  const std::array<PlethyGeometry::TFactors, 4> expected{{{1.0f, 1.5f, 1.0f, 1.5f, 1.5f, 1.5f},
                                                          {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
                                                          {0.5f, 0.5f, 1.0f, 0.5f, 0.5f, 0.5f},
                                                          {0.25f, 0.25f, 1.0f, 0.25f, 0.25f, 0.25f}}};
  for (short zoom = 0; zoom < 4; ++zoom)
    EXPECT_EQ(PlethyGeometry::Factors(zoom), expected[static_cast<std::size_t>(zoom)]) << zoom;
  EXPECT_EQ(PlethyGeometry::Factors(7), expected[3]) << "out of range reads as the nearest step";
  EXPECT_EQ(PlethyGeometry::Ranges(0).BoxPa, 180.0f);
  EXPECT_EQ(PlethyGeometry::Ranges(3).FlowLps, 1.0f);
}

// Worked by hand from the plot units (25.2 per kPa across; up, the frame's
// half-height of 45 holding ±4 L/s or kPa at zoom 1, 11.25 per unit; 1.4 per
// Pa across), the shifts (2 kPa, 30 Pa) and the frames' left edges and axes
// (40 / 120 and 225 beside the table, 80 / 165 full size, twice the units).
TEST(PlethyGeometryTable, SamplesFallWhereTheUnitsPutThem) {
  const PlethyGeometry::TFactors one = PlethyGeometry::Factors(1);
  struct TCase {
    short ScreenMode;
    bool Resistance;
    float X, Y;  // kPa and L/s, or Pa and kPa
    TPoint Expected;
  };
  const TCase cases[] = {
      // 40 + (0.5 + 2) x 25.2 = 103; 120 - 2 x 11.25 = 97.5, the 22.5 truncated
      {1, true, 0.5f, 2.0f, {103, 98}},
      // 80 + 2.5 x 25.2 x 2 = 206; 165 - 2 x 11.25 x 2 = 120
      {0, true, 0.5f, 2.0f, {206, 120}},
      // 40 + (-1 + 2) x 25.2 = 65.2; 120 + 1 x 11.25 = 131.25, truncated
      {1, true, -1.0f, -1.0f, {65, 131}},
      // 40 + (10 + 30) x 1.4 = 96; 225 + 1 x 11.25 = 236.25
      {1, false, 10.0f, 1.0f, {96, 236}},
      // 80 + (10 + 30) x 1.4 x 2 = 192; 360 + 1 x 11.25 x 2 = 382.5
      {0, false, 10.0f, 1.0f, {192, 382}},
      // The zoom step's range reaches the frame's edge: 4 L/s up from 120
      // is 120 - 45 = 75, the resistance frame's top.
      {1, true, 0.0f, 4.0f, {90, 75}},
  };
  for (const TCase& c : cases) {
    const TPoint p = c.Resistance
                         ? PlethyGeometry::ResistancePoint(PlethyGeometry::ResistanceFrame(c.ScreenMode), one, c.X, c.Y)
                         : PlethyGeometry::TgvPoint(PlethyGeometry::TgvFrame(c.ScreenMode), one, c.X, c.Y);
    EXPECT_EQ(p, c.Expected) << c.ScreenMode << (c.Resistance ? " resistance " : " TGV ") << c.X << ", " << c.Y;
  }
}

class PlethyPainterTest : public MeasureCoreTest {
protected:
  PlethyPainterTest() : Painter(Core, Colours, Texts, nullptr) {
    Core.Data().MeasureMode = MEASURE_PLETHY;
    Core.Data().ZoomLevel = 1;
    Painter.Display.ScreenMode = 1;
    Painter.Display.Grid = 0;
    for (auto* curve : {&Core.Data().Flow[0], &Core.Data().Volume[0], &Core.Data().BoxPressure[0], &Core.Data().MouthPressure[0]})
      curve->assign(6010, 0.0f);
  }
  ~PlethyPainterTest() override { Core.Data().MeasureMode = MEASURE_FVC; }

  // A resistance loop of 100 samples (an ellipse of `flowLps` and
  // `alveolarKPa`) and after it a TGV loop of 50 (`boxPa` against 1 kPa).
  void Loops(float flowLps, float alveolarKPa, float boxPa) {
    TPlethySlot& slot = *Core.PlethysmographState().GetPlethySlot(0);
    slot.BeginResistanceLoop = 10;
    slot.EndResistanceLoop = 110;
    slot.BeginTGVLoop = 120;
    slot.EndTGVLoop = 170;
    for (int i = 10; i < 110; ++i) {
      const double a = 2.0 * std::numbers::pi * (i - 10) / 100.0;
      Core.Data().Flow[0][static_cast<std::size_t>(i)] = static_cast<float>(flowLps * std::sin(a));
      Core.Data().BoxPressure[0][static_cast<std::size_t>(i)] = static_cast<float>(alveolarKPa * std::sin(a + 0.3));
    }
    for (int i = 120; i < 170; ++i) {
      const double a = 2.0 * std::numbers::pi * (i - 120) / 50.0;
      Core.Data().MouthPressure[0][static_cast<std::size_t>(i)] = static_cast<float>(std::sin(a));
      Core.Data().BoxPressure[0][static_cast<std::size_t>(i)] = static_cast<float>(-boxPa * std::sin(a));
    }
    Core.Data().SampleCount[MEASURE_PLETHY][0] = 200;
  }

  static bool Within(const TRect& r, TPoint p) {
    return p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom;
  }

  TUtil Colours;
  TMeasurePainter Painter;
};

TEST_F(PlethyPainterTest, TheAxesCarryTheUnitsOfBothLoopsAndThePanel) {
  TRecordingSurface surface({800, 600});
  PlethyPainter::DrawCoordinates(Painter, surface);
  const auto texts = surface.Texts();
  for (const char* unit : {"[L/s]", "[kPa]", "[Pa]", "[L]", "[s]"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), unit), texts.end()) << unit;
  EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("[kPa]")), 2) << "the resistance and the TGV loop";
  TRecordingSurface full({800, 600});
  Painter.Display.ScreenMode = 0;
  PlethyPainter::DrawCoordinates(Painter, full);
  const auto fullTexts = full.Texts();
  EXPECT_EQ(std::find(fullTexts.begin(), fullTexts.end(), "[s]"), fullTexts.end()) << "no panel at full size";
}

// Every segment of the loops lies inside its frame, in both layouts and at
// every zoom step, and each loop is closed: one segment more than its
// samples less one.
TEST_F(PlethyPainterTest, TheLoopsAreClosedAndStayInsideTheirFrames) {
  Loops(1.0f, 0.2f, 8.0f);
  for (const short layout : {short{0}, short{1}})
    for (short zoom = 0; zoom < 4; ++zoom) {
      SCOPED_TRACE("layout " + std::to_string(layout) + " zoom " + std::to_string(zoom));
      Painter.Display.ScreenMode = layout;
      Core.Data().ZoomLevel = zoom;
      TRecordingSurface surface({800, 600});
      for (int i = 1; i < 200; ++i)
        PlethyPainter::DrawCurve(Painter, surface, 0, i);
      const TLoopFrame res = PlethyGeometry::ResistanceFrame(layout);
      const TLoopFrame tgv = PlethyGeometry::TgvFrame(layout);
      int inRes = 0, inTgv = 0;
      for (const auto& line : surface.OfKind(TRecordingSurface::TKind::Line)) {
        const bool r = Within(res.Area, line.Points[0]) && Within(res.Area, line.Points[1]);
        const bool t = Within(tgv.Area, line.Points[0]) && Within(tgv.Area, line.Points[1]);
        const bool panel = layout == 1 && line.Points[0].Y >= 283;
        EXPECT_TRUE(r || t || panel) << line.Points[0].X << "," << line.Points[0].Y << " - " << line.Points[1].X
                                     << "," << line.Points[1].Y;
        inRes += r && !panel;
        inTgv += t && !panel;
      }
      // 1 L/s and 0.2 kPa, 8 Pa and 1 kPa fit every zoom step's frame but
      // the largest, where the flow (1 x 7.5 / 0.25 x size) reaches the edge.
      if (zoom < 3) {
        EXPECT_GT(inRes, 10);
        EXPECT_GT(inTgv, 10);
      }
      // The resistance loop closes on its first sample (flow 0, 0.2 sin 0.3
      // = 0.0591 kPa): at full size and zoom 1, 80 + 2.0591 x 25.2 x 2 =
      // 183.8 across, the axis 165 up.
      if (layout == 0 && zoom == 1) {
        const auto lines = surface.OfKind(TRecordingSurface::TKind::Line);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [](const auto& line) { return line.Points[1] == TPoint{183, 165}; }));
      }
    }
}

// A loop far larger than the widest range is cut at its frame, not drawn
// across the window.
TEST_F(PlethyPainterTest, ALoopBeyondTheRangeIsCutAtTheFrame) {
  Loops(40.0f, 30.0f, 2000.0f);
  Core.Data().ZoomLevel = 3;
  TRecordingSurface surface({800, 600});
  for (int i = 1; i < 200; ++i)
    PlethyPainter::DrawCurve(Painter, surface, 0, i);
  const TLoopFrame res = PlethyGeometry::ResistanceFrame(1);
  const TLoopFrame tgv = PlethyGeometry::TgvFrame(1);
  for (const auto& line : surface.OfKind(TRecordingSurface::TKind::Line))
    for (const TPoint p : line.Points)
      EXPECT_TRUE(Within(res.Area, p) || Within(tgv.Area, p) || p.Y >= 283) << p.X << "," << p.Y;
}

// The numbers along both loops' axes beside the table, worked by hand from
// the plot units. Across, they count the pressure from the loop's first
// sample, whose zero stands at the shift (2 kPa x 25.2 = 50.4 units, 30 Pa x
// 1.4 = 42 units right of the vertical axis at 40, truncated: 90 and 82).
// At zoom 1 the resistance loop has 25.2 units a kPa across (a number every
// kPa from -1 at 65 to 5 at 216; -2 would stand on the vertical axis, 6 at
// 241 run into the "[kPa]" at the frame's end) and 11.25 a L/s up (every
// 2 L/s to the 45 of the half-height); the TGV loop 1.4 a Pa (numbers of
// three digits want 8 x 3 + 8 = 32 units apart: every 30 Pa, 42 units, 0
// to 90; 120 at 250 would meet the "[Pa]") and 11.25 a kPa, its mouth
// pressure positive downwards. At zoom 3 (divided by 0.25) 100.8 a kPa (0
// and 1 kPa), 5.6 a Pa (every 10, 0 to 20 Pa) and 45 a unit up (±1). Every
// number stands within the curve box beside the table, none on another,
// each horizontal one centred on its tick.
TEST_F(PlethyPainterTest, TheLoopAxesCarryTheirNumbers) {
  struct TCase {
    short Zoom;
    std::vector<std::string> Numbers;  // both loops, sorted
  };
  const auto sorted = [](std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  const TCase cases[] = {
      {1, sorted({"-1", " 0", " 1", " 2", " 3", " 4", " 5", " 2", " 4", "-2", "-4", " 0", "30", "60", "90", " 2",
                  " 4", "-2", "-4"})},
      {3, sorted({" 0", " 1", " 1", "-1", " 0", "10", "20", " 1", "-1"})},
  };
  const TRect curveBox = MeasureLayout::WorkArea(1);
  for (const TCase& c : cases) {
    SCOPED_TRACE("zoom " + std::to_string(c.Zoom));
    Core.Data().ZoomLevel = c.Zoom;
    TRecordingSurface surface({800, 600});
    PlethyPainter::DrawCoordinates(Painter, surface);
    std::vector<std::string> numbers;
    for (const auto& call : surface.OfKind(TRecordingSurface::TKind::TextInRect)) {
      if (call.Rect.Top >= MeasureLayout::LowerArea(1).Top || call.Text.front() == '[')
        continue;  // the panels below, the units
      numbers.push_back(call.Text);
      const TRect box = surface.TextFootprint(call);
      EXPECT_TRUE(box.Left >= curveBox.Left && box.Right <= curveBox.Right && box.Top >= curveBox.Top &&
                  box.Bottom <= curveBox.Bottom)
          << call.Text << " at " << box.Left << "," << box.Top;
    }
    EXPECT_EQ(sorted(numbers), c.Numbers);
    EXPECT_TRUE(surface.OverlappingTexts().empty()) << surface.OverlappingTexts().front();
    // The resistance loop's 1 kPa, centred on its tick: 90 + 25.2 (zoom 1)
    // or 90 + 100.8 (zoom 3), truncated; under the axis at 120.
    const int x = c.Zoom == 1 ? 115 : 190;
    const auto calls = surface.OfKind(TRecordingSurface::TKind::TextInRect);
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const auto& call) {
      return call.Text == " 1" && call.Rect == TRect{x - 14, 125, x + 14, 136};
    })) << "1 kPa under its tick";
  }
  // At full size every number stands inside the work area as well.
  Painter.Display.ScreenMode = 0;
  for (short zoom = 0; zoom < 4; ++zoom) {
    Core.Data().ZoomLevel = zoom;
    TRecordingSurface surface({800, 600});
    PlethyPainter::DrawCoordinates(Painter, surface);
    const TRect area = MeasureLayout::WorkArea(0);
    int numbers = 0;
    for (const auto& call : surface.OfKind(TRecordingSurface::TKind::TextInRect)) {
      const TRect box = surface.TextFootprint(call);
      numbers += call.Text.front() != '[' ? 1 : 0;
      EXPECT_TRUE(box.Left >= area.Left && box.Right <= area.Right && box.Top >= area.Top && box.Bottom <= area.Bottom)
          << "zoom " << zoom << ": " << call.Text;
    }
    EXPECT_GE(numbers, 8) << "zoom " << zoom;
    EXPECT_TRUE(surface.OverlappingTexts().empty()) << "zoom " << zoom;
  }
}

// The zoom step's range fills its frame: a loop whose flow (mouth
// pressure) reaches ±6, ±4, ±2, ±1 L/s (kPa) at zoom 0 to 3 reaches the
// frame's top and foot, 45 units from the axis; one half again as large is
// cut at the frame's edges, drawn up to them.
TEST_F(PlethyPainterTest, TheZoomStepsRangeFillsTheFrameAndBeyondItIsCut) {
  const TLoopFrame res = PlethyGeometry::ResistanceFrame(1);
  const TLoopFrame tgv = PlethyGeometry::TgvFrame(1);
  for (short zoom = 0; zoom < 4; ++zoom)
    for (const float share : {1.0f, 1.5f}) {
      SCOPED_TRACE("zoom " + std::to_string(zoom) + " share " + std::to_string(share));
      const float range = PlethyGeometry::Ranges(zoom).FlowLps * share;
      Loops(range, 0.1f, 5.0f);
      for (int i = 120; i < 170; ++i)
        Core.Data().MouthPressure[0][static_cast<std::size_t>(i)] *= range;
      Core.Data().ZoomLevel = zoom;
      TRecordingSurface surface({800, 600});
      for (int i = 1; i < 200; ++i)
        PlethyPainter::DrawCurve(Painter, surface, 0, i);
      int resTop = res.AxisY, tgvFoot = tgv.AxisY;
      for (const auto& line : surface.OfKind(TRecordingSurface::TKind::Line))
        for (const TPoint p : line.Points) {
          if (p.Y >= 283)
            continue;
          EXPECT_TRUE(Within(res.Area, p) || Within(tgv.Area, p)) << p.X << "," << p.Y;
          if (Within(res.Area, p))
            resTop = std::min(resTop, p.Y);
          else
            tgvFoot = std::max(tgvFoot, p.Y);
        }
      // sin reaches 1 at the loop's quarter; the truncation may keep a unit.
      EXPECT_NEAR(resTop, res.Area.Top, 1);
      EXPECT_NEAR(tgvFoot, tgv.Area.Bottom, 1);
    }
}

// In the pre/post view the previous result (trial 3) stands beside the
// actual trial instead of on it: the same loops, drawn 8 - 2 = 6 kPa x 25.2
// = 151.2 units further right in the resistance loop and 150 - 30 = 120 Pa
// x 1.4 = 168 in the TGV loop, both still inside their frames.
TEST_F(PlethyPainterTest, ThePreviousResultStandsBesideTheActualTrial) {
  Loops(1.0f, 0.2f, 8.0f);
  for (auto* curve : {&Core.Data().Flow, &Core.Data().Volume, &Core.Data().BoxPressure, &Core.Data().MouthPressure})
    (*curve)[3] = (*curve)[0];
  *Core.PlethysmographState().GetPlethySlot(3) = *Core.PlethysmographState().GetPlethySlot(0);
  Core.Data().SampleCount[MEASURE_PLETHY][3] = 200;
  Painter.Display.PrePost = true;
  const TLoopFrame res = PlethyGeometry::ResistanceFrame(1);
  const TLoopFrame tgv = PlethyGeometry::TgvFrame(1);
  const auto leftmost = [&](short trial, const TLoopFrame& frame) {
    TRecordingSurface surface({800, 600});
    for (int i = 1; i < 200; ++i)
      PlethyPainter::DrawCurve(Painter, surface, trial, i);
    int left = 10000;
    for (const auto& line : surface.OfKind(TRecordingSurface::TKind::Line))
      for (const TPoint p : line.Points)
        if (Within(frame.Area, p)) {
          EXPECT_TRUE(Within(frame.Area, line.Points[0]) && Within(frame.Area, line.Points[1]));
          left = std::min(left, p.X);
        }
    return left;
  };
  EXPECT_NEAR(leftmost(3, res) - leftmost(0, res), 151, 1);
  EXPECT_NEAR(leftmost(3, tgv) - leftmost(0, tgv), 168, 1);
}

TEST_F(PlethyPainterTest, ATrialWithoutItsBuffersDrawsNothing) {
  Loops(1.0f, 0.2f, 8.0f);
  Core.Data().MouthPressure[0].clear();
  TRecordingSurface surface({800, 600});
  for (int i = 1; i < 200; ++i)
    PlethyPainter::DrawCurve(Painter, surface, 0, i);
  EXPECT_TRUE(surface.OfKind(TRecordingSurface::TKind::Line).empty());
}

}  // namespace
