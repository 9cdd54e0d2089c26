// The plethysmograph trial's evaluation through the window: a trial of
// about 60 s, its volumes, the 50-step search of the artefact share and
// the loops, from CurveMove (limit 20 ms).

#include "measure/core/MeasureCore.h"
#include "measure/tests/AnalyticTrialInWindow.h"

#include "platform/portkit/plethysmography/tests/AnalyticTrial.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// A core without a window, whose PostToSelf drops every posted message, so evaluation runs with no
// event loop behind it.
class TPlethyBenchCore final : public TMeasureCore {
public:
  TPlethyBenchCore() : TMeasureCore(nullptr, nullptr, MEASURE_PLETHY) {}
  void PostToSelf(unsigned, TParam1, TParam2) override {}
};

void EvaluateASixtySecondPlethysmographTrial(benchmark::State& state) {
  namespace pl = plethysmography;
  pl::testing::AnalyticPatient patient;
  patient.loops = 12;
  patient.breathPeriodS = 3.5;
  patient.ivcL = 4.0;
  // Built once, before timing; each iteration hands it to the core again with timing paused, so
  // only CurveMove is measured.
  const pl::testing::AnalyticTrial recorded = pl::testing::MakeTrial(patient, {});
  TPlethyBenchCore core;
  core.Commands().SetShownKind(MEASURE_PLETHY);
  // Slot 0 is allocated for the plethysmograph kind and made the current trial through TrialIndex.
  core.TrialSlots().AllocateSpiroBuffer(0, MEASURE_PLETHY, true);
  core.Data().TrialIndex = 0;
  TMeasureSettings settings;
  settings.Plethysmograph.EndOfMeasurementWithIVC = 1;
  // Fifty steps matches the artefact-share search the benchmark sets out to time.
  settings.Plethysmograph.BTPSAutoSetStep = 50;
  core.ApplySettings(settings);
  // Used only for the reported samples counter: the trial's length, capped at
  // TMeasureData::CurveSamples.
  const std::size_t n = std::min<std::size_t>(recorded.Size(), TMeasureData::CurveSamples);
  state.counters["samples"] = static_cast<double>(n);
  for (auto _ : state) {
    state.PauseTiming();
    PutAnalyticTrial(core, recorded);
    state.ResumeTiming();
    core.Run().CurveMove();
    benchmark::DoNotOptimize(core.Trials(MEASURE_PLETHY).Records[0].data());
  }
  // Read once after the last iteration, the first record's TGV shows what the timed evaluation
  // produced.
  state.counters["TGV"] = core.Trials(MEASURE_PLETHY).Records[0][pl::TGV];
}
BENCHMARK(EvaluateASixtySecondPlethysmographTrial)->Unit(benchmark::kMillisecond);

}  // namespace
