// The measurement window's screen: everything is painted into the
// window's own frame image, in the 800 x 600 reference layout scaled by
// the window's factors, by the headless painter. A paint of the widget
// only shows that frame, or the frozen screen copy while one exists. What
// the logic draws while a test runs (a curve segment, the live number, an
// animation step) goes into the frame and the copy at once, and only the
// changed rectangle is updated.

#include "measure/window/Measure.h"

#include "measure/window/MeasureFrameScreen.h"

#include "common/KindTraits.h"
#include "measure/screen/PlethyPainter.h"
#include "measure/run/shutter/ShutterPainter.h"
#include "measure/screen/PressureChart.h"
#include "measure/screen/RhinoScreenTexts.h"
#include "platform/basekit/Message.h"
#include "platform/basekit/ui/ImagePicture.h"
#include "platform/basekit/ui/PainterSurface.h"
#include "platform/basekit/ui/WaitCursor.h"

#include <QPainter>

#include <algorithm>
#include <optional>
#include <random>

namespace {

// Converts a layout TRect (Left/Top plus its Width()/Height()) into QRect's x, y, width, height
// form; every update region, blit rectangle and tooltip hit test in this file goes through it.
QRect ToQRect(const TRect& r) { return {r.Left, r.Top, r.Width(), r.Height()}; }

using PressureChart::BalloonPen;
using PressureChart::FleischPen;

}  // namespace

// Keeps a reference to the window, so the screen must not outlive it. Cake is given a source of
// random values as a lambda.
TMeasureFrameScreen::TMeasureFrameScreen(TMeasure& window, std::shared_ptr<const TPictureSource> pictures)
    : W(window), Pictures(std::move(pictures)), Cake([] {
        // A function-local static: seeded once from std::random_device on the first call, then
        // shared by every TMeasureFrameScreen in the process. Each call returns the generator's
        // next value as unsigned.
        static std::minstd_rand flicker(std::random_device{}());
        return static_cast<unsigned>(flicker());
      }) {}

TMeasureFrameScreen::~TMeasureFrameScreen() = default;

