// Rhinomanometry's sequence over a host of its own, with no measurement
// window: the samples of the simulated nasal head fed through DataReady,
// the stop's evaluation, the head's zero and the provocation, each seen
// only through what the sequence asks of its host.

#include "measure/run/rhinomanometry/RhinoSequence.h"
#include "measure/tests/FakeSequenceHost.h"

#include "common/CommandNumbers.h"
#include "common/MeasureMode.h"
#include "measure/core/MeasureView.h"
#include "platform/portkit/MeasureInterrupt.h"
#include "tools/lungsim/SimulatedInstrument.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The screen: counts what is drawn and answers the provocation dialog.
class TRhinoSequenceView : public TNoMeasureView {
public:
  std::optional<TRhinoProvocationEntry> RunRhinoProvocationDialog() override { return Answer; }
  void RedrawScreenBmp() override { ++Redraws; }

  std::optional<TRhinoProvocationEntry> Answer;
  int Redraws = 0;
};

// The window as the sequence sees it, with the screen above.
class TRhinoSequenceHost : public TFakeLink,
                           public TFakeRun,
                           public TFakeScreen,
                           public TFakeZero,
                           public TFakeResults,
                           public TFakeSettings {
public:
  TRhinoSequenceHost() : TFakeLink(MEASURE_RHINO), TFakeRun(Link), TFakeScreen(Recorder), TFakeResults(Link) {}

  TRhinoSequenceView Recorder;
};

// The raw words of the simulated head, noise-free: a nose of the given flow
// at 150 Pa, its breaths from the first sample on, for 24 s.
std::vector<long> NasalRecording(double flowAt150Mlps) {
  using namespace InstrumentProtocol;
  TSimulatorOptions options;
  options.Capabilities = CapabilityRhinomanometer;
  options.Manoeuvre = "rhino";
  options.LeadInS = 0.0;
  options.NoiseCounts = 0;
  options.Rhino.FlowsAt150PaMlps = {flowAt150Mlps};
  TSimulatedInstrument instrument(options, [](const std::string&) {});
  TBytes toHead;
  AppendStream(toHead, true);
  AppendControlWord(toHead, WordIdle);
  instrument.Receive(toHead);
  std::vector<long> words;
  TFrameDecoder decoder;
  for (int tick = 0; tick < 2400; ++tick) {
    instrument.Tick();
    decoder.Feed(instrument.TakeOutput());
    while (const auto frame = decoder.Next())
      if (const auto sample = ReadSample(*frame))
        words.push_back(static_cast<long>(
            (static_cast<unsigned long>(static_cast<std::uint16_t>(sample->Value(ChannelNasalPressure))) << 16) |
            static_cast<std::uint16_t>(sample->Value(ChannelFlow))));
  }
  return words;
}

class RhinoSequenceTest : public ::testing::Test {
protected:
  RhinoSequenceTest() {
    Host.Link.HasInstrument = true;
    Host.Link.ClearPhaseTable();
  }

  // A start as the window takes it: the slot the sequence chooses, its
  // buffers, the countdown of a 60 s slot, the link waiting for the breath.
  short Begin(unsigned startId) {
    const std::optional<short> slot = Sequence.StartSlot(startId);
    EXPECT_TRUE(slot.has_value());
    if (!slot || *slot < 0)
      return -1;
    Host.Link.TrialIndex = *slot;
    Host.AllocateBuffers(*slot, MEASURE_RHINO, Sequence.DrawsLiveVolume());
    Host.Link.SamplesLeft = static_cast<short>(TMeasureData::CurveSamples);
    Host.Link.FlagBegin = false;
    Host.Link.IsBreathIn = false;
    Host.Running = startId;
    return *slot;
  }

  // Each word at the index the link has reached: it advances once the
  // recording has begun.
  void Feed(const std::vector<long>& words, short slot) {
    for (const long word : words) {
      const short count = Host.Link.SampleCount[MEASURE_RHINO][static_cast<std::size_t>(slot)];
      EXPECT_EQ(Sequence.DataReady(static_cast<TParam1>(count), word), 1);
    }
  }

  TRhinoSequenceHost Host;
  TRhinoSequence Sequence{Host};
};

