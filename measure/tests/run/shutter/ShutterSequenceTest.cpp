// The shutter sequence over a host of its own, with no measurement window:
// the link's data, a view that records what it is asked to draw, and the
// few window operations the run needs, counted. Closures of known flow and
// mouth pressure are fed as the link's samples; each becomes the point its
// counts give by hand, and closures on a straight pressure-flow line give
// that line's resistance. The demonstration file replays to the Raw the
// window's own run of it gives.

#include "measure/core/MeasureView.h"
#include "measure/run/shutter/ShutterSequence.h"
#include "measure/tests/ShutterDemoRecording.h"
#include "measure/tests/FakeSequenceHost.h"

#include "common/CommandNumbers.h"
#include "common/BinaryStream.h"
#include "platform/portkit/MeasureInterrupt.h"
#include "platform/portkit/shutter/ShutterParameters.h"
#include "testing/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class TShutterRecordingView final : public TNoMeasureView {
public:
  void SetCurrentFactor() override { ++FactorsTaken; }
  void DrawShutterPoint(short index) override { ShutterPoints.push_back(index); }
  void WriteBreathingRate(int x, int y, const std::string& text) override {
    RateX = x;
    RateY = y;
    RateLine = text;
  }

  int FactorsTaken = 0;
  std::vector<short> ShutterPoints;
  int RateX = 0;
  int RateY = 0;
  std::string RateLine;
};

class TFakeShutterHost final : public TFakeLink,
                               public TFakeScreen,
                               public TFakeMetronome,
                               public TFakeResults,
                               public TFakeSettings {
public:
  TFakeShutterHost() : TFakeLink(MEASURE_SHUTTER), TFakeScreen(Recorder), TFakeResults(Link) {
    // Slot 0 holds the trial: its curves are the window's to allocate.
    for (TMeasureData::TCurve* curve : {&Link.Flow[0], &Link.Volume[0], &Link.Third[0]})
      curve->assign(TMeasureData::CurveBufferSamples, 0.0f);
    Link.TrialIndex = 0;
    Link.MeasureMode = MEASURE_SHUTTER;
    Link.LastSentData = 0xEF7F;
    Link.FlagBegin = true;
    Link.ConstantsOfBTPS[0] = 1.0f;
  }

  TShutterRecordingView Recorder;
};

// The link's sample of the shutter head: the flow count in the low 16
// bits, the mouth pressure's above it.
TParam2 ShutterHeadSample(int flowCounts, int pressureCounts) {
  return static_cast<TParam2>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(pressureCounts)) << 16) |
                              static_cast<std::uint16_t>(flowCounts));
}

class ShutterSequenceOverFakeHost : public ::testing::Test {
protected:
  ShutterSequenceOverFakeHost() {
    Host.Link.HasInstrument = true;
  }

  // Ten closed samples of a closure: the flow held at `flowCounts`, the
  // pressure at 1 count for the first two samples and then on the line
  // C + k - 1 (k the sample's place, 2 to 9), carrying the flow's
  // opposite sign. The rise from 1 to C + 1 is the closure, at place 1;
  // the line through places 7 to 9 (C + 6, C + 7, C + 8) taken back to it
  // is C counts. Open samples (pressure 5000) come before it.
  void FeedClosure(int flowCounts, int plateauCounts) {
    const int sign = flowCounts > 0 ? -1 : 1;
    for (int k = 0; k < 3; ++k)
      Feed(flowCounts, 5000);
    for (int k = 0; k < 10; ++k)
      Feed(flowCounts, sign * (k < 2 ? 1 : plateauCounts + k - 1));
  }

  void Feed(int flowCounts, int pressureCounts) { Sequence.Sample(Next++, ShutterHeadSample(flowCounts, pressureCounts)); }

  float Result(shutter::Parameter parameter) const {
    return Host.Trials.Trials(MEASURE_SHUTTER).Records[0][parameter];
  }

  TFakeShutterHost Host;
  TShutterSequence Sequence{Host};
  std::size_t Next = 0;
};

