// What the window built over the core supplies, as the core alone does it:
// a curve allocated and zeroed.

#include "measure/core/MeasureCore.h"

#include <algorithm>
#include <new>

bool TMeasureCore::AllocateCurve(TCurve& curve, std::size_t samples) {
  try {
    if (curve.empty())
      curve.resize(samples);
    std::fill(curve.begin(), curve.end(), 0.0f);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}
