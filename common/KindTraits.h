#pragma once

// What each test kind is, as the kinds are defined: the instrument it runs
// on, the forced expiration, the slow vital capacity whose IVC the others
// refer to, the menu command that opens it, its caption, its demonstration
// file, its table and the examination's flag for it, its place in a save,
// its help pages, and whether its results are stored in the measurement
// tables. Code that asks what a kind is asks here rather than naming the
// kinds one by one. The calibration and the transient modes are no test
// kind: every answer is false, zero or empty for them.

#include "common/CommandNumbers.h"
#include "common/MeasureMode.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>

enum class TKindInstrument : unsigned char {
  None,
  // The flow head alone: forced and slow expiration, voluntary ventilation.
  Spirometer,
  // The flow head with the gas analyser: the single-breath diffusion test.
  DiffusionUnit,
  // The body plethysmograph, its flow head, shutter and box pressure.
  BodyBox,
  // The flow head with the shutter that closes during quiet breathing.
  ShutterHead,
  // The nasal head: flow and nasal pressure of each nostril.
  Rhinomanometer,
};

// The kind's part of a run and the way its window shows it: the sequence
// the run makes for it and its presentation. Every switch over it names
// every value, so a new value fails to compile until each place says what
// the kind does there.
enum class TKindSequence : unsigned char {
  None,
  Fvc,
  Vc,
  Mvv,
  Diffusion,
  Plethysmograph,
  Shutter,
  Rhinomanometry,
};

// The section of the settings a kind's calibration constants are read
// from: one of its own, or the one of the instrument that is installed.
enum class TKindCalibration : unsigned char {
  None,
  OfInstalledInstrument,
  Diffusion,
  Plethysmograph,
  Rhinomanometer,
};

struct TKindTraits {
  TKindInstrument Instrument = TKindInstrument::None;
  // The forced expiration: FEV1 and the back-extrapolated volume, the
  // trial drawn as a flow-volume loop beside its volume-time curve.
  bool ForcedExpiration = false;
  // The slow vital capacity, whose IVC is the reference of FEV1/IVC and of
  // the body box's volumes.
  bool GivesReferenceIvc = false;
  // Whether a trial counts depends on the other tests of the session (the
  // diffusion manoeuvre's inspiration against the session's largest vital
  // capacity): the order kept from before may have gone stale, and the
  // kind's trials are ranked again before they are shown or stored.
  bool RankedAgainstSession = false;
  // The results are kept in the kind's measurement table and work file,
  // with a parameter block of their own (rhinomanometry keeps its own).
  bool Stored = false;
  // Stated in every row, as the other facts without a default: a row
  // that leaves one out does not compile.
  TKindSequence Sequence;
  TKindCalibration Calibration;
  // The menu command that opens the kind in the measurement window.
  unsigned Command = 0;
  // The message number of the kind's caption.
  int CaptionText = 0;
  // The demonstration file replayed in the kind's place without an
  // instrument, and the message number that names it to the user.
  std::string_view DemoFile;
  int DemoFileText = 0;
  // The measure log replayed in the demonstration file's place when the
  // settings enable one; empty for the kinds that keep no log.
  std::string_view LogFile;
  // The pattern of the measure logs the kind writes under the home folder,
  // numbered from 1; empty for the kinds that keep no log.
  std::string_view WrittenLog;
  // The table that keeps the kind's results in the database folder: its
  // file, the name the table records of itself, and the number the engine
  // makes it by. Rhinomanometry's table has a layout of its own.
  std::string_view TableFile;
  std::string_view TableName;
  short Table = -1;
  // The examination's flag that says a test of the kind is stored with it.
  std::int32_t MeetFlag = 0;
  // The kind's short name: the browser's choice of tests, the provocation's
  // settings keys.
  std::string_view ShortName;
  // A provocation follows the kind's parameters from stage to stage.
  bool FollowedInProvocation = false;
  // The kind's place in a save: the stored kinds are written, and their
  // work files numbered, in this order; -1 for a kind without work files.
  short StoreSlot = -1;
  // The kind named after a message about its work file (" (FVC)"); empty
  // for a kind that keeps no work file.
  std::string_view WorkFileSuffix;
  // Help while the measurement window shows the kind: whether its commands
  // open the kind's page (the one of its menu command) rather than the
  // index, and the page of its before-and-after comparison (0: the index).
  bool CommandsShowKindHelp = false;
  int PrePostHelpContext = 0;
  // The bit of the instrument's hardware mode that says its head is
  // fitted; 0 for the kinds whose instrument is installed on its own.
  int HardwareModeBit = 0;
};

