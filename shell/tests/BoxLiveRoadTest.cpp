// The README's live road for the body box, followed as it is written there:
// the simulator with nothing but the README's options (and its clock ten
// times faster), the ini lines as written, and the program pressing each
// command as its menu does: zero, start, shutter, stop, save, calibration.

#include "shell/tests/InstrumentAppFixture.h"
#include "shell/tests/ReadmeRoad.h"

#include "common/CommandNumbers.h"
#include "measure/results/ParamList.h"
#include "measure/run/plethysmograph/PlethysmographSequence.h"
#include "measure/window/Measure.h"
#include "platform/framework/Profile.h"
#include "platform/portkit/plethysmography/Trial.h"
#include "platform/framework/IniDocument.h"
#include "shell/app/AudioMeterFactory.h"
#include "shell/app/MainFrame.h"
#include "shell/app/ProgramWindows.h"
#include "shell/app/sheets/OwnPropertySheet.h"
#include "testing/SimulatorProcess.h"
#include "testing/TemporaryFolder.h"
#include "tools/lungmodel/LungModel.h"

#include <QStatusBar>
#include <QTimer>

#include <optional>
#include <sstream>

namespace {

namespace pl = plethysmography;

class BoxLiveRoad : public TInstrumentAppFixture {
protected:
  void SetUp() override { Windows = ProgramWindows(); }

  // The status line as the idle pass after any input leaves it.
  std::string StatusLine() {
    QApplication::processEvents();
    App->GetActions()->UpdateAll();
    return App->GetFrame()->statusBar()->currentMessage().toStdString();
  }

  // The lung volume the simulated shutter closed on, as the simulator logs it.
  std::optional<double> ClosureVolumeL() const {
    constexpr std::string_view Prefix = "lung volume at the closure ";
    std::optional<double> last;
    for (const std::string& line : Simulator->Log())
      if (line.starts_with(Prefix))
        last = std::stod(line.substr(Prefix.size()));
    return last;
  }

  // Start, the shutter once the breath has begun, the closure, the panting,
  // the breath out to RV and in to TLC, then Stop.
  void MeasureATrial(TMeasure& window, unsigned start) {
    ASSERT_TRUE(Route(start));
    QApplication::processEvents();
    ASSERT_TRUE(window.IsRunning());
    ASSERT_TRUE(WaitFor([&] { return Enabled(CM_SHUTTER) || !window.IsRunning(); }, 30000))
        << "the shutter command comes once the box has settled and the breath begun";
    ASSERT_TRUE(window.IsRunning()) << StatusLine();
    ASSERT_TRUE(Route(CM_SHUTTER));
    EXPECT_FALSE(Enabled(CM_SHUTTER)) << "the shutter is asked for once";
    ASSERT_TRUE(WaitFor([&] { return window.Data().EndMark != 0 || !window.IsRunning(); }, 30000)) << "the shutter opened";
    ASSERT_NE(window.Data().TGVStartMark, 0) << "the shutter closed";
    EXPECT_FALSE(Enabled(CM_SHUTTER)) << "after the closure";
    const short slot = window.Data().TrialIndex;
    const long opened = window.Data().SampleCount[MEASURE_PLETHY][slot];
    // Out to RV, in to TLC and back to quiet breathing: 10.5 s.
    ASSERT_TRUE(WaitFor(
        [&] { return window.Data().SampleCount[MEASURE_PLETHY][slot] > opened + 1100 || !window.IsRunning(); }, 8000));
    if (window.IsRunning()) {
      ASSERT_TRUE(Route(CM_STOP));
    }
    ASSERT_FALSE(window.IsRunning());
  }

  // Step 1: the simulated box as the README starts it, its clock ten times
  // faster (and `extra`).
  void StartTheBox(const std::vector<std::string>& road, const std::string& log = "lungsim.log",
                   const QStringList& extra = {}) {
    const std::vector<std::string> command = ReadmeRoad::BlockAfter(road, "Start the simulated box");
    ASSERT_EQ(command.size(), 1u);
    Simulator = ReadmeRoad::StartSimulator(ReadmeRoad::SimulatorOptions(command[0]) << "--speed" << "10" << extra,
                                           Checkout, Folder.Path(), log);
    ASSERT_FALSE(Simulator->Path.empty());
  }

