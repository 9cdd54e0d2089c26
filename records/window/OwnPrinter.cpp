/*
 * Prints a printout through a QPrinter. TApxPrintout maps each page onto a logical window 800
 * units wide, scaled by the header's factors, and has its manager count and paint the pages.
 * TOwnPrinter runs the job over the chosen page range, shows an abort dialog with progress, and
 * maps failures to message texts. When the device names an output file, it writes a PDF through a
 * partial file that is renamed into place. Print is the entry point; Run paints and sets Error,
 * which Print and PrintToFile report.
 */
#include "records/window/OwnPrinter.h"

#include "platform/basekit/Message.h"
#include "records/window/OwnPrinterAbortDlg.h"
#include "platform/basekit/ui/PainterSurface.h"

#include <QPageSetupDialog>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QWidget>

#include <cmath>
#include <system_error>

// The logical width is 800 times the header's x factor, and the height keeps the page's
// proportions. With factor 1 and a page of 4800 by 6800 pixels, the window is 800 by 1133; a page
// of no width gives a window of no height.
QRect TApxPrintout::PageWindow(const QRect& page) const {
  float fx = 1.0f, fy = 1.0f;
  Manager.Header().GetFactors(fx, fy);
  const int width = static_cast<int>(std::lround(800.0 * static_cast<double>(fx)));
  const int height = page.width() > 0 ? static_cast<int>(std::lround(static_cast<double>(width) * page.height() / page.width())) : 0;
  return {0, 0, width, height};
}

void TApxPrintout::Prepare(QPainter& painter, const QRect& page) const {
  // A printer's paint engine outlives the job and keeps the pen and brush
  // the job before last drew with, while a painter begun anew takes its
  // black pen to be in force already and never sends it: the first texts
  // of the page would come out in the last curve's colour. Each page sends
  // its starting pen and brush for certain.
  painter.setPen(Qt::NoPen);
  painter.setPen(QPen(Qt::black));
  painter.setBrush(Qt::SolidPattern);
  painter.setBrush(Qt::NoBrush);
  // The transform is cleared and the page rectangle mapped onto the logical window, so the manager
  // draws in window units whatever the device's resolution.
  painter.resetTransform();
  painter.setViewport(page);
  painter.setWindow(PageWindow(page));
}

short TApxPrintout::BeginPrinting(QPainter& painter, const QRect& page) {
  Prepare(painter, page);
  TPainterSurface surface(painter);
  // The count is taken for the same window height the pages are later painted into.
  return Manager.GetPageCount(surface, PageWindow(page).height());
}

void TApxPrintout::PrintPage(QPainter& painter, const QRect& page, short number, short pages) {
  Prepare(painter, page);
  TPainterSurface surface(painter);
  Manager.Paint(surface, number, pages);
}

// Paints a page into an image that is thrown away, so what the manager carries from page to page
// moves on without reaching the device; here the window itself is the viewport, one unit to a
// pixel.
void TApxPrintout::LayOutPage(const QRect& page, short number, short pages) {
  const QRect window = PageWindow(page);
  QImage scratch(window.size(), QImage::Format_RGB32);
  QPainter painter(&scratch);
  PrintPage(painter, window, number, pages);
}

TOwnPrinter::TOwnPrinter(const TMessage& texts) : Texts(texts) {}

bool TOwnPrinter::Setup(QWidget* parent) {
  QPageSetupDialog dialog(&Device, parent);
  return dialog.exec() == QDialog::Accepted;
}

// Maps an error to the id of its text; General and any value not listed take the general text.
int TOwnPrinter::ErrorText(TError error) {
  switch (error) {
  case TError::None: return 0;
  case TError::OutOfMemory: return 194;
  case TError::OutOfDisk: return 195;
  case TError::AppAbort: return 196;
  case TError::UserAbort: return 197;
  case TError::General: break;
  }
  return 198;
}

void TOwnPrinter::ReportError(TError error, const std::string& title) const {
  if (error == TError::None)
    return;
  Texts.MessageBoxText(Texts.Format(ErrorFormatText, {title, Texts.LoadStringA(ErrorText(error))}), ErrorCaptionText,
                       TMessageIcon::Stop);
}

