#pragma once

// The shutter test on the screen and on paper: its pressure-flow diagram
// and live volume strip (ShutterPainter), the scale that holds a printed
// curve, and its block in the page's left column, under the FVC's loop.

#include "measure/run/KindPresentation.h"

class TShutterPresentation final : public TKindPresentation {
public:
  TShutterPresentation();

  std::optional<TDiagramSteps> DiagramSteps() const override;
  void DrawAxes(TMeasurePainter& painter, TDrawSurface& surface) const override;
  bool DrawStripAxes(const TMeasurePainter& painter, TDrawSurface& surface) const override;
  std::optional<bool> DrawSegment(TMeasurePainter& painter, TDrawSurface& surface, short trial, int sample,
                                  bool final) const override;
  TScaleLabels ScaleLabels() const override { return TScaleLabels::Decimal; }

  int PrintedHeight(bool /*volumeTimeBeside*/) const override { return ReportLayout::ShutterBlockHeight; }
  std::optional<TBlockPlacement> Placement(const std::array<bool, ReportLayout::BlockCount>& onPage,
                                           bool volumeTimeBeside) const override;
  std::vector<TPrintedTitle> Titles(bool secondDiagram) const override;
  std::optional<short> DiagramZoomStep(const TMeasureData& data, short slot) const override;
  bool DrawPrintedSlot(TMeasurePainter& painter, TDrawSurface& surface, short slot, bool dotted) const override;
};
