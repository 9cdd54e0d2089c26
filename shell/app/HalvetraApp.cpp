#include "shell/app/HalvetraApp.h"

#include "platform/dbkit/ResultCodes.h"
#include "platform/dbkit/ServerConnection.h"

#include "platform/ftdi/FtdiProgrammer.h"
#include "shell/app/sheets/UsbDescriptionDialog.h"

#include "common/CommandNumbers.h"
#include "measure/core/MeasureWindow.h"
#include "patients/DoctorDialog.h"
#include "patients/LocationDatabase.h"
#include "patients/StartUp.h"
#include "platform/basekit/Message.h"
#include "platform/basekit/ReplacedSettingsMessage.h"
#include "platform/framework/Paths.h"
#include "platform/framework/Profile.h"
#include "platform/framework/ui/CommandActions.h"
#include "platform/framework/ui/MessageBoxSink.h"
#include "platform/framework/ui/WindowHelp.h"
#include "shell/app/AboutDialog.h"
#include "shell/settings/BuiltInTexts.h"
#include "shell/settings/HandOverFile.h"
#include "shell/bars/ChildMenus.h"
#include "shell/app/GreetingDialog.h"
#include "shell/app/CommandIcons.h"
#include "shell/app/HelpWindow.h"
#include "shell/app/MainFrame.h"
#include "shell/bars/MainMenuLayout.h"
#include "shell/app/MdiChild.h"
#include "shell/app/MdiClient.h"
#include "shell/app/ServerWaitDialog.h"
#include "shell/client/UnsavedResults.h"
#include "shell/settings/TablesOffer.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QCursor>
#include <QFontDatabase>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>

#include <sstream>
#include <QToolBar>

#include <system_error>

namespace {

// The private font of the measurement screens, used when it is installed in
// the working folder.
constexpr const char* PrivateFontFile = "hatten.ttf";

// Every other window needs the patient sheet, and closing it closes them.
constexpr int WindowsOpenText = 9812;

std::filesystem::path ProgramFolder() { return TMessage::DefaultFolder().parent_path(); }

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines)
    joined += (joined.empty() ? "" : "\n") + line;
  return joined;
}

// The help keys: F1 opens the page of the window it is pressed in, or the
// help of the highlighted item of an open menu; Shift+F1 enters
// context-help mode; Esc leaves it.
class THelpKeys final : public QObject {
public:
  explicit THelpKeys(THalvetraApp& app) : App(app) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !App.IsHelpFileExists())
      return QObject::eventFilter(watched, event);
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->key() == Qt::Key_F1) {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        if (const unsigned id = TCommandActions::CommandOf(menu->activeAction())) {
          for (QWidget* popup = QApplication::activePopupWidget(); popup; popup = QApplication::activePopupWidget())
            popup->close();
          App.EvShowHelp(id, 0);
          return true;
        }
      }
      if (key->modifiers() & Qt::ShiftModifier)
        App.CmHelpMode();
      else
        ShowHelpOfWindow(qobject_cast<QWidget*>(watched));
      return true;
    }
    if (key->key() == Qt::Key_Escape && App.IsHelpMode()) {
      App.LeaveHelpMode();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

private:
  // F1 shows the page of the window it is pressed in: a dialog's own page
  // (what its Help button shows, or the page it names without one), the
  // page of the active component window, or the contents when neither has
  // one.
  // The key reaches the window system's window first (no widget): then
  // the modal dialog, or the active window, is where it was pressed.
  void ShowHelpOfWindow(QWidget* pressedIn) {
    QWidget* top = pressedIn ? pressedIn->window() : QApplication::activeModalWidget();
    if (!top)
      top = QApplication::activeWindow();
    if (top && top != App.GetFrame()) {
      for (const QDialogButtonBox* box : top->findChildren<QDialogButtonBox*>())
        for (QAbstractButton* button : box->buttons())
          if (box->buttonRole(button) == QDialogButtonBox::HelpRole && button->isEnabled()) {
            button->click();
            return;
          }
      if (const int context = WindowHelp::ContextOf(*top); context != 0) {
        App.EvShowHelp(static_cast<TParam1>(context), 0);
        return;
      }
    }
    const int context =
        App.GetClient() && (!top || top == App.GetFrame()) ? App.GetClient()->WindowHelpContext(pressedIn) : 0;
    if (context != 0)
      App.EvShowHelp(static_cast<TParam1>(context), 0);
    else
      App.CmHelpIndex();
  }

  THalvetraApp& App;
};

}  // namespace

