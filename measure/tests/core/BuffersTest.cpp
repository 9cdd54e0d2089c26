/*
 * Tests the measure core's trial buffers, notes, demonstration variation and best-trial ranking
 * through TObservedCore. TObservedCore overrides the BTPS check, the parameter index read, curve
 * allocation and note display, so a test can force failures and count calls. The Buffers fixture
 * builds one core for the FVC kind. LoadTrial fills a slot the way stored data arrives: curves,
 * sample count, parameter record, date and time. The copy and clear tests check both the target
 * slot and the emptied source, and RollOver adds a client hook so that restoring the VC kind loads
 * a stored trial.
 */
#include "measure/tests/MeasureCoreFixture.h"

#include "common/CommandNumbers.h"
#include "predicted/Predicted.h"

#include <algorithm>
#include <set>

namespace {

// The parts the window builds over the core, observed.
class TObservedCore final : public TMeasureCore {
public:
  using TMeasureCore::TMeasureCore;
  // The value CalculatedBTPS returns; false makes allocation fail before any curve is made.
  bool BtpsValid = true;
  std::size_t CurvesBeforeFailure = 1000;  // allocations that succeed before memory runs out
  // Counts CalculatedBTPS calls, so a test can see whether a path consults BTPS at all;
  // calibration allocation does not.
  int BtpsCalls = 0;
  // Counts ReadIndexOfParams calls; a roll-over that recomputes predicted values reads the index
  // once.
  int IndexReads = 0;
  // Every note passed to ShowNote, in order. While printing, a note is stored but never reaches
  // this list.
  std::vector<std::string> ShownNotes;

protected:
  bool CalculatedBTPS(short) override {
    ++BtpsCalls;
    return BtpsValid;
  }
  void ReadIndexOfParams() override { ++IndexReads; }
  bool AllocateCurve(TCurve& curve, std::size_t samples) override {
    // Only the first allocation of a still-empty curve counts down, so resizing an existing curve
    // never fails. The test is a post-decrement: with 1, the first empty curve passes and the
    // second fails; with 0, the very first fails.
    if (curve.empty() && CurvesBeforeFailure-- == 0)
      return false;
    return TMeasureCore::AllocateCurve(curve, samples);
  }
  void ShowNote(const std::string& note) override { ShownNotes.push_back(note); }
};

class Buffers : public MeasureCoreTest {
protected:
  // The window is built for the FVC kind and pointed at the fixture's ini file before any test
  // touches calibration or notes.
  Buffers() : Window(&Texts, &Client, MEASURE_FVC) { Window.SetIniFile(Ini.string()); }

  // A trial as the storage subsystem loads it: curves, count, record, date.
  void LoadTrial(short kind, short slot, float leading, short samples) {
    // The flow and volume curves must exist before the fills below write into them; a failed
    // allocation stops the test.
    ASSERT_TRUE(Window.TrialSlots().AllocateSpiroBuffer(slot, kind, true));
    std::fill_n(Window.Buffers().GetSpiroFlowBuffer(slot), samples, leading);
    // Volume is twice the leading value so a copy test can tell volume from flow, e.g. 4.5 gives
    // 9.0.
    std::fill_n(Window.Buffers().GetSpiroVolumeBuffer(slot), samples, leading * 2.0f);
    Window.Buffers().SetBufferSize(kind, slot, samples);
    // Every parameter of the kind's record gets the leading value, so any index can be read back
    // after a copy.
    std::fill_n(Window.Buffers().GetActualBuffer(kind, slot), TParamListTables::GetNumberOfParams(kind), leading);
    Window.Stamp().SetMeasureDate(kind, slot, 2025, 6, 1);
    Window.Stamp().SetMeasureTime(kind, slot, 8, 30, 0);
  }

