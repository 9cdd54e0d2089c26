#pragma once

// The measurement window in rhinomanometry, with a slot filled by the
// evaluated recording of a simulated nose.

#include "measure/tests/MeasureWindowFixture.h"

#include "platform/portkit/rhinomanometry/SideAverage.h"
#include "tools/lungmodel/RhinoModel.h"
#include "measure/run/rhinomanometry/RhinoSequence.h"

#include <cmath>
#include <numbers>

class RhinoWindowFixture : public MeasureWindowFixture {
protected:
  RhinoWindowFixture() { Open(MEASURE_RHINO); }

  // Slot `slot` holds the evaluated recording of a nose of `at150` mL/s:
  // three breaths of 300 Pa.
  void Measured(short slot, double at150) {
    TMeasure& w = *Window;
    ASSERT_TRUE(w.TrialSlots().AllocateSpiroBuffer(slot, MEASURE_RHINO, true));
    const auto s = static_cast<std::size_t>(slot);
    std::size_t n = 0;
    for (int half = 0; half < 6; ++half)
      for (int i = 0; i < 150; ++i, ++n) {
        const double p = (half % 2 == 0 ? 300.0 : -300.0) * std::sin(std::numbers::pi * (i + 0.5) / 150.0);
        w.Data().Third[s][n] = static_cast<float>(p);
        w.Data().Flow[s][n] = static_cast<float>(LungModel::NasalFlowMlps(LungModel::TNose{at150, 0.2}, p));
      }
    rhinomanometry::RhinoCurve curve{w.Data().Flow[s], w.Data().Third[s], n};
    ASSERT_TRUE(rhinomanometry::AverageCurve(curve));
    w.Data().SampleCount[MEASURE_RHINO][s] = static_cast<short>(curve.count);
    w.Trials(MEASURE_RHINO).Moments.Dates[s] = {2026, 11, 12};
    w.Trials(MEASURE_RHINO).Moments.Times[s] = {30, 9, 0, 0};
    w.Data().TrialIndex = slot;
    w.RhinoState().Side = static_cast<short>(slot % 2);
    w.KindSequence<TRhinoSequence>().CalculateParams();
  }
};
