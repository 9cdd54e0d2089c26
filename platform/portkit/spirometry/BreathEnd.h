#pragma once

// Whether the last breath of a trial, an expiration or an inspiration that
// runs on to the trial's last sample, had ended when the trial did. A value
// read at a breath's extreme (RV at the bottom of an expiration, TLC at the
// top of an inspiration, a vital capacity) belongs to the breath only when
// the breath ended there: a trial stopped while the patient still breathes
// out or in holds a volume on the way, not at its end.

#include "platform/portkit/spirometry/TrialCurve.h"

#include <span>

namespace spirometry {

// `volumeL` runs from the breath's start to the trial's last sample. The
// breath had ended when, past its extreme (its lowest volume breathing out,
// its highest breathing in), the volume came back by a turn
// (TurnHysteresisL), or when over the trial's last 0.1 s it moved less than
// the breath threshold's flow (BreathStartFlowLps) moves it: the patient
// rested at RV or at TLC.
bool BreathEnded(std::span<const float> volumeL, Direction direction);

}  // namespace spirometry
