// The client's component windows: opening and switching them, their bars
// and menus, the settings pushed into them, and what happens as they close.

#include "shell/app/MdiClient.h"

#include "audiometry/window/AutomaticSetup.h"
#include "common/CommandNumbers.h"
#include "common/KindTraits.h"
#include "measure/window/SelectInstrument.h"
#include "patients/Patient.h"
#include "patients/WaitingDialog.h"
#include "platform/basekit/Message.h"
#include "platform/framework/IntlSettings.h"
#include "platform/framework/Paths.h"
#include "platform/framework/Profile.h"
#include "platform/framework/ui/CommandActions.h"
#include "platform/portkit/MeasureInterrupt.h"
#include "records/ExaminationStore.h"
#include "shell/bars/ChildMenus.h"
#include "shell/app/CommandIcons.h"
#include "shell/app/ComponentBar.h"
#include "shell/app/HalvetraApp.h"
#include "shell/bars/InitCountDown.h"
#include "shell/app/InitWindow.h"
#include "shell/client/InstrumentChoice.h"
#include "shell/app/MainFrame.h"
#include "shell/app/MdiChild.h"
#include "shell/settings/SettingsPush.h"
#include "shell/bars/TestToolBox.h"

#include <QLayout>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QMainWindow>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>

namespace {

// Message number whose text goes before a measurement caption when stored stages are shown outside
// a provocation; MeasureCaption adds it for every kind but rhinomanometry.
constexpr int StageViewText = 539;
// Message number, formatted with the test's caption, shown when the results on screen cannot be
// written to their work file before the window switches to another test.
constexpr int WorkFileNotWrittenText = 6233;
// Message number of the Yes/No/Cancel question asked as a measurement or audiometer window closes
// with results not yet stored.
constexpr int StoreResultsText = 288;

// The kind a measurement command opens; called only with such a command.
short TypeOf(unsigned id) { return KindOfCommand(id).value_or(MEASURE_FVC); }

}  // namespace

// A store given through the application options comes first. Otherwise FollowSheetIndex runs and
// the client's own store is returned. The result can be null, and every caller here checks it
// before use.
TExaminationStore* THalvetraMDIClient::Store() {
  if (App.GetOptions().Store)
    return App.GetOptions().Store;
  FollowSheetIndex();
  return OwnStore.get();
}

// Each getter returns its window pointer only while the matching QPointer widget is alive, so a
// window pointer left behind after its widget was deleted is never handed out.
TMeasureWindow* THalvetraMDIClient::GetMeasure() const { return MeasureWidget ? Measure : nullptr; }
TAudioMeterWindow* THalvetraMDIClient::GetAudioMeter() const { return AudiometerWidget ? AudioMeter : nullptr; }
TTrendWindow* THalvetraMDIClient::GetTrend() const { return TrendWidget ? Trend : nullptr; }
TProvocationWindow* THalvetraMDIClient::GetProvocation() const { return ProvocationWidget ? Provocation : nullptr; }

// data() gives null both for a slot that never had a frame and for one whose frame has since been
// deleted.
THalvetraMDIChild* THalvetraMDIClient::GetMeasureFrame() const { return Frame(TClientSlot::Measure).data(); }
THalvetraMDIChild* THalvetraMDIClient::GetAudioMeterFrame() const { return Frame(TClientSlot::Audiometer).data(); }
THalvetraMDIChild* THalvetraMDIClient::GetTrendFrame() const { return Frame(TClientSlot::Trend).data(); }
THalvetraMDIChild* THalvetraMDIClient::GetProvocationFrame() const { return Frame(TClientSlot::Provocation).data(); }

// The provocation frame can also show a stored series again (see TakeLoadedSeries). Only a window
// not showing a stored series counts as a running test, and that choice decides the measurement
// menu, bar, enablers and whether the measurement frame may be closed.
bool THalvetraMDIClient::IsProvocationTestOpen() const {
  const TProvocationWindow* window = GetProvocation();
  return Frame(TClientSlot::Provocation) && window && !window->IsStoredSeries();
}

// Takes the border and title-bar size from the first visible child frame that is neither maximized
// nor minimized, and falls back to the style's MDI metrics when there is none.
QSize THalvetraMDIClient::FrameChrome() const {
  for (QMdiSubWindow* window : subWindowList())
    if (auto* frame = dynamic_cast<THalvetraMDIChild*>(window);
        frame && frame->isVisible() && !frame->isMaximized() && !frame->isMinimized())
      return frame->Chrome();
  // Style fallback, for example: a frame width of 4 and a title bar of 22 give 8 wide and 22 + 8 =
  // 30 high.
  QStyleOptionTitleBar title;
  title.initFrom(this);
  const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
  return QSize(2 * border, style()->pixelMetric(QStyle::PM_TitleBarHeight, &title, this) + 2 * border);
}

// Builds the arguments that every component window factory receives. As a side effect, it names
// the sheet's patient to the work files.
TWindowArgs THalvetraMDIClient::WindowArgs(int designWidth, int designHeight) {
  // Starts from the controller's patient data. An open sheet then overwrites it with what the
  // sheet shows.
  PREDICTED_DATA patient = Control.GetPatientData();
  if (TPatient* sheet = GetPatient()) {
    sheet->FillPatientData(patient);
    // The run names the patient its work files are for, should it end
    // without closing.
    App.GetWorkFiles().SetPatient(sheet->GetPatientKey(), patient.Name, patient.Id);
  }
  TWindowArgs args;
  // A window the screen's factors would make larger than the client area
  // opens smaller, whole, rather than scrolling in its frame. A client not
  // on screen (the main window kept hidden) has no area to go by.
  args.Scale = App.GetScale();
  // Example: a design of 800x600 in a viewport of 700x500, less a chrome of 8x30, leaves 692x470
  // as the room that FitInto fits the scale into.
  if (isVisible()) {
    const QSize room = viewport()->size() - FrameChrome();
    args.Scale = Screen::FitInto(args.Scale, designWidth, designHeight, room.width(), room.height());
  }
  args.Texts = &App.GetMessages();
  args.IniPath = App.GetSettings().IniPath;
  args.Patient = patient;
  // The date picture is read from the international settings on each call, so each new window
  // takes the current one.
  args.DateFormat = TIntlSettings::Read().DatePicture;
  return args;
}

// --- Frames --------------------------------------------------------------------------

THalvetraMDIChild* THalvetraMDIClient::MakeFrame(TClientSlot slot, int captionText, QWidget* widget,
                                                 std::vector<TMenuEntry> menu) {
  // The caption is loaded by message number with the ampersands removed, so no accelerator marker
  // shows in the frame title.
  QString caption = QString::fromStdString(App.GetMessages().LoadStringA(captionText));
  caption.remove('&');
  // The frame is placed at its whole size here, and again in FinishOpening once the bars have
  // taken their room.
  THalvetraMDIChild* frame = AddChild(caption, widget, true);
  PlaceChild(*frame, frame->WholeSize());
  // The menu is kept per frame. ActivatedMenu hands it to the application when the frame becomes
  // active, and ComponentFrameClosed erases it.
  FrameMenus[frame] = std::move(menu);
  // Frame(slot) is what the other methods test to learn whether the window is open; SlotOpened
  // then tells the controller.
  Frame(slot) = frame;
  Control.SlotOpened(slot);
  return frame;
}

// Called after the window's bar has been made. The main window's layout is activated so that the
// dock areas take their room before the frame is placed for the last time.
void THalvetraMDIClient::FinishOpening(THalvetraMDIChild* frame, unsigned command) {
  frame->setWindowIcon(FrameIcon(command, frame->windowTitle()));
  ActivateChild(frame);
  // The window's bars have taken the sheet's place by now: the frame takes
  // the room they leave in the client area.
  if (QWidget* main = window(); main && main->layout())
    main->layout()->activate();
  PlaceChild(*frame, frame->WholeSize());
}