// Builds the painter lazily, the first time the window has messages, and returns null until then.
// Every drawing entry point below calls this first and returns early on null, so an inert window
// draws nothing. Each later call also runs SyncDisplay, so a paint always starts from the window's
// current switches.
TMeasurePainter* TMeasureFrameScreen::GetPainter() {
  if (!Painter && W.GetMessages()) {
    // Colours are read from the window's ini file before the painter is built from Util.
    Util.ReadColors(W.GetIniFile());
    Painter = std::make_unique<TMeasurePainter>(W, Util, *W.GetMessages(), Pictures);
    // Hooks are callbacks the painter runs at named steps of its paint. They capture this, so they
    // live only as long as this screen owns Painter. The zero step redraws the zero animation's
    // current pictures.
    Painter->Hooks[TPaintStep::ZeroFrame] = [this](TDrawSurface& surface) {
      Painter->DrawPictures(surface, Zero.Redraw());
    };
    // The diffusion unit's calibration screen: its pressure chart, the
    // lines held so far and their losses.
    Painter->Hooks[TPaintStep::PressureAxes] = [this](TDrawSurface& surface) {
      // CalibrationChart yields nothing outside the calibration screen; the step then draws
      // nothing.
      if (const auto chart = PressureChart::CalibrationChart(W))
        PressureChart::DrawPressureCoordinates(*Painter, surface, chart->Scale);
    };
    Painter->Hooks[TPaintStep::PressureCurves] = [this](TDrawSurface& surface) {
      // The axes are a step of their own.
      if (const auto chart = PressureChart::CalibrationChart(W))
        PressureChart::DrawHeldCurves(*Painter, surface, *chart);
    };
    // Rhinomanometry: the pressure-flow diagram and the four curves.
    Painter->Hooks[TPaintStep::RhinoAxes] = [this](TDrawSurface& surface) {
      // Frame and zoom factors are recomputed at each paint, so a change of screen mode, run state
      // or zoom level shows at the next paint without rebuilding the hook.
      RhinoChart::DrawRhinoCoordinates(*Painter, surface, RhinoFrame(), RhinoFactors(W.Data().ZoomLevel));
    };
    Painter->Hooks[TPaintStep::RhinoCurves] = [this](TDrawSurface& surface) {
      RhinoChart::DrawRhinoCurves(*Painter, surface, RhinoFrame(), RhinoFactors(W.Data().ZoomLevel), RhinoCurves());
    };
    // The table head is built fresh from the rhino state at every paint that is not during a run.
    Painter->Hooks[TPaintStep::RhinoTable] = [this](TDrawSurface& surface) {
      // The head keeps still while a test runs.
      if (W.IsRunning())
        return;
      RhinoScreenTexts::TRhinoTableHead head;
      head.ScreenIndex = W.Switches().ScreenIndex;
      head.Provoked = W.RhinoState().Provoked;
      head.PairStored = {W.RhinoState().LoadedActual, W.RhinoState().LoadedPre};
      // Fills the date and time strings for the two pairs, index 0 and 1, in the head's arrays.
      W.Notes().SetRhinoDateTimeStr(head.Date[0], head.Date[1], head.Time[0], head.Time[1]);
      RhinoScreenTexts::WriteRhinoTable(*Painter, surface, *W.GetMessages(), head);
    };
    Painter->Hooks[TPaintStep::RhinoProvText] = [this](TDrawSurface& surface) {
      RhinoScreenTexts::WriteRhinoProvocation(
          *Painter, surface, *W.GetMessages(),
          {W.RhinoState().ProvocationMaterial, W.RhinoState().ProvocationConcentration, W.RhinoState().ProvocationDose});
    };
    Painter->Hooks[TPaintStep::RhinoBigTable] = [this](TDrawSurface& surface) {
      // The count of measured cells comes from the rhino sample counts and the Posterior flag.
      RhinoScreenTexts::DrawRhinoBigTable(*Painter, surface, *W.GetMessages(), W.RhinoState().ParamsActual,
                                          W.RhinoState().ParamsPre, W.RhinoState().ShownRows(), W.RhinoState().Provoked,
                                          rhinomanometry::CellsMeasured(W.Data().SampleCount[MEASURE_RHINO],
                                                                        W.RhinoState().Posterior));
    };
    Painter->Hooks[TPaintStep::PressureText] = [this](TDrawSurface& surface) {
      // Pairs two message-table labels with the Fleisch and balloon pressure losses held in the
      // data.
      PressureChart::DrawPressureLoss(*Painter, surface, W.GetMessages()->LoadStringA(442),
                                      W.Data().FleischPressureLoss, W.GetMessages()->LoadStringA(443),
                                      W.Data().BalloonPressureLoss);
    };
  }
  // Runs on every call, not only at creation, so the display mirrors the window whenever anything
  // asks for the painter.
  if (Painter)
    SyncDisplay();
  return Painter.get();
}

void TMeasureFrameScreen::ReadColors() {
  Util.ReadColors(W.GetIniFile());
}

