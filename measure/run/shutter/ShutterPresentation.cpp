#include "measure/run/shutter/ShutterPresentation.h"

#include "measure/core/MeasureCore.h"
#include "measure/run/shutter/ShutterPainter.h"
#include "measure/run/shutter/ShutterSequence.h"
#include "measure/screen/MeasurePainter.h"
#include "measure/screen/ShutterGeometry.h"

#include <algorithm>
#include <span>

namespace {

constexpr int ShutterTitle = 482;
constexpr int ShutterHeadBit = 2;

// The stored points of a slot's curve: its count, within both curves.
std::size_t PointsOf(const TMeasureData& data, std::size_t slot) {
  const auto counted = static_cast<std::size_t>(std::max<short>(0, data.SampleCount[TShutterSequence::OwnKind][slot]));
  return std::min(counted, std::min(data.Flow[slot].size(), data.Third[slot].size()));
}

}  // namespace

TShutterPresentation::TShutterPresentation()
    : TKindPresentation(
          {.TableEntry = 6, .GraphEntry = 13, .Block = ReportLayout::Shutter, .ExtraTestBit = ShutterHeadBit}) {}

std::optional<TKindPresentation::TDiagramSteps> TShutterPresentation::DiagramSteps() const {
  return TDiagramSteps{TPaintStep::ShutterAxes, TPaintStep::ShutterCurves};
}

void TShutterPresentation::DrawAxes(TMeasurePainter& painter, TDrawSurface& surface) const {
  ShutterPainter::DrawCoordinates(painter, surface);
}

bool TShutterPresentation::DrawStripAxes(const TMeasurePainter& painter, TDrawSurface& surface) const {
  ShutterPainter::DrawVolumeCoordinates(painter, surface);
  return true;
}

std::optional<bool> TShutterPresentation::DrawSegment(TMeasurePainter& painter, TDrawSurface& surface, short trial,
                                                      int sample, bool) const {
  // During the test the live volume strip; the diagram's points come as
  // they are fitted.
  ShutterPainter::DrawVolumeSegment(painter, surface, trial, sample);
  return true;
}

std::optional<TBlockPlacement> TShutterPresentation::Placement(const std::array<bool, ReportLayout::BlockCount>& onPage,
                                                               bool) const {
  return TBlockPlacement{onPage[ReportLayout::Fvc] ? ReportLayout::FvcBlockHeight : 0, false};
}

std::vector<TPrintedTitle> TShutterPresentation::Titles(bool) const { return {{ShutterTitle, 71, 396, std::nullopt}}; }

std::optional<short> TShutterPresentation::DiagramZoomStep(const TMeasureData& data, short slot) const {
  // The largest picture whose area holds the slot's curve.
  const auto s = static_cast<std::size_t>(std::clamp<short>(slot, 0, 3));
  const std::size_t n = PointsOf(data, s);
  if (n == 0)
    return std::nullopt;
  return ShutterGeometry::FittingScaleIndex(std::span<const float>(data.Flow[s]).first(n),
                                            std::span<const float>(data.Third[s]).first(n));
}

bool TShutterPresentation::DrawPrintedSlot(TMeasurePainter& painter, TDrawSurface& surface, short slot,
                                           bool dotted) const {
  // The pressure-flow curve, point by point; it has no volume.
  const int points =
      std::max<short>(0, painter.Core().Data().SampleCount[TShutterSequence::OwnKind][static_cast<std::size_t>(slot)]);
  painter.ResetDashes();
  for (int i = 0; i < points; ++i)
    ShutterPainter::DrawAcross(painter, surface, slot, i, dotted);
  return true;
}