// Returns true when the caller must not make a new window. If the frame exists, it is repainted
// and activated. If the widget outlives its frame, the call only beeps. It returns false only when
// neither frame nor widget is left.
template <class TContract>
bool THalvetraMDIClient::Reopen(TClientSlot slot, QPointer<QWidget>& widget, TContract* window) {
  if (THalvetraMDIChild* frame = Frame(slot)) {
    if (widget && window)
      window->Repaint();
    ActivateChild(frame);
    return true;
  }
  // A window without its frame is on its way out.
  if (widget) {
    QApplication::beep();
    return true;
  }
  return false;
}

// ChangeAllFieldsState takes the enabled state, hence the negation. Opening a window disables the
// fields, and each closing handler enables them again.
void THalvetraMDIClient::DisableSheetFields(bool disable) {
  if (TPatient* sheet = GetPatient())
    sheet->ChangeAllFieldsState(!disable);
}

// The window's address is handed to the sheet as an integer handle. The closing handlers pass the
// sheet itself back.
void THalvetraMDIClient::GiveEngineTo(const void* window) {
  if (TPatient* sheet = GetPatient())
    sheet->SetEngineHWND(reinterpret_cast<std::uintptr_t>(window));
}

// --- Opening ----------------------------------------------------------------------------

void THalvetraMDIClient::CmAudiometer() {
  const TWaitCursor wait;
  // An audiometer that is already open, or whose widget is still being torn down, stops the
  // opening here.
  if (Reopen(TClientSlot::Audiometer, AudiometerWidget, GetAudioMeter()))
    return;
  const auto& factory = App.GetOptions().Windows.AudioMeter;
  // With no factory configured, the user is told the component is not available yet.
  if (!factory) {
    App.ShowNotAvailableYet();
    return;
  }
  const TMadeWindow<TAudioMeterWindow> made =
      factory(WindowArgs(TAudioMeterWindow::DesignWidth, TAudioMeterWindow::DesignHeight), this);
  // If the factory yields no widget or no window, nothing is recorded and no frame is made.
  if (!made.Widget || !made.Window)
    return;
  AudiometerWidget = made.Widget;
  AudioMeter = made.Window;
  // Link settings and date formats reach the window before its frame exists. The bar's first
  // button states are read from the window's algorithm, signal mode and microphone volume.
  ReadAudioSettings();
  ReadDateFormats();
  MakeFrame(TClientSlot::Audiometer, BarLayouts::AudiometerCaption, made.Widget, ChildMenus::Audiometer());
  AudiometerBar = MakeBar(BarLayouts::Audiometer(AudioMeter->GetAlgorithm(), AudioMeter->GetSignalMode(),
                                                 AudioMeter->GetMicrophoneVolume()),
                          AudioMeter);
  // The sheet is disabled first, then the frame is activated and placed, and only then does the
  // audiometer get the engine handle.
  DisableSheetFields(true);
  FinishOpening(Frame(TClientSlot::Audiometer), CM_AUDIOMETER);
  GiveEngineTo(AudioMeter);
}

// Same sequence as the audiometer, without settings pushed into the window; the bar's grid button
// starts from the window's grid status.
void THalvetraMDIClient::CmTrend() {
  const TWaitCursor wait;
  if (Reopen(TClientSlot::Trend, TrendWidget, GetTrend()))
    return;
  const auto& factory = App.GetOptions().Windows.Trend;
  if (!factory) {
    App.ShowNotAvailableYet();
    return;
  }
  const TMadeWindow<TTrendWindow> made =
      factory(WindowArgs(TTrendWindow::DesignWidth, TTrendWindow::DesignHeight), this);
  if (!made.Widget || !made.Window)
    return;
  TrendWidget = made.Widget;
  Trend = made.Window;
  MakeFrame(TClientSlot::Trend, BarLayouts::TrendCaption, made.Widget, ChildMenus::Trend());
  TrendBar = MakeBar(BarLayouts::Trend(Trend->GetGridStatus()), Trend);
  DisableSheetFields(true);
  FinishOpening(Frame(TClientSlot::Trend), CM_TREND);
  GiveEngineTo(Trend);
}

void THalvetraMDIClient::CmProvocation() {
  const TWaitCursor wait;
  // A stored series shown again gives way to a provocation test.
  if (Frame(TClientSlot::Provocation) && !IsProvocationTestOpen()) {
    CloseFrame(TClientSlot::Provocation);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (Frame(TClientSlot::Provocation))
      return;
  }
  // From here on, a closing measurement asks whether to store its results, because CmMeasureClosed
  // reads this flag.
  AskToSave = true;
  // When a test is already open, the nebulizer settings are pushed again before Reopen brings it
  // to the front.
  if (Frame(TClientSlot::Provocation) && GetProvocation()) {
    ReadProvocationSettings();
  }
  if (Reopen(TClientSlot::Provocation, ProvocationWidget, GetProvocation()))
    return;
  if (!App.GetOptions().Windows.Provocation) {
    App.ShowNotAvailableYet();
    return;
  }
  EvCloseChildWindows();
  if (!MakeProvocationWindow())
    return;
  // The driver hears of the opening before the frame exists. Settings are pushed after the frame
  // is made, and the bar is made after that, so it reads the window's grid status.
  Provocations().ProvocationOpened();
  MakeFrame(TClientSlot::Provocation, BarLayouts::ProvocationCaption, ProvocationWidget, ChildMenus::Provocation());
  ReadProvocationSettings();
  ProvocationBar = MakeBar(BarLayouts::Provocation(Provocation->GetGridStatus()), Provocation);
  DisableSheetFields(true);
  // ProvocationMode drops the stage-view prefix from measurement captions, makes a test switch
  // read work files, and is passed into any new measurement window. ComponentFrameClosed clears
  // it.
  ProvocationMode = true;
  FinishOpening(Frame(TClientSlot::Provocation), CM_PROVOCATION);
  GiveEngineTo(Provocation);
}

// Makes only the window itself. A new test and a stored series shown again share this step and
// differ in everything that follows it.
bool THalvetraMDIClient::MakeProvocationWindow() {
  const auto& factory = App.GetOptions().Windows.Provocation;
  if (!factory)
    return false;
  const TMadeWindow<TProvocationWindow> made =
      factory(WindowArgs(TProvocationWindow::DesignWidth, TProvocationWindow::DesignHeight), this);
  if (!made.Widget || !made.Window)
    return false;
  ProvocationWidget = made.Widget;
  Provocation = made.Window;
  return true;
}

