// A live trial whose breath never comes ends by itself after its bound,
// on the instrument's own clock (the simulator in process, one sample
// period a step), with a message and its slot empty; a breath that comes
// within the bound is recorded as always.

#include "measure/tests/SimulatedCoreFixture.h"

#include "common/CommandNumbers.h"

namespace {

class NoBreathRun : public SimulatedCoreTest {
protected:
  void StartOn(short kind, TSimulatorOptions options, unsigned start = CM_START) {
    Core.Commands().SetShownKind(kind);
    Core.Data().CalibrationInterval = 0;
    Core.Data().FlowZero = 0.0f;
    options.StartOnStream = true;
    options.NoiseCounts = 0;
    Attach(std::move(options));
    Core.DispatchCommand(start);
    ASSERT_EQ(Core.Run().State().StartId, start);
  }
};

TEST_F(NoBreathRun, ATrialWithoutABreathEndsAfterSixtySecondsAndSaysSo) {
  // The bound is 60 s of samples, 6000 at 100 a second: the trial still
  // waits a few samples before it, and has ended a few samples after it
  // (the link hands on what arrived in the sample periods between).
  struct TCase {
    short kind;
    unsigned start;
    short slot;
  };
  for (const TCase& c : {TCase{MEASURE_FVC, CM_START, 0}, TCase{MEASURE_VC, CM_START2, 1}}) {
    SCOPED_TRACE(c.kind);
    TSimulatorOptions options;
    options.Manoeuvre = "rest";
    StartOn(c.kind, options, c.start);
    Rig.Play(5990);
    ASSERT_TRUE(Core.IsRunning()) << "still waiting just before the bound";
    EXPECT_TRUE(Sink.Messages.empty());
    Rig.PlayWhile([this] { return Core.IsRunning(); }, 20);
    ASSERT_FALSE(Core.IsRunning()) << "ended at the bound";
    EXPECT_EQ(TakeMessage(), Texts.Format(9650, {"60", std::to_string(c.slot + 1)}));
    EXPECT_EQ(Core.Data().SampleCount[c.kind][c.slot], 0) << "the slot holds nothing";
    EXPECT_EQ(Core.Trials(c.kind).Records[static_cast<std::size_t>(c.slot)][0], 0.0f);
    EXPECT_EQ(Core.Run().State().NoBreathTrial, c.slot + 1);
  }
}

TEST_F(NoBreathRun, ABreathWithinTheBoundIsRecorded) {
  // The forced manoeuvre's blast begins 2.5 s after its lead-in of 55 s:
  // 57.5 s after the start, inside the 60 s.
  TSimulatorOptions options;
  options.Manoeuvre = "fvc";
  options.LeadInS = 55.0;
  StartOn(MEASURE_FVC, options);
  Rig.Play(6500);
  EXPECT_TRUE(Sink.Messages.empty());
  EXPECT_GT(Core.Data().SampleCount[MEASURE_FVC][0], 100) << "the blast is stored";
  if (Core.IsRunning())
    Core.DispatchCommand(CM_STOP);
  EXPECT_NEAR(Core.Trials(MEASURE_FVC).Records[0][0], options.Patient.FvcL, 0.015 * options.Patient.FvcL);
}

}  // namespace
