// The shutter test through the real program: on the instrument simulator
// over a pseudo-terminal (ten times faster than life) a series of closures
// is measured, stored, found again in the browser and loaded back as it was
// stored; and in demonstration mode ShDemo.bin replays to the resistance of
// the patient it was made from.
//
// Both take a few seconds: Shutter on waits 5 s after the start and the
// series then takes twenty closures, some 30 s of the patient's time that
// ten times faster is 3 s of real time; the demonstration plays its 48 s one event-loop pass
// a sample.

#include "shell/tests/InstrumentAppFixture.h"

#include "common/CommandNumbers.h"
#include "measure/window/Measure.h"
#include "platform/portkit/Protocol.h"
#include "platform/portkit/tests/support/ManualLinkClock.h"
#include "shell/app/ProgramWindows.h"
#include "shell/tests/ManOfForty.h"
#include "testing/SimulatorProcess.h"

#include <QElapsedTimer>
#include <QMdiSubWindow>

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <vector>

namespace {

// What a stored shutter trial is: its parameters, its final curve, and its
// date and time.
struct TShutterTrial {
  std::vector<float> Params;
  std::vector<float> Flow;
  std::vector<float> Pressure;
  std::array<unsigned short, 6> When{};
};

TShutterTrial TrialOf(TMeasure& window, short slot) {
  TShutterTrial trial;
  const float* actual = window.Buffers().GetActualBuffer(MEASURE_SHUTTER, slot);
  const std::size_t names = TParamListTables::GetParamStr(MEASURE_SHUTTER).size();
  if (actual)
    trial.Params.assign(actual, actual + names);
  const auto count =
      static_cast<std::size_t>(std::max<short>(window.Buffers().GetBufferSize(MEASURE_SHUTTER, slot), 0));
  const auto s = static_cast<std::size_t>(slot);
  trial.Flow.assign(window.Data().Flow[s].begin(), window.Data().Flow[s].begin() + static_cast<std::ptrdiff_t>(count));
  trial.Pressure.assign(window.Data().Third[s].begin(), window.Data().Third[s].begin() + static_cast<std::ptrdiff_t>(count));
  auto& w = trial.When;
  window.Stamp().GetMeasureDate(MEASURE_SHUTTER, slot, &w[0], &w[1], &w[2]);
  window.Stamp().GetMeasureTime(MEASURE_SHUTTER, slot, &w[3], &w[4], &w[5]);
  return trial;
}

class ShutterInProgram : public TInstrumentAppFixture {
protected:
  void SetUp() override { Windows = ProgramWindows(); }

  // A man of 40 on the sheet and his shutter window open.
  TMeasure* OpenShutter() { return OpenForManOfForty(CM_MEASURE_SHUTTER, MEASURE_SHUTTER); }

  std::unique_ptr<TSimulatorProcess> Simulator;
};

// The road of the README: the simulator at its defaults (a patient of
// Raw 0.15 kPa·s/L breathing 0.6 L every 4 s, who rests 3 s after the
// stream comes on and opens with one deeper breath), only faster; the
// zero, the start, the series, the stop, the save.
TEST_F(ShutterInProgram, ATestOnTheInstrumentIsStoredBrowsedAndLoadedBackUnchanged) {
  constexpr double RawKpaSpL = 0.15;  // the simulator's default
  const QStringList arguments{"--manoeuvre", "tidal", "--capabilities",
                              QString::number(InstrumentProtocol::CapabilityShutter), "--speed", "10"};
  Simulator = std::make_unique<TSimulatorProcess>("halvetra-lungsim", arguments, Folder / "lungsim.log");
  ASSERT_FALSE(Simulator->Path.empty());
  Folder.Write("Halvetra.ini", "[Serial Ports]\nCOM1=" + Simulator->Path +
                                   "\n[Hardware]\nInstall=1\nDemo=0\nPort=0\nMode=4\n");
  Start("");
  TMeasure* window = OpenShutter();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->Contract().Link().PortInUse) << window->Contract().Link().LastPortError;

  // The zero with the patient at rest, as the menu gives it; then the
  // start, the calibration reminder answered No.
  EXPECT_FALSE(Enabled(CM_START)) << "Start waits for the zero";
  Sink.Answer = IDOK;
  ASSERT_TRUE(Route(CM_ZERO));
  EXPECT_TRUE(Shown(4)) << "leave the instrument at rest";
  for (const std::string& message : Sink.Texts())
    ADD_FAILURE() << "the zero was refused: " << message;
  Sink.Messages.clear();
  ASSERT_TRUE(Enabled(CM_START)) << "the zero was read";
  Sink.Answer = IDNO;
  ASSERT_TRUE(Route(CM_START));
  QApplication::processEvents();
  Sink.Messages.clear();
  ASSERT_TRUE(window->IsRunning());

