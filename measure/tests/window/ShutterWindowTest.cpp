// The shutter test on the measurement window, offscreen, with the
// simulated shutter head played by the simulator rig on the event loop:
// the crosses and the volume strip during the test, the final curve after
// it, in both layouts and at two zoom levels; pictures in build/artifacts.

#include "measure/tests/MeasureWindowFixture.h"

#include "measure/report/MeasurePrintout.h"
#include "measure/report/PainterCurves.h"
#include "measure/screen/MeasurePainter.h"

#include "common/CommandNumbers.h"
#include "measure/screen/MeasureLayout.h"
#include "platform/basekit/PrintCanvas.h"
#include "testing/PdfPage.h"
#include "testing/RecordingSurface.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace {

// The shutter head of a patient breathing quietly, 1 L every 4 s, through
// an airway resistance of 0.3 kPa·s/L.
class ShutterWindow : public MeasureWindowFixture {
protected:
  ShutterWindow() {
    PREDICTED_DATA patient = Adult("Shutter");
    patient.Height = 175;
    patient.Weight = 75;
    Open(MEASURE_SHUTTER, patient, false, 1.6f, 1.3333f);
    Window->Data().InstrumentType = 0;
    Window->Data().CalibrationInterval = 0;
    TSimulatorOptions options;
    options.Capabilities = InstrumentProtocol::CapabilityShutter;
    options.Manoeuvre = "tidal";
    options.StartOnStream = true;
    options.LeadInS = 0.5;
    options.Patient.TidalL = 1.0;
    options.Patient.BreathS = 4.0;
    options.Patient.RawKpaSpL = 0.3;
    Attach(options);
  }
};

// Pixels of the first trial's pen (yellow in the window's default colours)
// in the layout rectangle `box` of a window picture.
int FirstTrialPixelsIn(const QImage& picture, const TRect& box) {
  int count = 0;
  for (int y = static_cast<int>(box.Top * 1.3333f); y < static_cast<int>(box.Bottom * 1.3333f); ++y)
    for (int x = static_cast<int>(box.Left * 1.6f); x < static_cast<int>(box.Right * 1.6f); ++x)
      count += picture.pixel(x, y) == qRgb(255, 255, 0) ? 1 : 0;
  return count;
}

// The enlarged layout chosen before the start: the crosses in the large
// diagram and the live volume strip during the test, and no metronome
// circle, since the large diagram covers both of its marks. About 3 s: the
// shutter arms only after five breaths, 2,000 samples played on the loop.
TEST_F(ShutterWindow, TheEnlargedLayoutDuringTheTest) {
  Window->Run().Zero().ZeroNeeded = false;
  Window->DispatchCommand(CM_SCREEN);
  ASSERT_EQ(Window->Switches().ScreenMode, 0);
  Window->DispatchCommand(CM_START);
  Rig.RunEventLoopWhile([&] { return !Window->IsRunning(); }, 50);
  ASSERT_TRUE(Window->IsRunning());
  ASSERT_EQ(Window->Switches().ScreenMode, 0) << "the start keeps the layout";
  Play(2050);
  Window->DispatchCommand(CM_SHUTTER);
  Play(10 * 40 + 5);
  EXPECT_GE(Window->ShutterState().Fitted.size(), 9u);
  const QImage frame = Window->grab().toImage();
  SavePicture(*Window, "shutter-enlarged-during.png");
  // The crosses about the large diagram's origin (314, 249): at 0.3
  // kPa·s/L and 1 L every 4 s the flows stay within ±1 L/s, ±42 pixels up
  // and down at k = 2, and the pressures within ±0.3 kPa, ±56 across.
  EXPECT_GT(FirstTrialPixelsIn(frame, TRect{314 - 70, 249 - 50, 314 + 70, 249 + 50}), 20) << "the crosses";
  // The volume trace right of the strip's axis, below the diagram's
  // central band.
  EXPECT_GT(FirstTrialPixelsIn(frame, TRect{20, 330, 290, 440}), 100) << "the volume strip";
  for (const auto& mark : {TPoint{25, 97}, TPoint{292, 97}}) {
    const QRgb at = frame.pixel(static_cast<int>(static_cast<float>(mark.X) * 1.6f),
                                static_cast<int>(static_cast<float>(mark.Y) * 1.3333f));
    EXPECT_NE(at, qRgb(255, 0, 0)) << "no metronome circle in the enlarged layout";
    EXPECT_NE(at, qRgb(0, 255, 0));
  }
  EXPECT_LE(Window->width(), 1280);
  EXPECT_LE(Window->height(), 800);
  // The crosses redrawn at the smallest and the largest scale.
  for (const short zoom : {short{0}, short{3}}) {
    Window->Data().ZoomLevel = zoom;
    Picture("shutter-enlarged-during-zoom" + std::to_string(zoom) + ".png");
  }
  Window->DispatchCommand(CM_STOP);
  ASSERT_FALSE(Window->IsRunning());
}

