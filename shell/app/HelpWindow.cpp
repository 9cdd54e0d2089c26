#include "shell/app/HelpWindow.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QUrl>

#include <algorithm>

#include <system_error>

namespace {

constexpr QSize HelpSize{640, 720};
// Room for a window manager's title bar above the window, where the frame
// is not known yet (before the first show).
constexpr int TitleBarAllowance = 32;

}  // namespace

THelpWindow::THelpWindow(const QString& caption) {
  setObjectName("HelpWindow");
  setWindowTitle(caption);
  setOpenLinks(true);
  resize(HelpSize);
}

QRect THelpWindow::Placement(QSize wanted, QRect over, QRect area, int frameTop) {
  const int width = std::min(wanted.width(), area.width());
  const int height = std::min(wanted.height(), area.height() - frameTop);
  const int middleX = over.left() + over.width() / 2;
  const int middleY = over.top() + over.height() / 2;
  const int left = std::clamp(middleX - width / 2, area.left(), area.left() + area.width() - width);
  const int top =
      std::clamp(middleY - (height + frameTop) / 2, area.top(), area.top() + area.height() - height - frameTop);
  return {left, top, width, height};
}

void THelpWindow::PlaceOver(const QWidget& mainWindow) {
  const QScreen* screen = mainWindow.screen() ? mainWindow.screen() : QGuiApplication::primaryScreen();
  if (!screen)
    return;
  const int frameTop = std::max(TitleBarAllowance, geometry().top() - frameGeometry().top());
  const QRect place = Placement(HelpSize, mainWindow.frameGeometry(), screen->availableGeometry(), frameTop);
  resize(place.size());
  // A window's position is its frame's: the title bar stays on the screen.
  move(place.topLeft());
}

void THelpWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QTextBrowser::keyPressEvent(event);
}

bool THelpWindow::ShowPage(const std::filesystem::path& page, const QWidget* mainWindow) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(page, ec))
    return false;
  // A window that is not the modal dialog's own would open behind it and
  // take no input while the dialog is up.
  StayAbove(QApplication::activeModalWidget());
  setSource(QUrl::fromLocalFile(QString::fromStdString(page.string())));
  if (!isVisible() && mainWindow)
    PlaceOver(*mainWindow);
  show();
  raise();
  activateWindow();
  return true;
}

void THelpWindow::StayAbove(QWidget* dialog) {
  if (dialog == this)
    dialog = nullptr;
  if (parentWidget() == dialog)
    return;
  if (parentWidget())
    parentWidget()->removeEventFilter(this);
  const QRect place = geometry();
  setParent(dialog, Qt::Window);
  setGeometry(place);
  if (dialog)
    dialog->installEventFilter(this);
}

bool THelpWindow::eventFilter(QObject* watched, QEvent* event) {
  // The dialog goes (a dialog hides before it is destroyed): the help stays
  // up as a window of its own, and the program keeps owning it.
  if (watched == parentWidget() && event->type() == QEvent::Hide) {
    const bool shown = isVisible();
    StayAbove(nullptr);
    if (shown)
      show();
  }
  return QTextBrowser::eventFilter(watched, event);
}
