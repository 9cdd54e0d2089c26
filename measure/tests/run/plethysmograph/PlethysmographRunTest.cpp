// The body-box test and its calibration as the operator runs them, on the
// simulated box in process: the start, the door, the thermal settling, the
// BTPS sensors, the zero, the loops, the shutter and the panting, with the
// words the box received; the leak test and the pump swing of a
// calibration and what lands in the ini file.

#include "measure/tests/SimulatedCoreFixture.h"
#include "common/FileSeal.h"
#include "measure/tests/BoxModelPatient.h"
#include "measure/run/plethysmograph/PlethysmographSequence.h"
#include "measure/run/MeasureCalibParams.h"

#include "measure/results/BtpsData.h"
#include "measure/results/CalibList.h"
#include "measure/results/ParamList.h"
#include "measure/core/CommandEnablers.h"
#include "measure/report/PainterCurves.h"
#include "measure/report/TestPrintout.h"
#include "measure/screen/MeasurePainter.h"
#include "measure/screen/PressureChart.h"
#include "platform/basekit/PrintCanvas.h"
#include "testing/RecordingSurface.h"

#include "common/CommandNumbers.h"
#include "platform/framework/Profile.h"
#include "platform/portkit/LinkSteps.h"
#include "platform/portkit/LinkTexts.h"
#include "platform/portkit/plethysmography/BoxEvaluation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace plethysmography;

class BoxRun : public SimulatedCoreTest {
protected:
  BoxRun() : SimulatedCoreTest(MEASURE_PLETHY) {
    Core.Data().InstrumentType = 0x11;  // the body box, sensors on the wide scale
    Core.SetInstrument(4);
    Core.ShutterParams().MetronomeEnable = 0;     // its words would stand between the box's
    Core.Tables().ReferenceIvc = 4.4f;    // a VC trial was shown
    Core.Data().PredictedData.Weight = 75;
    Core.ApplySettings(BoxModelSettings());
  }

  void Start() {
    Attach(Options);
    Core.DispatchCommand(CM_START);
    ProcessPosted();
    ASSERT_EQ(Core.Run().State().StartId, CM_START);
  }

  // Plays until the panting is over and the patient has breathed out to RV
  // and in to TLC, the operator giving the shutter command once the breath
  // has begun; then the operator stops.
  void PlayTrial() {
    long ended = -1;
    Rig.PlayWhile(
        [&] {
          if (Core.Data().FlagBegin && !Core.PlethysmographState().ShutterRequested && Core.Data().TestMode == 0)
            Core.Commands().CmShutter();
          if (ended < 0 && Core.Data().EndMark != 0)
            ended = Rig.Steps();
          return Core.IsRunning() && (ended < 0 || Rig.Steps() < ended + 1300);
        },
        30000);
    if (Core.IsRunning())
      Core.DispatchCommand(CM_STOP);
  }

  // Each trial's stop writes its box log into Bad\, and keeps it.
  void LogEveryTrial() {
    Core.Run().SetHomeFolder(Folder.Path());
    Core.Data().LogWriteEnable = 1;
    Core.Data().LogMeasureMode = MEASURE_PLETHY;
    Core.Data().LogSaveAll = 1;
  }

  TSimulatorOptions Options = BoxModelOptions(25.0);
};

TEST_F(BoxRun, AWholeTestGivesTheModelPatientBack) {
  Start();
  EXPECT_EQ(Core.Data().TestMode, StepBoxDoor) << "the box was never settled";
  PlayTrial();
  ASSERT_FALSE(Core.IsRunning());
  ASSERT_NE(Core.Data().EndMark, 0) << "the panting ended";
  EXPECT_FALSE(Core.Run().Calibration().DoorFlag);
  EXPECT_EQ(Core.Data().HandlerStep, 50) << "the handler's samples made the trial";

  // The words, each once where it repeats: the polled BTPS reading (request,
  // then breathing), the BTPS sensors during the test and back, the
  // auto-zero (stop, zero samples, pulse 0x0040 low and high, run), the
  // zero's end (0x0004 set, breathing), the loops (0x0010 cleared), their
  // end (set), the toggle back (cleared), the shutter closed (0x0001
  // cleared), opened; at the stop the polled reading with the stop word.
  const std::vector<std::string> expected{"0xEB7F", "0xEF7D", "0xEB7D", "0xEF7D", "0xAF7F", "0xAF7B", "0xAF3B",
                                          "0xAF7B", "0xEF7B", "0xEF7F", "0xEF7D", "0xEF6D", "0xEF7D", "0xEF6D",
                                          "0xEF6C", "0xEF6D", "0xEB7F", "0xAF7F"};
  EXPECT_EQ(Rig.Words(), expected);
  EXPECT_EQ(Rig.CountLogged("shutter closed"), 1);
  EXPECT_EQ(Rig.CountLogged("shutter opened"), 1);

  // The sensors' values came through: 25 °C settles for (37 - 25) × 2 + 30
  // = 54 s, and the box air is the room's.
  const BoxAir air = Core.KindSequence<TPlethysmographSequence>().BoxAirNow();
  EXPECT_NEAR(air.temperatureC, 25.0, 0.05);
  EXPECT_NEAR(air.pressureHpa, 1013.0, 0.7);
  EXPECT_NEAR(air.humidityPercent, 50.0, 0.05);

  // The window's evaluation at the stop. The model: FRC (TGV) 3.2 L, RV
  // 1.6 L, TLC = RV + IVC = 1.6 + 4.4 = 6.0 L, Raw 0.15 kPa·s/L, sGaw =
  // 1 / (0.15 × 3.2) = 2.083.
  const auto& shown = Core.Trials(MEASURE_PLETHY).Records[0];
  EXPECT_NEAR(shown[TGV], 3.2, 3.2 * 0.02);
  EXPECT_NEAR(shown[RV], 1.6, 1.6 * 0.02);
  EXPECT_NEAR(shown[TLC], 6.0, 6.0 * 0.02);
  EXPECT_NEAR(shown[Raw], 0.15, 0.15 * 0.05);
  EXPECT_NEAR(shown[sGaw], 2.083, 2.083 * 0.05);

  // The search found, for each loop it scored, the share of the inspired
  // air's expansion the model's box shows (40 %); the program's pressure
  // effect is the first-order form, a few per cent smaller, so its share
  // lies a little above.
  const TPlethySlot& slot = *Core.PlethysmographState().GetPlethySlot(0);
  ASSERT_GT(slot.LoopCount, 0);
  for (std::size_t j = 0; j < static_cast<std::size_t>(slot.LoopCount); ++j) {
    const AdaptiveEntry& searched = Core.PlethyEvaluationState().Adaptive[0][j];
    EXPECT_GE(searched.score, 0) << "loop " << j;
    EXPECT_NEAR(searched.factor, 0.4, 0.05) << "loop " << j;
  }
}