THalvetraApp::THalvetraApp(TAppOptions options)
    : Options(std::move(options)),
      OwnClock(Options.Clock ? nullptr : std::make_unique<TEventLoopClock>()),
      Clock(Options.Clock ? *Options.Clock : *OwnClock),
      Version(Options.Version.value_or(TProjectRCVersion())) {
  // Every window that names no icon of its own (dialogs, help) shows the
  // program's rather than the toolkit's; the greeting and the main window
  // share it.
  QApplication::setWindowIcon(ProgramIcon());
  // 1. The greeting, for at least two seconds from now.
  Greeting = std::make_unique<TGreetingDialog>(Version);
  Greeting->show();
  GreetingDeadline.emplace(Clock);

  // 3. Command line, settings, language texts, folders.
  ReadSettings();
  SetProgress(10);

  // 4. Installed instruments and the work-file names. The client does not
  // exist yet, so stage files of an earlier run stay.
  Install = Settings::ReadInstallFlags(Settings.IniPath, Settings.Demo != 0);
  WorkFiles.MakeTempFileNames(false);
  UnsavedResults::TellUnread(*Messages, WorkFiles.TakeUnreadRecords());
  SetProgress(20);

  // 5. The private font, when it is there.
  std::error_code ec;
  if (std::filesystem::is_regular_file(PrivateFontFile, ec))
    FontId = QFontDatabase::addApplicationFont(PrivateFontFile);
}

THalvetraApp::~THalvetraApp() {
  if (Greeting)
    Greeting->Finish();
  Greeting.reset();
  HelpWindow.reset();
  Frame.reset();
  LeaveHelpMode();
  if (Messages)
    Messages->SetSink(nullptr);
  Messages.reset();
  WorkFiles.RemoveWorkFiles();
  if (FontId >= 0)
    QFontDatabase::removeApplicationFont(FontId);
}

std::filesystem::path THalvetraApp::LanguageFolder() const {
  return Options.LanguageFolder.empty() ? TMessage::DefaultFolder() : Options.LanguageFolder;
}

void THalvetraApp::ReadSettings() {
  Settings = Settings::Read(TCommandLine::Parse(Options.CommandLine));
  const auto iniProblem = Settings::IniFileProblem(Settings.IniPath);

  const std::filesystem::path languageFolder = LanguageFolder();
  const std::string requested = Settings.Language;
  const std::string language = Settings::ChooseLanguage(requested, languageFolder);
  Messages = std::make_unique<TMessage>(language, languageFolder);
  // A language file that cannot be read or lacks texts would leave bare
  // numbers on every label: the built-in English texts stand in, and say so.
  // The built-in texts are made into a store only when they are needed.
  const std::string_view builtIn = BuiltInTexts::English();
  std::string languageProblem;
  if (!Messages->IsLoaded())
    languageProblem = "cannot be read";
  else if (const std::size_t missing = Messages->CountMissing(builtIn))
    languageProblem = "lacks " + std::to_string(missing) + " of the " +
                      std::to_string(TMessage::FromText("", "").CountMissing(builtIn)) + " texts Halvetra needs";
  if (!languageProblem.empty())
    Messages = std::make_unique<TMessage>(TMessage::FromText("English", builtIn));
  if (!Options.Sink)
    OwnSink = std::make_unique<TMessageBoxSink>();
  Messages->SetSink(Options.Sink ? Options.Sink : OwnSink.get());
  // A program that shows its boxes asks the user when the server is late.
  if (Options.WaitPolicy)
    Messages->SetWaitPolicy(Options.WaitPolicy);
  else if (!Options.Sink)
    Messages->SetWaitPolicy(std::make_shared<TServerWaitDialog>(*Messages));
  if (!languageProblem.empty())
    Messages->MessageBoxText(
        Messages->Format(9007, {(languageFolder / (language + ".txt")).string(), languageProblem}), 1,
        TMessageIcon::Warning);
  ReportStartProblems(iniProblem, requested);

  ReachDatabaseServer();
  // A folder that cannot be made does not stop the start; the user is told.
  if (const auto failures = Settings::MakeFolders(Settings, Messages->GetWaitPolicy()); !failures.empty())
    Messages->MessageBoxText(Messages->Format(9008, {JoinLines(failures)}), 1, TMessageIcon::Warning);
}

