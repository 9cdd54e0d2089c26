// One start for the start benchmark (shell_start_benchmark), in a process
// that loads what the program loads and no more: the benchmark's own
// library stays out of the start it measures.
//
//   shell_start_child --child F  one start of the program in the working folder F
//   shell_start_child --bare F   one start of a bare Qt program (an empty
//                                maximised main window)
//
// The program's start uses a clock that does not wait (no two-second
// greeting). Each writes the processor time it took to its exposed main
// window to its standard output, as the benchmark reads it.

#include "shell/app/HalvetraApp.h"
#include "shell/app/MainFrame.h"
#include "platform/basekit/MessageSink.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QWindow>

#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// Answers every message at once as Enter would, so that no message box
// waits; the program's start is measured, not a reader's. It stands here,
// not the tests' recording sink, so that the child links no test library
// the program does not load.
class TEnterSink final : public TMessageSink {
public:
  int Show(const TUserMessage&) override { return 1; }  // IDOK
};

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
  TEnterSink sink;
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

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (argc >= 3 && std::strcmp(argv[1], "--child") == 0)
    return RunChild(argc, argv);
  if (argc >= 3 && std::strcmp(argv[1], "--bare") == 0)
    return RunBareChild(argc, argv);
  return 2;
}
