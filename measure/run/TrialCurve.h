#pragma once

// The actual trial's curves as every kind's evaluation smooths and levels
// them: the samples of the trial in the actual slot of the measure mode
// (the calibration's own curves in a calibration), smoothed and integrated
// again, and shifted so that the lowest turning point lies at 0.

#include "platform/portkit/MeasureData.h"

#include <span>

namespace trialcurve {

std::span<float> ActualFlow(TMeasureData& data);
std::span<float> ActualVolume(TMeasureData& data);
// Smooths the actual trial's flow `passes` times and integrates it again,
// following its turning points.
void Smooth(TMeasureData& data, short passes);
// Shifts the actual trial's volume to its base line; the highest shifted
// volume of a calibration raises `calibrationMaximum`.
void Level(TMeasureData& data, float& calibrationMaximum);
void Level(TMeasureData& data);

}  // namespace trialcurve
