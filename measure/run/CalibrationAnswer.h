#pragma once

// What an answer of the syringe arithmetic (measure/calibration/Syringe.h)
// asks of the window, for the spirometer's calibration and the diffusion
// unit's alike: the trial cleared, the gas buffers freed, the reason told
// (interactive runs only) and the check series kept.

#include "measure/calibration/Syringe.h"
#include "platform/portkit/MeasureData.h"

#include <functional>
#include <vector>

class TMessage;

namespace calibrationanswer {

// The volumes of the calibration curve's turning points, in their order.
std::vector<float> TurningVolumes(const spirometry::Extremes& extremes);
// The run the arithmetic tests: the turning points, the strokes planned and
// counted and the syringe's volume.
calibration::CalibrationRun RunOf(const TMeasureData& data, const std::vector<float>& volumes, short plannedStrokes,
                                  unsigned short countedStrokes, bool interactive);
void Apply(TMeasureData& data, TMessage* messages, const calibration::CalibrationAnswer& answer, short plannedStrokes,
           bool interactive, const std::function<void()>& freeGasBuffers);

}  // namespace calibrationanswer
