/*
 * The provocation window: a fixed-size widget that draws the whole sheet through
 * ProvocationPainter from its model, with a step list whose rows are drawn back in window
 * coordinates. Commands and messages arrive through the response table. Clicks on the set-up area
 * or on a column heading open dialogs through the Run* callables the constructor sets. A dose runs
 * in this order: GetNextDose asks for the dose, StartNebulizer builds the link, CmReady and CmStop
 * follow the run, and StepToClient reports a finished step. Closing stops a running nebulizer and
 * tells the client once.
 */
#include "special/provocation/ui/Provocation.h"

#include "common/CommandNumbers.h"
#include "measure/screen/MeasureAnimations.h"
#include "measure/core/MeasureWindow.h"
#include "platform/basekit/ReplacedSettingsMessage.h"
#include "platform/basekit/DdeExport.h"
#include "platform/basekit/Message.h"
#include "platform/basekit/MessageSink.h"
#include "platform/basekit/ui/DdeDialog.h"
#include "platform/basekit/ui/ImagePicture.h"
#include "platform/basekit/ui/PainterSurface.h"
#include "platform/basekit/ui/ScreenFont.h"
#include "platform/basekit/ui/WaitCursor.h"
#include "platform/framework/WindowMessages.h"
#include "platform/portkit/MeasureInterrupt.h"
#include "special/provocation/MeasureNebulizerLink.h"
#include "special/provocation/ProvocationLayout.h"
#include "special/provocation/ProvocationPainter.h"
#include "special/provocation/ProvocationSheet.h"
#include "special/provocation/ProvocationTexts.h"
#include "special/provocation/ui/ProvDialogs.h"
#include "special/provocation/ui/ProvStepDelegate.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QTimer>

#include <cmath>
#include <utility>

namespace {

constexpr unsigned HelpCommand = 9;
// Hovering accepts a heading within this margin, but a click needs an exact hit, with margin 0.
constexpr int HeaderCursorMargin = 5;

}  // namespace

const TResponseTable& TProvocation::ResponseTable() {
  using T = TProvocation;
  // CM_GRID appears both as a command and as a message. CM_ESC_BUTTON leads to the same CmStop as
  // CM_STOP. The table's parent is the base handler's table.
  static constexpr TResponseEntry entries[] = {
      Response::Command<&T::CmHelp>(HelpCommand),
      Response::Message<&T::CmAskHelpContext>(WM_ASK_HELP_CONTEXT),
      Response::Command<&T::CmZoom>(CM_ZOOM),
      Response::Command<&T::CmGridCommand>(CM_GRID),
      Response::Message<&T::CmGrid>(CM_GRID),
      Response::Message<&T::CmReady>(WM_DATA_READY),
      Response::Command<&T::CmStop>(CM_STOP),
      Response::Enabler<&T::CmStopEnable>(CM_STOP),
      Response::Command<&T::CmCancelProv>(CM_CANCEL_PROV),
      Response::Enabler<&T::CmCancelProvEnable>(CM_CANCEL_PROV),
      Response::Enabler<&T::ButtonEnable>(CM_ZOOM),
      Response::Enabler<&T::ButtonEnable>(CM_GRID),
      Response::Enabler<&T::ButtonEnable>(CM_PATIENT_NOTE),
      Response::Enabler<&T::ButtonEnable>(CM_DDE),
      Response::Command<&T::CmStop>(CM_ESC_BUTTON),
      Response::Command<&T::CmDde>(CM_DDE),
      Response::Message<&T::EvCommNotify>(WM_COMMNOTIFY),
  };
  static const TResponseTable table{entries, &TEventHandler::ResponseTable()};
  return table;
}

