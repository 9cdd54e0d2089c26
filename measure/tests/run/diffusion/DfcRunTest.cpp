// A single-breath diffusion test from the start button to its result: the
// core on the link, the simulated diffusion unit inside the process behind
// the transport interface, everything on the link's manual clock.

#include "measure/tests/LinkedCoreFixture.h"
#include "measure/run/diffusion/DiffusionSequence.h"

#include "common/CommandNumbers.h"
#include "platform/portkit/LinkSteps.h"
#include "platform/portkit/diffusion/DfcParameters.h"
#include "platform/portkit/tests/support/TestWindow.h"
#include "testing/SimulatorProcess.h"
#include "testing/SimulatorRig.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

class DfcRun : public LinkedCoreTest<TMeasureCore> {
protected:
  DfcRun() : LinkedCoreTest(MEASURE_DFC) {
    Core.SetIniFile("");
    Core.Commands().SetShownKind(MEASURE_DFC);
    Core.Data().HasInstrument = true;
    Core.Data().InstrumentType = 0x70;  // the diffusion unit, newer sensor scale

    // The patient: VA 5.20 L, Tlco 7.50 mmol/min/kPa, dead space 0.33 L,
    // and the quiet breaths, ERV 1.5 L, TV 0.6 L and IRV 2.2 L of the model.
    Options.Kind = "diffusion";
    Options.HardwareVersion = 0x70;
    Options.Manoeuvre = "dfc";
    Options.NoiseCounts = 0;
    Options.Patient.AlveolarVolumeL = 5.2;
    Options.Patient.TlcoMmolMinKPa = 7.5;
    // The simulated unit as it comes: the test gas reaches the sensor dry
    // at the room's 20 degC and 1013.25 hPa (the conditions the core works
    // with when no panel is there; ATPD, which it multiplies by
    // 1013.25 / (1013.25 - 62.66) x 310.15 / 293.15 = 1.127731 to BTPS);
    // the absorber concentrates expired gas by 1 / 0.95 and the newer
    // helium board counts 106 %, as the window's default 95 % and
    // "CorrectionOfHeLSB" of 106 undo. On top, the gas path reads 4 % high
    // and the analysers 3 % high and low, as the calibration's constants
    // undo; room air the window divides by the BTPS factor 0.92.
    Core.Data().ConstantsOfBTPS.fill(0.92f);
    Options.Sensors = {20.0, 1013.25, 50.0};
    Core.Data().InspGasFactor = 1.04f;
    Options.GasPathGain = 1.04;
    Options.Analyser.HeliumGain = 1.03;
    Options.Analyser.CoGain = 0.97;
    Core.Data().HeConstant = 1.03f;
    Core.Data().CoConstant = 0.97f;
    Settings.HeLsbCorrection = 100.0f / 106.0f;

    Settings.PreparationTimeTicks = 300;
    Settings.PumpLowSpeedExtraTimeTicks = 300;
    Settings.PreparationNumber = 2;
  }

  void Start() {
    Core.KindSequence<TDiffusionSequence>().ApplyDiffusionSettings(Settings);
    Rig.Attach(Options);
    Rig.OnLog([this](const std::string& line) {
      if (line == "manoeuvre dfc started" && Waited)
        PatientAt = Rig.Steps();
      if (line == "patient waits for the wash-out")
        Waited = true;
    });
    Rig.Connect(Core.Link(), "simulated instrument");
    Rig.OnStep([] { ProcessPosted(); });
    Core.Run().CmStart(CM_START);
    ProcessPosted();
    ASSERT_EQ(Core.Run().State().StartId, CM_START);
  }

  // The first trial on a fresh simulator, or a later one on the same, as
  // the `start` command names it.
  void StartTrial(unsigned start) {
    if (start == CM_START) {
      Start();
      return;
    }
    PatientAt = -1;
    Waited = false;
    Core.Run().CmStart(start);
    ProcessPosted();
  }