  // The opening breath starts the test; the operator arms the series once
  // the breathing has settled, then waits for twenty closures.
  ASSERT_TRUE(WaitFor([&] { return Enabled(CM_SHUTTER) || !window->IsRunning(); }, 30000))
      << "the shutter button comes after a few breaths";
  ASSERT_TRUE(window->IsRunning());
  ASSERT_TRUE(Route(CM_SHUTTER));
  ASSERT_TRUE(WaitFor([&] { return window->ShutterState().Fitted.size() >= 20 || !window->IsRunning(); }, 30000));
  ASSERT_TRUE(Route(CM_STOP));
  ASSERT_FALSE(window->IsRunning());
  // The stop has written its off byte; the simulator is another process and
  // logs it once it has read it, which a loaded machine may delay.
  const auto logged = [&](const std::string& line) {
    const std::vector<std::string> log = Simulator->Log();
    return std::count(log.begin(), log.end(), line);
  };
  EXPECT_TRUE(WaitFor([&] { return logged("shutter series off") > 0; }, 10000));
  EXPECT_EQ(logged("shutter series on"), 1);
  EXPECT_EQ(logged("shutter series off"), 1);
  const TShutterTrial measured = TrialOf(*window, 0);
  ASSERT_FALSE(measured.Params.empty());
  EXPECT_NEAR(measured.Params[0], RawKpaSpL, 0.1 * RawKpaSpL) << "Raw";
  RecordProperty("Raw", std::to_string(measured.Params[0]));
  ASSERT_GT(measured.Flow.size(), 2u);
  SavePicture(*window->window(), "shutter-in-program.png");
  const short measuredScale = window->Data().ZoomLevel;
  EXPECT_EQ(measuredScale, 3) << "quiet breathing's curve fits the largest scale";

  // The browser lists the examination; loading it opens the shutter window
  // on the stored trial.
  TMeasure* loaded = StoreAndLoadBack(*window, "sh.db", MEASURE_SHUTTER);
  ASSERT_NE(loaded, nullptr);
  QString caption;
  for (QWidget* up = loaded->parentWidget(); up; up = up->parentWidget())
    if (auto* frame = qobject_cast<QMdiSubWindow*>(up)) {
      caption = frame->windowTitle();
      break;
    }
  EXPECT_EQ(caption.toStdString(), "Shutter") << "the menu's text without its accelerator mark";
  const TShutterTrial back = TrialOf(*loaded, 0);
  EXPECT_EQ(back.Params, measured.Params);
  EXPECT_EQ(back.Flow, measured.Flow);
  EXPECT_EQ(back.Pressure, measured.Pressure);
  // The trial comes back with the examination's moment, the moment it was
  // saved: the same day.
  EXPECT_TRUE(std::equal(back.When.begin(), back.When.begin() + 3, measured.When.begin()));
  EXPECT_FALSE(loaded->HasUnsavedResults()) << "a loaded test is not new";
  EXPECT_EQ(loaded->Data().ZoomLevel, measuredScale) << "the diagram's scale of the stop, not a stub";
  loaded->GetView().RedrawScreenBmp();
  SavePicture(*loaded->window(), "shutter-loaded-back.png");
}

// The demonstration link plays ShDemo.bin's counts as the instrument
// would, after the replay has varied them as every demonstration trial is
// varied: flow by f1 = (r1 mod 75 + 75) / 100 from the window's first
// draw, and the pressure behind the shutter with it, since it is the
// patient's resistance times the flow before the closure. The file was made
// from the lung model's patient: Raw 0.15 kPa·s/L (K1, no Rohrer term),
// quiet breathing of 0.6 L every 4 s; so the window finds 0.15 kPa·s/L
// whatever f1, and Gaw 1 / 0.15 = 6.7 L/(kPa·s), within the rounding of
// the closures' few counts of pressure. The window seeds its generator
// from the clock, so each trial here seeds it: seed 5489 draws
// r1 mod 75 = 39, f1 = 1.14, with r2 mod 50 = 2 after it (the pressure's
// old factor 0.52 read Raw 0.01); seed 19271 draws 25 and 49, the
// recording almost as made.
TEST_F(ShutterInProgram, TheDemonstrationReplaysToThePatientsResistance) {
  constexpr double RawKpaSpL = 0.15;
  Folder.Write("Halvetra.ini", "[Hardware]\nInstall=1\nMode=5\n");
  Start();
  TMeasure* window = OpenShutter();
  ASSERT_NE(window, nullptr);
  const auto clock = std::make_shared<TManualLinkClock>();
  window->Link().SetClock(clock);
  const struct {
    unsigned Seed;
    unsigned FlowDraw, PressureDraw;
  } trials[] = {{std::mt19937::default_seed, 39, 2}, {19271u, 25, 49}};
  for (const auto& trial : trials) {
    SCOPED_TRACE(trial.Seed);
    std::mt19937 draws(trial.Seed);
    ASSERT_EQ((draws() & 0x7FFFFFFF) % 75, trial.FlowDraw);
    ASSERT_EQ((draws() & 0x7FFFFFFF) % 50, trial.PressureDraw);
    window->TrialSlots().SeedRandom(trial.Seed);
    ASSERT_TRUE(Route(CM_START));
    ASSERT_TRUE(WaitFor([&] { return window->IsRunning(); }, 5000)) << "the deferred start";
    for (int step = 0; step < 20000 && window->IsRunning(); ++step) {
      clock->Advance(10);
      QApplication::processEvents();
    }
    if (window->IsRunning()) {
      ASSERT_TRUE(Route(CM_STOP));
    }
    ASSERT_FALSE(window->IsRunning());
    const short slot = window->Data().TrialIndex;
    const float* results = window->Buffers().GetActualBuffer(MEASURE_SHUTTER, slot);
    EXPECT_GT(window->Buffers().GetBufferSize(MEASURE_SHUTTER, slot), 2) << "a curve";
    EXPECT_NEAR(results[0], RawKpaSpL, 0.1 * RawKpaSpL) << "Raw";
    EXPECT_NEAR(results[3], 1.0f / results[0], 1e-3f) << "Gaw";
    EXPECT_TRUE(window->HasUnsavedResults());
    window->GetView().RedrawScreenBmp();
    SavePicture(*window->window(), "shutter-demo-in-program-" + std::to_string(slot) + ".png");
  }
}

}  // namespace