// The resolution index is chosen from the design width of 800 times the x scale, rounded. For
// example, a scale of 1.25 gives 1000.
TProvocation::TProvocation(float xScale, float yScale, TMessage* texts, std::string iniPath, PREDICTED_DATA patient,
                           QWidget* parent)
    : QWidget(parent), XScale(xScale), YScale(yScale), Texts(texts), IniPath(std::move(iniPath)), Patient(patient),
      ResolutionIndex(ProvocationLayout::ResolutionIndex(static_cast<int>(std::lround(800 * xScale)))),
      Model(IniPath), Run(Model) {
  setObjectName(QStringLiteral("TProvocation"));
  setFixedSize(static_cast<int>(DesignWidth * XScale), static_cast<int>(DesignHeight * YScale));
  // paintEvent covers the whole window, so Qt does not clear the background before each paint. A
  // board image that fails to load leaves Board null.
  setAttribute(Qt::WA_OpaquePaintEvent);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(192, 192, 192));
  setPalette(palette);
  // Mouse tracking delivers moves without a pressed button, which the hand cursor needs.
  setMouseTracking(true);
  Colors.ReadColors(IniPath);
  const QImage board(QStringLiteral(":/pictures/BOARD800_600.png"));
  if (!board.isNull())
    Board = std::make_unique<TImagePicture>("BOARD800_600", board);

  const TRect rect = ProvocationLayout::ListRectOnScreen(ResolutionIndex, XScale, YScale);
  List = new QListWidget(this);
  List->setObjectName(QString::number(ListId));
  List->setGeometry(rect.Left, rect.Top, rect.Width(), rect.Height());
  List->setFont(ScreenFont("Courier New", 11, 700));
  List->setSortingEnabled(false);
  // The rows stand in the headings' cells, which do not scroll sideways.
  List->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  List->setItemDelegate(new TProvStepDelegate(
      [this](QPainter& painter, int row, const QRect& band, bool selected) {
        // The rows are placed in the window's pixels, where the headings are.
        painter.save();
        // The painter arrives in viewport coordinates and is shifted back to the window's. If the
        // viewport starts at (40, 300), window point (50, 310) lands on the viewport's (10, 10).
        painter.translate(-List->viewport()->mapTo(this, QPoint(0, 0)));
        TPainterSurface surface(painter);
        PaintStepRow(surface, row, InWindow(band), selected);
        painter.restore();
      },
      List));
  QObject::connect(List, &QListWidget::currentRowChanged, this, [this](int row) {
    // A cleared list reports row -1, which is stored as 0.
    Model.SelectedLine = static_cast<short>(std::max(row, 0));
    update();
  });

  // The window's accelerator: Esc stops a nebulisation as the stop button
  // does, wherever the focus is inside the window.
  setFocusPolicy(Qt::StrongFocus);
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  // The shortcut is active while the focus is in this window or in any of its children. Its
  // command passes through the table to CmStop.
  escape->setContext(Qt::WidgetWithChildrenShortcut);
  QObject::connect(escape, &QShortcut::activated, this, [this] { SendMessage(this, WM_COMMAND, CM_ESC_BUTTON, 0); });

  GridEnabled = AnimationSettings::ReadGrid(IniPath) != 0;
  // The parameter issues are kept until showEvent, so their boxes appear once the window is
  // visible.
  ParamIssues = Model.ReadSelectedProvParams();
  Model.ReloadSetup();

  // Each dialog callable gives up, returning false or nullopt, when there are no texts, so nothing
  // opens.
  RunSetupDialog = [this] {
    if (!Texts)
      return false;
    TProvSetup dialog(*Texts, this, IniPath, Model.NebulizerReady, MainWindow);
    return dialog.exec() == QDialog::Accepted;
  };
  RunParamDialog = [this](short& code, short& limit) {
    if (!Texts)
      return false;
    TProvParam dialog(*Texts, &code, &limit, this, MainWindow);
    return dialog.exec() == QDialog::Accepted;
  };
  RunDoseDialog = [this](float start, float maximum, bool accumulate, short unit) -> std::optional<float> {
    if (!Texts)
      return std::nullopt;
    // The dose dialog writes into a local copy, which is returned only on OK. Cancel returns
    // nullopt.
    float dose = start;
    TProvInput dialog(*Texts, &dose, maximum, accumulate ? 1 : 0, static_cast<unsigned short>(unit), this,
                      MainWindow);
    if (dialog.exec() != QDialog::Accepted)
      return std::nullopt;
    return dose;
  };
  MakeLink = [this](TMeasureWindow& measure) -> std::unique_ptr<TNebulizerLink> {
    // The link gets the measure window and a delay callback that waits through Colors.MsecDelay.
    return std::make_unique<TMeasureNebulizerLink>(measure, this, [this](int ms) { Colors.MsecDelay(ms); });
  };
  RunDdeDialog = [this](TTDdeDialogStruct& settings) {
    if (!Texts)
      return false;
    TDdeDialog dialog(*Texts, this, settings);
    return dialog.exec() == QDialog::Accepted;
  };
}

