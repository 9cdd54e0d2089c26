#pragma once

// Every test kind has a fixed order of parameters. A parameter's index
// counts from 0 in that order, and the same index is used by the
// predicted-value tables, the result records, the parameter list and the
// ini sections "Index of Parameters", "Merge Index By Parameter" and
// "Params Struct".

#include "common/KindTraits.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// The kinds with a parameter block: the stored kinds (rhinomanometry keeps
// its own).
inline constexpr short TEST_KIND_COUNT = static_cast<short>(StoredKindCount);
inline constexpr short MAX_PARAMETER_COUNT = 19;

inline constexpr short FVC_PARAMETER_COUNT = 19;
inline constexpr short VC_PARAMETER_COUNT = 5;
inline constexpr short MVV_PARAMETER_COUNT = 2;
inline constexpr short DFC_PARAMETER_COUNT = 13;
inline constexpr short PLETHY_PARAMETER_COUNT = 19;
inline constexpr short SHUTTER_PARAMETER_COUNT = 5;

// In the order of the stored kinds (StoredKinds), as the blocks below.
inline constexpr std::array<short, TEST_KIND_COUNT> ParameterCounts{
    FVC_PARAMETER_COUNT,    VC_PARAMETER_COUNT,     MVV_PARAMETER_COUNT,
    DFC_PARAMETER_COUNT,    PLETHY_PARAMETER_COUNT, SHUTTER_PARAMETER_COUNT};

inline constexpr std::array<std::string_view, FVC_PARAMETER_COUNT> FvcParameterNames{
    "FVC",       "FEV*0,5", "FEV*1,0", "FEV*0,5/IVC", "FEV*0,5/FVC", "FEV*1,0/IVC", "FEV*1,0/FVC",
    "PEF",       "FEF*25-75%", "MEF*75%", "MEF*50%", "MEF*25%",     "FET",         "MTT",
    "FIVC",      "FIV*0,5", "FIV*1,0", "PIF",         "FIF*25-75%"};

inline constexpr std::array<std::string_view, VC_PARAMETER_COUNT> VcParameterNames{"IVC", "IRV", "ERV", "TV",
                                                                                   "SVC"};

inline constexpr std::array<std::string_view, MVV_PARAMETER_COUNT> MvvParameterNames{"MVV", "MVV*f"};

inline constexpr std::array<std::string_view, DFC_PARAMETER_COUNT> DfcParameterNames{
    "TLC", "IVC", "IRV", "ERV", "TV", "RV", "RV/TLC", "FRC", "FRC/TLC", "Tlco", "Klco", "BHtime", "WOV"};

inline constexpr std::array<std::string_view, PLETHY_PARAMETER_COUNT> PlethyParameterNames{
    "TLC", "TGV", "RV",  "RV/TLC", "Raw", "Rin",  "Rex",  "Req",  "sRaw", "sRin",
    "sRex", "Gaw", "Gin", "Gex",    "sGaw", "sGin", "sGex", "Rfreq", "W"};

inline constexpr std::array<std::string_view, SHUTTER_PARAMETER_COUNT> ShutterParameterNames{"Raw", "Rin", "Rex",
                                                                                             "Gaw", "Rfreq"};

// The unit text of every parameter, in the same order as the names. MVV
// is a ventilation in litres per minute, its rate in breaths per minute.
inline constexpr std::array<std::string_view, FVC_PARAMETER_COUNT> FvcParameterUnits{
    "[L]",   "[L]",   "[L]",   "[%]", "[%]", "[%]", "[%]", "[L/s]", "[L/s]", "[L/s]",
    "[L/s]", "[L/s]", "[s]",   "[s]", "[L]", "[L]", "[L]", "[L/s]", "[L/s]"};

inline constexpr std::array<std::string_view, VC_PARAMETER_COUNT> VcParameterUnits{"[L]", "[L]", "[L]", "[L]",
                                                                                   "[L]"};

inline constexpr std::array<std::string_view, MVV_PARAMETER_COUNT> MvvParameterUnits{"[L/min]", "[1/min]"};

