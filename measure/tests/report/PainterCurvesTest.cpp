// The printed graphs' scale and the FVC's largest breath, as the window's
// painter draws them on a printed page.

#include "measure/report/MeasurePrintout.h"
#include "measure/run/diffusion/DiffusionSequence.h"
#include "measure/report/PainterCurves.h"
#include "measure/screen/PlethyGeometry.h"
#include "measure/screen/PlethyPainter.h"
#include "measure/screen/PressureChart.h"
#include "measure/report/TestPrintout.h"
#include "measure/tests/BoxCalibrationRecordings.h"
#include "measure/tests/MeasureCoreFixture.h"
#include "platform/portkit/plethysmography/Trial.h"
#include "testing/RecordingSurface.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

class PainterCurvesTest : public MeasureCoreTest {
protected:
  PainterCurvesTest() : Colours(TMeasurePrintout::PrintColours()), Painter(Core, Colours, Texts, nullptr) {
    Core.Data().MeasureMode = MEASURE_FVC;
  }
  ~PainterCurvesTest() override { Core.Data().MeasureMode = MEASURE_FVC; }

  void Values(short kind, short slot, float volume, float flow = 0.0f) {
    Core.Buffers().GetActualBuffer(kind, slot)[0] = volume;
    if (kind == MEASURE_FVC)
      Core.Buffers().GetActualBuffer(kind, slot)[7] = flow;
  }

  // The calibration page printed from line 100 on.
  TRecordingSurface PrintedCalibrationPage() {
    TRecordingSurface surface({1000, 1400});
    TPrintCanvas canvas(surface, 1.0f, 1.0f);
    canvas.PrintY = 100;
    TTestPrintout printout(Core, Texts, &Curves);
    printout.PrintCalibration(canvas);
    return surface;
  }

  // Six strokes of a 3 L syringe, in and out in turn: each a half sine of
  // 1 s whose peak flow 1.5 pi = 4.71 L/s moves 1.5 pi x 2 / pi = 3 L.
  void WriteSyringeStrokes() {
    Core.Data().CalFlow.assign(TMeasureData::CurveBufferSamples, 0.0f);
    Core.Data().CalVolume.assign(TMeasureData::CurveBufferSamples, 0.0f);
    std::size_t n = 0;
    for (int stroke = 0; stroke < 6; ++stroke)
      for (int i = 0; i < 100; ++i, ++n)
        Core.Data().CalFlow[n] = static_cast<float>((stroke % 2 == 0 ? -1.5 : 1.5) * std::numbers::pi *
                                             std::sin(std::numbers::pi * (i + 0.5) / 100.0));
    Core.Data().SampleCount[MEASURE_CALIBRATION][0] = static_cast<short>(n);
  }

  TUtil Colours;
  TMeasurePainter Painter;
  TPainterCurves Curves{Painter};
};

bool InsideFrame(const TRecordingSurface::TCall& call, const TRect& frame) {
  return std::all_of(call.Points.begin(), call.Points.end(), [&](const TPoint& p) {
    return p.X >= frame.Left && p.X <= frame.Right && p.Y >= frame.Top && p.Y <= frame.Bottom;
  });
}

// The steps' limits: volume 12, 8, 4, 2 L and flow 16, 16, 8, 4 L/s.
TEST_F(PainterCurvesTest, ZoomStepFitsTheLargerOfActualAndPre) {
  struct Case {
    short kind;
    float actualVolume, actualFlow, preVolume, preFlow;
    short step;
  };
  const Case cases[] = {
      {MEASURE_FVC, 1.8f, 3.5f, 0.0f, 0.0f, 3},
      {MEASURE_FVC, 1.8f, 6.0f, 0.0f, 0.0f, 2},    // the flow needs step 2
      {MEASURE_FVC, 3.0f, 6.0f, 5.0f, 9.0f, 1},    // the pre test needs step 1
      {MEASURE_FVC, 13.0f, 6.0f, 2.0f, 3.0f, 0},   // above 12 L: step 0 whatever the other needs
      {MEASURE_FVC, 4.0f, 17.0f, 0.0f, 0.0f, 0},   // above 16 L/s
      {MEASURE_VC, 3.9f, 0.0f, 0.0f, 0.0f, 2},
      {MEASURE_DFC, 8.0f, 0.0f, 0.0f, 0.0f, 1},
      {MEASURE_MVV, 120.0f, 0.0f, 0.0f, 0.0f, 1},  // the ventilation graph's one scale
      {MEASURE_MVV, 0.0f, 0.0f, 0.0f, 0.0f, 3},
  };
  for (const Case& c : cases) {
    Values(c.kind, 0, c.actualVolume, c.actualFlow);
    Values(c.kind, 3, c.preVolume, c.preFlow);
    Core.TrialSet().TrialOrder = {1, 0, 0};
    Curves.CalculatePrintZoom(c.kind, false, false);
    EXPECT_EQ(Core.Data().ZoomLevel, c.step) << c.kind << " " << c.actualVolume << " " << c.actualFlow;
  }
}

TEST_F(PainterCurvesTest, UpperLimitOfNormalWidensTheScale) {
  // FVC 1.8 L and PEF 3.5 L/s fit step 3; the upper limit of the
  // predicted PEF, 7.0 + 1.64 x 1.2 = 8.968, truncated to 8, needs step 2.
  Values(MEASURE_FVC, 0, 1.8f, 3.5f);
  Values(MEASURE_FVC, 3, 0.0f, 0.0f);
  Core.TrialSet().TrialOrder = {1, 0, 0};
  Core.Buffers().GetRefBuffer(MEASURE_FVC, 0)[0] = 1.5f;
  Core.Buffers().GetRsdBuffer(MEASURE_FVC)[0] = 0.1f;
  Core.Buffers().GetRefBuffer(MEASURE_FVC, 0)[7] = 7.0f;
  Core.Buffers().GetRsdBuffer(MEASURE_FVC)[7] = 1.2f;
  Curves.CalculatePrintZoom(MEASURE_FVC, false, false);
  EXPECT_EQ(Core.Data().ZoomLevel, 3);
  Curves.CalculatePrintZoom(MEASURE_FVC, false, true);
  EXPECT_EQ(Core.Data().ZoomLevel, 2);
}

