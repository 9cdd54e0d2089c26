#pragma once

// The constants at the end of the spirometer's calibration: the syringe
// strokes tested over the turning points of the calibration curve, and
// only when every check passes the flow factors stored and written to the
// calibration section. The diffusion unit and the body box have their
// own, in their sequences; the arithmetic is measure/calibration.

class TMeasureCore;

namespace calibrationconstants {

// The syringe strokes tested over the calibration curve's turning points;
// the references are added to. Silent runs (interactive false) show
// nothing.
bool TestSpiroStrokes(TMeasureCore& core, float& inspiration, float& expiration, bool interactive);

// At the end of a calibration: test, and only on success store the
// constants and write them to the calibration section. False when nothing
// was stored.
bool Calculate(TMeasureCore& core);

}  // namespace calibrationconstants