void THalvetraMDIClient::TakeLoadedSeries(bool show) {
  // With no loader, or no series loaded, nothing changes and nothing is shown.
  TExaminationLoader* loader = Records->GetLoader();
  if (!loader || !loader->LoadedSeries)
    return;
  ShownSeries = std::move(loader->LoadedSeries);
  const TMessage& texts = App.GetMessages();
  // A stage's copy was refused (and named then): the series shown says
  // which copy it is, for as long as it is shown.
  constexpr int OtherCopyText = 9636;
  // Refused copies are joined with commas, so copies A and B give "A, B". The note stays empty
  // when none was refused, and it names the loaded copy when one was.
  std::string refused;
  for (const std::string& copy : loader->RefusedSeriesCopies)
    refused += (refused.empty() ? "" : ", ") + copy;
  ShownSeriesNote = refused.empty() ? std::string() : texts.Format(OtherCopyText, {loader->LoadedSeriesCopy, refused});
  // The copy names are read before ForgetSeries. The missing stages are then asked of the series
  // the client now holds.
  loader->ForgetSeries();
  // A series whose stages are not all in the database says which are gone,
  // rather than pass for a whole series.
  if (const std::vector<short> missing = loader->MissingStages(*ShownSeries); !missing.empty()) {
    // Each missing flag gets a name: the baseline and provoked flags have their own texts, and any
    // other flag is named as the solvent stage.
    constexpr int IncompleteText = 9632;
    constexpr int BaselineName = 294, ProvokedName = 295, SolventName = 299;
    std::string names;
    for (const short flag : missing)
      names += (names.empty() ? "" : ", ") +
               texts.LoadStringA(flag == TProvocationDriver::BaselineFlag   ? BaselineName
                                 : flag == TProvocationDriver::ProvokedFlag ? ProvokedName
                                                                            : SolventName);
    // The date and time of the series' first stage head the warning, followed by the missing
    // names.
    const auto [date, time] = loader->StageTexts(ShownSeries->Stages.front());
    texts.MessageBoxText(texts.Format(IncompleteText, {date + " " + time, names}), 0, TMessageIcon::Warning);
  }
  // With show false, or a provocation frame already open, the series is kept but not displayed.
  if (!show || Frame(TClientSlot::Provocation))
    return;
  // The series again in the provocation's window: its set-up, steps, graph
  // and limits as they were.
  if (!MakeProvocationWindow())
    return;
  // Unlike a test, a stored series leaves the sheet fields enabled, ProvocationMode off and the
  // engine where it was.
  Provocation->ShowStoredSeries(*ShownSeries);
  MakeFrame(TClientSlot::Provocation, BarLayouts::ProvocationCaption, ProvocationWidget, ChildMenus::Provocation());
  ProvocationBar = MakeBar(BarLayouts::Provocation(Provocation->GetGridStatus()), Provocation);
  FinishOpening(Frame(TClientSlot::Provocation), CM_PROVOCATION);
}

// The index picks a frame in the fixed order patient, measurement, audiometer, trend, provocation.
// An index of 5 or more, or an empty slot, activates nothing, and the message is answered with 1
// either way.
TResult THalvetraMDIClient::EvShowChildWindow(TParam1 index, TParam2) {
  const std::array<THalvetraMDIChild*, 5> frames{Frame(TClientSlot::Patient).data(), Frame(TClientSlot::Measure).data(), Frame(TClientSlot::Audiometer).data(),
                                                 Frame(TClientSlot::Trend).data(), Frame(TClientSlot::Provocation).data()};
  if (index < frames.size() && frames[index])
    ActivateChild(frames[index]);
  return 1;
}

// The caption comes from the kind that the command opens. TypeOf falls back to FVC for a command
// naming no kind.
std::string THalvetraMDIClient::MeasureCaption(unsigned id) const {
  const TMessage& texts = App.GetMessages();
  std::string caption = texts.LoadStringA(KindTraits(TypeOf(id)).CaptionText);
  // The prefix applies only to stored stages outside a provocation, and never to rhinomanometry.
  if (id != CM_MEASURE_RHINO && StageView && !ProvocationMode)
    caption = texts.LoadStringA(StageViewText) + " " + caption;
  return caption;
}

void THalvetraMDIClient::CmMeasure(unsigned id) {
  const TWaitCursor wait;
  // Commands that name no measurement kind are ignored.
  if (!KindOfCommand(id))
    return;
  // With a measurement open, the window switches test in place, and its frame's menu is rebuilt
  // and reactivated.
  if (Frame(TClientSlot::Measure) && GetMeasure()) {
    SwitchMeasurement(id);
    // The menu follows the test the window shows now, as its bar does.
    FrameMenus[Frame(TClientSlot::Measure)] = MeasureMenu();
    ActivatedMenu(Frame(TClientSlot::Measure));
  } else if (MeasureWidget) {
    QApplication::beep();
    return;
  } else if (!CreateMeasurement(id)) {
    return;
  }
  TMeasureWindow* window = GetMeasure();
  if (!Frame(TClientSlot::Measure) || !window)
    return;
  // After a switch, the bar is rebuilt for the new kind unless stored stages are shown. A new
  // window gets the bar CreateMeasurement made, built again here.
  if (!StageView)
    BuildMeasureBar();
  ShowMeasureIcon();
  ActivateChild(Frame(TClientSlot::Measure));
  GiveEngineTo(window);
}

void THalvetraMDIClient::ShowMeasureIcon() {
  THalvetraMDIChild* frame = Frame(TClientSlot::Measure);
  const TMeasureWindow* window = GetMeasure();
  if (!frame || !window)
    return;
  // The shown kind is clamped into the kind table, so a kind past the last entry takes the last
  // entry's icon and one below FVC takes FVC's.
  const auto last = static_cast<short>(KindTable.size() - 1);
  const short mode = std::clamp<short>(window->GetShownKind(), MEASURE_FVC, last);
  frame->setWindowIcon(FrameIcon(KindTraits(mode).Command, frame->windowTitle()));
}

void THalvetraMDIClient::SwitchMeasurement(unsigned id) {
  // The window is dereferenced without a check, so an open measurement window is required.
  TMeasureWindow& window = *GetMeasure();
  // Switching to rhinomanometry only retitles the frame, sets the kind and pushes the spirometer
  // port. No work file is written or read, and the tool box stays open.
  if (id == CM_MEASURE_RHINO) {
    Frame(TClientSlot::Measure)->setWindowTitle(QString::fromStdString(App.GetMessages().LoadStringA(KindTraits(MEASURE_RHINO).CaptionText)).remove('&'));
    window.SetShownKind(MEASURE_RHINO);
    ReadSpirometerPort();
    window.Repaint();
    return;
  }
  CmMeasureMenuClose();
  // The kind shown before the switch is the one whose results go back to its work file. Only
  // stored kinds are written.
  const short current = window.GetShownKind();
  // The results shown go to their work file first; when they cannot, the
  // window stays on its test so nothing is lost.
  if (TExaminationStore* store = Store(); store && IsStoredKind(current) &&
                                          !store->WriteMeasureFile(window, current)) {
    const std::string test = App.GetMessages().LoadStringA(KindTraits(current).CaptionText);
    App.GetMessages().MessageBoxText(App.GetMessages().Format(WorkFileNotWrittenText, {test}), 0, TMessageIcon::Stop);
    return;
  }
  // The trial order is cleared only after the old results are safely written, so a failed write
  // leaves it as it was.
  window.ClearTrialOrder();
  const short type = TypeOf(id);
  window.SetShownKind(type);
  Frame(TClientSlot::Measure)->setWindowTitle(QString::fromStdString(MeasureCaption(id)).remove('&'));
  // A provocation, or a window outside stage view, reads the new kind's work file. Stored stages
  // outside a provocation read the stage sets instead.
  if (TExaminationStore* store = Store()) {
    if (ProvocationMode || !StageView)
      store->ReadMeasureFile(window, type, true);
    else
      store->ReadStageSets(window, type);
  }
  // Settings, parameters, button colour and the pending zero are redone only outside stage view.
  if (!StageView) {
    ReadMeasureSettings();
    window.SetMeasurementOfParameters();
    window.ChangeButtonColor();
    window.SetZeroPending();
  }
  window.Repaint();
}

