// How long the program takes from its process start to the main window on
// screen, without the greeting's two-second minimum. Each run starts
// shell_start_child beside this program in a fresh working folder; the
// child builds the application with a clock that does not wait, and writes
// its processor time as soon as the main window is exposed. The child
// loads what the program loads, and not this benchmark's own library.
// Beside it, in the same run, the same road for a bare Qt Widgets program
// that shows an empty maximised main window, the same child with `--bare`
// (absolute times on a shared machine move by twice). The fair floor is
// shell_start_comparable: Qt Widgets alone, showing what the program shows
// at its start; the bare floor carries the program's libraries.
//
//   shell_start_benchmark            runs the measurement (offscreen)

#include "testing/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string ChildPath;
std::string ComparablePath;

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
  char* childArgv[] = {ChildPath.data(), const_cast<char*>(mode), const_cast<char*>(folderText.c_str()), nullptr};
  char* comparableArgv[] = {ComparablePath.data(), const_cast<char*>(folderText.c_str()), nullptr};

  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = comparable
                          ? posix_spawn(&child, ComparablePath.c_str(), &actions, nullptr, comparableArgv, environ)
                          : posix_spawn(&child, ChildPath.c_str(), &actions, nullptr, childArgv, environ);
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
  const std::filesystem::path folder = std::filesystem::canonical("/proc/self/exe").parent_path();
  ChildPath = (folder / "shell_start_child").string();
  ComparablePath = (folder / "shell_start_comparable").string();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
