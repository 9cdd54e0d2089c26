/*
 * Hosts the measurement logic of TMeasureCore in a fixed-size Qt widget. TView adapts each drawing
 * and control request of the logic either to the screen object or to this window's edit, list,
 * note and combo box controls. The constructor always builds the screen and the view; when no
 * message texts are given, the window stays inert and skips its settings, parameter list, controls
 * and BTPS panel. SetupWindow fills the controls and restores the saved state after construction.
 * DestroyObjects stops the acquisition, writes the closing settings in one batch and frees the
 * owned children, once at most. Mouse moves and clicks pass a HotState snapshot to the hot area
 * logic, and the window acts on the result.
 */
#include "measure/window/Measure.h"

#include "common/CommandNumbers.h"
#include "measure/window/Btps.h"
#include "measure/results/BtpsRecord.h"
#include "measure/core/HotAreas.h"
#include "measure/window/MeasureFrameScreen.h"
#include "measure/window/ParamDialog.h"
#include "measure/results/ParamList.h"
#include "measure/window/ParamListView.h"
#include "measure/window/RhinoDialogs.h"
#include "measure/core/RhinoSettings.h"
#include "measure/window/SmallControls.h"
#include "platform/basekit/Message.h"
#include "platform/basekit/ReplacedSettingsMessage.h"
#include "platform/basekit/ui/DdeDialog.h"
#include "common/BinaryStream.h"
#include "common/KindTraits.h"
#include "platform/framework/Profile.h"
#include "platform/framework/ProfileBatch.h"
#include "predicted/EquationSetNames.h"

#include <QApplication>
#include <QEventLoop>
#include <QCloseEvent>
#include <QCursor>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>

#include <cmath>

// Messages go to whichever handler the link holds at the time of the call.
TResult TMeasureClientLink::SendToClient(unsigned msg, TParam1 wParam, TParam2 lParam) {
  return SendMessage(ClientHandler.Get(), msg, wParam, lParam);
}

// The parameter list, once created, also gets the new main window as a help target.
void TMeasure::SetMainWindow(TEventHandler* mainWindow) {
  MainWindowHandler = mainWindow;
  if (TParamList* list = GetParamList())
    list->SetHelpTargets(ClientHandler.Get(), mainWindow);
}

TResult TMeasureClientLink::SendToMainWindow(unsigned msg, TParam1 wParam, TParam2 lParam) {
  return SendMessage(MainWindowHandler.Get(), msg, wParam, lParam);
}

// What the logic asks of the window: the drawing goes to the screen, the
// rest to the window's controls.
class TMeasure::TView final : public TMeasureView {
public:
  // Holds a reference to its window. The window owns it through ViewPort, and its destructor
  // detaches it with SetView(nullptr).
  explicit TView(TMeasure& window) : W(window) {}

  void SetCurrentFactor() override { W.Screen->SetCurrentFactor(); }
  void CopyScreen() override { W.Screen->CopyScreen(); }
  void DeleteScreenBmp() override { W.Screen->DeleteScreenBmp(); }
  void RedrawScreenBmp() override { W.Screen->RedrawScreenBmp(); }
  void ClearMeasureScreen() override { W.Screen->ClearMeasureScreen(); }
  void ClearVolumeScreen() override { W.Screen->ClearVolumeScreen(); }
  void DrawCurve(short trial, short index, bool final) override { W.Screen->DrawCurve(trial, index, final); }
  void DrawPressureCurve(short line, short index) override { W.Screen->DrawPressureCurve(line, index); }
  void WriteLargeParam(float value) override { W.Screen->WriteLargeParam(value); }
  void UpdateTableTitle() override { W.Screen->UpdateTableTitle(); }
  // The BTPS panel converts its values before the screen does, and the screen's answer is the
  // result.
  bool RefreshMeasureUnit(short unitSystem) override {
    if (W.Btps)
      W.Btps->ConvertBTPSData(unitSystem);
    return W.Screen->RefreshMeasureUnit(unitSystem);
  }
  void RebuildToolTipObjects() override { W.Screen->RebuildToolTipObjects(); }
  void MeasurePaint() override { W.Screen->MeasurePaint(); }
  void InvalidateScreen() override { W.Screen->InvalidateScreen(); }
  void DrawMetronome(short state) override { W.Screen->DrawMetronome(state); }
  void DrawShutterPoint(short index) override { W.Screen->DrawShutterPoint(index); }
  void WriteBreathingRate(int x, int y, const std::string& text) override {
    W.Screen->WriteBreathingRate(x, y, text);
  }
  bool LoadCake(short age, bool anyPredicted) override { return W.Screen->LoadCake(age, anyPredicted); }
  bool InitCake(short age, float predictedL) override { return W.Screen->InitCake(age, predictedL); }
  void MoveFlame(short age) override { W.Screen->MoveFlame(age); }
  void FlameOff(short age, float referenceVolumeL, float volumeL) override {
    W.Screen->FlameOff(age, referenceVolumeL, volumeL);
  }
  void CloseCake() override { W.Screen->CloseCake(); }
  void ShowSequenceText(int left, int top, int right, int bottom, const std::string& text) override {
    W.Screen->ShowSequenceText(left, top, right, bottom, text);
  }
  void ClearWorkArea() override { W.Screen->ClearWorkArea(); }
  void ShowSearchProgress(const std::string& text) override { W.Screen->ShowSearchProgress(text); }
  void SetStatusText(const std::string& text) override { W.Screen->SetStatusText(text); }