// Turning points: the start level, then minima and maxima in turn; the
// entry at `count` is the running extreme.
TEST_F(PainterCurvesTest, LargestBreathFromTheTurningPoints) {
  struct Case {
    const char* name;
    std::vector<std::pair<float, std::uint16_t>> points;  // volume, sample; the last is the running one
    std::pair<int, int> range;
  };
  const Case cases[] = {
      // Falls 0 - (-0.5) = 0.5 at point 0 and 3.0 - (-2.0) = 5.0 at point 2:
      // from point 2 (sample 150) to point 4 (sample 300).
      {"the blast", {{0.0f, 0}, {-0.5f, 50}, {3.0f, 150}, {-2.0f, 200}, {2.5f, 300}, {2.0f, 350}}, {150, 300}},
      // Two equal falls: the earlier loop.
      {"equal falls", {{1.0f, 0}, {0.0f, 40}, {1.0f, 80}, {0.0f, 120}, {1.0f, 160}}, {0, 80}},
      // The largest fall is the last pair: it ends at the running extreme.
      {"last breath", {{0.0f, 0}, {-0.2f, 30}, {4.0f, 100}, {-1.0f, 180}}, {100, 180}},
      // No positive fall: the whole curve.
      {"rising only", {{0.0f, 0}, {0.0f, 60}}, {0, 399}},
  };
  for (const Case& c : cases) {
    spirometry::Extremes extremes;
    extremes.count = static_cast<std::int16_t>(c.points.size() - 1);
    for (std::size_t i = 0; i < c.points.size(); ++i)
      extremes.points[i] = {c.points[i].first, 0.0f, c.points[i].second};
    EXPECT_EQ(TPainterCurves::LargestLoop(extremes, 400), c.range) << c.name;
  }
}

// The stages' three plethysmograph trials printed side by side: the same
// resistance loop (flow 0.8 sin(a) L/s against 0.25 sin(a + 0.3) kPa) in
// each, within ±1 of the narrowest range, so at scale 0.25 (the loop ±1
// scaled kPa across, narrow enough for three side by side). From the frame's
// left edge at x 90, 42 per scaled kPa: the first trial's left end 0.2 right
// of the axis (90 + 8.4), the second's right end at 2.3 (90 + 96.6), the
// third's at 3.8 (90 + 159.6), truncated. Dashed, the second trial draws
// every other pair of segments.
TEST_F(PainterCurvesTest, TheStagesPlethysmographLoopsPrintSideBySide) {
  Core.Commands().SetShownKind(MEASURE_PLETHY);
  for (std::size_t t = 0; t < 3; ++t) {
    for (auto* curve : {&Core.Data().Flow[t], &Core.Data().Volume[t], &Core.Data().BoxPressure[t], &Core.Data().MouthPressure[t]})
      curve->assign(400, 0.0f);
    TPlethySlot& slot = *Core.PlethysmographState().GetPlethySlot(static_cast<short>(t));
    slot.BeginResistanceLoop = 10;
    slot.EndResistanceLoop = 110;
    for (std::size_t i = 10; i < 110; ++i) {
      const double a = 2.0 * std::numbers::pi * static_cast<double>(i - 10) / 100.0;
      Core.Data().Flow[t][i] = static_cast<float>(0.8 * std::sin(a));
      Core.Data().BoxPressure[t][i] = static_cast<float>(0.25 * std::sin(a + 0.3));
    }
    Core.Data().SampleCount[MEASURE_PLETHY][t] = 200;
    Values(MEASURE_PLETHY, static_cast<short>(t), 6.0f);
  }
  // As the printout of the stages sets it.
  Painter.Display.ProvocationPrint = true;
  Curves.CalculatePrintZoom(MEASURE_PLETHY, true, false);
  EXPECT_FLOAT_EQ(Painter.Display.PlethyPrint.ResistanceScale, 0.25f);
  const auto across = [&](short slot, bool dashed) {
    TRecordingSurface surface({1000, 1400});
    TPrintCanvas canvas(surface, 1.0f, 1.0f);
    Curves.DrawSlot(canvas, MEASURE_PLETHY, slot, 1, dashed, false, false);
    int left = 10000, right = -1;
    const auto lines = surface.OfKind(TRecordingSurface::TKind::Line);
    for (const auto& call : lines)
      for (const TPoint p : call.Points) {
        left = std::min(left, p.X);
        right = std::max(right, p.X);
      }
    return std::tuple{left, right, lines.size(), lines.empty() ? TColor{} : lines.front().Pen.Color};
  };
  const auto [left0, right0, lines0, pen0] = across(0, false);
  const auto [left1, right1, lines1, pen1] = across(1, false);
  const auto [left2, right2, lines2, pen2] = across(2, false);
  EXPECT_EQ(left0, 98);
  EXPECT_EQ(right1, 186);
  EXPECT_EQ(right2, 249);
  EXPECT_EQ(lines0, lines1);
  EXPECT_EQ(right0 - left0, right1 - left1) << "one loop, one width";
  // The first trial in the legend's colour of the actual result, the
  // others each in a colour of its own.
  EXPECT_EQ(pen0, ResultCells::LightBlue);
  EXPECT_NE(pen1, pen0);
  EXPECT_NE(pen2, pen0);
  EXPECT_NE(pen2, pen1);
  const auto [leftDashed, rightDashed, linesDashed, penDashed] = across(1, true);
  EXPECT_NEAR(static_cast<double>(linesDashed), lines1 / 2.0, 2.0);
  Core.Commands().SetShownKind(MEASURE_FVC);
}