void THalvetraApp::ReachDatabaseServer() {
  if (Settings.LocalNet == 0 ||
      (!ServerFolder::IsServerFolder(Settings.DatabaseDir) && !ServerFolder::IsServerFolder(Settings.CommonDir)))
    return;
  constexpr int ServerKeyReplacedText = 9791;
  ReplacedSettingsMessage::Tell(Messages.get(), TServerSettings::Section, Settings.Server.Replaced,
                                ServerKeyReplacedText);
  // The server down at start: tried again as often as the user asks, or
  // the local database for this run; nothing is written either way.
  constexpr int ServerDownText = 9775;
  for (;;) {
    TDbError error;
    // The check waits as every call does: the user may cancel it.
    if (TServerConnection::Open(Settings.Server, error, Messages->GetWaitPolicy()))
      return;
    const std::string meaning = Messages->Format(DbResult::TextNumber(error.Code), {Settings.Server.Describe()});
    const int answer = Messages->MessageBoxText(Messages->Format(ServerDownText, {meaning, error.Detail}), 1,
                                                TMessageIcon::Warning, TMessageButtons::RetryCancel);
    if (answer != IDRETRY) {
      Settings::UseLocalFolders(Settings);
      return;
    }
  }
}

void THalvetraApp::ReportStartProblems(const std::optional<std::string>& iniProblem,
                                       const std::string& requestedLanguage) {
  if (iniProblem)
    Messages->MessageBoxText(Messages->Format(9001, {Paths::Shown(Settings.IniPath), *iniProblem}), 1, TMessageIcon::Information);
  else if (const auto line = Settings::IniFileDamage(Settings.IniPath)) {
    constexpr int IniDamagedText = 9662;
    Messages->MessageBoxText(
        Messages->Format(IniDamagedText, {Paths::Shown(Settings.IniPath), std::to_string(*line)}), 1,
        TMessageIcon::Warning);
  }
  if (requestedLanguage != Messages->GetLanguageName())
    Messages->MessageBoxText(Messages->Format(9004, {requestedLanguage}), 1, TMessageIcon::Information);
  if (const auto folders = Settings::FoldersWithDrive(Settings); !folders.empty())
    Messages->MessageBoxText(Messages->Format(9003, {JoinLines(folders)}), 1, TMessageIcon::Information);
  if (!Settings.HandOverPath.empty() && !Settings.HandOverPending) {
    if (HandOver::Occupied(Settings.HandOverPath))
      HandOver::ReadAndReport(Settings.HandOverPath, *Messages);  // says what stands there instead
    else
      Messages->MessageBoxText(Messages->Format(9002, {Paths::Shown(Settings.HandOverPath)}), 1,
                               TMessageIcon::Information);
  }
}

void THalvetraApp::SetProgress(int value) {
  if (Greeting)
    Greeting->SetProgress(value);
}

void THalvetraApp::InitMainWindow() {
  SetProgress(30);

  // 7. The client, the main command target.
  auto client = std::make_unique<THalvetraMDIClient>(*this);
  Client = client.get();
  SetProgress(40);

  // 8. The frame around it.
  Frame = std::make_unique<TMainFrame>(Name, client.release(), [this] { return CanClose(); }, this);
  Actions = new TCommandActions(
      TCommandChain(
          [this] {
            std::vector<TEventHandler*> targets;
            if (auto* child = Client ? dynamic_cast<THalvetraMDIChild*>(Client->activeSubWindow()) : nullptr) {
              targets.push_back(dynamic_cast<TEventHandler*>(child->Component()));
              targets.push_back(child);
            }
            targets.push_back(Client);
            targets.push_back(Frame.get());
            targets.push_back(this);
            return targets;
          },
          [this](unsigned id) { return FilterCommand(id); }),
      Frame.get());
  SetProgress(50);

  // 9. The main bar; the frame is the main window from here on.
  CreateMainBar();
  SetProgress(60);
  SetProgress(70);

  // 10. The main menu and the screen facts. The status line stands from
  // the start, so that the words of a menu's items (greyed ones too) show
  // before the program has said anything there.
  CreateMainMenu();
  Frame->statusBar();
  CheckScreen();
  SetProgress(100);

  // 11. The greeting has been seen long enough; the events keep running.
  GreetingDeadline->Wait();
  Greeting->Finish();
  Greeting.reset();

  // 12. Help, and the main window.
  HelpPages.emplace((Options.ProgramFolder.empty() ? ProgramFolder() : Options.ProgramFolder) /
                    Messages->GetHelpFile());
  HelpFileExists = !Messages->GetHelpFile().empty() && HelpPages->Exists();
  HelpKeys = std::make_unique<THelpKeys>(*this);
  qApp->installEventFilter(HelpKeys.get());
  ShowMainWindow();
  // The first installation's sheets and the start-up picture.
  Client->SetupWindow();

  // A patient handed over on the command line is opened once the loop runs.
  if (Settings.HandOverPending) {
    Settings.HandOverPending = false;
    PostMessage(Client, WM_COMMAND, CM_OPEN_PATIENT, 0);
  }
}