  // The placement holds edges, converted here to a size; {10, 20, 110, 220} gives a list 100 wide
  // and 200 high.
  void PlaceParamList(const TListPlacement& p, bool redraw) override {
    if (!W.ListView)
      return;
    W.ListView->setGeometry(p.Left, p.Top, p.Right - p.Left, p.Bottom - p.Top);
    if (redraw)
      W.ListView->update();
  }
  void ShowParamList(bool visible) override {
    if (W.ListView)
      W.ListView->setVisible(visible);
  }
  void RefreshParamList() override {
    if (W.ListView)
      W.ListView->Refresh();
  }
  void ShowListScrollBar(bool visible) override {
    if (W.ListView)
      W.ListView->setVerticalScrollBarPolicy(visible ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  }
  void SetNoteEditText(const std::string& text) override {
    if (W.NoteEdit)
      W.NoteEdit->setText(QString::fromStdString(text));
  }
  std::string GetNoteEditText() const override {
    return W.NoteEdit ? W.NoteEdit->text().toStdString() : std::string();
  }
  // The QPointer is null once the note is gone, so a second call deletes nothing.
  void DropNotes() override {
    if (W.NoteWindow)
      delete W.NoteWindow.data();
    if (W.NoteButton)
      W.NoteButton->ShowOpen(false);
  }
  // Any open note is dropped first, so at most one note window exists, and the button shows it as
  // open.
  void ShowNoteWindow(const std::string& text) override {
    DropNotes();
    auto* note = new TPrePostNote(QString::fromStdString(text), &W);
    note->setGeometry(W.Scaled(106, 59, 489, 75));
    note->show();
    W.NoteWindow = note;
    if (W.NoteButton)
      W.NoteButton->ShowOpen(true);
  }
  bool IsNoteWindowOpen() const override { return !W.NoteWindow.isNull(); }
  // Gives -1 when the list was never created, as in a stage view.
  short GetPredictedSelection() const override {
    return W.PredictedList ? static_cast<short>(W.PredictedList->currentIndex()) : short{-1};
  }
  // Any cursor number not in the switch restores the window's default cursor.
  void SetCursor(int cursor) override {
    switch (cursor) {
    case CursorCurveLarge: W.setCursor(Qt::PointingHandCursor); break;
    case CursorCurveSmall: W.setCursor(TParamListView::ZoomCursor()); break;
    case CursorTableTitle: W.setCursor(Qt::WhatsThisCursor); break;
    default: W.unsetCursor(); break;
    }
  }
  void Beep() override { QApplication::beep(); }
  // Gives nothing without message texts or when the dialog is not accepted.
  std::optional<TRhinoProvocationEntry> RunRhinoProvocationDialog() override {
    if (!W.Messages)
      return std::nullopt;
    TRhinoProv dialog(*W.Messages, &W, W.GetIniFile());
    if (dialog.exec() != QDialog::Accepted)
      return std::nullopt;
    return dialog.Entry();
  }
  bool RunParamDialog() override {
    if (!W.Messages)
      return false;
    TParam dialog(*W.Messages, &W, W.Data().ShownKind, W.Tables().ParamsStruct);
    return dialog.exec() == QDialog::Accepted;
  }
  // Qt stacks override cursors, so each call with true needs one call with false to undo it.
  void SetHourGlass(bool on) override {
    if (on)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  }

private:
  TMeasure& W;
};

// The window is inert when text is null; it then stops after the screen and the view are made.
TMeasure::TMeasure(float xScale, float yScale, short measureType, TMessage* text, std::string_view iniFile,
                   short languageWord, const PREDICTED_DATA& patient, QWidget* parent, float paramListFactor,
                   bool stageView, TEventHandler* client, std::shared_ptr<TSharedMeasureState> shared)
    : QWidget(parent),
      TMeasureClientLink(client),
      TMeasureCore(text, this, static_cast<unsigned short>(measureType), std::move(shared)),
      XScale(xScale),
      YScale(yScale),
      LanguageWord(languageWord),
      Inert(text == nullptr) {
  Data().LastSentData = 0;
  Data().pThis = this;
  setObjectName(QString::number(WindowId));
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The size never changes: the design size times the scales.
  setFixedSize(static_cast<int>(TMeasureWindow::DesignWidth * XScale),
               static_cast<int>(TMeasureWindow::DesignHeight * YScale));
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(192, 192, 192));
  setPalette(palette);
  // The screen and the view come before the inert return, so painting and the view work in both
  // cases.
  Screen = MakeMeasureScreen(*this);
  ViewPort = std::make_unique<TView>(*this);
  SetView(ViewPort.get());
  if (Inert)
    return;

