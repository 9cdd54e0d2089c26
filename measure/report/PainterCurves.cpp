#include "measure/report/PainterCurves.h"

#include "measure/screen/PlethyStrokeChart.h"

#include "common/KindTraits.h"
#include "common/MeasureMode.h"
#include "common/ParameterBlocks.h"
#include "measure/core/MeasureCore.h"
#include "measure/run/KindPresentation.h"
#include "measure/screen/MeasureLayout.h"
#include "measure/screen/PressureChart.h"
#include "platform/basekit/PrintCanvas.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

namespace {

// Restores the measure mode the painter reads when a block is done.
class TModeScope {
public:
  TModeScope(TMeasureData& link, short mode) : Link(link), Saved(link.MeasureMode) { Link.MeasureMode = mode; }
  ~TModeScope() { Link.MeasureMode = Saved; }
  TModeScope(const TModeScope&) = delete;
  TModeScope& operator=(const TModeScope&) = delete;

private:
  TMeasureData& Link;
  short Saved;
};

// The printout draws a slot's volume integrated again from its flow; the
// window keeps the curve it shows (a live calibration's strokes run below
// zero, the re-integrated ones above it), so the curve is handed back
// when the block is drawn.
class TKeptVolume {
public:
  explicit TKeptVolume(std::vector<float>& volume) : Volume(volume), Held(volume) {}
  ~TKeptVolume() { Volume.swap(Held); }
  TKeptVolume(const TKeptVolume&) = delete;
  TKeptVolume& operator=(const TKeptVolume&) = delete;

private:
  std::vector<float>& Volume;
  std::vector<float> Held;
};

constexpr std::size_t PefIndex = 7;

}  // namespace

void TPainterCurves::CalculatePrintZoom(short kind, bool provocation, bool upperLimit) {
  TMeasureCore& core = Painter.Core();
  Painter.Display.PrintTimeFactor = 1.0f;
  // The largest values of the printed slots (the actual and pre tests, or
  // the three provocation stages) choose the step: the smallest scale that
  // still holds them, never a larger one than a slot before needed.
  short step = MeasureLayout::ZoomSteps - 1;
  const short actual = static_cast<short>(std::as_const(core).TrialSet().ActualSlot());
  const std::vector<short> slots = provocation ? std::vector<short>{0, 1, 2} : std::vector<short>{actual, 3};
  const TKindTrials* const trials = core.TrialSet().Recorded(kind);
  const float* ref = trials ? trials->Reference.data() : nullptr;
  const float* rsd = trials ? trials->Rsd.data() : nullptr;
  // With the upper limit of normal a value is raised to it (truncated).
  const auto raised = [&](float value, std::size_t index) {
    if (!upperLimit || ref == nullptr || rsd == nullptr)
      return value;
    return std::max(value, std::trunc(ref[index] + MeasureTexts::NormalRangeZ * rsd[index]));
  };
  const auto fit = [&](float volume, float flow) {
    for (short s = MeasureLayout::ZoomSteps - 1; s >= 0; --s) {
      const MeasureLayout::TZoomStep& limits = MeasureLayout::Zoom(s);
      if (volume <= limits.VolumeMaxL && flow <= limits.FlowMaxLps) {
        step = std::min(step, s);
        break;
      }
    }
    const MeasureLayout::TZoomStep& widest = MeasureLayout::Zoom(0);
    if (volume > widest.VolumeMaxL || flow > widest.FlowMaxLps)
      step = 0;
  };
  if (kind == MEASURE_CALIBRATION) {
    // The strokes' peak flow and their volume from the lowest turn to the
    // highest choose the largest picture that holds them.
    const std::size_t n = core.Buffers().HeldCalibrationSamples();
    if (n == 0)
      return;  // nothing to fit: the screen's step
    float peakFlow = 0.0f, lowest = 0.0f, highest = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
      peakFlow = std::max(peakFlow, std::abs(core.Data().CalFlow[i]));
      lowest = i == 0 ? core.Data().CalVolume[i] : std::min(lowest, core.Data().CalVolume[i]);
      highest = i == 0 ? core.Data().CalVolume[i] : std::max(highest, core.Data().CalVolume[i]);
    }
    core.Data().ZoomLevel = MeasureLayout::FitZoom(peakFlow, highest - lowest);
    Painter.SetCurrentFactor();
    return;
  }
  const TKindPresentation& presentation = KindPresentation(kind);
  presentation.BeginPrintScales(Painter, provocation || Painter.Display.ProvocationPrint || Painter.Display.StageView);
  for (const short slot : slots) {
    presentation.WidenPrintScales(Painter, slot);
    const TKindTrials::TRecord* const record = trials ? trials->RecordAt(slot) : nullptr;
    if (record == nullptr)
      continue;
    const float* values = record->data();
    switch (presentation.PrintZoom()) {
    case TPrintZoom::VolumeAndPeakFlow:
      if (values[0] != 0.0f)
        fit(raised(values[0], 0), raised(values[PefIndex], PefIndex));
      break;
    case TPrintZoom::Volume:
      if (RecordHoldsResult(kind, values))
        fit(raised(values[0], 0), 0.0f);
      break;
    case TPrintZoom::OneScale:
      if (values[0] != 0.0f)
        step = std::min<short>(step, 1);
      break;
    case TPrintZoom::None: break;
    }
    if (const auto own = presentation.DiagramZoomStep(core.Data(), slot))
      step = std::min(step, *own);
  }
  // The time axis holds the longest printed curve (100 samples a second).
  if (presentation.PrintsTimeAxis()) {
    short longest = 0;
    for (const short slot : slots)
      longest =
          std::max(longest, core.Data().SampleCount[kind][static_cast<std::size_t>(std::clamp<short>(slot, 0, 3))]);
    Painter.Display.PrintTimeFactor = MeasureLayout::PrintTimeFactor(static_cast<float>(longest) * 0.01f);
  }
  if (!slots.empty())
    presentation.EndPrintScales(Painter, slots.front());
  core.Data().ZoomLevel = step;
  Painter.SetCurrentFactor();
}