// The metronome's rate decides bit 0x0002 of the manoeuvre's words: below
// 70 a minute it stays clear, from 70 on it is set in the loops' words;
// the box receives them in the manoeuvre's order (the loops, their end, the
// toggle back, the shutter closed and opened), then the stop's.
TEST_F(BoxRun, TheBoxReceivesTheManoeuvresWordsOfTheMetronomesRate) {
  struct Case {
    short rate;
    std::vector<std::string> tail;
  };
  const Case cases[] = {
      {69, {"0xEF6D", "0xEF7D", "0xEF6D", "0xEF6C", "0xEF6D", "0xEB7F", "0xAF7F"}},
      {70, {"0xEF6F", "0xEF7F", "0xEF6F", "0xEF6E", "0xEF6F", "0xEB7F", "0xAF7F"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    Core.Data().BreathingRate = c.rate;
    Start();
    PlayTrial();
    ASSERT_FALSE(Core.IsRunning());
    const std::vector<std::string> words = Rig.Words();
    ASSERT_GE(words.size(), c.tail.size());
    EXPECT_EQ(std::vector<std::string>(words.end() - static_cast<long>(c.tail.size()), words.end()), c.tail)
        << ::testing::PrintToString(words);
  }
}

TEST_F(BoxRun, TheClosedBoxSettlesForAsLongAsItsAirNeedsToWarm) {
  struct Case {
    double temperatureC;
    long samples;  // (37 - T) × 2 + 30 seconds, T at most 37, of 10-ms samples
  };
  for (const Case c : {Case{37.0, 3000}, Case{40.0, 3000}, Case{20.0, 6400}}) {
    SCOPED_TRACE(c.temperatureC);
    Options.Sensors.TemperatureC = c.temperatureC;
    Core.Run().Calibration().DoorFlag = true;
    Start();
    Rig.PlayWhile([this] { return Core.Data().TestMode != StepBoxSettling; }, 1000);
    const long settling = Rig.PlayWhile([this] { return Core.Data().TestMode == StepBoxSettling; }, 10000);
    EXPECT_NEAR(settling, c.samples, 1);
    Core.DispatchCommand(CM_STOP);
  }
}

TEST_F(BoxRun, TheStopKeepsTheRawSamplesAndMarksInTheBoxLog) {
  LogEveryTrial();
  Start();
  PlayTrial();
  ASSERT_NE(Core.Data().EndMark, 0);
  std::ifstream file(Folder / "Bad" / "Plethy.001", std::ios::binary);
  ASSERT_TRUE(file) << "the log was written";
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const auto u32 = [&bytes](std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
  };
  const auto f32 = [&bytes](std::size_t at) {
    float v = 0.0f;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
  };
  // The layout: patient 84 bytes, BTPS record 17, the shared value, the
  // flow-held start, six constants from 109, the closure, the flow-held
  // end and the loops' start at 133, 137 and 141, n at 145, then three
  // channels of n 16-bit samples.
  const std::uint32_t n = u32(145);
  EXPECT_EQ(n, static_cast<std::uint32_t>(Core.Data().SampleCount[MEASURE_PLETHY][0]));
  EXPECT_EQ(bytes.size(), 149 + 6 * std::size_t{n} + FileSeal::Size);  // and its seal
  EXPECT_TRUE(FileSeal::Open(bytes).value_or(FileSeal::TOpened{}).Sealed);
  EXPECT_EQ(u32(105), static_cast<std::uint32_t>(Core.Data().ResistanceEndMark));
  EXPECT_EQ(u32(133), static_cast<std::uint32_t>(Core.Data().TGVStartMark));
  EXPECT_EQ(u32(137), static_cast<std::uint32_t>(Core.Data().EndMark));
  EXPECT_EQ(u32(141), static_cast<std::uint32_t>(Core.Data().ResistanceStartMark));
  EXPECT_FLOAT_EQ(f32(121), Core.Data().FlowZero);
  EXPECT_FLOAT_EQ(f32(125), Core.Data().BoxZero);
  EXPECT_FLOAT_EQ(f32(129), Core.Data().MouthZero);
}

TEST_F(BoxRun, TheDoorOpenedMidTestStopsItAndTheNextStartWaitsForTheDoor) {
  Options.Box.DoorOpenAtS = 75.0;  // after the settling, during the loops
  Start();
  PlayTrial();
  ASSERT_FALSE(Core.IsRunning());
  EXPECT_TRUE(Core.Run().Calibration().DoorFlag);
  EXPECT_EQ(Core.Data().EndMark, 0) << "stopped before the panting ended";
  // Twenty seconds of breathing came before the door opened: no result,
  // but the samples stay to be seen.
  EXPECT_EQ(Core.Trials(MEASURE_PLETHY).Records[0][TGV], 0.0f);
  EXPECT_GT(Core.Data().SampleCount[MEASURE_PLETHY][0], 1000);

  Core.DispatchCommand(CM_START);
  ProcessPosted();
  ASSERT_TRUE(Core.IsRunning());
  Rig.Play(500);
  EXPECT_EQ(Core.Data().TestMode, StepBoxDoor) << "the door is still open";
  Core.DispatchCommand(CM_STOP);
}

TEST_F(BoxRun, SensorsOutOfRangeStopTheTestAndWriteNothing) {
  // 2000 hPa is the most the sensors may read; 2100 stops the test in the
  // BTPS step, after the polled reading at the start left the panel alone.
  Options.Sensors.PressureHpa = 2100.0;
  Start();
  Rig.PlayWhile([this] { return Core.IsRunning(); }, 20000);
  EXPECT_FALSE(Core.IsRunning());
  // The words read back 25 °C, 2100 hPa and 50 % on the wide scale.
  EXPECT_EQ(TakeMessage(), Texts.Format(TPlethysmographSequence::BtpsOutOfRangeText, {"25.0", "2100", "50"}));
  const TProfile btps("BTPS", Core.GetIniFile());
  EXPECT_EQ(btps.GetInt("PRESSURE", -1), -1) << "nothing written";
  EXPECT_EQ(Core.Data().SampleCount[MEASURE_PLETHY][0], 0) << "no breath recorded";
}

// Words the sensors can give that no room gives: 12 °C is what the box's
// 25 °C reads as when its wide scale is taken for the narrow one (half of
// it), and so are 25 % and 506 hPa. Each stops the test in the BTPS step
// with the panel's own message for that value; nothing reaches [BTPS] and
// the reading is not taken for the evaluation.
TEST_F(BoxRun, AReadingNoRoomCanGiveStopsTheTestAndIsNeverWritten) {
  struct Case {
    double temperatureC, humidityPercent, pressureHpa;
    int text;
  };
  for (const Case c : {Case{12.0, 50.0, 1013.0, TBTPS_DATA::TemperatureMetricText},
                       Case{41.0, 50.0, 1013.0, TBTPS_DATA::TemperatureMetricText},
                       Case{25.0, 25.0, 1013.0, TBTPS_DATA::HumidityText},
                       Case{25.0, 50.0, 506.0, TBTPS_DATA::PressureMetricText}}) {
    SCOPED_TRACE(c.text);
    Options.Sensors = {c.temperatureC, c.pressureHpa, c.humidityPercent};
    Start();
    Rig.PlayWhile([this] { return Core.IsRunning(); }, 20000);
    EXPECT_FALSE(Core.IsRunning());
    EXPECT_EQ(TakeMessage(), Texts.LoadStringA(c.text));
    const TProfile btps("BTPS", Core.GetIniFile());
    EXPECT_EQ(btps.GetInt("TEMPERATURE", -1), -1) << "nothing written";
    EXPECT_EQ(btps.GetInt("PRESSURE", -1), -1) << "nothing written";
    EXPECT_FALSE(Core.PlethysmographState().Sensors.has_value()) << "no reading taken";
    EXPECT_EQ(Core.Data().SampleCount[MEASURE_PLETHY][0], 0) << "no breath recorded";
  }
}

// On a busy line the samples already under way reach the program before
// the first that carries the sensors' reply: here forty of them, four times
// the ten the BTPS step counts. The reply is still taken: the simulator's
// 25 °C, 50 % and 1013 hPa go into [BTPS] (as whole numbers; 1013 hPa is
// 1660 counts of 0.6104 hPa, 1013.2 hPa).
TEST_F(BoxRun, ASensorReplyLateOnABusyLineIsStillTakenAndWritten) {
  Options.SensorReplyLagSamples = 40;
  Start();
  Rig.PlayWhile([this] { return Core.Data().TestMode != StepZeroUnderMeasurement; }, 20000);
  ASSERT_EQ(Core.Data().TestMode, StepZeroUnderMeasurement);
  ASSERT_TRUE(Core.PlethysmographState().Sensors.has_value());
  EXPECT_NEAR(Core.PlethysmographState().Sensors->temperatureC, 25.0, 0.03);
  const TProfile btps("BTPS", Core.GetIniFile());
  EXPECT_EQ(btps.GetInt("TEMPERATURE", -1), 25);
  EXPECT_EQ(btps.GetInt("HUMIDITY", -1), 50);
  EXPECT_EQ(btps.GetInt("PRESSURE", -1), 1013);
  Core.DispatchCommand(CM_STOP);
}

// Sensors that never answer leave their words at 0, which reads as 0 °C and
// 0 hPa, inside the range: nothing of that is written, the panel keeps its
// values and the test goes on with them.
TEST_F(BoxRun, SensorsThatNeverAnswerWriteNothingAndTheTestGoesOnWithThePanel) {
  Options.SensorsSilent = true;
  Start();
  Rig.PlayWhile([this] { return Core.Data().TestMode != StepBoxBtpsWriting; }, 20000);
  ASSERT_EQ(Core.Data().TestMode, StepBoxBtpsWriting);
  Rig.PlayWhile([this] { return Core.Data().TestMode == StepBoxBtpsWriting; }, 1000);
  EXPECT_TRUE(Core.IsRunning());
  const TProfile btps("BTPS", Core.GetIniFile());
  EXPECT_EQ(btps.GetInt("PRESSURE", -1), -1) << "nothing written";
  EXPECT_FALSE(Core.PlethysmographState().Sensors.has_value()) << "no reading taken";
  Core.DispatchCommand(CM_STOP);
}

TEST_F(BoxRun, ALinkThatFallsSilentInTheZeroStopsTheTestAndKeepsTheOldZero) {
  Core.Data().FlowZero = 12.5f;  // an earlier zero
  Start();
  Rig.PlayWhile([this] { return Core.Data().TestMode != StepZeroUnderMeasurement; }, 20000);
  ASSERT_EQ(Core.Data().TestMode, StepZeroUnderMeasurement);
  EXPECT_EQ(Core.Data().HandlerStep, 25) << "the handler's samples make the zero";
  Rig.Play(50);
  // The line goes silent: only the clock moves.
  for (int k = 0; k < 400 && Core.IsRunning(); ++k) {
    Clock->Advance(10);
    ProcessPosted();
  }
  EXPECT_FALSE(Core.IsRunning());
  const std::string message = TakeMessage();
  EXPECT_NE(message.find("COM1"), std::string::npos) << message;
  EXPECT_FLOAT_EQ(Core.Data().FlowZero, 12.5f) << "the zero was never taken";
  EXPECT_EQ(Core.Data().SampleCount[MEASURE_PLETHY][0], 0);
}

TEST_F(BoxRun, SettingsTheBoxCannotWorkWithRefuseTheStart) {
  TMeasureSettings settings;
  settings.Plethysmograph.VolumeOfCabinL = 60.0f;  // 75 kg take 70 L of it
  Core.ApplySettings(settings);
  Attach(Options);
  Core.DispatchCommand(CM_START);
  ProcessPosted();
  EXPECT_FALSE(Core.IsRunning());
  EXPECT_EQ(TakeMessage(), Texts.LoadStringA(TPlethysmographSequence::CabinSettingText));
  settings.Plethysmograph.VolumeOfCabinL = 960.0f;
  settings.Plethysmograph.CalibrationVolumeL = 0.0f;
  Core.ApplySettings(settings);
  Core.DispatchCommand(CM_CALIBRATION);
  EXPECT_FALSE(Core.IsRunning());
  EXPECT_EQ(TakeMessage(), Texts.LoadStringA(TPlethysmographSequence::PumpVolumeSettingText));
}

// A setting the reader had to bring into range is named when the settings
// arrive, with what was read and what the test uses.
TEST_F(BoxRun, ASettingBroughtIntoRangeIsNamedWhenTheSettingsArrive) {
  TMeasureSettings settings;
  settings.Plethysmograph.BTPSAutoSetStep = 1000;
  settings.Plethysmograph.Replaced = {{"BTPSAutoSetStep", "1000000000", "1000"}};
  Core.ApplySettings(settings);
  EXPECT_EQ(TakeMessage(), "\"BTPSAutoSetStep\" in \"Plethysmograph Parameters\" reads \"1000000000\", outside what a "
                           "body-box test can use; 1000 is used in its place. Correct the setting.");
}

// A live box (its link's status word 0) with no VC shown: Start waits
// after the zero for an IVC, and the status line says where one comes
// from; a box whose trial ends with its own IVC starts at once.
TEST_F(BoxRun, ALiveBoxStartsAfterItsZeroWhenItsTrialMeasuresTheIvc) {
  Core.Tables().ReferenceIvc = 0.0f;
  Core.Data().StatusWord = 0;
  Core.CalibrationRecord().BoxCalibrationStored = true;
  Core.CalibrationRecord().Calibrated = true;
  Attach(Options);
  Core.DispatchCommand(CM_ZERO);
  ASSERT_FALSE(Core.Run().Zero().ZeroNeeded) << "the zero was read";
  for (const int withIvc : {0, 1}) {
    SCOPED_TRACE(withIvc);
    TMeasureSettings settings = BoxModelSettings();
    settings.Plethysmograph.EndOfMeasurementWithIVC = withIvc;
    Core.ApplySettings(settings);
    EXPECT_EQ(CommandEnable(Core.Commands().EnablerState(), CM_START)->Enabled, withIvc != 0);
    EXPECT_EQ(Core.NextStepText(), withIvc != 0 ? Texts.LoadStringA(9451) : Texts.LoadStringA(9466));
  }
  // Uncalibrated, the calibration comes first.
  Core.CalibrationRecord().Calibrated = false;
  EXPECT_FALSE(CommandEnable(Core.Commands().EnablerState(), CM_START)->Enabled);
  EXPECT_EQ(Core.NextStepText(), Texts.LoadStringA(9467));
}

// The shutter is asked for once a trial: once given, and after the
// closure, its command stays off until the trial ends.
TEST_F(BoxRun, TheShutterCommandIsOffOnceAskedForAndAfterTheClosure) {
  Start();
  const auto shutterOn = [this] { return CommandEnable(Core.Commands().EnablerState(), CM_SHUTTER)->Enabled; };
  Rig.PlayWhile([&] { return Core.IsRunning() && !shutterOn(); }, 30000);
  ASSERT_TRUE(shutterOn()) << "the breath has begun";
  Core.DispatchCommand(CM_SHUTTER);
  EXPECT_FALSE(shutterOn()) << "asked for";
  Rig.PlayWhile([&] { return Core.IsRunning() && Core.Data().TGVStartMark == 0; }, 30000);
  ASSERT_NE(Core.Data().TGVStartMark, 0) << "the shutter closed";
  Rig.PlayWhile([&] { return Core.IsRunning() && Core.Data().EndMark == 0; }, 30000);
  ASSERT_NE(Core.Data().EndMark, 0) << "and opened again";
  EXPECT_FALSE(shutterOn()) << "the closure is behind";
  Core.DispatchCommand(CM_STOP);
}

// The trial shown fills the box's two reference fields, its TLC and its RV
// (the model's 1.6 + 4.4 = 6.0 L and 1.6 L); the next trial's log carries
// the TLC its live screen worked with, where it carried 0 before.
TEST_F(BoxRun, TheShownTrialFillsTheReferenceFieldsAndTheNextLogCarriesItsTlc) {
  LogEveryTrial();
  Core.CreateParamList(0, 1.0f);
  Start();
  PlayTrial();
  ASSERT_NE(Core.Data().EndMark, 0);
  EXPECT_NEAR(Core.PlethysmographState().Shared, 6.0f, 6.0f * 0.02f);
  EXPECT_EQ(Core.PlethysmographState().Shared, Core.Trials(MEASURE_PLETHY).Records[0][TLC]);
  EXPECT_NEAR(Core.Tables().ReferenceRv, 1.6f, 1.6f * 0.02f);
  const float first = Core.PlethysmographState().Shared;

  Core.DispatchCommand(CM_START2);
  ProcessPosted();
  ASSERT_TRUE(Core.IsRunning());
  PlayTrial();
  std::ifstream file(Folder / "Bad" / "Plethy.002", std::ios::binary);
  ASSERT_TRUE(file) << "the second trial's log";
  std::array<char, 4> bytes{};
  file.seekg(101);  // after the patient (84 bytes) and the BTPS record (17)
  file.read(bytes.data(), 4);
  float carried = 0.0f;
  std::memcpy(&carried, bytes.data(), 4);
  EXPECT_EQ(carried, first);
}

// The trial ends with the patient's IVC ("EndOfMeasurementWithIVC"), and
// the operator stops while the patient, after the panting and the breath
// out to RV, is still breathing in: the trial's top is not TLC. Its RV
// stands (the model's 1.6 L), its TLC and RV/TLC are left unmeasured and
// the list says why; the whole trial before it (TLC = RV + IVC = 1.6 + 4.4
// = 6.0 L) stays the one shown.
TEST_F(BoxRun, ATrialStoppedDuringItsIvcHasNoTlcAndSaysWhy) {
  TMeasureSettings settings = BoxModelSettings();
  settings.Plethysmograph.EndOfMeasurementWithIVC = 1;
  Core.ApplySettings(settings);
  Core.CreateParamList(0, 1.0f);
  Start();
  PlayTrial();
  ASSERT_NEAR(Core.Trials(MEASURE_PLETHY).Records[0][TLC], 6.0f, 6.0f * 0.02f);

  Core.DispatchCommand(CM_START2);
  ProcessPosted();
  ASSERT_TRUE(Core.IsRunning());
  // Through the panting, the breath out to RV and 1.5 L back in.
  float lowest = 1e9f;
  Rig.PlayWhile(
      [&] {
        if (Core.Data().FlagBegin && !Core.PlethysmographState().ShutterRequested && Core.Data().TestMode == 0)
          Core.Commands().CmShutter();
        const short n = Core.Data().SampleCount[MEASURE_PLETHY][1];
        if (Core.Data().EndMark == 0 || n < Core.Data().EndMark + 20)
          return Core.IsRunning();
        const float volume = Core.Data().Volume[1][static_cast<std::size_t>(n - 1)];
        lowest = std::min(lowest, volume);
        return Core.IsRunning() && volume < lowest + 1.5f;
      },
      30000);
  ASSERT_TRUE(Core.IsRunning()) << "stopped by the operator, not by the trial's end";
  Core.DispatchCommand(CM_STOP);

  const auto& cut = Core.Trials(MEASURE_PLETHY).Records[1];
  EXPECT_NEAR(cut[RV], 1.6f, 1.6f * 0.02f);
  EXPECT_EQ(cut[TLC], 0.0f);
  EXPECT_EQ(cut[RV_TLC], 0.0f);
  EXPECT_EQ(Core.Reported().TlcRefusalOf(1), TlcRefusal::InspirationCut);
  EXPECT_EQ(Core.TrialSet().TrialOrder[0], 1);
  const std::vector<std::string>& lines = Core.GetParamList()->GetLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Trial 2: no TLC, IVC cut by trial end"), lines.end());
}

// The operator stops the trial at moments after the shutter opened. The
// simulated patient breathes out from the closure to RV in 3 s, rests
// 0.5 s there, breathes in the model's IVC of 4.4 L in 3 s and rests again;
// the trial ends with that IVC ("EndOfMeasurementWithIVC"). Stopped on the
// way out, the trial's lowest volume is no RV: RV, TLC and RV/TLC stay
// empty, the list says the expiration was cut by Stop, and TGV (the
// model's 3.2 L) and Raw (0.15 kPa·s/L) stand. From RV on, RV is the model
// patient's 1.6 L, whenever the trial stops; TLC comes only once the IVC
// has ended: 1.6 + 4.4 = 6.0 L.
TEST_F(BoxRun, ATrialStoppedBeforeItsExpirationEndedHasNoRvAndSaysWhy) {
  TMeasureSettings settings = BoxModelSettings();
  settings.Plethysmograph.EndOfMeasurementWithIVC = 1;
  Core.ApplySettings(settings);
  Core.CreateParamList(0, 1.0f);
  struct Case {
    const char* name;
    long afterOpening;  // samples recorded after the shutter opened
    float rv, tlc;      // 0: unmeasured
    std::string line;   // the list's line for the trial
  };
  const std::string cut = "Trial 1: no RV, the expiration was cut by Stop";
  const std::string ivcCut = "Trial 1: no TLC, IVC cut by trial end";
  const Case cases[] = {
      {"a second into the expiration", 100, 0.0f, 0.0f, cut},
      {"near its end", 270, 0.0f, 0.0f, cut},
      {"resting at RV", 330, 1.6f, 0.0f, ivcCut},
      {"half way in to TLC", 500, 1.6f, 0.0f, ivcCut},
      {"breathing quietly again", 1300, 1.6f, 6.0f, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    Rig.PlayWhile(
        [&] {
          if (Core.Data().FlagBegin && !Core.PlethysmographState().ShutterRequested && Core.Data().TestMode == 0)
            Core.Commands().CmShutter();
          const short end = Core.Data().EndMark;
          return Core.IsRunning() && (end == 0 || Core.Data().SampleCount[MEASURE_PLETHY][0] < end + c.afterOpening);
        },
        30000);
    ASSERT_TRUE(Core.IsRunning()) << "stopped by the operator";
    Core.DispatchCommand(CM_STOP);
    const auto& trial = Core.Trials(MEASURE_PLETHY).Records[0];
    EXPECT_NEAR(trial[TGV], 3.2f, 3.2f * 0.02f);
    EXPECT_NEAR(trial[Raw], 0.15f, 0.15f * 0.05f);
    EXPECT_NEAR(trial[RV], c.rv, 1.6f * 0.02f);
    EXPECT_NEAR(trial[TLC], c.tlc, 6.0f * 0.02f);
    EXPECT_EQ(trial[RV_TLC] == 0.0f, c.tlc == 0.0f);
    const std::vector<std::string>& lines = Core.GetParamList()->GetLines();
    for (const std::string& line : {cut, ivcCut})
      EXPECT_EQ(std::find(lines.begin(), lines.end(), line) != lines.end(), line == c.line) << line;
    EXPECT_EQ(Core.Reported().WholeTrials(MEASURE_PLETHY)[0], c.line.empty());
  }
}

// A trial stopped before the shutter ever closed has nothing to evaluate:
// the status line says so, and why, in place of the zero's line; each of
// the three starts names its own trial.
TEST_F(BoxRun, ATrialTheShutterNeverClosedOnSaysItHasNoResult) {
  Core.CreateParamList(0, 1.0f);
  Core.CalibrationRecord().BoxCalibrationStored = true;
  Core.CalibrationRecord().Calibrated = true;
  Attach(Options);
  Core.DispatchCommand(CM_ZERO);
  ASSERT_EQ(Core.NextStepText(), Texts.LoadStringA(9451)) << "the zero was read";
  for (const unsigned start : {CM_START, CM_START2, CM_START3}) {
    const std::size_t slot = start - CM_START;
    const std::string trial = std::to_string(slot + 1);
    SCOPED_TRACE(trial);
    Core.DispatchCommand(start);
    ProcessPosted();
    ASSERT_TRUE(Core.IsRunning());
    Rig.PlayWhile([&] { return Core.IsRunning() && Core.Data().SampleCount[MEASURE_PLETHY][slot] < 800; }, 30000);
    ASSERT_TRUE(Core.IsRunning());
    Core.DispatchCommand(CM_STOP);
    EXPECT_EQ(Core.Trials(MEASURE_PLETHY).Records[slot][TGV], 0.0f);
    EXPECT_FALSE(Core.HasUnsavedResults());
    EXPECT_EQ(Core.NextStepText(), Texts.Format(9774, {trial}));
    const std::vector<std::string>& lines = Core.GetParamList()->GetLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), Texts.Format(9456, {trial})), lines.end());
  }
}