  // Plays sample periods until the run ends; the operator gives the gas
  // command while the patient breathes out to RV after six quiet breaths.
  void PlayToTheEnd() {
    const long gasAt = 100 + 6 * 400 + 150;  // lead-in, the quiet breaths, half the ERV
    Rig.PlayWhile(
        [&] {
          if (PatientAt >= 0 && Rig.Steps() == PatientAt + gasAt) {
            EXPECT_TRUE(Enabled(CM_GAS)) << "the gas command while the patient breathes out";
            SendMessage(&Core, WM_COMMAND, CM_GAS, 0);
            EXPECT_FALSE(Enabled(CM_GAS)) << "once for the breath";
          }
          return Core.IsRunning();
        },
        30000);
    ASSERT_EQ(Core.Run().State().StartId, 0u) << "the run ended";
  }

  bool Enabled(unsigned id) {
    TCommandEnabler enabler(id);
    Core.Commands().CommandEnable(enabler);
    return enabler.GetEnabled();
  }

  std::vector<std::string> Words() const { return Rig.Words(); }

  TDiffusionSettings Settings;
  TSimulatorOptions Options;
  TSimulatorRig Rig{Clock, Device};
  long PatientAt = -1;
  bool Waited = false;
};

TEST_F(DfcRun, AKnownPatientComesBackFromTheBreath) {
  Start();
  PlayToTheEnd();
  const auto& r = Core.Trials(MEASURE_DFC).Records[0];
  // By hand from the model's parameters:
  // - VI = ERV + TV + IRV = 1.5 + 0.6 + 2.2 = 4.30 L (BTPS once the window
  //   has taken the dry gas from ATPD and divided by the gas path's constant);
  // - VA and Tlco are the patient's, Klco = 7.5 / 5.2 = 1.4423;
  // - BHtime by Jones and Meade: the inspiration is a half cosine of 2 s,
  //   time zero at 2 (1/2 - 1/pi) = 0.36338 s, 90 % in at 2 acos(-0.8) / pi
  //   = 1.59033 s, the start 0.36338 + 0.3 x 1.22695 = 0.73147 s; 1.26853 s
  //   of the inspiration remain, then the 10.00-s hold; the sample window
  //   (no wash-out volume, 0.8 L) is (4.3 - 0.8) / 2 = 1.75 L to 2.55 L of
  //   the 4-s half-cosine expiration: acos(1 - 1.75 / 2.15) x 4 / pi =
  //   1.76173 s to 2.23827 s, its middle 2.000 s. BHtime = 13.2685 s.
  // VA and Tlco within the 2 % in which ATS/ERS 2017 (its equipment
  // specifications) wants a system to compute them from simulated data.
  EXPECT_NEAR(r[diffusion::IVC], 4.300f, 0.025f);
  EXPECT_NEAR(r[diffusion::TLC] - 0.33f, 5.2f, 5.2f * 0.02f) << "VA";
  EXPECT_NEAR(r[diffusion::Tlco], 7.5f, 7.5f * 0.02f);
  EXPECT_NEAR(r[diffusion::Klco], 1.4423f, 1.4423f * 0.02f);
  EXPECT_NEAR(r[diffusion::BHtime], 13.2685f, 0.1f);
  EXPECT_NEAR(r[diffusion::RV], r[diffusion::TLC] - r[diffusion::IVC], 1e-5f);
  EXPECT_EQ(Core.TrialSet().TrialOrder[0], 1);

  // The instrument was told each step in turn: autozero, the high- and
  // low-speed wash-out, the delay, the test gas, the breath hold, the end of
  // the hold, the sample bag open, closed, and the analysis.
  const std::vector<std::string> expected{"0xEB3F", "0xE85E", "0xEA4F", "0xEF6F", "0xEF62",
                                          "0xEF6E", "0xEF6F", "0xEF7E", "0xEF6F", "0xEE4F"};
  EXPECT_EQ(Words(), expected);
  EXPECT_TRUE(Rig.Logged("autozero"));
  EXPECT_EQ(Core.Data().TestMode, 0) << "no step left behind for the next test";
}