TProvocation::~TProvocation() {
  // A nebulizer left spraying would go on dosing the patient.
  if (Model.NebulizerRunning() && Link)
    Run.Stop();
}

// --- What the program drives ------------------------------------------------------------

bool TProvocation::GetGridStatus() const { return AnimationSettings::ReadGrid(IniPath) != 0; }

void TProvocation::ApplyNebulizerSettings(const TNebulizerSettings& settings) {
  Model.Nebulizer = settings;
  // A head output or threshold no nebulizer can have has its default now;
  // the user learns which, before a dose is counted with it.
  ReplacedSettingsMessage::Tell(Texts, "Nebulizer", settings.Replaced);
  update();
}

void TProvocation::AddDataToProvListBox(const std::array<float, 3>& values) {
  Model.AddDataToProvListBox(values);
  FillList();
  update();
}

void TProvocation::ShowStoredSeries(const TProvocationSeries& series) {
  Model.LoadStored(series);
  // The stored series brings its own parameters, so the settings file's issues no longer apply and
  // are dropped.
  ParamIssues.clear();  // the settings file's parameters are not the series'
  FillList();
  update();
}

void TProvocation::ResumeSeries(const TProvocationSeries& series) {
  Model.Resume(series);
  // The parameters are the series' now, and the settings file's with them.
  ParamIssues.clear();
  FillList();
  update();
}

void TProvocation::FillList() {
  // Signals are blocked so that clearing and refilling do not reach currentRowChanged and reset
  // the selected line. The given dose's row goes after every step, at the row number PaintStepRow
  // expects.
  const QSignalBlocker quiet(List);
  List->clear();
  for (const std::string& line : Model.Lines())
    List->addItem(QString::fromStdString(line));
  // What the patient inhaled stands in the list from the moment it is
  // given, so that whoever measures next knows the dose.
  if (const std::optional<TProvStep> given = Model.GivenDose(); given && Texts)
    List->addItem(QString::fromStdString(ProvocationTexts::GivenDoseLine(*Texts, *given)));
}

bool TProvocation::GetNextDose() {
  // The list is refilled whether or not a dose was taken, because the model may have changed
  // either way.
  const bool taken = Model.GetNextDose(RunDoseDialog, [this] { StartNebulizer(); });
  FillList();
  update();
  return taken;
}

std::string TProvocation::LimitCrossedText() const {
  return Texts ? ProvocationTexts::LimitCrossedText(*Texts, Model) : std::string();
}

std::string TProvocation::GivenDoseText() const {
  return Texts ? ProvocationTexts::GivenDoseText(*Texts, Model) : std::string();
}

// Nothing happens without a linked measure window or while the nebulizer runs. Each start builds a
// new link owned here, and the run gets only a raw pointer to it. The countdown is cleared only
// when the start succeeds.
void TProvocation::StartNebulizer() {
  TMeasureWindow* measure = Model.Steps().LinkedMeasure;
  if (!measure || Model.NebulizerRunning())
    return;
  Link = MakeLink(*measure);
  Run.SetLink(Link.get());
  if (Run.Start())
    Countdown.clear();
  update();
}

