// The README's live road, run as it is written there: the simulator's
// command line and the ini lines are read from the README itself, the
// simulator runs with nothing but those options, and the program takes the
// steps a technician takes (zero, start, stop, save) on its own sequence.

#include "shell/tests/InstrumentAppFixture.h"
#include "shell/tests/BrowserPick.h"
#include "measure/run/diffusion/DiffusionSequence.h"
#include "shell/tests/ReadmeRoad.h"

#include "common/CommandNumbers.h"
#include "measure/window/Measure.h"
#include "common/ParameterBlocks.h"
#include "platform/framework/IniDocument.h"
#include "platform/portkit/LinkSteps.h"
#include "platform/portkit/diffusion/DfcParameters.h"
#include "platform/framework/Profile.h"
#include "shell/app/AudioMeterFactory.h"
#include "shell/app/MainFrame.h"
#include "shell/app/MdiChild.h"
#include "shell/app/ProgramWindows.h"
#include "shell/app/sheets/OwnPropertySheet.h"
#include "shell/settings/WorkFolderSetup.h"
#include "shell/tests/ManOfForty.h"
#include "records/window/OwnPrinter.h"
#include "special/provocation/ui/Provocation.h"
#include "testing/ListViewRows.h"
#include "testing/PdfText.h"
#include "testing/ProgressDeadline.h"
#include "testing/SimulatorProcess.h"
#include "testing/TemporaryFolder.h"
#include "tools/lungmodel/LungModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// The README's section of the live test.
std::vector<std::string> ReadmeLiveRoad() { return ReadmeRoad::Section("## A live test on the simulator"); }

using ReadmeRoad::BlockAfter;

class LiveRoad : public TInstrumentAppFixture {
protected:
  void SetUp() override { Windows = ProgramWindows(); }

  // The README's simulator command line for the FVC, its manoeuvre swapped
  // for `manoeuvre`.
  static QStringList ReadmeArguments(const std::string& manoeuvre) {
    const std::vector<std::string> line = BlockAfter(ReadmeLiveRoad(), "Start the simulator");
    EXPECT_EQ(line.size(), 1u);
    if (line.size() != 1)
      return {};
    QStringList arguments = ReadmeRoad::SimulatorOptions(line[0]);
    const qsizetype chosen = arguments.indexOf("--manoeuvre") + 1;
    EXPECT_GT(chosen, 0) << line[0];
    if (chosen > 0 && chosen < arguments.size())
      arguments[chosen] = QString::fromStdString(manoeuvre);
    return arguments;
  }

  // Steps 1 to 3 of the README for the test of `command`: the simulator
  // started with the README's `options` and `extra`; the ini lines and
  // `moreIni`; the program without -d with the man of forty's sheet and the
  // test's window open.
  TMeasure* OpenOnTheSimulator(QStringList options, const QStringList& extra, const std::string& moreIni,
                               unsigned command) {
    if (options.isEmpty())
      return nullptr;
    Simulator = ReadmeRoad::StartSimulator(options << extra, Checkout, Folder.Path());
    EXPECT_FALSE(Simulator->Path.empty());
    PrepareWithReadmeKeys(moreIni);
    // The configuration sheets of the first start were confirmed on the
    // FVC's road.
    Folder.Write("Halvetra.ini", TTemporaryFolder::Read(Folder / "Halvetra.ini") + "[Program]\nFirstInstall=0\n");
    Start("");
    PatientRecordType man = ManOfForty();
    EXPECT_EQ(Names()->AddPatientRecord(man, 1), 0);
    EXPECT_TRUE(Route(CM_OPEN_PATIENT));
    EXPECT_TRUE(Route(command));
    auto* window = dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
    EXPECT_NE(window, nullptr);
    return HasFailure() ? nullptr : window;
  }