// Where a resistance loop crosses zero flow, read against the numbers of
// its pressure axis, on the screen at every zoom step and layout and on
// paper. The loop: flow 0.8 sin(a) L/s against 0.5 sin(a + 0.3) kPa from
// its first sample's box pressure (0), so where the flow falls through
// zero (a = pi) the pressure is 0.5 sin(pi + 0.3) = -0.148 kPa. Each
// picture's reading lies within one of its ticks of that, so the screen
// and the printout read the loop alike.
TEST_F(PainterCurvesTest, TheBoxLoopCrossesZeroFlowAtTheSamePressureOnScreenAndPaper) {
  Core.Commands().SetShownKind(MEASURE_PLETHY);
  for (auto* curve : {&Core.Data().Flow[0], &Core.Data().Volume[0], &Core.Data().BoxPressure[0], &Core.Data().MouthPressure[0]})
    curve->assign(400, 0.0f);
  TPlethySlot& slot = *Core.PlethysmographState().GetPlethySlot(0);
  slot.BeginResistanceLoop = 10;
  slot.EndResistanceLoop = 110;
  for (std::size_t i = 10; i < 110; ++i) {
    const double a = 2.0 * std::numbers::pi * static_cast<double>(i - 10) / 100.0;
    Core.Data().Flow[0][i] = static_cast<float>(0.8 * std::sin(a));
    Core.Data().BoxPressure[0][i] = static_cast<float>(0.5 * std::sin(a + 0.3));
  }
  Core.Data().SampleCount[MEASURE_PLETHY][0] = 200;
  Values(MEASURE_PLETHY, 0, 6.0f);
  const double expectedKPa = 0.5 * std::sin(std::numbers::pi + 0.3);

  // The pressure the loop reads where its flow falls through the axis, by
  // the numbers under the axis (the first of them, `perKPa` units a kPa
  // from it: on paper at the narrowest scale only the 0 is a whole number
  // inside the frame), and the tick.
  struct TReading {
    double PressureKPa = 1e9;
    double TickKPa = 0.0;
  };
  const auto read = [](const TRecordingSurface& axes, const TRecordingSurface& loop,
                       const PlethyGeometry::TLoopFrame& frame, double perKPa) {
    std::vector<std::pair<double, double>> numbers;  // x, value
    for (const auto& call : axes.OfKind(TRecordingSurface::TKind::TextInRect))
      if (call.Rect.Top == frame.AxisY + 5 && call.Rect.Left >= frame.Area.Left - 14 &&
          call.Rect.Right <= frame.Area.Right + 14 && call.Text.front() != '[')
        numbers.emplace_back((call.Rect.Left + call.Rect.Right) / 2.0, std::stod(call.Text));
    TReading r;
    if (numbers.empty())
      return r;
    std::vector<int> ticks;
    for (const auto& call : axes.OfKind(TRecordingSurface::TKind::Line))
      if (call.Points[0].X == call.Points[1].X && call.Points[0].Y == frame.AxisY - 4 &&
          call.Points[1].Y == frame.AxisY + 4)
        ticks.push_back(call.Points[0].X);
    std::sort(ticks.begin(), ticks.end());
    if (ticks.size() > 1)
      r.TickKPa = (ticks[1] - ticks[0]) / perKPa;
    for (const auto& call : loop.OfKind(TRecordingSurface::TKind::Line)) {
      const TPoint from = call.Points[0], to = call.Points[1];
      if (from.Y < frame.AxisY && to.Y >= frame.AxisY) {
        const double x = from.X + (to.X - from.X) * double(frame.AxisY - from.Y) / double(to.Y - from.Y);
        r.PressureKPa = numbers.front().second + (x - numbers.front().first) / perKPa;
        break;
      }
    }
    return r;
  };

  for (const short layout : {short{0}, short{1}})
    for (short zoom = 0; zoom < 4; ++zoom) {
      SCOPED_TRACE("screen layout " + std::to_string(layout) + " zoom " + std::to_string(zoom));
      Painter.Display.ScreenMode = layout;
      Core.Data().ZoomLevel = zoom;
      TRecordingSurface axes({800, 600});
      TRecordingSurface loop({800, 600});
      PlethyPainter::DrawCoordinates(Painter, axes);
      for (int i = 1; i < 200; ++i)
        PlethyPainter::DrawCurve(Painter, loop, 0, i);
      const TReading screen = read(axes, loop, PlethyGeometry::ResistanceFrame(layout),
                                   PlethyGeometry::ResistanceXPerKPa * (layout == 0 ? 2.0 : 1.0) /
                                       PlethyGeometry::Factors(zoom)[4]);
      ASSERT_GT(screen.TickKPa, 0.0);
      EXPECT_NEAR(screen.PressureKPa, expectedKPa, screen.TickKPa);
    }

  Curves.CalculatePrintZoom(MEASURE_PLETHY, false, false);
  TRecordingSurface paperAxes({1000, 1400});
  TRecordingSurface paperLoop({1000, 1400});
  TPrintCanvas axesCanvas(paperAxes, 1.0f, 1.0f);
  TPrintCanvas loopCanvas(paperLoop, 1.0f, 1.0f);
  axesCanvas.PrintY = loopCanvas.PrintY = 100;
  Curves.DrawAxes(axesCanvas, MEASURE_PLETHY, false);
  Curves.DrawSlot(loopCanvas, MEASURE_PLETHY, 0, 1, false, false, false);
  const TReading printed = read(paperAxes, paperLoop, PlethyGeometry::PrintedResistanceFrame(100),
                                PlethyGeometry::PrintResistanceXPerKPa / Painter.Display.PlethyPrint.ResistanceScale);

  ASSERT_GT(printed.TickKPa, 0.0);
  EXPECT_NEAR(printed.PressureKPa, expectedKPa, printed.TickKPa);
  Core.Commands().SetShownKind(MEASURE_FVC);
}