bool THalvetraMDIClient::CreateMeasurement(unsigned id) {
  const auto& factory = App.GetOptions().Windows.Measure;
  if (!factory) {
    App.ShowNotAvailableYet();
    return false;
  }
  // Rhinomanometry differs throughout: it keeps the tool box open, uses a correction of 1, never
  // opens in stage view, has no parent and reads no work file here.
  const bool rhino = id == CM_MEASURE_RHINO;
  if (!rhino)
    CmMeasureMenuClose();
  TMeasureWindowArgs args;
  args.Common = WindowArgs(TMeasureWindow::DesignWidth, TMeasureWindow::DesignHeight);
  args.OpenedKind = TypeOf(id);
  args.Language = App.GetMessages().GetLanguage();
  // Other tests take the sheet's population factor, or 1 when no sheet is open.
  args.Correction = rhino ? 1.0f : (GetPatient() ? GetPatient()->GetPopulationFactor() : 1.0f);
  args.StageView = rhino ? false : StageView;
  args.Shared = MeasureShared;
  args.HasParent = !rhino;
  const TMadeWindow<TMeasureWindow> made = factory(args, this);
  if (!made.Widget || !made.Window)
    return false;
  MeasureWidget = made.Widget;
  Measure = made.Window;
  TMeasureWindow& window = *Measure;
  // An instrument is chosen only outside stage view or for rhinomanometry; a stage-view window
  // keeps its own.
  if (!StageView || rhino) {
    const TInstallFlags& install = App.GetInstallFlags();
    // The window is new: no instrument has been chosen for it yet.
    constexpr short NoneChosen = 0;
    // An empty result means the user must choose. QuietLoad is passed along to the choice.
    std::optional<short> kind = InstrumentChoice::KindWithoutAsking(install, id, NoneChosen, QuietLoad);
    if (!kind) {
      // More than one instrument is installed: the user chooses (a test
      // may answer in the dialog's place).
      TMessage& texts = App.GetMessages();
      std::array<std::string, 3> captions;
      // There are three buttons at most, and a text number of zero leaves that button's caption
      // empty.
      const std::array<int, 3> numbers = InstrumentChoice::ButtonTexts(install);
      for (std::size_t i = 0; i < captions.size(); ++i)
        captions[i] = numbers[i] ? texts.LoadStringA(numbers[i]) : std::string();
      const std::string title = texts.LoadStringA(InstrumentChoice::TitleText);
      // Cancel stands until a dialog answers. KindOfButton maps the answer, and the window's own
      // instrument kind is passed with it.
      int button = IDCANCEL;
      // A dialog callback in the options answers in place of the modal dialog.
      if (const auto& select = App.GetOptions().Dialogs.SelectInstrument) {
        button = select(title, captions);
      } else {
        TSelectInstrument dialog(&texts, this, title, captions[0], captions[1], captions[2]);
        button = dialog.exec();
      }
      kind = InstrumentChoice::KindOfButton(install, button, window.GetInstrumentKind());
    }
    window.SetInstrumentKind(*kind);
    ReadMeasureSettings();
  }
  // Notes 1 and 2 come from the controller into a window outside stage view; CmMeasureClosed
  // clears them again.
  ReadDateFormats();
  if (!StageView || rhino) {
    window.SetNote(1, Control.GetNotes()[1]);
    window.SetNote(2, Control.GetNotes()[2]);
    window.SetMeasurementOfParameters();
  }
  if (!rhino)
    if (TExaminationStore* store = Store()) {
      // The work file is read after the instrument and settings are in place, which is why
      // RestorePrePost runs after it.
      store->ReadMeasureFile(window, TypeOf(id), true);
      // The window was set up before its working file came in.
      window.RestorePrePost();
    }
  std::vector<TMenuEntry> menu = MeasureMenu();
  // The frame is built as MakeFrame would build it, except that the caption comes from
  // MeasureCaption and the menu is built beforehand.
  window.SetProvocationMode(ProvocationMode);
  QString caption = QString::fromStdString(MeasureCaption(id));
  caption.remove('&');
  THalvetraMDIChild* frame = AddChild(caption, MeasureWidget, true);
  PlaceChild(*frame, frame->WholeSize());
  FrameMenus[frame] = std::move(menu);
  Frame(TClientSlot::Measure) = frame;
  Control.SlotOpened(TClientSlot::Measure);
  // During a provocation the user cannot close the measurement frame.
  if (IsProvocationTestOpen())
    frame->SetUserClosable(false);
  // The bar is made only once the frame is in its slot, because IsProvocationTestOpen and the bar
  // view read the current windows.
  BuildMeasureBar();
  DisableSheetFields(true);
  return true;
}

// --- Settings pushed into the windows ---------------------------------------------


void THalvetraMDIClient::ReadMeasureSettings() {
  TMeasureWindow* window = GetMeasure();
  if (!window)
    return;
  const std::string& ini = App.GetSettings().IniPath;
  // The hardware-check messages stay on the client, where later spirometer and nebulizer port
  // pushes reuse them.
  HardwareCheckMessages = SettingsPush::ReadHardwareCheckMessages(ini);
  SettingsPush::TLinkPush link = SettingsPush::ReadMeasureLink(ini, window->GetOpenedKind(), window->GetInstrumentKind(),
                                                                App.GetSettings().Demo);
  // A stored test is shown without its instrument: the port is checked by
  // the first command that needs it, not as the test opens.
  if (QuietLoad && link.Check == SettingsPush::TPortCheck::Verify)
    link.Check = SettingsPush::TPortCheck::Deferred;
  // The link is pushed before the measure settings are read, and those settings take the link as
  // read. The BTPS port configuration is then set directly on the link.
  TMeasureInterrupt& measureLink = window->Link();
  SettingsPush::PushLink(measureLink, link, ini, HardwareCheckMessages);
  const TMeasureSettings settings = SettingsPush::ReadMeasureSettings(ini, window->GetOpenedKind(),
                                                                      window->GetInstrumentKind(), link);
  measureLink.BtpsPortConfig = SettingsPush::ReadBtpsLink(ini).Config;
  window->ApplySettings(settings);
}

// Only the port is pushed, as a switch to rhinomanometry needs; the measure settings stay as they
// were.
void THalvetraMDIClient::ReadSpirometerPort() {
  TMeasureWindow* window = GetMeasure();
  if (!window)
    return;
  const std::string& ini = App.GetSettings().IniPath;
  SettingsPush::PushLink(window->Link(), SettingsPush::ReadSpirometerPort(ini, App.GetSettings().Demo), ini,
                         HardwareCheckMessages);
}

void THalvetraMDIClient::ReadProvocationSettings() {
  TProvocationWindow* window = GetProvocation();
  if (!window)
    return;
  // The nebulizer section is read twice: once here for the window's settings, and again in
  // ReadNebulizerPort for the port check.
  window->ApplyNebulizerSettings(SettingsPush::ReadNebulizer(App.GetSettings().IniPath).Settings);
  ReadNebulizerPort();
}

void THalvetraMDIClient::ReadNebulizerPort() {
  TProvocationWindow* window = GetProvocation();
  if (!window)
    return;
  const std::string& ini = App.GetSettings().IniPath;
  const SettingsPush::TNebulizerPush nebulizer = SettingsPush::ReadNebulizer(ini);
  TMeasureWindow* measure = GetMeasure();
  // The check gets the measurement link when a measurement window is open, and null otherwise. Its
  // result sets whether the window counts the nebulizer as ready.
  window->SetNebulizerReady(SettingsPush::CheckNebulizer(measure ? &measure->Link() : nullptr, nebulizer, ini,
                                                         HardwareCheckMessages, &App.GetMessages()));
}

void THalvetraMDIClient::ReadAudioSettings() {
  TAudioMeterWindow* window = GetAudioMeter();
  if (!window)
    return;
  // Demo is stored as a number, and any non-zero value counts. The same flag goes to the link read
  // and to the window.
  const bool demo = App.GetSettings().Demo != 0;
  window->ApplyLinkSettings(SettingsPush::ReadAudioLink(App.GetSettings().IniPath, demo), demo, HardwareCheckMessages);
}