int THalvetraApp::Run() {
  InitMainWindow();
  return QApplication::exec();
}

void THalvetraApp::ShowMainWindow() {
  switch (Screen::ShowStateFor(Options.ShowCommand)) {
  case Screen::TShowState::Hidden:
    break;
  case Screen::TShowState::MinimizedNoActivate:
    Frame->setAttribute(Qt::WA_ShowWithoutActivating);
    Frame->showMinimized();
    break;
  case Screen::TShowState::Maximized:
    if (const auto stored = StoredWindowGeometry()) {
      Frame->setGeometry(*stored);
      Frame->show();
    } else {
      // Sized to the screen's free area first: where maximising is not done
      // (no window manager), the window still fills the screen.
      if (const QScreen* screen = QGuiApplication::primaryScreen())
        Frame->setGeometry(screen->availableGeometry());
      Frame->showMaximized();
    }
    Frame->raise();
    Frame->activateWindow();
    break;
  }
}

bool THalvetraApp::CanClose() {
  if (Client && !Client->CanClose())
    return false;
  if (HelpUsed && HelpWindow)
    HelpWindow->close();
  StoreWindowGeometry();
  return true;
}

// The main window's place and size as the user left it, in the settings
// file ([Window] Main = "left top width height"); a maximised window
// stores nothing, so it opens maximised again.
void THalvetraApp::StoreWindowGeometry() const {
  if (!Frame)
    return;
  const QRect place = Frame->geometry();
  const std::string value = Frame->isMaximized() ? std::string()
                                                 : std::to_string(place.x()) + " " + std::to_string(place.y()) + " " +
                                                       std::to_string(place.width()) + " " + std::to_string(place.height());
  TProfile profile("Window", Settings.IniPath);
  if (profile.WriteString("Main", value))
    return;
  // The file stays as it was (a write replaces it whole or not at all); the
  // window only opens where it opened before.
  constexpr int SettingsNotWrittenText = 6103;
  Messages->MessageBoxText(
      Messages->Format(SettingsNotWrittenText, {profile.GetLastError()}), 1, TMessageIcon::Warning);
}

std::optional<QRect> THalvetraApp::StoredWindowGeometry() const {
  std::istringstream in(TProfile("Window", Settings.IniPath).GetString("Main", ""));
  int left = 0, top = 0, width = 0, height = 0;
  if (!(in >> left >> top >> width >> height) || width < 200 || height < 150)
    return std::nullopt;
  const QRect place(left, top, width, height);
  // A place on no screen of this computer (another monitor, another size) is not taken.
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen || !screen->availableGeometry().contains(place))
    return std::nullopt;
  return place;
}

void THalvetraApp::PumpMessages() { QCoreApplication::processEvents(); }

void THalvetraApp::CreateMainBar() {
  MainBar = new QToolBar(QString::fromStdString(Messages->LoadStringA(42)), Frame.get());
  MainBar->setObjectName("32041");
  QFont font = MainBar->font();
  font.setPointSize(10);
  font.setBold(false);
  font.setItalic(false);
  MainBar->setFont(font);

  const auto addButton = [this](unsigned id, int textNumber) {
    QString tip = QString::fromStdString(Messages->LoadStringA(textNumber));
    tip.remove('&');
    auto* action = new QAction(CommandIcon(id, std::to_string(id), tip), tip, MainBar);
    action->setEnabled(false);  // until its enabler says otherwise
    MainBar->addAction(action);
    Actions->Bind(action, id);
  };
  addButton(CM_OPEN_PATIENT, 106);
  // A blank, disabled spacer of 3 pixels, drawn without a line.
  auto* spacer = new QWidget(MainBar);
  spacer->setFixedSize(3, 10);
  spacer->setEnabled(false);
  MainBar->addWidget(spacer);
  addButton(CM_EXIT, 119);

  Frame->addToolBar(Qt::LeftToolBarArea, MainBar);
}

