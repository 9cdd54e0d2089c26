#pragma once

// The calibration result as the calibration list shows it.

#include "measure/results/CalibParams.h"

class TMeasureCore;

// The five labels, the volume lines' constants and mean strokes in ml, and
// the gas or box values of the instrument type.
void SetCalibParams(const TMeasureCore& core, CALIB_PARAMS& params);