// Requires Painter to exist; it is only called from GetPainter after that check.
void TMeasureFrameScreen::SyncDisplay() {
  TMeasureDisplay& d = Painter->Display;
  d.XScale = W.GetXScale();
  d.YScale = W.GetYScale();
  d.ScreenIndex = W.Switches().ScreenIndex;
  d.ScreenMode = W.Switches().ScreenMode;
  d.ResultKind = W.Switches().ResultKind;
  d.BigTable = W.Switches().TableZoomed;
  d.PrePost = W.WindowState().PrePostMode;
  d.StageView = W.ProvocationState().StageView;
  // Grid is stored as 1 or 0.
  d.Grid = W.Switches().GridOn ? 1 : 0;
  // ListView is a QPointer, so once the list widget is gone this reads null and the grid is
  // cleared rather than left stale.
  if (const TParamListView* list = W.GetParamListView())
    d.ListGrid = list->TextGrid(W);
  else
    d.ListGrid.reset();
  const auto chart = PressureChart::CalibrationChart(W);
  // Held curves are drawn only on the calibration chart and only once it has curves.
  Painter->PressureCurves = chart && chart->HasCurves();
  // Outside rhinomanometry, RhinoResults and RhinoDates keep whatever was last set here.
  if (RunsOnRhinomanometer(W.GetShownKind())) {
    // The provocation block shows once a provocation is entered; the big
    // table's head names both pairs' dates, or what a pair holds.
    Painter->RhinoResults = W.RhinoState().Provoked;
    MeasureTexts::TRhinoDates& dates = d.RhinoDates;
    const auto& counts = W.Data().SampleCount[MEASURE_RHINO];
    // Each side is shown once either of its two counters has samples. For example, counts {0, 5,
    // 0, 0} give {true, false}.
    dates.SideShown = {counts[0] > 0 || counts[1] > 0, counts[2] > 0 || counts[3] > 0};
    dates.ProvocationView = W.RhinoState().Provoked;
    W.Notes().SetRhinoDateTimeStr(dates.Date[0], dates.Date[1], dates.Time[0], dates.Time[1]);
  }
  Painter->ZeroActive = Zero.IsLoaded();
  // True while any of the three animations is on the screen.
  Painter->AnyAnimationActive = Cake.IsShown() || Stick.IsLoaded() || Zero.IsLoaded();
}

// Rebuilds the frame only when it is null or its size differs from the window's. A resize
// therefore discards everything drawn directly since the last full render. The new image is filled
// black, then fully rendered as a non-framework paint. Copy is left as it is.
void TMeasureFrameScreen::EnsureFrame() {
  if (Frame.size() == W.size() && !Frame.isNull())
    return;
  Frame = QImage(W.size(), QImage::Format_RGB32);
  Frame.fill(Qt::black);
  Render(false);
}

// Runs the same draw into the frame, into the frozen copy while one exists, and into Tap. A lambda
// can therefore run up to three times, which is why the callers accumulate their result with "||
// drawn": a true result from any pass is kept.
template <typename TDraw>
void TMeasureFrameScreen::DrawDirect(TDraw&& draw) {
  EnsureFrame();
  for (QImage* image : {&Frame, Copy ? &*Copy : nullptr}) {
    if (!image)
      continue;
    // Each QPainter is scoped to one image and ends before the next image is painted.
    QPainter painter(image);
    TPainterSurface surface(painter);
    draw(surface);
  }
  if (Tap)
    draw(*Tap);
}

// Full repaint into the frame. Animations are added except on a framework paint during a run. Tap
// receives the same painter pass but not the animations. Callers make sure the frame exists first.
void TMeasureFrameScreen::Render(bool fromFramework) {
  TMeasurePainter* painter = GetPainter();
  if (!painter)
    return;
  QPainter qp(&Frame);
  TPainterSurface surface(qp);
  painter->MeasurePaint(surface, fromFramework);
  if (!fromFramework || !W.IsRunning())
    DrawAnimations(surface);
  if (Tap)
    painter->MeasurePaint(*Tap, fromFramework);
}

void TMeasureFrameScreen::DrawAnimations(TDrawSurface& surface) {
  // The patient's predicted age, narrowed to short, picks the cake's pictures.
  const short age = static_cast<short>(W.Data().PredictedData.Age);
  if (Cake.IsShown())
    Painter->DrawPictures(surface, Cake.Draw(age));
  if (Stick.IsLoaded())
    Painter->DrawPictures(surface, Stick.Draw());
}

void TMeasureFrameScreen::SetCurrentFactor() {
  if (TMeasurePainter* painter = GetPainter())
    painter->SetCurrentFactor();
}

// Snapshots the current frame. While Copy exists, Paint shows it instead of the frame, and
// DrawDirect keeps both in step.
void TMeasureFrameScreen::CopyScreen() {
  EnsureFrame();
  Copy = Frame.copy();
}

