/*
 * Reads what an unclosed run left in its record's folder, turns it into an offer, words that offer
 * for the user and moves the offered files under the current run's names. Inspect fills Files with
 * the files that hold a measured trial, Damaged with those that could not be read whole, and
 * Series with the provocation's series. DropStored then removes what the database already holds,
 * and SetAsideDamaged renames the damaged files and fills the KeptAs that DamagedText reads.
 * Restore works in one folder, the parent of the run's record: work files move first, then a
 * resuming provocation's stage and series files.
 */
#include "shell/client/UnsavedResults.h"

#include "common/ParameterBlocks.h"
#include "platform/basekit/Message.h"
#include "platform/framework/WholeFile.h"
#include "records/RecordTexts.h"
#include "records/TestMoment.h"
#include "records/WorkFileTexts.h"

#include <algorithm>

namespace {

constexpr int StageName = 9863;  // "provocation stage %1"
constexpr int KeptSeriesText = 9939;    // %1 file, %2 fault, %3 folder, %4 kept as
constexpr int UnreadRecordText = 9940;  // %1 record, %2 fault, %3 folder, %4 what is kept there

// Whether a slot of the trials (not the comparison) holds a measured result.
bool HoldsTrial(short kind, const TWorkFileImage& image) {
  for (std::size_t slot = 0; slot < 3; ++slot)
    if (RecordHoldsResult(kind, image.Trials[slot].Actual.data()))
      return true;
  return false;
}

// The six parts are compared as year, month, day, hour, minute, second in that order, so std::max
// on the arrays picks the later moment lexicographically: a later month wins whatever the day and
// time.
std::array<unsigned, 6> LatestMoment(short kind, const TWorkFileImage& image) {
  // Starts at zeros, so a file with no measured slot gives all zeros, which any real moment
  // exceeds.
  std::array<unsigned, 6> latest{};
  for (std::size_t slot = 0; slot < 3; ++slot) {
    const TWorkFileImage::TTrial& trial = image.Trials[slot];
    if (!RecordHoldsResult(kind, trial.Actual.data()))
      continue;
    const std::array<unsigned, 6> moment{trial.Date[0], trial.Date[1], trial.Date[2],
                                         trial.Time[0], trial.Time[1], trial.Time[2]};
    latest = std::max(latest, moment);
  }
  return latest;
}

// A rename within one folder; on failure `error` gets the source path and the system's message,
// and on success `error` is left as it was.
bool Move(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) {
  std::error_code ec;
  std::filesystem::rename(from, to, ec);
  if (ec)
    error = from.string() + ": " + ec.message();
  return !ec;
}

// The stage files and the series file of a provocation that resumes, under
// `current`'s names; a stage set the run did not leave is emptied, so that
// nothing of an earlier series of this run is stored with it.
bool MoveProvocation(const TUnsavedOffer& offer, const TWorkFiles& current, std::string& error) {
  // Every stage file under `current`'s names is removed first, ignoring errors because most are
  // absent, so a set the offer does not bring ends up empty rather than keeping an earlier series.
  const std::filesystem::path folder = offer.Run.Record.parent_path();
  for (int set = 0; set < TWorkFiles::StageSetCount; ++set)
    for (const short kind : StoredKinds) {
      std::error_code ec;
      std::filesystem::remove(folder / current.StageFile(set, kind), ec);
    }
  // Only stage files move here; Restore has already moved the work files. The first failure stops,
  // and earlier moves stay done.
  for (const TUnsavedFile& file : offer.Files)
    if (file.StageSet >= 0 && !Move(folder / file.Name, folder / current.StageFile(file.StageSet, file.Kind), error))
      return false;
  // The series moves last, so it is left in place whenever a stage file could not be moved.
  return Move(folder / offer.Run.Series, folder / current.SeriesFile(), error);
}

}  // namespace

// Only work files are returned, in the order Inspect filled Files: the stored kinds, then
// rhinomanometry.
std::vector<short> TUnsavedOffer::Kinds() const {
  std::vector<short> kinds;
  for (const TUnsavedFile& file : Files)
    if (file.StageSet < 0)
      kinds.push_back(file.Kind);
  return kinds;
}

// De-duplicated and sorted: files of sets 2, 0, 2 give {0, 2}.
std::vector<int> TUnsavedOffer::StageSets() const {
  std::vector<int> sets;
  for (const TUnsavedFile& file : Files)
    if (file.StageSet >= 0 && std::find(sets.begin(), sets.end(), file.StageSet) == sets.end())
      sets.push_back(file.StageSet);
  std::sort(sets.begin(), sets.end());
  return sets;
}

