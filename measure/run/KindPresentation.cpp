/*
 * The default axes: the painter's plain coordinate system, for any kind.
 */
#include "measure/run/KindPresentation.h"

#include "measure/screen/MeasurePainter.h"

void TKindPresentation::DrawAxes(TMeasurePainter& painter, TDrawSurface& surface) const {
  painter.DrawCoordinates(surface);
}