// With the copy gone, Paint falls back to the live frame.
void TMeasureFrameScreen::DeleteScreenBmp() { Copy.reset(); }

// Rebuilds the frame from scratch and takes a new copy, showing a wait cursor for the duration.
void TMeasureFrameScreen::RedrawScreenBmp() {
  const TWaitCursor wait;
  // A run does not write the table's head (the list below it may change
  // under a test): the head on the screen since the start stays, as the
  // picture saved then would keep it.
  std::optional<QImage> head;
  const QRect table = ToQRect(TUtil::Scale(W.GetXScale(), W.GetYScale(), MeasureLayout::TableBox));
  // The head is saved only during a run on screen mode 1, and only from a frame that is already
  // the window's size; a frame about to be rebuilt holds nothing worth keeping.
  if (W.IsRunning() && W.Switches().ScreenMode == 1 && !Frame.isNull() && Frame.size() == W.size())
    head = Frame.copy(table);
  // The old copy is dropped first so the render below does not land in a stale snapshot.
  Copy.reset();
  EnsureFrame();
  Render(false);
  if (head) {
    QPainter painter(&Frame);
    painter.drawImage(table.topLeft(), *head);
  }
  // The new copy includes the pasted head, so later paints from the copy keep it.
  Copy = Frame.copy();
  W.update();
}

void TMeasureFrameScreen::ClearMeasureScreen() {
  TMeasurePainter* painter = GetPainter();
  if (!painter)
    return;
  // Clears every surface DrawDirect reaches, then updates the whole window.
  DrawDirect([painter](TDrawSurface& s) { painter->ClearMeasureScreen(s); });
  W.update();
}

void TMeasureFrameScreen::ClearVolumeScreen() {
  TMeasurePainter* painter = GetPainter();
  if (!painter)
    return;
  DrawDirect([painter](TDrawSurface& s) { painter->ClearVolumeScreen(s); });
  // Only the lower area for the current screen index is updated.
  W.update(ToQRect(TUtil::Scale(W.GetXScale(), W.GetYScale(), MeasureLayout::LowerArea(W.Switches().ScreenIndex))));
}

// The rhino frame is built from the screen mode, a fixed 81.0f and whether a test runs.
TRhinoFrame TMeasureFrameScreen::RhinoFrame() const { return {W.Switches().ScreenMode, 81.0f, W.IsRunning()}; }

RhinoChart::TRhinoCurves TMeasureFrameScreen::RhinoCurves() const { return RhinoChart::CurvesOf(W.Data()); }

void TMeasureFrameScreen::DrawCurve(short trial, short index, bool final) {
  TMeasurePainter* painter = GetPainter();
  if (!painter)
    return;
  bool drawn = false;
  const bool rhino = RunsOnRhinomanometer(W.Data().MeasureMode);
  const TRhinoFactors factors = RhinoFactors(W.Data().ZoomLevel);
  bool relevel = false;
  // Live level tracking happens only during a run, for trials 0 to 3 and a nonnegative index, and
  // only when the kind's sequence draws live volume.
  if (W.IsRunning() && trial >= 0 && trial < 4 && index >= 0 &&
      W.KindAnswers(W.Data().MeasureMode, &TMeasureSequence::DrawsLiveVolume)) {
    // Rhinomanometry's strip stands on the lowest volume so far: drawn
    // again when that falls two units.
    const float stepMl = rhino ? 2.0f / 0.112f * factors.Volume : 0.0f;
    // Follow returns true when the strip must be drawn again at a new level. For kinds other than
    // rhinomanometry the step is 0.
    relevel = painter->Strip.Follow(trial, static_cast<std::size_t>(index),
                                    W.Data().Volume[static_cast<std::size_t>(trial)], stepMl);
  }
  if (rhino) {
    const RhinoChart::TRhinoCurves curves = RhinoCurves();
    DrawDirect([&](TDrawSurface& s) {
      // On a relevel, the volume area is cleared and the strip is redrawn up to this index at the
      // new level before the segment is added.
      if (relevel) {
        painter->ClearVolumeScreen(s);
        const auto slot = static_cast<std::size_t>(trial);
        RhinoChart::DrawRhinoStrip(*painter, s, factors, curves.VolumeMl[slot], static_cast<std::size_t>(index), trial,
                                   painter->Strip.Level());
      }
      // The segment call comes first in the expression, so it runs on every surface even when
      // drawn is already true.
      drawn = RhinoChart::DrawRhinoSegment(*painter, s, RhinoFrame(), factors, curves, trial,
                                           static_cast<std::size_t>(index)) ||
              drawn || relevel;
    });
    // The rhino path updates the whole window; the other path below updates only ChangedArea.
    if (drawn)
      W.update();
    return;
  }
  // Decided once for the frame, its copy and the tap alike.
  const bool moved = painter->FollowLiveLevel(trial, index);
  DrawDirect([&](TDrawSurface& s) {
    if (moved)
      painter->RedrawVolumeTime(s);
    // As above, the curve call is on the left so every surface gets the segment.
    drawn = painter->DrawCurve(s, trial, index, final) || drawn;
  });
  if (drawn || moved)
    W.update(ChangedArea());
}