  ProvocationState().StageView = stageView;
  SetIniFile(iniFile);
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen, a width of 800 is assumed.
  Switches().ScreenIndex = TMeasureCommands::ScreenIndexOf(screen ? screen->geometry().width() : 800);
  // The list is placed for the width the window's factors stand for.
  Switches().ScreenWidthPx = static_cast<int>(std::lround(800.0f * XScale));
  Switches().ScreenFactors = {XScale, YScale};
  ReadWindowSettings();

  CreateParamList(languageWord, paramListFactor);
  ListView = new TParamListView(*ParamList, this);
  // The hot areas (the small curve, the table's title) change the cursor
  // as the mouse passes, and a click acts on the area it is over.
  setMouseTracking(true);
  // A stage view exports too: its tool bar keeps the export button.
  SpreadsheetExport().RunDdeDialog = [this](TTDdeDialogStruct& settings) {
    TDdeDialog dialog(*GetMessages(), this, settings);
    return dialog.exec() == QDialog::Accepted;
  };
  // The note edit, note button and predicted list exist only outside a stage view; every use of
  // them checks for null.
  if (!ProvocationState().StageView)
    CreateControls();
  Screen->SetCurrentFactor();
  Switches().MeasureScreen = 1;
  // The panel starts with unit 0, and paintEvent draws its labels from then on.
  Btps = std::make_unique<TBTPS>(XScale, YScale, this, text, iniFile, short{0});
  Link().SetPredictedData(patient);
  ReadParmsStruct(GetIniFile(), Tables().ParamsStruct);
}

// The view is detached after DestroyObjects, which may still reach the screen through it.
TMeasure::~TMeasure() {
  DestroyObjects();
  SetView(nullptr);
}

// Truncates each product; (106, 35, 489, 25) at 1.6 and 1.3333 gives (169, 46, 782, 33).
QRect TMeasure::Scaled(int left, int top, int width, int height) const {
  return {static_cast<int>(static_cast<float>(left) * XScale), static_cast<int>(static_cast<float>(top) * YScale),
          static_cast<int>(static_cast<float>(width) * XScale), static_cast<int>(static_cast<float>(height) * YScale)};
}

