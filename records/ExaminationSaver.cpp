/*
 * Stores the measurement window's new results, the stages of a provocation series, or the
 * audiogram as an examination row in the meet table plus one row per test, with each save inside
 * one database transaction. InTransaction wraps every save. It fingerprints the unsaved results
 * into an attempt with an identity, runs the store steps, and after a commit whose answer was lost
 * it asks the engine about that identity before storing anything again. The store steps push each
 * kind they stored onto Clear, and only a committed transaction clears those kinds' new marks.
 * Current names the examination that later saves may extend, while Stored and StoredRhino remember
 * what was stored last, so a repeated trial is dropped and a second nostril joins its pair's
 * examination.
 */
#include "records/ExaminationSaver.h"

#include "records/MeasuredConditions.h"
#include "records/RecordTexts.h"

#include "common/ParameterBlocks.h"
#include "common/KindTraits.h"
#include "patients/MeasureIndex.h"
#include "platform/basekit/Message.h"
#include "platform/dbkit/Engine.h"
#include "platform/framework/DatePicture.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>
#include <ctime>

namespace {

// What a row keeps of its test's measuring: nothing for a test without a
// date and time, whose examination's moment then stands for it.
std::string MeasuredBytes(const std::optional<TMeasuredConditions>& measured) {
  // A test without measuring conditions gives an empty string, and its row then carries no
  // measuring of its own.
  if (!measured)
    return {};
  // The bytes are kept only if they read back, so a row never holds measuring that FromBytes would
  // reject; such bytes become empty instead.
  std::string bytes = measured->ToBytes();
  return TMeasuredConditions::FromBytes(bytes) ? bytes : std::string();
}

// When the window's test of the kind in the slot was measured, and the room
// its panel shows.
std::string WindowMeasured(TMeasureAccess& window, short kind, short slot) {
  // SlotMoment gives the date in its first three parts and the time in the last three, the same
  // split WindowTrial uses.
  const TSlotMoment m = SlotMoment(window.Trials(kind), slot);
  return MeasuredBytes(TMeasuredConditions{m[0], m[1], m[2], m[3], m[4], m[5], window.GetBtpsRecord()});
}

// A rhinomanometry pair is dated, as it is shown and printed, by its first
// nostril measured.
std::string RhinoMeasured(TMeasureAccess& window, short first) {
  // With provocation the pair is in slots 2 and 3. If slot 2 holds no samples, slot 3 dates the
  // pair instead.
  const bool firstMeasured = window.GetBufferSize(MEASURE_RHINO, first) > 0;
  return WindowMeasured(window, MEASURE_RHINO, firstMeasured ? first : static_cast<short>(first + 1));
}

// The key under which the audiogram's part goes into the unsaved results and its mark into Clear.
// ClearStored treats it apart from the window's kinds.
constexpr short AudiogramFlag = 7;
// The part of a save's unsaved results that a provocation series is.
constexpr int SeriesPart = -1;
// Written into the Version field of every examination row this saver makes.
constexpr const char* Version = "V1.000";

// Local wall-clock time. The tm fields count years from 1900 and months from 0, so both are
// shifted back to plain numbers.
TClockReading SystemClock() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

// One second later, across midnight and month ends.
TClockReading NextSecond(TClockReading when) {
  std::tm moment{};
  moment.tm_year = when.Year - 1900;
  moment.tm_mon = when.Month - 1;
  moment.tm_mday = when.Day;
  moment.tm_hour = when.Hour;
  moment.tm_min = when.Minute;
  moment.tm_sec = when.Second + 1;
  moment.tm_isdst = 0;
  // timegm normalises the fields in UTC, so no daylight-saving hour is
  // skipped or repeated.
  const std::time_t seconds = timegm(&moment);
  std::tm next{};
  gmtime_r(&seconds, &next);
  return {next.tm_year + 1900, next.tm_mon + 1, next.tm_mday, next.tm_hour, next.tm_min, next.tm_sec};
}

// The first n values (fewer when the record is shorter).
std::span<const float> Head(const std::vector<float>& values, short n) {
  // A negative n takes nothing. With 10 stored values and n of 12, all 10 are returned.
  return std::span<const float>(values).first(std::min(values.size(), static_cast<std::size_t>(std::max<short>(n, 0))));
}

}  // namespace

// An empty clock falls back to the system clock read in local time.
TExaminationSaver::TExaminationSaver(TMeasureIndex& index, TMeasureWorkFiles& workFiles, TRecordWindows& windows,
                                     TMessage* texts, TClock clock)
    : Index(index), WorkFiles(workFiles), Windows(windows), Texts(texts),
      Clock(clock ? std::move(clock) : TClock(SystemClock)) {}

// The parts are zero-padded into YYYYMMDD before the recoding, so year 7, month 3, day 5 gives
// "00070305".
std::string TExaminationSaver::DateText(int year, int month, int day, const std::string& picture) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%04d%02d%02d", year, month, day);
  return DatePicture::Recode(text.data(), "YYYYMMDD", picture);
}

// The parts are zero-padded into HHMMSS, so 9, 5, 7 gives "090507" before it is recoded to the
// picture.
std::string TExaminationSaver::TimeText(int hour, int minute, int second, const std::string& picture) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%02d%02d%02d", hour, minute, second);
  return DatePicture::Recode(text.data(), "HHMMSS", picture);
}

// The meet flags of every stored kind the window marks new, ORed together. StoreMeetRecord
// compares these bits with the kinds of the current examination.
std::int32_t TExaminationSaver::NewKindBits(TMeasureAccess& window) const {
  std::int32_t bits = 0;
  for (const short kind : StoredKinds)
    if (window.State().NewResult[static_cast<std::size_t>(kind)])
      bits |= KindTraits(kind).MeetFlag;
  return bits;
}