// The screen after the trial, painted on a recording surface in the
// window's colours.
TRecordingSurface PaintedScreen(TMeasure& window, const TMessage& texts, const TUtil& colours) {
  TMeasurePainter painter(window, colours, texts, nullptr);
  TRecordingSurface surface({800, 600});
  painter.MeasurePaint(surface, false);
  return surface;
}

// The box around every line drawn in a colour.
std::optional<TRect> LinesExtent(const TRecordingSurface& surface, TColor color) {
  std::optional<TRect> box;
  for (const auto& line : surface.OfKind(TRecordingSurface::TKind::Line))
    if (line.Pen.Color == color)
      for (const TPoint p : line.Points)
        box = box ? TRect{std::min(box->Left, p.X), std::min(box->Top, p.Y), std::max(box->Right, p.X),
                          std::max(box->Bottom, p.Y)}
                  : TRect{p.X, p.Y, p.X, p.Y};
  return box;
}

// The finished curve of quiet breathing: peaks of pi/2 x 1/1.6 = 0.98 L/s
// in and pi/2 x 1/2.4 = 0.65 L/s out, at 0.3 kPa·s/L 0.29 and 0.20 kPa,
// less where the bins average and smooth them. At the scale of the crosses
// (index 1: 21 pixels a L/s, 93.3 a kPa) it would be a stub of some 35 by
// 45 pixels at the origin; at the largest scale that holds it (index 3,
// four times that: 84 pixels a L/s, 373 a kPa, the highest flow within
// 84 pixels of the origin and its pressure within 112) it spans more than
// half the 168 pixels of the flow axis and more than a third of the 224 of
// the pressure axis, inside the diagram (8, 67)-(312, 276). Below, the
// volume strip keeps the background it had while the test ran.
TEST_F(ShutterWindow, TheFinishedCurveFillsItsDiagramAndTheStripKeepsItsBackground) {
  Window->Run().Zero().ZeroNeeded = false;
  Window->DispatchCommand(CM_START);
  Rig.RunEventLoopWhile([&] { return !Window->IsRunning(); }, 50);
  ASSERT_TRUE(Window->IsRunning());
  Play(2050);
  Window->DispatchCommand(CM_SHUTTER);
  Play(20 * 40 + 5);
  Window->DispatchCommand(CM_STOP);
  ASSERT_FALSE(Window->IsRunning());
  EXPECT_EQ(Window->Data().ZoomLevel, 3) << "the largest scale that holds the curve";

  const TUtil colours;
  const TRecordingSurface screen = PaintedScreen(*Window, Texts, colours);
  const TMeasurePainter painter(*Window, colours, Texts, nullptr);
  const std::optional<TRect> curve =
      LinesExtent(screen, painter.Pens()[static_cast<std::size_t>(MeasureLayout::CurvePen(0, false, false, false))].Color);
  ASSERT_TRUE(curve.has_value()) << "the final curve is drawn";
  EXPECT_GT(curve->Bottom - curve->Top, 84) << "flow across the diagram";
  EXPECT_GT(curve->Right - curve->Left, 75) << "pressure across the diagram";
  EXPECT_GE(curve->Left, 8);
  EXPECT_GE(curve->Top, 67);
  EXPECT_LE(curve->Right, 312);
  EXPECT_LE(curve->Bottom, 276);

  // The strip (8, 304)-(741, 444): the last fill under it has the colour
  // that clears it while the test runs.
  TRecordingSurface cleared({800, 600});
  painter.ClearVolumeScreen(cleared);
  ASSERT_FALSE(cleared.OfKind(TRecordingSurface::TKind::FillRect).empty());
  const TColor running = cleared.OfKind(TRecordingSurface::TKind::FillRect).front().Color;
  std::optional<TColor> after;
  for (const auto& fill : screen.OfKind(TRecordingSurface::TKind::FillRect))
    if (fill.Rect.Left <= 8 && fill.Rect.Top <= 304 && fill.Rect.Right >= 741 && fill.Rect.Bottom >= 444)
      after = fill.Color;
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(*after, running) << "the strip after the trial";
  // The diagram's own scale labels whole in their boxes.
  for (const auto& text : screen.OfKind(TRecordingSurface::TKind::TextInRect))
    if (text.Rect.Right <= 312 && text.Rect.Top >= 67 && text.Rect.Bottom <= 300) {
      const TSize size = screen.MeasureText(text.Text, text.Style.Font);
      EXPECT_LE(size.Width, text.Rect.Right - text.Rect.Left) << text.Text;
    }
  Picture("shutter-after-trial.png");
  EXPECT_LE(Window->width(), 1280);
  EXPECT_LE(Window->height(), 800);
}

