#include "measure/window/SpiroBitmapExport.h"

#include "common/KindTraits.h"
#include "common/ParameterBlocks.h"
#include "measure/core/MeasureCore.h"
#include "measure/screen/MeasurePainter.h"
#include "measure/report/MeasurePrintout.h"
#include "measure/report/PainterCurves.h"
#include "measure/report/SpiroExport.h"
#include "platform/basekit/ui/PainterSurface.h"

#include <QImage>
#include <QPainter>

namespace SpiroBitmapExport {

namespace {

constexpr int LegendBase = 25;
constexpr short PreviousSlot = 3;

short ActualSlot(const TWindowTrials& trials) {
  return static_cast<short>(trials.ActualSlot());
}

bool SlotHasResult(const TWindowTrials& set, short kind, short slot) {
  const TKindTrials* const trials = set.Recorded(kind);
  return trials && slot >= 0 && trials->HoldsResult(static_cast<std::size_t>(slot));
}

bool HasResult(const TWindowTrials& trials, short kind) {
  return SlotHasResult(trials, kind, ActualSlot(trials)) || SlotHasResult(trials, kind, PreviousSlot);
}

// A previous test is drawn when its slot holds a result or a curve.
bool PreviousShown(const TMeasureCore& core, short kind) {
  return SlotHasResult(core.TrialSet(), kind, PreviousSlot) ||
         core.Data().SampleCount[kind][static_cast<std::size_t>(PreviousSlot)] > 0;
}

}  // namespace

void DrawGraphs(TDrawSurface& surface, TMeasureCore& core, const TMessage& texts, short kind) {
  TPrintCanvas canvas(surface, 1.0f, 1.0f);
  // The previous test's legend line only beside its curve: without one the
  // line would name a test that is not drawn.
  const bool previous = PreviousShown(core, kind);
  canvas.Text("Act. ", 51, 7, 741, 16, TTextAlign::Right);
  canvas.Line(681, 11, 701, 11, 1, ResultCells::LightBlue);
  if (previous) {
    canvas.Text("Pre. ", 51, 16, 741, 25, TTextAlign::Right);
    canvas.Line(681, 20, 701, 20, 1, ResultCells::DarkRed);
  }
  // The printout's graphs at the picture's own scale, in the printer's colours.
  const TUtil colours = TMeasurePrintout::PrintColours();
  TMeasurePainter graphs(core, colours, texts, nullptr);
  TPainterCurves curves(graphs);
  curves.SaveScreenState();
  curves.CalculatePrintZoom(kind, false, false);
  canvas.PrintY = LegendBase;
  const bool beside = IsForcedExpiration(kind);
  curves.DrawAxes(canvas, kind, beside);
  curves.DrawSlot(canvas, kind, ActualSlot(core.TrialSet()), 1, false, false, beside);
  curves.DrawSlot(canvas, kind, PreviousSlot, 2, false, false, beside);
  curves.RestoreScreenState();
}

TBitmapShape ShapeOf(int kind) {
  return IsTestKind(kind) ? KindPresentation(static_cast<short>(kind)).ExportedPicture() : TBitmapShape{};
}

bool SaveTextAndBmpForSpiro(TMeasureCore& core, const TMessage& texts, int kind, const std::filesystem::path& textFile,
                            const std::filesystem::path& bmpFile, const TNotes& notes,
                            std::span<const short> positions) {
  const auto k = static_cast<short>(kind);
  if (!IsTestKind(kind) || !IsStoredKind(k) || textFile.empty() || !HasResult(core.TrialSet(), k))
    return false;
  const short mode = core.GetShownKind();
  core.Commands().SetShownKind(k);
  const ResultCells::TResultTable table = SpiroExport::CoreTable(core, k, positions);
  const SpiroExport::TExportDates dates = SpiroExport::CoreDates(core);
  core.Commands().SetShownKind(mode);
  if (!SpiroExport::WriteTextExport(textFile, texts, table, dates, notes.Current, notes.Actual, notes.ActualSet,
                                    notes.Pre, notes.PreSet))
    return false;
  if (bmpFile.empty())
    return true;
  const TBitmapShape shape = ShapeOf(kind);
  QImage image(shape.Width, shape.Height, QImage::Format_RGB32);
  if (image.isNull())
    return false;
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    TPainterSurface surface(painter);
    DrawGraphs(surface, core, texts, k);
  }
  const QImage saved = shape.SavedLeft == 0 && shape.SavedWidth == shape.Width
                           ? image
                           : image.copy(shape.SavedLeft, 0, shape.SavedWidth, shape.Height);
  return saved.save(QString::fromStdString(bmpFile.string()), "BMP");
}

}  // namespace SpiroBitmapExport