static QList<QKeySequence> MenuShortcuts(const std::string& key) {
  if (key.empty())
    return {};
  // The "ENTER" of the system's menus is both the main keyboard's Return
  // and the keypad's Enter.
  if (QString::fromStdString(key).compare(QStringLiteral("ENTER"), Qt::CaseInsensitive) == 0)
    return {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)};
  return {QKeySequence::fromString(QString::fromStdString(key), QKeySequence::PortableText)};
}

std::string THalvetraApp::MenuText(const TMenuEntry& entry) const {
  std::string text = (entry.TextNumber >= 0 ? Messages->LoadStringA(entry.TextNumber) : entry.FixedText) + entry.Suffix;
  if (entry.Ellipsis)
    text += "...";
  if (!entry.Key.empty())
    text += "\t" + entry.Key;
  return text;
}

void THalvetraApp::AddMenuEntries(QMenu& menu, const std::vector<TMenuEntry>& entries) {
  for (const TMenuEntry& entry : entries) {
    switch (entry.Kind) {
    case TMenuEntry::TKind::Separator:
      menu.addSeparator();
      break;
    case TMenuEntry::TKind::Command: {
      QAction* action = menu.addAction(QString::fromStdString(MenuText(entry)));
      // The key the item shows is the item's shortcut; the enablers decide,
      // as for the item, whether it runs.
      action->setShortcuts(MenuShortcuts(entry.Key));
      if (entry.StatusTextNumber >= 0)
        action->setStatusTip(QString::fromStdString(Messages->LoadStringA(entry.StatusTextNumber)));
      Actions->Bind(action, entry.Id);
      break;
    }
    case TMenuEntry::TKind::Popup: {
      QMenu* popup = menu.addMenu(QString::fromStdString(MenuText(entry)));
      Actions->Watch(popup);
      AddMenuEntries(*popup, entry.Items);
      break;
    }
    }
  }
}

void THalvetraApp::AddMenuBarEntries(QMenuBar& bar, const std::vector<TMenuEntry>& entries) {
  for (const TMenuEntry& entry : entries) {
    if (entry.Kind == TMenuEntry::TKind::Separator) {
      bar.addSeparator();
      continue;
    }
    QMenu* popup = bar.addMenu(QString::fromStdString(MenuText(entry)));
    Actions->Watch(popup);
    AddMenuEntries(*popup, entry.Items);
  }
}

QMenuBar* THalvetraApp::BuildMenuBar(const std::vector<TMenuEntry>& entries, QWidget* parent) {
  auto* bar = new QMenuBar(parent);
  AddMenuBarEntries(*bar, entries);
  return bar;
}

void THalvetraApp::SetChildMenu(const std::vector<TMenuEntry>* childMenu) {
  if (!Frame)
    return;
  QMenuBar* bar = Frame->menuBar();
  bar->clear();
  AddMenuBarEntries(*bar, ChildMenus::Merged(MainMenu::Layout(EcgAvailable, Settings.AddUSBDescription), childMenu));
}

void THalvetraApp::CreateMainMenu() {
  EcgAvailable = MainMenu::EcgProgramPresent(Settings.IniPath);
  // The separators mark the groups where the menus of the component windows join in.
  AddMenuBarEntries(*Frame->menuBar(), MainMenu::Layout(EcgAvailable, Settings.AddUSBDescription));
}

void THalvetraApp::CheckScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen)
    return;
  const QSize size = screen->geometry().size();
  Scale = Screen::ScaleFor(size.width(), size.height());
  if (Screen::HasTooFewColours(screen->depth()))
    Messages->MessageBox(146, 145, TMessageIcon::Warning);
}

bool THalvetraApp::HasActiveChild() const { return Client && Client->activeSubWindow(); }

void THalvetraApp::ShowStatus(const std::string& text) {
  if (Frame)
    Frame->statusBar()->showMessage(QString::fromStdString(text));
}

