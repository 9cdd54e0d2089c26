// The body box's sequence over a host that is no measurement window: the
// link's data, a screen that records its sequence texts, the room air and
// the settings the test states. What the sequence asks of the window is
// only the parts of TSequenceHost it takes. A trial of a patient made by Boyle's law
// (platform/portkit/plethysmography/tests/AnalyticTrial.h) gives back the
// patient's airway, evaluated as it stands or fed to the sequence sample by
// sample as a replay comes; the zero's words reach the instrument through
// the host.

#include "measure/core/MeasureView.h"
#include "measure/core/PlethySlot.h"
#include "measure/run/plethysmograph/PlethysmographSequence.h"
#include "measure/tests/AnalyticBoxPatient.h"
#include "measure/tests/FakeSequenceHost.h"

#include "common/CommandNumbers.h"
#include "common/MeasureMode.h"
#include "common/PushedSettings.h"
#include "platform/portkit/LinkSteps.h"
#include "platform/portkit/MeasureData.h"
#include "platform/portkit/MeasureInterrupt.h"
#include "platform/portkit/plethysmography/Smoothing.h"
#include "platform/portkit/plethysmography/tests/AnalyticTrial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

namespace {

namespace pl = plethysmography;

// A screen that keeps the sequence texts it was given.
class TTextScreen : public TNoMeasureView {
public:
  void ShowSequenceText(int, int, int, int, const std::string& text) override { Texts.push_back(text); }
  std::vector<std::string> Texts;
};

// The window with the box's four trial slots.
class TFakeHost final : public TFakeLink,
                        public TFakeRun,
                        public TFakeScreen,
                        public TFakeMetronome,
                        public TFakeAir,
                        public TFakeCalibration,
                        public TFakeZero,
                        public TFakeResults,
                        public TFakeBox {
public:
  TFakeHost() : TFakeLink(MEASURE_PLETHY), TFakeRun(Link), TFakeScreen(Recorder), TFakeResults(Link) {
    for (std::size_t slot = 0; slot < 4; ++slot)
      for (TMeasureData::TCurve* curve :
           {&Link.Flow[slot], &Link.Volume[slot], &Link.BoxPressure[slot], &Link.MouthPressure[slot]})
        curve->assign(TMeasureData::CurveBufferSamples, 0.0f);
  }

  TTextScreen Recorder;
};

class PlethysmographSequenceTest : public ::testing::Test {
protected:
  PlethysmographSequenceTest() {
    Host.Link.MeasureMode = MEASURE_PLETHY;
    Host.Link.LastSentData = 0xEF7F;
    Host.Link.TestMode = StepPlain;
    Host.Link.FlagBegin = false;
    // The model's flow is at BTPS already, and no sensor's resistance
    // stands before the airway; the share of the artefact is fixed at 45 %
    // and the TGV is the lung's alone.
    Host.Settings.InspBTPSFactor = 1.0f;
    Host.Settings.ResistanceOfSensor = 0.0f;
    Host.Settings.BTPSAutoSetStep = 0;
    Host.Settings.VolumeOfSensorL = 0.0f;
  }

  // The trial's signals in the first slot with their count, as a finished
  // run leaves them; the marks where the manoeuvre set them.
  std::size_t Put(const pl::testing::AnalyticTrial& trial) {
    TMeasureData& d = Host.Link;
    const std::size_t n = std::min<std::size_t>(trial.Size(), TMeasureData::CurveSamples);
    std::copy_n(trial.flowLps.begin(), n, d.Flow[0].begin());
    std::copy_n(trial.boxPa.begin(), n, d.BoxPressure[0].begin());
    std::copy_n(trial.mouthKPa.begin(), n, d.MouthPressure[0].begin());
    d.SampleCount[MEASURE_PLETHY][0] = static_cast<short>(n);
    d.TrialIndex = 0;
    d.ResistanceStartMark = static_cast<short>(trial.marks.resistanceStart);
    d.ResistanceEndMark = static_cast<short>(trial.marks.resistanceEnd);
    d.TGVStartMark = static_cast<short>(trial.marks.tgvStart);
    d.EndMark = static_cast<short>(trial.marks.end);
    return n;
  }

  // Raw = Rin = Rex = 0.25 kPa*s/L; TGV = FRC = 3.0 L; sGaw = 1 / (Raw x
  // TGV) = 1.3333 /kPa*s; no IVC, no TLC. The tolerances are those of the
  // window's evaluation of the same trial.
  void ExpectTheAirway() const {
    const TMeasureData::TParameterRecord& r = Host.Trials.Trials(MEASURE_PLETHY).Records[0];
    EXPECT_NEAR(r[pl::TGV], 3.0, 0.005 * 3.0);
    EXPECT_EQ(r[pl::TLC], 0.0f);
    EXPECT_NEAR(r[pl::Raw], 0.25, 0.01 * 0.25);
    EXPECT_NEAR(r[pl::Rin], 0.25, 0.025 * 0.25);
    EXPECT_NEAR(r[pl::Rex], 0.25, 0.025 * 0.25);
    EXPECT_NEAR(r[pl::sGaw], 1.3333, 0.015 * 1.3333);
  }

