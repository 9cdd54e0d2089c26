/*
 * Checks the core's accessors on the fixture's FVC core: the result and reference buffers each
 * kind and slot answers, which curve buffers an allocation makes and how a second allocation
 * reuses them, counts, loop bounds, dates and times read back, the length limit of the format
 * strings, the parameter tables by kind, the checks for held results, and the trials read back
 * through a const core. Most tests write through one accessor and read through another, so a
 * change to the storage behind them shows up as a mismatch here. The fixture's teardown fails any
 * test that leaves a user message unread.
 */
#include "measure/tests/MeasureCoreFixture.h"

#include "measure/core/WindowTrials.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace {

using Accessors = MeasureCoreTest;

// Slot -1 answers the same buffer as slot 0, the four slots are distinct, and slots 0 to 2 share
// one reference buffer while slot 3 has its own.
TEST_F(Accessors, ResultArraysShareSlotsAsStorageExpects) {
  for (const short kind : StoredKinds) {
    EXPECT_EQ(Core.Buffers().GetActualBuffer(kind, -1), Core.Buffers().GetActualBuffer(kind, 0));
    std::set<float*> slots;
    for (short slot = 0; slot < 4; ++slot)
      slots.insert(Core.Buffers().GetActualBuffer(kind, slot));
    EXPECT_EQ(slots.size(), 4u) << "kind " << kind;
    EXPECT_EQ(Core.Buffers().GetRefBuffer(kind, 0), Core.Buffers().GetRefBuffer(kind, 1));
    EXPECT_EQ(Core.Buffers().GetRefBuffer(kind, 0), Core.Buffers().GetRefBuffer(kind, 2));
    EXPECT_NE(Core.Buffers().GetRefBuffer(kind, 0), Core.Buffers().GetRefBuffer(kind, 3));
    EXPECT_NE(Core.Buffers().GetRsdBuffer(kind), nullptr);
  }
  // The kinds' blocks do not overlap: writing FVC slot 3 leaves VC slot 0 alone.
  std::fill_n(Core.Buffers().GetActualBuffer(MEASURE_FVC, 3), 19, 7.0f);
  EXPECT_EQ(Core.Buffers().GetActualBuffer(MEASURE_VC, 0)[0], 0.0f);
  // Rhinomanometry, the first number past the kinds, and numbers far off.
  for (const short kind : {MEASURE_RHINO, static_cast<short>(KindTable.size()), short{-2}, short{100}}) {
    EXPECT_EQ(Core.Buffers().GetActualBuffer(kind, 0), nullptr);
    EXPECT_EQ(Core.Buffers().GetRefBuffer(kind, 0), nullptr);
    EXPECT_EQ(Core.Buffers().GetRsdBuffer(kind), nullptr);
  }
  // Unlike -1, slot 4 and slot -2 have no buffer at all.
  EXPECT_EQ(Core.Buffers().GetActualBuffer(MEASURE_FVC, 4), nullptr);
  EXPECT_EQ(Core.Buffers().GetActualBuffer(MEASURE_FVC, -2), nullptr);
}

// One row per kind and volume flag: which of the volume, pressure, box and mouth buffers an
// allocation of slot 1 must leave non-null.
struct TBufferSet {
  short Kind;
  bool WithVolume;
  bool Volume, Pressure, Box, Mouth;
};