void TPainterCurves::Prepare(const TPrintCanvas& canvas, short kind, bool secondDiagram) {
  TMeasureDisplay& d = Painter.Display;
  d.Printing = true;
  d.PrintLine = canvas.PrintY;
  d.XScale = canvas.ScaleX;
  d.YScale = canvas.ScaleY;
  // The FVC, rhinomanometry and the calibration print as the full-width
  // picture (the FVC with the volume-time diagram beside the loop when
  // asked), the other kinds as the curve screen.
  d.ScreenMode = KindPresentation(kind).PrintsFullWidth() || kind == MEASURE_CALIBRATION ? 0 : 1;
  d.VolumeTimeOnFullScreen = IsForcedExpiration(kind) && secondDiagram;
  d.PlethyPrint.Panels = RunsInBodyBox(kind) && secondDiagram;
  d.Grid = 0;
}

void TPainterCurves::DrawAxes(TPrintCanvas& canvas, short kind, bool secondDiagram) {
  const TModeScope mode(Painter.Core().Data(), kind);
  Prepare(canvas, kind, secondDiagram);
  // The labels of the blocks above stand elsewhere on the page.
  Painter.ForgetLabels();
  if (kind == MEASURE_CALIBRATION && Painter.Core().IsPlethysmographInstrument())
    PlethyStrokeChart::DrawCoordinates(Painter, canvas.Surface);  // the syringe strokes against time
  else
    KindPresentation(kind).DrawAxes(Painter, canvas.Surface);
}

std::pair<int, int> TPainterCurves::LargestLoop(const spirometry::Extremes& extremes, int samples) {
  const int whole = std::max(0, samples - 1);
  const int count = std::clamp<int>(extremes.count, 0, spirometry::Extremes::Capacity - 1);
  const auto& p = extremes.points;
  float largest = 0.0f;
  std::pair<int, int> range{0, whole};
  for (int i = 0; i <= count - 1; i += 2) {
    const float fall = p[static_cast<std::size_t>(i)].volumeL - p[static_cast<std::size_t>(i + 1)].volumeL;
    if (fall > largest) {
      largest = fall;
      const int end = std::min(i + 2, count);
      range = {p[static_cast<std::size_t>(i)].index, p[static_cast<std::size_t>(end)].index};
    }
  }
  return {std::clamp(range.first, 0, whole), std::clamp(range.second, 0, whole)};
}

