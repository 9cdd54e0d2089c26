// How long the program takes from its process start to the main window on
// screen, without the greeting's two-second minimum. Each run starts this
// program again as a child in a fresh working folder; the child builds the
// application with a clock that does not wait, and writes one byte as soon
// as the main window is exposed. Beside it, in the same run, the same road
// for a bare Qt Widgets program that shows an empty maximised main window:
// the floor any start stands on, which the program's start is measured
// against (absolute times on a shared machine move by twice). The fair
// floor is shell_start_comparable beside this program: Qt Widgets alone,
// showing what the program shows at its start; the bare floor carries the
// program's libraries, as it is this benchmark itself.
//
//   shell_start_benchmark            runs the measurement (offscreen)
//   shell_start_benchmark --child F  one start in the working folder F
//   shell_start_benchmark --bare F   one start of the bare program

#include "shell/app/HalvetraApp.h"
#include "shell/app/MainFrame.h"
#include "testing/RecordingSink.h"
#include "testing/TemporaryFolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string SelfPath;
std::string ComparablePath;

class TNoWaitClock final : public TClock {
public:
  TTime Now() const override { return TTime::zero(); }
  void WaitUntil(TTime) override {}
};

// Waits for the window on screen and tells the parent the processor time
// it took to get there: on a busy machine the wall time counts the other
// programs' turns too.
int TellShown(const QWidget& window) {
  QElapsedTimer patience;
  patience.start();
  while (!(window.windowHandle() && window.windowHandle()->isExposed()) && patience.elapsed() < 5000)
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  timespec cpu{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
  const double seconds = static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) * 1e-9;
  if (::write(STDOUT_FILENO, &seconds, sizeof seconds) != sizeof seconds)
    return 1;
  return 0;
}

int RunChild(int argc, char** argv) {
  std::filesystem::current_path(argv[2]);
  QApplication qt(argc, argv);
  TNoWaitClock clock;
  TRecordingSink sink;
  TAppOptions options;
  options.CommandLine = "-d";
  options.Clock = &clock;
  options.Sink = &sink;
  THalvetraApp app(std::move(options));
  app.InitMainWindow();
  return TellShown(*app.GetFrame());
}

int RunBareChild(int argc, char** argv) {
  std::filesystem::current_path(argv[2]);
  QApplication qt(argc, argv);
  QMainWindow window;
  window.showMaximized();
  return TellShown(window);
}

struct TStart {
  double WallSeconds = -1;  // from spawning the child to its answer; negative when it failed
  double CpuSeconds = -1;   // the processor time the child took to its window
};

// One start of the child: `--child` the program, `--bare` the bare Qt
// program; with `comparable` the comparable program instead.
TStart StartOnce(const char* mode, bool comparable = false) {
  TTemporaryFolder folder;
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0)
    return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  const std::string folderText = folder.Path().string();
  char* childArgv[] = {SelfPath.data(), const_cast<char*>(mode), const_cast<char*>(folderText.c_str()), nullptr};
  char* comparableArgv[] = {ComparablePath.data(), const_cast<char*>(folderText.c_str()), nullptr};

  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = comparable
                          ? posix_spawn(&child, ComparablePath.c_str(), &actions, nullptr, comparableArgv, environ)
                          : posix_spawn(&child, SelfPath.c_str(), &actions, nullptr, childArgv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  double cpu = -1;
  const bool shown = spawned == 0 && ::read(pipeEnds[0], &cpu, sizeof cpu) == sizeof cpu;
  const auto end = std::chrono::steady_clock::now();
  ::close(pipeEnds[0]);
  int status = 0;
  if (spawned == 0)
    ::waitpid(child, &status, 0);
  if (!shown || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return {};
  return {std::chrono::duration<double>(end - start).count(), cpu};
}

// Each iteration starts the bare program, then the program: the ratios of
// their medians are the program's start in units of the floor, in wall
// time and in processor time.
void StartToMainWindow(benchmark::State& state) {
  StartOnce("--child");  // the first starts warm the file cache
  StartOnce("--bare");
  std::vector<TStart> bare;
  std::vector<TStart> program;
  for (auto _ : state) {
    const TStart floor = StartOnce("--bare");
    const TStart start = StartOnce("--child");
    if (start.WallSeconds < 0 || floor.WallSeconds < 0) {
      state.SkipWithError("a child did not show its main window");
      break;
    }
    bare.push_back(floor);
    program.push_back(start);
    state.SetIterationTime(start.WallSeconds);
  }
  const auto median = [](const std::vector<TStart>& starts, double TStart::*field) {
    std::vector<double> values;
    for (const TStart& s : starts)
      values.push_back(s.*field);
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
  };
  if (!bare.empty()) {
    state.counters["bare_Qt_ms"] = median(bare, &TStart::WallSeconds) * 1000.0;
    state.counters["x_bare_Qt"] = median(program, &TStart::WallSeconds) / median(bare, &TStart::WallSeconds);
    state.counters["cpu_ms"] = median(program, &TStart::CpuSeconds) * 1000.0;
    state.counters["bare_Qt_cpu_ms"] = median(bare, &TStart::CpuSeconds) * 1000.0;
    state.counters["x_bare_Qt_cpu"] = median(program, &TStart::CpuSeconds) / median(bare, &TStart::CpuSeconds);
  }
}
BENCHMARK(StartToMainWindow)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

double MedianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

// Pairs of starts, the comparable program's and the program's, each pair
// one after the other so that both meet the same machine: the median of the
// pairs' ratios is the program's start in units of the fair floor.
void StartAgainstTheComparableProgram(benchmark::State& state) {
  StartOnce("--child");
  StartOnce("", true);
  std::vector<double> wall, cpu, comparableMs;
  for (auto _ : state) {
    const TStart floor = StartOnce("", true);
    const TStart start = StartOnce("--child");
    if (start.WallSeconds < 0 || floor.WallSeconds < 0) {
      state.SkipWithError("a child did not show its main window");
      break;
    }
    wall.push_back(start.WallSeconds / floor.WallSeconds);
    cpu.push_back(start.CpuSeconds / floor.CpuSeconds);
    comparableMs.push_back(floor.WallSeconds * 1000.0);
    state.SetIterationTime(start.WallSeconds);
  }
  state.counters["comparable_ms"] = MedianOf(comparableMs);
  state.counters["x_comparable"] = MedianOf(wall);
  state.counters["x_comparable_cpu"] = MedianOf(cpu);
}
BENCHMARK(StartAgainstTheComparableProgram)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);

void BareQtMainWindow(benchmark::State& state) {
  StartOnce("--bare");
  for (auto _ : state) {
    const TStart start = StartOnce("--bare");
    if (start.WallSeconds < 0) {
      state.SkipWithError("the bare program did not show its main window");
      break;
    }
    state.SetIterationTime(start.WallSeconds);
  }
}
BENCHMARK(BareQtMainWindow)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (argc >= 3 && std::strcmp(argv[1], "--child") == 0)
    return RunChild(argc, argv);
  if (argc >= 3 && std::strcmp(argv[1], "--bare") == 0)
    return RunBareChild(argc, argv);
  SelfPath = std::filesystem::canonical("/proc/self/exe").string();
  ComparablePath = (std::filesystem::path(SelfPath).parent_path() / "shell_start_comparable").string();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