// A rhinomanometry file reports its own moment; every other file reports its latest trial. The
// latest across all files wins, and it is all zeros when Files is empty.
std::array<unsigned, 6> TUnsavedOffer::Measured() const {
  std::array<unsigned, 6> latest{};
  for (const TUnsavedFile& file : Files)
    latest = std::max(latest, RunsOnRhinomanometer(file.Kind) ? file.RhinoImage.Measured()
                                                              : LatestMoment(file.Kind, file.Image));
  return latest;
}

// The order of the calls below fixes the order of Files: work files of the stored kinds, then
// rhinomanometry, then the stage sets from 0 upward.
TUnsavedOffer UnsavedResults::Inspect(const TWorkFiles::TLeftRun& run) {
  TUnsavedOffer offer;
  offer.Run = run;
  const std::filesystem::path folder = run.Record.parent_path();
  // An empty name or an absent file is skipped without a note. exists() with an error code yields
  // false on error too, so a file that cannot be looked at counts as absent.
  const auto look = [&](short kind, int stageSet, const std::string& name) {
    std::error_code ec;
    if (name.empty() || !std::filesystem::exists(folder / name, ec))
      return;
    // 64 << 20 is 64 MiB. A larger file fails the read and is listed as damaged with the read's
    // error.
    constexpr std::size_t LargestWorkFile = 64u << 20;
    std::string error;
    std::optional<TWorkFileImage> image;
    if (const std::optional<std::string> bytes = WholeFile::Read(folder / name, LargestWorkFile, error))
      image = TWorkFileImage::FromBytes(kind, *bytes, error);
    // A file whose read or parse fails is listed with KeptAs empty. A whole file without a
    // measured trial is neither offered nor listed as damaged.
    if (!image)
      offer.Damaged.push_back({(folder / name).string(), error, stageSet, kind, {}});
    else if (HoldsTrial(kind, *image))
      offer.Files.push_back({kind, stageSet, name, std::move(*image), {}});
  };
  for (const short kind : StoredKinds)
    look(kind, -1, run.Work[StoredIndex(kind)]);
  if (!run.Rhino.empty()) {
    std::string error;
    std::optional<TRhinoWorkImage> image = RhinoWorkFile::Read(folder / run.Rhino, error);
    // Damage is judged here by a non-empty error, not by the optional. A file read without error
    // but without a recording is left out.
    if (!error.empty())
      offer.Damaged.push_back({(folder / run.Rhino).string(), error, -1, MEASURE_RHINO, {}});
    else if (image && image->HoldsRecording())
      offer.Files.push_back({MEASURE_RHINO, -1, run.Rhino, {}, std::move(*image)});
  }
  for (int set = 0; set < TWorkFiles::StageSetCount; ++set)
    for (const short kind : StoredKinds)
      look(kind, set, run.Stages[static_cast<std::size_t>(set)][StoredIndex(kind)]);
  std::error_code ec;
  // A missing series is no damage. Only one that exists but cannot be read or parsed is listed,
  // with Kind -1, which DamagedText tells apart from work files.
  if (!run.Series.empty() && std::filesystem::exists(folder / run.Series, ec)) {
    constexpr std::size_t LargestSeries = 64u << 20;
    std::string error;
    if (const std::optional<std::string> bytes = WholeFile::Read(folder / run.Series, LargestSeries, error))
      offer.Series = TProvocationSeries::FromBytes(*bytes, error);
    if (!offer.Series)
      offer.Damaged.push_back({(folder / run.Series).string(), error, -1, -1, {}});
  }
  return offer;
}

// Only files not yet set aside are renamed, so calling this twice renames nothing twice. A failed
// SetAside leaves KeptAs empty, so the next call tries again.
void UnsavedResults::SetAsideDamaged(TUnsavedOffer& offer) {
  for (TDamagedFile& damaged : offer.Damaged)
    if (damaged.KeptAs.empty()) {
      const std::filesystem::path file(damaged.File);
      damaged.KeptAs = TWorkFiles::SetAside(file.parent_path(), file.filename().string()).value_or("");
    }
}