// Runs steps in one transaction and clears the new marks of what they stored only once the commit
// succeeds. On failure, Current and the sheet's meet key are put back as they were before.
short TExaminationSaver::InTransaction(const TUnsavedResults& results, const std::function<short()>& steps) {
  TEngine* meet = Index.Meet();
  if (!meet)
    return DbResult::NotOpen;
  // The attempt before this one may have been committed unseen. A negative settle means exactly
  // these results are stored already, so the user is told and nothing is stored. Any other nonzero
  // value is the engine's error in asking.
  if (Attempt && Attempt->OutcomeUnknown) {
    const short settled = SettleLastAttempt(*meet, results);
    if (settled < 0) {
      if (Texts)
        Texts->MessageBox(RecordText::ResultsWereStored, 0, TMessageIcon::Information);
      return 0;
    }
    if (settled != 0)
      return settled;
  }
  // Results that changed since the last attempt are another save.
  if (!Attempt || Attempt->Results != results) {
    Attempt.emplace();
    Attempt->Identity = SaveAttempt::NewIdentity();
    Attempt->Results = results;
  }
  // Snapshots taken before the steps run; the steps change both values as they store rows.
  const TCurrent before = Current;
  const std::int32_t meetKeyBefore = Index.CurrentMeetKey;
  // Clear gathers only the kinds this transaction stores.
  Clear.clear();
  ClearChanged = false;
  bool committing = false;
  // The attempt's identity goes with the transaction, and WasSaved later asks about it.
  short result = meet->BeginTransaction(Attempt->Identity);
  if (result == 0) {
    result = steps();
    if (result == 0) {
      // What this attempt stored is recorded before the commit, so that SettleLastAttempt can
      // adopt it if the commit's answer is lost.
      committing = true;
      Attempt->Cleared = Clear;
      Attempt->ClearedChanged = ClearChanged;
      std::tie(Attempt->MeetKey, Attempt->Date, Attempt->Time, Attempt->Kinds) =
          std::tie(Current.MeetKey, Current.Date, Current.Time, Current.Kinds);
      Attempt->SheetMeetKey = Index.CurrentMeetKey;
      result = meet->CommitTransaction();
    }
    // A failure in the steps or in the commit itself both roll back.
    if (result != 0)
      meet->RollbackTransaction();
  }
  if (result != 0) {
    // A commit whose answer was lost may have been kept: the next attempt
    // asks before it stores anything.
    Attempt->OutcomeUnknown =
        committing && (result == DbResult::SaveOutcomeUnknown || result == DbResult::ServerLost);
    Current = before;
    Index.CurrentMeetKey = meetKeyBefore;
    return result;
  }
  // The attempt is finished, and the marks of the stored kinds are cleared now that the commit is
  // certain.
  Attempt.reset();
  ClearStored();
  return 0;
}

// Returns the engine's error if it cannot tell, 0 if the last attempt was not stored or only part
// of what is now unsaved was, and -1 if the last attempt stored exactly these results.
short TExaminationSaver::SettleLastAttempt(TEngine& meet, const TUnsavedResults& results) {
  bool saved = false;
  // Not known yet (the server does not answer): nothing is stored twice.
  if (const short asked = meet.WasSaved(Attempt->Identity, saved))
    return asked;
  // The attempt stays, with its identity, so an unchanged retry is still the same save.
  if (!saved) {
    Attempt->OutcomeUnknown = false;
    return 0;
  }
  // The kept save's examination becomes the current one. Attempt is left empty, so InTransaction
  // starts a fresh attempt for whatever is still unstored.
  const TSaveAttempt kept = *std::exchange(Attempt, std::nullopt);
  Current = {kept.Date, kept.Time, kept.MeetKey, kept.Kinds};
  Index.CurrentMeetKey = kept.SheetMeetKey;
  // What the kept save stored is stored; a part changed since, or new
  // since, is still to be stored.
  const auto part = [](const TUnsavedResults& parts, int key) {
    const auto found = parts.find(key);
    return found == parts.end() ? std::optional<std::string>() : std::optional<std::string>(found->second);
  };
  Clear.clear();
  // A kind counts as stored only if its part is unchanged. For example, if the kept save stored
  // FVC and VC and the VC trial changed since, only FVC is cleared and VC stays new. A kind
  // missing from both results also compares equal.
  for (const short kind : kept.Cleared)
    if (part(kept.Results, kind) == part(results, kind))
      Clear.push_back(kind);
  const bool same = kept.Results == results;
  // The window's changed mark is cleared only when nothing at all changed since the kept save.
  ClearChanged = same && kept.ClearedChanged;
  ClearStored();
  return same ? short{-1} : short{0};
}

// Clears the new mark of each kind in Clear: the audiometer's for the audiogram key, and the
// measurement window's for every other kind.
void TExaminationSaver::ClearStored() {
  TMeasureAccess* window = Windows.Measure();
  for (short kind : Clear) {
    if (kind == AudiogramFlag) {
      if (TAudioAccess* audio = Windows.Audiometer())
        audio->State().NewAudiogram = false;
    } else if (window) {
      window->State().NewResult[static_cast<std::size_t>(kind)] = false;
    }
  }
  if (ClearChanged && window)
    window->State().ChangedData = false;
  // The cleared flags reach the window now: a kind marked new again before
  // the next save (the next provocation stage) must stay new.
  if (window)
    window->State();
}

