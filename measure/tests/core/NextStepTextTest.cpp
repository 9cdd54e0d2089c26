// What the status line says while a test runs: what the program waits for
// at that moment, for every step a technician meets.

#include "measure/tests/MeasureCoreFixture.h"

#include "platform/portkit/LinkSteps.h"

namespace {

class NextStepText : public MeasureCoreTest {
protected:
  void TearDown() override {
    // The link's statics as a fresh program has them.
    Core.Data().MeasureMode = 0;
    Core.Data().TestMode = 0;
    Core.Data().FlagBegin = false;
    Core.Run().State().StartId = 0;
    MeasureCoreTest::TearDown();
  }
};

TEST_F(NextStepText, ARunningTestSaysWhatItWaitsForNow) {
  const auto text = [this](int number) { return Texts.LoadStringA(number); };
  struct Case {
    const char* what;
    short mode;
    short step;
    bool instrument;
    bool begun;
    float thermalLeftS;
    unsigned short strokes;
    std::string expected;
  };
  const Case cases[] = {
      {"FVC before the blast", MEASURE_FVC, StepPlain, true, false, 0, 0, text(9452)},
      {"FVC in the blast", MEASURE_FVC, StepPlain, true, true, 0, 0, text(9586)},
      {"a replayed FVC", MEASURE_FVC, StepPlain, false, true, 0, 0, text(9586)},
      // 11.3 s left rounds up: the count never reaches 0 before the trial.
      {"the box settling", MEASURE_PLETHY, StepBoxSettling, true, false, 11.3f, 0, Texts.Format(9581, {"12"})},
      {"the box's calibration settling", MEASURE_CALIBRATION, StepBoxSettling, true, true, 40.0f, 3,
       Texts.Format(9581, {"40"})},
      {"the box's door", MEASURE_CALIBRATION, StepBoxDoor, true, true, 0, 3, text(9582)},
      {"the box's leak test", MEASURE_CALIBRATION, StepBoxLeakPump, true, true, 0, 3, text(9583)},
      {"the gas analysis", MEASURE_DFC, StepGasAnalysis, true, true, 0, 0, text(9583)},
      // The pump flushes the gas path behind the closed shutter: nothing
      // records, and the gas command is not taken yet.
      {"the gas path's fast wash-out", MEASURE_DFC, StepWashOutFast, true, true, 0, 0, text(9218)},
      {"the gas path's slow wash-out", MEASURE_DFC, StepWashOutSlow, true, true, 0, 0, text(9218)},
      {"a calibration before its strokes", MEASURE_CALIBRATION, StepPlain, true, false, 0, 0, text(9584)},
      // Three pump cycles of a spirometer: 3 x (in + out) = 6 strokes.
      {"a calibration under way", MEASURE_CALIBRATION, StepPlain, true, true, 0, 2, Texts.Format(9585, {"2", "6"})},
  };
  Core.Run().State().StartId = CM_START;
  Core.Run().Calibration().CalStrokes = 3;
  Core.Data().InstrumentType = 0;
  for (const Case& c : cases) {
    Core.Data().MeasureMode = c.mode;
    Core.Data().TestMode = c.step;
    Core.Data().FlagBegin = c.begun;
    Core.Data().HasInstrument = c.instrument;
    Core.PlethysmographState().ThermalWaitLeft = c.thermalLeftS;
    Core.Run().Calibration().StrokeCount = c.strokes;
    EXPECT_EQ(Core.NextStepText(), c.expected) << c.what;
  }
}

// Between trials: after the zero the start, after a trial the choice of
// another trial or the save, after the save that it was stored, until the
// next trial's results.
TEST_F(NextStepText, BetweenTrialsItSaysWhatWasDoneAndWhatComesNext) {
  Core.Data().MeasureMode = MEASURE_FVC;
  Core.Data().HasInstrument = true;
  Core.Run().Zero().ZeroNeeded = false;
  Core.Run().Zero().ZeroPending = false;
  Core.Run().Zero().ZeroDone = true;
  Core.Run().State().StartId = 0;
  EXPECT_EQ(Core.NextStepText(), Texts.LoadStringA(9451)) << "zeroed, no trial yet";
  Core.Contract().SetUnsavedResults(true);
  EXPECT_EQ(Core.NextStepText(), Texts.LoadStringA(9702)) << "a trial kept, not stored";
  Core.Contract().SetUnsavedResults(false);
  Core.Contract().ResultsStored();
  EXPECT_EQ(Core.NextStepText(), Texts.LoadStringA(9703)) << "stored";
  Core.Contract().SetUnsavedResults(true);
  EXPECT_EQ(Core.NextStepText(), Texts.LoadStringA(9702)) << "a new trial after the save";
}

// A test reopened from storage names the moment its shown trial was
// measured, in the window's pictures, until a new trial is kept; its
// stored moment is not the save's.
TEST_F(NextStepText, AReopenedTestSaysWhenItWasMeasured) {
  Core.Data().HasInstrument = true;
  Core.Run().Zero().ZeroNeeded = false;
  Core.Run().Zero().ZeroPending = false;
  Core.Run().Zero().ZeroDone = true;
  Core.Run().State().StartId = 0;
  Core.WindowState().StoredTest = true;
  Core.TrialSet().TrialOrder = {1, 0, 0};
  for (const short kind : {MEASURE_FVC, MEASURE_PLETHY, MEASURE_SHUTTER}) {
    SCOPED_TRACE(kind);
    Core.Data().MeasureMode = kind;
    Core.Stamp().SetMeasureDate(kind, 0, 2026, 12, 13);
    Core.Stamp().SetMeasureTime(kind, 0, 10, 29, 47);
    EXPECT_EQ(Core.NextStepText(), "Stored test of 2026.12.13. 10:29:47: its printout gives the room it was measured in; the BTPS fields hold the "
              "room of the next trial. Start gives a new trial.");
    Core.Contract().SetUnsavedResults(true);
    EXPECT_EQ(Core.NextStepText(), Texts.LoadStringA(9702)) << "a new trial kept";
    Core.Contract().SetUnsavedResults(false);
    Core.Stamp().SetMeasureDate(kind, 0, 0, 0, 0);
    Core.Stamp().SetMeasureTime(kind, 0, 0, 0, 0);
    EXPECT_EQ(Core.NextStepText(), Texts.LoadStringA(9451)) << "no moment: no stored test named";
  }
  Core.TrialSet().TrialOrder = {};
}

// Reopened on a live instrument, the window waits for its zero: it names
// the test's moment and whose room the BTPS fields hold at once, and that
// the zero comes next, as the demonstration names them without a zero. A
// test without a moment says only that the zero comes next.
TEST_F(NextStepText, AReopenedLiveTestNamesItsMomentBeforeItsZero) {
  Core.Data().MeasureMode = MEASURE_FVC;
  Core.Data().HasInstrument = true;
  Core.Run().Zero().ZeroNeeded = true;
  Core.Run().Zero().ZeroDone = false;
  Core.Run().State().StartId = 0;
  Core.WindowState().StoredTest = true;
  Core.TrialSet().TrialOrder = {1, 0, 0};
  Core.Stamp().SetMeasureDate(MEASURE_FVC, 0, 2026, 12, 13);
  Core.Stamp().SetMeasureTime(MEASURE_FVC, 0, 10, 29, 47);
  EXPECT_EQ(Core.NextStepText(), "Stored test of 2026.12.13. 10:29:47: its printout gives the room it was measured in; "
                                 "the BTPS fields hold the room of the next trial. Zero next, then Start gives a new "
                                 "trial.");
  Core.Contract().SetUnsavedResults(true);
  EXPECT_EQ(Core.NextStepText(), Texts.LoadStringA(9450)) << "a new trial kept: the zero it waits for";
  Core.Contract().SetUnsavedResults(false);
  Core.TrialSet().TrialOrder = {};
  EXPECT_EQ(Core.NextStepText(), Texts.LoadStringA(9450)) << "no moment";
}

// After a save the zero is the newer news: a zero read, in the window's
// test or in the one it was switched to since, says it was read rather
// than that the test was stored.
TEST_F(NextStepText, AZeroAfterTheSaveSaysTheZeroWasRead) {
  Core.Data().MeasureMode = MEASURE_FVC;
  Core.Data().HasInstrument = false;
  Core.Run().State().StartId = 0;
  Core.Contract().ResultsStored();
  EXPECT_EQ(Core.NextStepText(), Texts.LoadStringA(9703));
  Core.Contract().SetShownKind(MEASURE_VC);
  Core.Contract().SetZeroPending();  // as the program switches a window's test
  EXPECT_EQ(Core.NextStepText(), Texts.LoadStringA(9450));
  Core.Run().CmZero();
  EXPECT_TRUE(Sink.Take(Texts.LoadStringA(4))) << "the sensor at rest";
  EXPECT_EQ(Core.NextStepText(), Texts.LoadStringA(9451));
}

// In demonstration the zero asks for the sensor at rest, as live: while the
// question stands, the status line does not yet say the zero was read.
TEST_F(NextStepText, TheZeroIsReadOnlyOnceItsQuestionIsAnswered) {
  struct TAskingSink final : TMessageSink {
    TMeasureCore* Core = nullptr;
    std::vector<std::string> SaidWhileAsked;
    int Show(const TUserMessage&) override {
      SaidWhileAsked.push_back(Core->NextStepText());
      return 1;  // IDOK
    }
  } sink;
  sink.Core = &Core;
  Core.Data().MeasureMode = MEASURE_FVC;
  Core.Data().HasInstrument = false;
  Core.Run().State().StartId = 0;
  Texts.SetSink(&sink);
  Core.Run().CmZero();
  Texts.SetSink(&Sink);
  ASSERT_EQ(sink.SaidWhileAsked.size(), 1u) << "the one question: the sensor at rest";
  EXPECT_NE(sink.SaidWhileAsked.front(), Texts.LoadStringA(9451));
  EXPECT_EQ(Core.NextStepText(), Texts.LoadStringA(9451)) << "answered";
}

}  // namespace