  // The lines the README gives for run/Halvetra.ini on the FVC's road.
  static std::vector<std::string> FvcLines() {
    return ReadmeRoad::BlockAfter(ReadmeRoad::Section("## A live test on the simulator"), "run/Halvetra.ini");
  }

  // The program's first start without -d, each of its configuration sheets
  // confirmed with OK as it comes; their number.
  std::size_t StartConfirmingTheSheets() {
    Dialogs.ConfigurationSheets = {};
    Dialogs.AudioSheetPages = AudioSheetPageFactory;
    std::size_t sheets = 0;
    QTimer confirm;
    QObject::connect(&confirm, &QTimer::timeout, [&sheets] {
      if (auto* sheet = dynamic_cast<TOwnPropertySheet*>(QApplication::activeModalWidget())) {
        ++sheets;
        sheet->accept();
      }
    });
    confirm.start(0);
    Start("");
    confirm.stop();
    Dialogs = QuietSheets();
    return sheets;
  }

  // Step 4: the zero of a box never calibrated, which says so first.
  void ZeroTheUncalibratedBox() {
    ASSERT_TRUE(Route(CM_ZERO));
    EXPECT_TRUE(Shown(556)) << "a box never calibrated";
    for (const std::string& message : Sink.Texts())
      ADD_FAILURE() << "unexpected message: " << message;
    Sink.Messages.clear();
    EXPECT_TRUE(Enabled(CM_START)) << StatusLine();
    EXPECT_EQ(StatusLine(), App->GetMessages().LoadStringA(9451));
  }

  // Steps 1 to 4 of the README's road: the simulator as written (its clock
  // ten times faster, and `extra`), the ini lines, the program with the body
  // box's window, zeroed.
  void ZeroedBoxAsTheReadmeTellsIt(TMeasure*& window, const QStringList& extra = {}) {
    OpenedBoxAsTheReadmeTellsIt(window, extra);
    ASSERT_FALSE(HasFailure());
    // 4. The zero; this box was never calibrated, and is told so.
    ZeroTheUncalibratedBox();
    ASSERT_FALSE(HasFailure());
  }

  // Steps 1 to 3 of the README's road.
  void OpenedBoxAsTheReadmeTellsIt(TMeasure*& window, const QStringList& extra = {}) {
    const std::vector<std::string> road = ReadmeRoad::Section("### The body box");
    ASSERT_FALSE(road.empty()) << "the README has no live road for the body box";

    // 1. The simulator as written, its clock ten times faster.
    StartTheBox(road, "lungsim.log", extra);
    ASSERT_FALSE(HasFailure());

    // 2. The FVC's ini lines and the box's, as written.
    std::string ini;
    for (const std::string& line : FvcLines())
      ini += line + "\n";
    const std::vector<std::string> box = ReadmeRoad::BlockAfter(road, "run/Halvetra.ini");
    ASSERT_FALSE(box.empty());
    for (const std::string& line : box)
      ini += line + "\n";
    Folder.Write("Halvetra.ini", ini);

    // 3. The program without -d, a patient open, the body box's window.
    Start("");
    window = OpenForManOfForty(CM_MEASURE_PLETHY, MEASURE_PLETHY);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->Contract().Link().PortInUse) << window->Contract().Link().LastPortError;
    EXPECT_FALSE(Enabled(CM_START)) << "Start waits for the zero";
    EXPECT_EQ(StatusLine(), App->GetMessages().LoadStringA(9450));
  }

