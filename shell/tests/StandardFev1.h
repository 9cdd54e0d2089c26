#pragma once

// FEV1 as the ATS/ERS standard defines it, worked on the simulator's own
// continuous curve of a forced expiration: the volume 1 s after time zero,
// found by back extrapolation from the steepest point of the volume-time
// curve (time zero = t of the steepest slope minus its volume over the
// slope). The model's FEV1 counts from the first flow, a little earlier.

#include "tools/lungmodel/LungModel.h"

namespace StandardSpirometry {

inline double Fev1(const LungModel::TPatient& patient) {
  const LungModel::TForcedExpiration blast(patient);
  const double step = 0.0005;
  double steepestT = 0.0;
  double steepest = 0.0;
  for (double t = step; t < 1.0; t += step) {
    const double slope = (blast.Expired(t + step) - blast.Expired(t - step)) / (2.0 * step);
    if (slope > steepest) {
      steepest = slope;
      steepestT = t;
    }
  }
  const double timeZero = steepestT - blast.Expired(steepestT) / steepest;
  return blast.Expired(timeZero + 1.0);
}

}  // namespace StandardSpirometry
