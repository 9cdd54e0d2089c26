// The README's live road, run as it is written there: the simulator's
// command line and the ini lines are read from the README itself, the
// simulator runs with nothing but those options, and the program takes the
// steps a technician takes (zero, start, stop, save) on its own sequence.

#include "shell/tests/AppFixture.h"
#include "shell/tests/ReadmeRoad.h"

#include "common/CommandNumbers.h"
#include "measure/window/Measure.h"
#include "shell/app/MainFrame.h"
#include "shell/app/ProgramWindows.h"
#include "shell/tests/ManOfForty.h"
#include "testing/SimulatorProcess.h"
#include "testing/TemporaryFolder.h"
#include "tools/lungmodel/LungModel.h"

#include <QElapsedTimer>
#include <QStatusBar>

#include <fstream>
#include <sstream>

namespace {

// The README's section of the live test.
std::vector<std::string> ReadmeLiveRoad() { return ReadmeRoad::Section("## A live test on the simulator"); }

using ReadmeRoad::BlockAfter;

class LiveRoad : public TAppFixture {
protected:
  void SetUp() override { Windows = ProgramWindows(); }

  // The README's simulator command line for the FVC, its manoeuvre swapped
  // for `manoeuvre`.
  static QStringList ReadmeArguments(const std::string& manoeuvre) {
    const std::vector<std::string> line = BlockAfter(ReadmeLiveRoad(), "Start the simulator");
    EXPECT_EQ(line.size(), 1u);
    QStringList arguments;
    if (line.size() != 1)
      return arguments;
    std::istringstream words(line[0]);
    for (std::string word; words >> word;)
      arguments << QString::fromStdString(word);
    const qsizetype chosen = arguments.indexOf("--manoeuvre") + 1;
    EXPECT_GT(chosen, 0) << line[0];
    if (chosen > 0 && chosen < arguments.size())
      arguments[chosen] = QString::fromStdString(manoeuvre);
    return arguments;
  }

  // Steps 1 to 3 of the README for the test of `command`: the simulator
  // started with `command line` (its program first) and `extra`; the ini
  // lines and `moreIni`; the program without -d with the man of forty's
  // sheet and the test's window open.
  TMeasure* OpenOnTheSimulator(QStringList commandLine, const QStringList& extra, const std::string& moreIni,
                               unsigned command) {
    if (commandLine.isEmpty())
      return nullptr;
    const std::string program = commandLine.takeFirst().toStdString();
    EXPECT_EQ(program, "build/bin/halvetra-lungsim");
    std::filesystem::create_directory_symlink(Folder.Path(), Checkout / "run");
    Simulator = std::make_unique<TSimulatorProcess>(program.substr(program.rfind('/') + 1), commandLine << extra,
                                                    Checkout / "lungsim.log", Checkout.Path());
    EXPECT_FALSE(Simulator->Path.empty());
    std::string ini;
    for (const std::string& l : BlockAfter(ReadmeLiveRoad(), "run/Halvetra.ini"))
      ini += l + "\n";
    Folder.Write("Halvetra.ini", ini + moreIni);
    Start("");
    CreateDatabase();
    PatientRecordType man = ManOfForty();
    EXPECT_EQ(Names()->AddPatientRecord(man, 1), 0);
    EXPECT_TRUE(Route(CM_OPEN_PATIENT));
    EXPECT_TRUE(Route(command));
    auto* window = dynamic_cast<TMeasure*>(Client().GetMeasure());
    EXPECT_NE(window, nullptr);
    return HasFailure() ? nullptr : window;
  }

