#pragma once

// Small records of the test data: the date and time of a trial (common/,
// where the window's trials keep them) and an entry of the breathing-phase
// table.

#include "common/MeasureMoment.h"

#include <cstdint>

// One breathing phase: where it ended.
struct TPhaseEntry {
  float Time = 0.0f;  // seconds
  float Flow = 0.0f;
  std::uint16_t Index = 0;
};