  // The working folder as scripts/start.sh leaves it (halvetra-prepare),
  // and the README's keys put under their sections, with `moreIni`.
  void PrepareWithReadmeKeys(const std::string& moreIni) {
    TMessage texts("English", std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources/lang");
    TRecordingSink prepareSink;
    texts.SetSink(&prepareSink);
    const auto report = WorkFolderSetup::Prepare(TCommandLine::Parse(""), texts);
    ASSERT_TRUE(report.Failures.empty()) << report.Failures.front();
    std::vector<std::string> lines = BlockAfter(ReadmeLiveRoad(), "run/Halvetra.ini");
    ASSERT_FALSE(lines.empty());
    std::istringstream more(moreIni);
    for (std::string line; std::getline(more, line);)
      lines.push_back(line);
    ReadmeRoad::PutKeys(Folder, lines);
  }

  // The program's first start without -d: the four configuration sheets, each
  // confirmed with OK; their titles, in turn.
  std::vector<std::string> StartConfirmingTheSheets() {
    Dialogs.ConfigurationSheets = {};
    Dialogs.AudioSheetPages = AudioSheetPageFactory;
    std::vector<std::string> titles;
    QTimer confirm;
    QObject::connect(&confirm, &QTimer::timeout, [this, &titles] {
      if (auto* sheet = dynamic_cast<TOwnPropertySheet*>(QApplication::activeModalWidget())) {
        // The spirometer's port page has tested the port it shows.
        if (titles.empty()) {
          const auto* status = sheet->findChild<QLabel*>("5280");
          EXPECT_NE(status, nullptr);
          if (status)
            PortPageSaid = status->text().toStdString();
        }
        titles.push_back(sheet->windowTitle().toStdString());
        sheet->accept();
      }
    });
    confirm.start(0);
    Start("");
    confirm.stop();
    return titles;
  }

  // The zero with the patient at rest, then the start with the calibration
  // reminder answered No.
  void ZeroAndStart(TMeasure& window) {
    ASSERT_TRUE(window.Contract().Link().PortInUse) << window.Contract().Link().LastPortError;
    Sink.Answer = IDOK;
    ASSERT_TRUE(Route(CM_ZERO));
    ASSERT_TRUE(Enabled(CM_START)) << "the zero was read";
    Sink.Answer = IDNO;
    ASSERT_TRUE(Route(CM_START));
    QApplication::processEvents();
    Sink.Messages.clear();
    ASSERT_TRUE(window.IsRunning());
  }

  void SlowManoeuvreRoad(const char* manoeuvre, unsigned command, short kind, const char* parameter, double expected,
                         double tolerance, std::size_t samples);

  // The README's diffusion road up to its window: the paragraph's first
  // quoted text is the simulator's command line (with `extra`, ten times
  // faster), the quoted keys go under the quoted section, and the window
  // opens on the diffusion unit without asking which instrument, as only
  // that unit runs the test.
  TMeasure* OpenTheDiffusionRoad(const QStringList& extra) {
    const std::string paragraph = ParagraphFrom("DFC needs");
    std::vector<std::string> quoted;
    for (std::size_t at = paragraph.find('`'); at != std::string::npos; at = paragraph.find('`', at + 1)) {
      const std::size_t end = paragraph.find('`', at + 1);
      if (end == std::string::npos)
        break;
      quoted.push_back(paragraph.substr(at + 1, end - at - 1));
      at = end;
    }
    EXPECT_GE(quoted.size(), 2u) << paragraph;
    if (quoted.size() < 2)
      return nullptr;
    std::string section, keys;
    for (std::size_t i = 1; i < quoted.size(); ++i) {
      if (quoted[i].front() == '[')
        section = quoted[i];
      else if (quoted[i].find('=') != std::string::npos)
        keys += quoted[i] + "\n";
    }
    EXPECT_EQ(section, "[Hardware Diffusion Test]") << paragraph;
    bool asked = false;
    Dialogs.SelectInstrument = [&asked](const std::string&, const std::array<std::string, 3>&) {
      asked = true;
      return 5881;  // the spirometer, which cannot run it
    };
    TMeasure* window = OpenOnTheSimulator(ReadmeRoad::SimulatorOptions(quoted[0]), QStringList{"--speed", "10"} << extra,
                                          section + "\n" + keys, CM_MEASURE_DFC);
    EXPECT_FALSE(asked) << "only the diffusion unit runs the test";
    if (const TMeasureWindow* opened = window ? Client().GetMeasure() : nullptr) {
      EXPECT_EQ(opened->GetInstrumentKind(), 3) << "the diffusion unit";
    }
    // The technician gives the gas command with the Enter key the menu
    // shows beside it, pressed on the program's window as the window
    // system delivers it.
    QWidget* frame = App ? App->GetFrame() : nullptr;
    if (!frame)
      return nullptr;
    frame->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
    return HasFailure() ? nullptr : window;
  }

  // The running diffusion trial of `slot`: Gas analysis (its Enter key)
  // once the patient breathes out to RV (the trial begins with the first
  // quiet expiration, 2.4 s, five more breaths of 4 s follow, then 1.5 s
  // of the ERV: half way through it), and the events until the analysis
  // has ended the test.
  // Enter while the gas path is washed out: the item is greyed, and the
  // trial refuses the command with a word on the status line instead of
  // the wash-out's.
  void PressEnterDuringTheWashOut(TMeasure& window) {
    TProgressDeadline deadline(20000);
    while (window.IsRunning() && window.Data().TestMode != StepWashOutFast && deadline.Alive(Progress()))
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(window.Data().TestMode, StepWashOutFast) << "the wash-out";
    App->GetActions()->UpdateAll();
    ASSERT_FALSE(Enabled(CM_GAS));
    const QStatusBar& status = *App->GetFrame()->statusBar();
    EXPECT_EQ(status.currentMessage().toStdString(), App->GetMessages().LoadStringA(9218));
    QTest::keyClick(App->GetFrame()->windowHandle(), Qt::Key_Return);
    App->GetActions()->UpdateAll();
    EXPECT_FALSE(window.KindSequence<TDiffusionSequence>().Gas.GasRequest) << "not taken";
    EXPECT_EQ(status.currentMessage().toStdString(), App->GetMessages().LoadStringA(9219));
  }

  void BreatheTestGas(TMeasure& window, short slot) {
    QWidget* frame = App->GetFrame();
    bool gasGiven = false;
    TProgressDeadline deadline(60000);
    while (window.IsRunning() && deadline.Alive(Progress())) {
      QApplication::processEvents(QEventLoop::AllEvents, 5);
      if (!gasGiven && window.Data().SampleCount[MEASURE_DFC][static_cast<std::size_t>(slot)] >= 2390) {
        App->GetActions()->UpdateAll();
        ASSERT_TRUE(Enabled(CM_GAS)) << "Gas analysis while the patient breathes out";
        QTest::keyClick(frame->windowHandle(), Qt::Key_Return);
        gasGiven = window.KindSequence<TDiffusionSequence>().Gas.GasRequest;
        ASSERT_TRUE(gasGiven) << "Enter gave the gas command";
      }
    }
    ASSERT_TRUE(gasGiven);
    ASSERT_FALSE(window.IsRunning()) << "the analysis ended the test";
  }

  // The paragraph of the README's live road from the line that holds
  // `marker` to the next blank line, as one line.
  static std::string ParagraphFrom(std::string_view marker) {
    std::string paragraph;
    bool inside = false;
    for (const std::string& line : ReadmeLiveRoad()) {
      inside = inside || line.find(marker) != std::string::npos;
      if (inside && line.empty())
        break;
      if (inside)
        paragraph += line + " ";
    }
    return paragraph;
  }
  // The number that follows `words` in `text`; -1 when they are not there.
  static double NumberAfter(const std::string& text, const std::string& words) {
    const std::size_t at = text.find(words);
    return at == std::string::npos ? -1.0 : std::atof(text.c_str() + at + words.size());
  }

  // The first number of a parameter's line in the list.
  static float Listed(TMeasure& window, const std::string& name) {
    for (const std::string& line : window.GetParamList()->GetLines())
      if (line.rfind(name + " ", 0) == 0)
        return std::stof(line.substr(name.size()));
    ADD_FAILURE() << name << " is not listed";
    return 0.0f;
  }

  std::unique_ptr<TSimulatorProcess> Simulator;
  std::string PortPageSaid;  // the spirometer's port page on the first start
  TTemporaryFolder Checkout;  // where the README's commands run; its run/ is the working folder
};

TEST_F(LiveRoad, AnFvcOnTheSimulatorAsTheReadmeTellsIt) {
  const std::vector<std::string> road = ReadmeLiveRoad();
  ASSERT_FALSE(road.empty()) << "the README has no live road";

  // 1. The simulator, started from the checkout as written.
  const std::vector<std::string> command = BlockAfter(road, "Start the simulator");
  ASSERT_EQ(command.size(), 1u);
  Simulator = ReadmeRoad::StartSimulator(ReadmeRoad::SimulatorOptions(command[0]), Checkout, Folder.Path());
  ASSERT_FALSE(Simulator->Path.empty());

  // 2. The ini lines, as written, in the prepared folder.
  PrepareWithReadmeKeys("");
  ASSERT_FALSE(HasFailure());

  // 3. The program without -d: the four sheets of its first start, OK on
  // each; the spirometer's port test found the simulator and wrote its
  // options (none).
  const auto plain = [this](int number) {
    std::string text = App->GetMessages().LoadStringA(number);
    std::erase(text, '&');
    return text;
  };
  const std::vector<std::string> titles = StartConfirmingTheSheets();
  EXPECT_EQ(titles, (std::vector<std::string>{plain(83), plain(425), plain(483), plain(377)}));
  EXPECT_EQ(PortPageSaid, App->GetMessages().LoadStringA(35)) << "the instrument answers on this port";
  EXPECT_EQ(TProfile("Hardware", (Folder / "Halvetra.ini").string()).GetInt("Mode", -1), 0);
  EXPECT_EQ(TProfile("Hardware", (Folder / "Halvetra.ini").string()).GetInt("Install", -1), 1);
  EXPECT_EQ(TProfile("Hardware", (Folder / "Halvetra.ini").string()).GetInt("Demo", -1), 0);

  // 4. A patient open, the FVC window.
  PatientRecordType man = ManOfForty();
  ASSERT_EQ(Names()->AddPatientRecord(man, 1), 0);
  ASSERT_TRUE(Route(CM_OPEN_PATIENT));
  ASSERT_TRUE(Route(CM_MEASURE_FVC));
  auto* window = dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->Contract().Link().PortInUse) << window->Contract().Link().LastPortError;
  // The status line says why Start waits, and then that the zero was read.
  const auto statusLine = [&] {
    QApplication::processEvents();
    return App->GetFrame()->statusBar()->currentMessage().toStdString();
  };
  EXPECT_FALSE(Enabled(CM_START)) << "Start waits for the zero";
  EXPECT_EQ(statusLine(), App->GetMessages().LoadStringA(9450));

  // 4. The zero, the patient at rest.
  Sink.Answer = IDOK;
  ASSERT_TRUE(Route(CM_ZERO));
  EXPECT_TRUE(Shown(4)) << "leave the instrument at rest";
  ASSERT_TRUE(Enabled(CM_START)) << "the zero was read";
  EXPECT_EQ(statusLine(), App->GetMessages().LoadStringA(9451));

  // 5. The start; the calibration reminder is answered No.
  Sink.Answer = IDNO;
  ASSERT_TRUE(Route(CM_START));
  QApplication::processEvents();
  for (const std::string& message : Sink.Texts())
    ADD_FAILURE() << "unexpected message: " << message;
  Sink.Messages.clear();
  ASSERT_TRUE(window->IsRunning());

