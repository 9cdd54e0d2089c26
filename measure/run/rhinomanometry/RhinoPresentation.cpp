/*
 * Gives rhinomanometry its diagram paint steps, the axes step before the curves step. It draws the
 * volume strip's axes with factors taken from the window's current zoom level.
 */
#include "measure/run/rhinomanometry/RhinoPresentation.h"

#include "measure/core/MeasureCore.h"
#include "measure/screen/MeasurePainter.h"
#include "measure/screen/RhinoChart.h"
#include "measure/screen/RhinoDiagram.h"

std::optional<TKindPresentation::TDiagramSteps> TRhinoPresentation::DiagramSteps() const {
  return TDiagramSteps{TPaintStep::RhinoAxes, TPaintStep::RhinoCurves};
}

bool TRhinoPresentation::DrawStripAxes(const TMeasurePainter& painter, TDrawSurface& surface) const {
  // RhinoFactors turns the zoom level into the strip's scale, so the axes follow each zoom change.
  RhinoChart::DrawRhinoVolumeCoordinates(painter, surface, RhinoFactors(painter.Core().Data().ZoomLevel));
  return true;
}