// A trial whose RV comes out below zero cannot be evaluated, and the
// message names it: the patient's RV of 0.2 L under a sensor's dead space
// set to 0.5 L gives TGV = 3.2 + 0.08 - 0.5 = 2.78 L less ERV 3.0 L.
TEST_F(BoxRun, ATrialWhoseRvComesOutBelowZeroNamesItsTrial) {
  Options.Patient.RvL = 0.2;
  TMeasureSettings settings = BoxModelSettings();
  settings.Plethysmograph.VolumeOfSensorL = 0.5f;
  Core.ApplySettings(settings);
  Attach(Options);
  Core.DispatchCommand(CM_START2);
  ProcessPosted();
  ASSERT_EQ(Core.Run().State().StartId, CM_START2);
  PlayTrial();
  EXPECT_EQ(TakeMessage(), Texts.Format(493, {"2"}));
  EXPECT_EQ(Core.Trials(MEASURE_PLETHY).Records[1][TGV], 0.0f);
}

// A box never calibrated is named on the zero (text 556); a demonstration,
// which has no box to calibrate, is not.
TEST_F(BoxRun, TheZeroRemindsOfTheBoxCalibrationOnlyWhenNoneIsStored) {
  struct Case {
    bool stored;
    bool instrument;
    bool reminded;
  };
  for (const Case c : {Case{false, true, true}, Case{true, true, false}, Case{false, false, false}}) {
    SCOPED_TRACE(::testing::Message() << "stored " << c.stored << ", instrument " << c.instrument);
    Core.CalibrationRecord().BoxCalibrationStored = c.stored;
    Core.Data().HasInstrument = c.instrument;
    Attach(Options);
    Sink.Answer = IDOK;
    Core.DispatchCommand(CM_ZERO);
    const std::string first = TakeMessage();
    EXPECT_EQ(first == Texts.LoadStringA(556), c.reminded) << first;
    while (!TakeMessage().empty()) {
    }
  }
}