  // 6. The blast and the forced inspiration, then the stop and the save.
  // The default patient of the model: FVC 4.5 L, PEF 9 L/s, FIVC 4.4 L;
  // the breath ends 1 s after the inspiration.
  const LungModel::TPatient model;
  const auto wanted = static_cast<long>(LungModel::ForcedManoeuvre(model).size()) - 250;
  // The status line follows the trial with no key pressed: it waits for the
  // breath until the blast begins, then says the trial is recording.
  std::vector<std::string> statuses;
  TProgressDeadline deadline(40000);
  while (window->Data().SampleCount[MEASURE_FVC][0] < wanted && deadline.Alive(Progress()) && window->IsRunning()) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (const std::string now = App->GetFrame()->statusBar()->currentMessage().toStdString();
        statuses.empty() || statuses.back() != now)
      statuses.push_back(now);
  }
  ASSERT_GE(window->Data().SampleCount[MEASURE_FVC][0], wanted) << "the blast came";
  // What it said before the start may stand until the line's next look.
  if (!statuses.empty() && statuses.front() == App->GetMessages().LoadStringA(9451))
    statuses.erase(statuses.begin());
  EXPECT_EQ(statuses, (std::vector<std::string>{App->GetMessages().LoadStringA(9452),
                                                 App->GetMessages().LoadStringA(9586)}));
  ASSERT_TRUE(Route(CM_STOP));
  const float* actual = window->Buffers().GetActualBuffer(MEASURE_FVC, 0);
  // Half the ISO 26782 tolerances: volumes 1.5 % or 25 mL, flows 5 %.
  EXPECT_NEAR(actual[0], model.FvcL, 0.015 * model.FvcL);
  RecordProperty("FVC", std::to_string(actual[0]));
  // Stopped, the status line no longer says the zero was read: the trial
  // waits to be stored; stored, it says so.
  App->GetActions()->UpdateAll();
  EXPECT_EQ(statusLine(), App->GetMessages().LoadStringA(9702));
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  long rows = 0;
  OpenTestTable(Folder / "Database/Data", "fvc.db", &App->GetMessages())->GetNumberOfRecords(rows);
  EXPECT_EQ(rows, 1);
  EXPECT_FALSE(window->HasUnsavedResults());
  EXPECT_EQ(statusLine(), App->GetMessages().LoadStringA(9703));
  SavePicture(*window->window(), "live-road-fvc.png");
}

// "VC and MVV go the same way": the README's road with the simulator's
// manoeuvre swapped, its pseudo-terminal ten times faster to keep the test
// short. Zero, start, the manoeuvre played whole (the breaths before its
// first expiration are not recorded, the rest after it is) or the test's
// own end, stop, save.
void LiveRoad::SlowManoeuvreRoad(const char* manoeuvre, unsigned command, short kind, const char* parameter,
                                 double expected, double tolerance, std::size_t samples) {
  TMeasure* window = OpenOnTheSimulator(ReadmeArguments(manoeuvre), {"--speed", "10"}, "", command);
  ASSERT_NE(window, nullptr);
  ZeroAndStart(*window);
  ASSERT_FALSE(HasFailure());
  const auto k = static_cast<std::size_t>(kind);
  TProgressDeadline deadline(40000);
  while (static_cast<std::size_t>(window->Data().SampleCount[k][0]) < samples && deadline.Alive(Progress()) &&
         window->IsRunning())
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  if (window->IsRunning()) {
    ASSERT_TRUE(Route(CM_STOP));
  }
  EXPECT_NEAR(Listed(*window, parameter), expected, tolerance);
  RecordProperty(parameter, std::to_string(Listed(*window, parameter)));
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  EXPECT_FALSE(window->HasUnsavedResults());
  SavePicture(*window->window(), std::string("live-road-") + manoeuvre + ".png");
}

// The model's patient by hand: the lungs take in ERV + TV + IRV = 1.5 +
// 0.6 + 2.2 = 4.3 L at body conditions (BTPS), which passed the sensor as
// room air at the simulator's 25 degrees C, 50 % humidity and 1013 hPa;
// the program takes it back to BTPS at the conditions its panel shows by
// default, 25 degrees C, 50 %, 1070 hPa. By the gas law with the water
// vapour pressures 31.69 hPa at 25 degrees C and 62.75 hPa at 37:
//   at the sensor 4.3 x (298.15 / 310.15) x (1013 - 62.75) / (1013 - 0.5 x 31.69)
//     = 4.3 x 0.961309 x 0.952960 = 3.93912 L,
//   back to BTPS 3.93912 x (310.15 / 298.15) x (1070 - 0.5 x 31.69) / (1070 - 62.75)
//     = 3.93912 x 1.04025 x 1.04657 = 4.2885 L,
// 0.27 % short of the patient's 4.3 L for the 57 hPa between the room and
// the panel; within half the ISO 26782 volume tolerance (1.5 % or 25 mL).
TEST_F(LiveRoad, AVcOnTheSimulatorAsTheReadmeTellsIt) {
  const LungModel::TPatient model;
  const double lungsL = model.ErvL + model.TidalL + model.IrvL;
  const double sensorL = lungsL * (298.15 / 310.15) * (1013.0 - 62.75) / (1013.0 - 0.5 * 31.69);
  const double ivc = sensorL * (310.15 / 298.15) * (1070.0 - 0.5 * 31.69) / (1070.0 - 62.75);
  SlowManoeuvreRoad("vc", CM_MEASURE_VC, MEASURE_VC, "IVC", ivc, std::max(0.015 * ivc, 0.025),
                    LungModel::SlowVcManoeuvre(model).size());
  auto* window = dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->GetBtps(), nullptr);
  EXPECT_EQ(window->GetBtps()->GetTemperature(), 25.0f) << "the conditions worked with above";
  EXPECT_EQ(window->GetBtps()->GetPressure(), 1070.0f);
  EXPECT_NEAR(Listed(*window, "IVC"), lungsL, 0.015 * lungsL) << "the patient's IVC";
}

// MVV = 1.8 L x 90 breaths a minute = 162 L/min, within 5 %.
TEST_F(LiveRoad, AnMvvOnTheSimulatorAsTheReadmeTellsIt) {
  const LungModel::TPatient model;
  const double mvv = model.MvvTidalL * model.MvvPerMin;
  SlowManoeuvreRoad("mvv", CM_MEASURE_MVV, MEASURE_MVV, "MVV", mvv, 0.05 * mvv, LungModel::MvvManoeuvre(model).size());
}