  // Step 8: the calibration with the door shut since the trial: the leak
  // test and the pump swing. Then the zero no longer asks for one.
  void CalibrateTheShutBox(TMeasure& window) {
    ASSERT_TRUE(Route(CM_CALIBRATION));
    ASSERT_TRUE(WaitFor([&] { return !window.IsRunning(); }, 30000)) << "the calibration ended";
    for (const std::string& message : Sink.Texts())
      ADD_FAILURE() << "unexpected message: " << message;
    Sink.Messages.clear();
    const TProfile section("CalibrationOfPlethysmograph", (Folder / "Halvetra.ini").string());
    // 100 x 1013.25 hPa x 0.15 L / 960 L = 15.83 Pa, the simulated pump's
    // swing by Boyle's law; its leak decays with 5 s.
    EXPECT_NEAR(section.GetFloat("PBOXref", 0.0), 15.83, 0.02);
    EXPECT_NEAR(section.GetFloat("Pbox", 0.0), 15.83, 15.83 * 0.02);
    EXPECT_NEAR(section.GetFloat("TIMEconst", 0.0), 5.0, 5.0 * 0.05);
    // The flow sensor kept its factors: no stroke was measured, and the
    // list does not show one as 0 ml off by 0.0 %.
    for (const std::string& line : window.GetParamList()->GetLines()) {
      if (line.find("[ml]") == std::string::npos)
        continue;
      std::istringstream cells(line);
      for (std::string cell; cells >> cell;)
        EXPECT_TRUE(cell != "0" && cell != "0.0") << line;
    }
    if (Enabled(CM_ZERO)) {
      ASSERT_TRUE(Route(CM_ZERO));
    }
    EXPECT_FALSE(Shown(556)) << "the box is calibrated";
  }

  std::unique_ptr<TSimulatorProcess> Simulator;
  TTemporaryFolder Checkout;  // where the README's commands run; its run/ is the working folder
};

// The model patient: TGV 3.2 L at FRC, ERV 1.6 L, IVC 4.4 L, Raw
// 0.15 kPa·s/L. The program closes the shutter as an inspiration starts;
// the simulator closes it when the word has crossed the line, a little
// later at ten times life, and the panting compresses the lung as the
// closure found it: the TGV the box measures is the closure's volume,
// which the simulator logs. The loops' slope, sRaw = 0.15 x 3.2 =
// 0.48 kPa·s, is the airways' whatever the closure; Raw is it over that
// TGV, less the 0.02 kPa·s/L of the flow sensor ("ResistanceOfSensor"),
// which the simulated box does not have.
TEST_F(BoxLiveRoad, ABoxTestOnTheSimulatorAsTheReadmeTellsIt) {
  TMeasure* window = nullptr;
  ZeroedBoxAsTheReadmeTellsIt(window);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(window, nullptr);

  // 5 to 7. A trial with its closure, stopped and saved.
  MeasureATrial(*window, CM_START);
  ASSERT_FALSE(HasFailure());
  for (const std::string& message : Sink.Texts())
    ADD_FAILURE() << "unexpected message: " << message;
  Sink.Messages.clear();
  const float* actual = window->Buffers().GetActualBuffer(MEASURE_PLETHY, 0);
  ASSERT_NE(actual, nullptr);
  const std::optional<double> closure = ClosureVolumeL();
  ASSERT_TRUE(closure.has_value()) << "the simulator logs the closure";
  const auto tgv = static_cast<float>(*closure);
  EXPECT_NEAR(actual[pl::TGV], tgv, 0.03f * tgv);
  const float raw = 0.15f * 3.2f / tgv - 0.02f;
  EXPECT_NEAR(actual[pl::Raw], raw, 0.1f * raw);
  // RV is the closure's volume less the breath out from it: the model's
  // 1.6 L. The IVC of the model's lung, 4.4 L, is measured as the sensor
  // sees it and taken to body conditions by the panel's BTPS factor at the
  // sensors' 25 °C, 50 % and 1013 hPa, 0.8973 + 0.00391 x 5 + 0.000197 x
  // (50 - 70) - 0.0000405 x (1013 - 1050) = 0.91441, and by the default
  // inspiratory share of 90 %: 4.4 / (0.91441 x 100 / 90) = 4.3307 L
  // (the model's flow is the lung's own, so it reads that much low).
  // TLC = 1.6 + 4.3307 = 5.9307 L.
  EXPECT_NEAR(actual[pl::RV], 1.6f, 0.03f * 1.6f);
  EXPECT_NEAR(actual[pl::TLC], 5.9307f, 0.02f * 5.9307f);
  EXPECT_GT(window->PlethysmographState().GetPlethySlot(0)->LoopCount, 0) << "loops drawn and chosen";
  ASSERT_TRUE(Enabled(CM_SAVE_MEASUREMENT)) << "the trial can be saved";
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  EXPECT_FALSE(window->HasUnsavedResults());
  SavePicture(*window->window(), "live-road-body-box.png");

  // 8. The calibration with the door shut since that trial: the leak test
  // and the pump swing. Then the zero no longer asks for one.
  CalibrateTheShutBox(*window);
  ASSERT_FALSE(HasFailure());
  SavePicture(*window->window(), "live-road-body-box-calibration.png");
  ASSERT_TRUE(Enabled(CM_START2)) << StatusLine();

  // A second trial on the calibrated box, saved.
  MeasureATrial(*window, CM_START2);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  EXPECT_FALSE(window->HasUnsavedResults());
  for (const std::string& message : Sink.Texts())
    ADD_FAILURE() << "unexpected message: " << message;
  Sink.Messages.clear();
}

