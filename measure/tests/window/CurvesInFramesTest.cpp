// The curve screens as a run on the simulated instrument draws them, each
// drawing of the window's frame recorded beside it: no curve leaves its
// diagram's frame or runs over a label, while the run draws and when the
// screen is drawn afresh at every zoom step. The frames are the layout's
// axes, by hand (800 x 600 units, k = 1 on the curve screen): the
// flow-volume grid 224 x 168 from (45, 81), the volume-time diagram from
// its volume axis at 15 to the end of its 723-unit time axis and from 8
// volume steps above its base line (294) to 2 below (434); rhinomanometry's
// diagram the same box as the loop's, its volume strip from 294 down 140
// units and 720 across; the box calibration's pressure chart 255 x 170 up
// from (17, 246), its strokes' area from (15, 286) to (738, 453).

#include "measure/tests/MeasureWindowFixture.h"

#include "measure/screen/MeasurePainter.h"
#include "measure/tests/BoxCalibrationRecordings.h"
#include "measure/window/MeasureFrameScreen.h"
#include "measure/run/diffusion/DiffusionSequence.h"
#include "platform/portkit/MeasureInterrupt.h"
#include "testing/CurvesInFrames.h"
#include "testing/TextInk.h"
#include "tools/lungmodel/LungModel.h"
#include "platform/portkit/Protocol.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// The pixels of `colour` inside `frame` (device pixels) of `live` with no
// pixel of that colour within `reach` of them, `shiftY` lower, in
// `finished`: where the live curve ran and the finished one does not.
std::size_t AwayFromTheFinished(const QImage& live, const QImage& finished, const TRect& frame, const QColor& colour,
                                int reach, int shiftY, std::size_t& livePixels) {
  std::size_t away = 0;
  livePixels = 0;
  const QRgb rgb = colour.rgb();
  for (int y = frame.Top; y <= frame.Bottom; ++y)
    for (int x = frame.Left; x <= frame.Right; ++x) {
      if (live.pixel(x, y) != rgb)
        continue;
      ++livePixels;
      bool near = false;
      for (int dy = -reach; dy <= reach && !near; ++dy)
        for (int dx = -reach; dx <= reach && !near; ++dx) {
          const int fx = x + dx, fy = y + dy + shiftY;
          near = fx >= 0 && fy >= 0 && fx < finished.width() && fy < finished.height() &&
                 finished.pixel(fx, fy) == rgb;
        }
      if (!near)
        ++away;
    }
  return away;
}

class CurvesInTheirFrames : public MeasureWindowFixture {
protected:
  TMeasureFrameScreen& Screen() { return dynamic_cast<TMeasureFrameScreen&>(Window->GetScreen()); }