inline constexpr std::array<std::string_view, DFC_PARAMETER_COUNT> DfcParameterUnits{
    "[L]", "[L]", "[L]", "[L]", "[L]", "[L]", "[%]", "[L]", "[%]", "[mmol/min*kPa]", "[mmol/min*kPa*L]", "[s]",
    "[L]"};

inline constexpr std::array<std::string_view, PLETHY_PARAMETER_COUNT> PlethyParameterUnits{
    "[L]",      "[L]",       "[L]",       "[%]",       "[kPa*s/L]", "[kPa*s/L]", "[kPa*s/L]",
    "[kPa*s/L]", "[kPa*s]",  "[kPa*s]",   "[kPa*s]",   "[L/kPa*s]", "[L/kPa*s]", "[L/kPa*s]",
    "[/kPa*s]", "[/kPa*s]",  "[/kPa*s]",  "[1/min]",   "[mW]"};

inline constexpr std::array<std::string_view, SHUTTER_PARAMETER_COUNT> ShutterParameterUnits{
    "[kPa*s/L]", "[kPa*s/L]", "[kPa*s/L]", "[L/kPa*s]", "[1/min]"};

// What the layers read of a kind's block besides its names and units.
struct TParameterBlock {
  std::span<const std::string_view> Names;
  std::span<const std::string_view> Units;
  // The decimals of a value, and the parameters (a bit per index) that are
  // ratios or rates in whole numbers.
  int Decimals = 2;
  std::uint32_t WholeValues = 0;
  // The settings file's key of a parameter is its name, with this suffix
  // on the parameters (a bit per index) whose names another kind's block
  // uses too.
  std::string_view KeySuffix;
  std::uint32_t SuffixedKeys = 0;
  // A trial measures its TLC only from an IVC, so without one its other
  // values are the result: any value of the record counts, not its
  // leading one alone.
  bool AnyValueIsResult = false;
  // The trials are ranked by the sum of these values (the first index
  // alone when the second is negative).
  std::array<short, 2> RankedBy{0, -1};
};

inline constexpr std::array<TParameterBlock, TEST_KIND_COUNT> ParameterBlockTable{{
    // FVC: the ratios FEV0.5/IVC ... FEV1/FVC are whole; ranked by FVC + FEV1.
    {.Names = FvcParameterNames,
     .Units = FvcParameterUnits,
     .Decimals = 2,
     .WholeValues = 1U << 3 | 1U << 4 | 1U << 5 | 1U << 6,
     .KeySuffix = {},
     .SuffixedKeys = 0,
     .AnyValueIsResult = false,
     .RankedBy = {0, 2}},
    {.Names = VcParameterNames,
     .Units = VcParameterUnits,
     .Decimals = 2,
     .WholeValues = 0,
     .KeySuffix = {},
     .SuffixedKeys = 0,
     .AnyValueIsResult = false,
     .RankedBy = {0, -1}},
    {.Names = MvvParameterNames,
     .Units = MvvParameterUnits,
     .Decimals = 1,
     .WholeValues = 0,
     .KeySuffix = {},
     .SuffixedKeys = 0,
     .AnyValueIsResult = false,
     .RankedBy = {0, -1}},
    // DFC: RV/TLC and FRC/TLC are whole; IVC ... TV are also the VC's;
    // ranked by Klco.
    {.Names = DfcParameterNames,
     .Units = DfcParameterUnits,
     .Decimals = 2,
     .WholeValues = 1U << 6 | 1U << 8,
     .KeySuffix = " (DFC)",
     .SuffixedKeys = 1U << 1 | 1U << 2 | 1U << 3 | 1U << 4,
     .AnyValueIsResult = false,
     .RankedBy = {10, -1}},
    // The body box: RV/TLC, Rfreq and W are whole; TLC, RV and RV/TLC are
    // also the diffusion test's; ranked by sGaw.
    {.Names = PlethyParameterNames,
     .Units = PlethyParameterUnits,
     .Decimals = 2,
     .WholeValues = 1U << 3 | 1U << 17 | 1U << 18,
     .KeySuffix = " (PL)",
     .SuffixedKeys = 1U << 0 | 1U << 2 | 1U << 3,
     .AnyValueIsResult = true,
     .RankedBy = {14, -1}},
    // The shutter: Rfreq is whole; every name is also the body box's;
    // ranked by Gaw.
    {.Names = ShutterParameterNames,
     .Units = ShutterParameterUnits,
     .Decimals = 2,
     .WholeValues = 1U << 4,
     .KeySuffix = " (SH)",
     .SuffixedKeys = (1U << SHUTTER_PARAMETER_COUNT) - 1,
     .AnyValueIsResult = false,
     .RankedBy = {3, -1}},
}};