// Returns the bounding rectangle of both areas. For example, (0,0,100x50) united with
// (0,60,100x40) gives (0,0,100x100), gap included.
QRect TMeasureFrameScreen::ChangedArea() const {
  // The segment lies in the curve area or the volume-time area; both are
  // small against the window, and the update merges them.
  const float fx = W.GetXScale(), fy = W.GetYScale();
  const TRect work = TUtil::Scale(fx, fy, MeasureLayout::WorkArea(W.Switches().ScreenMode));
  const TRect lower = TUtil::Scale(fx, fy, MeasureLayout::LowerArea(W.Switches().ScreenIndex));
  return ToQRect(work).united(ToQRect(lower));
}

void TMeasureFrameScreen::WriteLargeParam(float value) {
  TMeasurePainter* painter = GetPainter();
  if (!painter)
    return;
  bool written = false;
  // Only the logo box is updated, and only when the painter reports that it wrote the number.
  DrawDirect([&](TDrawSurface& s) { written = painter->WriteLargeParam(s, value, W.Data().TrialIndex) || written; });
  if (written)
    W.update(ToQRect(TUtil::Scale(W.GetXScale(), W.GetYScale(), MeasureLayout::LogoBox)));
}

void TMeasureFrameScreen::UpdateTableTitle() {
  TMeasurePainter* painter = GetPainter();
  if (!painter)
    return;
  DrawDirect([painter](TDrawSurface& s) { painter->UpdateTableTitle(s); });
  W.update(ToQRect(TUtil::Scale(W.GetXScale(), W.GetYScale(), MeasureLayout::TableBox)));
}

// The argument is ignored, and the call always returns true.
bool TMeasureFrameScreen::RefreshMeasureUnit(short) {
  // The BTPS text is the panel's own, painted over the frame at every paint.
  W.update();
  return true;
}

void TMeasureFrameScreen::RebuildToolTipObjects() {
  // Cleared first, so a window without messages ends up with no tips at all.
  Tips.clear();
  if (!W.GetMessages())
    return;
  // Tips keep design-space rectangles and are scaled at lookup, so a scale change needs no
  // rebuild; a change of screen mode, table zoom, pre/post mode or stage view does.
  Tips = MeasureTexts::ToolTips(W.Switches().ScreenMode, W.Switches().TableZoomed, W.WindowState().PrePostMode,
                                W.ProvocationState().StageView, *W.GetMessages());
}

// Framework paint: during a run the animations are not redrawn over the frame.
void TMeasureFrameScreen::MeasurePaint() {
  EnsureFrame();
  Render(true);
  W.update();
}

// Identical to MeasurePaint: a framework render followed by a whole-window update.
void TMeasureFrameScreen::InvalidateScreen() {
  EnsureFrame();
  Render(true);
  W.update();
}