  // From now on every drawing of the screen is recorded as well.
  void Record() {
    Recording = TRecordingSurface(TSize{Window->width(), Window->height()});
    const QImage* frame = &Screen().GetFrame();
    Recording.Measure = [frame](std::string_view text, const TFontSpec& font) {
      const QFontMetrics metrics(MakeFont(font), frame);
      return TSize{metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))),
                   metrics.height()};
    };
    Screen().SetTap(&Recording);
  }

  // What is wrong with the curves recorded since Record(): the trials'
  // pens, the previous result's, the calibration strokes' and the two
  // pressure recordings' are curves.
  std::vector<std::string> Faults(const std::vector<TRect>& layoutFrames) {
    const auto pens = Screen().GetPainter()->Pens();
    const auto isCurve = [&pens](const TPen& pen) {
      for (const std::size_t n : {1, 2, 3, 4, 5, 6, 7})
        if (pen.Color == pens[n].Color)
          return true;
      return false;
    };
    std::vector<TRect> frames;
    for (const TRect& f : layoutFrames)
      frames.push_back(TUtil::Scale(Window->GetXScale(), Window->GetYScale(), f));
    const auto segments = CurvesInFrames::CurveSegments(Recording, isCurve);
    std::vector<std::string> faults = CurvesInFrames::OutsideTheirFrames(segments, frames);
    const QImage* frame = &Screen().GetFrame();
    for (std::string& fault :
         CurvesInFrames::OverTexts(Recording, segments, [frame](const auto& call) { return TextInk(call, frame); }))
      faults.push_back(std::move(fault));
    if (segments.size() < 20)
      faults.push_back("only " + std::to_string(segments.size()) + " segments of curves drawn");
    return faults;
  }

  // The screen drawn afresh at every zoom step, each checked.
  void EveryZoomStep(const std::vector<TRect>& frames) {
    for (short zoom = 0; zoom < 4; ++zoom) {
      SCOPED_TRACE("zoom step " + std::to_string(zoom));
      Window->Data().ZoomLevel = zoom;
      Record();
      Window->GetView().RedrawScreenBmp();
      for (const std::string& fault : Faults(frames))
        ADD_FAILURE() << fault;
    }
  }

  // One trial started as its button starts it, run until `done` or the end
  // of its passes, pictured as it stands, stopped, and checked.
  void LiveTrial(unsigned command, const std::function<bool()>& done, long passes, const std::string& picture,
                 const std::vector<TRect>& frames) {
    Record();
    Window->DispatchCommand(command);
    Rig.RunEventLoopWhile([&] { return !Window->IsRunning(); }, 50);
    ASSERT_TRUE(Window->IsRunning());
    Rig.RunEventLoopWhile([&] { return Window->IsRunning() && !done(); }, passes);
    SavePicture(*Window, picture);
    if (Window->IsRunning())
      Window->DispatchCommand(CM_STOP);
    RunUntilIdle(200);
    ASSERT_FALSE(Window->IsRunning());
    for (const std::string& fault : Faults(frames))
      ADD_FAILURE() << fault;
  }

  // The live picture against the finished one, inside `layoutFrame`:
  // trial 1's live curve runs where its finished curve is drawn.
  void LiveWhereFinished(const QImage& live, const TRect& layoutFrame, int shiftY = 0) {
    const QImage finished = Screen().GetFrame().copy();
    const TRect compared = TUtil::Scale(Window->GetXScale(), Window->GetYScale(), layoutFrame);
    const TColor pen = Screen().GetPainter()->Pens()[1].Color;
    std::size_t livePixels = 0;
    const std::size_t away =
        AwayFromTheFinished(live, finished, compared, QColor(pen.R, pen.G, pen.B), 4, shiftY, livePixels);
    EXPECT_GT(livePixels, 100u) << "the live curve was drawn";
    EXPECT_LE(away, livePixels / 50) << away << " of " << livePixels
                                     << " pixels of the live curve lie away from the finished one";
  }

  ~CurvesInTheirFrames() override {
    if (Window)
      Screen().SetTap(nullptr);
  }

  TRecordingSurface Recording;
};

constexpr TRect FlowVolumeFrame{45, 81, 269, 249};
constexpr TRect VolumeTimeFrame{15, 294, 738, 434};

// Two forced trials, the second larger than the first, drawn live and
// then afresh: the live volume-time curve with its inspiration before the
// blast, and the second loop that starts further out.
TEST_F(CurvesInTheirFrames, TwoLiveFvcTrialsTheSecondLarger) {
  Open(MEASURE_FVC);
  Window->Run().Zero().ZeroNeeded = false;
  Window->Data().CalibrationInterval = 0;
  TSimulatorOptions options;
  options.Manoeuvre = "fvc";
  options.StartOnStream = true;
  options.NoiseCounts = 0;
  options.ForcedFvcL = {4.0, 7.0};
  options.ForcedFev1L = {3.0, 5.6};
  Attach(options);
  for (short n = 0; n < 2; ++n) {
    SCOPED_TRACE("trial " + std::to_string(n + 1));
    LungModel::TPatient blown = options.TrialPatient(static_cast<std::size_t>(n));
    const auto samples = static_cast<short>(100 * options.LeadInS + LungModel::ForcedManoeuvre(blown).size());
    const short& count = Window->Data().SampleCount[MEASURE_FVC][static_cast<std::size_t>(n)];
    ASSERT_NO_FATAL_FAILURE(LiveTrial(
        CM_START + static_cast<unsigned>(n), [&] { return count >= samples; }, 4 * samples,
        "curves-in-frames-fvc-live-" + std::to_string(n + 1) + ".png", {FlowVolumeFrame, VolumeTimeFrame}));
  }
  EveryZoomStep({FlowVolumeFrame, VolumeTimeFrame});
  Picture("curves-in-frames-fvc.png");
}

constexpr TRect RhinoDiagramFrame{45, 81, 269, 249};
constexpr TRect RhinoStripFrame{15, 294, 735, 434};

