// A Qt Widgets program that shows at its start what Halvetra shows, the
// start benchmark's fair floor: a greeting with an icon, three lines of
// text and a progress bar set eight times; a main window with an MDI area,
// a menu bar with the tree of Halvetra's main menu (2 menus, 3 submenus,
// 32 commands, 14 separators, each command connected), a tool bar of two
// 24-pixel pictures, a status text and the window icon from two pictures.
// It links Qt Widgets only. Given a working folder, it writes the processor
// time it took to its exposed main window to its standard output, as the
// benchmark's children do.
//
//   shell_start_comparable F

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

#include <time.h>
#include <unistd.h>

#include <array>
#include <filesystem>

namespace {

int Answered = 0;  // the commands' slots have somewhere to count

// Commands and separators in the order of a menu: a number is that many
// commands, 0 a separator, -n a submenu of n commands.
void Fill(QMenu& menu, std::initializer_list<int> layout) {
  for (const int part : layout) {
    if (part == 0) {
      menu.addSeparator();
      continue;
    }
    QMenu* into = &menu;
    if (part < 0)
      into = menu.addMenu(QStringLiteral("Submenu"));
    for (int i = 0; i < (part < 0 ? -part : part); ++i) {
      QAction* action = into->addAction(QStringLiteral("Command %1").arg(i + 1));
      QObject::connect(action, &QAction::triggered, [] { ++Answered; });
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2)
    return 2;
  std::filesystem::current_path(argv[1]);
  QApplication qt(argc, argv);
  QIcon programIcon;
  for (const char* path : {":/comparable/1001-32.png", ":/comparable/1001-64.png"})
    programIcon.addFile(QString::fromLatin1(path));
  QApplication::setWindowIcon(programIcon);

  {
    QDialog greeting;
    auto* layout = new QVBoxLayout(&greeting);
    auto* icon = new QLabel(&greeting);
    icon->setPixmap(programIcon.pixmap(64, 64));
    layout->addWidget(icon);
    for (const char* line : {"Lung function laboratory", "Version 1.0", "Starting"})
      layout->addWidget(new QLabel(QString::fromLatin1(line), &greeting));
    auto* progress = new QProgressBar(&greeting);
    layout->addWidget(progress);
    greeting.show();
    for (int step = 1; step <= 8; ++step) {
      progress->setValue(step * 100 / 8);
      QApplication::processEvents();
    }
  }

  QMainWindow window;
  window.setWindowIcon(programIcon);
  window.setCentralWidget(new QMdiArea(&window));
  // 32 commands, 14 separators, 3 submenus in 2 menus.
  Fill(*window.menuBar()->addMenu(QStringLiteral("&File")), {3, 0, 2, 0, -3, 0, 2, 0, 1, 0, 2, 0, 1});
  Fill(*window.menuBar()->addMenu(QStringLiteral("&Help")),
       {2, 0, -4, 0, 2, 0, 1, 0, -3, 0, 2, 0, 1, 0, 2, 0, 1});
  QToolBar* tools = window.addToolBar(QStringLiteral("Tools"));
  tools->setIconSize(QSize(24, 24));
  for (const char* path : {":/comparable/2107.png", ":/comparable/24310.png"})
    QObject::connect(tools->addAction(QIcon(QString::fromLatin1(path)), QString()), &QAction::triggered,
                     [] { ++Answered; });
  window.statusBar()->showMessage(QStringLiteral("Ready"));
  window.showMaximized();

  QElapsedTimer patience;
  patience.start();
  while (!(window.windowHandle() && window.windowHandle()->isExposed()) && patience.elapsed() < 5000)
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  timespec cpu{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
  const double seconds = static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) * 1e-9;
  return ::write(STDOUT_FILENO, &seconds, sizeof seconds) == sizeof seconds ? 0 : 1;
}
