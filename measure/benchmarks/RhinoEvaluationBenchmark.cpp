// The evaluation of a full rhinomanometry recording through the window:
// 6,000 samples (60 s) of the simulated nose's breaths, from the cycle
// choice in the sequence's SelectOneCurve to the flows of its
// CalculateParams (limit 2 ms), for each of the three cycle choices.

#include "measure/core/MeasureCore.h"

#include "measure/run/rhinomanometry/RhinoRecorder.h"
#include "tools/lungmodel/RhinoModel.h"
#include "measure/run/rhinomanometry/RhinoSequence.h"

#include <benchmark/benchmark.h>

namespace {

class TRhinoBenchCore final : public TMeasureCore {
public:
  TRhinoBenchCore() : TMeasureCore(nullptr, nullptr, MEASURE_RHINO) {}
  void PostToSelf(unsigned, TParam1, TParam2) override {}
};

void SelectAndEvaluateAFullRecording(benchmark::State& state) {
  constexpr std::size_t Samples = 6000;
  // The nose's half inspiration and six breaths, again and again.
  const LungModel::TRhinoTrial trial = LungModel::RhinoTrial(LungModel::TNose{400.0, 0.2});
  TRhinoBenchCore core;
  core.Commands().SetShownKind(MEASURE_RHINO);
  core.TrialSlots().AllocateSpiroBuffer(0, MEASURE_RHINO, true);
  core.Data().TrialIndex = 0;
  core.RhinoState().Side = 0;
  core.RhinoState().Algorithm = static_cast<short>(state.range(0));
  std::vector<float> flow(Samples), pressure(Samples);
  for (std::size_t i = 0; i < Samples; ++i) {
    flow[i] = static_cast<float>(trial.FlowMlps[i % trial.FlowMlps.size()]);
    pressure[i] = static_cast<float>(trial.PressurePa[i % trial.PressurePa.size()]);
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(flow.begin(), flow.end(), core.Data().Flow[0].begin());
    std::copy(pressure.begin(), pressure.end(), core.Data().Third[0].begin());
    core.Data().ClearPhaseTable();
    for (std::size_t i = 0; i < Samples; ++i)
      TrackRhinoPhase(core.Data(), flow[i], i);
    core.Data().SampleCount[MEASURE_RHINO][0] = static_cast<short>(Samples);
    state.ResumeTiming();
    core.KindSequence<TRhinoSequence>().SelectOneCurve();
    core.KindSequence<TRhinoSequence>().CalculateParams();
    benchmark::DoNotOptimize(core.RhinoState().ParamsActual.Flows.data());
  }
  state.counters["Flow150"] = core.RhinoState().ParamsActual.Flows[3][1];  // the left nostril
}
BENCHMARK(SelectAndEvaluateAFullRecording)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
