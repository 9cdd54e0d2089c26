#include "testing/ProgressDeadline.h"

#include <QCoreApplication>

TProgressDeadline::TProgressDeadline(int stallMs) : StallMs(stallMs) { Since.start(); }

bool TProgressDeadline::Alive(std::uint64_t progress) {
  if (progress != Last) {
    Last = progress;
    Since.restart();
  }
  return Since.elapsed() < StallMs;
}

bool WaitWhileProgressing(const std::function<bool()>& done, const std::function<std::uint64_t()>& progress,
                          int stallMs) {
  TProgressDeadline deadline(stallMs);
  while (!done() && deadline.Alive(progress()))
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}