void TPainterCurves::DrawSlot(TPrintCanvas& canvas, short kind, short slot, int, bool dotted, bool wholeFvc,
                              bool secondDiagram) {
  const TModeScope mode(Painter.Core().Data(), kind);
  Prepare(canvas, kind, secondDiagram);
  TMeasureCore& core = Painter.Core();
  const auto s = static_cast<std::size_t>(std::clamp<short>(slot, 0, 3));
  const short k = ModeOrFirstKind(kind);
  if (KindPresentation(kind).DrawPrintedSlot(Painter, canvas.Surface, static_cast<short>(s), dotted))
    return;
  const auto count =
      kind == MEASURE_CALIBRATION
          ? core.Buffers().HeldCalibrationSamples()
          : std::min<std::size_t>(static_cast<std::size_t>(std::max<short>(0, core.Data().SampleCount[k][s])),
                                  std::min(core.Data().Flow[s].size(), core.Data().Volume[s].size()));
  // The slot's volume integrated again from its flow (a curve read back
  // from storage holds its flow alone); the FVC's largest breath alone,
  // unless the whole curve is asked, from the turning points found on the
  // way. The window's own turning points and volume curve are kept.
  const spirometry::Extremes kept = core.Data().Extremes;
  const TKeptVolume shown(kind == MEASURE_CALIBRATION ? core.Data().CalVolume : core.Data().Volume[s]);
  core.Run().ReIntegratedVolume(kind, static_cast<short>(s), static_cast<unsigned long>(count));
  std::pair<int, int> range{0, static_cast<int>(count) - 1};
  if (IsForcedExpiration(kind) && !wholeFvc && count > 1)
    range = LargestLoop(core.Data().Extremes, static_cast<int>(count));
  core.Data().Extremes = kept;
  if (kind == MEASURE_CALIBRATION) {
    const auto strokes = std::span<const float>(core.Data().CalVolume).first(count);
    Painter.Display.PrintedCalibrationTopL = strokes.empty() ? 0.0f : *std::max_element(strokes.begin(), strokes.end());
  }
  KindPresentation(kind).BeforePrintedSlot(Painter, static_cast<short>(s));
  Painter.ResetDashes();
  for (int i = std::max(1, range.first + 1); i <= range.second; ++i)
    Painter.DrawCurve(canvas.Surface, static_cast<short>(s), i, dotted);
}

void TPainterCurves::DrawPressureLines(TPrintCanvas& canvas) {
  const TModeScope mode(Painter.Core().Data(), MEASURE_CALIBRATION);
  Prepare(canvas, MEASURE_CALIBRATION, true);
  // The printed page holds the flow-volume loop in its left column, where
  // the screen has the chart: the chart stands in the right column under
  // the volume-time diagram, as far below it as the screen keeps the
  // chart above it.
  const int left = MeasureLayout::PrintVolumeTimeLeft;
  const int bottom = canvas.PrintY + MeasureLayout::PrintPressureChartBottom;
  // On paper the chart's axes stand even before a recording holds a sample.
  if (const auto chart = PressureChart::CalibrationChart(Painter.Core())) {
    PressureChart::DrawPressureCoordinates(Painter, canvas.Surface, chart->Scale, left, bottom);
    PressureChart::DrawHeldCurves(Painter, canvas.Surface, *chart, left, bottom);
  }
}

void TPainterCurves::SaveScreenState() {
  SavedZoom = Painter.Core().Data().ZoomLevel;
  SavedDisplay = Painter.Display;
}

void TPainterCurves::RestoreScreenState() {
  Painter.Core().Data().ZoomLevel = SavedZoom;
  Painter.Display = SavedDisplay;
  Painter.SetCurrentFactor();
}