TEST_F(PainterCurvesTest, LargestBreathOnlyUnlessTheWholeCurveIsAsked) {
  Core.Commands().SetShownKind(MEASURE_FVC);
  ASSERT_TRUE(Core.TrialSlots().AllocateSpiroBuffer(0, MEASURE_FVC, true));
  float* flow = Core.Buffers().GetSpiroFlowBuffer(0);
  // Tidal breathing (0.5 L in 1 s each way), a full breath in to 3 L,
  // the blast down to -0.5 L, back in to 3 L and breathing out again: the
  // largest fall is the blast's, samples 399 to 549.
  int n = 0;
  const auto run = [&](float lps, int samples) {
    for (int i = 0; i < samples; ++i)
      flow[n++] = lps;
  };
  run(-0.5f, 100);
  run(0.5f, 100);
  run(-0.5f, 100);
  run(3.5f, 100);
  run(-7.0f, 50);
  run(3.5f, 100);
  run(-0.5f, 100);
  Core.Buffers().SetBufferSize(MEASURE_FVC, 0, static_cast<short>(n));
  Values(MEASURE_FVC, 0, 3.5f, 7.0f);
  TRecordingSurface largest({1000, 1400}), whole({1000, 1400});
  TPrintCanvas largestCanvas(largest, 1.0f, 1.0f), wholeCanvas(whole, 1.0f, 1.0f);
  Curves.DrawSlot(largestCanvas, MEASURE_FVC, 0, 1, false, false, false);
  Curves.DrawSlot(wholeCanvas, MEASURE_FVC, 0, 1, false, true, false);
  const auto blue = [](const TRecordingSurface& s) {
    std::size_t count = 0;
    for (const auto& call : s.OfKind(TRecordingSurface::TKind::Line))
      count += call.Pen.Color == ResultCells::LightBlue ? 1 : 0;
    return count;
  };
  EXPECT_GT(blue(largest), 0u);
  EXPECT_LT(blue(largest), blue(whole));
}

// A printed block draws the slot's volume integrated again from its flow,
// shifted to its lowest turn (and for the diffusion test and the box moved
// up by RV): one breath out of 1 L and back in, as the window holds it live
// (0 down to -1 L and back), prints from 0 up to 1 L, yet the window keeps
// its curve for the screen to repaint.
TEST_F(PainterCurvesTest, PrintingLeavesTheWindowsVolumeCurvesAsTheyWere) {
  for (const short kind : {MEASURE_FVC, MEASURE_VC, MEASURE_DFC, MEASURE_PLETHY, MEASURE_CALIBRATION}) {
    SCOPED_TRACE(kind);
    const bool calibration = kind == MEASURE_CALIBRATION;
    std::vector<float>& flow = calibration ? Core.Data().CalFlow : Core.Data().Flow[0];
    std::vector<float>& volume = calibration ? Core.Data().CalVolume : Core.Data().Volume[0];
    flow.assign(TMeasureData::CurveBufferSamples, 0.0f);
    volume.assign(TMeasureData::CurveBufferSamples, 0.0f);
    for (std::size_t i = 0; i < 200; ++i) {
      flow[i] = i < 100 ? -1.0f : 1.0f;
      volume[i] = -0.01f * static_cast<float>(i < 100 ? i : 200 - i);
    }
    if (kind == MEASURE_PLETHY) {
      // The box's loop over the breath, for the block to draw.
      for (auto* curve : {&Core.Data().BoxPressure[0], &Core.Data().MouthPressure[0]})
        curve->assign(200, 0.0f);
      for (std::size_t i = 0; i < 200; ++i)
        Core.Data().BoxPressure[0][i] = 0.25f * static_cast<float>(std::sin(2.0 * std::numbers::pi * i / 200.0 + 0.3));
      Core.PlethysmographState().GetPlethySlot(0)->BeginResistanceLoop = 0;
      Core.PlethysmographState().GetPlethySlot(0)->EndResistanceLoop = 200;
    }
    Core.Data().SampleCount[kind][0] = 200;
    Core.Buffers().GetActualBuffer(calibration ? MEASURE_FVC : kind, 0)[0] = 1.0f;
    Core.Trials(MEASURE_DFC).Records[0][5] = 1.5f;                      // its RV
    Core.Trials(MEASURE_PLETHY).Records[0][plethysmography::RV] = 2.0f;
    Core.Data().InstrumentType = 0;
    Core.TrialSet().TrialOrder = {1, 0, 0};
    const std::vector<float> held = volume;
    TRecordingSurface surface({1000, 1400});
    TPrintCanvas canvas(surface, 1.0f, 1.0f);
    Curves.CalculatePrintZoom(kind, false, false);
    Curves.DrawSlot(canvas, kind, 0, 1, false, true, false);
    EXPECT_FALSE(surface.OfKind(TRecordingSurface::TKind::Line).empty()) << "the block was drawn";
    EXPECT_EQ(volume, held);
  }
  Core.Commands().SetShownKind(MEASURE_FVC);
}