// The README's diffusion road: the simulator with the diffusion unit, the
// ini lines with the unit's section as the README names its keys, zero and
// start; Gas analysis (its Enter key) once the patient breathes out to RV (the trial begins
// with the first quiet expiration, 2.4 s, five more breaths of 4 s follow,
// then 1.5 s of the ERV: half way through it); stored once the analysis is
// done. The simulator runs ten times faster.
TEST_F(LiveRoad, ADiffusionTestOnTheSimulatorAsTheReadmeTellsIt) {
  TMeasure* window = OpenTheDiffusionRoad({});
  ASSERT_NE(window, nullptr);
  ZeroAndStart(*window);
  ASSERT_FALSE(HasFailure());
  PressEnterDuringTheWashOut(*window);
  BreatheTestGas(*window, 0);
  ASSERT_FALSE(HasFatalFailure());
  for (const std::string& message : Sink.Texts())
    ADD_FAILURE() << "unexpected message: " << message;
  Sink.Messages.clear();
  // The model's patient comes back: VA 5.6 L and Tlco 8.0 mmol/min/kPa in
  // lungs that took in ERV + TV + IRV = 4.3 L of test gas at body
  // conditions. The simulator's room is 25 degC and 1013 hPa, where the
  // sensor meets that gas dry (ATPD, 47 mmHg = 62.66 hPa of water vapour
  // at 37 degC):
  //   4.3 x (1013 - 62.66) / 1013 x 298.15 / 310.15 = 3.8779 L;
  // the README leaves the panel at its defaults, 25 degC and 1070 hPa, with
  // which the program takes it back to body conditions:
  //   3.8779 x 1070 / (1070 - 62.66) x 310.15 / 298.15 = 4.2849 L,
  // 0.35 % short of 4.3 for the 57 hPa between the room and the panel.
  // The analysers' readings come back whole (the absorber's 0.95 and the
  // helium board's 106 % are what the program's defaults undo), so
  //   VA = (4.2849 - 0.33) x 4.8 / (4.8 x 3.97 / 5.6) = 5.579 L,
  // and Tlco, proportional to VA at the same CO uptake, 8.0 x 5.579 / 5.6
  // = 7.970. The tolerance is the 2 % within which the single-breath
  // standard (ATS/ERS 2017, its table of equipment specifications) wants a
  // system to compute VA and DLCO from simulated test data; the room's
  // 0.38 % lies well inside it, an error in a correction (5 % for the
  // absorber, 6 % for the helium board, 10 % for the gas's conditions) far
  // outside. IVC within half the ISO 26782 volume tolerance, 1.5 %.
  const LungModel::TPatient model;
  const double ivc = (model.ErvL + model.TidalL + model.IrvL) * (1013.0 - 62.66) / 1013.0 * 1070.0 / (1070.0 - 62.66);
  EXPECT_NEAR(Listed(*window, "IVC"), ivc, 0.015 * ivc);
  const double va = Listed(*window, "TLC") - 0.33;  // VA + the unit's dead space
  EXPECT_NEAR(va, model.AlveolarVolumeL, 0.02 * model.AlveolarVolumeL);
  EXPECT_NEAR(Listed(*window, "Tlco"), model.TlcoMmolMinKPa, 0.02 * model.TlcoMmolMinKPa);
  // The list has no VA line: the README says where the technician reads
  // it, and the TLC and Klco it names are the ones the list shows (Klco is
  // Tlco / VA: 8.0 / 5.6 = 1.43).
  const std::string readsVa = ParagraphFrom("no VA line");
  const auto number = [&readsVa](const std::string& after) { return NumberAfter(readsVa, after); };
  EXPECT_NE(readsVa.find("dead space"), std::string::npos) << readsVa;
  EXPECT_NEAR(number("reads TLC "), Listed(*window, "TLC"), 0.015) << readsVa;
  EXPECT_NEAR(number("for VA "), va, 0.015) << readsVa;
  EXPECT_NEAR(number("Klco "), Listed(*window, "Klco"), 0.015) << readsVa;
  EXPECT_NEAR(number("Klco "), model.TlcoMmolMinKPa / model.AlveolarVolumeL, 0.01);
  // The README's figures for the panel's 1070 hPa are the hand calculation
  // above: VI 4.2849 L, VA 5.579 L and Tlco 7.970, 0.38 % short.
  const std::string room = ParagraphFrom("simulated diffusion patient");
  const auto after = [&room](const std::string& words) { return NumberAfter(room, words); };
  const double handVa = (ivc - 0.33) * model.AlveolarVolumeL / (model.ErvL + model.TidalL + model.IrvL - 0.33);
  const double handTlco = model.TlcoMmolMinKPa * handVa / model.AlveolarVolumeL;
  EXPECT_NEAR(after("VI comes back "), ivc, 0.0005) << room;
  EXPECT_NEAR(after("dead space of 0.33 L, "), handVa, 0.0005) << room;
  double readmeTlco = 0.0, readmeShort = 0.0;
  const std::size_t tlcoAt = room.find("grows with VA, ");
  ASSERT_NE(tlcoAt, std::string::npos) << room;
  ASSERT_EQ(std::sscanf(room.c_str() + tlcoAt, "grows with VA, %lf, %lf %%", &readmeTlco, &readmeShort), 2) << room;
  EXPECT_NEAR(readmeTlco, handTlco, 0.0005);
  EXPECT_NEAR(readmeShort, (1.0 - handTlco / model.TlcoMmolMinKPa) * 100.0, 0.005);
  RecordProperty("VA", std::to_string(va));
  RecordProperty("Tlco", std::to_string(Listed(*window, "Tlco")));
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  EXPECT_FALSE(window->HasUnsavedResults());
  SavePicture(*window->window(), "live-road-dfc.png");
}

// A VC measured after the diffusion trials makes the chosen one short, and
// Save is given from the VC's view: the diffusion test is stored with the
// manoeuvre the standard accepts, though its view was not shown again.
// Two breaths of test gas on the README's diffusion road: the first
// inspires ERV + TV + IRV = 1.5 + 0.6 + 1.8 = 3.9 L into a VA of 5.0 L, the
// second 4.3 L into 5.6 L; Tlco 8.0 in both, so Klco is 8.0 / 5.0 = 1.60
// and 8.0 / 5.6 = 1.4286. As the road's test works out, the program reads
// each inspiration 4.2849 / 4.3 of its volume: 3.8863 and 4.2849 L. Against
// the largest VC known then (the second's 4.2849) the first inspired 90.7 %,
// acceptable, and its larger Klco ranks it first.
// The slow VC then breathes IRV 2.6 L: 1.5 + 0.6 + 2.6 = 4.7 L, read as the
// README's VC road works it out, 4.7 x 4.2885 / 4.3 = 4.6875 L. The first
// breath is now 3.8863 / 4.6875 = 82.9 % of the largest VC: under 85 %,
// not acceptable whatever its VA (ATS/ERS 2017); the second, 91.4 %, is.
TEST_F(LiveRoad, ADiffusionChoiceMadeShortByALaterVcIsNotStored) {
  TMeasure* window = OpenTheDiffusionRoad({"--irv", "1.8,2.2", "--va", "5.0,5.6"});
  ASSERT_NE(window, nullptr);
  ZeroAndStart(*window);
  ASSERT_FALSE(HasFailure());
  BreatheTestGas(*window, 0);
  ASSERT_FALSE(HasFatalFailure());
  if (!Enabled(CM_START2) && Enabled(CM_ZERO)) {
    Sink.Answer = IDOK;
    ASSERT_TRUE(Route(CM_ZERO));
  }
  Sink.Answer = IDNO;
  ASSERT_TRUE(Route(CM_START2));
  QApplication::processEvents();
  ASSERT_TRUE(window->IsRunning());
  BreatheTestGas(*window, 1);
  ASSERT_FALSE(HasFatalFailure());
  Sink.Messages.clear();
  const double readShare = 4.2849 / 4.3;
  const float* first = window->Buffers().GetActualBuffer(MEASURE_DFC, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_NEAR(first[diffusion::IVC], 3.9 * readShare, 0.015 * 3.9);
  EXPECT_NEAR(first[diffusion::Klco], 8.0 / 5.0, 0.02 * 8.0 / 5.0);
  EXPECT_EQ(window->Contract().GetFirstOfTrialOrder(), 1) << "the first breath, acceptable then, ranks first";

  // The VC on the unit's flow head, the simulator started again for it on
  // the same link; Tests > VC as the menu gives it. The patient breathes
  // once the stream is on, after a rest longer than the zero, as on a
  // plain spirometer.
  Simulator.reset();
  Simulator = ReadmeRoad::StartSimulator(ReadmeArguments("vc") << "--instrument" << "diffusion" << "--trigger"
                                                               << "stream" << "--irv" << "2.6" << "--speed" << "10",
                                         Checkout, Folder.Path(), "lungsim-vc.log");
  ASSERT_FALSE(Simulator->Path.empty());
  App->GetActions()->UpdateAll();
  ASSERT_TRUE(Enabled(CM_MEASURE_VC));
  ASSERT_TRUE(Route(CM_MEASURE_VC));
  ASSERT_EQ(window->GetShownKind(), MEASURE_VC);
  ZeroAndStart(*window);
  ASSERT_FALSE(HasFailure());
  const auto slowVc = static_cast<long>(LungModel::SlowVcManoeuvre(LungModel::TPatient{}).size());
  TProgressDeadline deadline(40000);
  while (window->Data().SampleCount[MEASURE_VC][0] < slowVc && deadline.Alive(Progress()) && window->IsRunning())
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  if (window->IsRunning()) {
    ASSERT_TRUE(Route(CM_STOP));
  }
  const double vc = 4.7 * 4.2885 / 4.3;
  EXPECT_NEAR(Listed(*window, "IVC"), vc, 0.015 * vc);

  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  for (const std::string& message : Sink.Texts())
    ADD_FAILURE() << "unexpected message: " << message;
  Sink.Messages.clear();
  EXPECT_FALSE(window->HasUnsavedResults());
  EXPECT_EQ(window->GetShownKind(), MEASURE_VC) << "the save leaves the VC shown";
  auto dfc = OpenTestTable(Folder / "Database/Data", "dfc.db", &App->GetMessages());
  long rows = 0;
  dfc->GetNumberOfRecords(rows);
  ASSERT_EQ(rows, 1);
  ASSERT_EQ(dfc->GoTop(), 0);
  const auto n = ParameterCounts[MEASURE_DFC];
  std::vector<float> actual(static_cast<std::size_t>(n)), reference(static_cast<std::size_t>(n));
  ASSERT_EQ(dfc->GetSpiroRecOnlyData(actual, reference, n), 0);
  EXPECT_NEAR(actual[diffusion::IVC], 4.2849, 0.015 * 4.2849) << "the whole breath, not the short one";
  EXPECT_NEAR(actual[diffusion::Klco], 8.0 / 5.6, 0.02 * 8.0 / 5.6);
}

// The README's provocation on the spirometer, on a fresh working folder:
// the simulator as written there (ten times faster), the sheets of the
// first start confirmed, the set-up and the parameter by clicks on the
// provocation window, a baseline FVC and two typed doses, each filed from
// the measurement window; the series stored, opened again and printed from
// the browser, and merged into another database.
class ProvocationRoad : public LiveRoad {
protected:
  // Runs `fill` on the modal dialog the next action opens, then presses OK.
  static void OnNextDialog(std::function<void(QWidget&)> fill) {
    QTimer::singleShot(0, [fill = std::move(fill)] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      fill(*dialog);
      auto* ok = dialog->findChild<QPushButton*>(QString::number(IDOK));
      ASSERT_NE(ok, nullptr);
      ok->click();
    });
  }
  template <class TWidget>
  static TWidget* Child(QWidget& dialog, int id) {
    auto* child = dialog.findChild<TWidget*>(QString::number(id));
    EXPECT_NE(child, nullptr) << id;
    return child;
  }
  static void Retype(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }

  // In the measurement window the step opened: the zero when it waits for
  // one, Start 1, the blast played whole, Stop, and the step filed with
  // Tests > Provocation.
  void MeasureAndFile(const LungModel::TPatient& patient) {
    auto* window = dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->Contract().Link().PortInUse) << window->Contract().Link().LastPortError;
    if (!Enabled(CM_START)) {
      Sink.Answer = IDOK;
      ASSERT_TRUE(Route(CM_ZERO));
      EXPECT_TRUE(Shown(4)) << "leave the instrument at rest";
    }
    ASSERT_TRUE(Route(CM_START));
    QApplication::processEvents();
    ASSERT_TRUE(window->IsRunning());
    const auto wanted = static_cast<long>(LungModel::ForcedManoeuvre(patient).size()) - 250;
    TProgressDeadline deadline(40000);
    while (window->Data().SampleCount[MEASURE_FVC][0] < wanted && deadline.Alive(Progress()) && window->IsRunning())
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_GE(window->Data().SampleCount[MEASURE_FVC][0], wanted) << "the blast came";
    if (window->IsRunning()) {
      ASSERT_TRUE(Route(CM_STOP));
    }
    ASSERT_TRUE(Route(CM_PROVOCATION_STEP));
    QApplication::processEvents();
  }

  TProvocation* Provocation() { return dynamic_cast<TProvocation*>(Client().GetProvocation()); }
  void ActivateProvocation() {
    Client().setActiveSubWindow(Client().GetProvocationFrame());
    QApplication::processEvents();
  }
};