TResult TProvocation::CmReady(TParam1 hundredths, TParam2 mouthPressure) {
  // The mouth pressure is read from the low 32 bits as signed, so 0xFFFFFFF6 becomes -10.
  const TNebulizerRun::TReady ready =
      Run.Ready(static_cast<unsigned>(hundredths), static_cast<long>(static_cast<std::int32_t>(mouthPressure)));
  // Returns 0 for a message the run did not handle and 1 otherwise. A single message can update
  // the countdown, stop the run and finish a step.
  if (!ready.Handled)
    return 0;
  if (ready.Countdown) {
    Countdown = *ready.Countdown;
    update();
  }
  if (ready.Stopped) {
    Countdown.clear();
    FillList();
    update();
  }
  if (ready.StepDone)
    StepToClient();
  return 1;
}

void TProvocation::CmStop() {
  // A stop while nothing runs changes nothing. Any other stop refreshes the list, but only a
  // complete step is reported to the client.
  const TNebulizerRun::TStopped stopped = Run.Stop();
  if (stopped == TNebulizerRun::TStopped::NotRunning)
    return;
  Countdown.clear();
  FillList();
  update();
  if (stopped == TNebulizerRun::TStopped::Complete)
    StepToClient();
}

void TProvocation::StepToClient() {
  if (Client)
    SendMessage(Client, WM_COMMAND, CM_PROVOCATION_STEP, 0);
}

void TProvocation::CmStopEnable(TCommandEnabler& enabler) {
  // When disabled, the command is given a reason text, unless there are no texts.
  constexpr int NothingRunsText = 9899;
  enabler.Enable(Model.NebulizerRunning());
  if (!enabler.GetEnabled() && Texts)
    enabler.SetReason(Texts->LoadStringA(NothingRunsText));
}

// Zoom, grid, patient note and DDE export stay disabled while the nebulizer runs.
void TProvocation::ButtonEnable(TCommandEnabler& enabler) { enabler.Enable(!Model.NebulizerRunning()); }

void TProvocation::CmCancelProv() {
  if (Client)
    SendMessage(Client, WM_CLOSE_CHILD_WINDOWS, 1, 0);
}

void TProvocation::CmCancelProvEnable(TCommandEnabler& enabler) { enabler.Enable(true); }

// Returns 1 for a notification that is not for the linked measure window's device. When the link
// reports an end, CM_STOP is posted rather than sent, so the stop happens after this handler
// returns.
TResult TProvocation::EvCommNotify(TParam1 device, TParam2) {
  TMeasureWindow* measure = Model.Steps().LinkedMeasure;
  if (!measure || !Model.MeasureOpen())
    return 1;
  TMeasureInterrupt& link = measure->Link();
  if (static_cast<int>(device) != link.IdCommDev)
    return 1;
  link.CommNotify(device);
  // The link has named what went wrong; the run stops as the user's stop does.
  if (link.AnyEndFlag())
    PostMessage(this, WM_COMMAND, CM_STOP, 0);
  return 0;
}

// --- Display ----------------------------------------------------------------------------

void TProvocation::CmZoom() {
  // The zoom cycles 0, 1, 2 and back to 0.
  Model.ZoomState = static_cast<short>((Model.ZoomState + 1) % 3);
  update();
}

TResult TProvocation::CmGrid(TParam1, TParam2) {
  // In help mode the grid is not toggled and 0 is returned. Otherwise the new state is written to
  // the settings file.
  if (GetHelpContext())
    return 0;
  GridEnabled = !GridEnabled;
  AnimationSettings::WriteGrid(IniPath, GridEnabled ? 1 : 0);
  update();
  return 1;
}

void TProvocation::CmGridCommand() {
  if (GetHelpContext())
    return;
  // The command path also tells the client that the grid changed. The message path alone does not.
  CmGrid(0, 0);
  if (Client)
    SendMessage(Client, WM_GRID_CHANGED, 0, 0);
}

TProvPaintContext TProvocation::PaintContext() const {
  // *Texts is dereferenced here, so every caller checks Texts first.
  return {Model, *Texts, Patient, Colors, XScale, YScale, ResolutionIndex, GridEnabled, Board.get(), Countdown};
}

void TProvocation::PaintOn(QPainter& painter) {
  TPainterSurface surface(painter);
  PaintOn(surface);
}