// The calibration page of each instrument family: only the diffusion unit
// gets the pressure chart, its curves in the two lines' pens inside the
// chart's printed rectangle.
TEST_F(PainterCurvesTest, CalibrationPagePressureChartOfTheDiffusionUnitOnItsLineScale) {
  Core.Data().PressureA.assign(1510, 0.0f);
  Core.Data().PressureB.assign(1510, 0.0f);
  // The Fleisch line pumped to 1000 Pa in 2 s, the balloon line to 800 Pa
  // in 1.5 s.
  for (std::size_t k = 0; k <= 200; ++k)
    Core.Data().PressureA[k] = 5.0f * static_cast<float>(k);
  for (std::size_t k = 0; k <= 150; ++k)
    Core.Data().PressureB[k] = 800.0f / 150.0f * static_cast<float>(k);
  Core.KindSequence<TDiffusionSequence>().Lines.PressureSamples = {200, 150};
  Core.Data().SyringeVolume = 3;
  const auto pens = Painter.Pens();
  const TPen fleisch = pens[PressureChart::FleischPen];
  const TPen balloon = pens[PressureChart::BalloonPen];
  ASSERT_FALSE(fleisch.Color == balloon.Color);
  struct Case {
    unsigned short type;
    bool chart;
  };
  // (The body box has its own chart on the pascal scale: below.)
  for (const Case c : {Case{0x00, false}, Case{0x60, true}, Case{0x70, true}}) {
    Core.Data().InstrumentType = c.type;
    const TRecordingSurface surface = PrintedCalibrationPage();
    // The table's height (7 rows and two loss lines for the diffusion
    // unit, 4 or 6 rows else) and 40 below it: the chart's bottom lies
    // 140 + 48 + 170 further, its left edge at the right column's axis.
    const int rows = c.type == 0 ? 4 : (c.type & 0xE0) == 0x60 ? 7 : 6;
    const int printLine = 100 + 22 * rows + ((c.type & 0xE0) == 0x60 ? 40 : 0) + 40;
    const int left = 380, bottom = printLine + 358, top = bottom - 170, right = left + 255;
    std::vector<TPoint> fleischEnds, balloonEnds;
    for (const auto& call : surface.OfKind(TRecordingSurface::TKind::Line)) {
      const bool inside = std::all_of(call.Points.begin(), call.Points.end(), [&](const TPoint& p) {
        return p.X >= left && p.X <= right && p.Y >= top && p.Y <= bottom;
      });
      if (call.Pen.Color == fleisch.Color && inside)
        fleischEnds.push_back(call.Points.back());
      if (call.Pen.Color == balloon.Color && inside)
        balloonEnds.push_back(call.Points.back());
    }
    const auto texts = surface.Texts();
    const bool pa = std::find(texts.begin(), texts.end(), "[Pa]") != texts.end();
    EXPECT_EQ(pa, c.chart) << c.type;
    if (!c.chart) {
      EXPECT_TRUE(fleischEnds.empty() && balloonEnds.empty()) << c.type;
      continue;
    }
    // Segments ending at samples 2 to 200 and 2 to 150. The last points
    // by hand: 2 s at 17 units a second is 34 units right of the axis,
    // 1000 Pa x 0.12143 = 121.4 units up; 1.5 s is 25.5 units, 800 Pa
    // 97.1 units.
    ASSERT_EQ(fleischEnds.size(), 199u) << c.type;
    ASSERT_EQ(balloonEnds.size(), 149u) << c.type;
    EXPECT_EQ(fleischEnds.back(), (TPoint{left + 34, bottom - 121}));
    EXPECT_EQ(balloonEnds.back(), (TPoint{left + 25, bottom - 97}));
  }
}

// The body box's calibration page: the rows of its constants and the chart
// of its leak test and pump swing on the 25 Pa scale (on the diffusion
// unit's 1400 Pa scale the whole swing would be one unit high).
TEST_F(PainterCurvesTest, CalibrationPageOfTheBoxShowsItsConstantsAndPascalChart) {
  WriteBoxCalibrationRecordings(Core);
  Core.Data().SyringeVolume = 3;
  const TRecordingSurface surface = PrintedCalibrationPage();

  // The rows: PBOXref 100 x 1013 x 0.15 / 960 = 15.83 Pa expected, the
  // box's 16.62 Pa measured, their ratio 16.62 / 15.828 = 1.050; the leak's
  // time constant 5 s within the 4 to 10 s it must keep.
  const auto texts = surface.Texts();
  const auto has = [&](const std::string& text) { return std::find(texts.begin(), texts.end(), text) != texts.end(); };
  for (const char* text : {"Pbox", "15.83 Pa", "1.05", "16.62 Pa", "Tconst", "5.00 s "})
    EXPECT_TRUE(has(text)) << text;

  // Six rows (two of heads, two of volumes, two of the box) and 40 below:
  // the chart's bottom 358 further, its left edge at the right column.
  const int printLine = 100 + 22 * 6 + 40;
  const int left = 380, bottom = printLine + 358, top = bottom - 170, right = left + 255;
  EXPECT_TRUE(has("[Pa]"));
  EXPECT_TRUE(has("25") && has("20")) << "the pressure axis runs to 25 Pa";
  EXPECT_FALSE(has("1400")) << "not the diffusion unit's scale";
  const auto pens = Painter.Pens();
  std::vector<TPoint> leakEnds, pumpEnds;
  for (const auto& call : surface.OfKind(TRecordingSurface::TKind::Line)) {
    const bool inside = std::all_of(call.Points.begin(), call.Points.end(), [&](const TPoint& p) {
      return p.X >= left && p.X <= right && p.Y >= top && p.Y <= bottom;
    });
    if (call.Pen.Color == pens[PressureChart::FleischPen].Color && inside)
      leakEnds.push_back(call.Points.back());
    if (call.Pen.Color == pens[PressureChart::BalloonPen].Color && inside)
      pumpEnds.push_back(call.Points.back());
  }
  // Segments ending at samples 2 to 1499 of each recording, all inside.
  ASSERT_EQ(leakEnds.size(), 1498u);
  ASSERT_EQ(pumpEnds.size(), 1498u);
  // By hand, 17 units a second across and 6.8 units a pascal up: after
  // 5 s (sample 500) the leak is at 20 / e = 7.358 Pa, 85 units across and
  // 50.0 up; after 10 s at 20 / e^2 = 2.707 Pa, 170 across and 18.4 up.
  const auto near = [](TPoint got, TPoint want) {
    return std::abs(got.X - want.X) <= 1 && std::abs(got.Y - want.Y) <= 1;
  };
  EXPECT_TRUE(near(leakEnds[500 - 2], {left + 85, bottom - 50})) << leakEnds[498].X << "," << leakEnds[498].Y;
  EXPECT_TRUE(near(leakEnds[1000 - 2], {left + 170, bottom - 18})) << leakEnds[998].X << "," << leakEnds[998].Y;
  // The swing's crest 8 + 7.914 = 15.914 Pa is 108.2 units up, its trough
  // 0.086 Pa 0.6 units up.
  const auto [high, low] = std::minmax_element(pumpEnds.begin(), pumpEnds.end(),
                                               [](const TPoint& a, const TPoint& b) { return a.Y < b.Y; });
  EXPECT_NEAR(high->Y, bottom - 108, 1);
  EXPECT_NEAR(low->Y, bottom, 1);
}