// One simulator run, two trials: the patient comes back for the second
// start, breathes again after its wash-out, and gives the same result as
// in the first (the values worked by hand in the test above).
TEST_F(DfcRun, ASecondTrialOnTheSameInstrumentGivesItsResult) {
  Start();
  PlayToTheEnd();
  ASSERT_FALSE(HasFailure());
  ASSERT_NEAR(Core.Trials(MEASURE_DFC).Records[0][diffusion::IVC], 4.300f, 0.025f);
  PatientAt = -1;
  Waited = false;
  Core.Run().CmStart(CM_START2);
  ProcessPosted();
  ASSERT_EQ(Core.Run().State().StartId, CM_START2);
  PlayToTheEnd();
  ASSERT_GE(PatientAt, 0) << "the patient came back to the mouthpiece";
  const auto& r = Core.Trials(MEASURE_DFC).Records[1];
  EXPECT_NEAR(r[diffusion::IVC], 4.300f, 0.025f);
  EXPECT_NEAR(r[diffusion::TLC] - 0.33f, 5.2f, 5.2f * 0.02f) << "VA";
  EXPECT_NEAR(r[diffusion::Tlco], 7.5f, 7.5f * 0.02f);
  EXPECT_NEAR(Core.Trials(MEASURE_DFC).Records[0][diffusion::Tlco], 7.5f, 7.5f * 0.02f) << "the first trial stays";
}

TEST_F(DfcRun, TooLittleTestGasForTheSampleClearsTheTrialWithItsMessage) {
  // 1.0 L discarded and 3.5 L collected do not fit the 4.3 L inspired.
  Settings.WashOutVolumeL = 1.0f;
  Settings.GasCollectionVolumeL = 3.5f;
  Start();
  PlayToTheEnd();
  EXPECT_EQ(TakeMessage(), Texts.LoadStringA(461));
  EXPECT_EQ(Core.Trials(MEASURE_DFC).Records[0][diffusion::Tlco], 0.0f);
  EXPECT_EQ(Core.Data().SampleCount[MEASURE_DFC][0], 0);
  const std::vector<std::string> words = Words();
  EXPECT_EQ(std::find(words.begin(), words.end(), "0xEE4F"), words.end()) << "no analysis of a sample not taken";
}

// Gas analysis pressed during the wash-out (past the greyed menu item, as
// a key might come) is not taken: the status line says so until the trial
// can take it, and the command given again while the patient breathes out
// to RV gives the trial its result. So for the first trial and for the
// second, whose window had taken the gas command in the first.
TEST_F(DfcRun, GasAnalysisDuringTheWashOutIsRefusedWithAWordAndTheTrialStillCompletes) {
  for (const unsigned start : {CM_START, CM_START2}) {
    SCOPED_TRACE(start);
    StartTrial(start);
    Rig.PlayWhile([&] { return Core.Data().TestMode != StepWashOutSlow; }, 30000);
    ASSERT_EQ(Core.Data().TestMode, StepWashOutSlow) << "the wash-out runs";
    EXPECT_EQ(Core.NextStepText(), Texts.LoadStringA(9218));
    EXPECT_FALSE(Enabled(CM_GAS)) << "greyed during the wash-out";
    TCommandEnabler gasKey(CM_GAS);
    Core.Commands().CommandEnable(gasKey);
    EXPECT_TRUE(gasKey.IsKeyLetThrough()) << "Enter reaches the trial";
    SendMessage(&Core, WM_COMMAND, CM_GAS, 0);
    const TGasSequence& gas = Core.KindSequence<TDiffusionSequence>().Gas;
    EXPECT_FALSE(gas.GasRequest) << "not taken";
    EXPECT_EQ(Core.NextStepText(), Texts.LoadStringA(9219));
    PlayToTheEnd();
    ASSERT_FALSE(HasFailure());
    const auto& r = Core.Trials(MEASURE_DFC).Records[start - CM_START];
    EXPECT_NEAR(r[diffusion::Tlco], 7.5f, 7.5f * 0.02f);
    EXPECT_NEAR(r[diffusion::TLC] - 0.33f, 5.2f, 5.2f * 0.02f) << "VA";
  }
}