bool TOwnPrinter::Run(TApxPrintout& printout) {
  QPainter painter;
  if (!painter.begin(&Device)) {
    Error = TError::General;
    return false;
  }
  const QRect page = Device.pageLayout().paintRectPixels(Device.resolution());
  const short pages = printout.BeginPrinting(painter, page);
  short first = 1, last = pages;
  // A range counts only when one was chosen with a start page, and both ends are held inside the
  // document: with 5 pages, 3 to 9 prints 3 to 5, and 7 to 8 prints page 5 alone.
  if (Device.printRange() == QPrinter::PageRange && Device.fromPage() > 0) {
    first = static_cast<short>(std::min<int>(Device.fromPage(), pages));
    last = static_cast<short>(std::clamp<int>(Device.toPage(), first, pages));
  }
  // The note of a page goes on from the page before: earlier pages of a
  // range are laid out without being printed.
  for (short p = 1; p < first; ++p)
    printout.LayOutPage(page, p, pages);
  if (Abort)
    Abort->SetNumber(TOwnPrinterAbortDlg::LastPageId, last);
  for (short p = first; p <= last; ++p) {
    // Every page after the first needs a new device page; a refusal ends the job as out of disk.
    if (p > first && !Device.newPage()) {
      Error = TError::OutOfDisk;
      break;
    }
    if (Abort)
      Abort->SetNumber(TOwnPrinterAbortDlg::PageId, p);
    printout.PrintPage(painter, page, p, pages);
    // A cancel stops the job after the page in hand.
    const bool goOn = PageDone ? PageDone(p, last) : true;
    if (!goOn || (Abort && Abort->Cancelled())) {
      Error = TError::UserAbort;
      break;
    }
  }
  // A failing end is recorded only when nothing failed before, so the first cause is the one
  // reported.
  if (!painter.end() && Error == TError::None)
    Error = TError::OutOfDisk;
  return Error == TError::None;
}

// A cancelled print dialog returns false with Error still None, so nothing is reported.
bool TOwnPrinter::Print(QWidget* parent, TApxPrintout& printout, bool prompt) {
  Error = TError::None;
  if (prompt) {
    QPrintDialog dialog(&Device, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
      return false;
  }
  std::unique_ptr<TOwnPrinterAbortDlg> abort;
  if (ShowAbortDialog) {
    abort = std::make_unique<TOwnPrinterAbortDlg>(Texts, parent, printout.GetTitle(), Device.printerName().toStdString(),
                                                  Device.outputFileName().toStdString());
    abort->show();
    Abort = abort.get();
    printout.GetManager().Progress = [this](int value) {
      if (Abort)
        Abort->PrintProgress(value);
    };
  }
  // A real print sends its progress steps; a preview never does.
  const bool quiet = printout.GetManager().Header().NoProgress;
  printout.GetManager().Header().NoProgress = !ShowAbortDialog;
  if (parent)
    parent->setEnabled(false);
  const QString target = Device.outputFileName();
  bool printed = false;
  if (!target.isEmpty()) {
    printed = PrintToFile(printout, target.toStdString());
  } else {
    printed = Run(printout);
    ReportError(Error, printout.GetTitle());
  }
  if (parent)
    parent->setEnabled(true);
  // The progress flag and callback are put back before the abort dialog is destroyed at return, so
  // no progress reaches a dialog that is gone.
  printout.GetManager().Header().NoProgress = quiet;
  printout.GetManager().Progress = nullptr;
  Abort = nullptr;
  return printed;
}

// The PDF is written beside the target with a .part suffix and renamed over it only when the whole
// job succeeded; a failed or cancelled job removes the partial file and leaves the target alone,
// and a failed rename counts as a general error.
bool TOwnPrinter::PrintToFile(TApxPrintout& printout, const std::filesystem::path& file) {
  Error = TError::None;
  std::filesystem::path partial = file;
  partial += ".part";
  Device.setOutputFormat(QPrinter::PdfFormat);
  Device.setOutputFileName(QString::fromStdString(partial.string()));
  Device.setDocName(QString::fromStdString(printout.GetTitle()));
  bool printed = Run(printout);
  Device.setOutputFileName({});
  std::error_code ignored;
  if (printed) {
    std::error_code renamed;
    std::filesystem::rename(partial, file, renamed);
    if (renamed) {
      Error = TError::General;
      printed = false;
    }
  }
  if (!printed) {
    std::filesystem::remove(partial, ignored);
    ReportError(Error, printout.GetTitle());
  }
  return printed;
}