// The calibration page's loop: its flow axis runs from 16 L/s down to
// -12 L/s, so the volume axis crosses it 16/28 of the way down, at zero
// flow (printed with the curve screen's origin it fell below the flow
// axis's end).
TEST_F(PainterCurvesTest, CalibrationPageLoopAxesCrossAtZeroFlow) {
  Core.Data().InstrumentType = 0;
  Core.Data().SyringeVolume = 3;
  const TRecordingSurface surface = PrintedCalibrationPage();
  TRecordingSurface::TCall flowAxis, volumeAxis;
  int flowLength = 0, volumeLength = 0;
  for (const auto& call : surface.OfKind(TRecordingSurface::TKind::Line)) {
    const TPoint a = call.Points.front(), b = call.Points.back();
    if (std::max(a.X, b.X) >= 376)
      continue;  // the right column
    if (a.X == b.X && std::abs(b.Y - a.Y) > flowLength) {
      flowLength = std::abs(b.Y - a.Y);
      flowAxis = call;
    }
    if (a.Y == b.Y && std::abs(b.X - a.X) > volumeLength) {
      volumeLength = std::abs(b.X - a.X);
      volumeAxis = call;
    }
  }
  ASSERT_GT(flowLength, 0);
  ASSERT_GT(volumeLength, 0);
  const int top = std::min(flowAxis.Points.front().Y, flowAxis.Points.back().Y);
  EXPECT_NEAR(volumeAxis.Points.front().Y, top + flowLength * 16 / 28, 1);
  const int volumeLeft = std::min(volumeAxis.Points.front().X, volumeAxis.Points.back().X);
  EXPECT_EQ(volumeLeft, flowAxis.Points.front().X) << "the breathed-out volume starts at the flow axis";
}

// A spirometer's calibration page draws the strokes it holds: as a loop
// in the left column and against time in the right one, on the zoom step
// that holds 4.71 L/s and 3 L (step 2: 8 L/s, 4 L), the screen's zoom kept.
// By hand at step 2, printed from line 100: the table (4 rows of 22) and
// 40 below put the graphs' top at 228. Volume-time: 14 units a step of
// 0.5 L, so 3 L stands 84 units above the base line at 228 + 112 = 340.
// Loop: 28 units a 0.5 L step across from the flow axis at x 121, so 3 L
// is 168 units wide; 12 units a 0.5 L/s step up and down from the zero
// flow at 228 + 192 = 420, so 4.71 L/s is 113 units.
TEST_F(PainterCurvesTest, CalibrationPageDrawsItsStrokesAsLoopAndAgainstTime) {
  Core.Data().InstrumentType = 0;
  Core.Data().SyringeVolume = 3;
  Core.Data().ZoomLevel = 3;
  WriteSyringeStrokes();
  const TRecordingSurface surface = PrintedCalibrationPage();
  EXPECT_EQ(Core.Data().ZoomLevel, 3) << "the screen keeps its zoom";
  const TColor strokePen = Painter.Pens()[4].Color;
  const TRect loop{121, 228, 121 + 224, 228 + 336};
  const TRect volumeTime{380, 228, 741, 228 + 140};
  TRect loopSpan{10000, 10000, -1, -1}, timeSpan{10000, 10000, -1, -1};
  const auto widen = [](TRect& span, const TRecordingSurface::TCall& call) {
    for (const TPoint p : call.Points)
      span = {std::min(span.Left, p.X), std::min(span.Top, p.Y), std::max(span.Right, p.X), std::max(span.Bottom, p.Y)};
  };
  int outside = 0;
  for (const auto& call : surface.OfKind(TRecordingSurface::TKind::Line)) {
    if (!(call.Pen.Color == strokePen))
      continue;
    if (InsideFrame(call, loop))
      widen(loopSpan, call);
    else if (InsideFrame(call, volumeTime))
      widen(timeSpan, call);
    else
      ++outside;
  }
  EXPECT_EQ(outside, 0);
  EXPECT_NEAR(timeSpan.Top, 340 - 84, 1);
  EXPECT_NEAR(timeSpan.Bottom, 340, 1);
  EXPECT_NEAR(timeSpan.Left, 380, 1);
  EXPECT_NEAR(timeSpan.Right, 380 + 36, 1) << "6 s at 6 units a second";
  EXPECT_NEAR(loopSpan.Left, 121, 1);
  EXPECT_NEAR(loopSpan.Right, 121 + 168, 1);
  EXPECT_NEAR(loopSpan.Top, 420 - 113, 1);
  EXPECT_NEAR(loopSpan.Bottom, 420 + 113, 1);
  const auto texts = surface.Texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), Texts.LoadStringA(9490)), 0);
}