// A work or stage file is worded by its kind, and its stage when StageSet is not -1. The series
// file gets the plain damaged-file text until it is set aside, then the text naming where it is
// kept.
std::string UnsavedResults::DamagedText(const TMessage& texts, const TDamagedFile& file) {
  const std::filesystem::path path(file.File);
  const std::optional<std::filesystem::path> keptAs =
      file.KeptAs.empty() ? std::nullopt : std::optional(path.parent_path() / file.KeptAs);
  if (file.Kind >= 0)
    return WorkFileTexts::Damaged(texts, file.Kind, file.StageSet < 0 ? std::nullopt : std::optional(file.StageSet),
                                  path, file.Fault, keptAs);
  if (!keptAs)
    return texts.Format(RecordText::DamagedFile, {file.File, file.Fault});
  return texts.Format(KeptSeriesText, {file.File, file.Fault, WorkFileTexts::FolderOf(path), file.KeptAs});
}

// One warning box per record. The kept part is KeptAs followed by each of the record's files,
// comma-separated.
void UnsavedResults::TellUnread(const TMessage& texts, const std::vector<TWorkFiles::TUnreadRecord>& records) {
  for (const TWorkFiles::TUnreadRecord& record : records) {
    std::string kept = record.KeptAs;
    for (const std::string& file : record.Files)
      kept += ", " + file;
    texts.MessageBoxText(texts.Format(UnreadRecordText, {record.Record.string(), record.Fault,
                                                         WorkFileTexts::FolderOf(record.Record), kept}),
                         0, TMessageIcon::Warning);
  }
}

// With no isRhinoStored, the default empty function, rhinomanometry files always stay. isStored is
// called for every other file, so it must be set when any such file is offered.
void UnsavedResults::DropStored(TUnsavedOffer& offer, const TIsStored& isStored,
                                const TIsRhinoStored& isRhinoStored) {
  std::erase_if(offer.Files, [&](const TUnsavedFile& file) {
    if (RunsOnRhinomanometer(file.Kind))
      return isRhinoStored && isRhinoStored(file.RhinoImage);
    return isStored(file.Kind, file.Image);
  });
}

// Work file kinds come first, then the stages counted from 1: StageSets {0, 2} gives "provocation
// stage 1" and "provocation stage 3".
std::string UnsavedResults::What(const TMessage& texts, const TUnsavedOffer& offer) {
  std::string what;
  const auto add = [&](const std::string& name) { what += (what.empty() ? "" : ", ") + name; };
  for (const short kind : offer.Kinds())
    add(WorkFileTexts::KindName(texts, kind));
  for (const int set : offer.StageSets())
    add(texts.Format(StageName, {std::to_string(set + 1)}));
  return what;
}

// The six parts of Measured are passed as ints and the date and time texts are joined by one
// space.
std::string UnsavedResults::When(const TUnsavedOffer& offer, const TEngine* meet) {
  const std::array<unsigned, 6> m = offer.Measured();
  const auto part = [&m](std::size_t i) { return static_cast<int>(m[i]); };
  const auto [date, time] = TestMoment::Texts(meet, part(0), part(1), part(2), part(3), part(4), part(5));
  return date + ' ' + time;
}

bool UnsavedResults::Restore(const TUnsavedOffer& offer, TWorkFiles& current, std::string& error) {
  const std::filesystem::path folder = offer.Run.Record.parent_path();
  current.SetPatient(offer.Run.PatientKey, offer.Run.PatientName, offer.Run.PatientId);
  // Each work file goes under `current`'s name for its kind. The first failure returns false, and
  // the files moved before it stay moved.
  for (const TUnsavedFile& file : offer.Files)
    if (file.StageSet < 0 && !Move(folder / file.Name, folder / current.WorkFile(file.Kind), error))
      return false;
  const bool resumes = offer.ResumesProvocation();
  if (resumes && !MoveProvocation(offer, current, error))
    return false;
  // Stage files offered without a whole series do not move, so the record must stay for them to be
  // found again.
  const bool stagesLeft = !resumes && !offer.StageSets().empty();
  if (!stagesLeft) {
    // Nothing waits with the record, so the run is forgotten as a whole.
    TWorkFiles::Forget(offer.Run);
    return true;
  }
  // The stage files wait with their record; what else the run left goes.
  const auto offered = [&](const std::string& name) {
    return std::any_of(offer.Files.begin(), offer.Files.end(), [&](const TUnsavedFile& f) { return f.Name == name; });
  };
  // The run's files that are not offered go: those dropped as stored and those without a measured
  // trial. Errors are ignored.
  for (const std::string& name : offer.Run.Work)
    if (!name.empty() && !offered(name)) {
      std::error_code ec;
      std::filesystem::remove(folder / name, ec);
    }
  if (!offer.Run.Rhino.empty() && !offered(offer.Run.Rhino)) {
    std::error_code ec;
    std::filesystem::remove(folder / offer.Run.Rhino, ec);
  }
  return true;
}
