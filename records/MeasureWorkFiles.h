#pragma once

// The work files of the spirometric kinds: each holds the whole current
// result of its kind as the measurement window shows it (four trial slots
// with dates, times, parameters and curves, then the window's choice of
// actual trials, and for the plethysmograph the loop bounds), so that the
// window can leave a kind and come back to it, and the save can take the
// chosen trial from it. The three stage sets of a provocation examination
// have exactly the same layout.
//
// Layout (little-endian, no header): four blocks of date and time (six
// 32-bit words) and N actual, N reference and N residual-SD floats; four
// curve blocks of a 32-bit count and its samples (flow; SHUTTER then
// pressure; PLETHY then box and mouth pressure); three 16-bit actual-trial
// numbers; PLETHY: the four 32-bit loop bounds of slots 0 to 2; then the
// seal of common/FileSeal.h over all of it, so that a changed byte is
// found whichever value it changed, a parameter as much as a count. Files
// written before the seal end at the loop bounds and are read as they
// stand.
//
// A file is checked whole before anything of it reaches the window; a
// short or damaged one is named with its kind in a message and read as
// missing.

#include "records/MeasureAccess.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TMessage;

// A work or stage file taken apart.
struct TWorkFileImage {
  struct TTrial {
    std::array<std::uint32_t, 3> Date{};  // year, month, day
    std::array<std::uint32_t, 3> Time{};  // hour, minute, second
    std::vector<float> Actual, Reference, Rsd;
  };
  struct TCurve {
    std::vector<float> Flow, Pressure, BoxPressure, MouthPressure;
    int Count() const { return static_cast<int>(Flow.size()); }
  };
  struct TLoops {
    std::int32_t ResistanceBegin = 0, ResistanceEnd = 0, TgvBegin = 0, TgvEnd = 0;
  };

  short Kind = 0;
  std::array<TTrial, 4> Trials;
  std::array<TCurve, 4> Curves;
  std::array<std::int16_t, 3> TrialOrder{};
  std::array<TLoops, 3> Loops;  // PLETHY only

  // The slot of the first actual trial, 0 when none is chosen.
  int SelectedSlot() const { return TrialOrder[0] > 0 ? TrialOrder[0] - 1 : 0; }
  // The loop bounds of a slot; none for the comparison's slot.
  TLoops LoopsOf(std::size_t slot) const { return slot < Loops.size() ? Loops[slot] : TLoops{}; }

  // The result records and moments of the slots as a window holds them.
  TKindTrials KindTrials() const;

  std::string ToBytes() const;
  // Nothing, with `error` naming the fault, when the bytes are not a whole
  // file of the kind.
  static std::optional<TWorkFileImage> FromBytes(short kind, std::string_view bytes, std::string& error);
  // The bytes of a trial section of the kind (1,008 for FVC).
  static std::size_t TrialSectionSize(short kind);
};

// The trial of a kind that the database keeps: the values its test
// reports, with the moment, the samples and the loop bounds of its chosen
// trial.
struct TKeptTrial {
  TWorkFileImage::TTrial Trial;
  TWorkFileImage::TCurve Curve;
  TWorkFileImage::TLoops Loops;
};

class TMeasureWorkFiles {
public:
  // The file names of a kind (FVC ... SHUTTER) and of a stage set (0-2).
  using TWorkName = std::function<std::filesystem::path(short kind)>;
  using TStageName = std::function<std::filesystem::path(int stage, short kind)>;

  TMeasureWorkFiles(TWorkName workName, TStageName stageName, TMessage* texts);

  // Writes the kind's file from the window; a kind without a result leaves
  // its file as it was (true). False, after a message, when the file cannot
  // be written: the older file is untouched. Rhinomanometry writes its own
  // file (RhinoWorkFile).
  bool WriteMeasureFile(TMeasureAccess& window, short kind);
  // Writes a kind's file as `image` holds it, as WriteMeasureFile does.
  bool WriteImage(const TWorkFileImage& image);
  // The rhinomanometry of its work file into the window, as it was
  // written; false when there is none (a damaged one named).
  bool ReadRhinoFile(TMeasureAccess& window);
  // Every slot from the file; with `full` also the actual trials, FEV/IVC
  // of FVC and the window's kind (those also when the file is missing).
  void ReadMeasureFile(TMeasureAccess& window, short kind, bool full);
  // The window changed its kind: part 0 the parameters of every slot, part
  // 1 the curves of the actual trial and of the comparison.
  void ReadMeasureFileForMode(TMeasureAccess& window, short kind, short part);
  // The actual trial of the kind's file into slot 0 with its moment, its
  // values those the test reports from its trials (the FVC's largest FVC
  // and FEV1 with the actual trial's flows): what the database keeps. Of
  // its work file, or of its file of a stage set (0 to 2).
  void ReadSelectedTrial(TMeasureAccess& window, short kind, std::optional<int> stage = std::nullopt);
  // The same trial as a value, the window left as it is; nothing when the
  // file is missing or damaged (a damaged one is named).
  std::optional<TKeptTrial> SelectedTrial(short kind, std::optional<int> stage = std::nullopt) const;
  // The actual trial of each stage file into slots 0, 1, 2.
  void ReadStageFiles(TMeasureAccess& window, short kind);

  // The kind's work file taken apart, saying nothing of a missing or
  // damaged one (its reader names that).
  std::optional<TWorkFileImage> Peek(short kind) const;
  // The trial of a file that the database keeps: the actual one, its
  // values those the test reports from its trials.
  static TWorkFileImage::TTrial ReportedTrial(short kind, const TWorkFileImage& image);
  static TKeptTrial KeptTrial(short kind, const TWorkFileImage& image);

  // The actual-trial numbers last written for a kind; the first of them is
  // the trial the database keeps (WM_GET_STORED_TRIAL).
  const std::array<std::int16_t, 3>& GetSelection(short kind) const;
  short GetStoredTrial(short kind) const;

  std::filesystem::path WorkFile(short kind) const { return WorkName(kind); }
  std::filesystem::path StageFile(int stage, short kind) const { return StageName(stage, kind); }

  // The FVC test in slot 0 came from the database: its FEV/IVC is the one
  // it was stored with, never one over a VC of the window's own tests.
  void KeepStoredFevPerIvc(const TMeasureAccess& window);

private:
  // The kind's work file, or its file of a stage set, taken apart; nothing
  // when it is missing, or damaged (then after a message naming it).
  std::optional<TWorkFileImage> Load(short kind, std::optional<int> stage = std::nullopt, bool report = true) const;
  // FEV/IVC of the window's own FVC trials over the VC trial of its VC
  // file; a stored FVC test keeps its own.
  void FevPerIvc(TMeasureAccess& window) const;

  TWorkName WorkName;
  TStageName StageName;
  TMessage* Texts;
  std::array<std::array<std::int16_t, 3>, MeasureLimits::SpiroKinds> TrialOrders{};
  std::optional<TSlotMoment> StoredFvc;  // the moment of the FVC test loaded from the database
};
