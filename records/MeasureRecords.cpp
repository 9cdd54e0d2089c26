/*
 * Routes the measurement window's record events to the work files and to the database saver and
 * loader. Each handler first asks the window set for the measurement window and does nothing
 * without it. The saver and loader exist only once SetIndex has been given an index, so calls made
 * before that, or after a null index, fall through. Keys of the form left@right are split before
 * they reach the loader or the trend reader.
 */
#include "records/MeasureRecords.h"

#include "records/RecordTexts.h"
#include "records/SaveRefusal.h"
#include "records/TrendReader.h"

#include "platform/basekit/Message.h"
#include "platform/dbkit/ResultCodes.h"

TMeasureRecords::TMeasureRecords(TMeasureWorkFiles::TWorkName workName, TMeasureWorkFiles::TStageName stageName,
                                 TRecordWindows& windows, TMessage* texts, TExaminationSaver::TClock clock)
    : WorkFiles(std::move(workName), std::move(stageName), texts), Windows(windows), Texts(texts),
      Clock(std::move(clock)) {}

TMeasureRecords::~TMeasureRecords() = default;

// A null index also drops the saver and loader, so a later save reports that there are no tables
// rather than using an old index. Each call builds new ones over the same work files, windows,
// texts and clock.
void TMeasureRecords::SetIndex(TMeasureIndex* index) {
  Index = index;
  Store = index ? std::make_unique<TExaminationSaver>(*index, WorkFiles, Windows, Texts, Clock) : nullptr;
  Loader = index ? std::make_unique<TExaminationLoader>(*index, WorkFiles, Windows, Texts) : nullptr;
}

// Splits at the first '@', so "a@b@c" gives "a" and "b@c". A key without '@', or with nothing
// before or after it ("@b", "a@"), gives nothing, and the caller then does nothing.
std::optional<std::pair<std::string, std::string>> TMeasureRecords::SplitKey(std::string_view key) {
  const std::size_t at = key.find('@');
  if (at == std::string_view::npos || at == 0 || at + 1 >= key.size())
    return std::nullopt;
  return std::pair{std::string(key.substr(0, at)), std::string(key.substr(at + 1))};
}

// The event handlers answer 1 in every case, whether or not there was a window or any data.
int TMeasureRecords::EvSaveBackup(short kind) {
  if (TMeasureAccess* window = Windows.Measure())
    WorkFiles.WriteMeasureFile(*window, kind);
  return 1;
}

int TMeasureRecords::EvRestoreBackup(short kind) {
  if (TMeasureAccess* window = Windows.Measure())
    WorkFiles.ReadMeasureFile(*window, kind, false);
  return 1;
}

int TMeasureRecords::EvReadBackup(short kind) {
  if (TMeasureAccess* window = Windows.Measure())
    WorkFiles.ReadSelectedTrial(*window, kind);
  return 1;
}

int TMeasureRecords::EvMeasureModeChanged(short kind, short part) {
  TMeasureAccess* window = Windows.Measure();
  if (!window)
    return 1;
  const TMeasureRecordState& state = window->State();
  // A provocation examination keeps its results in stage files, one per stage, so those are read
  // instead of the kind's single work file.
  if (state.OpenedWithProvocation || state.ProvocationLoaded)
    WorkFiles.ReadStageFiles(*window, kind);
  else
    WorkFiles.ReadMeasureFileForMode(*window, kind, part);
  return 1;
}

int TMeasureRecords::EvLoadMeasurement(short loadKind, std::string_view key) {
  if (const auto parts = SplitKey(key); parts && Loader)
    Loader->LoadMeasurement(parts->first, parts->second, loadKind);
  return 1;
}

int TMeasureRecords::EvReadTrendData(short filter, std::string_view key) {
  if (const auto parts = SplitKey(key); parts && Index)
    TrendReader::FillTrendList(*Index, Windows, parts->first, parts->second, filter);
  return 1;
}

int TMeasureRecords::EvLoadAudiogram(short loadKind, std::string_view key) {
  if (const auto parts = SplitKey(key); parts && Loader)
    Loader->LoadAudioRecord(parts->first, parts->second, loadKind == TExaminationLoader::AsComparison ? 1 : 0);
  return 1;
}

int TMeasureRecords::EvLoadDemoData(short kind, short slot, const TReplaySettings& settings,
                                    const std::filesystem::path& demoFolder, const std::filesystem::path& logFolder) {
  TMeasureAccess* window = Windows.Measure();
  // Without a window the answer is 1, as for the other events; otherwise the replay's own result
  // is passed back.
  return window ? DemoReplay::LoadDemoData(*window, kind, slot, settings, demoFolder, Texts, logFolder) : 1;
}

short TMeasureRecords::CmSaveMeasurement() {
  if (!Windows.Measure())
    return 0;
  // A save that stores nothing says so, or the results would be left on
  // the screen as if kept: the engine says nothing of another user's hold
  // on a table or of a row stored a moment before at another workstation.
  if (!Store) {
    if (Texts)
      Texts->MessageBox(RecordText::ResultsNoTables, 0, TMessageIcon::Stop);
    return DbResult::NotOpen;
  }
  const short result = Store->SaveMeasurement();
  // Only codes that the engine reports silently get a warning here, with their reason put into the
  // text; every code is returned as it came.
  if (result != 0 && DbResult::IsSilent(result) && Texts)
    Texts->MessageBoxText(Texts->Format(RecordText::ResultsNotStored, {SaveRefusal::Why(*Texts, result)}), 0,
                          TMessageIcon::Warning);
  return result;
}
short TMeasureRecords::SaveAudiogram() { return Store ? Store->SaveAudiogram() : 0; }

void TMeasureRecords::ClearMeetRecordKey() {
  if (Store)
    Store->ClearMeetRecordKey();
}