void THalvetraApp::ShowNotAvailableYet() { Messages->MessageBox(9000, 1, TMessageIcon::Information); }

void THalvetraApp::ReportFailures(const std::vector<std::string>& failures) {
  if (!failures.empty())
    Messages->MessageBoxText(Messages->Format(9005, {JoinLines(failures)}), 0, TMessageIcon::Stop);
}

void THalvetraApp::DeleteTempFiles() {
  if (Client)
    Client->Controller().DeleteTempFiles();
  else
    WorkFiles.DeleteTempFiles(false);
}

void THalvetraApp::ClearMeasureNotes() {
  if (!Client)
    return;
  Client->Controller().ClearNotes();
  Client->Controller().ClearMeetRecordKey();
}

const TResponseTable& THalvetraApp::ResponseTable() {
  using A = THalvetraApp;
  static constexpr TResponseEntry entries[] = {
      Response::Message<&A::EvWinIniChange>(WM_WININICHANGE),
      Response::Command<&A::CmStartUpSettings>(CM_START_UP_SETTINGS),
      Response::Enabler<&A::CmStartUpSettingsEnable>(CM_START_UP_SETTINGS),
      Response::Command<&A::CmDatabaseLocation>(CM_DATABASE_LOCATION),
      Response::Enabler<&A::CmDatabaseLocationEnable>(CM_DATABASE_LOCATION),
      Response::Command<&A::CmDoctors>(CM_DOCTORS),
      Response::Enabler<&A::CmDoctorsEnable>(CM_DOCTORS),
      Response::Command<&A::CmAbout>(CM_ABOUT),
      Response::Command<&A::CmHelpOnHelp>(CM_HELP_ON_HELP),
      Response::Enabler<&A::CmHelpEnable>(CM_HELP_ON_HELP),
      Response::Command<&A::CmHelpIndex>(CM_HELP_INDEX),
      Response::Enabler<&A::CmHelpEnable>(CM_HELP_INDEX),
      Response::Command<&A::CmHelpMode>(CM_HELP_MODE),
      Response::Enabler<&A::CmHelpEnable>(CM_HELP_MODE),
      Response::Message<&A::EvGetHelpMode>(WM_GET_HELP_MODE),
      Response::Message<&A::EvShowHelp>(WM_SHOW_HELP),
      Response::Command<&A::CmUSBDescription>(CM_USB_DESCRIPTION),
      Response::Enabler<&A::CmUSBDescriptionEnable>(CM_USB_DESCRIPTION),
  };
  static const TResponseTable table{entries, &TEventHandler::ResponseTable()};
  return table;
}

void THalvetraApp::EvWinIniChange(TParam1, TParam2) {
  // A new default printer in [windows] concerns only the printer object,
  // which printing makes for its first printout; until it exists there is
  // nothing to renew, and other sections never matter.
}

void THalvetraApp::ReadDatabaseFolders() { Settings::ReadDatabaseFolders(Settings); }

void THalvetraApp::ReadInstallFlags(short deviceKind) {
  const TInstallFlags read = Settings::ReadInstallFlags(Settings.IniPath, Settings.Demo != 0);
  switch (deviceKind) {
  case 0:
    Install.HardwareInstalled = read.HardwareInstalled;
    Install.HardwareMode = read.HardwareMode;
    break;
  case 1:
    Install.DiffusionInstalled = read.DiffusionInstalled;
    Install.DiffusionMode = read.DiffusionMode;
    break;
  case 2:
    Install.PlethysmographInstalled = read.PlethysmographInstalled;
    Install.PlethysmographMode = read.PlethysmographMode;
    break;
  default:
    Install.AudioInstalled = read.AudioInstalled;
    break;
  }
}

void THalvetraApp::CmStartUpSettings() {
  const auto dialog = Options.Dialogs.StartUp ? Options.Dialogs.StartUp : [this](TStartUpStruct& values) {
    TStartUp startUp(*Messages, Frame.get(), values, LanguageFolder());
    return startUp.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
  };
  ReportFailures(StartUpSettings::RunStartUp(Settings, dialog).Failures);
}

void THalvetraApp::CmStartUpSettingsEnable(TCommandEnabler& ce) {
  ce.Enable(!HasActiveChild());
  // These settings change what the open windows show.
  if (HasActiveChild())
    ce.SetReason(Messages->LoadStringA(WindowsOpenText));
}