  TObservedCore Window;
};

TEST_F(Buffers, CopyToPreviousMovesTheWholeTrial) {
  LoadTrial(MEASURE_FVC, 1, 4.5f, 300);
  // A reference value in slot 0 must follow the trial into the previous slot and then be cleared
  // from slot 0.
  Window.Buffers().GetRefBuffer(MEASURE_FVC, 0)[0] = 4.1f;
  // The copy is expected to land in slot 3 with its curves, size, record, date and reference
  // values.
  Window.TrialSlots().CopyActualToPreBuffer(MEASURE_FVC, 1);

  EXPECT_EQ(Window.Buffers().GetBufferSize(MEASURE_FVC, 3), 300);
  EXPECT_EQ(Window.Buffers().GetActualBuffer(MEASURE_FVC, 3)[18], 4.5f);
  EXPECT_EQ(Window.Buffers().GetRefBuffer(MEASURE_FVC, 3)[0], 4.1f);
  EXPECT_EQ(Window.Buffers().GetSpiroFlowBuffer(3)[299], 4.5f);
  EXPECT_EQ(Window.Buffers().GetSpiroVolumeBuffer(3)[0], 9.0f);
  unsigned short year = 0, month = 0, day = 0;
  Window.Stamp().GetMeasureDate(MEASURE_FVC, 3, &year, &month, &day);
  EXPECT_EQ(year, 2025);

  // The source slot is emptied rather than left as a duplicate: size, record, curve, date and
  // reference value all read zero.
  EXPECT_EQ(Window.Buffers().GetBufferSize(MEASURE_FVC, 1), 0);
  const float* record = Window.Buffers().GetActualBuffer(MEASURE_FVC, 1);
  EXPECT_TRUE(std::all_of(record, record + 19, [](float v) { return v == 0.0f; }));
  EXPECT_EQ(Window.Buffers().GetSpiroFlowBuffer(1)[0], 0.0f);
  Window.Stamp().GetMeasureDate(MEASURE_FVC, 1, &year, &month, &day);
  EXPECT_EQ(year, 0);
  EXPECT_EQ(Window.Buffers().GetRefBuffer(MEASURE_FVC, 0)[0], 0.0f);  // no equations: nothing computed
}

TEST_F(Buffers, PlethysmographMembersTravelWithTheTrial) {
  Window.Commands().SetShownKind(MEASURE_PLETHY);
  LoadTrial(MEASURE_PLETHY, 0, 6.0f, 50);
  std::fill_n(Window.Buffers().GetSpiroBoxPressureBuffer(0), 50, 0.7f);
  TPlethySlot& slot = *Window.PlethysmographState().GetPlethySlot(0);
  slot.Values = {1.5f, 2.5f};
  slot.SelectedLoop = 2;
  slot.LoopCount = 4;
  // Loop 14 gets non-zero bounds so its End can be seen reset after the copy.
  slot.Loops[14] = {10, 20, {1.0f, 2.0f, 3.0f}};
  Window.PlethysmographState().SetBeginResistanceLoop(0, 11);
  Window.PlethysmographState().SetEndTGVLoop(0, 44);
  Window.PlethysmographState().Shared = 9.0f;

  // Besides the common trial data, a plethysmograph copy must carry the slot values, loop bounds,
  // box pressure and shared value into the previous state and reset them in slot 0.
  Window.TrialSlots().CopyActualToPreBuffer(MEASURE_PLETHY, 0);
  EXPECT_EQ(Window.PlethysmographState().PreValues[1], 2.5f);
  EXPECT_EQ(Window.PlethysmographState().PreShared, 9.0f);
  EXPECT_EQ(Window.PlethysmographState().GetBeginResistanceLoop(3), 11);
  EXPECT_EQ(Window.PlethysmographState().GetEndTGVLoop(3), 44);
  EXPECT_EQ(Window.Buffers().GetSpiroBoxPressureBuffer(3)[49], 0.7f);
  // Shared moves into PreShared and is reset to zero rather than kept beside the copy.
  EXPECT_EQ(Window.PlethysmographState().Shared, 0.0f);
  const TPlethySlot& emptied = *Window.PlethysmographState().GetPlethySlot(0);
  EXPECT_EQ(emptied.Values[0], 0.0f);
  EXPECT_EQ(emptied.SelectedLoop, 0);
  EXPECT_EQ(emptied.LoopCount, 0);
  EXPECT_EQ(emptied.Loops[14].End, 0);
  EXPECT_EQ(emptied.BeginResistanceLoop, 0);
  EXPECT_EQ(Window.Buffers().GetSpiroBoxPressureBuffer(0)[0], 0.0f);
}

TEST_F(Buffers, ClearingAShutterTrialEmptiesItsPressure) {
  Window.Commands().SetShownKind(MEASURE_SHUTTER);
  LoadTrial(MEASURE_SHUTTER, 2, 1.0f, 10);
  std::fill_n(Window.Buffers().GetSpiroPressureBuffer(2), 10, 300.0f);
  // Clearing a shutter trial covers its pressure curve as well as flow, size and record.
  Window.TrialSlots().ClearActualBuffer(MEASURE_SHUTTER, 2);
  EXPECT_EQ(Window.Buffers().GetSpiroPressureBuffer(2)[9], 0.0f);
  EXPECT_EQ(Window.Buffers().GetSpiroFlowBuffer(2)[9], 0.0f);
  EXPECT_EQ(Window.Buffers().GetBufferSize(MEASURE_SHUTTER, 2), 0);
  EXPECT_EQ(Window.Buffers().GetActualBuffer(MEASURE_SHUTTER, 2)[0], 0.0f);
  Window.TrialSlots().ClearActualBuffer(MEASURE_RHINO, 0);  // no record for that kind: nothing happens
}

TEST_F(Buffers, AllocationNeedsValidBtps) {
  // With BTPS invalid, allocation fails before any curve exists and shows no message, unlike the
  // out-of-memory case.
  Window.BtpsValid = false;
  EXPECT_FALSE(Window.TrialSlots().AllocateBuffers(0, MEASURE_FVC, false));
  EXPECT_EQ(Window.Buffers().GetSpiroFlowBuffer(0), nullptr);
  EXPECT_TRUE(Sink.Messages.empty());
  Window.BtpsValid = true;
  EXPECT_TRUE(Window.TrialSlots().AllocateBuffers(0, MEASURE_FVC, false));
  EXPECT_NE(Window.Buffers().GetSpiroVolumeBuffer(0), nullptr);
}

TEST_F(Buffers, CalibrationBuffersByInstrumentAndKeepFlag) {
  // Under this instrument type the calibration also gets two pressure buffers; the plain core
  // below, built with only texts and client, gets none.
  Window.Data().InstrumentType = 0x20;
  Window.Buffers().SetBufferSize(MEASURE_CALIBRATION, 0, 400);
  // Without the keep flag the stored size of 400 is discarded. The curves get 6010 and the
  // pressures 1510 samples, the slot becomes TrialIndex and the size resets to zero, all without
  // consulting BTPS.
  EXPECT_TRUE(Window.TrialSlots().AllocateBuffers(2, MEASURE_CALIBRATION, false));
  EXPECT_EQ(Window.Data().CalFlow.size(), 6010u);
  EXPECT_EQ(Window.Data().CalVolume.size(), 6010u);
  EXPECT_EQ(Window.Data().PressureA.size(), 1510u);
  EXPECT_EQ(Window.Data().PressureB.size(), 1510u);
  EXPECT_EQ(Window.Data().TrialIndex, 2);
  EXPECT_EQ(Window.Buffers().GetBufferSize(MEASURE_CALIBRATION, 0), 0);
  EXPECT_EQ(Window.BtpsCalls, 0);

  // A calibration that goes on keeps what it measured so far.
  Window.Data().CalFlow[5] = 3.0f;
  // With KeepCalibrationBuffers set, a second allocation keeps both the sample written at index 5
  // and the size of 6.
  Window.Buffers().SetBufferSize(MEASURE_CALIBRATION, 0, 6);
  Window.WindowState().KeepCalibrationBuffers = true;
  EXPECT_TRUE(Window.TrialSlots().AllocateBuffers(0, MEASURE_CALIBRATION, false));
  EXPECT_EQ(Window.Data().CalFlow[5], 3.0f);
  EXPECT_EQ(Window.Buffers().GetBufferSize(MEASURE_CALIBRATION, 0), 6);

  TObservedCore plain(&Texts, &Client);
  EXPECT_TRUE(plain.TrialSlots().AllocateBuffers(0, MEASURE_CALIBRATION, false));
  EXPECT_TRUE(plain.Data().PressureA.empty());
}

TEST_F(Buffers, OutOfMemoryIsToldAndKeepsWhatWasAllocated) {
  // Only one empty curve may be allocated: flow succeeds and volume fails, and the flow curve is
  // kept rather than released.
  Window.CurvesBeforeFailure = 1;
  EXPECT_FALSE(Window.TrialSlots().AllocateBuffers(0, MEASURE_FVC, false));
  EXPECT_NE(Window.Buffers().GetSpiroFlowBuffer(0), nullptr);
  EXPECT_EQ(Window.Buffers().GetSpiroVolumeBuffer(0), nullptr);
  ASSERT_EQ(Sink.Messages.size(), 1u);
  // The out-of-memory message uses text 3, caption text 0 and the stop icon.
  EXPECT_EQ(Sink.Messages[0].Text, Texts.LoadStringA(3));
  EXPECT_EQ(Sink.Messages[0].Caption, Texts.LoadStringA(0));
  EXPECT_EQ(Sink.Messages[0].Icon, TMessageIcon::Stop);

  // With no allocation allowed, a calibration under another instrument type also fails and adds a
  // second message.
  Window.CurvesBeforeFailure = 0;
  Window.Data().InstrumentType = 0x01;
  EXPECT_FALSE(Window.TrialSlots().AllocateBuffers(0, MEASURE_CALIBRATION, false));
  EXPECT_EQ(Sink.Messages.size(), 2u);
  Sink.Messages.clear();
}

TEST_F(Buffers, SendAsksTwiceBeforeGivingUp) {
  // A zero answer counts as failure and the send is retried once, so two zeros give false after
  // two messages.
  Client.Answers = {0, 0};
  EXPECT_FALSE(Window.TrialSlots().Send(WM_RESTORE_BACKUP, MEASURE_VC, 2));
  EXPECT_EQ(Client.Sent.size(), 2u);
  // Send records the slot as TrialIndex and checks BTPS once, whatever the client answers.
  EXPECT_EQ(Window.Data().TrialIndex, 2);
  EXPECT_EQ(Window.BtpsCalls, 1);

  Client.Sent.clear();
  Client.Answers = {0, 5};
  // A zero and then a non-zero answer succeeds on the retry.
  EXPECT_TRUE(Window.TrialSlots().Send(WM_SAVE_BACKUP, MEASURE_VC, 0));
  EXPECT_EQ(Client.Sent.size(), 2u);

  Client.Sent.clear();
  // A first answer of 1 succeeds without a retry, so only one message is sent.
  Client.Answers = {1};
  std::fill_n(Window.Buffers().GetActualBuffer(MEASURE_MVV, 1), 2, 100.0f);
  Window.Buffers().SetBufferSize(MEASURE_MVV, 1, 1200);
  EXPECT_TRUE(Window.TrialSlots().Send(WM_LOAD_DEMO_DATA, MEASURE_MVV, 1));
  EXPECT_EQ(Client.Sent, (std::vector<TSentMessage>{{WM_LOAD_DEMO_DATA, MEASURE_MVV, 1}}));
  EXPECT_EQ(Window.Buffers().GetActualBuffer(MEASURE_MVV, 1)[0], 0.0f);  // a demonstration is evaluated afresh
  // The demonstration limit takes the sample count of 1200 that the slot held before the send.
  EXPECT_EQ(Window.Run().State().DemoLimit, 1200);
}

TEST_F(Buffers, BestTrialByEachKindsCriterion) {
  struct TCase {
    short Kind;
    std::size_t Index;
  };
  // The trial with the larger criterion wins although its leading value is smaller.
  for (const TCase c : {TCase{MEASURE_DFC, 10}, TCase{MEASURE_PLETHY, 14}, TCase{MEASURE_SHUTTER, 3}}) {
    // All three slots get the same values first, so only the two changed entries decide.
    for (short slot = 0; slot < 3; ++slot)
      std::fill_n(Window.Buffers().GetActualBuffer(c.Kind, slot), TParamListTables::GetNumberOfParams(c.Kind), 1.0f);
    Window.Buffers().GetActualBuffer(c.Kind, 0)[0] = 9.0f;
    // Slot 2 wins on its criterion of 5 against 1, although slot 0 leads with 9. TrialOrder holds
    // slot numbers counted from one, hence 3.
    Window.Buffers().GetActualBuffer(c.Kind, 2)[c.Index] = 5.0f;
    Window.TrialSlots().SearchTheBest(c.Kind);
    EXPECT_EQ(Window.TrialSet().TrialOrder[0], 3) << "kind " << c.Kind;
  }
  // FVC ranks by FVC + FEV1: 4 + 3 beats 5 + 1.
  float* first = Window.Buffers().GetActualBuffer(MEASURE_FVC, 0);
  float* second = Window.Buffers().GetActualBuffer(MEASURE_FVC, 1);
  first[0] = 5.0f;
  first[2] = 1.0f;
  second[0] = 4.0f;
  second[2] = 3.0f;
  Window.TrialSlots().SearchTheBest(MEASURE_FVC);
  // Slot 1 wins with 4 + 3 = 7 over 5 + 1 = 6 and is reported as 2.
  EXPECT_EQ(Window.TrialSet().TrialOrder[0], 2);
}

// Two box trials with the same sGaw (2.26): the first without a vital
// capacity, so without TLC, RV/TLC and the values after them; the second,
// after a VC, with them. The tie goes to the trial that measured more, so
// the one with a TLC is shown and kept; with equal measures the earlier.
TEST_F(Buffers, ATieGoesToTheTrialThatMeasuredMore) {
  const auto count = static_cast<std::size_t>(TParamListTables::GetNumberOfParams(MEASURE_PLETHY));
  const auto trial = [&](short slot, bool withTlc) {
    float* values = Window.Buffers().GetActualBuffer(MEASURE_PLETHY, slot);
    std::fill_n(values, count, 1.0f);
    values[14] = 2.26f;  // sGaw
    if (!withTlc)
      values[0] = values[2] = values[3] = 0.0f;  // TLC, RV, RV/TLC
  };
  const struct {
    const char* Name;
    bool First, Second;
    short Best;
  } cases[] = {
      {"only the later has a TLC", false, true, 2},
      {"only the earlier has a TLC", true, false, 1},
      {"both have one", true, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    trial(0, c.First);
    trial(1, c.Second);
    // Slot 2 is all zeros and must rank last as 0.
    std::fill_n(Window.Buffers().GetActualBuffer(MEASURE_PLETHY, 2), count, 0.0f);
    Window.TrialSlots().SearchTheBest(MEASURE_PLETHY);
    // With Best 2 the order is {2, 1, 0}; with Best 1 it is {1, 2, 0}.
    EXPECT_EQ(Window.TrialSet().TrialOrder, (std::array<short, 3>{c.Best, static_cast<short>(3 - c.Best), 0}));
  }
}

class RollOver : public Buffers {
protected:
  RollOver() {
    // The roll-over runs only for a stored test, shown unchanged, whose actual FVC record is
    // non-zero; the fixture sets all three.
    Window.WindowState().StoredTest = true;
    LoadTrial(MEASURE_FVC, 0, 4.0f, 100);
    // Note 1 holds the actual test's note, which a roll-over moves into note 2.
    Window.Notes().SetNote(1, "after salbutamol");
    // The storage subsystem answers a restore by loading the kind's stored
    // results; this examination holds an FVC and a VC test.
    Client.OnMessage = [this](unsigned msg, TParam1 kind, TParam2) {
      if (msg == WM_RESTORE_BACKUP && kind == MEASURE_VC)
        LoadTrial(MEASURE_VC, 0, 3.2f, 80);
    };
  }
};

TEST_F(RollOver, FirstTestMakesTheStoredOneThePrevious) {
  // A predicted algorithm and patient data let the roll-over compute fresh reference values and
  // record the algorithm as PreAlgorithm.
  TPredicted predicted("", 0, 1.0f);
  predicted.PredictedAlgorithm = PREDICTED_CRAPO_HSU;
  Window.SetPredicted(&predicted);
  PREDICTED_DATA patient;
  patient.Age = 40;
  patient.Height = 175;
  patient.Weight = 70;
  patient.Sex = 1;
  Window.Data().SetPredictedData(patient);
  Window.TrialSlots().WatchHaveToCopyActualToPre();

  // Each stored kind is restored in turn. Only VC, which the client hook fills, is saved back, and
  // FVC, the kind the window was built with, comes last.
  const std::vector<TSentMessage> expected{
      {WM_RESTORE_BACKUP, MEASURE_VC, 0},     {WM_SAVE_BACKUP, MEASURE_VC, 0},
      {WM_RESTORE_BACKUP, MEASURE_MVV, 0},    {WM_RESTORE_BACKUP, MEASURE_DFC, 0},
      {WM_RESTORE_BACKUP, MEASURE_PLETHY, 0}, {WM_RESTORE_BACKUP, MEASURE_SHUTTER, 0},
      {WM_RESTORE_BACKUP, MEASURE_FVC, 0},
  };
  EXPECT_EQ(Client.Sent, expected);
  // The FVC trial moves from slot 0 to slot 3 together with its sample count.
  EXPECT_EQ(Window.Buffers().GetActualBuffer(MEASURE_FVC, 3)[0], 4.0f);
  EXPECT_EQ(Window.Buffers().GetActualBuffer(MEASURE_FVC, 0)[0], 0.0f);
  EXPECT_EQ(Window.Buffers().GetBufferSize(MEASURE_FVC, 3), 100);
  EXPECT_EQ(Window.Buffers().GetActualBuffer(MEASURE_VC, 3)[0], 3.2f);
  EXPECT_EQ(Window.Buffers().GetActualBuffer(MEASURE_VC, 0)[0], 0.0f);
  EXPECT_EQ(Window.Notes().GetNoteText(2), "after salbutamol");
  EXPECT_TRUE(Window.Notes().IsNoteSet(2));
  EXPECT_EQ(Window.Notes().GetNoteText(1), "");
  EXPECT_EQ(Window.WindowState().PreAlgorithm, PREDICTED_CRAPO_HSU);
  EXPECT_EQ(Window.IndexReads, 1);
  // The predicted values are computed afresh for the new actual test.
  EXPECT_NE(Window.Buffers().GetRefBuffer(MEASURE_FVC, 0)[0], 0.0f);
}

TEST_F(RollOver, WithoutAnActualNoteThePreviousNoteIsEmptied) {
  // An empty actual note leaves the previous note empty and unset rather than keeping the older
  // text.
  Window.Notes().SetNote(2, "an older note");
  Window.Notes().SetNote(1, "");
  Window.TrialSlots().WatchHaveToCopyActualToPre();
  EXPECT_EQ(Window.Notes().GetNoteText(2), "");
  EXPECT_FALSE(Window.Notes().IsNoteSet(2));
  EXPECT_EQ(Window.Notes().GetNoteText(1), "");
}

TEST_F(RollOver, AnExistingPreviousResultStaysAndTheActualIsCleared) {
  // A non-zero previous FVC record already exists, so nothing is copied: PreAlgorithm stays -1 and
  // the index is not read. The actual slots are still cleared and all seven messages still go out.
  std::fill_n(Window.Buffers().GetActualBuffer(MEASURE_FVC, 3), 19, 3.0f);
  Window.TrialSlots().WatchHaveToCopyActualToPre();
  EXPECT_EQ(Window.Buffers().GetActualBuffer(MEASURE_FVC, 3)[0], 3.0f);
  EXPECT_EQ(Window.Buffers().GetActualBuffer(MEASURE_FVC, 0)[0], 0.0f);
  EXPECT_EQ(Window.Buffers().GetBufferSize(MEASURE_FVC, 0), 0);
  EXPECT_EQ(Window.Buffers().GetActualBuffer(MEASURE_VC, 3)[0], 0.0f);
  EXPECT_EQ(Window.Buffers().GetActualBuffer(MEASURE_VC, 0)[0], 0.0f);
  EXPECT_EQ(Window.Notes().GetNoteText(1), "after salbutamol");
  EXPECT_EQ(Window.WindowState().PreAlgorithm, -1);
  EXPECT_EQ(Window.IndexReads, 0);
  EXPECT_EQ(Client.Sent.size(), 7u);
}

TEST_F(RollOver, NothingHappensUnlessAStoredTestIsShownUnchanged) {
  // Each guard alone blocks the roll-over: a changed test, a test that is not stored, and an empty
  // actual FVC value.
  Window.WindowState().Dirty = true;
  Window.TrialSlots().WatchHaveToCopyActualToPre();
  Window.WindowState().Dirty = false;
  Window.WindowState().StoredTest = false;
  Window.TrialSlots().WatchHaveToCopyActualToPre();
  Window.WindowState().StoredTest = true;
  Window.Buffers().GetActualBuffer(MEASURE_FVC, 0)[0] = 0.0f;
  Window.TrialSlots().WatchHaveToCopyActualToPre();
  EXPECT_TRUE(Client.Sent.empty());
  EXPECT_EQ(Window.Buffers().GetBufferSize(MEASURE_FVC, 0), 100);
  EXPECT_EQ(Window.Buffers().GetActualBuffer(MEASURE_FVC, 3)[0], 0.0f);
}

// Flow varies by 0.75 to 1.49; a nasal pressure by 0.50 to 0.99 on its
// own draw. The shutter's pressure grows with the flow it was measured at
// (pressure = resistance x flow), so that a varied trial keeps the
// recording's resistance.
TEST_F(Buffers, DemonstrationCurvesVaryWithinTheirRanges) {
  const struct {
    short Mode;
    int LeastPressure, MostPressure;
    std::size_t PressureSteps;
  } cases[] = {{MEASURE_SHUTTER, 75, 149, 75u}, {MEASURE_RHINO, 50, 99, 50u}};
  // Shutter pressure follows the flow factor, so it has as many steps as flow. Rhino pressure
  // comes from its own 50-step draw.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Mode);
    Window.Commands().SetShownKind(c.Mode);
    ASSERT_TRUE(Window.TrialSlots().AllocateSpiroBuffer(0, c.Mode, false));
    std::set<int> flowPercents;
    std::set<int> pressurePercents;
    // The test expects 3000 seeds to hit every percent step, so the sets show both the bounds and
    // the step count.
    for (unsigned seed = 0; seed < 3000; ++seed) {
      float* flow = Window.Buffers().GetSpiroFlowBuffer(0);
      float* pressure = Window.Buffers().GetSpiroPressureBuffer(0);
      std::fill_n(flow, 6010, 1.0f);
      for (int i = 0; i < 6; ++i)
        pressure[i] = i % 2 && c.Mode == MEASURE_SHUTTER ? 5000.0f : 100.0f;
      // Only the first four samples count; samples 4 and 5 show that nothing beyond the count
      // changes.
      Window.Buffers().SetBufferSize(c.Mode, 0, 4);
      Window.TrialSlots().SeedRandom(seed);
      Window.TrialSlots().DoRandom(0);
      flowPercents.insert(static_cast<int>(std::lround(flow[0] * 100.0f)));
      pressurePercents.insert(static_cast<int>(std::lround(pressure[0])));
      // One factor applies to the whole trial, so sample 3 equals sample 0.
      ASSERT_EQ(flow[0], flow[3]);
      ASSERT_EQ(flow[4], 1.0f) << "beyond the count";
      ASSERT_EQ(pressure[2], pressure[0]);
      ASSERT_EQ(pressure[4], 100.0f) << "beyond the count";
      if (c.Mode == MEASURE_SHUTTER) {
        ASSERT_EQ(pressure[1], 5000.0f) << "a closure marker is no pressure";
        ASSERT_EQ(pressure[3], 5000.0f);
        // Starting from pressure 100 and flow 1, pressure/100 equals the flow factor, e.g. a
        // factor of 1.20 gives 120.
        ASSERT_FLOAT_EQ(pressure[0] / 100.0f, flow[0]) << "the resistance stays the recording's";
      }
    }
    EXPECT_EQ(*flowPercents.begin(), 75);
    EXPECT_EQ(*flowPercents.rbegin(), 149);
    EXPECT_EQ(flowPercents.size(), 75u);
    EXPECT_EQ(*pressurePercents.begin(), c.LeastPressure);
    EXPECT_EQ(*pressurePercents.rbegin(), c.MostPressure);
    EXPECT_EQ(pressurePercents.size(), c.PressureSteps);
  }
}

TEST_F(Buffers, DemonstrationVariationByMode) {
  Window.Commands().SetShownKind(MEASURE_RHINO);
  ASSERT_TRUE(Window.TrialSlots().AllocateSpiroBuffer(1, MEASURE_RHINO, false));
  Window.Buffers().GetSpiroPressureBuffer(1)[0] = 5000.0f;
  Window.Buffers().SetBufferSize(MEASURE_RHINO, 1, 1);
  Window.TrialSlots().SeedRandom(1);
  Window.TrialSlots().DoRandom(1);
  EXPECT_LT(Window.Buffers().GetSpiroPressureBuffer(1)[0], 5000.0f);  // rhinomanometry has no markers

  Window.Commands().SetShownKind(MEASURE_PLETHY);
  ASSERT_TRUE(Window.TrialSlots().AllocateSpiroBuffer(0, MEASURE_PLETHY, false));
  Window.Buffers().GetSpiroFlowBuffer(0)[0] = 2.0f;
  Window.Buffers().SetBufferSize(MEASURE_PLETHY, 0, 1);
  // The plethysmograph is not varied, so the flow stays 2.0.
  Window.TrialSlots().DoRandom(0);
  EXPECT_EQ(Window.Buffers().GetSpiroFlowBuffer(0)[0], 2.0f);

  // Seeded once: two draws in a row differ somewhere.
  Window.Commands().SetShownKind(MEASURE_FVC);
  ASSERT_TRUE(Window.TrialSlots().AllocateSpiroBuffer(0, MEASURE_FVC, false));
  Window.Buffers().SetBufferSize(MEASURE_FVC, 0, 1);
  std::set<float> factors;
  for (int run = 0; run < 10; ++run) {
    // The flow is reset each run, so any difference comes from successive draws of the generator
    // seeded above, not from compounding.
    Window.Buffers().GetSpiroFlowBuffer(0)[0] = 1.0f;
    Window.TrialSlots().DoRandom(0);
    factors.insert(Window.Buffers().GetSpiroFlowBuffer(0)[0]);
  }
  EXPECT_GT(factors.size(), 1u);
}

TEST_F(Buffers, NotesAreCutAndStandInWhenEmpty) {
  Window.Notes().SetNote(1, "");
  // An empty actual note reads back as text 84 and an empty previous note as text 85, while
  // IsNoteSet stays false.
  EXPECT_EQ(Window.Notes().GetNoteText(1), Texts.LoadStringA(84));
  EXPECT_FALSE(Window.Notes().IsNoteSet(1));
  Window.Notes().SetNote(2, "");
  EXPECT_EQ(Window.Notes().GetNoteText(2), Texts.LoadStringA(85));
  Window.Notes().SetNote(2, "pre");
  EXPECT_EQ(Window.Notes().GetNoteText(2), "pre");
  EXPECT_TRUE(Window.Notes().IsNoteSet(2));

  const std::string long70(70, 'x');
  Window.Notes().SetNote(0, long70);
  // 70 bytes are cut to 60, both in storage and in what is shown.
  EXPECT_EQ(Window.Notes().GetNoteText(0), std::string(60, 'x'));
  EXPECT_EQ(Window.ShownNotes.back(), std::string(60, 'x'));
  // A character is never split: 59 letters and a two-byte letter make 61 bytes.
  Window.Notes().SetNote(1, std::string(59, 'a') + "\xC3\xA9");
  EXPECT_EQ(Window.Notes().GetNoteText(1), std::string(59, 'a'));

  // While printing, a note is stored but not shown; index 3 lies outside the notes and is ignored.
  Window.WindowState().Printing = true;
  Window.Notes().SetNote(0, "while printing");
  EXPECT_EQ(Window.ShownNotes.size(), 1u);
  EXPECT_EQ(Window.Notes().GetNoteText(0), "while printing");
  Window.Notes().SetNote(3, "ignored");
  EXPECT_EQ(Window.Notes().GetNoteText(3), "");
}

}  // namespace