TEST_F(ProvocationRoad, AProvocationOnTheSimulatorAsTheReadmeTellsIt) {
  // 1. The simulator, its command line read from the README.
  const std::vector<std::string> command = BlockAfter(ReadmeLiveRoad(), "FEV1 before and after each dose");
  ASSERT_EQ(command.size(), 1u);
  QStringList arguments = ReadmeRoad::SimulatorOptions(command[0]);
  const qsizetype fev1At = arguments.indexOf("--fev1") + 1;
  ASSERT_GT(fev1At, 0);
  ASSERT_EQ(arguments[fev1At], "3.7,2.9,2.6");
  Simulator = ReadmeRoad::StartSimulator(arguments << "--speed" << "10", Checkout, Folder.Path());
  ASSERT_FALSE(Simulator->Path.empty());

  // 2. and 3. The prepared folder with the FVC's keys; the first start's
  // sheets confirmed; the patient, the provocation window.
  PrepareWithReadmeKeys("");
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(StartConfirmingTheSheets().size(), 4u);
  PatientRecordType man = ManOfForty();
  ASSERT_EQ(Names()->AddPatientRecord(man, 1), 0);
  ASSERT_TRUE(Route(CM_OPEN_PATIENT));
  ASSERT_TRUE(Route(CM_PROVOCATION));
  TProvocation* window = Provocation();
  ASSERT_NE(window, nullptr);
  QApplication::processEvents();
  // The window's pixels of a point of its 800 x 600 design.
  const auto at = [window](double x, double y) {
    return QPoint(static_cast<int>(x * window->width() / 750.0), static_cast<int>(y * window->height() / 465.0));
  };

  // 4. The set-up panel: the agent, doses typed in, one concentration.
  OnNextDialog([](QWidget& dialog) {
    auto* agent = Child<QComboBox>(dialog, 5874);
    agent->lineEdit()->setFocus();
    QTest::keyClicks(agent->lineEdit(), "Histamine");
    Child<QRadioButton>(dialog, 5870)->click();
    Child<QRadioButton>(dialog, 5872)->click();
    Retype(Child<QLineEdit>(dialog, 5891), "2.5");
  });
  QTest::mouseClick(window, Qt::LeftButton, {}, at(100, 150));
  EXPECT_EQ(window->GetAgent(), "Histamine");

  // 5. The head of the first parameter column: FEV1, limit -20 %.
  OnNextDialog([](QWidget& dialog) {
    auto* parameter = Child<QComboBox>(dialog, 5910);
    parameter->setCurrentIndex(parameter->findText("FEV*1,0", Qt::MatchStartsWith));
    Retype(Child<QLineEdit>(dialog, 5912), "-20");
  });
  QMouseEvent move(QEvent::MouseMove, QPointF(at(460, 72)), window->mapToGlobal(QPointF(at(460, 72))), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(window, &move);
  QTest::mouseClick(window, Qt::LeftButton, {}, at(460, 72));
  EXPECT_EQ(window->GetAgent(), "Histamine");
  EXPECT_EQ(window->GetModel().ParamCode(0), 2) << "FEV1";
  ASSERT_TRUE(window->CheckProvocationOK());

  // 6. The baseline: FEV1 3.7 L.
  ActivateProvocation();
  ASSERT_TRUE(Route(CM_PROVOCATION_STEP));
  LungModel::TPatient patient;
  MeasureAndFile(patient);
  ASSERT_FALSE(HasFailure());

  // 7. The dose, 0.10, and its FVC: FEV1 2.9 L.
  ActivateProvocation();
  OnNextDialog([](QWidget& dialog) { Retype(Child<QLineEdit>(dialog, 5940), "0.10"); });
  ASSERT_TRUE(Route(CM_PROVOCATION_STEP));
  for (const std::string& message : Sink.Texts())
    ADD_FAILURE() << "unexpected message: " << message;
  patient.Fev1L = 2.9;
  MeasureAndFile(patient);
  ASSERT_FALSE(HasFailure());
  for (const std::string& message : Sink.Texts())
    ADD_FAILURE() << "unexpected message: " << message;
  Sink.Messages.clear();

  // The list: the baseline and the step. Its columns: concentration (none
  // for the baseline), dose, FEV1 and its change against the baseline. The
  // program's time zero is its own back extrapolation, so FEV1 is held to
  // the ISO 26782 volume tolerance (3 % or 50 mL) around the simulator's;
  // the change by hand from those: 2.9 / 3.7 - 1 = -21.6 %, and from any
  // pair within the tolerance it rounds to -22 or -21, past the -20 % limit.
  ASSERT_EQ(window->ListBox()->count(), 2);
  const QStringList base = window->ListBox()->item(0)->text().split(' ', Qt::SkipEmptyParts);
  const QStringList step = window->ListBox()->item(1)->text().split(' ', Qt::SkipEmptyParts);
  ASSERT_GE(base.size(), 3);
  ASSERT_GE(step.size(), 4);
  EXPECT_EQ(base[0], "0.00");
  EXPECT_NEAR(base[1].toDouble(), 3.7, 0.03 * 3.7);
  EXPECT_EQ(step[0], "2.5");
  EXPECT_EQ(step[1], "0.10");
  EXPECT_NEAR(step[2].toDouble(), 2.9, 0.03 * 2.9);
  RecordProperty("steps", (window->ListBox()->item(0)->text() + " / " + window->ListBox()->item(1)->text()).toStdString());
  const double change = std::round((step[2].toDouble() / base[1].toDouble() - 1.0) * 100.0);
  EXPECT_EQ(step[3].toDouble(), change);
  EXPECT_LE(change, -21.0);
  EXPECT_TRUE(window->GetModel().LimitHit(0));

  // 8. The next dose: the crossed limit is named, the question whether to
  // go on (whose default is No) answered Yes, 0.20, FEV1 2.6 L: by hand
  // 2.6 / 3.7 - 1 = -29.7 %, within the tolerance -31 to -28.
  ActivateProvocation();
  const std::string crossed = window->LimitCrossedText();
  ASSERT_FALSE(crossed.empty());
  Sink.Answer = IDYES;
  OnNextDialog([](QWidget& dialog) { Retype(Child<QLineEdit>(dialog, 5940), "0.20"); });
  ASSERT_TRUE(Route(CM_PROVOCATION_STEP));
  EXPECT_TRUE(Sink.Take(crossed));
  ASSERT_FALSE(Sink.Messages.empty());
  EXPECT_EQ(Sink.Messages.front().Text, App->GetMessages().LoadStringA(358));
  EXPECT_EQ(Sink.Messages.front().DefaultButton, 2) << "No is the default: Enter ends the doses";
  EXPECT_TRUE(Shown(358));
  patient.Fev1L = 2.6;
  MeasureAndFile(patient);
  ASSERT_FALSE(HasFailure());
  for (const std::string& message : Sink.Texts())
    ADD_FAILURE() << "unexpected message: " << message;
  Sink.Messages.clear();
  ASSERT_EQ(window->ListBox()->count(), 3);
  const QStringList third = window->ListBox()->item(2)->text().split(' ', Qt::SkipEmptyParts);
  ASSERT_GE(third.size(), 4);
  EXPECT_EQ(third[1], "0.20");
  EXPECT_NEAR(third[2].toDouble(), 2.6, 0.03 * 2.6);
  EXPECT_GE(third[3].toDouble(), -31.0);
  EXPECT_LE(third[3].toDouble(), -28.0);
  std::vector<std::string> measured;
  for (int row = 0; row < 3; ++row)
    measured.push_back(window->ListBox()->item(row)->text().toStdString());
  ActivateProvocation();
  SavePicture(*window, "live-road-provocation.png");

  // 9. Closing stores the two stages with the series.
  Sink.Answer = IDYES;
  Client().GetProvocationFrame()->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  EXPECT_TRUE(Shown(288));
  for (const std::string& message : Sink.Texts())
    ADD_FAILURE() << "unexpected message: " << message;
  Sink.Messages.clear();
  ASSERT_EQ(Client().GetProvocation(), nullptr);
  const std::vector<MeetRecordType> rows = StoredExaminations(Folder / "Database/Data", &App->GetMessages());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Flags & 0x038, 0x008);
  EXPECT_EQ(rows[1].Flags & 0x038, 0x010);

  // 10. The browser: both examinations, OK. The provocation window shows
  // the series as it was measured; the measurement window its stages.
  PickExaminationsWhenTheBrowserOpens(2, {0, 1});
  ASSERT_TRUE(Route(CM_BROWSE_MEASUREMENTS));
  for (const std::string& message : Sink.Texts())
    ADD_FAILURE() << "unexpected message: " << message;
  Sink.Messages.clear();
  TProvocation* series = Provocation();
  ASSERT_NE(series, nullptr);
  EXPECT_TRUE(series->IsStoredSeries());
  ASSERT_EQ(series->ListBox()->count(), 3);
  for (int row = 0; row < 3; ++row)
    EXPECT_EQ(series->ListBox()->item(row)->text().toStdString(), measured[static_cast<std::size_t>(row)]) << row;
  EXPECT_EQ(series->GetAgent(), "Histamine");
  EXPECT_EQ(series->GetModel().ParamCode(0), 2);
  EXPECT_EQ(series->GetModel().Limit(0), -20) << "the limit line";
  EXPECT_TRUE(series->GetModel().LimitHit(0));
  EXPECT_EQ(series->GetModel().DoseSteps().size(), 3u) << "the graph's points";
  auto* stages = dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
  ASSERT_NE(stages, nullptr);
  EXPECT_TRUE(stages->Contract().IsStageView());
  EXPECT_FALSE(Enabled(CM_PROVOCATION_STEP)) << "no step is taken in a stored series";
  Client().setActiveSubWindow(Client().GetProvocationFrame());
  QApplication::processEvents();
  SavePicture(*series, "live-road-provocation-stored.png");

  // The browser's print: the stages' page with the doses given.
  const std::filesystem::path pdf = std::filesystem::path(HALVETRA_BINARY_DIR) / "artifacts" / "live-road-provocation.pdf";
  std::filesystem::create_directories(pdf.parent_path());
  std::filesystem::remove(pdf);
  Client().PrintPrompt = false;
  TOwnPrinter& printer = Client().GetPrinter();
  printer.ShowAbortDialog = false;
  printer.Printer().setOutputFileName(QString::fromStdString(pdf.string()));
  bool pressed = false, printed = false;
  QTimer pressing;
  QObject::connect(&pressing, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
      return;
    // The browser: both lines and its Print (pressed once this returns, so
    // that the print's options can be answered), then closed once the
    // print is over.
    if (auto* print = modal->findChild<QPushButton*>("5729")) {
      if (printed)
        modal->close();
      if (pressed)
        return;
      pressed = true;
      auto* list = modal->findChild<QTableView*>();
      for (int row = 0; row < ListedRows(*list); ++row)
        ChooseRow(*list, row);
      QTimer::singleShot(0, print, [print, &printed] {
        print->click();
        printed = true;
      });
    } else if (auto* ok = modal->findChild<QPushButton*>("1")) {
      ok->click();  // the print's options
    }
  });
  pressing.start(0);
  ASSERT_TRUE(Route(CM_BROWSE_MEASUREMENTS));
  pressing.stop();
  ASSERT_TRUE(printed);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Doses given"), std::string::npos) << text;
  EXPECT_NE(text.find("0.10, 0.20 ml"), std::string::npos) << text;
  for (const std::string& message : Sink.Texts())
    ADD_FAILURE() << "unexpected message: " << message;
  Sink.Messages.clear();

  // The database merged into another: the examinations come with the series.
  App.reset();
  const std::filesystem::path measuredDatabase = Folder / "Measured";
  std::filesystem::rename(Folder / "Database/Data", measuredDatabase);
  TMessage texts("English", std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources/lang");
  texts.SetSink(&Sink);
  CreateTestDatabase(Folder / "Common", Folder / "Database/Data", &texts);  // the doctors stay where they are
  Start("");
  ASSERT_TRUE(Route(CM_OPEN_PATIENT));
  bool chosen = false;
  QTimer choosing;
  QObject::connect(&choosing, &QTimer::timeout, [&] {
    if (auto* dialog = dynamic_cast<QFileDialog*>(QApplication::activeModalWidget()); dialog && !chosen) {
      chosen = true;
      dialog->setDirectory(QString::fromStdString(measuredDatabase.string()));
      static_cast<QDialog*>(dialog)->accept();
    }
  });
  choosing.start(0);
  ASSERT_TRUE(Route(CM_MERGE_DATABASES));
  choosing.stop();
  ASSERT_TRUE(chosen);
  const std::vector<MeetRecordType> merged = StoredExaminations(Folder / "Database/Data", &App->GetMessages());
  ASSERT_EQ(merged.size(), 2u);
  for (std::size_t i = 0; i < merged.size(); ++i) {
    EXPECT_EQ(merged[i].Flags, rows[i].Flags) << i;
    EXPECT_EQ(merged[i].Series, rows[i].Series) << i;
  }
  for (const std::string& message : Sink.Texts())
    ADD_FAILURE() << "unexpected message: " << message;
  Sink.Messages.clear();
}