// The README's roads in their order in one working folder. The FVC's first
// start answered the four configuration sheets with OK while no box was
// installed, which wrote [Hardware Plethysmograph] "VersionOfHardware" 0;
// the box's lines were added afterwards. The box is asked on its port for
// its version all the same: its sensors' words (the simulator's 25 °C,
// 50 % and 1013 hPa on the wide scale of version 17) read as that room, so
// the settling, the BTPS factor and [BTPS] are the room's and the TGV is
// the closure's; read by version 0 they would be half of it (12 °C, 25 %,
// 506 hPa), and the calibration would take the box for a plain spirometer
// and wait for syringe strokes.
TEST_F(BoxLiveRoad, ABoxTestAfterTheFvcRoadsFirstStart) {
  const std::vector<std::string> road = ReadmeRoad::Section("### The body box");
  ASSERT_FALSE(road.empty());

  // The FVC's road up to its first start: its simulator, its lines, the
  // four sheets confirmed; the box left uninstalled.
  const std::vector<std::string> fvc = ReadmeRoad::BlockAfter(ReadmeRoad::Section("## A live test on the simulator"),
                                                              "Start the simulator");
  ASSERT_EQ(fvc.size(), 1u);
  Simulator = ReadmeRoad::StartSimulator(ReadmeRoad::SimulatorOptions(fvc[0]), Checkout, Folder.Path(), "fvc.log");
  ASSERT_FALSE(Simulator->Path.empty());
  ReadmeRoad::PutKeys(Folder, FvcLines());
  EXPECT_EQ(StartConfirmingTheSheets(), 4u);
  const std::string iniPath = (Folder / "Halvetra.ini").string();
  EXPECT_EQ(TProfile("Hardware Plethysmograph", iniPath).GetInt("Install", -1), 0);
  EXPECT_EQ(TProfile("Hardware Plethysmograph", iniPath).GetInt("VersionOfHardware", -1), 0);
  App.reset();
  Simulator.reset();
  Sink.Messages.clear();

  // 1. and 2. The box's simulator; its lines added to the file.
  StartTheBox(road);
  ASSERT_FALSE(HasFailure());
  ReadmeRoad::PutKeys(Folder, ReadmeRoad::BlockAfter(road, "run/Halvetra.ini"));

  // 3. and 4. The program, the box's window, the zero.
  Start("");
  TMeasure* window = OpenForManOfForty(CM_MEASURE_PLETHY, MEASURE_PLETHY);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->Contract().Link().PortInUse) << window->Contract().Link().LastPortError;
  EXPECT_EQ(window->Data().InstrumentType, 17) << "the box's own answer";
  ZeroTheUncalibratedBox();
  ASSERT_FALSE(HasFailure());

  // 5. to 7. A trial: the closure's volume back within 1 %, and the
  // simulator's room in [BTPS].
  MeasureATrial(*window, CM_START);
  ASSERT_FALSE(HasFailure());
  for (const std::string& message : Sink.Texts())
    ADD_FAILURE() << "unexpected message: " << message;
  Sink.Messages.clear();
  const float* actual = window->Buffers().GetActualBuffer(MEASURE_PLETHY, 0);
  ASSERT_NE(actual, nullptr);
  const std::optional<double> closure = ClosureVolumeL();
  ASSERT_TRUE(closure.has_value()) << "the simulator logs the closure";
  EXPECT_NEAR(actual[pl::TGV], *closure, 0.01 * *closure);
  const TProfile btps("BTPS", iniPath);
  EXPECT_EQ(btps.GetInt("TEMPERATURE", -1), 25);
  EXPECT_EQ(btps.GetInt("HUMIDITY", -1), 50);
  EXPECT_EQ(btps.GetInt("PRESSURE", -1), 1013);
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  EXPECT_FALSE(window->HasUnsavedResults());

  // 8. The box's calibration, not a syringe's.
  CalibrateTheShutBox(*window);
}