void TMeasure::CreateControls() {
  NoteEdit = new TNoteEdit(this);
  NoteEdit->setGeometry(Scaled(106, 35, 489, 25));
  // textEdited fires only on the user's typing, so ShowNote's setText sends no change
  // notification.
  QObject::connect(NoteEdit, &QLineEdit::textEdited, NoteEdit, [this] {
    Dispatch(TMeasureCommands::ControlNotify(TMeasureCommands::NoteEditId, TMeasureCommands::EN_CHANGE), 0, 0);
  });
  NoteButton = new WingDingButton(this);
  NoteButton->setGeometry(Scaled(595, 37, 20, 20));
  QObject::connect(NoteButton, &QPushButton::clicked, NoteButton, [this] { DispatchCommand(5401); });
  PredictedList = new TPredictedList(this);
  PredictedList->setGeometry(Scaled(621, 35, 120, 25));
}

// Runs after construction, when the logic's state is known; an inert window has nothing to fill.
void TMeasure::SetupWindow() {
  if (Inert)
    return;
  if (!ProvocationState().StageView && PredictedList) {
    // Filling the list and setting its index emit no signals while blocked; the activated
    // connection below reacts only to the user's choice.
    const QSignalBlocker quiet(PredictedList);
    if (RunsOnRhinomanometer(Data().ShownKind)) {
      for (const int number : {405, 406, 407})
        PredictedList->AddString(QString::fromStdString(Messages->LoadStringA(number)));
      PredictedList->setCurrentIndex(RhinoState().Algorithm);
    } else {
      for (const std::string_view set : EquationSets::Names)
        PredictedList->AddString(QString::fromUtf8(set.data(), static_cast<qsizetype>(set.size())));
      PredictedList->AddString(QString::fromStdString(Messages->LoadStringA(190)));
      PredictedList->setCurrentIndex(ParamList->Predicted().PredictedAlgorithm);
    }
    QObject::connect(PredictedList, &QComboBox::activated, PredictedList, [this] {
      Dispatch(TMeasureCommands::ControlNotify(TMeasureCommands::PredictedListId, TMeasureCommands::CBN_SELCHANGE), 0,
               0);
    });
    VerifyPredictedData();
  }
  // The closing settings are restored in order: cake, list placement, parameter rows and pre/post
  // state.
  if (!ProvocationState().StageView)
    Commands().LoadCake();
  Commands().PlaceListByMode();
  Tables().UpdateParamListBox();
  Commands().RestorePrePost();
  if (!ProvocationState().StageView && !Notes().GetNoteText(0).empty())
    Notes().SetNote(0, Notes().GetNoteText(0));
  // While the BTPS device is measuring, its timer runs and the fields stay disabled.
  if (Run().Btps().BtpsDevice) {
    if (Run().Btps().BtpsMeasuring)
      Run().CreateBTPSTimer();
    Btps->EnableBTPSWindow(!Run().Btps().BtpsMeasuring);
  }
  // The constants are read first, replaced settings reported next, and the fields filled last, so
  // the panel shows what was read.
  Btps->ReadBTPSConstants(1, 25, 50, 1070);
  ReplacedSettingsMessage::Tell(GetMessages(), TBTPS_DATA::Section, Btps->Replaced());
  Btps->SetBTPSData();
  // Missing keys take the defaults passed to GetInt.
  const TProfile log("Creating Measure Log", GetIniFile());
  Data().LogWriteEnable = static_cast<short>(log.GetInt("WriteEnable", 0));
  Data().LogMeasureMode = static_cast<short>(log.GetInt("MeasureMode", 4));
  Data().LogSaveAll = static_cast<short>(log.GetInt("SaveAllMeasurements", 0));
  Screen->RebuildToolTipObjects();
}

// Always allows the close; whether the window stays open is decided through Contract in
// closeEvent.
bool TMeasure::CanClose() {
  SendToClient(WM_COMMAND, CM_MEASURE_CLOSED, 0);
  return true;
}

void TMeasure::closeEvent(QCloseEvent* event) {
  // The program decides as the window closes: its answer to the question
  // about unsaved results (Cancel), or a save that failed, keeps it. A
  // keep left from an earlier question is not this one's.
  Contract().TakeKeepOpen();
  CanClose();
  if (Contract().TakeKeepOpen())
    event->ignore();
  else
    event->accept();
}