void TMeasureFrameScreen::DrawMetronome(short state) {
  TMeasurePainter* painter = GetPainter();
  if (!painter)
    return;
  // The plethysmograph's metronome has marks of its own.
  if (RunsInBodyBox(W.Data().MeasureMode)) {
    // For the body box, the mark is drawn only while a test runs, and the whole window is updated.
    if (W.IsRunning()) {
      DrawDirect([&](TDrawSurface& s) { PlethyPainter::DrawRectangle(*painter, s, state); });
      W.update();
    }
    return;
  }
  DrawDirect([&](TDrawSurface& s) { ShutterPainter::DrawCircle(*painter, s, state); });
  const auto [first, second] = ShutterPainter::MetronomeMarks;
  constexpr int across = ShutterPainter::MetronomeCircle;
  // TRect takes left, top, right, bottom, so this spans from the first mark to the second mark
  // plus one circle's width and height.
  W.update(ToQRect(TUtil::Scale(W.GetXScale(), W.GetYScale(),
                                TRect{first.X, first.Y, second.X + across, second.Y + across})));
}

void TMeasureFrameScreen::ShowSearchProgress(const std::string& text) {
  TMeasurePainter* painter = GetPainter();
  if (!painter)
    return;
  DrawDirect([&](TDrawSurface& s) { PlethyPainter::WriteSearchProgress(*painter, s, text); });
  W.update(ToQRect(TUtil::Scale(W.GetXScale(), W.GetYScale(), PlethyPainter::SearchProgressRect)));
}

void TMeasureFrameScreen::SetStatusText(const std::string& text) {
  TMeasurePainter* painter = GetPainter();
  if (!painter)
    return;
  DrawDirect([&](TDrawSurface& s) { PlethyPainter::WriteStatusLine(*painter, s, text); });
  const TRect& caption = PlethyPainter::SearchProgressRect;
  const TRect& line = PlethyPainter::StatusLineRect;
  // The updated rectangle runs from the search-progress caption's top-left corner to the status
  // line's bottom-right corner, so it covers both.
  W.update(ToQRect(TUtil::Scale(W.GetXScale(), W.GetYScale(), TRect{caption.Left, caption.Top, line.Right, line.Bottom})));
}

void TMeasureFrameScreen::DrawShutterPoint(short index) {
  TMeasurePainter* painter = GetPainter();
  if (!painter)
    return;
  // The trial is read from the core's data at call time.
  const short trial = painter->Core().Data().TrialIndex;
  DrawDirect([&](TDrawSurface& s) { ShutterPainter::DrawAcross(*painter, s, trial, index); });
  W.update();
}

void TMeasureFrameScreen::WriteBreathingRate(int x, int y, const std::string& text) {
  TMeasurePainter* painter = GetPainter();
  if (!painter)
    return;
  // The field ends at the lower area's right frame: the body box writes
  // its rate near it, right of its panels.
  const TRect rect{x, y, std::min(x + 220, MeasureLayout::LowerArea(W.Switches().ScreenIndex).Right), y + 14};
  DrawDirect([&](TDrawSurface& s) {
    TUtil::TextRectOut(s, W.GetXScale(), W.GetYScale(), rect, text, painter->Color(TUtil::Background),
                       painter->Color(2), 10, "Courier New", 0, 700, true);
  });
  W.update(ToQRect(TUtil::Scale(W.GetXScale(), W.GetYScale(), rect)));
}

void TMeasureFrameScreen::ShowSequenceText(int left, int top, int right, int bottom, const std::string& text) {
  TMeasurePainter* painter = GetPainter();
  if (!painter)
    return;
  const TRect rect{left, top, right, bottom};
  DrawDirect([&](TDrawSurface& s) { painter->WriteSequenceText(s, rect, text); });
  W.update(ToQRect(TUtil::Scale(W.GetXScale(), W.GetYScale(), rect)));
}