// A table sized by the kinds but written one row short compiles with an
// empty row: the kind would show and store no values.
static_assert([] {
  for (std::size_t kind = 0; kind < ParameterBlockTable.size(); ++kind)
    if (ParameterCounts[kind] == 0 || ParameterBlockTable[kind].Names.size() != std::size_t(ParameterCounts[kind]))
      return false;
  return true;
}(), "every stored kind has its parameter count and a block of as many names");

// The block of a test kind; an empty one for another kind.
constexpr TParameterBlock ParameterBlock(short kind) {
  return IsStoredKind(kind) ? ParameterBlockTable[StoredIndex(kind)] : TParameterBlock{};
}

// The names of a test kind's block, in index order; empty for another kind.
constexpr std::span<const std::string_view> ParameterNames(short kind) { return ParameterBlock(kind).Names; }

// The parameter count of a test kind, 0 for another kind.
constexpr short ParameterCount(short kind) {
  return IsStoredKind(kind) ? ParameterCounts[StoredIndex(kind)] : short{0};
}

// The unit texts of a test kind's block, in index order; empty for another kind.
constexpr std::span<const std::string_view> ParameterUnits(short kind) { return ParameterBlock(kind).Units; }

// The decimals a parameter's value is shown with: 2 for an index outside
// the block or another kind.
constexpr int ParameterDecimals(short kind, short index) {
  const TParameterBlock block = ParameterBlock(kind);
  if (index >= 0 && index < 32 && (block.WholeValues >> index & 1U) != 0)
    return 0;
  return block.Decimals;
}

// The settings file's key suffix of a parameter: empty for most.
constexpr std::string_view ParameterKeySuffix(short kind, short index) {
  const TParameterBlock block = ParameterBlock(kind);
  return index >= 0 && index < 32 && (block.SuffixedKeys >> index & 1U) != 0 ? block.KeySuffix : std::string_view{};
}

// The flags, positions and other per-parameter blocks of all kinds stand
// one after another in the order of the stored kinds: 63 entries, FVC first.
inline constexpr short ALL_PARAMETER_COUNT = FVC_PARAMETER_COUNT + VC_PARAMETER_COUNT + MVV_PARAMETER_COUNT +
                                             DFC_PARAMETER_COUNT + PLETHY_PARAMETER_COUNT +
                                             SHUTTER_PARAMETER_COUNT;

// Where a kind's block starts among the 63 entries; -1 for another kind.
constexpr short ParameterOffset(short kind) {
  if (!IsStoredKind(kind))
    return -1;
  short offset = 0;
  for (std::size_t before = 0; before < StoredIndex(kind); ++before)
    offset = static_cast<short>(offset + ParameterCounts[before]);
  return offset;
}

// Whether a result record of a test kind (its ParameterCount values, or
// null) holds a result. The leading value marks one; a body-box trial
// measures its TLC only from an IVC, so without one its TGV and its
// resistances are the result and any of its values counts (AnyValueIsResult).
inline bool RecordHoldsResult(short kind, const float* values) {
  if (values == nullptr || !IsStoredKind(kind))
    return false;
  const short count = ParameterBlock(kind).AnyValueIsResult ? ParameterCount(kind) : short{1};
  for (short k = 0; k < count; ++k)
    if (values[k] != 0.0f)
      return true;
  return false;
}

// Whether the record of a trial makes the window's results unsaved: a
// body-box record holding any value (as above), another kind's leading
// value of at least 0.01.
inline bool RecordCountsAsResult(short kind, const float* values) {
  if (ParameterBlock(kind).AnyValueIsResult)
    return RecordHoldsResult(kind, values);
  return values != nullptr && values[0] >= 0.01f;
}