void THalvetraMDIClient::ReadDateFormats() {
  const TIntlSettings intl = TIntlSettings::Read();
  TDisplayFormats formats;
  formats.DateFormat = intl.DatePicture;
  formats.DateSeparator = intl.DateSeparator;
  // Time always uses this fixed form, while the date picture and separator follow the
  // international settings.
  formats.TimeFormat = "HH:MM:SS";
  if (TMeasureWindow* window = GetMeasure())
    window->SetDisplayFormats(formats);
  if (TAudioMeterWindow* window = GetAudioMeter())
    window->SetDisplayFormats(formats);
}

// --- Enablers --------------------------------------------------------------------------

void THalvetraMDIClient::FillView(TClientView& view) const {
  // Only what the open windows can tell is filled in; the fields of a closed window keep
  // TClientView's defaults.
  const QMdiSubWindow* active = activeSubWindow();
  view.HardwareMode = App.GetInstallFlags().HardwareMode;
  view.MeasurementOpen = !Frame(TClientSlot::Measure).isNull();
  if (TMeasureWindow* window = GetMeasure(); window && Frame(TClientSlot::Measure)) {
    // Busy is asked of the window by message, and any non-zero answer counts.
    view.MeasurementBusy = SendMessage(window, WM_GET_IS_START) != 0;
    view.WindowMeasureMode = window->GetShownKind();
    view.MeasurementStageView = window->IsStageView();
    view.MeasurementStoredKinds = StoredKindsShown;
    view.MeasurementUnsaved = window->HasUnsavedResults();
    view.MeasurementActive = active == Frame(TClientSlot::Measure).data();
    view.MeasureMode = window->Link().MeasureMode;
  }
  view.AudiometerOpen = !Frame(TClientSlot::Audiometer).isNull();
  if (TAudioMeterWindow* window = GetAudioMeter(); window && Frame(TClientSlot::Audiometer)) {
    view.AudiometerLinkUsable = window->IsLinkUsable();
    view.AudiometerBusy = SendMessage(window, WM_GET_IS_START) != 0;
    view.AudiometerUnsaved = window->HasUnsavedAudiogram();
  }
  view.TrendOpen = !Frame(TClientSlot::Trend).isNull();
  // A stored series shown again is no provocation test: it takes no step.
  view.ProvocationOpen = IsProvocationTestOpen();
  // Provocation fields are read only for a running test. A step is ready only while its frame is
  // active and the window reports OK.
  if (TProvocationWindow* window = GetProvocation(); window && view.ProvocationOpen) {
    view.ProvocationActive = active == Frame(TClientSlot::Provocation).data();
    view.ProvocationStepReady = view.ProvocationActive && window->CheckProvocationOK();
    view.ProvocationEnd = window->IsEnd();
    view.ProvocationProvokedRow = window->HasProvokedRow();
    view.ProvocationRows = window->GetNumberOfListBoxItem();
    view.NebulizerRunning = window->IsNebulizerRunning();
  }
}

// The sheet's state goes into the view before the windows' state. A command the enablers do not
// know is disabled, and any reason they give is set as text.
void THalvetraMDIClient::CmComponentEnable(TCommandEnabler& ce) {
  TClientView view;
  if (TPatient* sheet = GetPatient()) {
    view.SheetOpen = true;
    view.SheetChanged = sheet->IsModified();
    view.SheetNewRecord = sheet->IsNewRecord();
    view.SheetTableDisplay = sheet->IsFilling() || sheet->IsSwitchingTab();
  }
  FillView(view);
  ce.Enable(ClientEnablers::IsEnabled(ce.GetId(), view).value_or(false));
  GiveReason(ce, view);
}

void THalvetraMDIClient::GiveReason(TCommandEnabler& ce, const TClientView& view) const {
  if (const std::optional<int> reason = ClientEnablers::Reason(ce.GetId(), view))
    ce.SetReason(App.GetMessages().LoadStringA(*reason));
}

// --- Closing --------------------------------------------------------------------------

void THalvetraMDIClient::CmMeasureClosed() {
  // Sent from ComponentFrameClosed when the sheet or provocation closes, and answered through
  // MeasureKeptOpen.
  TMeasureWindow* window = GetMeasure();
  // Only an explicit No discards the results: Cancel (and Escape, which
  // answers it) keeps the window with them.
  const int answer = window && window->HasUnsavedResults() && AskToSave
                         ? App.GetMessages().MessageBox(StoreResultsText, 2, TMessageIcon::Question,
                                                        TMessageButtons::YesNoCancel)
                         : IDNO;
  // On Cancel, MeasureKeptOpen tells ComponentFrameClosed that the frame stays.
  if (answer != IDYES && answer != IDNO) {
    window->KeepOpen();
    MeasureKeptOpen = true;
    return;
  }
  if (answer == IDYES) {
    TExaminationStore* store = Store();
    // With no store, the results count as saved. Otherwise rhinomanometry goes straight to
    // SaveMeasurement, and any other kind must write its work file first, where a failed write
    // skips the save.
    const short mode = window->GetShownKind();
    // Rhinomanometry keeps no work file.
    const bool saved = !store || ((RunsOnRhinomanometer(mode) || store->WriteMeasureFile(*window, mode)) &&
                                  store->SaveMeasurement(*window));
    if (!saved) {
      // The store has said why; the window stays open with its work files.
      window->KeepOpen();
      MeasureKeptOpen = true;
      return;
    }
    // Once saved, the window no longer counts its results as unsaved, so a later close does not
    // ask again.
    window->SetUnsavedResults(false);
  }
  DisableSheetFields(false);
  // A port the window holds is given back through RestoreSerialPort.
  if (window && window->Link().PortInUse)
    window->Link().RestoreSerialPort();
  // Teardown clears the notes, the database flag, the stored kinds and the stage view, deletes the
  // temporary files, and hands the engine back to the sheet.
  Control.SetNote(2, "");
  Control.SetNote(1, "");
  LoadedFromDatabase = false;
  StoredKindsShown = {};
  // The stored stages shown go with their window.
  StageView = false;
  Control.DeleteTempFiles();
  GiveEngineTo(GetPatient());
}

// Same question and outcomes as the measurement, without the AskToSave condition or a kept-open
// flag.
void THalvetraMDIClient::CmAudiometerClosed() {
  TAudioMeterWindow* window = GetAudioMeter();
  const int answer = window && window->HasUnsavedAudiogram()
                         ? App.GetMessages().MessageBox(StoreResultsText, 2, TMessageIcon::Question,
                                                        TMessageButtons::YesNoCancel)
                         : IDNO;
  if (answer != IDYES && answer != IDNO) {
    window->KeepOpen();
    return;
  }
  if (answer == IDYES) {
    TExaminationStore* store = Store();
    if (store && !store->SaveAudiogram(*window)) {
      window->KeepOpen();  // the store has said why
      return;
    }
  }
  DisableSheetFields(false);
  GiveEngineTo(GetPatient());
}

// A trend window holds no results, so closing it only gives the sheet back its fields and engine.
void THalvetraMDIClient::CmTrendClosed() {
  DisableSheetFields(false);
  GiveEngineTo(GetPatient());
}

// Saves without asking; the store's result is not looked at here.
void THalvetraMDIClient::CmSaveAudiogram() {
  const TWaitCursor wait;
  if (TAudioMeterWindow* window = GetAudioMeter())
    if (TExaminationStore* store = Store())
      store->SaveAudiogram(*window);
}