  // The zero with the patient at rest, then the start with the calibration
  // reminder answered No.
  void ZeroAndStart(TMeasure& window) {
    ASSERT_TRUE(window.Link().PortInUse) << window.Link().LastPortError;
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

  // The first number of a parameter's line in the list.
  static float Listed(TMeasure& window, const std::string& name) {
    for (const std::string& line : window.GetParamList()->GetLines())
      if (line.rfind(name + " ", 0) == 0)
        return std::stof(line.substr(name.size()));
    ADD_FAILURE() << name << " is not listed";
    return 0.0f;
  }

  std::unique_ptr<TSimulatorProcess> Simulator;
  TTemporaryFolder Checkout;  // where the README's commands run; its run/ is the working folder
};

TEST_F(LiveRoad, AnFvcOnTheSimulatorAsTheReadmeTellsIt) {
  const std::vector<std::string> road = ReadmeLiveRoad();
  ASSERT_FALSE(road.empty()) << "the README has no live road";

  // 1. The simulator, started from the checkout as written.
  const std::vector<std::string> command = BlockAfter(road, "Start the simulator");
  ASSERT_EQ(command.size(), 1u);
  std::istringstream words(command[0]);
  std::string program;
  words >> program;
  ASSERT_EQ(program, "build/bin/halvetra-lungsim");
  QStringList arguments;
  for (std::string word; words >> word;)
    arguments << QString::fromStdString(word);
  std::filesystem::create_directory_symlink(Folder.Path(), Checkout / "run");
  Simulator = std::make_unique<TSimulatorProcess>("halvetra-lungsim", arguments, Checkout / "lungsim.log", Checkout.Path());
  ASSERT_FALSE(Simulator->Path.empty());

  // 2. The ini lines, as written.
  const std::vector<std::string> ini = BlockAfter(road, "run/Halvetra.ini");
  ASSERT_FALSE(ini.empty());
  std::string text;
  for (const std::string& line : ini)
    text += line + "\n";
  Folder.Write("Halvetra.ini", text);

  // 3. The program without -d, a patient open, the FVC window.
  Start("");
  CreateDatabase();
  PatientRecordType man = ManOfForty();
  ASSERT_EQ(Names()->AddPatientRecord(man, 1), 0);
  ASSERT_TRUE(Route(CM_OPEN_PATIENT));
  ASSERT_TRUE(Route(CM_MEASURE_FVC));
  auto* window = dynamic_cast<TMeasure*>(Client().GetMeasure());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->Link().PortInUse) << window->Link().LastPortError;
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
  QElapsedTimer waited;
  waited.start();
  while (window->SampleCount[MEASURE_FVC][0] < wanted && waited.elapsed() < 40000 && window->IsRunning())
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  ASSERT_GE(window->SampleCount[MEASURE_FVC][0], wanted) << "the blast came";
  ASSERT_TRUE(Route(CM_STOP));
  const float* actual = window->GetAktBuffer(MEASURE_FVC, 0);
  // Half the ISO 26782 tolerances: volumes 1.5 % or 25 mL, flows 5 %.
  EXPECT_NEAR(actual[0], model.FvcL, 0.015 * model.FvcL);
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  long rows = 0;
  OpenTestTable(Folder / "Database/Data", "fvc.db", &App->GetMessages())->GetNumberOfRecords(rows);
  EXPECT_EQ(rows, 1);
  EXPECT_FALSE(window->HasUnsavedResults());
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
  QElapsedTimer waited;
  waited.start();
  while (static_cast<std::size_t>(window->SampleCount[k][0]) < samples && waited.elapsed() < 40000 &&
         window->IsRunning())
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  if (window->IsRunning()) {
    ASSERT_TRUE(Route(CM_STOP));
  }
  EXPECT_NEAR(Listed(*window, parameter), expected, tolerance);
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  EXPECT_FALSE(window->HasUnsavedResults());
  SavePicture(*window->window(), std::string("live-road-") + manoeuvre + ".png");
}

// The model's patient by hand: the sensor sees an inspiration of ERV + TV
// + IRV = 1.5 + 0.6 + 2.2 = 4.3 L of room air, which the program takes to
// body conditions (BTPS) at the conditions its panel shows by default:
// 25 degrees C, 50 % humidity, 1070 hPa. By the gas law with the water
// vapour pressures 31.69 hPa at 25 degrees C and 62.75 hPa at 37:
//   4.3 x (310.15 / 298.15) x (1070 - 0.5 x 31.69) / (1070 - 62.75)
//   = 4.3 x 1.04025 x 1.04657 = 4.681 L,
// within half the ISO 26782 volume tolerance (1.5 % or 25 mL).
TEST_F(LiveRoad, AVcOnTheSimulatorAsTheReadmeTellsIt) {
  const LungModel::TPatient model;
  const double roomAirL = model.ErvL + model.TidalL + model.IrvL;
  const double ivc = roomAirL * (310.15 / 298.15) * (1070.0 - 0.5 * 31.69) / (1070.0 - 62.75);
  SlowManoeuvreRoad("vc", CM_MEASURE_VC, MEASURE_VC, "IVC", ivc, std::max(0.015 * ivc, 0.025),
                    LungModel::SlowVcManoeuvre(model).size());
  auto* window = dynamic_cast<TMeasure*>(Client().GetMeasure());
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->GetBtps(), nullptr);
  EXPECT_EQ(window->GetBtps()->GetTemperature(), 25.0f) << "the conditions worked with above";
  EXPECT_EQ(window->GetBtps()->GetPressure(), 1070.0f);
}