TEST_F(ShutterSequenceOverFakeHost, AClosureBecomesThePointItsCountsGive) {
  const struct {
    const char* Name;
    int FlowCounts;
    int PlateauCounts;
    float FlowZeroMlps;
    float MouthZeroPa;
    float InspFactor;
    double FlowLps;
    double PressureKpa;
  } cases[] = {
      // 100 x 8.7890625 mL/s; 90 x 2.44140625 Pa against the inspiration.
      {"an inspiration", 100, 90, 0.0f, 0.0f, 1.0f, 0.87890625, -0.2197265625},
      // -60 x 8.7890625 mL/s; 54 x 2.44140625 Pa with the expiration.
      {"an expiration", -60, 54, 0.0f, 0.0f, 1.0f, -0.52734375, 0.1318359375},
      // One count of each zero off, the inspiration calibrated by 1.25:
      // (878.90625 - 8.7890625) / 1.25 mL/s, (90 - 1) x 2.44140625 Pa.
      {"zeros and a calibration", 100, 90, 8.7890625f, 2.44140625f, 1.25f, 0.69609375, -0.21728515625},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TFakeShutterHost host;
    host.Link.HasInstrument = true;
    host.Link.FlowZero = c.FlowZeroMlps;
    host.Link.MouthZero = c.MouthZeroPa;
    host.Link.InspFactor = c.InspFactor;
    TShutterSequence sequence(host);
    ASSERT_TRUE(sequence.Start(CM_START));
    sequence.Command(CM_SHUTTER);
    EXPECT_EQ(host.Link.LastSentData, 1) << "the series armed for the link";
    std::size_t next = 0;
    for (int k = 0; k < 3; ++k)
      sequence.Sample(next++, ShutterHeadSample(c.FlowCounts, 5000));
    const int sign = c.FlowCounts > 0 ? -1 : 1;
    for (int k = 0; k < 10; ++k)
      sequence.Sample(next++, ShutterHeadSample(c.FlowCounts, sign * (k < 2 ? 1 : c.PlateauCounts + k - 1)));
    ASSERT_EQ(sequence.State().Fitted.size(), 1u);
    EXPECT_NEAR(sequence.State().Fitted[0].flowLps, c.FlowLps, 1e-9);
    EXPECT_NEAR(sequence.State().Fitted[0].pressureKpa, c.PressureKpa, 1e-9);
    EXPECT_NEAR(host.Link.Flow[0][0], c.FlowLps, 1e-6) << "the live cross's flow";
    EXPECT_NEAR(host.Link.Third[0][0], c.PressureKpa, 1e-6) << "and its pressure";
    EXPECT_EQ(host.Recorder.ShutterPoints, std::vector<short>{0});
    host.Link.LastSentData = 0xEF7F;
  }
}

