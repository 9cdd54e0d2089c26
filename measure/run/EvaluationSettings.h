#pragma once

// What the program's settings tell the evaluation of a trial: the
// smoothing passes before and after the FVC's first calculation, and
// whether the FVC is timed by back extrapolation.

#include <array>

struct TEvaluationSettings {
  std::array<short, 2> FilterPasses{0, 5};
  short BackExtrapolationRule = 0;  // 1: timed by back extrapolation
};