void THalvetraMDIClient::CmAutomaticSetup() {
  const auto& setup = App.GetOptions().Dialogs.AutomaticSetup;
  // The dialog is built only when no options callback answers in its place.
  const auto confirmed = [this] {
    TAutomaticSetup dialog(&App.GetMessages(), App.GetSettings().IniPath, this);
    return dialog.exec() == QDialog::Accepted;
  };
  // A confirmed sequence reaches an open audiometer at once.
  if (setup ? setup() : confirmed())
    if (TAudioMeterWindow* window = GetAudioMeter())
      window->ReadAutomaticSequence();
}

// --- Start-up ----------------------------------------------------------------------------

void THalvetraMDIClient::SetupWindow() {
  // A demo installation skips the first-install sheets. A failed write of the flag is reported
  // through ReportFailures.
  const TAppSettings& settings = App.GetSettings();
  // The first installation configures the instruments, then says it is done.
  if (!settings.Demo && settings.FirstInstall) {
    RunFirstInstallSheets();
    TProfile program("Program", settings.IniPath);
    if (!program.WriteInt("FirstInstall", 0))
      App.ReportFailures({program.GetLastError()});
  }
  ShowInitWindow();
}

void THalvetraMDIClient::ShowInitWindow() {
  const TAppSettings& settings = App.GetSettings();
  // The picture path is made native when possible. With the setting off, or an empty or absent
  // picture, no init window shows.
  const std::string picture = Paths::ToNative(settings.Picture).value_or(settings.Picture);
  if (settings.InitWindowEnable == 0 || picture.empty() || !std::filesystem::exists(picture))
    return;
  QPointer<TInitWindow> init = new TInitWindow(App.GetMessages(), window(), settings.Picture, settings.Lines);
  // The client stays disabled while the window counts down, and events are pumped so the window
  // paints and can be closed.
  setEnabled(false);
  init->SetupWindow();
  App.PumpMessages();
  // Runs for the configured delay. Each tick shows the count while the window exists, pumps
  // events, and the last callback reports whether the window is still up.
  InitCountDown::Run(
      settings.InitWindowDelay, App.GetClock(), [&init](int n) { if (init) init->ShowCountDown(n); },
      [this] { App.PumpMessages(); }, [&init] { return !init.isNull() && init->isVisible(); });
  // Closed by the program when it is still up at the end.
  if (init && init->isVisible())
    init->close();
  else
    QApplication::beep();  // the user closed it before the end
  setEnabled(true);
  raise();
}

bool THalvetraMDIClient::CanClose() {
  // A measurement kept open once is asked again: this is a new question.
  MeasureStays = false;
  // The provocation goes first, so that its closing also closes the measurement and asks about it
  // once; then come measurement, audiometer and trend.
  for (const TClientSlot slot : {TClientSlot::Provocation, TClientSlot::Measure, TClientSlot::Audiometer,
                                 TClientSlot::Trend}) {
    if (!Frame(slot))
      continue;
    // A frame that refuses to close stops the whole close.
    if (!Frame(slot)->CloseByProgram())
      return false;
    // The frame goes now, not on the next pass of the event loop: the
    // closing of the provocation closes the measurement and asks about it
    // once, and the next slot must find it gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A measurement kept open by the provocation's closing also stops the close;
    // ComponentFrameClosed sets MeasureStays.
    if (MeasureStays)
      return false;
  }
  // With the frames gone, the controller decides last.
  return Control.CanClose();
}

// A frame of a component window goes: its bar goes with it. When the sheet
// or the provocation closes, the measurement goes too, asked once about
// its results; the controller closes the other windows of the patient.
void THalvetraMDIClient::ComponentFrameClosed(THalvetraMDIChild* frame) {
  // The menu goes even while the client is ending; everything after it is skipped then.
  FrameMenus.erase(frame);
  if (Ending)
    return;
  const bool patient = frame == Frame(TClientSlot::Patient).data();
  const bool provocation = frame == Frame(TClientSlot::Provocation).data();
  THalvetraMDIChild* measure = Frame(TClientSlot::Measure).data();
  // MeasureKeptOpen is cleared first, so only the answer to this synchronous CM_MEASURE_CLOSED
  // counts.
  if ((patient || provocation) && measure) {
    MeasureKeptOpen = false;
    SendMessage(this, WM_COMMAND, CM_MEASURE_CLOSED, 0);
    // A window whose results could not be saved stays with its work files.
    MeasureStays = std::exchange(MeasureKeptOpen, false);
    if (!MeasureStays)
      delete measure;  // asked already: no second question
    else if (provocation)
      measure->SetUserClosable(true);  // no provocation holds it any more
  }
  // For the measurement's own frame, its bar, widget pointer, pre/post state and shown series are
  // dropped, and the kept-open flag is cleared.
  if (frame == measure) {
    RemoveBar(MeasureBar);
    MeasureWidget.clear();
    Measure = nullptr;
    PrePost = false;
    MeasureStays = false;
    ShownSeries.reset();  // its stages went with the window
    ShownSeriesNote.clear();
  }
  // Each other window's pointer and bar go with its frame. The sheet takes the index, its two bars
  // and the main bar's test buttons.
  if (frame == Frame(TClientSlot::Audiometer).data()) {
    RemoveBar(AudiometerBar);
    AudioMeter = nullptr;
  }
  if (provocation) {
    Provocation = nullptr;
    ProvocationMode = false;
    RemoveBar(ProvocationBar);
  }
  if (frame == Frame(TClientSlot::Trend).data()) {
    Trend = nullptr;
    RemoveBar(TrendBar);
  }
  if (patient) {
    Records->SetIndex(nullptr);  // the sheet's index goes with it
    RemoveBar(PatientBar1);
    RemoveBar(PatientBar2);
    RemoveMainBarTestButtons();
  }
}

// --- Bars -------------------------------------------------------------------------------

TComponentBar* THalvetraMDIClient::MakeBar(const TBarLayout& layout, TEventHandler* owner) {
  // The context carries texts, actions, the help mode and a tip callback, each evaluated when the
  // bar asks.
  TComponentBar::TContext context;
  context.Texts = &App.GetMessages();
  context.Actions = App.GetActions();
  context.HelpMode = [this] { return App.IsHelpMode(); };
  context.Tip = [this](unsigned id) -> std::optional<std::string> {
    const TMessage& texts = App.GetMessages();
    constexpr int LeftNostril = 312;
    constexpr int RightNostril = 313;
    // While the measurement window runs rhinomanometry, the three start buttons get nostril and
    // posterior tips instead of their menu texts.
    if (const TMeasureWindow* window = GetMeasure();
        window && Frame(TClientSlot::Measure) && RunsOnRhinomanometer(window->GetOpenedKind())) {
      if (id == CM_START)
        return texts.LoadStringA(LeftNostril) + " - Anterior";
      if (id == CM_START2)
        return texts.LoadStringA(RightNostril) + " - Anterior";
      if (id == CM_START3)
        return std::string("Posterior");
    }
    // The audiogram save borrows the measurement save's text, both breathing-rate buttons share
    // one text, and a command with no text number gets no tip.
    const int number = id == CM_SAVE_AUDIOGRAM ? ChildMenus::TextNumberOf(CM_SAVE_MEASUREMENT)
                       : id == CM_BREATHING_RATE || id == CM_BREATHING_RATE_HIGH ? BarLayouts::BreathingRateText
                                                                                 : ChildMenus::TextNumberOf(id);
    if (number < 0)
      return std::nullopt;
    return texts.LoadStringA(number);
  };
  // The main frame parents the bar, and it is docked at once.
  auto* bar = new TComponentBar(layout, owner, context, App.GetFrame());
  Dock(bar);
  return bar;
}

