// The body box's sample during a test through the window, drawing
// included: one sample period of the simulated box through the link (the
// frames read, the sample stored, converted, integrated, read by the
// manoeuvre) with its live segments of the loops drawn into the window's
// frame and the changed rectangle updated, at 1280 x 1024 (limit 0.2 ms).
//
// The box gets there by its own sequence on the link's manual clock, as a
// test plays it: the door, the settling to temperature, the BTPS reading,
// the zero, then the breathing, the operator asking for the shutter. A
// fixed number of samples, all inside one trial, so every run measures
// the same road; a run in which the window did not take each of them
// reports an error.

#include "measure/window/Measure.h"
#include "measure/window/MeasureFrameScreen.h"

#include "common/CommandNumbers.h"
#include "measure/tests/BoxModelPatient.h"
#include "platform/basekit/Message.h"
#include "testing/SimulatorRig.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr long BreathingSamples = 1500;  // 15 s: the loops, the shutter, the panting

void OneBoxSampleWithItsDrawing(benchmark::State& state) {
  TMessage texts = TMessage::FromText("English", "");
  PREDICTED_DATA patient{};
  patient.Age = 40;
  patient.Height = 180;
  patient.Weight = 75;
  patient.Sex = 1;
  TMeasure window(1.6f, 1024.0f / 600.0f, MEASURE_PLETHY, &texts, "", short{0}, patient, nullptr, 1.0f, false,
                  nullptr);
  window.resize(1280, 1024);
  window.SetupWindow();
  window.Commands().SetShownKind(MEASURE_PLETHY);
  TSimulatorRig rig;
  rig.Connect(window.Link());
  window.Data().HasInstrument = true;
  // Air at body temperature: the box settles in its shortest time, 30 s.
  rig.Attach(BoxModelOptions(37.0));
  window.ApplySettings(BoxModelSettings());
  window.Data().InstrumentType = 0x11;
  window.SetInstrument(4);
  window.ShutterParams().MetronomeEnable = 0;
  window.Data().CalibrationInterval = 0;
  window.Run().Zero().ZeroNeeded = false;
  window.DispatchCommand(CM_START);
  rig.RunEventLoopWhile([&] { return !window.IsRunning(); }, 50);
  const auto breathing = [&] { return window.Data().FlagBegin && window.Data().TestMode == 0; };
  rig.RunEventLoopWhile([&] { return window.IsRunning() && !breathing(); }, 10000);
  if (!window.IsRunning() || !breathing()) {
    state.SkipWithError("the box did not come to the breathing");
    return;
  }
  window.DispatchCommand(CM_SHUTTER);
  // The sample the breathing began with may still be on its way.
  const short first = window.Data().SampleCount[MEASURE_PLETHY][0];

  // Each period as the rig plays it, the simulated box's own share (its
  // model and its frames) left out of the time: what is timed is what the
  // program does with the period.
  TSimulatedInstrument& box = *rig.Instrument();
  for (auto _ : state) {
    box.Receive(rig.Device().TakeWrittenBytes());
    box.Tick();
    const InstrumentProtocol::TBytes frames = box.TakeOutput();
    const auto start = std::chrono::steady_clock::now();
    if (!frames.empty())
      rig.Device().Send(frames);
    rig.Clock().Advance(TSimulatorRig::SamplePeriodMs);
    QCoreApplication::sendPostedEvents();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }

  const long taken = window.Data().SampleCount[MEASURE_PLETHY][0] - first;
  if (!window.IsRunning() || taken < static_cast<long>(state.iterations()))
    state.SkipWithError("the window did not take every sample");
  window.DispatchCommand(CM_STOP);
  rig.RunEventLoopWhile([&] { return window.IsRunning(); }, 50);
}
BENCHMARK(OneBoxSampleWithItsDrawing)->Iterations(BreathingSamples)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