// A fingerprint of what a save would store, used only to compare attempts. Each marked kind gives
// its chosen trial's values, curve count, date and time, and a new rhinomanometry pair gives its
// two curves and its provocation state.
TUnsavedResults TExaminationSaver::MeasurementResults(TMeasureAccess& window, const TTrialMarks& marks) const {
  TUnsavedResults results;
  for (std::size_t kind = 0; kind < marks.size(); ++kind)
    if (const std::optional<TTrialMark>& mark = marks[kind]) {
      // Operator [] creates the kind's part, so a marked kind always has an entry even before its
      // bytes are appended.
      std::string& bytes = results[static_cast<int>(kind)];
      SaveAttempt::Append(bytes, mark->Actual);
      SaveAttempt::Append(bytes, std::array<int, 1>{mark->Count});
      for (const auto& part : {mark->Date, mark->Time})
        for (const std::uint32_t value : part)
          SaveAttempt::Append(bytes, std::array<int, 1>{static_cast<int>(value)});
    }
  if (RunsOnRhinomanometer(window.GetShownKind()) && window.State().NewResult[MEASURE_RHINO]) {
    std::string& bytes = results[MEASURE_RHINO];
    const auto [first, second] = RhinoPair(window);
    SaveAttempt::Append(bytes, first);
    SaveAttempt::Append(bytes, second);
    SaveAttempt::Append(bytes, std::array<bool, 1>{window.State().RhinoProvoked});
  }
  return results;
}

