// The body box's hot path: one breathing sample through its ready machine
// (stored, converted, integrated, read by the manoeuvre; drawing stubbed,
// as the screen's drawing is measured apart).

#include "measure/core/MeasureCore.h"
#include "measure/run/plethysmograph/PlethysmographSequence.h"

#include "common/CommandNumbers.h"
#include "platform/portkit/tests/support/FakeDevice.h"
#include "platform/portkit/tests/support/ManualLinkClock.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

class TBoxBenchCore final : public TMeasureCore {
public:
  TBoxBenchCore() : TMeasureCore(nullptr, nullptr, MEASURE_PLETHY) {}
  void PostToSelf(unsigned, TParam1, TParam2) override {}
};

void OneBoxSampleThroughTheReadyMachine(benchmark::State& state) {
  auto clock = std::make_shared<TManualLinkClock>();
  auto device = std::make_shared<TFakeDevice>(clock.get());
  TBoxBenchCore core;
  core.Link().SetClock(clock);
  core.Link().SetDeviceOpener([&](const PORT_CONFIG&, TPortError&, std::string& name) -> std::unique_ptr<TTransport> {
    name = "COM1";
    return std::make_unique<TFakeTransport>(device, name);
  });
  core.Commands().SetShownKind(MEASURE_PLETHY);
  core.Data().HasInstrument = true;
  core.Data().InstrumentType = 0x11;
  core.ShutterParams().MetronomeEnable = 0;
  core.Run().CmStart(CM_START);
  core.Run().CmDoStart(CM_START);
  // Past the box's preparation: the patient breathes, the shutter asked for.
  core.Data().TestMode = 0;
  core.PlethysmographState().ShutterRequested = true;
  core.Data().SamplesLeft = 30000;
  unsigned index = 1;
  // Quiet breathing of 0.5 L/s peak every 2 s, in flow counts.
  const auto breathe = [&] {
    core.KindSequence<TPlethysmographSequence>().DataReady(index, std::lround(57.0 * std::sin(2.0 * std::numbers::pi * index / 200.0)));
  };
  while (index < 300)  // the breath has begun
    breathe(), ++index;
  // The last sample handed: the machine's count must stand just past it,
  // wherever the loop's end left the index (a count compared with a fixed
  // number fails when the run ends just after a wrap).
  unsigned last = index - 1;
  for (auto _ : state) {
    breathe();
    last = index;
    if (++index == 5000) {
      index = 1;
      core.Data().SamplesLeft = 30000;
      core.Data().ResistanceStartMark = core.Data().ResistanceEndMark = core.Data().TGVStartMark = core.Data().EndMark = 0;
    }
  }
  if (!core.IsRunning() || core.Data().SampleCount[MEASURE_PLETHY][0] != static_cast<short>(last + 1))
    state.SkipWithError("the samples were not taken");
  core.Run().CmStop();
}
BENCHMARK(OneBoxSampleThroughTheReadyMachine)->Unit(benchmark::kMicrosecond);

}  // namespace