void TProvocation::PaintOn(TDrawSurface& surface) {
  // The set-up is read again on every paint, even when there are no texts to paint with.
  Model.ReloadSetup();
  if (!Texts)
    return;
  ProvocationPainter::Paint(surface, PaintContext());
}

TRect TProvocation::InWindow(const QRect& inViewport) const {
  const QRect rect = inViewport.translated(List->viewport()->mapTo(this, QPoint(0, 0)));
  // QRect's right() and bottom() are inclusive, so 1 is added. For example, left 10 with width 100
  // gives right() 109 and an exclusive Right of 110.
  return {rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
}

TRect TProvocation::ListViewport() const { return InWindow(List->viewport()->rect()); }

void TProvocation::PaintStepRow(TDrawSurface& surface, int row, const TRect& band, bool selected) {
  if (!Texts || row < 0)
    return;
  // The rows are the steps, then the dose given since the last of them.
  const std::vector<TProvStep>& steps = Model.StepList();
  const auto index = static_cast<std::size_t>(row);
  // Row number steps.size() is the given dose, when one exists. Rows past it, or that row with no
  // dose given, draw nothing.
  const std::optional<TProvStep> given = index == steps.size() ? Model.GivenDose() : std::nullopt;
  if (index > steps.size() || (index == steps.size() && !given))
    return;
  const TProvStep& step = given ? *given : steps[index];
  // The text colour comes from the list's palette, so a selected row uses the highlighted text
  // colour.
  const QPalette::ColorRole role = selected ? QPalette::HighlightedText : QPalette::Text;
  const QColor colour = List->palette().color(role);
  const TColor text(static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
                    static_cast<std::uint8_t>(colour.blue()));
  ProvocationPainter::WriteStepRow(surface, PaintContext(), step, band.Top, band.Bottom, text);
}

void TProvocation::PaintStepRows(TDrawSurface& surface) {
  // Only rows whose band meets the viewport are drawn, each in window coordinates with its
  // selected state.
  for (int row = 0; row < List->count(); ++row) {
    const QRect band = List->visualItemRect(List->item(row));
    if (band.intersects(List->viewport()->rect()))
      PaintStepRow(surface, row, InWindow(band), List->item(row)->isSelected());
  }
}

void TProvocation::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintOn(painter);
  // The set-up is read as it is painted; what it holds unusable is named
  // once, after the painting.
  if (!Model.SetupIssues().empty())
    QTimer::singleShot(0, this, [this] { ReportIssues(); });
}

void TProvocation::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The parameter issues are shown on every show but cleared after the first, so they appear once.
  if (Texts)
    for (const TParamIssue& issue : ParamIssues)
      Texts->MessageBoxText(ProvocationTexts::IssueText(*Texts, issue, Model), 0, TMessageIcon::Stop);
  ParamIssues.clear();
}

void TProvocation::ReportIssues() {
  if (!Texts)
    return;
  for (const TSetupIssue& issue : Model.SetupIssues()) {
    const std::string text = ProvocationTexts::IssueText(*Texts, issue, Model.Setup().Material);
    if (std::find(Reported.begin(), Reported.end(), text) != Reported.end())
      continue;
    Reported.push_back(text);
    Texts->MessageBoxText(text, 0, TMessageIcon::Stop);
  }
}

// The list's top in screen pixels is divided by the y scale to get design units.
double TProvocation::ListTopInDesign() const {
  return ProvocationLayout::ListRectOnScreen(ResolutionIndex, XScale, YScale).Top / static_cast<double>(YScale);
}

// --- Mouse ------------------------------------------------------------------------------