// Both nostrils recorded, a dozen breaths each: the diagram's curves and
// the volume strip under it while each runs.
TEST_F(CurvesInTheirFrames, RhinomanometryOfBothNostrils) {
  Open(MEASURE_RHINO);
  Window->Run().Zero().ZeroNeeded = false;
  Window->Data().CalibrationInterval = 0;
  TSimulatorOptions options;
  options.Capabilities = 0x01;
  options.Manoeuvre = "rhino";
  options.LeadInS = 0.5;
  options.StartOnStream = true;
  options.NoiseCounts = 0;
  options.Rhino.FlowsAt150PaMlps = {400.0, 350.0, 300.0, 260.0};
  Attach(options);
  for (const unsigned id : {unsigned{CM_START}, unsigned{CM_START2}}) {
    SCOPED_TRACE(id);
    // Twelve seconds of the head's breaths, then the stop.
    const short& count = Window->Data().SampleCount[MEASURE_RHINO][id == CM_START ? 0 : 1];
    ASSERT_NO_FATAL_FAILURE(LiveTrial(
        id, [&] { return !Window->IsRunning() || count >= 1200; }, 2000,
        "curves-in-frames-rhino-" + std::to_string(id) + ".png", {RhinoDiagramFrame, RhinoStripFrame}));
  }
  EveryZoomStep({RhinoDiagramFrame, RhinoStripFrame});
  Picture("curves-in-frames-rhino.png");
}

constexpr TRect ShutterDiagramFrame{8, 67, 312, 276};
constexpr TRect ShutterStripFrame{15, 304, 735, 416};

// A trial of each kind on the simulated instrument, pictured while it runs
// and after its stop: no curve leaves its frame or runs over a label, and
// the live curve runs where the finished one is drawn (within 4 pixels):
// the volume-time curve of the spirometry kinds on its lowest volume, as
// the evaluation stands it; the breathing strips of rhinomanometry and the
// shutter test kept as they ran.
TEST_F(CurvesInTheirFrames, EachKindLiveWhereItsFinishedCurveIs) {
  struct Case {
    const char* name;
    short kind;
    const char* manoeuvre;
    long samples;  // played before the stop, or until the trial ends itself
    std::vector<TRect> frames;
    TRect compared;  // where live and finished curve must agree
  };
  const Case cases[] = {
      {"fvc", MEASURE_FVC, "fvc", 1500, {FlowVolumeFrame, VolumeTimeFrame}, VolumeTimeFrame},
      {"vc", MEASURE_VC, "vc", 3000, {VolumeTimeFrame}, VolumeTimeFrame},
      {"mvv", MEASURE_MVV, "mvv", 1500, {VolumeTimeFrame}, VolumeTimeFrame},
      {"rhino", MEASURE_RHINO, "rhino", 1200, {RhinoDiagramFrame, RhinoStripFrame}, RhinoStripFrame},
      {"shutter", MEASURE_SHUTTER, "tidal", 2600, {ShutterDiagramFrame, ShutterStripFrame}, ShutterStripFrame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.kind);
    Window->Run().Zero().ZeroNeeded = false;
    Window->Data().CalibrationInterval = 0;
    TSimulatorOptions options;
    options.Manoeuvre = c.manoeuvre;
    options.StartOnStream = true;
    options.NoiseCounts = 0;
    options.LeadInS = 0.5;
    if (c.kind == MEASURE_RHINO)
      options.Capabilities = InstrumentProtocol::CapabilityRhinomanometer;
    if (c.kind == MEASURE_SHUTTER) {
      options.Capabilities = InstrumentProtocol::CapabilityShutter;
      options.Patient.TidalL = 1.0;
      options.Patient.BreathS = 4.0;
      options.Patient.RawKpaSpL = 0.3;
    }
    Attach(options);
    Record();
    Window->DispatchCommand(CM_START);
    Rig.RunEventLoopWhile([&] { return !Window->IsRunning(); }, 50);
    ASSERT_TRUE(Window->IsRunning());
    if (c.kind == MEASURE_SHUTTER) {
      // Five breaths, then the closures the operator asks for.
      Play(2050);
      Window->DispatchCommand(CM_SHUTTER);
    }
    const short& count = Window->Data().SampleCount[c.kind][0];
    Rig.RunEventLoopWhile([&] { return Window->IsRunning() && count < c.samples; }, 4 * c.samples);
    SavePicture(*Window, std::string("live-curves-") + c.name + "-running.png");
    const QImage live = Screen().GetFrame().copy();
    for (const std::string& fault : Faults(c.frames))
      ADD_FAILURE() << "while it runs: " << fault;
    if (Window->IsRunning())
      Window->DispatchCommand(CM_STOP);
    RunUntilIdle(200);
    ASSERT_FALSE(Window->IsRunning());
    Sink.Messages.clear();  // what the stop of a short trial says is no matter here
    Record();
    Window->GetView().RedrawScreenBmp();
    SavePicture(*Window, std::string("live-curves-") + c.name + "-finished.png");
    for (const std::string& fault : Faults(c.frames))
      ADD_FAILURE() << "after the stop: " << fault;
    LiveWhereFinished(live, c.compared);
    Screen().SetTap(nullptr);
    Window.reset();
    Rig.StopPump();
  }
}