class BoxCalibrationRun : public BoxRun {
protected:
  BoxCalibrationRun() {
    Options.Manoeuvre = "syringe";
    Options.Patient.SyringeStrokes = 24;
    Options.LeadInS = 4.0;  // the operator takes the syringe once the zero is read
    Options.Box.Box.LeakTauS = 5.0;
    Core.Run().Calibration().CalStrokes = 10;
    Core.Data().SyringeVolume = 3;
  }

  void Calibrate() {
    Attach(Options);
    Core.DispatchCommand(CM_CALIBRATION);
    ASSERT_EQ(Core.Run().State().StartId, CM_CALIBRATION);
    Rig.PlayWhile([this] { return Core.IsRunning(); }, 40000);
    ASSERT_FALSE(Core.IsRunning());
  }
};

TEST_F(BoxCalibrationRun, TheBoxConstantsMatchTheModel) {
  Calibrate();
  const TProfile section("CalibrationOfPlethysmograph", Core.GetIniFile());
  // PBOXref = 100 PB × "CalibrationVolume" / "VolumeOfCabin"
  //         = 100 × 1013 × 0.15 / 960 = 15.828 Pa; the model box swings by
  // exactly that (factor 1); its leak decays with tau = 5 s.
  EXPECT_NEAR(section.GetFloat("PBOXref", 0.0), 15.828, 0.02);
  EXPECT_NEAR(section.GetFloat("Pbox", 0.0), 15.828, 15.828 * 0.01);
  EXPECT_NEAR(section.GetFloat("TIMEconst", 0.0), 5.0, 5.0 * 0.02);
  // The syringe's strokes through a sensor of gain 1.
  EXPECT_NEAR(section.GetFloat("FlowInspirationConstans", 0.0), 1.0, 0.02);
  EXPECT_NEAR(section.GetFloat("FlowExpirationConstans", 0.0), 1.0, 0.02);
  // The stroke table: the volume 0 where the strokes began, then one volume
  // per counted reversal, each a 3-L stroke from the one before, the first
  // breathed out.
  const std::vector<float>& table = Core.PlethysmographState().StrokeTable;
  ASSERT_EQ(table.size(), static_cast<std::size_t>(Core.Run().Calibration().StrokeCount) + 1);
  ASSERT_GE(Core.Run().Calibration().StrokeCount, 20);
  EXPECT_EQ(table[0], 0.0f);
  for (std::size_t k = 1; k < table.size(); ++k)
    EXPECT_NEAR(table[k] - table[k - 1], k % 2 == 1 ? -3.0 : 3.0, 3.0 * 0.02) << "stroke " << k;
  // The box tests followed a zero: the handler's step stayed the zero's.
  EXPECT_EQ(Core.Data().HandlerStep, 25);
  // The box tests' words, as the box's table has them: pump position 0
  // with 0x0010 (the mask alone, then 0xEE6D), the leak test at 40 breaths
  // a minute (0xEF6D, 0x0002 clear), pump position 1 (0xED6D); the stop.
  const std::vector<std::string> boxTests{"0x0010", "0xEE6D", "0xEF6D", "0xED6D", "0xEB7F", "0xAF7F"};
  const std::vector<std::string> words = Rig.Words();
  ASSERT_GE(words.size(), boxTests.size());
  EXPECT_TRUE(std::equal(boxTests.begin(), boxTests.end(), words.end() - static_cast<long>(boxTests.size())));
  EXPECT_TRUE(Rig.Logged("leak pump set"));
  EXPECT_TRUE(Rig.Logged("calibration pump set"));

  // What was written comes back through the settings.
  TMeasureSettings settings;
  settings.Calibration.HasBoxReference = true;
  settings.Calibration.PBOXref = static_cast<float>(section.GetFloat("PBOXref", 0.0));
  settings.Calibration.PBOX = static_cast<float>(section.GetFloat("Pbox", 0.0));
  settings.Calibration.TIMEconst = static_cast<float>(section.GetFloat("TIMEconst", 0.0));
  Core.CalibrationRecord().BoxReferencePressure = Core.CalibrationRecord().BoxConstant = Core.CalibrationRecord().TimeConstant = 0.0f;
  Core.ApplySettings(settings);
  EXPECT_NEAR(Core.CalibrationRecord().BoxReferencePressure, 15.828f, 0.02f);
  EXPECT_NEAR(Core.CalibrationRecord().TimeConstant, 5.0f, 0.1f);
}

