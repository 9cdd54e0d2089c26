// The measurement window's two hot paths: one sample of the link through
// the ready machine (drawing stubbed), and the evaluation of a full
// one-minute FVC trial when it stops.

#include "measure/core/MeasureCore.h"

#include "common/CommandNumbers.h"
#include "platform/portkit/spirometry/CurveSteps.h"
#include "platform/portkit/spirometry/tests/Waveforms.h"
#include "platform/portkit/spirometry/tests/WindowPipeline.h"
#include "platform/portkit/tests/support/FakeDevice.h"
#include "platform/portkit/tests/support/ManualLinkClock.h"

#include <benchmark/benchmark.h>

namespace {

// A core without a window, whose PostToSelf discards every posted message, so both benchmarks run
// with no event loop.
class TBenchCore final : public TMeasureCore {
public:
  TBenchCore() : TMeasureCore(nullptr, nullptr, MEASURE_FVC) {}
  void PostToSelf(unsigned, TParam1, TParam2) override {}
};

// Times one CmReady call per iteration, after the run is started with CmStart and then CmDoStart,
// in that order.
void OneSampleThroughTheReadyMachine(benchmark::State& state) {
  auto clock = std::make_shared<TManualLinkClock>();
  auto device = std::make_shared<TFakeDevice>(clock.get());
  TBenchCore core;
  core.Link().SetClock(clock);
  core.Link().SetDeviceOpener([&](const PORT_CONFIG&, TPortError&, std::string& name) -> std::unique_ptr<TTransport> {
    name = "COM1";
    return std::make_unique<TFakeTransport>(device, name);
  });
  core.Commands().SetShownKind(MEASURE_FVC);
  core.Data().HasInstrument = true;
  core.Run().CmStart(CM_START);
  core.Run().CmDoStart(CM_START);
  unsigned index = 0;
  for (auto _ : state) {
    // Every sample carries the same value, -300; index counts 0 to 4999 and then wraps.
    core.Run().CmReady(index, -300);
    if (++index == 5000) {
      index = 0;
      // Set back at each wrap to 6000, which is 1000 above the 5000 samples fed before the next
      // wrap, so the loop can run for any number of iterations.
      core.Data().SamplesLeft = 6000;
    }
  }
  core.Run().CmStop();
}
BENCHMARK(OneSampleThroughTheReadyMachine)->Unit(benchmark::kMicrosecond);

void EvaluateASixtySecondFvcTrial(benchmark::State& state) {
  using namespace spirometry::testing;
  // Waveform sampled, quantised to counts and turned into stored flow values for the FVC kind,
  // then cut to at most TMeasureData::CurveSamples samples.
  const std::vector<short> counts = Quantise(SixtySecondFvcTrial().Sample(0.0));
  std::vector<float> flow = StoredSamples(counts, MEASURE_FVC);
  flow.resize(std::min<std::size_t>(flow.size(), TMeasureData::CurveSamples));
  TBenchCore core;
  core.Commands().SetShownKind(MEASURE_FVC);
  core.TrialSlots().AllocateSpiroBuffer(0, MEASURE_FVC, true);
  core.Data().TrialIndex = 0;
  for (auto _ : state) {
    // Refilled each iteration with timing paused (flow, sample count, then volume and extremes),
    // so every timed CurveMove starts from the same trial.
    state.PauseTiming();
    std::copy(flow.begin(), flow.end(), core.Data().Flow[0].begin());
    core.Data().SampleCount[MEASURE_FVC][0] = static_cast<short>(flow.size());
    // Integrates only over the first flow.size() entries of Volume[0], the same length as the
    // copied flow.
    spirometry::IntegrateWithExtremes(flow, std::span<float>(core.Data().Volume[0]).first(flow.size()), core.Data().Extremes);
    state.ResumeTiming();
    core.Run().CurveMove();
    benchmark::DoNotOptimize(core.Trials(MEASURE_FVC).Records[0].data());
  }
}
BENCHMARK(EvaluateASixtySecondFvcTrial)->Unit(benchmark::kMicrosecond);

}  // namespace