void TMeasure::DestroyObjects() {
  // std::exchange sets the flag and gives its old value, so a second call returns here.
  if (std::exchange(Destroyed, true))
    return;
  // The acquisition stops before any buffer goes.
  if (IsRunning()) {
    // Clearing StartId and killing the handler stop the acquisition before the panel and the list
    // are freed below.
    Run().State().StartId = 0;
    Link().KillHandler();
  }
  // What the window keeps for its next opening reaches the settings file in
  // one write, read after the acquisition stopped so it loses nothing the
  // stop wrote.
  TProfileBatch settings("BTPS", GetIniFile());
  if (Btps && !Inert)
    Btps->WriteBTPSConstants(settings);
  // The parameter rows are not written while an export is busy or for rhinomanometer kinds.
  if (!Inert && !WindowState().ExportBusy && !RunsOnRhinomanometer(Data().ShownKind))
    WriteParmsStruct(settings, Tables().ParamsStruct);
  WriteClosingSettings(settings);
  settings.Commit();
  // The deletes run after the settings are committed, since the BTPS write above still reads the
  // panel.
  delete NoteWindow.data();
  Btps.reset();
  delete ListView.data();
}

// The screen paints first, and the BTPS labels go on top of it.
void TMeasure::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  Screen->Paint(painter, event->rect());
  if (Btps)
    Btps->PutBTPSText(painter, DisplaySettings().UnitSystem);
}

// Tool tips come from the screen's hot spots; an empty tip hides any shown tip. The event is
// always consumed.
bool TMeasure::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = Screen->ToolTipAt(help->pos());
    if (tip.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), tip, this, Screen->ToolTipRect(help->pos()));
    return true;
  }
  return QWidget::event(event);
}

// A snapshot of the window state that the hot area logic decides from; help mode is always off
// here.
THotState TMeasure::HotState() const {
  THotState s;
  s.Idle = IsIdle();
  s.MeasureScreen = Switches().MeasureScreen != 0;
  s.HelpMode = false;
  s.TableZoomed = Switches().TableZoomed;
  s.ListVisible = Switches().ListVisible;
  s.TitleLow = WindowState().PrePostMode || RunsOnRhinomanometer(Data().ShownKind);
  s.ShownKind = Data().ShownKind;
  s.XScale = XScale;
  s.YScale = YScale;
  return s;
}

// The area returned is kept and passed back with the next move.
void TMeasure::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const THotMove move = MouseMove(HotState(), Hot, at.x(), at.y());
  Hot = move.Area;
  if (move.Cursor)
    ViewPort->SetCursor(*move.Cursor);
}

// Only the left button acts; other buttons leave the hot state alone.
void TMeasure::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton)
    return;
  const THotClick click = MouseDown(HotState(), Hot);
  Hot = click.Area;
  if (click.Cursor)
    ViewPort->SetCursor(*click.Cursor);
  switch (click.Action) {
  case THotAction::Screen: Commands().CmScreen(); break;
  case THotAction::ParameterChoice:
    if (RunsOnRhinomanometer(Data().ShownKind)) {
      ChooseRhinoRows();
      break;
    }
    // An accepted dialog saves the rows; otherwise the stored rows are read back from the file.
    // The list and the screen are refreshed either way.
    if (ViewPort->RunParamDialog()) {
      WriteParmsStruct(GetIniFile(), Tables().ParamsStruct);
    } else {
      ReadParmsStruct(GetIniFile(), Tables().ParamsStruct);
    }
    Tables().UpdateParamListBox();
    Screen->RedrawScreenBmp();
    break;
  case THotAction::ZoomTable: Commands().CmZoomTable(); break;
  case THotAction::None: break;
  }
}

// Without a panel this succeeds without any change; on failure ConstantsOfBTPS keeps its old
// value.
bool TMeasure::CalculatedBTPS(short kind) {
  if (!Btps)
    return true;
  float factor = 1.0f;
  if (!Btps->CalculatedBTPS(factor, kind))
    return false;
  Data().ConstantsOfBTPS[0] = factor;
  return true;
}

// The record's bytes come from the panel when it exists, and from the core otherwise.
std::string TMeasure::BtpsRecordBytes() const {
  if (!Btps)
    return TMeasureCore::BtpsRecordBytes();
  TBinaryWriter writer;
  WriteBtpsRecord(writer, Btps->GetRecord());
  return writer.Data();
}

