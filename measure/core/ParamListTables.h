#pragma once

// What the parameter list shows: the evaluated trials of the current test
// kind beside their predicted values, or the actual result beside the
// previous one, with the lines below them about trials the link cut short
// or the standards do not accept; and each kind's parameters as the list
// and the printouts name, order and show them.

#include "measure/results/ParamsStruct.h"
#include "measure/run/LinkCutTrials.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class TMeasureCore;

class TParamListTables {
public:
  // Borrows the window, which owns the tables and its list.
  explicit TParamListTables(TMeasureCore& core) : Core(core) { ParamsStruct.fill(1); }
  TParamListTables(const TParamListTables&) = delete;
  TParamListTables& operator=(const TParamListTables&) = delete;

  // Refills the list as the window shows it now.
  void UpdateParamListBox();
  // The test results of the current kind into the list: the shown trials
  // beside the predicted values.
  void WriteParamsTable();
  // The actual result beside the previous one.
  void WritePrePostParamsTable();

  // Whether the trial now in the slot (0 to 2) of the kind was ended by the link.
  bool TrialCutByLink(short kind, short slot) const;
  // The text that says so, naming the trial (1 to 3) and why.
  std::string LinkCutText(short slot) const;
  // The text of a trial cut for `cause`, which kept its values (`kept`, the
  // kinds whose points were measured whole) or is no result.
  static int CutTextNumber(TLinkCutTrials::TCause cause, bool kept) {
    constexpr int CutByLink = 9455, SensorAtEnd = 9463, CutByLinkNoResult = 9464, CutAtSensorEnd = 9465;
    if (cause == TLinkCutTrials::TCause::Sensor)
      return kept ? CutAtSensorEnd : SensorAtEnd;
    return kept ? CutByLink : CutByLinkNoResult;
  }
  // A line below the list about a trial (1 to 3): it found no breath, or
  // it gave no result to store.
  static constexpr int TrialNoBreathText = 9453, TrialNoResultText = 9456;
  void ListTrialLine(int textNumber, short trial);
  // A line below the list about a trial (1 to 3) kept whole while the line
  // damaged some of its frames: how many failed their check, and how many
  // samples were filled in from their neighbours.
  static constexpr int TrialRepairedText = 9457;
  void ListRepairedTrial(short trial, std::uint64_t rejectedFrames, std::uint64_t filledInSamples);

  // --- Each stored kind's parameters (another number throws std::out_of_range)

  static short GetNumberOfParams(short kind);
  // The list's order of the kind's parameters; empty without a list.
  std::span<const short> GetIndexBuffer(short kind) const;
  unsigned* GetParamStruct(short kind);
  static std::span<const std::string_view> GetParamStr(short kind);
  static std::span<const std::string_view> GetUnitStr(short kind);

  // Which parameters are shown and printed (nonzero: shown): every kind's
  // block in kind order, as the ini section "Params Struct" keeps them.
  TParamFlags ParamsStruct{};

  // --- What the list takes from the trials it shows for other kinds, and
  // what an evaluation leaves beside its records for the list

  // The IVC of the actual VC trial, which a body-box start needs and the
  // box's evaluation reads, L.
  float ReferenceIvc = 0.0f;
  // The RV of the actual box trial, beside its TLC (the box state's Shared), L.
  float ReferenceRv = 0.0f;
  // The back-extrapolated volume of each slot's FVC, L.
  std::array<float, 4> LostVolume{};
  // What the curve view marks as the start, L.
  float DisplayedStartVolume = 0.0f;

private:
  // A line below the list, where the list is shown.
  void PutLine(const std::string& line);

  TMeasureCore& Core;
};
