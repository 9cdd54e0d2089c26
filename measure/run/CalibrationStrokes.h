#pragma once

// How many turns of the syringe a calibration counts before it is done.

#include "platform/portkit/Protocol.h"

namespace calibrationstrokes {

constexpr bool OnDiffusionUnit(unsigned short instrumentType) {
  return (instrumentType & InstrumentProtocol::FamilyMask) == InstrumentProtocol::FamilyDiffusion;
}

// Each of the planned syringe strokes counts twice, in and out; the
// diffusion unit's two gas strokes come on top of the syringe's series.
constexpr unsigned short Needed(short plannedStrokes, unsigned short instrumentType) {
  return static_cast<unsigned short>(plannedStrokes * 2 + (OnDiffusionUnit(instrumentType) ? 4 : 0));
}

}  // namespace calibrationstrokes