TEST_F(Accessors, EachKindAllocatesItsBufferSet) {
  // Plethysmography gets volume, box and mouth buffers even without the flag; shutter and
  // rhinomanometry always get a pressure buffer but a volume buffer only with the flag.
  const TBufferSet sets[] = {
      {MEASURE_FVC, false, true, false, false, false},   {MEASURE_VC, true, true, false, false, false},
      {MEASURE_MVV, false, true, false, false, false},   {MEASURE_DFC, false, true, false, false, false},
      {MEASURE_PLETHY, false, true, false, true, true},  {MEASURE_SHUTTER, false, false, true, false, false},
      {MEASURE_SHUTTER, true, true, true, false, false}, {MEASURE_RHINO, false, false, true, false, false},
      {MEASURE_RHINO, true, true, true, false, false},   {MEASURE_CALIBRATION, false, true, false, false, false},
  };
  for (const TBufferSet& set : sets) {
    // A fresh core per row, made without a kind, so no earlier allocation carries over.
    TMeasureCore core(&Texts, &Client);
    EXPECT_EQ(core.Buffers().GetSpiroFlowBuffer(1), nullptr);
    ASSERT_TRUE(core.TrialSlots().AllocateSpiroBuffer(1, set.Kind, set.WithVolume));
    SCOPED_TRACE(testing::Message() << "kind " << set.Kind << " with volume " << set.WithVolume);
    EXPECT_NE(core.Buffers().GetSpiroFlowBuffer(1), nullptr);
    EXPECT_EQ(core.Buffers().GetSpiroVolumeBuffer(1) != nullptr, set.Volume);
    EXPECT_EQ(core.Buffers().GetSpiroPressureBuffer(1) != nullptr, set.Pressure);
    // The rhinomanometry pressure accessor answers the very pointer of the spirometry one, whether
    // or not it is null.
    EXPECT_EQ(core.Buffers().GetRhinoPressureBuffer(1), core.Buffers().GetSpiroPressureBuffer(1));
    EXPECT_EQ(core.Buffers().GetSpiroBoxPressureBuffer(1) != nullptr, set.Box);
    EXPECT_EQ(core.Buffers().GetSpiroMouthPressureBuffer(1) != nullptr, set.Mouth);
    EXPECT_EQ(core.Buffers().GetSpiroFlowBuffer(0), nullptr);  // only the slot asked for
  }
  // No allocation may report a message.
  EXPECT_TRUE(Sink.Messages.empty());
}

TEST_F(Accessors, ASecondAllocationKeepsThePointersAndZeroesAllSamples) {
  ASSERT_TRUE(Core.TrialSlots().AllocateSpiroBuffer(2, MEASURE_PLETHY, false));
  float* const flow = Core.Buffers().GetSpiroFlowBuffer(2);
  float* const box = Core.Buffers().GetSpiroBoxPressureBuffer(2);
  // The test relies on each plethysmography curve holding at least 6010 samples.
  std::fill_n(flow, 6010, 1.5f);
  std::fill_n(box, 6010, -2.0f);
  ASSERT_TRUE(Core.TrialSlots().AllocateSpiroBuffer(2, MEASURE_PLETHY, false));
  EXPECT_EQ(Core.Buffers().GetSpiroFlowBuffer(2), flow);
  EXPECT_EQ(Core.Buffers().GetSpiroBoxPressureBuffer(2), box);
  EXPECT_TRUE(std::all_of(flow, flow + 6010, [](float v) { return v == 0.0f; }));
  EXPECT_TRUE(std::all_of(box, box + 6010, [](float v) { return v == 0.0f; }));
}