// The calibration screen as the window repaints it after the run: the
// leak test and the pump swing of the model box on the chart's 25 Pa scale
// at the lower left (17 units a second from x = 17, 6.8 a pascal up from
// y = 246).
TEST_F(BoxCalibrationRun, TheScreenChartsTheLeakAndTheSwingInPascals) {
  Calibrate();
  Core.Data().MeasureMode = MEASURE_CALIBRATION;
  const TUtil colours;
  TMeasurePainter painter(Core, colours, Texts, nullptr);
  painter.Display.ScreenMode = 1;
  TRecordingSurface surface({800, 600});
  painter.MeasurePaint(surface, false);
  Core.Data().MeasureMode = MEASURE_PLETHY;

  const auto pens = painter.Pens();
  std::vector<TPoint> leak, pump;
  for (const auto& call : surface.OfKind(TRecordingSurface::TKind::Line)) {
    if (call.Pen.Color == pens[PressureChart::FleischPen].Color)
      leak.push_back(call.Points.back());
    if (call.Pen.Color == pens[PressureChart::BalloonPen].Color)
      pump.push_back(call.Points.back());
  }
  // Each recording is held to its 15 s (1500 samples), and drawn from its
  // sample 2; the leak leaves a gap where its first second passes the
  // scale's labels "20" and "15" (6.8 units a pascal, 17 a second).
  ASSERT_GE(leak.size(), 1350u);
  ASSERT_GE(pump.size(), 1400u);
  for (const auto* curve : {&leak, &pump})
    for (const TPoint& p : *curve) {
      ASSERT_TRUE(p.X >= 17 && p.X <= 17 + 255 && p.Y >= 246 - 170 && p.Y <= 246) << p.X << "," << p.Y;
    }
  // The model's leak starts at 20 Pa (136 units up) and falls with 5 s to
  // 20 / e = 7.36 Pa (50 units up) 85 units further right.
  EXPECT_NEAR(leak.front().Y, 246 - 136, 2);
  const auto at = std::find_if(leak.begin(), leak.end(), [&](const TPoint& p) { return p.X >= leak.front().X + 85; });
  ASSERT_NE(at, leak.end());
  EXPECT_NEAR(at->Y, 246 - 50, 2);
  // The pump swings PBOXref = 15.828 Pa peak to peak about 8 Pa: its crest
  // 15.914 Pa at 108 units up, its trough 0.086 Pa on the base line.
  const auto [high, low] =
      std::minmax_element(pump.begin(), pump.end(), [](const TPoint& a, const TPoint& b) { return a.Y < b.Y; });
  EXPECT_NEAR(high->Y, 246 - 108, 2);
  EXPECT_NEAR(low->Y, 246, 2);
  EXPECT_TRUE(std::ranges::count(surface.Texts(), std::string("[Pa]")) >= 1);
}