void TMeasure::ShowBtpsReading(const plethysmography::SensorReading& reading, bool written) {
  if (!Btps)
    return;
  // The readings are truncated toward zero; 23.7 degrees becomes 23.
  const auto t = static_cast<short>(reading.temperatureC);
  const auto h = static_cast<short>(reading.humidityPercent);
  const auto p = static_cast<short>(reading.pressureHpa);
  // A written section is read back, so that the panel and the file agree.
  if (written)
    Btps->ReadBTPSConstants(1, t, h, p);
  else
    Btps->UpdateBTPSData(1, t, h, p);
  Btps->SetBTPSData();
}

void TMeasure::BtpsConditions(float& temperatureC, float& pressureHpa) const {
  if (!Btps) {
    TMeasureCore::BtpsConditions(temperatureC, pressureHpa);
    return;
  }
  // The panel's own values, in degrees Celsius and hPa whatever it shows.
  temperatureC = Btps->GetTemperature();
  pressureHpa = Btps->GetPressure();
}

float TMeasure::BtpsHumidityPercent() const {
  return Btps ? Btps->GetHumidity() : TMeasureCore::BtpsHumidityPercent();
}

// The combo box is updated under a signal blocker, so this change dispatches no selection
// notification back to the logic.
void TMeasure::SetPredictedAlgorithm(int algorithm, bool verify) {
  if (!PredictedList || !ParamList)
    return;
  ParamList->Predicted().PredictedAlgorithm = static_cast<short>(algorithm);
  if (algorithm != 7)
    ParamList->Predicted().WriteAlgorithmConstants();
  {
    const QSignalBlocker quiet(PredictedList);
    PredictedList->setCurrentIndex(algorithm);
  }
  if (verify)
    VerifyPredictedData();
  Tables().UpdateParamListBox();
}

void TMeasure::ShowNote(const std::string& note) { ViewPort->SetNoteEditText(note); }

// Only pending non-input events are processed, so the user cannot act on the window during the
// call.
void TMeasure::LetWaitingEventsThrough() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

TMeasureFrameScreen* TMeasure::FrameScreen() const { return dynamic_cast<TMeasureFrameScreen*>(Screen.get()); }

void TMeasure::SetZeroDelayClock(std::shared_ptr<TDelayClock> clock) { ZeroDelays = std::move(clock); }

// A sleeping clock is made on first use unless one was set through SetZeroDelayClock, as the tests
// do.
void TMeasure::ShowZeroAnimation() {
  TMeasureFrameScreen* screen = FrameScreen();
  if (!screen)
    return;
  if (!ZeroDelays)
    ZeroDelays = std::make_shared<TSleepingDelayClock>();
  screen->LoadZero(*ZeroDelays);
}

void TMeasure::RemoveZeroAnimation() {
  if (TMeasureFrameScreen* screen = FrameScreen())
    screen->DestroyZero();
}

void TMeasure::ShowCalibAnimation() {
  if (TMeasureFrameScreen* screen = FrameScreen())
    screen->LoadCalib();
}

void TMeasure::MoveCalibAnimation() {
  if (TMeasureFrameScreen* screen = FrameScreen())
    screen->MoveStick();
}

void TMeasure::RemoveCalibAnimation() {
  if (TMeasureFrameScreen* screen = FrameScreen())
    screen->DestroyCalib();
}

// An accepted choice is written, and a failed write reports the ini path. A cancel reads the
// stored rows back.
void TMeasure::ChooseRhinoRows() {
  if (!Messages)
    return;
  TRhinoParam dialog(*Messages, this, RhinoState().RowsAnterior, RhinoState().RowsPosterior);
  if (dialog.exec() == QDialog::Accepted) {
    if (!WriteRhinoRows(GetIniFile(), RhinoState().RowsAnterior, RhinoState().RowsPosterior))
      Messages->MessageBoxText(Messages->Format(6103, {GetIniFile()}), 0, TMessageIcon::Stop);
  } else {
    // Reported when the window opened; the stored rows come back as they are.
    std::vector<TRhinoSettingProblem> reported;
    ReadRhinoRows(GetIniFile(), RhinoState().RowsAnterior, RhinoState().RowsPosterior, reported);
  }
  Tables().UpdateParamListBox();
  Screen->RedrawScreenBmp();
}