// MVV = 1.8 L x 90 breaths a minute = 162 L/min, within 5 %.
TEST_F(LiveRoad, AnMvvOnTheSimulatorAsTheReadmeTellsIt) {
  const LungModel::TPatient model;
  const double mvv = model.MvvTidalL * model.MvvPerMin;
  SlowManoeuvreRoad("mvv", CM_MEASURE_MVV, MEASURE_MVV, "MVV", mvv, 0.05 * mvv, LungModel::MvvManoeuvre(model).size());
}

// The README's diffusion road: the simulator with the diffusion unit, the
// ini lines with the unit's section as the README names its keys, zero and
// start; Gas analysis once the patient breathes out to RV (the trial begins
// with the first quiet expiration, 2.4 s, five more breaths of 4 s follow,
// then 1.5 s of the ERV: half way through it); stored once the analysis is
// done. The simulator runs twenty times faster.
TEST_F(LiveRoad, ADiffusionTestOnTheSimulatorAsTheReadmeTellsIt) {
  // The README's paragraph: its first quoted text is the command line, the
  // quoted keys go under the quoted section.
  std::string paragraph;
  bool inside = false;
  for (const std::string& line : ReadmeLiveRoad()) {
    inside = inside || line.find("DFC needs") != std::string::npos;
    if (inside && line.empty())
      break;
    if (inside)
      paragraph += line + " ";
  }
  std::vector<std::string> quoted;
  for (std::size_t at = paragraph.find('`'); at != std::string::npos; at = paragraph.find('`', at + 1)) {
    const std::size_t end = paragraph.find('`', at + 1);
    if (end == std::string::npos)
      break;
    quoted.push_back(paragraph.substr(at + 1, end - at - 1));
    at = end;
  }
  ASSERT_GE(quoted.size(), 2u) << paragraph;
  QStringList commandLine;
  std::istringstream words(quoted[0]);
  for (std::string word; words >> word;)
    commandLine << QString::fromStdString(word);
  std::string section, keys;
  for (std::size_t i = 1; i < quoted.size(); ++i) {
    if (quoted[i].front() == '[')
      section = quoted[i];
    else if (quoted[i].find('=') != std::string::npos)
      keys += quoted[i] + "\n";
  }
  ASSERT_EQ(section, "[Hardware Diffusion Test]") << paragraph;

  TMeasure* window = OpenOnTheSimulator(commandLine, {"--speed", "20"}, section + "\n" + keys, CM_MEASURE_DFC);
  ASSERT_NE(window, nullptr);
  ZeroAndStart(*window);
  ASSERT_FALSE(HasFailure());
  bool gasGiven = false;
  QElapsedTimer waited;
  waited.start();
  while (window->IsRunning() && waited.elapsed() < 60000) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!gasGiven && window->SampleCount[MEASURE_DFC][0] >= 2390) {
      App->GetActions()->UpdateAll();
      EXPECT_TRUE(Enabled(CM_GAS)) << "Gas analysis while the patient breathes out";
      gasGiven = Route(CM_GAS);
    }
  }
  ASSERT_TRUE(gasGiven);
  ASSERT_FALSE(window->IsRunning()) << "the analysis ended the test";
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
  // 0.4 % lies well inside it, an error in a correction (5 % for the
  // absorber, 6 % for the helium board, 10 % for the gas's conditions) far
  // outside. IVC within half the ISO 26782 volume tolerance, 1.5 %.
  const LungModel::TPatient model;
  const double ivc = (model.ErvL + model.TidalL + model.IrvL) * (1013.0 - 62.66) / 1013.0 * 1070.0 / (1070.0 - 62.66);
  EXPECT_NEAR(Listed(*window, "IVC"), ivc, 0.015 * ivc);
  const double va = Listed(*window, "TLC") - 0.33;  // VA + the unit's dead space
  EXPECT_NEAR(va, model.AlveolarVolumeL, 0.02 * model.AlveolarVolumeL);
  EXPECT_NEAR(Listed(*window, "Tlco"), model.TlcoMmolMinKPa, 0.02 * model.TlcoMmolMinKPa);
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  EXPECT_FALSE(window->HasUnsavedResults());
  SavePicture(*window->window(), "live-road-dfc.png");
}

}  // namespace