// The calibration page of that run: the box's rows hold the constants the
// calibration stored, PBOXref by hand 100 x 1013 x 0.15 / 960 = 15.83 Pa,
// the model's swing (factor 1) beside it, their ratio 1.00, the leak's
// time constant 5 s.
TEST_F(BoxCalibrationRun, ThePageShowsTheBoxConstantsOfTheRun) {
  Calibrate();
  const TUtil colours;
  TMeasurePainter painter(Core, colours, Texts, nullptr);
  TPainterCurves curves(painter);
  TRecordingSurface surface({1000, 1400});
  TPrintCanvas canvas(surface, 1.0f, 1.0f);
  canvas.PrintY = 100;
  TTestPrintout(Core, Texts, &curves).PrintCalibration(canvas);
  const std::vector<std::string> texts = surface.Texts();
  const auto after = [&](const std::string& head, std::size_t n) {
    const auto at = std::find(texts.begin(), texts.end(), head);
    return std::distance(at, texts.end()) > static_cast<long>(n) ? *(at + static_cast<long>(n)) : std::string();
  };
  // The row's cells in order: label, expected, ratio, measured.
  EXPECT_EQ(after("Pbox", 1), "15.83 Pa");
  EXPECT_EQ(after("Pbox", 2), "1.00");
  EXPECT_NEAR(std::stod(after("Pbox", 3)), 15.828, 15.828 * 0.01) << after("Pbox", 3);
  EXPECT_NEAR(std::stod(after("Tconst", 2)), 5.0, 5.0 * 0.02) << after("Tconst", 2);
  // The leak and the swing charted on the page in pascals.
  EXPECT_NE(std::find(texts.begin(), texts.end(), "[Pa]"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "25"), texts.end());
}

