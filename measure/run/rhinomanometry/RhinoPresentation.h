#pragma once

// Rhinomanometry on the measurement window's screen: its own diagram and
// volume strip, whole scale labels four wide, the full picture on paper.
// Its printed report is its own (report/RhinoPrintout.cpp), not a block of
// the test printout.

#include "measure/run/KindPresentation.h"

class TRhinoPresentation final : public TKindPresentation {
public:
  std::optional<TDiagramSteps> DiagramSteps() const override;
  bool DrawStripAxes(const TMeasurePainter& painter, TDrawSurface& surface) const override;
  // The curves are the rhinomanometry chart's, drawn by the window's frame.
  std::optional<bool> DrawSegment(TMeasurePainter&, TDrawSurface&, short, int, bool) const override { return false; }
  TScaleLabels ScaleLabels() const override { return TScaleLabels::WholeWide; }
  bool PrintsFullWidth() const override { return true; }
};
