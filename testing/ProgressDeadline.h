#pragma once

// A deadline for a test that waits on a program driven by a simulator in
// real time: it counts only the time in which the program makes no
// progress (no sample, no byte, no new status). A loaded machine that runs
// the simulator and the program slowly only makes the wait longer; a
// program that has stopped advancing still fails within the stall time.

#include <QElapsedTimer>

#include <cstdint>
#include <functional>

class TProgressDeadline {
public:
  explicit TProgressDeadline(int stallMs);

  // False once `progress` has stood still for the stall time.
  bool Alive(std::uint64_t progress);

private:
  int StallMs;
  std::uint64_t Last = 0;
  QElapsedTimer Since;
};

// Runs the event loop until `done`, or until `progress` stands still for
// `stallMs`; answers `done`.
bool WaitWhileProgressing(const std::function<bool()>& done, const std::function<std::uint64_t()>& progress,
                          int stallMs);