// A trial whose test gas was never turned on ends cleared with a message
// that names the missing step and why: no gas command at all, or only one
// given during the wash-out.
TEST_F(DfcRun, ATrialWithoutItsTurnToTheTestGasSaysWhy) {
  struct Case {
    const char* name;
    bool pressedDuringWashOut;
    int text;
  };
  const std::array<Case, 2> cases{Case{"never given", false, 9225}, Case{"given during the wash-out", true, 9226}};
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.name);
    StartTrial(k == 0 ? CM_START : CM_START2);
    Rig.PlayWhile([&] { return Core.Data().TestMode != StepWashOutSlow; }, 30000);
    if (c.pressedDuringWashOut)
      SendMessage(&Core, WM_COMMAND, CM_GAS, 0);
    Rig.PlayWhile([&] { return Core.IsRunning(); }, 30000);
    ASSERT_EQ(Core.Run().State().StartId, 0u) << "the trial ended by itself";
    EXPECT_EQ(TakeMessage(), Texts.Format(c.text, {std::to_string(Core.Data().TrialIndex + 1)}));
    const auto trial = static_cast<std::size_t>(Core.Data().TrialIndex);
    EXPECT_EQ(Core.Trials(MEASURE_DFC).Records[trial][diffusion::Tlco], 0.0f);
  }
}

// The operator stops the trial during the breath hold, or two seconds into
// the 80-s analysis of the gas sample: the analysers hold no whole sample,
// and a reading of a part is no reading of the alveolar gas. The trial is
// cleared with a message that says where it ended, and the analysis adds
// no warning of a helium end level that was never reached.
TEST_F(DfcRun, ATrialStoppedBeforeItsGasWasAnalysedIsClearedAndSaysWhere) {
  struct Case {
    short step;
    long samplesIntoIt;
    int text;
  };
  const std::array<Case, 2> cases{Case{StepBreathHold, 300, 9918}, Case{StepGasAnalysis, 200, 9919}};
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.text);
    StartTrial(k == 0 ? CM_START : CM_START2);
    const long gasAt = 100 + 6 * 400 + 150;
    long reached = -1;
    Rig.PlayWhile(
        [&] {
          if (PatientAt >= 0 && Rig.Steps() == PatientAt + gasAt)
            SendMessage(&Core, WM_COMMAND, CM_GAS, 0);
          if (reached < 0 && Core.Data().TestMode == c.step)
            reached = Rig.Steps();
          return Core.IsRunning() && (reached < 0 || Rig.Steps() < reached + c.samplesIntoIt);
        },
        30000);
    ASSERT_TRUE(Core.IsRunning()) << "stopped by the operator";
    const short warnings = Core.WindowState().WarningCounter;
    Core.DispatchCommand(CM_STOP);
    EXPECT_EQ(TakeMessage(), Texts.Format(c.text, {std::to_string(k + 1)}));
    EXPECT_EQ(Core.Trials(MEASURE_DFC).Records[k][diffusion::Tlco], 0.0f);
    EXPECT_EQ(Core.Trials(MEASURE_DFC).Records[k][diffusion::TLC], 0.0f);
    EXPECT_EQ(Core.WindowState().WarningCounter, warnings);
  }
}