// A lab day in one working folder, the README's roads in the README's order,
// each as a technician follows it: the simulator started with the road's
// command line (ten times faster), the road's ini lines put into the same
// Halvetra.ini, the program started there and the patient opened; between
// roads the program is left with File > Exit.
class LabDayOnTheLiveRoads : public ProvocationRoad {
protected:
  // The rows stored in `table` of the working folder.
  long Rows(const char* table) {
    long count = 0;
    OpenTestTable(Folder / "Database/Data", table, &App->GetMessages())->GetNumberOfRecords(count);
    return count;
  }

  // File > Exit answered Yes: the closing question `asked` times (once for
  // each window with unsaved results), nothing else, and the program ends.
  void ExitAnsweringYes(int asked) {
    Sink.Answer = IDYES;
    ASSERT_TRUE(Route(CM_EXIT));
    for (int question = 0; question < asked; ++question)
      EXPECT_TRUE(Shown(288)) << "store them now?";
    for (const TUserMessage& message : Sink.Messages)
      ADD_FAILURE() << "asked again or told: " << message.Text;
    Sink.Messages.clear();
    EXPECT_FALSE(App->GetFrame()->isVisible()) << "the program ended";
  }

  // The road under `heading` after the program has ended: the simulator
  // restarted with the command line of the road's step that names `marker`,
  // the road's ini lines (`ini`, or the block of its step that names
  // run/Halvetra.ini), the program started and the patient opened.
  void NextRoad(const std::string& heading, std::string_view marker, std::vector<std::string> ini = {}) {
    App.reset();
    Simulator.reset();
    const std::vector<std::string> road = ReadmeRoad::Section(heading);
    const std::vector<std::string> command = BlockAfter(road, marker);
    ASSERT_EQ(command.size(), 1u) << heading;
    Simulator = std::make_unique<TSimulatorProcess>(
        "halvetra-lungsim", ReadmeRoad::SimulatorOptions(command[0]) << "--speed" << "10",
        Checkout / ("lungsim-" + std::to_string(++Roads) + ".log"), Checkout.Path());
    ASSERT_FALSE(Simulator->Path.empty());
    if (ini.empty())
      ini = BlockAfter(road, "run/Halvetra.ini");
    ASSERT_FALSE(ini.empty()) << heading;
    ReadmeRoad::PutKeys(Folder, ini);
    Start("");
    ASSERT_TRUE(Route(CM_OPEN_PATIENT));
    for (const std::string& message : Sink.Texts())
      ADD_FAILURE() << "unexpected message: " << message;
    Sink.Messages.clear();
  }