TEST_F(ShutterSequenceOverFakeHost, OnlyAnArmedSeriesOfABegunBreathIsFitted) {
  const struct {
    const char* Name;
    bool Instrument;
    bool Armed;
    bool Begun;
    std::size_t Points;
  } cases[] = {
      {"an instrument before the operator arms it", true, false, true, 0},
      {"an instrument armed", true, true, true, 1},
      {"a replay, whose closures are recorded", false, false, true, 1},
      {"an armed series before the breath began", true, true, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TFakeShutterHost host;
    host.Link.HasInstrument = c.Instrument;
    host.Link.FlagBegin = c.Begun;
    TShutterSequence sequence(host);
    ASSERT_TRUE(sequence.Start(CM_START));
    if (c.Armed)
      sequence.Command(CM_SHUTTER);
    for (int k = 0; k < 10; ++k)
      sequence.Sample(static_cast<std::size_t>(k), ShutterHeadSample(100, -(k < 2 ? 1 : 90 + k - 1)));
    EXPECT_EQ(sequence.State().PointIndex, 9) << "the closed samples are stored all the same";
    EXPECT_EQ(sequence.State().Fitted.size(), c.Points);
    EXPECT_EQ(sequence.State().SeriesRequested, c.Armed || !c.Instrument);
  }
}

// Every closure on P = -R V' with R = 0.25 kPa*s/L: at f flow counts the
// pressure is 0.25 x f x 8.7890625 Pa = 0.9 f counts. The bins, their
// smoothing and the branches' interpolation keep the points on that line,
// so Raw, Rin and Rex are R and Gaw is 1 / R = 4.
TEST_F(ShutterSequenceOverFakeHost, ClosuresOnAStraightLineGiveItsResistance) {
  ASSERT_TRUE(Sequence.Start(CM_START));
  EXPECT_EQ(Host.MetronomesStarted, 1);
  Sequence.Command(CM_SHUTTER);
  for (const int f : {20, 40, 60, 80, 100, -20, -40, -60, -80, -100})
    FeedClosure(f, 9 * std::abs(f) / 10);
  ASSERT_EQ(Sequence.State().Fitted.size(), 10u);
  for (const shutter::Point& p : Sequence.State().Fitted)
    EXPECT_NEAR(p.pressureKpa, -0.25 * p.flowLps, 1e-12);
  Sequence.Finish(CM_START);

  EXPECT_NEAR(Result(shutter::Raw), 0.25f, 1e-5f);
  EXPECT_NEAR(Result(shutter::Rin), 0.25f, 1e-5f);
  EXPECT_NEAR(Result(shutter::Rex), 0.25f, 1e-5f);
  EXPECT_NEAR(Result(shutter::Gaw), 4.0f, 1e-3f);
  EXPECT_GT(Host.Link.SampleCount[MEASURE_SHUTTER][0], 2) << "the final curve";
  EXPECT_EQ(static_cast<std::size_t>(Host.Link.SampleCount[MEASURE_SHUTTER][0]), Sequence.State().Fitted.size());
  EXPECT_TRUE(Sequence.State().FlowPoints.empty()) << "the raw points are freed";
  EXPECT_EQ(Host.Link.LastSentData, 0xEF7F) << "the series disarmed";
  EXPECT_EQ(Host.MetronomesStopped, 1);
  EXPECT_EQ(Host.Ranked, std::vector<short>{MEASURE_SHUTTER});
  EXPECT_EQ(Host.DirtyFlagsSet, 1);
  EXPECT_EQ(Host.Recorder.FactorsTaken, 1) << "the diagram's scale fitted to the curve";
  EXPECT_TRUE(Host.Words.empty()) << "the link sends the series byte itself";
  EXPECT_TRUE(Sequence.Evaluate()) << "the stop evaluated the trial";
}

TEST_F(ShutterSequenceOverFakeHost, OnlyATrialsStopEvaluates) {
  ASSERT_TRUE(Sequence.Start(CM_START));
  Sequence.Command(CM_SHUTTER);
  for (const int f : {40, 80, -40, -80})
    FeedClosure(f, 9 * std::abs(f) / 10);
  Sequence.Finish(CM_CALIBRATION);
  EXPECT_EQ(Host.MetronomesStopped, 0);
  EXPECT_TRUE(Host.Ranked.empty());
  EXPECT_EQ(Sequence.State().Fitted.size(), 4u) << "the points wait for the trial's stop";
}

// ShDemo.bin fed as the window replays it (the flow and pressure counts of
// each sample): the Raw of the patient it was made from, 0.15 kPa*s/L, as
// the window's own run of the file gives it.
TEST_F(ShutterSequenceOverFakeHost, TheDemonstrationFileGivesItsPatientsRaw) {
  const TShutterDemoRecording demo = ReadShutterDemo();
  ASSERT_FALSE(demo.Flows.empty()) << "the demonstration files are built with the tests";
  const std::vector<int>& flows = demo.Flows;
  const std::vector<int>& pressures = demo.Pressures;
  const auto count = static_cast<std::uint32_t>(flows.size());
  Host.Link.HasInstrument = false;
  ASSERT_TRUE(Sequence.Start(CM_START));
  for (std::uint32_t i = 0; i < count && Host.Link.StopRequest == 0; ++i)
    Feed(flows[i], pressures[i]);
  Sequence.Finish(CM_START);
  EXPECT_GT(Host.Link.SampleCount[MEASURE_SHUTTER][0], 2);
  EXPECT_NEAR(Result(shutter::Raw), 0.15f, 0.015f);
  EXPECT_FALSE(Host.Recorder.RateLine.empty()) << "the breathing rate written as the samples came";
  EXPECT_EQ(Host.Recorder.RateX, 12);
  EXPECT_EQ(Host.Recorder.RateY, 285);
}

}  // namespace