void THalvetraMDIClient::Dock(TComponentBar* bar) {
  if (!bar || !App.GetFrame())
    return;
  // The layout decides top or bottom. The bar is added only when it is not already docked, and it
  // is shown either way.
  const Qt::ToolBarArea area =
      bar->Layout().Dock == TBarLayout::TDock::Top ? Qt::TopToolBarArea : Qt::BottomToolBarArea;
  if (!IsBarDocked(bar))
    App.GetFrame()->addToolBar(area, bar);
  bar->show();
}

void THalvetraMDIClient::Undock(TComponentBar* bar) {
  if (!bar || !App.GetFrame() || !IsBarDocked(bar))
    return;
  App.GetFrame()->removeToolBar(bar);
}

// Docked means placed in an area of the main frame and visible there, so a hidden bar counts as
// undocked and Dock adds it again.
bool THalvetraMDIClient::IsBarDocked(const TComponentBar* bar) const {
  return bar && App.GetFrame() && App.GetFrame()->toolBarArea(const_cast<TComponentBar*>(bar)) != Qt::NoToolBarArea &&
         bar->isVisibleTo(App.GetFrame());
}

// Undocks, deletes, then clears the QPointer so the member reads null at once.
void THalvetraMDIClient::RemoveBar(QPointer<TComponentBar>& bar) {
  if (!bar)
    return;
  Undock(bar);
  delete bar.data();
  bar.clear();
}

// Finds an existing bar by the caption message number in its layout, and returns null if none
// matches.
TComponentBar* THalvetraMDIClient::GetBar(int captionText) const {
  for (const QPointer<TComponentBar>& bar :
       {PatientBar1, PatientBar2, MeasureBar, TrendBar, ProvocationBar, AudiometerBar})
    if (bar && bar->Layout().CaptionText == captionText)
      return bar.data();
  return nullptr;
}

// With no measurement window, the default view is returned.
BarLayouts::TMeasureBarView THalvetraMDIClient::MeasureBarView() const {
  BarLayouts::TMeasureBarView view;
  const TMeasureWindow* window = GetMeasure();
  if (!window)
    return view;
  view.StageView = window->IsStageView();
  view.ShownKind = window->GetShownKind();
  view.ProvocationOpen = IsProvocationTestOpen();
  view.CakeDown = window->GetCakeStatus();
  view.GridDown = window->GetGridStatus();
  view.PrePostDown = PrePost;
  const QScreen* screen = QGuiApplication::primaryScreen();
  // With no primary screen, the width is taken as 800.
  view.ScreenWidth = screen ? screen->geometry().width() : 800;
  view.Rates = BarLayouts::ReadBreathingRates(App.GetSettings().IniPath);
  return view;
}

// A running provocation gets the short menu. Otherwise the patient menu is flagged for stage view
// and for body-box kinds.
std::vector<TMenuEntry> THalvetraMDIClient::MeasureMenu() const {
  if (IsProvocationTestOpen())
    return ChildMenus::ShortMeasure();
  const TMeasureWindow* window = GetMeasure();
  const bool box = window && RunsInBodyBox(window->GetShownKind());
  return ChildMenus::PatientMeasure(App.GetInstallFlags(), true, window && window->IsStageView(),
                                    BarLayouts::ReadBreathingRates(App.GetSettings().IniPath), box);
}

// The layout is adapted to the shown kind except in stage view. The old bar is removed before the
// new one is made.
void THalvetraMDIClient::BuildMeasureBar() {
  TMeasureWindow* window = GetMeasure();
  if (!window)
    return;
  const BarLayouts::TMeasureBarView view = MeasureBarView();
  TBarLayout layout = BarLayouts::Measurement(view);
  if (!view.StageView)
    BarLayouts::AdaptMeasurementBar(layout, window->GetShownKind(), view);
  RemoveBar(MeasureBar);
  MeasureBar = MakeBar(layout, window);
}

// Runs once: if test actions are already recorded, nothing is added. Each button and separator
// goes before the exit action, or at the end when the bar has none.
void THalvetraMDIClient::AddMainBarTestButtons() {
  QToolBar* bar = App.GetMainBar();
  if (!bar || !MainBarTestActions.empty())
    return;
  QAction* exit = nullptr;
  for (QAction* action : bar->actions())
    if (TCommandActions::CommandOf(action) == CM_EXIT)
      exit = action;
  for (const TBarGadget& g : BarLayouts::MainBarTestButtons(App.GetInstallFlags())) {
    if (g.Kind == TBarGadget::TKind::Button) {
      const int text = ChildMenus::TextNumberOf(g.Id);
      const QString name =
          text >= 0 ? QString::fromStdString(App.GetMessages().LoadStringA(text)).remove('&') : QString();
      // With no text, the command number serves as the label.
      auto* action = new QAction(CommandIcon(g.Id, g.Bitmap, name), name.isEmpty() ? QString::number(g.Id) : name, bar);
      action->setObjectName(QString::number(g.Id));
      if (!name.isEmpty())
        action->setToolTip(name);
      bar->insertAction(exit, action);
      // Bind ties the action to its command number, and the action is recorded so
      // RemoveMainBarTestButtons can find it.
      App.GetActions()->Bind(action, g.Id);
      MainBarTestActions.push_back(action);
    } else {
      MainBarTestActions.push_back(bar->insertSeparator(exit));
    }
  }
}

void THalvetraMDIClient::RemoveMainBarTestButtons() {
  QToolBar* bar = App.GetMainBar();
  if (!bar)
    return;
  // Actions already deleted elsewhere are pruned first. MainBarRemovals then picks which of the
  // present commands go.
  std::erase_if(MainBarTestActions, [](const QPointer<QAction>& action) { return action.isNull(); });
  std::vector<unsigned> present;
  for (const QPointer<QAction>& action : MainBarTestActions)
    if (const unsigned id = TCommandActions::CommandOf(action))
      present.push_back(id);
  for (const unsigned id : BarLayouts::MainBarRemovals(present)) {
    for (auto it = MainBarTestActions.begin(); it != MainBarTestActions.end(); ++it) {
      if (TCommandActions::CommandOf(*it) != id)
        continue;
      // The button goes with the separator after it.
      const auto last = std::next(it) != MainBarTestActions.end() ? std::next(it, 2) : std::next(it);
      for (auto gone = it; gone != last; ++gone) {
        bar->removeAction(*gone);
        delete gone->data();
      }
      MainBarTestActions.erase(it, last);
      break;
    }
  }
}

// Ignored while ending. A frame without a stored menu, or a null one, clears the child menu.
void THalvetraMDIClient::ActivatedMenu(const QMdiSubWindow* frame) {
  if (Ending)
    return;
  const auto it = frame ? FrameMenus.find(frame) : FrameMenus.end();
  App.SetChildMenu(it == FrameMenus.end() ? nullptr : &it->second);
}

TResult THalvetraMDIClient::EvChildActivated(TParam1 frameParam, TParam2) {
  // The parameter carries the frame's address.
  const auto* frame = reinterpret_cast<const THalvetraMDIChild*>(frameParam);
  ActivatedMenu(frame);
  // A null frame or the note frame leaves the bars as they are.
  if (!frame || frame == Frame(TClientSlot::Note).data())
    return 1;
  // Only the activated window's bars stay docked, and every other existing bar is undocked, so a
  // frame matching no slot undocks them all.
  std::vector<TComponentBar*> docked;
  if (frame == Frame(TClientSlot::Patient).data())
    docked = {PatientBar1.data(), PatientBar2.data()};
  else if (frame == Frame(TClientSlot::Measure).data())
    docked = {MeasureBar.data()};
  else if (frame == Frame(TClientSlot::Audiometer).data())
    docked = {AudiometerBar.data()};
  else if (frame == Frame(TClientSlot::Trend).data())
    docked = {TrendBar.data()};
  else if (frame == Frame(TClientSlot::Provocation).data())
    docked = {ProvocationBar.data()};
  for (TComponentBar* bar : {PatientBar1.data(), PatientBar2.data(), MeasureBar.data(), AudiometerBar.data(),
                             TrendBar.data(), ProvocationBar.data()}) {
    if (!bar)
      continue;
    if (std::find(docked.begin(), docked.end(), bar) != docked.end())
      Dock(bar);
    else
      Undock(bar);
  }
  return 1;
}