TEST_F(Accessors, CountsLoopBoundsDatesAndTimesReadBackAsStored) {
  // A count set in slot 3 does not spill into slot 2, and kind 9 lies outside the table.
  Core.Buffers().SetBufferSize(MEASURE_CALIBRATION, 3, 1234);
  EXPECT_EQ(Core.Buffers().GetBufferSize(MEASURE_CALIBRATION, 3), 1234);
  EXPECT_EQ(Core.Buffers().GetBufferSize(MEASURE_CALIBRATION, 2), 0);
  Core.Buffers().SetBufferSize(9, 0, 5);  // outside the table: ignored
  EXPECT_EQ(Core.Buffers().GetBufferSize(9, 0), 0);

  // Loop bounds are kept per slot; slot 0, never set, still reads 0.
  Core.PlethysmographState().SetBeginResistanceLoop(1, 10);
  Core.PlethysmographState().SetEndResistanceLoop(1, 20);
  Core.PlethysmographState().SetBeginTGVLoop(1, 30);
  Core.PlethysmographState().SetEndTGVLoop(1, 40);
  EXPECT_EQ(Core.PlethysmographState().GetBeginResistanceLoop(1), 10);
  EXPECT_EQ(Core.PlethysmographState().GetEndResistanceLoop(1), 20);
  EXPECT_EQ(Core.PlethysmographState().GetBeginTGVLoop(1), 30);
  EXPECT_EQ(Core.PlethysmographState().GetEndTGVLoop(1), 40);
  EXPECT_EQ(Core.PlethysmographState().GetBeginResistanceLoop(0), 0);

  Core.Stamp().SetMeasureDate(MEASURE_RHINO, 2, 1999, 12, 31);
  unsigned short year = 0, month = 0, day = 0;
  Core.Stamp().GetMeasureDate(MEASURE_RHINO, 2, &year, &month, &day);
  EXPECT_EQ(year, 1999);
  EXPECT_EQ(month, 12);
  EXPECT_EQ(day, 31);

  Core.Trials(MEASURE_FVC).Moments.Times[0].Hundredths = 42;
  Core.Stamp().SetMeasureTime(MEASURE_FVC, 0, 23, 59, 58);
  unsigned short hour = 0, minute = 0, second = 0;
  Core.Stamp().GetMeasureTime(MEASURE_FVC, 0, &hour, &minute, &second);
  EXPECT_EQ(hour, 23);
  EXPECT_EQ(minute, 59);
  EXPECT_EQ(second, 58);
  EXPECT_EQ(Core.Trials(MEASURE_FVC).Moments.Times[0].Hundredths, 42);  // never set by the accessors
}

TEST_F(Accessors, PicturesAreCutToTheirField) {
  Core.Stamp().SetDateFormatStr("DD/MM/YYYY");
  EXPECT_STREQ(Core.Stamp().GetDateFormatStr(), "DD/MM/YYYY");
  Core.Stamp().SetTimeFormatStr("HH:MM:SS and a good deal more");
  EXPECT_STREQ(Core.Stamp().GetTimeFormatStr(), "HH:MM:SS and a good");  // 19 characters and the terminator
}