// A graph of the calibration page whose recording holds nothing says so
// inside its axes: the strokes' loop and volume-time graphs, and the
// diffusion unit's pressure chart.
TEST_F(PainterCurvesTest, CalibrationPageSaysWhichRecordingIsMissing) {
  struct Case {
    unsigned short type;
    bool strokes, pressures;
    long missing;
  };
  Core.Data().SyringeVolume = 3;
  for (const Case c : {Case{0x00, false, false, 2}, Case{0x00, true, false, 0}, Case{0x70, true, false, 1},
                       Case{0x70, false, true, 2}, Case{0x70, true, true, 0}}) {
    Core.Data().InstrumentType = c.type;
    Core.Data().SampleCount[MEASURE_CALIBRATION][0] = 0;
    Core.KindSequence<TDiffusionSequence>().Lines.PressureSamples = {0, 0};
    if (c.strokes)
      WriteSyringeStrokes();
    if (c.pressures) {
      Core.Data().PressureA.assign(1510, 400.0f);
      Core.Data().PressureB.assign(1510, 300.0f);
      Core.KindSequence<TDiffusionSequence>().Lines.PressureSamples = {200, 150};
    }
    const auto texts = PrintedCalibrationPage().Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "No curve recorded"), c.missing)
        << c.type << " " << c.strokes << " " << c.pressures;
  }
}

// Printed curves keep to their diagrams' frames: a minute of breathing
// far larger than any zoom step holds (20 L/s, some 25 L a breath, drifting
// 0.4 L/s) is cut at the loop's frame and at the volume-time frame, for
// every kind with a volume graph.
TEST_F(PainterCurvesTest, PrintedCurvesStayInsideTheirFrames) {
  for (const short kind : {MEASURE_FVC, MEASURE_VC, MEASURE_MVV, MEASURE_DFC}) {
    Core.Commands().SetShownKind(kind);
    ASSERT_TRUE(Core.TrialSlots().AllocateSpiroBuffer(0, kind, true));
    float* flow = Core.Buffers().GetSpiroFlowBuffer(0);
    constexpr int Samples = 6000;
    for (int i = 0; i < Samples; ++i)
      flow[i] = static_cast<float>(20.0 * std::sin(2.0 * std::numbers::pi * i / 400.0) + 0.4);
    Core.Buffers().SetBufferSize(kind, 0, Samples);
    Values(kind, 0, 14.0f, 20.0f);
    Core.TrialSet().TrialOrder = {1, 0, 0};
    TRecordingSurface surface({1000, 1400});
    TPrintCanvas canvas(surface, 1.0f, 1.0f);
    canvas.PrintY = 100;
    const bool beside = kind == MEASURE_FVC;
    Curves.SaveScreenState();
    Curves.CalculatePrintZoom(kind, false, false);
    Curves.DrawAxes(canvas, kind, beside);
    Curves.DrawSlot(canvas, kind, 0, 1, false, true, beside);
    Curves.RestoreScreenState();
    const TRect loop{121, 100, 121 + 224, 100 + 336};
    const TRect volumeTime{380, 100, 741, 100 + 140};
    int inLoop = 0, inTime = 0, outside = 0;
    for (const auto& call : surface.OfKind(TRecordingSurface::TKind::Line)) {
      if (!(call.Pen.Color == ResultCells::LightBlue))
        continue;
      if (beside && InsideFrame(call, loop))
        ++inLoop;
      else if (InsideFrame(call, volumeTime))
        ++inTime;
      else
        ++outside;
    }
    EXPECT_EQ(outside, 0) << kind;
    EXPECT_GT(inTime, 100) << kind;
    EXPECT_EQ(inLoop > 100, beside) << kind;
  }
  Core.Commands().SetShownKind(MEASURE_FVC);
}