// The fingerprint of a series save: the series with its trials, then for each stage its flag, set,
// filing moment and the contents of its stage file for every stored kind.
TUnsavedResults TExaminationSaver::SeriesResults(const std::vector<TStage>& stages,
                                                 const TProvocationSeries& series) const {
  // A series is stored whole: one part, its stages with their files.
  std::string bytes = series.ToBytes(true);
  for (const TStage& stage : stages) {
    const TClockReading& f = stage.Filed;
    SaveAttempt::Append(bytes, std::array<int, 8>{stage.Flag, stage.Set, f.Year, f.Month, f.Day, f.Hour, f.Minute,
                                                  f.Second});
    for (const short kind : StoredKinds) {
      std::ifstream file(WorkFiles.StageFile(stage.Set, kind), std::ios::binary);
      SaveAttempt::Append(bytes, std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
    }
  }
  return {{SeriesPart, std::move(bytes)}};
}

// Empty unless the audiometer is open and holds a new audiogram. Otherwise it holds set 1's
// tables, then set 0's, then the note, in the same order StoreAudioRecord stores them.
TUnsavedResults TExaminationSaver::AudiogramResults() const {
  TUnsavedResults results;
  TAudioAccess* audio = Windows.Audiometer();
  if (!audio || !audio->State().NewAudiogram)
    return results;
  constexpr auto entries = static_cast<std::size_t>(TAudioAccess::Entries);
  std::string& bytes = results[AudiogramFlag];
  for (const int set : {1, 0}) {
    SaveAttempt::Append(bytes, std::span<const int>(audio->GetTable(set, 0), entries));
    SaveAttempt::Append(bytes, std::span<const bool>(audio->GetFlagTable(set, 0), entries));
  }
  SaveAttempt::Append(bytes, audio->State().Note);
  return results;
}

// The values, curve length and moment of the trial the kind's work file selects; empty when the
// file cannot be read.
std::optional<TExaminationSaver::TTrialMark> TExaminationSaver::ChosenTrial(short kind) const {
  const std::optional<TWorkFileImage> image = WorkFiles.Peek(kind);
  if (!image)
    return std::nullopt;
  const auto slot = static_cast<std::size_t>(image->SelectedSlot());
  const TWorkFileImage::TTrial& trial = image->Trials[slot];
  return TTrialMark{trial.Actual, image->Curves[slot].Count(), trial.Date, trial.Time};
}

// Goes through StoreOrder and gives each new kind the mark of its chosen trial. A kind whose
// chosen trial is the one already stored in the current examination loses its new mark instead.
TExaminationSaver::TTrialMarks TExaminationSaver::DropStoredTrials(TMeasureAccess& window) {
  TTrialMarks marks;
  TMeasureRecordState& state = window.State();
  bool dropped = false;
  for (short kind : StoreOrder) {
    const auto k = static_cast<std::size_t>(kind);
    if (!state.NewResult[k])
      continue;
    marks[k] = ChosenTrial(kind);
    // A later trial that is not better leaves the stored one chosen:
    // storing it again would make a second examination of one test.
    if (marks[k] && Stored[k] && Current.MeetKey != 0 && Stored[k]->MeetKey == Current.MeetKey &&
        Stored[k]->Mark == *marks[k]) {
      state.NewResult[k] = false;
      marks[k].reset();
      dropped = true;
    }
  }
  // The changed marks are pushed to the window once, after the loop.
  if (dropped)
    window.State();
  return marks;
}

// Returns false if any rewritten work file could not be written, yet still goes on to the
// remaining kinds.
bool TExaminationSaver::RankAgainstSession(TMeasureAccess& window, short mode) {
  // A diffusion choice ranked before a larger VC was measured may now be a
  // manoeuvre that inspired too little: the kind's trials, as its work file
  // keeps them, are ranked as the window would rank them were it shown, and
  // the file takes the new choice. Nothing passes through the window.
  bool written = true;
  for (short kind : StoreOrder) {
    // The shown kind is skipped: its work file was just written from the window, which ranks it
    // itself.
    if (kind == mode || !RankedAgainstSession(kind) || !window.State().NewResult[static_cast<std::size_t>(kind)])
      continue;
    std::optional<TWorkFileImage> image = WorkFiles.Peek(kind);
    if (!image)
      continue;
    const std::array<std::int16_t, 3> order = window.RankedOrder(kind, image->KindTrials());
    if (order == image->TrialOrder)
      continue;
    image->TrialOrder = order;
    // WriteImage comes first in the expression, so a failure earlier in the loop does not skip it.
    written = WorkFiles.WriteImage(*image) && written;
  }
  return written;
}

// The order of steps matters. The shown kind's work file is written first, then the session's
// ranking is applied, then repeated trials are dropped, and only whatever is still new is stored
// in one transaction.
short TExaminationSaver::SaveMeasurement() {
  TMeasureAccess* window = Windows.Measure();
  if (!window)
    return 0;
  const short mode = window->GetShownKind();
  const bool rhino = RunsOnRhinomanometer(mode);
  // The save takes the chosen trial from the work file: one that cannot be
  // written would store an older result.
  if (!rhino && !WorkFiles.WriteMeasureFile(*window, mode))
    return DbResult::IoError;
  if (!rhino && !RankAgainstSession(*window, mode))
    return DbResult::IoError;
  // A rhinomanometry save has no work-file trials to mark.
  const TTrialMarks marks = rhino ? TTrialMarks{} : DropStoredTrials(*window);
  // Nothing new (a second save, or nothing measured): no examination is
  // made or changed, and whatever the window holds is stored already.
  if (rhino ? !window->State().NewResult[MEASURE_RHINO] : NewKindBits(*window) == 0) {
    window->State().ChangedData = false;
    window->State();
    return 0;
  }
  // The second nostril of a pair stored with one goes into the same
  // examination: a new one would hold the first nostril twice.
  const bool completing = rhino && CompletesStoredRhino(*window);
  const short result = InTransaction(MeasurementResults(*window, marks), [&] {
    if (completing)
      return UpdateRhinoExamination(*window);
    // A new or extended examination row first, then the tests. The first failure stops the rest,
    // and InTransaction rolls back.
    short stored = StoreMeetRecord();
    if (stored == 0 && rhino)
      stored = StoreRhinoRecord(true);
    for (std::size_t i = 0; stored == 0 && !rhino && i < StoreOrder.size(); ++i)
      stored = StoreSpiroRecord(StoreOrder[i], ParameterCount(StoreOrder[i]), true);
    // The window's changed mark is cleared only when every store succeeded.
    ClearChanged = stored == 0;
    return stored;
  });
  // Only kinds that were actually stored (those in Clear) are remembered with the examination key,
  // which is what DropStoredTrials compares against on the next save.
  if (result == 0)
    for (short kind : Clear)
      if (IsStoredKind(kind) && marks[StoredIndex(kind)])
        Stored[StoredIndex(kind)] = TStoredTrial{Current.MeetKey, *marks[StoredIndex(kind)]};
  // Completing a pair keeps the stored examination's key, date and time, and only its curves are
  // updated.
  if (rhino && result == 0) {
    auto [first, second] = RhinoPair(*window);
    if (!completing)
      StoredRhino = TStoredRhino{Current.MeetKey, Current.Date, Current.Time, window->State().RhinoProvoked, {}, {}};
    StoredRhino->First = std::move(first);
    StoredRhino->Second = std::move(second);
  }
  // This runs after every rhinomanometry save, whether it succeeded or not.
  if (rhino)
    ClearMeetRecordKey();
  return result;
}

// Splits the BuildRhinoCurve data at its first count. For example, a first nostril of 3 samples
// starts with 3.0, so split is 1 + 2·3 = 7, and the second vector starts at the second nostril's
// count.
std::pair<std::vector<float>, std::vector<float>> TExaminationSaver::RhinoPair(TMeasureAccess& window) {
  const short first = window.State().RhinoProvoked ? 2 : 0;
  std::vector<float> data = BuildRhinoCurve(window, first, static_cast<short>(first + 1));
  const auto split = static_cast<std::ptrdiff_t>(1 + 2 * static_cast<std::size_t>(data.empty() ? 0.0f : data[0]));
  return {std::vector<float>(data.begin(), data.begin() + split), std::vector<float>(data.begin() + split, data.end())};
}

// True only for a stored pair with an examination key and the same provocation state, where each
// stored nostril was empty (no curve or a zero count) or is unchanged. For example, a pair stored
// with only the first nostril, and then the second measured, completes it.
bool TExaminationSaver::CompletesStoredRhino(TMeasureAccess& window) const {
  if (!StoredRhino || StoredRhino->MeetKey == 0 || StoredRhino->Provoked != window.State().RhinoProvoked)
    return false;
  const auto [first, second] = RhinoPair(window);
  const auto empty = [](const std::vector<float>& curve) { return curve.empty() || curve[0] == 0.0f; };
  const auto kept = [&](const std::vector<float>& stored, const std::vector<float>& now) {
    return empty(stored) || stored == now;
  };
  return kept(StoredRhino->First, first) && kept(StoredRhino->Second, second);
}

// Rewrites the stored examination row with the rhinomanometry flags and the current note, then
// rewrites its rhinomanometry row with the whole pair. Both writes pass 0, as StoreMeetRecord does
// when it extends an examination; it passes 1 when it makes one.
short TExaminationSaver::UpdateRhinoExamination(TMeasureAccess& window) {
  TEngine* meet = Index.Meet();
  TEngine* table = Index.Rhino();
  if (!meet || !table)
    return DbResult::NotOpen;
  const TMeasureRecordState& state = window.State();
  MeetRecordType record;
  record.PatientKey = Index.CurrentPatientKey();
  SetFieldText(record.Date, StoredRhino->Date);
  SetFieldText(record.Time, StoredRhino->Time);
  short result = meet->GetMeetRecordWithKey(record);
  if (result != 0)
    return result;
  record.Flags |= MeetFlag::Rhino;
  if (state.RhinoPosterior)
    record.Flags |= MeetFlag::PosteriorRhino;
  SetFieldText(record.Note, window.GetNote());
  result = meet->AddMeetRecord(record, 0);
  if (result != 0)
    return result;
  Index.CurrentMeetKey = StoredRhino->MeetKey;
  result = table->Search(SearchEqual, 1, long{StoredRhino->MeetKey});
  if (result != 0)
    return result;
  // The same slot choice as RhinoPair: slots 2 and 3 when provoked, otherwise slots 0 and 1.
  const short first = state.RhinoProvoked ? 2 : 0;
  const std::vector<float> data = BuildRhinoCurve(window, first, static_cast<short>(first + 1));
  result = table->AddRhinoRecord(data, static_cast<long>(data.size()), long{StoredRhino->MeetKey}, 0,
                                 RhinoMeasured(window, first));
  if (result == 0) {
    Clear.push_back(MEASURE_RHINO);
    ClearChanged = true;
  }
  return result;
}

// Stores every stage as an examination of its own inside one transaction. Afterwards the window
// gets back the new marks it had before, and stage kinds it does not show with its own trials are
// emptied from it.
short TExaminationSaver::SaveProvocationSeries(const std::vector<TStage>& stages, TProvocationSeries series) {
  TMeasureAccess* window = Windows.Measure();
  if (!window || stages.empty())
    return 0;
  // The stages' kinds are marked new one stage at a time, each stage read
  // from its files.
  const auto newBefore = window->State().NewResult;
  const short mode = window->GetShownKind();
  // Taken before storing: the shown kind's own trials must survive the emptying below.
  const bool holds =
      IsStoredKind(mode) && window->Trials(mode).HoldsAnyResult();
  std::array<bool, MeasureLimits::SpiroKinds> staged{};
  const short result = InTransaction(SeriesResults(stages, series), [&] {
    // Every moment first, so that the series names each examination as
    // it is stored, and no two stages share one.
    std::vector<TClockReading> moments;
    for (const TStage& stage : stages)
      moments.push_back(FreeMoment(stage.Filed, window->GetDatePicture(), window->GetTimePicture(), moments));
    series.Stages.clear();
    for (std::size_t i = 0; i < stages.size(); ++i) {
      const TClockReading& at = moments[i];
      series.Stages.push_back({stages[i].Flag, at.Year, at.Month, at.Day, at.Hour, at.Minute, at.Second});
    }
    // Only the provoked stage's row carries the series with its trials; every other stage gets the
    // stage list alone.
    const std::string withTrials = series.ToBytes(true);
    const std::string listOnly = series.ToBytes(false);
    for (std::size_t i = 0; i < stages.size(); ++i)
      if (const short stored = StoreStage({stages[i].Flag, moments[i], stages[i].Set},
                                          stages[i].Flag == MeetFlag::Provoked ? withTrials : listOnly, staged))
        return stored;
    return short{0};
  });
  // Cleared whatever the outcome, so a later save reads neither the last stage's set nor its
  // series.
  Stage.reset();
  StageSeries.clear();
  // The window keeps no stage's trial: a kind the stages hold is emptied in
  // its first slot, unless the window shows that kind with trials of its own.
  for (const short kind : StoredKinds)
    if (staged[StoredIndex(kind)] && !(holds && kind == mode)) {
      window->AllocateSpiroBuffer(0, kind, false);
      window->SetBufferSize(kind, 0, 0);
      if (float* actual = window->GetActualBuffer(kind, 0))
        std::fill_n(actual, ParameterCount(kind), 0.0f);
    }
  // The stages' marks were the store's own: the window keeps those of its
  // measurement, stored or not.
  window->State().NewResult = newBefore;
  window->State();
  // The next save starts an examination of its own.
  ClearMeetRecordKey();
  return result;
}

// Sets Stage and StageSeries, which StoreMeetRecord reads for the flag, moment and series and
// StoreSpiroRecord reads for the stage file. It then marks new exactly the kinds whose stage file
// exists and stores them.
short TExaminationSaver::StoreStage(const TStage& stage, std::string series,
                                     std::array<bool, MeasureLimits::SpiroKinds>& staged) {
  TMeasureAccess* window = Windows.Measure();
  if (!window)
    return DbResult::NotOpen;
  Stage = stage;
  StageSeries = std::move(series);
  // An examination of its own, holding the kinds of its stage set.
  Current = {};
  TMeasureRecordState& state = window->State();
  for (const short kind : StoredKinds) {
    std::error_code missing;
    bool& isNew = state.NewResult[static_cast<std::size_t>(kind)];
    // The error_code form of exists does not throw: a file that cannot be checked counts as
    // absent. Kinds run on the diffusion unit are never stored from a stage.
    isNew = !RunsOnDiffusionUnit(kind) && std::filesystem::exists(WorkFiles.StageFile(stage.Set, kind), missing);
    // Accumulates across stages, so a kind any stage stored is later emptied from the window.
    staged[StoredIndex(kind)] = staged[StoredIndex(kind)] || isNew;
  }
  window->State();
  short stored = StoreMeetRecord();
  for (std::size_t k = 0; stored == 0 && k < StoreOrder.size(); ++k)
    stored = StoreSpiroRecord(StoreOrder[k], ParameterCount(StoreOrder[k]), true);
  return stored;
}

std::optional<TSeriesTrial> TExaminationSaver::StepTrial(const TMeasureWorkFiles& workFiles, TMeasureAccess& window,
                                                        short kind) {
  const std::optional<TWorkFileImage> image = workFiles.Peek(kind);
  if (!image)
    return std::nullopt;
  // The values the test reports, as its row in the database keeps them.
  const TKeptTrial kept = TMeasureWorkFiles::KeptTrial(kind, *image);
  const TWorkFileImage::TTrial& trial = kept.Trial;
  // The curve is built exactly as StoreSpiroRecord would store it, so the series holds the same
  // samples as the row.
  return TSeriesTrial{kind, trial.Actual, trial.Reference, trial.Rsd, StoredCurve(window, kind, SamplesOf(kind, kept))};
}

short TExaminationSaver::SaveAudiogram() {
  return InTransaction(AudiogramResults(), [&] { return StoreAudioRecord(); });
}

// Returns the first second, from when onward, that no examination of the patient holds and that is
// not in taken. Any nonzero answer from the lookup counts as free. For example, if 10:00:00 is
// held and 10:00:01 is not, it gives 10:00:01. After 3600 held seconds it returns the second after
// the last one tried.
TClockReading TExaminationSaver::FreeMoment(TClockReading when, const std::string& datePicture,
                                           const std::string& timePicture, const std::vector<TClockReading>& taken) {
  TEngine* meet = Index.Meet();
  if (!meet)
    return when;
  // The moment is the examination's key within the patient: a second save
  // within the same second takes the next free second rather than failing
  // on the key or overwriting the earlier examination.
  constexpr int Tries = 3600;
  for (int i = 0; i < Tries; ++i) {
    MeetRecordType probe;
    probe.PatientKey = Index.CurrentPatientKey();
    SetFieldText(probe.Date, DateText(when.Year, when.Month, when.Day, datePicture));
    SetFieldText(probe.Time, TimeText(when.Hour, when.Minute, when.Second, timePicture));
    if (std::find(taken.begin(), taken.end(), when) == taken.end() && meet->GetMeetRecordWithKey(probe) != 0)
      return when;
    when = NextSecond(when);
  }
  return when;
}

short TExaminationSaver::StoreMeetRecord() {
  TMeasureAccess* window = Windows.Measure();
  TEngine* meet = Index.Meet();
  if (!window || !meet)
    return DbResult::NotOpen;
  TMeasureRecordState& state = window->State();
  const bool rhino = RunsOnRhinomanometer(window->GetShownKind());
  const std::int32_t newBits = NewKindBits(*window);
  // A new row is made when there is no current examination, for any rhinomanometry save, after a
  // rhinomanometry examination, or when a new kind is already in the current one. For example, a
  // current examination holding FVC is extended by a new VC but not by a second FVC.
  const bool newRow =
      Current.MeetKey == 0 || rhino || (Current.Kinds & MeetFlag::Rhino) || (newBits & Current.Kinds) != 0;

  MeetRecordType record;
  if (!newRow) {
    record.PatientKey = Index.CurrentPatientKey();
    SetFieldText(record.Date, Current.Date);
    SetFieldText(record.Time, Current.Time);
    short result = meet->GetMeetRecordWithKey(record);
    if (result != 0)
      return result;
    // The current row is read back by patient, date and time, gains the new kinds' flags, and is
    // written again with 0.
    record.Flags |= newBits;
    result = meet->AddMeetRecord(record, 0);
    if (result != 0)
      return result;
    Current.Kinds = record.Flags;
    Index.CurrentMeetKey = Current.MeetKey;
    // The FVC row carries FEV/IVC, which the new VC changes.
    if (state.NewResult[MEASURE_VC])
      if (TEngine* fvc = Index.Test(MEASURE_FVC); fvc && fvc->Search(SearchEqual, 1, long{Current.MeetKey}) == 0)
        return StoreSpiroRecord(MEASURE_FVC, ParameterCount(MEASURE_FVC), false);
    return 0;
  }

  // A new examination is dated by the clock, or by the open provocation's filing moment, then
  // moved on to a free second.
  TClockReading when = Clock();
  TProvocationAccess* provocation = Windows.Provocation();
  // A stored stage carries its own flag and filing time; another save
  // while the provocation is open takes the window's.
  std::optional<TProvocationAccess::TState> provoked;
  if (provocation) {
    provoked = provocation->State();
    if (Stage) {
      provoked->Stage = Stage->Flag;
      const TClockReading& f = Stage->Filed;
      std::tie(provoked->Year, provoked->Month, provoked->Day, provoked->Hour, provoked->Minute, provoked->Second) =
          std::tie(f.Year, f.Month, f.Day, f.Hour, f.Minute, f.Second);
    }
    // A stage never filed has no moment of its own.
    if (provoked->Year != 0)
      when = {provoked->Year, provoked->Month, provoked->Day, provoked->Hour, provoked->Minute, provoked->Second};
  }
  when = FreeMoment(when, window->GetDatePicture(), window->GetTimePicture());
  SetFieldText(record.Date, DateText(when.Year, when.Month, when.Day, window->GetDatePicture()));
  SetFieldText(record.Time, TimeText(when.Hour, when.Minute, when.Second, window->GetTimePicture()));
  record.Flags = rhino ? (state.NewResult[MEASURE_RHINO] ? MeetFlag::Rhino : 0) : newBits;
  if (provoked) {
    const TProvocationAccess::TState& stage = *provoked;
    // Only the stage bits are taken from the provocation's stage value.
    record.Flags |= stage.Stage & (MeetFlag::Baseline | MeetFlag::Provoked | MeetFlag::ThirdStage);
    if (stage.Stage == MeetFlag::Provoked) {
      SetFieldText(record.Agent, stage.ProvokedAgent);
      double concentration = 0.0, dose = 0.0;
      provocation->GetConcAndDose(concentration, dose);
      record.Concentration = static_cast<float>(concentration);
      record.Dose = static_cast<float>(dose);
    } else if (stage.Stage == MeetFlag::ThirdStage) {
      SetFieldText(record.Agent, stage.ThirdStageAgent);
    }
  }
  if (rhino) {
    if (state.RhinoPosterior)
      record.Flags |= MeetFlag::PosteriorRhino;
    if (state.RhinoBaseline)
      record.Flags |= MeetFlag::Baseline;
    if (state.RhinoProvoked) {
      record.Flags |= MeetFlag::Provoked;
      SetFieldText(record.Agent, state.ProvokedAgent);
      record.Concentration = state.ProvokedConcentration;
      record.Dose = state.ProvokedDose;
    }
  }
  SetFieldText(record.Note, window->GetNote());
  SetFieldText(record.Version, Version);
  record.PatientKey = Index.CurrentPatientKey();
  record.Algorithm = rhino ? state.RhinoAlgorithm : window->GetPredictedAlgorithm();
  // The series goes only into rows of stored stages, with the bytes StoreStage was handed.
  if (Stage)
    record.Series = StageSeries;
  const short result = meet->AddMeetRecord(record, 1);
  // On success the new row becomes the examination that later saves extend, and its key becomes
  // the sheet's current one.
  if (result == 0) {
    Index.CurrentMeetKey = record.MeetKey;
    Current = {FieldText(record.Date), FieldText(record.Time), record.MeetKey, record.Flags};
  }
  return result;
}

// Builds a row's curve. A shutter-head kind keeps its flow samples followed by its pressure
// samples, uncompressed. Other kinds keep their compressed flow, and a body-box kind puts before
// it four bounds, the interleaved loop samples and the compressed length. With no flow or a zero
// count the curve is empty.
std::vector<float> TExaminationSaver::StoredCurve(TMeasureAccess& window, short kind, const TTrialSamples& from) {
  const int count = std::clamp<int>(from.Count, 0, MeasureLimits::CurveSamples);
  const float* flow = from.Flow;
  if (count == 0 || !flow)
    return {};
  // A channel without a buffer gives zeros of the flow's length, so the body-box loop below can
  // index every channel.
  const auto samples = [count](const float* buffer) {
    return buffer ? std::vector<float>(buffer, buffer + count) : std::vector<float>(static_cast<std::size_t>(count));
  };
  std::vector<float> decimated = samples(flow);
  if (RunsOnShutterHead(kind)) {
    const std::vector<float> pressure = samples(from.Pressure);
    decimated.insert(decimated.end(), pressure.begin(), pressure.end());
    return decimated;
  }
  int length = count;
  window.CompressGraph(decimated.data(), length);
  decimated.resize(static_cast<std::size_t>(length));
  if (!RunsInBodyBox(kind))
    return decimated;

  const int resistanceBegin = from.ResistanceBegin, resistanceEnd = from.ResistanceEnd;
  const int tgvBegin = from.TgvBegin, tgvEnd = from.TgvEnd;
  const std::vector<float> box = samples(from.BoxPressure);
  const std::vector<float> mouth = samples(from.MouthPressure);
  std::vector<float> curve{float(resistanceBegin), float(resistanceEnd), float(tgvBegin), float(tgvEnd)};
  // Bounds outside the curve take no samples rather than reading past it.
  for (int i = std::max(resistanceBegin, 0); i < std::min(tgvEnd, count); ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (i < resistanceEnd)
      curve.push_back(flow[at]);
    if (i < resistanceEnd || i >= tgvBegin)
      curve.push_back(box[at]);
    if (i >= tgvBegin)
      curve.push_back(mouth[at]);
  }
  curve.push_back(float(length));
  curve.insert(curve.end(), decimated.begin(), decimated.end());
  return curve;
}

// Stores the kind's kept trial into the current examination. A trial of no samples stores nothing
// and returns 0, so it never reaches Clear and the kind stays new.
short TExaminationSaver::StoreSpiroRecord(short kind, short n, bool onlyIfNew) {
  TMeasureAccess* window = Windows.Measure();
  TEngine* table = Index.Test(kind);
  if (!window || !table)
    return DbResult::NotOpen;
  if (onlyIfNew && !window->State().NewResult[static_cast<std::size_t>(kind)])
    return 0;
  // The kept trial of the kind's work file (a provocation's stage: of its
  // stage file); without a readable one, the window's first slot as it is.
  std::optional<TKeptTrial> kept =
      WorkFiles.SelectedTrial(kind, Stage ? std::optional<int>(Stage->Set) : std::nullopt);
  if (!kept)
    kept = WindowTrial(*window, kind, n);
  const int count = std::clamp<int>(kept->Curve.Count(), 0, MeasureLimits::CurveSamples);
  // The selection is 1-based, and 0 means no VC trial is selected; the window's call is handed the
  // 0-based slot.
  const std::int16_t vc = WorkFiles.GetSelection(MEASURE_VC)[0];
  if (IsForcedExpiration(kind) && count != 0 && vc != 0)
    window->CalculateRecordFEVperIVC(kept->Trial.Actual, static_cast<short>(vc - 1));
  if (count == 0)
    return 0;
  const std::vector<float> curve = StoredCurve(*window, kind, SamplesOf(kind, *kept));
  // Body-box rows and new tests are inserted. The FVC rewrite that StoreMeetRecord asks for passes
  // 0.
  const int insert = RunsInBodyBox(kind) || onlyIfNew ? 1 : 0;
  // The trial's own moment and room go with it.
  const TWorkFileImage::TTrial& trial = kept->Trial;
  // Each date or time part is cut to the unsigned short that TMeasuredConditions takes.
  const auto part = [](std::uint32_t value) { return static_cast<unsigned short>(value); };
  const std::string measured = MeasuredBytes(TMeasuredConditions{part(trial.Date[0]), part(trial.Date[1]),
                                                                 part(trial.Date[2]), part(trial.Time[0]),
                                                                 part(trial.Time[1]), part(trial.Time[2]),
                                                                 window->GetBtpsRecord()});
  const short result = table->AddSpiroRecord(Head(trial.Actual, n), Head(trial.Reference, n), Head(trial.Rsd, n), n,
                                             curve, static_cast<long>(curve.size()), long{Index.CurrentMeetKey},
                                             insert, measured);
  if (result == 0)
    Clear.push_back(kind);
  return result;
}

// The window's first slot as a kept trial, used when the work file gives none. Values are cut to n
// (clamped to MAX_PARAMETER_COUNT) and samples to the buffer size (clamped to CurveSamples).
TKeptTrial TExaminationSaver::WindowTrial(TMeasureAccess& window, short kind, short n) {
  TKeptTrial kept;
  const TKindTrials& trials = window.Trials(kind);
  const auto copy = [n](const TKindTrials::TRecord& values) {
    return std::vector<float>(values.begin(), values.begin() + std::clamp<short>(n, 0, MAX_PARAMETER_COUNT));
  };
  kept.Trial.Actual = copy(trials.Records[0]);
  kept.Trial.Reference = copy(trials.ReferenceOf(0));
  kept.Trial.Rsd = copy(trials.Rsd);
  const TSlotMoment moment = SlotMoment(trials, 0);
  kept.Trial.Date = {moment[0], moment[1], moment[2]};
  kept.Trial.Time = {moment[3], moment[4], moment[5]};
  const int count = std::clamp<int>(window.GetBufferSize(kind, 0), 0, MeasureLimits::CurveSamples);
  const auto samples = [count](const float* buffer) {
    return buffer ? std::vector<float>(buffer, buffer + count) : std::vector<float>();
  };
  if (const float* flow = window.GetSpiroFlowBuffer(0))
    kept.Curve.Flow = samples(flow);
  kept.Curve.Pressure = samples(window.GetSpiroPressureBuffer(0));
  kept.Curve.BoxPressure = samples(window.GetSpiroBoxPressureBuffer(0));
  kept.Curve.MouthPressure = samples(window.GetSpiroMouthPressureBuffer(0));
  if (RunsInBodyBox(kind)) {
    // The bounds of the trial the window names as its first.
    const std::int16_t trial = window.State().TrialOrder[0];
    const auto slot = static_cast<short>(trial > 0 ? trial - 1 : 0);
    kept.Loops = {window.GetBeginResistanceLoop(slot), window.GetEndResistanceLoop(slot),
                  window.GetBeginTGVLoop(slot), window.GetEndTGVLoop(slot)};
  }
  return kept;
}

TExaminationSaver::TTrialSamples TExaminationSaver::SamplesOf(short kind, const TKeptTrial& kept) {
  const TWorkFileImage::TCurve& curve = kept.Curve;
  // A channel the kind does not record counts as zeros.
  const auto samples = [&curve](const std::vector<float>& channel) {
    // A channel whose length differs from the flow's is passed as null, and StoredCurve fills it
    // with zeros.
    return channel.size() == curve.Flow.size() ? channel.data() : nullptr;
  };
  TTrialSamples from{curve.Count(), curve.Flow.data(), samples(curve.Pressure), samples(curve.BoxPressure),
                     samples(curve.MouthPressure)};
  if (RunsInBodyBox(kind))
    std::tie(from.ResistanceBegin, from.ResistanceEnd, from.TgvBegin, from.TgvEnd) =
        std::tie(kept.Loops.ResistanceBegin, kept.Loops.ResistanceEnd, kept.Loops.TgvBegin, kept.Loops.TgvEnd);
  return from;
}

// For each of the two slots: the count, then that many flow samples, then that many pressure
// samples, with zeros for a missing buffer. This layout is what RhinoPair splits.
std::vector<float> TExaminationSaver::BuildRhinoCurve(TMeasureAccess& window, short first, short second) {
  std::vector<float> data;
  for (short slot : {first, second}) {
    const int count = std::clamp<int>(window.GetBufferSize(MEASURE_RHINO, slot), 0, MeasureLimits::CurveSamples);
    data.push_back(float(count));
    for (const float* buffer : {window.GetSpiroFlowBuffer(slot), window.GetSpiroPressureBuffer(slot)})
      for (int i = 0; i < count; ++i)
        data.push_back(buffer ? buffer[i] : 0.0f);
  }
  return data;
}

short TExaminationSaver::StoreRhinoRecord(bool onlyIfNew) {
  TMeasureAccess* window = Windows.Measure();
  TEngine* table = Index.Rhino();
  if (!window || !table)
    return DbResult::NotOpen;
  TMeasureRecordState& state = window->State();
  if (onlyIfNew && !state.NewResult[MEASURE_RHINO])
    return 0;
  // Slots 2 and 3 hold the provoked pair, slots 0 and 1 the other.
  const short first = state.RhinoProvoked ? 2 : 0;
  const std::vector<float> data = BuildRhinoCurve(*window, first, static_cast<short>(first + 1));
  const short result =
      table->AddRhinoRecord(data, static_cast<long>(data.size()), long{Index.CurrentMeetKey}, onlyIfNew ? 1 : 0,
                            RhinoMeasured(*window, first));
  if (result == 0) {
    Clear.push_back(MEASURE_RHINO);
    ClearChanged = true;
  }
  return result;
}

// Every audiogram makes its own examination row at a free second of the clock, flagged as an
// audiogram. Its table row is written only if that row was added.
short TExaminationSaver::StoreAudioRecord() {
  TAudioAccess* audio = Windows.Audiometer();
  TEngine* meet = Index.Meet();
  TEngine* table = Index.Audio();
  if (!audio || !meet || !table)
    return DbResult::NotOpen;
  TAudioAccess::TState& state = audio->State();
  if (!state.NewAudiogram)
    return 0;
  const TClockReading now = FreeMoment(Clock(), state.DatePicture, state.TimePicture);
  MeetRecordType record;
  SetFieldText(record.Date, DateText(now.Year, now.Month, now.Day, state.DatePicture));
  SetFieldText(record.Time, TimeText(now.Hour, now.Minute, now.Second, state.TimePicture));
  record.Flags = MeetFlag::Audiogram;
  SetFieldText(record.Note, state.Note);
  SetFieldText(record.Version, Version);
  record.PatientKey = Index.CurrentPatientKey();
  record.Algorithm = audio->GetAlgorithm();
  short result = meet->AddMeetRecord(record, 1);
  if (result != 0)
    return result;
  Index.CurrentMeetKey = record.MeetKey;
  // An audiogram is never extended and ends the current examination.
  ClearMeetRecordKey();
  constexpr auto entries = static_cast<std::size_t>(TAudioAccess::Entries);
  // Set 1 goes before set 0 in both the value tables and the flag tables, matching
  // AudiogramResults.
  result = table->AddAudioRecord(std::span<const int>(audio->GetTable(1, 0), entries),
                                 std::span<const int>(audio->GetTable(0, 0), entries),
                                 std::span<const bool>(audio->GetFlagTable(1, 0), entries),
                                 std::span<const bool>(audio->GetFlagTable(0, 0), entries), TAudioAccess::Entries,
                                 long{record.MeetKey}, 1, MeasuredBytes(audio->MeasuredAt(0)));
  if (result == 0)
    Clear.push_back(AudiogramFlag);
  return result;
}