TEST_F(ShutterWindow, CrossesDuringTheTestAndTheCurveAfterIt) {
  Window->Run().Zero().ZeroNeeded = false;
  Window->DispatchCommand(CM_START);
  Rig.RunEventLoopWhile([&] { return !Window->IsRunning(); }, 50);  // the deferred start
  ASSERT_TRUE(Window->IsRunning());
  Play(2050);
  Window->DispatchCommand(CM_SHUTTER);
  Play(20 * 40 + 5);
  EXPECT_GE(Window->ShutterState().Fitted.size(), 19u);
  // The metronome's circles at the middles of their marks, (25, 97) and
  // (292, 97) in the layout: one light red, the other light green.
  const QImage frame = Window->grab().toImage();
  const QRgb left = frame.pixel(static_cast<int>(25 * 1.6f), static_cast<int>(97 * 1.3333f));
  const QRgb right = frame.pixel(static_cast<int>(292 * 1.6f), static_cast<int>(97 * 1.3333f));
  EXPECT_TRUE((left == qRgb(255, 0, 0) && right == qRgb(0, 255, 0)) ||
              (left == qRgb(0, 255, 0) && right == qRgb(255, 0, 0)))
      << std::hex << left << " " << right;
  SavePicture(*Window, "shutter-during.png");
  Window->DispatchCommand(CM_STOP);
  ASSERT_FALSE(Window->IsRunning());
  EXPECT_NEAR(Window->Trials(MEASURE_SHUTTER).Records[0][0], 0.3f, 0.03f) << "Raw";
  for (const short zoom : {short{0}, short{3}}) {
    Window->Data().ZoomLevel = zoom;
    Picture("shutter-after-zoom" + std::to_string(zoom) + ".png");
  }
  EXPECT_LE(Window->width(), 1280);
  EXPECT_LE(Window->height(), 800);

  // The enlarged diagram, then the comparison with a previous result: the
  // same curve, as if stored at half the pressure, in the previous
  // result's slot.
  Window->Commands().CmScreen();
  ASSERT_EQ(Window->Switches().ScreenMode, 0);
  for (const short zoom : {short{0}, short{3}}) {
    Window->Data().ZoomLevel = zoom;
    Picture("shutter-enlarged-zoom" + std::to_string(zoom) + ".png");
  }
  Window->Commands().CmScreen();
  ASSERT_EQ(Window->Switches().ScreenMode, 1);
  Window->Data().ZoomLevel = 1;
  const short points = Window->Data().SampleCount[MEASURE_SHUTTER][0];
  ASSERT_TRUE(Window->TrialSlots().AllocateSpiroBuffer(3, MEASURE_SHUTTER, true));
  for (std::size_t i = 0; i < static_cast<std::size_t>(points); ++i) {
    Window->Data().Flow[3][i] = Window->Data().Flow[0][i];
    Window->Data().Third[3][i] = 0.5f * Window->Data().Third[0][i];
  }
  Window->Data().SampleCount[MEASURE_SHUTTER][3] = points;
  std::copy_n(Window->Buffers().GetActualBuffer(MEASURE_SHUTTER, 0), 5,
              Window->Buffers().GetActualBuffer(MEASURE_SHUTTER, 3));
  Window->Buffers().GetActualBuffer(MEASURE_SHUTTER, 3)[0] *= 0.5f;
  Window->Stamp().SetMeasureDate(MEASURE_SHUTTER, 3, 2026, 11, 12);
  Window->DispatchCommand(CM_PREPOST);
  ASSERT_TRUE(Window->WindowState().PrePostMode);
  Picture("shutter-prepost.png");
  Window->DispatchCommand(CM_PREPOST);

  // The printed block of the test as a PDF: the diagram at the scale that
  // holds the curve, drawn by the same painter.
  const std::filesystem::path artifacts = std::filesystem::path(HALVETRA_BINARY_DIR) / "artifacts";
  std::filesystem::create_directories(artifacts);
  const std::filesystem::path pdf = artifacts / "shutter-printed-block.pdf";
  {
    TPdfPage page(pdf);
    TPrintCanvas canvas(page.Surface(), 1.0f, 1.0f);
    canvas.PrintY = 60;
    // A painter of the printout's own, in the printer's colours.
    const TUtil colours(TMeasurePrintout::PrintColours());
    TMeasurePainter measurePainter(*Window, colours, Texts, nullptr);
    TPainterCurves curves(measurePainter);
    curves.CalculatePrintZoom(MEASURE_SHUTTER, false, false);
    curves.DrawAxes(canvas, MEASURE_SHUTTER, false);
    curves.DrawSlot(canvas, MEASURE_SHUTTER, 0, 0, false, true, false);
  }
  EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
}

}  // namespace