// The operator pumps four strokes of the ten a series needs, then skips
// to the box tests: the stroke table is too short for the check, so the
// calibration says how many strokes it needs and keeps the flow factors in
// use (read literally, the check that fails would still add the old factors
// into the new ones and save them).
TEST_F(BoxCalibrationRun, AShortStrokeTableGivesItsMessageAndKeepsTheFlowFactors) {
  Options.Patient.SyringeStrokes = 4;
  Core.Data().InspFactor = 1.1f;
  Core.Data().ExpFactor = 0.9f;
  Attach(Options);
  Core.DispatchCommand(CM_CALIBRATION);
  ASSERT_EQ(Core.Run().State().StartId, CM_CALIBRATION);
  // The lead-in, the zero and the strokes, then nothing till 40 s.
  Rig.PlayWhile([this] { return Core.IsRunning(); }, 4000);
  ASSERT_TRUE(Core.IsRunning()) << "the calibration waits for its strokes";
  EXPECT_GT(Core.Run().Calibration().StrokeCount, 0);
  EXPECT_LT(Core.Run().Calibration().StrokeCount, 10);
  Core.DispatchCommand(CM_SKIP_NEXT_POINT);
  Rig.PlayWhile([this] { return Core.IsRunning(); }, 40000);
  ASSERT_FALSE(Core.IsRunning());
  EXPECT_EQ(TakeMessage(), Texts.Format(20, {"10"}));
  for (std::string text = TakeMessage(); !text.empty(); text = TakeMessage())
    ADD_FAILURE() << "message: " << text;
  EXPECT_EQ(Core.Data().InspFactor, 1.1f);
  EXPECT_EQ(Core.Data().ExpFactor, 0.9f);
  // The box tests themselves were sound: their constants are stored with
  // the flow factors that were in use.
  EXPECT_TRUE(Core.CalibrationRecord().CalibrationWritten);
  const TProfile section("CalibrationOfPlethysmograph", Core.GetIniFile());
  EXPECT_NEAR(section.GetFloat("FlowInspirationConstans", 0.0), 1.1, 1e-6);
  EXPECT_NEAR(section.GetFloat("FlowExpirationConstans", 0.0), 0.9, 1e-6);
  EXPECT_NEAR(section.GetFloat("PBOXref", 0.0), 15.828, 0.02);
}

TEST_F(BoxCalibrationRun, AStuckPumpEndsTheCalibrationWithItsMessageAndStoresNothing) {
  Options.StuckPump = true;
  Core.Run().Calibration().DoorFlag = false;  // the box stayed shut: straight to the box tests
  Calibrate();
  EXPECT_EQ(TakeMessage(), Texts.LoadStringA(TPlethysmographSequence::StuckPumpText));
  const TProfile section("CalibrationOfPlethysmograph", Core.GetIniFile());
  EXPECT_EQ(section.GetFloat("PBOXref", -1.0), -1.0) << "nothing stored";
  EXPECT_FALSE(Core.CalibrationRecord().CalibrationWritten);
}


// The calibration's start asks the box's sensors for the room, and the
// reference swing is PBOXref = 100 x PB x "CalibrationVolume" /
// "VolumeOfCabin". Sensors that read 976.5625 hPa (1600 counts of
// 2500/4096 hPa) give 100 x 976.5625 x 0.15 / 960 = 15.2588 Pa, whether
// their reply comes with the first sample after the request or behind a
// busy line's samples, long after the 100 ms the request gives them (a
// loaded PC reads that late). Only sensors that never answer leave the
// room as it was, here the standard 1013.25 hPa: 15.8320 Pa.
struct LateSensorCase {
  const char* what;
  long lagSamples;
  bool silent;
  double pboxRef;
};

class LateSensorCalibration : public BoxCalibrationRun, public ::testing::WithParamInterface<LateSensorCase> {};

TEST_P(LateSensorCalibration, TheReferenceSwingTakesTheSensorsPressure) {
  const LateSensorCase c = GetParam();
  Options.Sensors.PressureHpa = 976.5625;
  Options.SensorReplyLagSamples = c.lagSamples;
  Options.SensorsSilent = c.silent;
  Core.Run().Calibration().DoorFlag = true;  // the door was opened: the sensors are read first
  Calibrate();
  ASSERT_TRUE(Core.CalibrationRecord().CalibrationWritten);
  const TProfile section("CalibrationOfPlethysmograph", Core.GetIniFile());
  EXPECT_NEAR(section.GetFloat("PBOXref", 0.0), c.pboxRef, 0.001);
}