TEST_F(RhinoSequenceTest, ANoseOfKnownFlowReadsItsFlowAt150PaBack) {
  // The same noses as the window's run on the simulated head: the left
  // nostril 400 mL/s into slot 0, the posterior whole nose 400 mL/s into
  // slot 1; within 2 %.
  struct TCase {
    unsigned StartId;
    short Slot;
    std::size_t Column;      // 0 right, 1 left, 2 the whole nose
    std::size_t EmptyColumn;
  };
  for (const TCase& c : {TCase{CM_START, 0, 1, 0}, TCase{CM_START3, 1, 2, 0}}) {
    SCOPED_TRACE(c.StartId);
    Host.Link.ClearPhaseTable();
    Host.Link.SampleCount[MEASURE_RHINO].fill(0);
    Sequence.State().ParamsActual = {};
    Host.Shown.clear();
    ASSERT_EQ(Begin(c.StartId), c.Slot);
    Feed(NasalRecording(400.0), c.Slot);
    const short count = Host.Link.SampleCount[MEASURE_RHINO][static_cast<std::size_t>(c.Slot)];
    ASSERT_GT(count, 0);
    EXPECT_EQ(Host.Shown.size(), static_cast<std::size_t>(count)) << "every stored sample is drawn";

    ASSERT_TRUE(Sequence.EvaluatesOwnTrial());
    const int updates = Host.ListUpdates;
    EXPECT_TRUE(Sequence.TrialStopped()) << "a recording with breaths is a result";
    EXPECT_EQ(Host.ListUpdates, updates + 1);
    const auto& actualParams = Sequence.State().ParamsActual.Flows;
    EXPECT_NEAR(actualParams[3][c.Column], 400.0f, 8.0f);
    EXPECT_EQ(actualParams[3][c.EmptyColumn], 0.0f);
  }
  EXPECT_TRUE(Sequence.State().Anterior);
  EXPECT_TRUE(Sequence.State().Posterior);
  EXPECT_EQ(Host.Stops, 0);
  EXPECT_TRUE(Host.Words.empty()) << "the head streams without a word from the sequence";
}

TEST_F(RhinoSequenceTest, StartIdsChooseTheirSlotsAndAStopRequestStopsTheTrial) {
  EXPECT_EQ(Sequence.StartSlot(CM_START2), short{1});
  EXPECT_EQ(Sequence.StartSlot(CM_CALIBRATION), short{-1}) << "not a rhinomanometry start";
  Sequence.State().Provoked = true;
  EXPECT_EQ(Sequence.StartSlot(CM_START), short{2});

  ASSERT_EQ(Begin(CM_START2), 3);
  Host.Link.StopRequest = 1;
  Sequence.DataReady(0, 0);
  EXPECT_EQ(Host.Stops, 1);
  Sequence.DataReady(0, 0);
  EXPECT_EQ(Host.Stops, 1) << "idle: nothing to stop";
}

TEST_F(RhinoSequenceTest, TheZeroOfBothFlowScales) {
  // The window's run takes the same readings: 600 mL/s is past the fine
  // scale's 500.96, within the spirometric head's 3600.
  Host.Link.ZeroBuffer.fill(600.0f);
  Host.Link.ZeroPressureBuffer.fill(3.0f);
  Host.Link.FlowScaleVariant = 1;
  EXPECT_FALSE(Sequence.CalculateZero());
  EXPECT_TRUE(Host.ZeroDone);
  EXPECT_FLOAT_EQ(Host.Link.FlowZero, 600.0f);
  EXPECT_EQ(Host.ZeroTimers, 0);
  Host.Link.FlowScaleVariant = 0;
  EXPECT_TRUE(Sequence.CalculateZero());
  EXPECT_EQ(Host.ZeroTimers, 1);
  EXPECT_FLOAT_EQ(Sequence.State().PressureZero, 3.0f);
}

TEST_F(RhinoSequenceTest, TheFirstProvocationSavesTheBaseAndEmptiesTheSecondPair) {
  Host.Unsaved = true;
  Host.Link.SampleCount[MEASURE_RHINO][3] = 40;
  Sequence.State().ParamsPre.Flows[3] = {250.0f, 0.0f, 250.0f};
  Host.Recorder.Answer = TRhinoProvocationEntry{"Histamine", "2.5", "0.1"};
  Sequence.Command(CM_RHINO_PROVOCATION);
  EXPECT_EQ(Host.Saves, 1);
  EXPECT_TRUE(Sequence.State().Provoked);
  EXPECT_FALSE(Sequence.State().SavingBase);
  EXPECT_EQ(Host.Link.SampleCount[MEASURE_RHINO][3], 0);
  EXPECT_EQ(Host.Cleared, (std::vector<std::pair<short, short>>{{MEASURE_RHINO, 3}}));
  EXPECT_EQ(Sequence.State().ParamsPre.Flows[3][0], 0.0f);
  EXPECT_EQ(Sequence.State().ProvocationMaterial, "Histamine");
  EXPECT_FLOAT_EQ(Sequence.State().ProvocationDose, 0.1f);
  EXPECT_EQ(Host.Recorder.Redraws, 1);

  // A base the client could not save (the results stay unsaved) leaves
  // everything as it was.
  struct TRefusingHost : TRhinoSequenceHost {
    void SaveMeasurement() override { ++Saves; }
  } refusing;
  refusing.Unsaved = true;
  refusing.Recorder.Answer = TRhinoProvocationEntry{"Histamine", "2.5", "0.1"};
  TRhinoSequence refused(refusing);
  refused.Command(CM_RHINO_PROVOCATION);
  EXPECT_EQ(refusing.Saves, 1);
  EXPECT_FALSE(refused.State().Provoked);
  EXPECT_TRUE(refused.State().ProvocationMaterial.empty());
}

}  // namespace