// A newly opened window does not know whether the box was opened since it
// last settled: its calibration starts with the syringe's strokes through
// the flow sensor, then settles the shut box and runs the leak test and the
// pump's swing. With the syringe on the simulated box all three are
// measured and stored.
TEST_F(BoxLiveRoad, ACalibrationFromANewWindowStoresTheBoxConstants) {
  TMeasure* window = nullptr;
  // The simulator started as the README words it for this calibration,
  // nothing added: the syringe rests while the zero is read.
  std::string road;
  for (const std::string& line : ReadmeRoad::Section("### The body box"))
    road += " " + line.substr(std::min(line.find_first_not_of(' '), line.size()));
  const std::size_t at = road.find("start it for that with `");
  ASSERT_NE(at, std::string::npos) << "the README words the calibration's simulator";
  const std::string paragraph = road.substr(at);
  const std::size_t open = paragraph.find('`');
  const std::size_t close = open == std::string::npos ? open : paragraph.find('`', open + 1);
  ASSERT_NE(close, std::string::npos) << paragraph;
  const QStringList words = QString::fromStdString(paragraph.substr(open + 1, close - open - 1)).split(' ');
  ASSERT_EQ(words, (QStringList{"--manoeuvre", "syringe", "--strokes", "24"})) << paragraph;
  ZeroedBoxAsTheReadmeTellsIt(window, words);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(Route(CM_CALIBRATION));
  ASSERT_TRUE(WaitFor([&] { return !window->IsRunning(); }, 60000)) << "the calibration ended";
  for (const std::string& message : Sink.Texts())
    ADD_FAILURE() << "unexpected message: " << message;
  Sink.Messages.clear();
  const TProfile section("CalibrationOfPlethysmograph", (Folder / "Halvetra.ini").string());
  // 100 x 1013 hPa x 0.15 L / 960 L = 15.83 Pa; the leak decays with 5 s.
  EXPECT_NEAR(section.GetFloat("PBOXref", 0.0), 15.83, 0.02);
  EXPECT_NEAR(section.GetFloat("Pbox", 0.0), 15.83, 15.83 * 0.02);
  EXPECT_NEAR(section.GetFloat("TIMEconst", 0.0), 5.0, 5.0 * 0.05);
  // The syringe's 3 L through a sensor the simulator does not distort.
  EXPECT_NEAR(section.GetFloat("FlowInspirationConstans", 0.0), 1.0, 0.03);
  EXPECT_NEAR(section.GetFloat("FlowExpirationConstans", 0.0), 1.0, 0.03);
  if (Enabled(CM_ZERO)) {
    ASSERT_TRUE(Route(CM_ZERO));
  }
  EXPECT_FALSE(Shown(556)) << "the box is calibrated";
}

// The same calibration without a syringe (the README's patient breathing
// in the box instead): no stroke is counted, the box tests never come, and
// nothing is stored. The list shows no box pressure or leak as measured.
TEST_F(BoxLiveRoad, ACalibrationThatMeasuredNothingShowsNothingAsMeasured) {
  TMeasure* window = nullptr;
  ZeroedBoxAsTheReadmeTellsIt(window);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(Route(CM_CALIBRATION));
  ASSERT_TRUE(WaitFor([&] { return !window->IsRunning(); }, 60000)) << "the calibration ended";
  EXPECT_TRUE(Shown(TPlethysmographSequence::NoStrokeVolumeText));
  Sink.Messages.clear();
  const TProfile section("CalibrationOfPlethysmograph", (Folder / "Halvetra.ini").string());
  EXPECT_EQ(section.GetFloat("Pbox", 0.0), 0.0) << "nothing stored";
  bool boxLines = false;
  for (const std::string& line : window->GetParamList()->GetLines()) {
    if (!line.starts_with("Pbox") && !line.starts_with("Tconst"))
      continue;
    boxLines = true;
    EXPECT_EQ(line.find('.'), std::string::npos) << "a value shown as measured: " << line;
  }
  EXPECT_TRUE(boxLines);
}