  // The test of `command` opened on the line and zeroed; the zero says
  // `said` (leave the instrument at rest, or a box never calibrated).
  TMeasure* OpenAndZero(unsigned command, int said) {
    EXPECT_TRUE(Route(command));
    auto* window = dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
    EXPECT_NE(window, nullptr);
    if (!window)
      return nullptr;
    EXPECT_TRUE(window->Contract().Link().PortInUse) << window->Contract().Link().LastPortError;
    Sink.Answer = IDOK;
    EXPECT_TRUE(Route(CM_ZERO));
    EXPECT_TRUE(Shown(said));
    for (const std::string& message : Sink.Texts())
      ADD_FAILURE() << "unexpected message: " << message;
    Sink.Messages.clear();
    return HasFailure() ? nullptr : window;
  }

  // Start `start` with the calibration reminder answered No; events until
  // `recorded` or the trial's own end; Stop if it still runs.
  void Trial(TMeasure& window, unsigned start, const std::function<bool()>& recorded,
             const std::function<void()>& during = {}) {
    Sink.Answer = IDNO;
    ASSERT_TRUE(Route(start));
    QApplication::processEvents();
    ASSERT_TRUE(window.IsRunning());
    if (during) {
      during();
      ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_TRUE(WaitFor([&] { return recorded() || !window.IsRunning(); }, 40000)) << "the trial was recorded";
    if (window.IsRunning()) {
      ASSERT_TRUE(Route(CM_STOP));
    }
    ASSERT_FALSE(window.IsRunning());
    Sink.Messages.clear();
  }

  // The samples of the running trial since its breath began (a slot may
  // hold an earlier trial's count until this one is stopped).
  static bool BreathRecorded(const TMeasure& window, long samples) {
    return window.Data().FlagBegin && static_cast<long>(window.Data().InterruptIndex) >= samples;
  }

  int Roads = 0;
};

// FVC, VC, the shutter, rhinomanometry, the body box and a provocation step:
// each result is stored once, by its Save or by File > Exit answered Yes,
// which asks once for each window with unsaved results and never about one
// saved. Three FVC blows of which the second is the best (FVC 4.6 L, FEV1
// 3.5 L): the stored FVC is the best blow's. Each road's results stay
// stored through the later roads, counted at the end.
TEST_F(LabDayOnTheLiveRoads, EveryResultOfTheDayIsStoredOnceAndExitAsksOnlyAboutTheUnsaved) {
  const LungModel::TPatient model;

  // The FVC's road: the first start's four sheets answered OK.
  QStringList fvcOptions = ReadmeArguments("fvc");
  ASSERT_FALSE(fvcOptions.isEmpty());
  Simulator = ReadmeRoad::StartSimulator(fvcOptions << "--fvc" << "4.0,4.6,4.3" << "--fev1" << "3.0,3.5,3.3"
                                                    << "--speed" << "10",
                                         Checkout, Folder.Path());
  ASSERT_FALSE(Simulator->Path.empty());
  PrepareWithReadmeKeys("");
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(StartConfirmingTheSheets().size(), 4u);
  PatientRecordType man = ManOfForty();
  ASSERT_EQ(Names()->AddPatientRecord(man, 1), 0);
  ASSERT_TRUE(Route(CM_OPEN_PATIENT));

  // Three FVC trials, Start 1 to 3, saved.
  TMeasure* window = OpenAndZero(CM_MEASURE_FVC, 4);
  ASSERT_NE(window, nullptr);
  const auto blast = static_cast<long>(LungModel::ForcedManoeuvre(model).size()) - 250;
  for (const unsigned start : {CM_START, CM_START2, CM_START3}) {
    SCOPED_TRACE(start);
    if (!Enabled(start) && Enabled(CM_ZERO)) {
      Sink.Answer = IDOK;
      ASSERT_TRUE(Route(CM_ZERO));
      Sink.Messages.clear();
    }
    Trial(*window, start, [&] { return BreathRecorded(*window, blast); });
    ASSERT_FALSE(HasFatalFailure());
  }
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  EXPECT_FALSE(window->HasUnsavedResults());
  ASSERT_EQ(Rows("fvc.db"), 1);
  {
    auto fvc = OpenTestTable(Folder / "Database/Data", "fvc.db", &App->GetMessages());
    ASSERT_EQ(fvc->GoTop(), 0);
    std::vector<float> actual(19), reference(19);
    ASSERT_EQ(fvc->GetSpiroRecOnlyData(actual, reference, 19), 0);
    // Half the ISO 26782 volume tolerance, 1.5 %; the FEV1 to its full 3 %
    // (the program's own back extrapolation sets its time zero).
    EXPECT_NEAR(actual[0], 4.6f, 0.015f * 4.6f) << "the best blow's FVC, not the last's 4.3";
    EXPECT_NEAR(actual[2], 3.5f, 0.03f * 3.5f) << "the best blow's FEV1, not the last's 3.3";
    RecordProperty("FVC", std::to_string(actual[0]));
  }
  ASSERT_TRUE(Client().GetMeasureFrame()->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(Sink.Messages.empty()) << "a saved test is not asked about";

  // The VC on the simulator restarted for it on the same link, left
  // unsaved: File > Exit asks about it once, Yes stores it.
  Simulator.reset();
  Simulator = std::make_unique<TSimulatorProcess>("halvetra-lungsim", ReadmeArguments("vc") << "--speed" << "10",
                                                  Checkout / "lungsim-vc.log", Checkout.Path());
  ASSERT_FALSE(Simulator->Path.empty());
  window = OpenAndZero(CM_MEASURE_VC, 4);
  ASSERT_NE(window, nullptr);
  const auto slowVc = static_cast<long>(LungModel::SlowVcManoeuvre(model).size());
  Trial(*window, CM_START, [&] { return BreathRecorded(*window, slowVc); });
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(window->HasUnsavedResults());
  ExitAnsweringYes(1);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(Rows("vc.db"), 1);
  EXPECT_EQ(Rows("fvc.db"), 1) << "the saved FVC is not stored again";
  EXPECT_EQ(Rows("meet.db"), 1) << "the FVC and the VC of one sitting are one examination";

  // The shutter: twenty closures, saved; Exit asks nothing.
  NextRoad("### The shutter", "Start the simulator");
  ASSERT_FALSE(HasFatalFailure());
  window = OpenAndZero(CM_MEASURE_SHUTTER, 4);
  ASSERT_NE(window, nullptr);
  Trial(*window, CM_START, [&] { return window->ShutterState().Fitted.size() >= 20; }, [&] {
    ASSERT_TRUE(WaitFor([&] { return Enabled(CM_SHUTTER) || !window->IsRunning(); }, 30000));
    ASSERT_TRUE(Route(CM_SHUTTER));
  });
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_NEAR(window->Buffers().GetActualBuffer(MEASURE_SHUTTER, 0)[0], model.RawKpaSpL, 0.1 * model.RawKpaSpL)
      << "Raw";
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  EXPECT_FALSE(window->HasUnsavedResults());
  ExitAnsweringYes(0);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(Rows("sh.db"), 1);

  // Rhinomanometry: the left nostril and the right, left unsaved; Exit
  // asks once and stores both in one examination.
  NextRoad("### Rhinomanometry", "Start the simulator");
  ASSERT_FALSE(HasFatalFailure());
  window = OpenAndZero(CM_MEASURE_RHINO, 4);
  ASSERT_NE(window, nullptr);
  for (const auto& [start, slot] : {std::pair{CM_START, 0}, std::pair{CM_START2, 1}}) {
    SCOPED_TRACE(start);
    const auto s = static_cast<std::size_t>(slot);
    Trial(*window, start, [&] { return window->Data().SampleCount[MEASURE_RHINO][s] >= 2200; });
    ASSERT_FALSE(HasFatalFailure());
  }
  ASSERT_TRUE(window->HasUnsavedResults());
  const long examinationsBefore = Rows("meet.db");
  ExitAnsweringYes(1);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(Rows("rhino.db"), 1);
  EXPECT_EQ(Rows("meet.db"), examinationsBefore + 1) << "both nostrils in one examination";

  // The body box: its ini lines under the FVC's, a trial with its closure,
  // saved; Exit asks nothing.
  NextRoad("### The body box", "Start the simulated box");
  ASSERT_FALSE(HasFatalFailure());
  window = OpenAndZero(CM_MEASURE_PLETHY, 556);  // a box never calibrated
  ASSERT_NE(window, nullptr);
  Trial(
      *window, CM_START,
      [&] {
        // Out to RV, in to TLC and back to quiet breathing after the
        // shutter opened: 10.5 s.
        return window->Data().EndMark != 0 && window->Data().SampleCount[MEASURE_PLETHY][0] > window->Data().EndMark + 1100;
      },
      [&] {
        ASSERT_TRUE(WaitFor([&] { return Enabled(CM_SHUTTER) || !window->IsRunning(); }, 30000));
        ASSERT_TRUE(Route(CM_SHUTTER));
      });
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_NE(window->Data().TGVStartMark, 0) << "the shutter closed";
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  EXPECT_FALSE(window->HasUnsavedResults());
  ExitAnsweringYes(0);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(Rows("pl.db"), 1);

  // The provocation step: "the settings of the FVC above", the set-up and
  // the parameter typed in, a baseline and one dose filed; Exit asks about
  // the filed stages once and stores them.
  NextRoad("### A provocation on the spirometer", "FEV1 before and after each dose",
           BlockAfter(ReadmeLiveRoad(), "run/Halvetra.ini"));
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(Route(CM_PROVOCATION));
  TProvocation* provocation = Provocation();
  ASSERT_NE(provocation, nullptr);
  QApplication::processEvents();
  OnNextDialog([](QWidget& dialog) {
    auto* agent = Child<QComboBox>(dialog, 5874);
    agent->lineEdit()->setFocus();
    QTest::keyClicks(agent->lineEdit(), "Histamine");
    Child<QRadioButton>(dialog, 5870)->click();
    Child<QRadioButton>(dialog, 5872)->click();
    Retype(Child<QLineEdit>(dialog, 5891), "2.5");
  });
  const auto at = [provocation](double x, double y) {
    return QPoint(static_cast<int>(x * provocation->width() / 750.0),
                  static_cast<int>(y * provocation->height() / 465.0));
  };
  QTest::mouseClick(provocation, Qt::LeftButton, {}, at(100, 150));
  OnNextDialog([](QWidget& dialog) {
    auto* parameter = Child<QComboBox>(dialog, 5910);
    parameter->setCurrentIndex(parameter->findText("FEV*1,0", Qt::MatchStartsWith));
    Retype(Child<QLineEdit>(dialog, 5912), "-20");
  });
  QMouseEvent move(QEvent::MouseMove, QPointF(at(460, 72)), provocation->mapToGlobal(QPointF(at(460, 72))),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(provocation, &move);
  QTest::mouseClick(provocation, Qt::LeftButton, {}, at(460, 72));
  ASSERT_TRUE(provocation->CheckProvocationOK());
  ActivateProvocation();
  ASSERT_TRUE(Route(CM_PROVOCATION_STEP));
  LungModel::TPatient patient;
  MeasureAndFile(patient);
  ASSERT_FALSE(HasFatalFailure());
  ActivateProvocation();
  OnNextDialog([](QWidget& dialog) { Retype(Child<QLineEdit>(dialog, 5940), "0.10"); });
  ASSERT_TRUE(Route(CM_PROVOCATION_STEP));
  patient.Fev1L = 2.9;
  MeasureAndFile(patient);
  ASSERT_FALSE(HasFatalFailure());
  for (const std::string& message : Sink.Texts())
    ADD_FAILURE() << "unexpected message: " << message;
  Sink.Messages.clear();
  ASSERT_EQ(provocation->ListBox()->count(), 2);
  const long examinationsBeforeStages = Rows("meet.db");
  ExitAnsweringYes(1);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(Rows("meet.db"), examinationsBeforeStages + 2) << "the baseline and the provoked stage";

  // The whole day, counted in the one folder: the examinations of the
  // spirometry, the shutter, the rhinomanometry, the body box and the
  // provocation's two stages; the FVC table holds the day's FVC and the
  // stages' two.
  EXPECT_EQ(Rows("meet.db"), 6);
  EXPECT_EQ(Rows("fvc.db"), 3);
  EXPECT_EQ(Rows("vc.db"), 1);
  EXPECT_EQ(Rows("sh.db"), 1);
  EXPECT_EQ(Rows("rhino.db"), 1);
  EXPECT_EQ(Rows("pl.db"), 1);
}

}  // namespace