void TMeasureFrameScreen::ClearWorkArea() {
  TMeasurePainter* painter = GetPainter();
  if (!painter)
    return;
  DrawDirect([painter](TDrawSurface& s) { painter->ClearLoopScreen(s); });
  W.update(ToQRect(TUtil::Scale(W.GetXScale(), W.GetYScale(), MeasureLayout::WorkArea(W.Switches().ScreenMode))));
}

// The frame is window-sized, so the dirty rectangle serves as both source and target. The copy
// wins while it exists.
void TMeasureFrameScreen::Paint(QPainter& painter, const QRect& dirty) {
  EnsureFrame();
  const QImage& shown = Copy ? *Copy : Frame;
  painter.drawImage(dirty, shown, dirty);
}

// Returns the first tip whose scaled rectangle holds the point, so the order of Tips decides any
// overlaps.
std::optional<MeasureTexts::TToolTip> TMeasureFrameScreen::TipAt(const QPoint& at) const {
  for (const MeasureTexts::TToolTip& tip : Tips)
    if (ToQRect(TUtil::Scale(W.GetXScale(), W.GetYScale(), tip.Rect)).contains(at))
      return tip;
  return std::nullopt;
}

QString TMeasureFrameScreen::ToolTipAt(const QPoint& at) const {
  const auto tip = TipAt(at);
  return tip ? QString::fromStdString(tip->Text) : QString();
}

QRect TMeasureFrameScreen::ToolTipRect(const QPoint& at) const {
  const auto tip = TipAt(at);
  return tip ? ToQRect(TUtil::Scale(W.GetXScale(), W.GetYScale(), tip->Rect)) : QRect();
}

// --- Animations ------------------------------------------------------------------

void TMeasureFrameScreen::ShowPictures(const TPictureDraws& draws) {
  TMeasurePainter* painter = GetPainter();
  if (!painter || draws.empty())
    return;
  DrawDirect([&](TDrawSurface& s) { painter->DrawPictures(s, draws); });
  QRect changed;
  // Picture sizes are design-space values. Scaling truncates, hence the +1. For example, a 40x30
  // picture at x 1.25 and y 1.25 gives a 51x38 rectangle. Names the painter cannot find are
  // skipped.
  for (const TPictureDraw& draw : draws) {
    const auto picture = painter->Picture(draw.Name);
    if (!picture)
      continue;
    const TPoint at = TUtil::Scale(W.GetXScale(), W.GetYScale(), draw.At);
    const TSize size = picture->Size();
    changed |= QRect(at.X, at.Y, static_cast<int>(static_cast<float>(size.Width) * W.GetXScale()) + 1,
                     static_cast<int>(static_cast<float>(size.Height) * W.GetYScale()) + 1);
  }
  W.update(changed);
}

bool TMeasureFrameScreen::PicturesPresent(std::span<const std::string_view> names, bool all) {
  TMeasurePainter* painter = GetPainter();
  if (!painter)
    return false;
  std::size_t present = 0;
  for (const std::string_view name : names)
    present += painter->Picture(name) ? 1 : 0;
  // With all set, every name must be found, so an empty list gives true. Otherwise one name is
  // enough, so an empty list gives false.
  return all ? present == names.size() : present > 0;
}

bool TMeasureFrameScreen::LoadCake(short age, bool anyPredicted) {
  // The cake needs every one of its pictures, and its settings come from the ini file.
  return Cake.Load(age, RunsOnRhinomanometer(W.Data().MeasureMode), anyPredicted,
                   PicturesPresent(TCakeAnimation::Pictures, true), AnimationSettings::ReadCake(W.GetIniFile()));
}

bool TMeasureFrameScreen::InitCake(short age, float predicted) {
  if (!Cake.Init(age, W.Data().MeasureMode, predicted, AnimationSettings::ReadCake(W.GetIniFile())))
    return false;
  // The parameter list is hidden, the cake drawn, and then the screen frozen, so the copy shows
  // the cake.
  W.GetView().ShowParamList(false);
  ShowPictures(Cake.Draw(age));
  CopyScreen();
  return true;
}

void TMeasureFrameScreen::MoveFlame(short age) { ShowPictures(Cake.MoveFlame(age)); }

