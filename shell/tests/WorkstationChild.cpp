// The other workstation of the network mode's tests: the whole program, in
// a process of its own, in a working folder of its own, on a folder of the
// database server; the test steers it as its user would, a command a line
// on the standard input.
//
//   shell_workstation_child FOLDER SERVER-FOLDER
//   shell_workstation_child FOLDER
//
// It prepares FOLDER (shell/tests/ServerWorkstation.h; without a server
// folder FOLDER is a working folder made ready already), starts the
// program there with -d, opens the patient and writes "ready". Then, line
// by line:
//   fvc    the FVC window, its demonstration recording played
//   box    the body box's window, its demonstration recording played
//   save   Save, as the menu presses it
//   provocation
//          the provocation window, set up as the settings file says, and
//          its first step: the measurement window opens for the baseline
//   measure
//          the demonstration recording of the test the measurement window
//          shows, played, then filed into the provocation's list by the step
//   dose D the provocation's next dose, D typed into its dose dialog: the
//          measurement window opens for it
//   quit   the program ends
// Each command is answered with the messages the program showed, a line
// "message <text>" each (answered as Enter answers them), then "unsaved"
// or "saved" for the results of the measurement window, then "done". A
// command the menu shows greyed is answered "greyed <number>".

#include "shell/tests/DemoPlay.h"
#include "shell/tests/ServerWorkstation.h"

#include "common/CommandNumbers.h"
#include "common/KindTraits.h"
#include "measure/window/Measure.h"
#include "platform/basekit/MessageSink.h"
#include "platform/framework/CommandEnabler.h"
#include "platform/framework/WindowMessages.h"
#include "platform/framework/ui/CommandActions.h"
#include "shell/app/HalvetraApp.h"
#include "shell/app/MdiClient.h"
#include "shell/app/MdiChild.h"
#include "shell/app/ProgramWindows.h"
#include "special/provocation/ui/Provocation.h"

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

namespace {

// Writes each message as a line and answers it as the user was told to.
class TLineSink final : public TMessageSink {
public:
  int Show(const TUserMessage& message) override {
    std::string text = message.Text;
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::cout << "message " << text << std::endl;
    return Answer;
  }
  int Answer = IDOK;
};

class TNoWaitClock final : public TClock {
public:
  TTime Now() const override { return TTime::zero(); }
  void WaitUntil(TTime) override {}
};

class TWorkstation {
public:
  explicit TWorkstation(TAppOptions options) : App(std::move(options)) { App.InitMainWindow(); }

  bool Enabled(unsigned id) {
    TCommandEnabler enabler(id);
    App.GetActions()->Chain().Enable(enabler);
    return enabler.GetEnabled();
  }
  // As the menu presses it: a greyed command does not run.
  bool Route(unsigned id) {
    if (!Enabled(id)) {
      std::cout << "greyed " << id << std::endl;
      return false;
    }
    const bool routed = App.GetActions()->Chain().Route(id);
    QApplication::processEvents();
    return routed;
  }
  TMeasure* Window() const { return dynamic_cast<TMeasure*>(App.GetClient()->GetMeasureWidget()); }
  // The provocation window brought to the front, as a click on it does.
  TProvocation* Provocation() {
    THalvetraMDIClient& client = *App.GetClient();
    if (!client.GetProvocationFrame())
      return nullptr;
    client.setActiveSubWindow(client.GetProvocationFrame());
    QApplication::processEvents();
    return dynamic_cast<TProvocation*>(client.GetProvocation());
  }

  THalvetraApp App;
};

int Steer(TWorkstation& station, TLineSink& sink) {
  const TDemoControls controls{[&station](unsigned id) { return station.Route(id); },
                               [&station](unsigned id) { return station.Enabled(id); },
                               [&sink](int answer) { sink.Answer = answer; }};
  for (std::string command; std::getline(std::cin, command);) {
    if (command == "quit")
      return 0;
    const short kind = command == "fvc" ? MEASURE_FVC : command == "box" ? MEASURE_PLETHY : -1;
    if (kind >= 0 && station.Route(KindTraits(kind).Command) && station.Window()) {
      PlayDemonstration(*station.Window(), kind, 100000, controls);
    } else if (command == "save") {
      station.Route(CM_SAVE_MEASUREMENT);
    } else if (command == "provocation") {
      if (station.Route(CM_PROVOCATION) && station.Provocation())
        station.Route(CM_PROVOCATION_STEP);
    } else if (command == "measure") {
      if (TMeasure* window = station.Window()) {
        PlayDemonstration(*window, window->GetShownKind(), 100000, controls);
        station.Route(CM_PROVOCATION_STEP);
      }
    } else if (command.starts_with("dose ")) {
      const float dose = std::strtof(command.substr(5).c_str(), nullptr);
      if (TProvocation* provocation = station.Provocation()) {
        provocation->RunDoseDialog = [dose](float, float, bool, short) { return std::optional<float>(dose); };
        station.Route(CM_PROVOCATION_STEP);
      }
    }
    const TMeasure* window = station.Window();
    std::cout << (window && window->HasUnsavedResults() ? "unsaved" : "saved") << "\ndone" << std::endl;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (argc != 2 && argc != 3)
    return 2;
  std::filesystem::current_path(argv[1]);
  QApplication qt(argc, argv);
  TLineSink sink;
  TMessage texts("English", TMessage::DefaultFolder());
  texts.SetSink(&sink);
  if (argc == 3)
    for (const std::string& failure : PrepareServerWorkstation(argv[2], texts))
      std::cout << "message " << failure << std::endl;

  TNoWaitClock clock;
  TAppOptions options;
  options.CommandLine = "-d";
  options.Clock = &clock;
  options.Sink = &sink;
  options.ProgramFolder = argv[1];
  options.Windows = ProgramWindows();
  options.Dialogs.ConfigurationSheets.fill([] {});
  constexpr int Spirometer = 5881;
  options.Dialogs.SelectInstrument = [](const std::string&, const std::array<std::string, 3>&) { return Spirometer; };
  TWorkstation station(std::move(options));
  station.Route(CM_OPEN_PATIENT);
  std::cout << "ready" << std::endl;
  return Steer(station, sink);
}