// --- Mirrored button states ---------------------------------------------------------

TResult THalvetraMDIClient::EvChangeButtonColor() {
  // Only a first trial from 1 to 3 has a table button, so trial 2 presses CM_TABLE1 plus one.
  if (TMeasureWindow* window = GetMeasure(); window && MeasureBar) {
    const short trial = window->GetFirstOfTrialOrder();
    if (trial >= 1 && trial <= 3)
      MeasureBar->SetButtonDown(CM_TABLE1 + static_cast<unsigned>(trial - 1), true);
  }
  return 1;
}

TResult THalvetraMDIClient::EvCakeChanged() {
  TMeasureWindow* window = GetMeasure();
  // Answers 0 when there is no window, no bar or no cake button.
  if (!window || !MeasureBar || !MeasureBar->Button(CM_CAKE))
    return 0;
  MeasureBar->SetButtonDown(CM_CAKE, window->GetCakeStatus());
  return 1;
}

TResult THalvetraMDIClient::EvGridChanged() {
  // The grid button updated is the one for the active frame, either measurement or trend.
  const QMdiSubWindow* active = activeSubWindow();
  if (TMeasureWindow* window = GetMeasure(); window && Frame(TClientSlot::Measure) && active == Frame(TClientSlot::Measure).data()) {
    if (MeasureBar)
      MeasureBar->SetButtonDown(CM_GRID, window->GetGridStatus());
  } else if (TTrendWindow* trend = GetTrend(); trend && Frame(TClientSlot::Trend) && active == Frame(TClientSlot::Trend).data()) {
    if (TrendBar)
      TrendBar->SetButtonDown(CM_GRID, trend->GetGridStatus());
  }
  return 1;
}

TResult THalvetraMDIClient::EvPrePostChanged(TParam1 state, TParam2) {
  // Any non-zero state presses the button.
  if (MeasureBar)
    MeasureBar->SetButtonDown(CM_PREPOST, state != 0);
  return 1;
}

TResult THalvetraMDIClient::EvNormRelChanged(TParam1 state, TParam2) {
  if (TrendBar)
    TrendBar->SetButtonDown(CM_NORMREL, state != 0);
  return 1;
}

TResult THalvetraMDIClient::EvPredictedChanged(TParam1 state, TParam2) {
  if (TrendBar)
    TrendBar->SetButtonDown(CM_PREDICTED, state != 0);
  return 1;
}

TResult THalvetraMDIClient::EvMicrophoneChanged(TParam1 state, TParam2) {
  // Here, only a state of exactly 1 presses the microphone button.
  if (AudiometerBar)
    AudiometerBar->SetButtonDown(CM_MICROPHONE, state == 1);
  return 1;
}

TResult THalvetraMDIClient::EvAlgorithmIndex(TParam1 index, TParam2) {
  // The index picks one button of the group, and an index out of range presses none.
  constexpr std::array<unsigned, 4> buttons{CM_ALGORITHM1, CM_ALGORITHM2, CM_ALGORITHM3, CM_ALGORITHM4};
  if (GetAudioMeter() && AudiometerBar && index < buttons.size())
    AudiometerBar->SetButtonDown(buttons[index], true);
  return 1;
}

TResult THalvetraMDIClient::EvSignalModeIndex(TParam1 index, TParam2) {
  constexpr std::array<unsigned, 3> buttons{CM_SIGNAL_MODE1, CM_SIGNAL_MODE2, CM_SIGNAL_MODE3};
  if (GetAudioMeter() && AudiometerBar && index < buttons.size())
    AudiometerBar->SetButtonDown(buttons[index], true);
  return 1;
}

// The layout is copied and changed, and the bar is rebuilt only when ChangeCommandButton reports a
// change.
TResult THalvetraMDIClient::EvChangeCommandButton(TParam1 oldId, TParam2 newId) {
  if (!MeasureBar)
    return 0;
  TBarLayout layout = MeasureBar->Layout();
  if (BarLayouts::ChangeCommandButton(layout, static_cast<unsigned>(oldId), static_cast<unsigned>(newId),
                                      MeasureBarView()))
    MeasureBar->Rebuild(layout);
  return 0;
}

// The two buttons act as a pair, with exactly one down. The window gets 1 for high and 0
// otherwise.
void THalvetraMDIClient::CmBreathingRate(unsigned id) {
  TMeasureWindow* window = GetMeasure();
  if (!window)
    return;
  const bool high = id == CM_BREATHING_RATE_HIGH;
  if (MeasureBar) {
    MeasureBar->SetButtonDown(CM_BREATHING_RATE, !high);
    MeasureBar->SetButtonDown(CM_BREATHING_RATE_HIGH, high);
  }
  window->SetBRate(high ? 1 : 0);
}

// --- The test tool box ----------------------------------------------------------------

QDialog* THalvetraMDIClient::GetToolBox() const { return ToolBox.data(); }

// A frameless tool dialog, deleted on close, with one button per test that the install flags
// allow.
void THalvetraMDIClient::CmMeasureMenu() {
  QToolBar* mainBar = App.GetMainBar();
  auto* dialog = new QDialog(window(), Qt::Tool | Qt::FramelessWindowHint);
  dialog->setObjectName("TSubMenu");
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QHBoxLayout(dialog);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);
  for (const unsigned id : TestToolBox::Buttons(App.GetInstallFlags())) {
    auto* button = new QToolButton(dialog);
    button->setObjectName(QString::number(id));
    const int text = ChildMenus::TextNumberOf(id);
    const QString name =
        text >= 0 ? QString::fromStdString(App.GetMessages().LoadStringA(text)).remove('&') : QString();
    button->setIcon(CommandIcon(id, std::to_string(id), name));
    button->setIconSize(QSize(24, 24));
    if (!name.isEmpty())
      button->setToolTip(name);
    // The tool box's buttons are always enabled; the client decides, as
    // for the menu: a test the menu greys (the shutter while the window
    // measures another test, any test while one runs) is refused.
    connect(button, &QToolButton::clicked, this, [this, id] {
      // Each click first runs the enabler as the menu would; the close button always passes.
      if (id != CM_MEASURE_MENU_CLOSE) {
        TCommandEnabler enabler(id);
        CmComponentEnable(enabler);
        if (!enabler.GetEnabled()) {
          QApplication::beep();
          return;
        }
      }
      DispatchCommand(id);
    });
    layout->addWidget(button);
  }
  // The QPointer clears itself when the dialog is deleted on close.
  ToolBox = dialog;
  // The box is moved beside the main bar's measure-menu button when that button is found, and
  // otherwise opens where Qt places it.
  if (mainBar) {
    for (QAction* action : mainBar->actions())
      if (TCommandActions::CommandOf(action) == CM_MEASURE_MENU)
        if (QWidget* button = mainBar->widgetForAction(action)) {
          const QRect rect(button->mapToGlobal(QPoint(0, 0)), button->size());
          const TestToolBox::TPoint at = TestToolBox::Beside(rect.right(), rect.top());
          dialog->move(at.X, at.Y);
        }
  }
  dialog->open();
}

void THalvetraMDIClient::CmMeasureMenuClose() {
  // The pointer is cleared before reject, so a repeated call finds no box.
  if (QDialog* dialog = ToolBox.data()) {
    ToolBox.clear();
    dialog->reject();
  }
}