// One row per kind, in the order of the MEASURE_ values 0 to 6.
inline constexpr std::array<TKindTraits, 7> KindTable{{
    {.Instrument = TKindInstrument::Spirometer,
     .ForcedExpiration = true,
     .Stored = true,
     .Sequence = TKindSequence::Fvc,
     .Calibration = TKindCalibration::OfInstalledInstrument,
     .Command = CM_MEASURE_FVC,
     .CaptionText = 79,
     .DemoFile = "FvcDemo.bin",
     .DemoFileText = 39,
     .LogFile = "BadFvc.001",
     .WrittenLog = "Bad\\Fvc.%03d",
     .TableFile = "fvc.db",
     .TableName = "fvc",
     .Table = 1,
     .MeetFlag = 0x001,
     .ShortName = "FVC",
     .FollowedInProvocation = true,
     .StoreSlot = 0,
     .WorkFileSuffix = " (FVC)",
     .CommandsShowKindHelp = true,
     .PrePostHelpContext = 31},
    {.Instrument = TKindInstrument::Spirometer,
     .GivesReferenceIvc = true,
     .Stored = true,
     .Sequence = TKindSequence::Vc,
     .Calibration = TKindCalibration::OfInstalledInstrument,
     .Command = CM_MEASURE_VC,
     .CaptionText = 80,
     .DemoFile = "VcDemo.bin",
     .DemoFileText = 40,
     .LogFile = "BadVc.001",
     .WrittenLog = "Bad\\Vc.%03d",
     .TableFile = "vc.db",
     .TableName = "vc",
     .Table = 2,
     .MeetFlag = 0x002,
     .ShortName = "VC",
     .FollowedInProvocation = true,
     .StoreSlot = 1,
     .WorkFileSuffix = " (VC)",
     .CommandsShowKindHelp = true,
     .PrePostHelpContext = 32},
    {.Instrument = TKindInstrument::Spirometer,
     .Stored = true,
     .Sequence = TKindSequence::Mvv,
     .Calibration = TKindCalibration::OfInstalledInstrument,
     .Command = CM_MEASURE_MVV,
     .CaptionText = 81,
     .DemoFile = "MvvDemo.bin",
     .DemoFileText = 41,
     .LogFile = "BadMvv.001",
     .WrittenLog = "Bad\\Mvv.%03d",
     .TableFile = "mvv.db",
     .TableName = "mvv",
     .Table = 3,
     .MeetFlag = 0x004,
     .ShortName = "MVV",
     .FollowedInProvocation = true,
     .StoreSlot = 2,
     .WorkFileSuffix = " (MVV)",
     .CommandsShowKindHelp = true,
     .PrePostHelpContext = 33},
    {.Instrument = TKindInstrument::DiffusionUnit,
     .RankedAgainstSession = true,
     .Stored = true,
     .Sequence = TKindSequence::Diffusion,
     .Calibration = TKindCalibration::Diffusion,
     .Command = CM_MEASURE_DFC,
     .CaptionText = 426,
     .DemoFile = "DfcDemo.bin",
     .DemoFileText = 470,
     .LogFile = {},
     .WrittenLog = {},
     .TableFile = "dfc.db",
     .TableName = "dfc",
     .Table = 8,
     .MeetFlag = 0x200,
     .ShortName = "DFC",
     .StoreSlot = 3,
     .WorkFileSuffix = " (DFC)",
     .CommandsShowKindHelp = true,
     .PrePostHelpContext = 97},
    {.Instrument = TKindInstrument::BodyBox,
     .Stored = true,
     .Sequence = TKindSequence::Plethysmograph,
     .Calibration = TKindCalibration::Plethysmograph,
     .Command = CM_MEASURE_PLETHY,
     .CaptionText = 475,
     .DemoFile = "PlDemo.bin",
     .DemoFileText = 82,
     .LogFile = "BadPlethy.001",
     .WrittenLog = "Bad\\Plethy.%03d",
     .TableFile = "pl.db",
     .TableName = "pl",
     .Table = 10,
     .MeetFlag = 0x800,
     .ShortName = "PL",
     .FollowedInProvocation = true,
     .StoreSlot = 5,
     .WorkFileSuffix = " (PLETHY)",
     .CommandsShowKindHelp = true,
     .PrePostHelpContext = 91},
    {.Instrument = TKindInstrument::ShutterHead,
     .Stored = true,
     .Sequence = TKindSequence::Shutter,
     .Calibration = TKindCalibration::OfInstalledInstrument,
     .Command = CM_MEASURE_SHUTTER,
     .CaptionText = 474,
     .DemoFile = "ShDemo.bin",
     .DemoFileText = 481,
     .LogFile = {},
     .WrittenLog = {},
     .TableFile = "sh.db",
     .TableName = "sh",
     .Table = 9,
     .MeetFlag = 0x400,
     .ShortName = "SH",
     .FollowedInProvocation = true,
     .StoreSlot = 4,
     .WorkFileSuffix = " (SHUTTER)",
     .HardwareModeBit = 4},
    {.Instrument = TKindInstrument::Rhinomanometer,
     .Sequence = TKindSequence::Rhinomanometry,
     .Calibration = TKindCalibration::Rhinomanometer,
     .Command = CM_MEASURE_RHINO,
     .CaptionText = 404,
     .DemoFile = "RinoDemo.bin",
     .DemoFileText = 409,
     .LogFile = {},
     .WrittenLog = {},
     .TableFile = "rhino.db",
     .TableName = "rhino",
     .Table = 7,
     .MeetFlag = 0x080,
     .ShortName = {},
     .WorkFileSuffix = " (RHINO)",
     .CommandsShowKindHelp = true,
     .HardwareModeBit = 1},
}};

