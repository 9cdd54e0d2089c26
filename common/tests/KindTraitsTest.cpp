// Each test kind's traits as the kinds are defined: FVC, VC and MVV are the
// spirometer's manoeuvres, DFC the diffusion unit's single breath, the body
// box, the shutter and rhinomanometry each their own head's; FVC is the
// forced expiration and VC's IVC the reference the others are related
// to. Each kind is opened by its own menu command, and all but
// rhinomanometry are kept in the measurement tables. The calibration and
// the transient modes are no test kind and answer false throughout.

#include "common/ByMode.h"
#include "common/KindTraits.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

namespace {

struct TKindCase {
  short Kind;
  const char* Name;
  bool Spirometric;
  bool DiffusionUnit;
  bool BodyBox;
  bool ShutterHead;
  bool Rhinomanometer;
  bool ForcedExpiration;
  bool ReferenceIvc;
  bool Stored;
  unsigned Command;
};

constexpr TKindCase KindCases[] = {
    // kind, name: spirometric, diffusion unit, body box, shutter head,
    // rhinomanometer, forced expiration, reference IVC, stored, command
    {MEASURE_FVC, "FVC", true, false, false, false, false, true, false, true, CM_MEASURE_FVC},
    {MEASURE_VC, "VC", true, false, false, false, false, false, true, true, CM_MEASURE_VC},
    {MEASURE_MVV, "MVV", true, false, false, false, false, false, false, true, CM_MEASURE_MVV},
    {MEASURE_DFC, "DFC", false, true, false, false, false, false, false, true, CM_MEASURE_DFC},
    {MEASURE_PLETHY, "PLETHY", false, false, true, false, false, false, false, true, CM_MEASURE_PLETHY},
    {MEASURE_SHUTTER, "SHUTTER", false, false, false, true, false, false, false, true, CM_MEASURE_SHUTTER},
    {MEASURE_RHINO, "RHINO", false, false, false, false, true, false, false, false, CM_MEASURE_RHINO},
    {MEASURE_CALIBRATION, "CALIBRATION", false, false, false, false, false, false, false, false, 0},
    {MEASURE_ZERO, "ZERO", false, false, false, false, false, false, false, false, 0},
    {MEASURE_SERVICE, "SERVICE", false, false, false, false, false, false, false, false, 0},
    {MEASURE_PORT_TEST, "PORT_TEST", false, false, false, false, false, false, false, false, 0},
    {-2, "-2", false, false, false, false, false, false, false, false, 0},
    {8, "8", false, false, false, false, false, false, false, false, 0},
};

TEST(KindTraits, EachKindAnswersAsItIsDefined) {
  for (const TKindCase& c : KindCases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(IsSpirometric(c.Kind), c.Spirometric);
    EXPECT_EQ(RunsOnDiffusionUnit(c.Kind), c.DiffusionUnit);
    EXPECT_EQ(RunsInBodyBox(c.Kind), c.BodyBox);
    EXPECT_EQ(RunsOnShutterHead(c.Kind), c.ShutterHead);
    EXPECT_EQ(RunsOnRhinomanometer(c.Kind), c.Rhinomanometer);
    EXPECT_EQ(IsForcedExpiration(c.Kind), c.ForcedExpiration);
    EXPECT_EQ(GivesReferenceIvc(c.Kind), c.ReferenceIvc);
    EXPECT_EQ(IsStoredKind(c.Kind), c.Stored);
    EXPECT_EQ(KindTraits(c.Kind).Command, c.Command);
    if (c.Command != 0) {
      EXPECT_EQ(KindOfCommand(c.Command), c.Kind);
    }
  }
}

TEST(KindTraits, CommandsOfNoKindOpenNone) {
  for (const unsigned command : {0u, CM_MEASURE_MENU, CM_CALIBRATION, CM_MEASURE_FVC - 1, CM_MEASURE_SHUTTER + 1})
    EXPECT_FALSE(KindOfCommand(command)) << command;
}

TEST(KindTraits, EveryKindHasItsOwnCaptionAndDemonstrationFile) {
  for (std::size_t a = 0; a < KindTable.size(); ++a) {
    EXPECT_NE(KindTable[a].CaptionText, 0) << a;
    EXPECT_FALSE(KindTable[a].DemoFile.empty()) << a;
    for (std::size_t b = a + 1; b < KindTable.size(); ++b) {
      EXPECT_NE(KindTable[a].CaptionText, KindTable[b].CaptionText) << a << " " << b;
      EXPECT_NE(KindTable[a].DemoFile, KindTable[b].DemoFile) << a << " " << b;
      EXPECT_NE(KindTable[a].DemoFileText, KindTable[b].DemoFileText) << a << " " << b;
    }
  }
}


// Two kinds sharing a table, a flag or a place in a save would store one
// test over the other.
TEST(KindTraits, EveryKindKeepsItsOwnTableFlagAndSlot) {
  for (std::size_t a = 0; a < KindTable.size(); ++a) {
    EXPECT_FALSE(KindTable[a].TableFile.empty()) << a;
    EXPECT_NE(KindTable[a].MeetFlag, 0) << a;
    EXPECT_EQ(KindTable[a].StoreSlot >= 0, KindTable[a].Stored) << a;
    for (std::size_t b = a + 1; b < KindTable.size(); ++b) {
      EXPECT_NE(KindTable[a].TableFile, KindTable[b].TableFile) << a << " " << b;
      EXPECT_NE(KindTable[a].Table, KindTable[b].Table) << a << " " << b;
      EXPECT_EQ(KindTable[a].MeetFlag & KindTable[b].MeetFlag, 0) << a << " " << b;
      if (KindTable[a].Stored && KindTable[b].Stored) {
        EXPECT_NE(KindTable[a].StoreSlot, KindTable[b].StoreSlot) << a << " " << b;
      }
    }
  }
}

// A row is complete when it states every fact a kind is asked for; each case
// takes a complete row and clears one fact. The stored kinds' facts are
// asked of the stored kinds alone.
TEST(KindTraits, ARowThatLacksAFactNamesIt) {
  struct TCase {
    const char* What;
    TKindTraits Row;
    TKindFact Missing;
  };
  const auto fvcWith = [](auto change) {
    TKindTraits row = KindTable[MEASURE_FVC];
    change(row);
    return row;
  };
  const auto rhinoWith = [](auto change) {
    TKindTraits row = KindTable[MEASURE_RHINO];
    change(row);
    return row;
  };
  const TCase cases[] = {
      {"FVC as it stands", KindTable[MEASURE_FVC], TKindFact::None},
      {"rhinomanometry as it stands", KindTable[MEASURE_RHINO], TKindFact::None},
      {"no instrument", fvcWith([](TKindTraits& r) { r.Instrument = TKindInstrument::None; }), TKindFact::Instrument},
      {"no sequence", fvcWith([](TKindTraits& r) { r.Sequence = TKindSequence::None; }), TKindFact::Sequence},
      {"no calibration", fvcWith([](TKindTraits& r) { r.Calibration = TKindCalibration::None; }),
       TKindFact::Calibration},
      {"no command", fvcWith([](TKindTraits& r) { r.Command = 0; }), TKindFact::Command},
      {"no caption", fvcWith([](TKindTraits& r) { r.CaptionText = 0; }), TKindFact::Caption},
      {"no demonstration text", fvcWith([](TKindTraits& r) { r.DemoFileText = 0; }), TKindFact::DemoFile},
      {"no table name", fvcWith([](TKindTraits& r) { r.TableName = {}; }), TKindFact::Table},
      {"no table number", fvcWith([](TKindTraits& r) { r.Table = -1; }), TKindFact::Table},
      {"no examination flag", fvcWith([](TKindTraits& r) { r.MeetFlag = 0; }), TKindFact::MeetFlag},
      {"a replayed log never written", fvcWith([](TKindTraits& r) { r.WrittenLog = {}; }), TKindFact::WrittenLog},
      {"a written log never replayed", rhinoWith([](TKindTraits& r) { r.WrittenLog = "Bad\\Rhino.%03d"; }),
       TKindFact::WrittenLog},
      {"stored without a short name", fvcWith([](TKindTraits& r) { r.ShortName = {}; }), TKindFact::ShortName},
      {"stored without a place in a save", fvcWith([](TKindTraits& r) { r.StoreSlot = -1; }), TKindFact::StoreSlot},
      {"a place in a save but not stored", rhinoWith([](TKindTraits& r) { r.StoreSlot = 6; }), TKindFact::StoreSlot},
      {"stored without a work file's name", fvcWith([](TKindTraits& r) { r.WorkFileSuffix = {}; }),
       TKindFact::WorkFileSuffix},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(MissingKindFact(c.Row), c.Missing) << c.What;
}

// The per-mode arrays hold the kinds and, after them, the calibration; the
// modes that are no kind answer as none (no sequence, no section of their own).
TEST(KindTraits, TheModesThatAreNoKindStateNoKindsFacts) {
  EXPECT_EQ(MeasureModeCount, KindTable.size() + 1);
  for (const short mode : {MEASURE_CALIBRATION, MEASURE_ZERO, MEASURE_SERVICE, MEASURE_PORT_TEST}) {
    EXPECT_EQ(KindTraits(mode).Sequence, TKindSequence::None) << mode;
    EXPECT_EQ(KindTraits(mode).Calibration, TKindCalibration::None) << mode;
    EXPECT_EQ(MissingKindFact(KindTraits(mode)), TKindFact::Instrument) << mode;
  }
}

}  // namespace

namespace {

// The stored layouts (work files, parameter lists, the tables of a folder)
// keep the stored kinds' blocks in the order FVC, VC, MVV, DFC, body box,
// shutter, numbered 0 to 5: a kind's stored index is that block's number.
TEST(KindTraits, AStoredKindsIndexIsItsBlockInTheStoredLayouts) {
  const std::array<short, 6> blocks{MEASURE_FVC, MEASURE_VC, MEASURE_MVV, MEASURE_DFC, MEASURE_PLETHY, MEASURE_SHUTTER};
  ASSERT_EQ(StoredKinds.size(), blocks.size());
  for (std::size_t block = 0; block < blocks.size(); ++block) {
    EXPECT_EQ(StoredKinds[block], blocks[block]) << block;
    EXPECT_EQ(StoredIndex(blocks[block]), block) << blocks[block];
  }
}

TEST(KindTraits, AKindThatIsNotStoredHasNoStoredIndex) {
  for (const short kind :
       {MEASURE_RHINO, MEASURE_CALIBRATION, MEASURE_ZERO, short{-1}, static_cast<short>(KindTable.size())})
    EXPECT_THROW(static_cast<void>(StoredIndex(kind)), std::out_of_range) << kind;
}

}  // namespace
