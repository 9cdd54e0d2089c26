#pragma once

// The body box on the screen and on paper: its loops drawn by the box's
// painter, its printed block placed under the blocks of the page's two
// columns, with the second graph the print selection may ask for.

#include "measure/run/KindPresentation.h"

class TPlethysmographPresentation final : public TKindPresentation {
public:
  TPlethysmographPresentation();

  void DrawAxes(TMeasurePainter& painter, TDrawSurface& surface) const override;
  std::optional<bool> DrawSegment(TMeasurePainter& painter, TDrawSurface& surface, short trial, int sample,
                                  bool final) const override;

  // The box's block is placed by its top; it pushes nothing below it.
  int PrintedHeight(bool /*volumeTimeBeside*/) const override { return 0; }
  std::optional<TBlockPlacement> Placement(const std::array<bool, ReportLayout::BlockCount>& onPage,
                                           bool volumeTimeBeside) const override;
  std::vector<TPrintedTitle> Titles(bool secondDiagram) const override;
  bool SecondDiagram(bool /*volumeTimeBeside*/, bool secondGraphChosen) const override { return secondGraphChosen; }
  TPrintZoom PrintZoom() const override { return TPrintZoom::Volume; }
  // The loops' scales hold the loops of every printed trial; the axes
  // count from the first printed trial's loops.
  void BeginPrintScales(TMeasurePainter& painter, bool stagesShown) const override;
  void WidenPrintScales(TMeasurePainter& painter, short slot) const override;
  void EndPrintScales(TMeasurePainter& painter, short firstSlot) const override;
  void BeforePrintedSlot(TMeasurePainter& painter, short slot) const override;
};