// Whether a number is one of the kinds of the table (an int, as a help
// context or a stored field may carry any number).
constexpr bool IsTestKind(int kind) { return kind >= 0 && static_cast<std::size_t>(kind) < KindTable.size(); }

constexpr TKindTraits KindTraits(short kind) {
  return IsTestKind(kind) ? KindTable[static_cast<std::size_t>(kind)] : TKindTraits{};
}

// The kind a menu command opens, or none.
constexpr std::optional<short> KindOfCommand(unsigned command) {
  for (std::size_t kind = 0; kind < KindTable.size(); ++kind)
    if (command != 0 && KindTable[kind].Command == command)
      return static_cast<short>(kind);
  return std::nullopt;
}

// FVC, VC and MVV: the spirometer's own manoeuvres.
constexpr bool IsSpirometric(short kind) { return KindTraits(kind).Instrument == TKindInstrument::Spirometer; }
constexpr bool RunsOnDiffusionUnit(short kind) { return KindTraits(kind).Instrument == TKindInstrument::DiffusionUnit; }
constexpr bool RunsInBodyBox(short kind) { return KindTraits(kind).Instrument == TKindInstrument::BodyBox; }
constexpr bool RunsOnShutterHead(short kind) { return KindTraits(kind).Instrument == TKindInstrument::ShutterHead; }
constexpr bool RunsOnRhinomanometer(short kind) { return KindTraits(kind).Instrument == TKindInstrument::Rhinomanometer; }
constexpr bool IsForcedExpiration(short kind) { return KindTraits(kind).ForcedExpiration; }
constexpr bool GivesReferenceIvc(short kind) { return KindTraits(kind).GivesReferenceIvc; }
constexpr bool RankedAgainstSession(short kind) { return KindTraits(kind).RankedAgainstSession; }
constexpr bool IsStoredKind(short kind) { return KindTraits(kind).Stored; }
// A finished trial of the kind waits in a work file until Save: the stored
// kinds' files, and rhinomanometry's of its own layout: the kinds whose row
// names a work file.
constexpr bool KeepsWorkFile(short kind) { return !KindTraits(kind).WorkFileSuffix.empty(); }