void TMeasureFrameScreen::FlameOff(short age, float referenceVolumeL, float volumeL) {
  ShowPictures(Cake.FlameOff(age, referenceVolumeL, volumeL));
}

void TMeasureFrameScreen::CloseCake() {
  // The list comes back only if the cake was on the screen; closing a cake that was never shown
  // leaves the title and the list alone.
  const bool wasShown = Cake.IsShown();
  Cake.Close();
  if (wasShown)
    ListBack();
}

bool TMeasureFrameScreen::LoadCalib() {
  const short enable = AnimationSettings::ReadCalibEnable(W.GetIniFile());
  // The calibration stick needs at least one of its pictures, and its enable value must be
  // nonzero.
  if (!Stick.Load(enable, enable != 0 && PicturesPresent(TStickAnimation::Pictures, false)))
    return false;
  W.GetView().ShowParamList(false);
  ShowPictures(Stick.Init(AnimationSettings::ReadStickPause(W.GetIniFile())));
  CopyScreen();
  return true;
}

void TMeasureFrameScreen::MoveStick() { ShowPictures(Stick.Move()); }

void TMeasureFrameScreen::DestroyCalib() {
  if (Stick.Destroy())
    ListBack();
}

// Blocks while Zero.Play steps through the hands, waiting on the given clock between frames.
bool TMeasureFrameScreen::LoadZero(TDelayClock& clock) {
  const std::string_view ini = W.GetIniFile();
  const short enable = AnimationSettings::ReadZeroEnable(ini);
  if (!Zero.Load(enable, AnimationSettings::ReadZeroDelay(ini),
                 enable != 0 && PicturesPresent(TZeroAnimation::Pictures, false)))
    return false;
  W.GetView().ShowParamList(false);
  // Each hand is on the screen before the wait that follows it.
  Zero.Play(
      [this](const TPictureDraw& draw) {
        ShowPictures({draw});
        // repaint paints synchronously, unlike update, so the hand is visible before the clock's
        // wait.
        W.repaint();
      },
      clock);
  // The next repaint during zeroing is the one just drawn.
  if (Painter)
    Painter->AnimationPending = true;
  return true;
}

void TMeasureFrameScreen::DestroyZero() {
  if (Zero.Destroy())
    ListBack();
}

// The table title is redrawn before the list is shown again over it.
void TMeasureFrameScreen::ListBack() {
  UpdateTableTitle();
  W.GetView().ShowParamList(true);
}

std::unique_ptr<TMeasureScreen> MakeMeasureScreen(TMeasure& window) {
  // Each window gets its own TResourcePictures.
  return std::make_unique<TMeasureFrameScreen>(window, std::make_shared<TResourcePictures>());
}

void TMeasureFrameScreen::DrawPressureCurve(short line, short index) {
  TMeasurePainter* painter = GetPainter();
  if (!painter || index < 0)
    return;
  const auto chart = PressureChart::CalibrationChart(W);
  if (!chart)
    return;
  const TMeasureData::TCurve& buffer = line == 0 ? W.Data().PressureA : W.Data().PressureB;
  DrawDirect([&](TDrawSurface& s) {
    // An index of 0 or 1 starts a line, so the axes are drawn again beneath it first.
    if (index <= 1)
      PressureChart::DrawPressureCoordinates(*painter, s, chart->Scale);
    PressureChart::DrawPressureCurve(*painter, s, chart->Scale, buffer, static_cast<std::size_t>(index),
                                     line == 0 ? FleischPen : BalloonPen);
  });
  // Covers the chart, from x 0 to just past its right end and from just above its top to just
  // below its origin.
  const TRect area = TUtil::Scale(W.GetXScale(), W.GetYScale(),
                                   TRect{0, PressureChart::OriginY - PressureChart::HeightPx - 20,
                                         PressureChart::OriginX + PressureChart::WidthPx + 40,
                                         PressureChart::OriginY + 20});
  W.update(ToQRect(area));
}