INSTANTIATE_TEST_SUITE_P(Replies, LateSensorCalibration,
                         ::testing::Values(LateSensorCase{"at once", 0, false, 15.2588},
                                           LateSensorCase{"within 100 ms", 8, false, 15.2588},
                                           LateSensorCase{"after 100 ms", 40, false, 15.2588},
                                           LateSensorCase{"after a second", 105, false, 15.2588},
                                           LateSensorCase{"never", 0, true, 15.8320}),
                         [](const ::testing::TestParamInfo<LateSensorCase>& info) {
                           std::string name = info.param.what;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

// A calibration stored in this window ends the zero's reminder.
TEST_F(BoxCalibrationRun, AGoodCalibrationEndsTheZerosReminder) {
  Attach(Options);
  Core.DispatchCommand(CM_ZERO);
  EXPECT_EQ(TakeMessage(), Texts.LoadStringA(556)) << "never calibrated";
  Calibrate();
  ASSERT_TRUE(Core.CalibrationRecord().CalibrationWritten);
  Core.DispatchCommand(CM_ZERO);
  for (std::string text = TakeMessage(); !text.empty(); text = TakeMessage())
    EXPECT_NE(text, Texts.LoadStringA(556));
}

// The pump leaves the box still (its swing is 0): no turning point, so the
// pressure calibration fails (text 464). The box keeps the constants of its
// last good calibration, 15.83 and 16.10 Pa, rather than the members'
// starting 15 and 15; the leak test was sound and its 5 s are new. The
// page says that the last pressure calibration failed.
TEST_F(BoxCalibrationRun, AFailedPumpSwingKeepsTheLastGoodConstantsAndThePageSaysSo) {
  Options.Box.Box.BoxFactor = 0.0;
  Core.CalibrationRecord().BoxReferencePressure = 15.83f;
  Core.CalibrationRecord().BoxConstant = 16.10f;
  Calibrate();
  EXPECT_EQ(TakeMessage(), Texts.LoadStringA(464));
  for (std::string text = TakeMessage(); !text.empty(); text = TakeMessage())
    ADD_FAILURE() << "message: " << text;
  const TProfile section("CalibrationOfPlethysmograph", Core.GetIniFile());
  EXPECT_NEAR(section.GetFloat("PBOXref", 0.0), 15.83, 1e-4);
  EXPECT_NEAR(section.GetFloat("Pbox", 0.0), 16.10, 1e-4);
  EXPECT_NEAR(section.GetFloat("TIMEconst", 0.0), 5.0, 5.0 * 0.02);

  CALIB_PARAMS params;
  SetCalibParams(Core, params);
  EXPECT_EQ(params.Note, Texts.LoadStringA(TPlethysmographSequence::BoxPressureKeptText));
  TCalibList list;
  list.FillCalibList(params);
  EXPECT_EQ(list.GetLines().back(), Texts.LoadStringA(TPlethysmographSequence::BoxPressureKeptText));
  // 16.10 / 15.83 = 1.017: the ratio of the kept constants, not 1.00.
  const TUtil colours;
  TMeasurePainter painter(Core, colours, Texts, nullptr);
  TRecordingSurface surface({1000, 1400});
  TPrintCanvas canvas(surface, 1.0f, 1.0f);
  canvas.PrintY = 100;
  TTestPrintout(Core, Texts, nullptr).PrintCalibration(canvas);
  const std::vector<std::string> texts = surface.Texts();
  const auto pbox = std::find(texts.begin(), texts.end(), "Pbox");
  ASSERT_GT(std::distance(pbox, texts.end()), 2);
  EXPECT_EQ(*(pbox + 2), "1.02");
  EXPECT_NE(std::find(texts.begin(), texts.end(), Texts.LoadStringA(TPlethysmographSequence::BoxPressureKeptText)), texts.end());
}

// A calibration that measured nothing says so and stores nothing: one
// stopped before the syringe gave a single stroke, and one of a shut box
// (the flow factors kept) whose leak and pump left the box still. The
// leak's limits stand in the list's Tconst row (3 to 12 s by default).
TEST_F(BoxCalibrationRun, ACalibrationThatMeasuredNothingSaysSoAndStoresNothing) {
  struct Case {
    const char* what;
    bool doorShut;
  };
  for (const Case c : {Case{"no stroke, stopped", false}, Case{"shut box, still pump and leak", true}}) {
    SCOPED_TRACE(c.what);
    Options.Manoeuvre = "rest";
    Options.Box.Box.BoxFactor = 0.0;
    Options.Box.Box.LeakStepPa = 0.0;
    Core.Run().Calibration().DoorFlag = !c.doorShut;
    Attach(Options);
    Core.DispatchCommand(CM_CALIBRATION);
    ASSERT_EQ(Core.Run().State().StartId, CM_CALIBRATION);
    Rig.PlayWhile([this] { return Core.IsRunning(); }, c.doorShut ? 40000 : 2000);
    if (Core.IsRunning())
      Core.DispatchCommand(CM_STOP);
    ASSERT_FALSE(Core.IsRunning());
    std::vector<std::string> messages;
    for (std::string text = TakeMessage(); !text.empty(); text = TakeMessage())
      messages.push_back(text);
    EXPECT_EQ(std::ranges::count(messages, Texts.LoadStringA(TPlethysmographSequence::NoStrokeVolumeText)), 1)
        << ::testing::PrintToString(messages);
    const TProfile section("CalibrationOfPlethysmograph", Core.GetIniFile());
    EXPECT_EQ(section.GetFloat("PBOXref", -1.0), -1.0) << "nothing stored";
    EXPECT_FALSE(Core.CalibrationRecord().CalibrationWritten);
  }
  CALIB_PARAMS params;
  SetCalibParams(Core, params);
  EXPECT_EQ(params.T2, 3.0f);
  EXPECT_EQ(params.T3, 12.0f);
}

// A syringe stroke that drives the flow sensor to the end of its range ends
// the calibration: what it says is the sensor's end of range, as for a
// trial, not that nothing was measured; and nothing is stored.
TEST_F(BoxCalibrationRun, ACalibrationEndedBySaturatedSensorNamesItAndStoresNothing) {
  Options.StuckAfterSamples = 300;
  Core.Run().Calibration().DoorFlag = true;
  Calibrate();
  std::vector<std::string> messages;
  for (std::string text = TakeMessage(); !text.empty(); text = TakeMessage())
    messages.push_back(text);
  EXPECT_EQ(std::ranges::count(messages, Texts.Format(TEXT_LINK_SATURATED, {"COM1", "-32768", "-288.0"})), 1)
      << ::testing::PrintToString(messages);
  EXPECT_EQ(std::ranges::count(messages, Texts.LoadStringA(TPlethysmographSequence::NoStrokeVolumeText)), 0);
  const TProfile section("CalibrationOfPlethysmograph", Core.GetIniFile());
  EXPECT_EQ(section.GetFloat("PBOXref", -1.0), -1.0) << "nothing stored";
  EXPECT_EQ(section.GetFloat("FlowInspirationConstans", -1.0), -1.0);
  EXPECT_FALSE(Core.CalibrationRecord().CalibrationWritten);
}

}  // namespace