// A trial the operator does not stop runs to its own end, the box's
// minute of samples; what it measured is kept, savable and saved as a
// stopped trial's is. Shutter on was given late, after some 28 s of
// breathing: the loops, the closure and the panting take the trial so far
// that its minute ends while the patient breathes in from RV. That
// inspiration is no IVC: TLC and RV/TLC stay empty (a TLC read at the cut
// would lie under TGV), the list says why, and the row stored has no TLC;
// TGV and RV (the model's 1.6 L) are measured and stored. The simulator
// keeps to the program's reading, so the late command falls where it was
// given.
TEST_F(BoxLiveRoad, ATrialThatRunsToItsOwnEndIsSaved) {
  TMeasure* window = nullptr;
  ZeroedBoxAsTheReadmeTellsIt(window, {"--keep-to-host"});
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(Route(CM_START));
  QApplication::processEvents();
  ASSERT_TRUE(window->IsRunning());
  const short& recorded = window->Data().SampleCount[MEASURE_PLETHY][0];
  ASSERT_TRUE(WaitFor([&] { return (Enabled(CM_SHUTTER) && recorded >= 2775) || !window->IsRunning(); }, 30000));
  ASSERT_TRUE(window->IsRunning()) << StatusLine();
  ASSERT_TRUE(Route(CM_SHUTTER));
  // No Stop: the trial ends when its samples are used up.
  ASSERT_TRUE(WaitFor([&] { return !window->IsRunning(); }, 30000)) << "the trial ended by itself";
  for (const std::string& message : Sink.Texts())
    ADD_FAILURE() << "unexpected message: " << message;
  Sink.Messages.clear();
  const float* actual = window->Buffers().GetActualBuffer(MEASURE_PLETHY, 0);
  ASSERT_NE(actual, nullptr);
  const std::optional<double> closure = ClosureVolumeL();
  ASSERT_TRUE(closure.has_value()) << "the simulator logs the closure";
  EXPECT_NEAR(actual[pl::TGV], *closure, 0.03 * *closure);
  EXPECT_NEAR(actual[pl::RV], 1.6f, 0.03f * 1.6f);
  EXPECT_EQ(actual[pl::TLC], 0.0f);
  EXPECT_EQ(actual[pl::RV_TLC], 0.0f);
  const std::vector<std::string> lines = window->GetParamList()->GetLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), App->GetMessages().Format(9772, {"1"})), lines.end());
  EXPECT_TRUE(window->HasUnsavedResults());
  ASSERT_TRUE(Enabled(CM_SAVE_MEASUREMENT)) << "the trial can be saved";
  EXPECT_FALSE(Enabled(CM_STOP)) << "nothing runs";
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  EXPECT_FALSE(window->HasUnsavedResults());
  auto table = OpenTestTable(Folder / "Database/Data", "pl.db", &App->GetMessages());
  long rows = 0;
  table->GetNumberOfRecords(rows);
  EXPECT_EQ(rows, 1);
  ASSERT_EQ(table->GoTop(), 0);
  std::vector<float> stored(19), reference(19);
  ASSERT_EQ(table->GetSpiroRecOnlyData(stored, reference, 19), 0);
  EXPECT_NEAR(stored[pl::TGV], *closure, 0.03 * *closure);
  EXPECT_NEAR(stored[pl::RV], 1.6f, 0.03f * 1.6f);
  EXPECT_EQ(stored[pl::TLC], 0.0f);
  EXPECT_EQ(stored[pl::RV_TLC], 0.0f);
}

}  // namespace