void TProvocation::MouseMovedTo(QPointF at) {
  // The mouse position is divided by the scales to get design units, which the layout's tests use.
  const double x = at.x() / XScale;
  const double y = at.y() / YScale;
  const double listTop = ListTopInDesign();
  // A stored series keeps its set-up and parameters: nothing to click.
  const bool over = !Model.MeasureOpen() && !Model.IsStored() && !GetHelpContext() &&
                    (ProvocationLayout::InSetupArea(x, y) ||
                     ProvocationLayout::HeaderColumn(x, y, listTop, HeaderCursorMargin) >= 0);
  // The cursor is set or unset only when the hover state flips.
  if (over == HandCursor)
    return;
  HandCursor = over;
  if (over)
    setCursor(Qt::PointingHandCursor);
  else
    unsetCursor();
}

void TProvocation::MousePressedAt(QPointF at) {
  // Measuring, viewing a stored series and help mode disable clicks and reset the cursor.
  if (Model.MeasureOpen() || Model.IsStored() || GetHelpContext()) {
    HandCursor = false;
    unsetCursor();
    return;
  }
  const double x = at.x() / XScale;
  const double y = at.y() / YScale;
  if (ProvocationLayout::InSetupArea(x, y)) {
    HandCursor = false;
    unsetCursor();
    // The dialog's result is ignored: the set-up is reloaded either way. Clearing Reported lets
    // the new set-up's issues be shown again.
    RunSetupDialog();
    Reported.clear();
    Model.ReloadSetup();
    if (Client)
      SendMessage(Client, WM_SHOW_CHILD_WINDOW, ChildIndex, 0);
    update();
    return;
  }
  const double listTop = ListTopInDesign();
  const int column = ProvocationLayout::HeaderColumn(x, y, listTop, 0);
  // A column opens only when the press hits a heading exactly and the last move had set the hand
  // cursor.
  if (column < 0 || !HandCursor)
    return;
  const auto k = static_cast<std::size_t>(column);
  short code = Model.ParamCode(k);
  short limit = Model.Limit(k);
  // The dialog starts from the column's current code and limit. The model changes only on OK.
  if (!RunParamDialog(code, limit))
    return;
  Model.SetParameter(k, code, limit);
  if (Client)
    SendMessage(Client, WM_SHOW_CHILD_WINDOW, ChildIndex, 0);
  update();
}

void TProvocation::mouseMoveEvent(QMouseEvent* event) { MouseMovedTo(event->position()); }

void TProvocation::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    MousePressedAt(event->position());
}

// --- Commands ---------------------------------------------------------------------------

void TProvocation::CmDde() {
  // DDE export is refused while the nebulizer runs. The wait cursor lasts for the sending.
  if (Model.NebulizerRunning() || !Texts)
    return;
  DdeExport::CmDde(
      Texts, IniPath, RunDdeDialog,
      [this](TDDE& dde) {
        const TWaitCursor wait;
        return ProvocationSheet::SendDataToExcel(ProvocationSheet::Rows(Model, *Texts, Patient), dde);
      },
      WorkbookFolder);
}

void TProvocation::CmHelp() {
  if (MainWindow)
    SendMessage(MainWindow, WM_SHOW_HELP, HelpId, 0);
}

void TProvocation::CmAskHelpContext(TParam1 id, TParam2) {
  if (MainWindow)
    SendMessage(MainWindow, WM_SHOW_HELP, id, 0);
}

bool TProvocation::GetHelpContext() const {
  // The client answers for the application; a client that cannot (none, or
  // one that answers 0) leaves the question to the main window.
  if (Client && SendMessage(Client, WM_GET_HELP_MODE) != 0)
    return true;
  return MainWindow && SendMessage(MainWindow, WM_GET_HELP_MODE) != 0;
}

bool TProvocation::CanClose() {
  if (Model.NebulizerRunning() && Link)
    CmStop();
  // The program stores the stages once per window.
  if (!Closed && Client) {
    Closed = true;
    StayOpen = false;
    SendMessage(Client, WM_COMMAND, CM_PROVOCATION_CLOSED, 0);
    // Kept (the user cancelled the question about the stages): the next
    // closing asks again.
    if (std::exchange(StayOpen, false)) {
      Closed = false;
      return false;
    }
  }
  return true;
}

void TProvocation::closeEvent(QCloseEvent* event) {
  if (CanClose())
    event->accept();
  else
    event->ignore();
}