TEST_F(Accessors, ParameterTablesByKind) {
  // The parameter counts of kinds 0 to 5, in kind order.
  const short counts[] = {19, 5, 2, 13, 19, 5};
  for (short kind = 0; kind < 6; ++kind)
    EXPECT_EQ(TParamListTables::GetNumberOfParams(kind), counts[kind]);
  // Rhinomanometry keeps a table of its own, the others are no kind: none
  // has a parameter block, and none is answered with another kind's.
  const auto pastTheTable = static_cast<short>(KindTable.size());
  for (const short other : {MEASURE_RHINO, pastTheTable, short{-1}, MEASURE_CALIBRATION, MEASURE_ZERO}) {
    EXPECT_THROW(TParamListTables::GetNumberOfParams(other), std::out_of_range) << other;
    EXPECT_THROW(TParamListTables::GetParamStr(other), std::out_of_range) << other;
    EXPECT_THROW(TParamListTables::GetUnitStr(other), std::out_of_range) << other;
    EXPECT_THROW(Core.Tables().GetParamStruct(other), std::out_of_range) << other;
  }
  // The parameter blocks lie end to end: VC starts after FVC's 19 records, and the shutter after
  // 19 + 5 + 2 + 13 + 19 = 58.
  EXPECT_EQ(Core.Tables().GetParamStruct(MEASURE_VC), Core.Tables().GetParamStruct(MEASURE_FVC) + 19);
  EXPECT_EQ(Core.Tables().GetParamStruct(MEASURE_SHUTTER), Core.Tables().GetParamStruct(MEASURE_FVC) + 58);

  // A name and its unit travel together.
  struct TPair {
    short Kind;
    std::size_t Index;
    std::string_view Name, Unit;
  };
  // Each row gives a kind, an index into its table, and the name and unit expected there.
  const TPair pairs[] = {
      {0, 0, "FVC", "[L]"},          {0, 3, "FEV*0,5/IVC", "[%]"}, {0, 7, "PEF", "[L/s]"},
      {0, 12, "FET", "[s]"},         {0, 18, "FIF*25-75%", "[L/s]"}, {1, 4, "SVC", "[L]"},
      {2, 0, "MVV", "[L/min]"},      {2, 1, "MVV*f", "[1/min]"},   {3, 9, "Tlco", "[mmol/min*kPa]"},
      {3, 10, "Klco", "[mmol/min*kPa*L]"}, {3, 11, "BHtime", "[s]"}, {4, 4, "Raw", "[kPa*s/L]"},
      {4, 8, "sRaw", "[kPa*s]"},     {4, 11, "Gaw", "[L/kPa*s]"}, {4, 14, "sGaw", "[/kPa*s]"},
      {4, 18, "W", "[mW]"},          {5, 3, "Gaw", "[L/kPa*s]"},  {5, 4, "Rfreq", "[1/min]"},
  };
  for (const TPair& pair : pairs) {
    EXPECT_EQ(TParamListTables::GetParamStr(pair.Kind)[pair.Index], pair.Name);
    EXPECT_EQ(TParamListTables::GetUnitStr(pair.Kind)[pair.Index], pair.Unit) << pair.Name;
  }
  // Every unit table has as many entries as its kind has parameters.
  for (short kind = 0; kind < 6; ++kind)
    EXPECT_EQ(TParamListTables::GetUnitStr(kind).size(), static_cast<std::size_t>(counts[kind]));
}

TEST_F(Accessors, WasAResultLooksOnlyAtTheLeadingValue) {
  // Values 1 to 18 are filled, so only the leading value of each slot is left at zero.
  for (short slot = 0; slot < 4; ++slot)
    std::fill_n(Core.Buffers().GetActualBuffer(MEASURE_FVC, slot) + 1, 18, 3.0f);
  EXPECT_FALSE(Core.TrialSlots().WasKind(MEASURE_FVC, 4));
  // With slot 2's leading value set, asking with 3 answers true while 2, 0 and -1 still answer
  // false.
  Core.Buffers().GetActualBuffer(MEASURE_FVC, 2)[0] = 0.5f;
  EXPECT_TRUE(Core.TrialSlots().WasKind(MEASURE_FVC, 3));
  EXPECT_FALSE(Core.TrialSlots().WasKind(MEASURE_FVC, 2));
  EXPECT_FALSE(Core.TrialSlots().WasKind(MEASURE_FVC, 0));
  EXPECT_FALSE(Core.TrialSlots().WasKind(MEASURE_FVC, -1));
  Core.Buffers().GetActualBuffer(MEASURE_SHUTTER, 0)[0] = 1.0f;
  EXPECT_TRUE(Core.TrialSlots().WasKind(MEASURE_SHUTTER, 1));
  EXPECT_FALSE(Core.TrialSlots().WasKind(MEASURE_VC, 4));

  EXPECT_FALSE(Core.TrialSlots().WasRHINO());
  // Rhinomanometry is found by a sample count, here 1 in slot 3, not by a result value.
  Core.Buffers().SetBufferSize(MEASURE_RHINO, 3, 1);
  EXPECT_TRUE(Core.TrialSlots().WasRHINO());
}

