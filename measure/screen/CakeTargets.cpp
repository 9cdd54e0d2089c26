#include "measure/screen/CakeTargets.h"

#include "common/KindTraits.h"
#include "measure/core/WindowTrials.h"
#include "platform/portkit/MeasureData.h"

#include <algorithm>
#include <cmath>

float CakePredicted(const TWindowTrials& trials, short kind) {
  if (!IsSpirometric(kind))
    return 0.0f;
  const float predicted = trials.Trials(kind).Reference[0];
  return std::isfinite(predicted) ? predicted : 0.0f;
}

short CakeAge(const TMeasureData& data) { return static_cast<short>(std::clamp<long>(data.PredictedData.Age, -1, 999)); }
