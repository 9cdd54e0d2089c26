#include "records/RecordsStore.h"

#include "records/RecordTexts.h"
#include "platform/basekit/Message.h"
#include "platform/dbkit/ResultCodes.h"

#include <string>

bool TRecordsStore::WriteMeasureFile(TMeasureWindow&, short type) {
  TMeasureAccess* access = Windows.Measure();
  return !access || Records.GetWorkFiles().WriteMeasureFile(*access, type);
}

bool TRecordsStore::ReadMeasureFile(TMeasureWindow&, short type, bool showResults) {
  if (TMeasureAccess* access = Windows.Measure())
    Records.GetWorkFiles().ReadMeasureFile(*access, type, showResults);
  return true;
}

bool TRecordsStore::ReadStageSets(TMeasureWindow&, short type) {
  if (TMeasureAccess* access = Windows.Measure())
    Records.GetWorkFiles().ReadStageFiles(*access, type);
  return true;
}

bool TRecordsStore::SaveMeasurement(TMeasureWindow&) { return Records.CmSaveMeasurement() == 0; }

bool TRecordsStore::SaveAudiogram(TAudioMeterWindow&) {
  TAudioAccess* audio = Windows.Audiometer();
  if (!audio)
    return true;
  // Without a patient's tables there is nowhere to store: say so rather
  // than let the window count the audiogram as stored.
  const short result = Records.GetStore() ? Records.SaveAudiogram() : short{DbResult::NotOpen};
  if (result == 0) {
    audio->State();  // the window takes the cleared "new" mark now
    return true;
  }
  // The cause in the engine's words, as a series' failed store names it,
  // never the engine's bare number.
  if (TMessage* texts = Records.GetTexts())
    texts->MessageBoxText(
        result == DbResult::NotOpen
            ? texts->LoadStringA(RecordText::AudiogramNoTables)
            : texts->Format(RecordText::AudiogramNotStored,
                            {texts->Format(DbResult::TextNumber(result), {texts->LoadStringA(RecordText::TestTables)})}),
        0, TMessageIcon::Stop);
  return false;
}

bool TRecordsStore::SaveProvocationSeries(TMeasureWindow&, const std::vector<TProvocationStage>& stages,
                                          const TProvocationSeries& series) {
  TExaminationSaver* saver = Records.GetStore();
  short result = DbResult::NotOpen;
  if (saver) {
    std::vector<TExaminationSaver::TStage> toStore;
    for (const TProvocationStage& stage : stages) {
      const TStageTime& f = stage.Filed;
      toStore.push_back({stage.Flag, {f.Year, f.Month, f.Day, f.Hour, f.Minute, f.Second}, stage.Set});
    }
    result = saver->SaveProvocationSeries(toStore, series);
  }
  if (result == 0)
    return true;
  // The engine has shown its box for most failures, none for a table held
  // by another user; either way the user hears why the stages stay.
  if (TMessage* texts = Records.GetTexts()) {
    const std::string why =
        saver ? texts->Format(DbResult::TextNumber(result), {texts->LoadStringA(RecordText::TestTables)})
              : texts->LoadStringA(RecordText::NoTables);
    texts->MessageBoxText(texts->Format(RecordText::SeriesNotStored, {why}), 0, TMessageIcon::Stop);
  }
  return false;
}

std::optional<TSeriesTrial> TRecordsStore::StepTrial(TMeasureWindow&, short type) {
  TMeasureAccess* access = Windows.Measure();
  if (!access)
    return std::nullopt;
  return TExaminationSaver::StepTrial(Records.GetWorkFiles(), *access, type);
}
