#pragma once

// The shutter test's result record of the link's actual trial, among the
// kind's records the window hands it, from its final pressure-flow curve
// (the trial's flow and mouth pressure) and the breathing rate the test
// measured (docs/shutter.md). False, with the record untouched, when the
// trial is no slot or the curve lacks its inspiratory or its expiratory
// branch.

#include "platform/portkit/MeasureData.h"

bool CalculateShutterRecord(const TMeasureData& data, TMeasureData::TSlotRecords& records);
