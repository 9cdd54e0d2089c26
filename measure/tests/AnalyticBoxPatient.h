#pragma once

// The Boyle's-law patient the box's evaluation is checked on, in the window
// and through its sequence alone. The patient: FRC 3.0 L, a linear airway
// of 0.25 kPa*s/L, 0.6 L breaths of 2 s, no IVC (so no TLC). The box: 960 L
// less 80 kg / 1.07 kg/L = 885.234 L at 1013 hPa; `artefactPa` the full
// BTPS artefact of the air breathed in, of which the box shows 45 %.

#include "platform/portkit/plethysmography/tests/AnalyticTrial.h"

inline plethysmography::testing::AnalyticTrial AnalyticBoxTrial(double artefactPa) {
  plethysmography::testing::AnalyticPatient patient;
  patient.k1 = 0.25;
  patient.frcL = 3.0;
  patient.artefactShare = 0.45;
  plethysmography::testing::AnalyticBox box;
  box.pressureHpa = 1013.0;
  box.correctedCabinL = 885.234;
  box.artefactPa = artefactPa;
  return plethysmography::testing::MakeTrial(patient, box);
}