void THalvetraApp::CmDatabaseLocation() {
  const auto dialog = Options.Dialogs.DatabaseLocation ? Options.Dialogs.DatabaseLocation : [this] {
    TLocationDatabase location(*Messages, Settings.IniPath, Frame.get());
    return location.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
  };
  const StartUpSettings::TOutcome outcome =
      StartUpSettings::RunDatabaseLocation(Settings, dialog, Messages->GetWaitPolicy());
  ReportFailures(outcome.Failures);
  if (!Client)
    return;
  Client->Controller().ForgetServerTables();
  // The server's folders, reached: the tables they lack are offered at once.
  if (outcome.Result == IDOK && outcome.Failures.empty() && TablesOffer::Accepted(Settings, *Messages))
    Client->CreateDatabaseTables(true);
}

void THalvetraApp::CmDatabaseLocationEnable(TCommandEnabler& ce) {
  CmStartUpSettingsEnable(ce);
  if (ce.GetEnabled())
    ce.Enable(!Settings.LanguageDriver.empty());
}

void THalvetraApp::CmDoctors() {
  if (Options.Dialogs.Doctors) {
    Options.Dialogs.Doctors();
    return;
  }
  // The doctors are shared by the databases of the common folder.
  TDoctor doctors(*Messages, Settings.CommonDir, Settings.PrivateDir, Settings.IniPath, Settings.LanguageDriver,
                  Frame.get());
  doctors.exec();
}

void THalvetraApp::CmDoctorsEnable(TCommandEnabler& ce) { CmDatabaseLocationEnable(ce); }

void THalvetraApp::CmAbout() {
  THalvetraAboutDlg about(*Messages, Frame.get(), Version);
  about.exec();
}

void THalvetraApp::CmUSBDescription() {
  if (Options.Dialogs.UsbDescription) {
    Options.Dialogs.UsbDescription();
    return;
  }
  const std::unique_ptr<TFtdiProgrammer> programmer =
      Options.Dialogs.FtdiProgrammer ? Options.Dialogs.FtdiProgrammer() : TFtdiProgrammer::Create();
  TUSBDescription dialog(*Messages, Frame.get(), *programmer);
  dialog.exec();
}

void THalvetraApp::CmUSBDescriptionEnable(TCommandEnabler& ce) { ce.Enable(!HasActiveChild()); }

bool THalvetraApp::ShowHelpPage(const std::filesystem::path& page) {
  if (!HelpWindow)
    HelpWindow = std::make_unique<THelpWindow>(QString::fromStdString(Messages->LoadStringA(9006)));
  return HelpWindow->ShowPage(page, Frame.get());
}

void THalvetraApp::CmHelpOnHelp() { HelpUsed = HelpPages && ShowHelpPage(HelpPages->HelpOnHelp()); }

void THalvetraApp::CmHelpIndex() { HelpUsed = HelpPages && ShowHelpPage(HelpPages->Index()); }

void THalvetraApp::CmHelpMode() {
  if (HelpMode)
    return;
  HelpMode = true;
  QApplication::setOverrideCursor(QCursor(Qt::WhatsThisCursor));
}

void THalvetraApp::LeaveHelpMode() {
  if (HelpMode)
    QApplication::restoreOverrideCursor();
  HelpMode = false;
}

void THalvetraApp::CmHelpEnable(TCommandEnabler& ce) { ce.Enable(HelpFileExists); }

TResult THalvetraApp::EvGetHelpMode() { return HelpMode ? 1 : 0; }

TResult THalvetraApp::EvShowHelp(TParam1 id, TParam2) {
  // The buttons of a test show the help of the open test.
  std::optional<int> measureType;
  if (Client)
    if (const TMeasureWindow* measure = Client->GetMeasure())
      measureType = measure->GetOpenedKind();
  const int context = Help::ContextFor(static_cast<unsigned>(id), measureType);
  HelpUsed = HelpPages && ShowHelpPage(HelpPages->ForContext(context));
  LeaveHelpMode();
  return 1;
}

bool THalvetraApp::FilterCommand(unsigned id) {
  // In context-help mode a command shows its help instead of running.
  if (!HelpFileExists || !HelpMode)
    return false;
  EvShowHelp(id, 0);
  return true;
}