// The kinds stored in the measurement tables, in the table's order. A
// stored kind's place among them (StoredIndex) indexes the per-kind blocks
// of the work files, the parameter lists and the tables of a folder; a
// stored kind added at the end of the table takes the next place and moves
// no other kind's block.
inline constexpr std::size_t StoredKindCount = [] {
  std::size_t count = 0;
  for (const TKindTraits& row : KindTable)
    count += row.Stored ? 1 : 0;
  return count;
}();

inline constexpr std::array<short, StoredKindCount> StoredKinds = [] {
  std::array<short, StoredKindCount> kinds{};
  std::size_t next = 0;
  for (std::size_t kind = 0; kind < KindTable.size(); ++kind)
    if (KindTable[kind].Stored)
      kinds.at(next++) = static_cast<short>(kind);
  return kinds;
}();

// The place of a stored kind among the stored kinds. A kind that is not
// stored has none and throws, rather than reaching another kind's block.
constexpr std::size_t StoredIndex(short kind) {
  for (std::size_t index = 0; index < StoredKinds.size(); ++index)
    if (StoredKinds[index] == kind)
      return index;
  throw std::out_of_range("a kind that is not stored has no stored index");
}

// The stored kinds in the order a save writes them (their StoreSlot).
inline constexpr std::array<short, StoredKindCount> StoreOrder = [] {
  std::array<short, StoredKindCount> order{};
  for (const short kind : StoredKinds)
    order.at(static_cast<std::size_t>(KindTable[static_cast<std::size_t>(kind)].StoreSlot)) = kind;
  return order;
}();

// The facts a kind's row must state. A row that leaves one out would make
// its kind answer as no kind, or as another, where that fact is asked.
enum class TKindFact : unsigned char {
  None,
  Instrument,
  Sequence,
  Calibration,
  Command,
  Caption,
  DemoFile,
  Table,
  MeetFlag,
  WrittenLog,  // a kind that replays a log writes one, and only such a kind
  ShortName,   // the stored kinds
  StoreSlot,   // the stored kinds
  WorkFileSuffix,  // the stored kinds
};

// The first fact `row` leaves out; TKindFact::None for a complete row.
constexpr TKindFact MissingKindFact(const TKindTraits& row) {
  if (row.Instrument == TKindInstrument::None)
    return TKindFact::Instrument;
  if (row.Sequence == TKindSequence::None)
    return TKindFact::Sequence;
  if (row.Calibration == TKindCalibration::None)
    return TKindFact::Calibration;
  if (row.Command == 0)
    return TKindFact::Command;
  if (row.CaptionText == 0)
    return TKindFact::Caption;
  if (row.DemoFile.empty() || row.DemoFileText == 0)
    return TKindFact::DemoFile;
  if (row.TableFile.empty() || row.TableName.empty() || row.Table < 0)
    return TKindFact::Table;
  if (row.MeetFlag == 0)
    return TKindFact::MeetFlag;
  if (row.LogFile.empty() != row.WrittenLog.empty())
    return TKindFact::WrittenLog;
  if (row.Stored && row.ShortName.empty())
    return TKindFact::ShortName;
  if (row.Stored != (row.StoreSlot >= 0))
    return TKindFact::StoreSlot;
  if (row.Stored && row.WorkFileSuffix.empty())
    return TKindFact::WorkFileSuffix;
  return TKindFact::None;
}

// Instantiated for each row: a row that lacks a fact stops the build with
// the kind's number and the fact in this template's arguments.
template <std::size_t Kind, TKindFact Missing>
struct TKindRowComplete {
  static_assert(Missing == TKindFact::None, "the kind's row lacks the fact named in TKindRowComplete<kind, fact>");
  static constexpr bool Value = true;
};

template <const auto& Table, std::size_t... Kinds>
constexpr bool KindRowsComplete(std::index_sequence<Kinds...>) {
  return (TKindRowComplete<Kinds, MissingKindFact(Table[Kinds])>::Value && ...);
}

template <const auto& Table>
constexpr bool KindRowsComplete() {
  return KindRowsComplete<Table>(std::make_index_sequence<std::tuple_size_v<std::remove_cvref_t<decltype(Table)>>>{});
}

static_assert(KindRowsComplete<KindTable>());