// A loop that fills its zoom step ends on the zero-flow line near the end
// of the volume axis, where a unit standing over the plot would cut it. An
// FVC of 3.9 L prints on the step of 4 L (56 units a litre at k = 2, 24 a
// L/s): after a breath in at 1.95 L/s for 2 s, the lung empties as one
// compartment with a time constant of 0.6 s (peak flow 3.9 / 0.6 =
// 6.5 L/s), so its last 0.4 L leave at under 0.67 L/s, within 16 units
// above the zero-flow line, from 121 + 3.5 x 56 = 317 to the end at
// 121 + 3.9 x 56 = 339 after 4 s; a short breath in follows. The
// breathing out is one unbroken line from the flow axis (121, printed
// from line 100: zero flow at 100 + 192) to there, and the unit stands
// beside the axis's end (121 + 224 = 345), short of the right column (376).
TEST_F(PainterCurvesTest, APrintedLoopIsWholeToItsEndOnTheZeroFlowLine) {
  constexpr float FvcL = 3.9f, TauS = 0.6f;
  ASSERT_TRUE(Core.TrialSlots().AllocateSpiroBuffer(0, MEASURE_FVC, true));
  float* flow = Core.Buffers().GetSpiroFlowBuffer(0);
  constexpr int In = 200, Out = 401, After = 50;
  for (int i = 0; i < In; ++i)
    flow[i] = FvcL / 2.0f;
  for (int i = 0; i < Out; ++i)
    flow[In + i] = -FvcL / TauS * std::exp(-static_cast<float>(i) * 0.01f / TauS);
  for (int i = 0; i < After; ++i)
    flow[In + Out + i] = 0.5f;
  Core.Buffers().SetBufferSize(MEASURE_FVC, 0, In + Out + After);
  Values(MEASURE_FVC, 0, FvcL, FvcL / TauS);
  Core.TrialSet().TrialOrder = {1, 0, 0};
  TRecordingSurface surface({1000, 1400});
  TPrintCanvas canvas(surface, 1.0f, 1.0f);
  canvas.PrintY = 100;
  Curves.SaveScreenState();
  Curves.CalculatePrintZoom(MEASURE_FVC, false, false);
  Curves.DrawAxes(canvas, MEASURE_FVC, false);
  Curves.DrawSlot(canvas, MEASURE_FVC, 0, 1, false, true, false);
  Curves.RestoreScreenState();
  constexpr TPoint Origin{121, 100 + 192};
  std::vector<TRecordingSurface::TCall> out;
  for (const auto& call : surface.OfKind(TRecordingSurface::TKind::Line))
    if (call.Pen.Color == ResultCells::LightBlue && call.Points[0].Y <= Origin.Y && call.Points[1].Y <= Origin.Y)
      out.push_back(call);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.front().Points[0].X, Origin.X);
  for (std::size_t n = 1; n < out.size(); ++n)
    EXPECT_EQ(out[n].Points[0], out[n - 1].Points[1]) << "a gap in the loop before " << out[n].Points[0].X;
  EXPECT_NEAR(out.back().Points[1].X, 339, 1);
  EXPECT_NEAR(out.back().Points[1].Y, Origin.Y, 1);
  const auto texts = surface.OfKind(TRecordingSurface::TKind::TextInRect);
  const auto unit = std::find_if(texts.begin(), texts.end(), [](const auto& call) { return call.Text == "[L]"; });
  ASSERT_NE(unit, texts.end());
  const TRect ink = surface.TextFootprint(*unit);
  EXPECT_GT(ink.Left, 345);
  EXPECT_LT(ink.Right, 376);
}

}  // namespace

namespace {

// A printed time axis holds its curve and little more: the shortest of
// 12, 24, 36, 48 and 60 s that holds the curve's seconds. The axis keeps
// its 360 units (6 a second over 60 s), so by hand an FVC of 6 s on 12 s
// ends 6 x 30 = 180 units right of the axis at 380; a slow VC of 20 s on
// 24 s at 20 x 15 = 300; an MVV of 12 s on 12 s at 360; a DFC of 40 s on
// 48 s at 40 x 7.5 = 300; 50 s on 60 s at 300, and 59 s at 354: a curve
// that ends beside the time axis's unit keeps its last seconds. The axis's last number is
// the span.
TEST_F(PainterCurvesTest, APrintedTimeAxisFitsItsCurve) {
  struct Case {
    short Kind;
    int Samples;
    const char* LastLabel;
    int RightEnd;
  };
  const Case cases[] = {
      {MEASURE_FVC, 600, "12", 380 + 180}, {MEASURE_VC, 2000, "24", 380 + 300}, {MEASURE_MVV, 1200, "12", 380 + 360},
      {MEASURE_DFC, 4000, "48", 380 + 300}, {MEASURE_VC, 5000, "60", 380 + 300},
      {MEASURE_VC, 5900, "60", 380 + 354},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Kind) + " of " + std::to_string(c.Samples) + " samples");
    Core.Commands().SetShownKind(c.Kind);
    ASSERT_TRUE(Core.TrialSlots().AllocateSpiroBuffer(0, c.Kind, true));
    float* flow = Core.Buffers().GetSpiroFlowBuffer(0);
    // 3 L breathed in over 3 s, then a small breath every 4 s about that
    // level, clear of the time axis's numbers and unit.
    for (int i = 0; i < c.Samples; ++i)
      flow[i] = i < 300 ? 1.0f : static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * i / 400.0));
    Core.Buffers().SetBufferSize(c.Kind, 0, static_cast<short>(c.Samples));
    Values(c.Kind, 0, 3.0f, 5.0f);
    Core.TrialSet().TrialOrder = {1, 0, 0};
    TRecordingSurface surface({1000, 1400});
    TPrintCanvas canvas(surface, 1.0f, 1.0f);
    canvas.PrintY = 100;
    const bool beside = c.Kind == MEASURE_FVC;
    Curves.SaveScreenState();
    Curves.CalculatePrintZoom(c.Kind, false, false);
    Curves.DrawAxes(canvas, c.Kind, beside);
    Curves.DrawSlot(canvas, c.Kind, 0, 1, false, true, beside);
    Curves.RestoreScreenState();
    const TRect volumeTime{380, 100, 741, 100 + 140};
    int right = 0;
    for (const auto& call : surface.OfKind(TRecordingSurface::TKind::Line))
      if (call.Pen.Color == ResultCells::LightBlue && InsideFrame(call, volumeTime))
        for (const TPoint& p : call.Points)
          right = std::max(right, p.X);
    EXPECT_NEAR(right, c.RightEnd, 2);
    // The numbers under the time axis (its base line at 100 + 112).
    std::vector<std::string> numbers;
    for (const auto& call : surface.OfKind(TRecordingSurface::TKind::TextInRect))
      if (call.Rect.Top > 212 && call.Rect.Top < 250 && call.Style.Align == TTextAlign::Centre && call.Text != " ")
        numbers.push_back(call.Text);
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(numbers.back(), c.LastLabel);
  }
  Core.Commands().SetShownKind(MEASURE_FVC);
}

}  // namespace
