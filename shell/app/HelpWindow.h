#pragma once

// The window that shows the help pages.

#include <QTextBrowser>

#include <filesystem>

class THelpWindow final : public QTextBrowser {
public:
  explicit THelpWindow(const QString& caption);

  // Shows the page and brings the window up; false when the page is missing.
  // Asked from a modal dialog, the window stands above that dialog (a
  // window of its own that the dialog does not block) until it closes.
  // A window that is not shown yet opens over `mainWindow`, whole inside
  // the screen area that window stands on, title bar included.
  bool ShowPage(const std::filesystem::path& page, const QWidget* mainWindow = nullptr);

  // Where a help window of `wanted` size opens over a main window whose
  // frame is `over`, inside `area` (the screen's available area):
  // centred over the main window, moved and shrunk into the area, with
  // `frameTop` pixels left above it for the title bar. The result is the
  // frame's top left corner and the window's size.
  static QRect Placement(QSize wanted, QRect over, QRect area, int frameTop);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Escape closes the help, as it closes a dialog.
  void keyPressEvent(QKeyEvent* event) override;

private:
  void StayAbove(QWidget* dialog);
  void PlaceOver(const QWidget& mainWindow);
};