// A single-breath diffusion test on the simulated unit, a short wash-out
// first: its breath drawn live while the gas is analysed, and after the
// run where the evaluated breath stands.
TEST_F(CurvesInTheirFrames, ADiffusionBreathLiveWhereItsFinishedCurveIs) {
  Open(MEASURE_DFC);
  Window->Run().Zero().ZeroNeeded = false;
  Window->Data().CalibrationInterval = 0;
  TDiffusionSettings settings;
  settings.PreparationTimeTicks = 300;
  settings.PumpLowSpeedExtraTimeTicks = 300;
  settings.PreparationNumber = 2;
  settings.HeLsbCorrection = 100.0f / 106.0f;
  Window->KindSequence<TDiffusionSequence>().ApplyDiffusionSettings(settings);
  TSimulatorOptions options;
  options.Kind = "diffusion";
  options.HardwareVersion = 0x70;
  options.Manoeuvre = "dfc";
  options.NoiseCounts = 0;
  Attach(options);
  Window->Data().InstrumentType = 0x70;
  Record();
  Window->DispatchCommand(CM_START);
  Rig.RunEventLoopWhile([&] { return !Window->IsRunning(); }, 50);
  ASSERT_TRUE(Window->IsRunning());
  // The gas command half way through the expiration to RV (the trial
  // begins with the first quiet expiration, five breaths of 4 s follow);
  // the picture once the analysis of the sample begins.
  const short& count = Window->Data().SampleCount[MEASURE_DFC][0];
  Rig.RunEventLoopWhile([&] { return Window->IsRunning() && count < 2390; }, 40000);
  ASSERT_TRUE(Window->IsRunning());
  Window->DispatchCommand(CM_GAS);
  Rig.RunEventLoopWhile([&] { return Window->IsRunning() && Window->Data().TestMode != 11; }, 40000);
  ASSERT_EQ(Window->Data().TestMode, 11) << "the gas analysis";
  SavePicture(*Window, "live-curves-dfc-running.png");
  const QImage live = Screen().GetFrame().copy();
  for (const std::string& fault : Faults({VolumeTimeFrame}))
    ADD_FAILURE() << "while it runs: " << fault;
  RunUntilIdle(20000);
  ASSERT_FALSE(Window->IsRunning());
  for (const std::string& message : Sink.Texts())
    ADD_FAILURE() << "unexpected message: " << message;
  Sink.Messages.clear();
  Record();
  Window->GetView().RedrawScreenBmp();
  SavePicture(*Window, "live-curves-dfc-finished.png");
  for (const std::string& fault : Faults({VolumeTimeFrame}))
    ADD_FAILURE() << "after the run: " << fault;
  // The live breath stands on the predicted RV, the evaluated one on the
  // measured: the finished curve lies (measured - predicted) x 14 / volume
  // factor units higher, as the table shows the two.
  const float measuredRv = Window->Trials(MEASURE_DFC).Records[0][5];
  const float predictedRv = Window->Buffers().GetRefBuffer(MEASURE_DFC, 0)[5];
  ASSERT_GT(measuredRv, 0.5f);
  ASSERT_GT(predictedRv, 0.5f);
  const float units = (measuredRv - predictedRv) * 14.0f / Screen().GetPainter()->CurrentFactors()[1];
  LiveWhereFinished(live, VolumeTimeFrame, -static_cast<int>(std::lround(units * Window->GetYScale())));
}

constexpr TRect PressureChartFrame{17, 76, 272, 246};
constexpr TRect StrokesFrame{15, 286, 738, 453};

// The body box's calibration on the simulated box: the syringe strokes,
// the leak test and the pump's swing as they come, then afresh.
TEST_F(CurvesInTheirFrames, TheBoxCalibration) {
  Open(MEASURE_PLETHY);
  WriteBoxCalibrationRecordings(*Window);
  Window->SetInstrument(4);
  Window->Data().SyringeVolume = 3;
  Window->Data().MeasureMode = MEASURE_CALIBRATION;
  PrepareBoxCalibration();
  Attach(BoxCalibrationOptions());
  Record();
  Rig.StartPump();
  Window->DispatchCommand(CM_CALIBRATION);
  ASSERT_TRUE(Window->IsRunning());
  RunUntilIdle(40000);
  ASSERT_FALSE(Window->IsRunning());
  for (const std::string& fault : Faults({PressureChartFrame, StrokesFrame}))
    ADD_FAILURE() << fault;
  EveryZoomStep({PressureChartFrame, StrokesFrame});
  Picture("curves-in-frames-box-calibration.png");
  Window->Data().MeasureMode = MEASURE_FVC;
}

}  // namespace