// The same breath over a pseudo-terminal, through the termios port, with
// the simulator's clock ten times faster: about fourteen seconds. The gas
// word must reach the simulated patient before the inspiration from RV
// begins, 1.5 s of its time after the gas command. At twenty times life
// a busy two-core machine would overrun that if the simulator's clock did
// not wait for the host (the inspiration's first part would come through
// the room-air path, and IVC read 4.34 L): a quickened clock stands still
// while the host has 4 samples unread.
class DfcOverTerminal : public ::testing::Test {
protected:
  DfcOverTerminal()
      : Texts("English", std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources/lang"),
        Core(&Texts, &Client, MEASURE_DFC) {
    Texts.SetSink(&Sink);
    Core.Data().ConstantsOfBTPS.fill(1.0f);
    Core.Data().FlagBegin = false;
    Core.Data().TestMode = 0;
    Core.Data().LastSentData = 0xEF7F;
  }
  ~DfcOverTerminal() override {
    Core.Link().RestoreSerialPort();
    Core.Data().pThis = nullptr;
  }
  void TearDown() override {
    for (const TUserMessage& message : Sink.Messages)
      ADD_FAILURE() << "unexpected message: " << message.Text;
  }

  TTemporaryFolder Folder;
  TRecordingSink Sink;
  TMessage Texts;
  TFakeClient Client;
  std::unique_ptr<TSimulatorProcess> Simulator;  // outlives the core's port
  TMeasureCore Core;
};

TEST_F(DfcOverTerminal, AKnownPatientComesBackFromTheSpedUpSimulator) {
  Simulator = std::make_unique<TSimulatorProcess>(
      "halvetra-lungsim",
      QStringList{"--instrument", "diffusion", "--manoeuvre", "dfc", "--noise", "0", "--speed", "10", "--va", "5.2",
                  "--tlco", "7.5",
                  // the room the core works with when no panel is there
                  "--temperature", "20", "--pressure", "1013.25"},
      Folder / "simulator.log");
  ASSERT_FALSE(Simulator->Path.empty()) << "the simulator printed no device";
  Core.Data().SerialPortsIniFile = Folder.Write("Halvetra.ini", "[Serial Ports]\nCOM1=" + Simulator->Path + "\n").string();
  Core.Data().PortConfig.Port = 0;
  Core.Data().HasInstrument = true;
  ASSERT_TRUE(Core.Link().TestSerialPort()) << Core.Data().LastPortError;
  EXPECT_EQ(Core.Data().InstrumentType, 0x70);
  Core.Commands().SetShownKind(MEASURE_DFC);
  TDiffusionSettings settings;
  settings.PreparationTimeTicks = 300;
  settings.PumpLowSpeedExtraTimeTicks = 300;
  settings.PreparationNumber = 2;
  settings.HeLsbCorrection = 100.0f / 106.0f;  // the newer helium board's default
  Core.KindSequence<TDiffusionSequence>().ApplyDiffusionSettings(settings);

  Core.Run().CmStart(CM_START);
  ProcessPosted();
  ASSERT_EQ(Core.Run().State().StartId, CM_START);
  // The gas command half way through the expiration to RV: the trial
  // begins with the first quiet expiration (2.4 s), five more breaths of
  // 4 s follow, then 1.5 s of the ERV.
  bool gasGiven = false;
  const bool ended = RunUntil(
      [&] {
        if (!gasGiven && Core.Data().SampleCount[MEASURE_DFC][0] >= 2390) {
          SendMessage(&Core, WM_COMMAND, CM_GAS, 0);
          gasGiven = true;
        }
        return !Core.IsRunning();
      },
      60000);
  ASSERT_TRUE(ended) << "the run ended within a minute";
  EXPECT_TRUE(gasGiven);
  const auto& r = Core.Trials(MEASURE_DFC).Records[0];
  // The values worked by hand above: VI 4.30 L, VA 5.20 L, Tlco 7.50,
  // Klco 1.4423, BHtime 13.2685 s for a 10-s hold. Over the terminal the
  // hold ends when the end word reaches the simulator, which on a busy
  // machine is later than 10 s of its quickened clock: the breath-hold
  // time follows the hold the simulated patient really made, as its log
  // gives it.
  double heldS = 0.0;
  std::vector<std::string> words;
  for (const std::string& line : Simulator->Log()) {
    if (line.rfind("word ", 0) == 0 && (words.empty() || words.back() != line.substr(5)))
      words.push_back(line.substr(5));
    if (line.rfind("breath hold ended after ", 0) == 0)
      heldS = std::stod(line.substr(24));
  }
  ASSERT_GE(heldS, 10.0) << "the simulator's log gives the hold";
  EXPECT_NEAR(r[diffusion::IVC], 4.300f, 0.025f);
  EXPECT_NEAR(r[diffusion::TLC] - 0.33f, 5.2f, 5.2f * 0.02f) << "VA";
  EXPECT_NEAR(r[diffusion::Tlco], 7.5f, 7.5f * 0.02f);
  EXPECT_NEAR(r[diffusion::Klco], 1.4423f, 1.4423f * 0.02f);
  EXPECT_NEAR(r[diffusion::BHtime], 13.2685 - 10.0 + heldS, 0.1);
  const std::vector<std::string> expected{"0xEB3F", "0xE85E", "0xEA4F", "0xEF6F", "0xEF62",
                                          "0xEF6E", "0xEF6F", "0xEF7E", "0xEF6F", "0xEE4F"};
  EXPECT_EQ(words, expected);
}

}  // namespace
