#pragma once

// Loading a stored examination back into its windows, as the current test
// or as the comparison beside it, and a stored audiogram into the
// audiometer. Spirometric tests also go to their kind's work file (for a
// provocation examination to its stage file), from where the window's
// later reloads take them.

#include "common/KindTraits.h"
#include "common/ProvocationSeries.h"
#include "records/MeasuredConditions.h"
#include "records/MeasureWorkFiles.h"
#include "records/RecordWindows.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TMeasureIndex;
class TMessage;
struct MEET_INFORMATION;

class TExaminationLoader {
public:
  static constexpr short AsCurrent = 1;
  static constexpr short AsComparison = 2;

  TExaminationLoader(TMeasureIndex& index, TMeasureWorkFiles& workFiles, TRecordWindows& windows, TMessage* texts);

  // Every test of the examination of the date and time texts.
  short LoadMeasurement(std::string_view date, std::string_view time, short loadKind);
  short LoadSpiroRecord(short kind, short n, std::string_view date, std::string_view time, short loadKind);
  short LoadPlethyRecord(short slot, short& count);
  void MoveToStageFile(short kind, const MEET_INFORMATION& information);
  short LoadRhinoRecord(std::string_view date, std::string_view time, short loadKind);
  short LoadAudioRecord(std::string_view date, std::string_view time, int slot);

  // The notes handed to the measurement window: 1 the current test, 2 the
  // comparison.
  std::array<std::string, 3> Notes;
  bool PrePostPending = false;
  // The stored kinds the last examination loaded brought into the
  // measurement window.
  std::array<bool, StoredKindCount> LoadedKinds{};

  // The provocation series a stage loaded since the caller cleared it
  // carries (the first one read whose bytes hold), the examination whose
  // copy it is, and the examinations whose copies were refused before it
  // (each named to the user as it was refused).
  std::optional<TProvocationSeries> LoadedSeries;
  std::string LoadedSeriesCopy;
  std::vector<std::string> RefusedSeriesCopies;
  void ForgetSeries();
  // The stages of a series that the database does not hold (a store cut
  // short, or an examination deleted since), by their flag.
  std::vector<short> MissingStages(const TProvocationSeries& series) const;
  // The date and time texts of a stage's examination in the tables' pictures.
  std::pair<std::string, std::string> StageTexts(const TSeriesStage& stage) const;

  // The caption text of a kind's measurement window.
  static int CaptionText(short kind);

private:
  bool ProvocationLoad() { return Windows.Provocation() || Windows.ProvocationFromDatabase; }
  // One box naming the tests of the examination whose rows are not stored.
  void ReportMissing(const std::vector<short>& kinds, std::string_view date, std::string_view time);
  // A stored row that the window cannot hold: named, and the load stops.
  short Damaged(std::string_view table, const std::string& what);
  // The row's float array, sized from its stored length.
  // What the row read last keeps of its measuring.
  short ReadSpiroRow(short kind, short n, short slot, std::vector<float>& curve);
  std::optional<TMeasuredConditions> RowMeasured;
  // An examination moment that is no date and time: named (0 when it is).
  short RefuseBadMoment(std::string_view date, std::string_view time);
  // The series of the provocation stage the meet table stands on, when the
  // row read is the examination of the texts.
  void TakeSeries(std::string_view date, std::string_view time, std::int32_t flags);
  // "the "Baseline" examination saved <date> <time>".
  std::string SeriesCopyName(std::int32_t flags, std::string_view date, std::string_view time) const;
  // What is wrong with a row just read: its n result, predicted and RSD
  // values in the window's slot, an empty curve, a shutter curve of an odd
  // length.
  std::optional<std::string> BadRow(short kind, short n, short slot, std::span<const float> curve);
  // A damaged row named, and its results cleared from the window's slot.
  short Refuse(short kind, short n, short slot, std::string_view table, const std::string& what);
  // A slot of a kind emptied: results, samples, date and time.
  static void ClearTrial(TMeasureAccess& window, short kind, short n, short slot);

  TMeasureIndex& Index;
  TMeasureWorkFiles& WorkFiles;
  TRecordWindows& Windows;
  TMessage* Texts;
};