// File > Print asks whether any kind holds a result in its first three
// slots: each stored kind alone is enough, and rhinomanometry by its curve.
TEST_F(Accessors, AResultOfEveryKindCountsAsOneToPrint) {
  EXPECT_FALSE(Core.TrialSlots().HoldsAnyResult(3));
  // Each kind's leading value is reset before the next, so every kind must prove a result on its
  // own.
  for (const short kind : {MEASURE_FVC, MEASURE_VC, MEASURE_MVV, MEASURE_DFC, MEASURE_PLETHY, MEASURE_SHUTTER}) {
    float& leading = Core.Buffers().GetActualBuffer(kind, 2)[0];
    leading = 1.0f;
    EXPECT_TRUE(Core.TrialSlots().HoldsAnyResult(3)) << kind;
    EXPECT_FALSE(Core.TrialSlots().HoldsAnyResult(2)) << kind;
    leading = 0.0f;
  }
  Core.Buffers().SetBufferSize(MEASURE_RHINO, 3, 1);
  EXPECT_TRUE(Core.TrialSlots().HoldsAnyResult(3));
}

// A kind's trials are the window's, read as one value: each slot's record
// and moment, the shown kind's order and drawn slot, and the row its test
// reports; the sample counts stay the link's. The FVC reports the best
// trial's record with the largest FVC (4.6, trial 1) and the largest FEV1
// (3.5, trial 2) of the trials named, and FEV1/FVC of those:
// 3.5 / 4.6 = 76.09 %.
TEST_F(Accessors, AKindsTrialsAreReadAsOneValue) {
  TKindTrials& written = Core.Trials(MEASURE_FVC);
  // Writes a trial's FVC at index 0, its FEV1 at index 2 and their percentage at index 6.
  const auto blow = [&](std::size_t slot, float fvc, float fev1) {
    written.Records[slot][0] = fvc;
    written.Records[slot][2] = fev1;
    written.Records[slot][6] = fev1 / fvc * 100.0f;
  };
  blow(0, 4.6f, 3.3f);
  blow(1, 4.3f, 3.5f);
  // The sample count goes to the link data, yet reads back through the core's buffers below.
  Core.Data().SampleCount[MEASURE_FVC][1] = 60;
  written.Moments.Dates[1] = {2026, 3, 12};
  written.Moments.Times[1] = {31, 9, 0, 15};
  // The order puts trial 1 first; ActualSlot still answers 0.
  Core.TrialSet().TrialOrder = {1, 2, 0};
  Core.TrialSet().DrawnSlot = 1;
  // VC slot 3, which the checks below reach as PreviousSlot.
  Core.Trials(MEASURE_VC).Records[3][0] = 2.0f;

  // Everything below is read through a const core, so the const accessors are the ones checked.
  const TMeasureCore& reader = Core;
  const TKindTrials& fvc = reader.Trials(MEASURE_FVC);
  EXPECT_EQ(fvc.Records[1][0], 4.3f);
  EXPECT_EQ(reader.Buffers().GetBufferSize(MEASURE_FVC, 1), 60);
  EXPECT_TRUE(reader.Stamp().IsDated(MEASURE_FVC, 1));
  EXPECT_EQ(fvc.Moments.Dates[1].Year, 2026);
  EXPECT_EQ(fvc.Moments.Times[1].Minute, 31);
  EXPECT_EQ(reader.TrialSet().ActualSlot(), 0u);
  EXPECT_EQ(reader.TrialSet().DrawnSlot, 1);
  EXPECT_TRUE(fvc.HoldsResult(1));
  EXPECT_FALSE(fvc.HoldsResult(2));
  const TMeasureData::TParameterRecord reported = reader.Reported().ReportedRecord(MEASURE_FVC);
  EXPECT_FLOAT_EQ(reported[0], 4.6f);
  EXPECT_FLOAT_EQ(reported[2], 3.5f);
  EXPECT_NEAR(reported[6], 76.09f, 0.005f);

  const TKindTrials& vc = reader.Trials(MEASURE_VC);
  EXPECT_TRUE(vc.HoldsResult(TKindTrials::PreviousSlot));
  EXPECT_TRUE(vc.HoldsAnyResult());
  // Rhinomanometry holds no result, since nothing was written to its trials.
  EXPECT_FALSE(reader.Trials(MEASURE_RHINO).HoldsAnyResult());
}

}  // namespace