  TFakeHost Host;
  TPlethysmographSequence Sequence{Host};
};

// The artefact of the air breathed in, PE = W(37) + (37 - T) / (T + 273) x
// 100 PB - RH / 100 x W(T), with W(37) = 6280 Pa and W(25) = 3169 Pa:
//   25 degC,  30 %: 6280 + 12 / 298 x 101300 - 0.30 x 3169 = 9408.49 Pa
//   25 degC,  90 %: 6280 + 4079.19 - 0.90 x 3169            = 7507.09 Pa
//   37 degC, 100 %: 6280 + 0 - 6280                         =    0 Pa
// The sequence takes the air from its host and finds the airway at each.
TEST_F(PlethysmographSequenceTest, AFinishedTrialGivesBackTheAirwayAtTheHostsAir) {
  struct Case {
    float TemperatureC, HumidityPercent;
    double ArtefactPa;
  };
  for (const Case c : {Case{25, 30, 9408.49}, Case{25, 90, 7507.09}, Case{37, 100, 0.0}}) {
    SCOPED_TRACE(std::to_string(c.TemperatureC) + " degC, " + std::to_string(c.HumidityPercent) + " %");
    Host.TemperatureC = c.TemperatureC;
    Host.HumidityPercent = c.HumidityPercent;
    Host.Ranked.clear();
    const std::size_t n = Put(AnalyticBoxTrial(c.ArtefactPa));
    pl::IntegrateVolume(Sequence.Signals(0), Host.Link.Extremes);
    ASSERT_EQ(Sequence.Signals(0).Size(), n);

    EXPECT_TRUE(Sequence.Evaluate());
    ExpectTheAirway();
    // The trials are ranked once, and the loops the commands step through
    // are kept in the box's slot.
    EXPECT_EQ(Host.Ranked, std::vector<short>{MEASURE_PLETHY});
    EXPECT_GT(Sequence.State().Slots[0].LoopCount, 0);
    EXPECT_LT(Sequence.State().Slots[0].BeginTGVLoop, Sequence.State().Slots[0].EndTGVLoop);
  }
}

// A replayed trial comes sample by sample through the box's data message:
// the sequence integrates its volume, sets each mark when the replay
// reaches it, gives the closing instruction and stops the metronome when
// the shutter has opened; evaluated at the stop, it gives back the airway.
TEST_F(PlethysmographSequenceTest, AReplayFedSampleBySampleIsEvaluatedAsTheRecordedTrial) {
  const pl::testing::AnalyticTrial trial = AnalyticBoxTrial(9408.49);
  const std::size_t n = Put(trial);
  Host.DemoLimit = static_cast<long>(n);
  Host.Link.SamplesLeft = 0x7FFF;
  Host.Running = CM_START;
  ASSERT_TRUE(Sequence.Start(CM_START));
  EXPECT_TRUE(Host.MetronomeRuns);
  // The marks wait for the samples that set them.
  EXPECT_EQ(Host.Link.EndMark, 0);

  const short end = static_cast<short>(trial.marks.end);
  bool metronomeStoppedAtTheEnd = false;
  for (std::size_t i = 0; i < n && Host.Link.StopRequest == 0; ++i) {
    Sequence.DataReady(static_cast<TParam1>(i), 0);
    if (i + 1 == static_cast<std::size_t>(end)) {
      EXPECT_TRUE(Host.MetronomeRuns) << "before the shutter opened";
    }
    if (i == static_cast<std::size_t>(end))
      metronomeStoppedAtTheEnd = !Host.MetronomeRuns;
  }
  EXPECT_TRUE(metronomeStoppedAtTheEnd);
  EXPECT_TRUE(Sequence.State().ShutterRequested);
  EXPECT_EQ(Host.Link.ResistanceStartMark, static_cast<short>(trial.marks.resistanceStart));
  EXPECT_EQ(Host.Link.ResistanceEndMark, static_cast<short>(trial.marks.resistanceEnd));
  EXPECT_EQ(Host.Link.TGVStartMark, static_cast<short>(trial.marks.tgvStart));
  EXPECT_EQ(Host.Link.EndMark, end);
  EXPECT_EQ(Host.Link.SampleCount[MEASURE_PLETHY][0], static_cast<short>(n));
  // The closing instruction, without texts its exclamation mark alone.
  ASSERT_FALSE(Host.Recorder.Texts.empty());
  EXPECT_EQ(Host.Recorder.Texts.back(), "!");
  // A replay sends the instrument nothing.
  EXPECT_TRUE(Host.Words.empty());

  Host.Running = 0;
  EXPECT_TRUE(Sequence.Evaluate());
  ExpectTheAirway();
}

// The zero command's part of the box: the auto-zero (stop, zero samples
// with 0x0004 clear, the 0x0040 pulse, run), the queues purged on a serial
// port, and the stop word once the channels are read.
TEST_F(PlethysmographSequenceTest, TheAutoZeroWordsGoToTheInstrumentThroughTheHost) {
  Host.Link.HasInstrument = true;
  Sequence.HardwareAutoZero();
  Sequence.EndZeroRead();
  const std::vector<unsigned short> expected{0xAF7F, 0xAF7B, 0xAF3B, 0xAF7B, 0xEF7B, 0xAF7F};
  EXPECT_EQ(Host.Words, expected);
  EXPECT_EQ(Host.Purges, 1);
  EXPECT_EQ(Host.Link.LastSentData, 0xAF7F);
}

}  // namespace
