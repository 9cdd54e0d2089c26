#include "shell/client/ProvocationDriver.h"

#include "measure/core/MeasureWindow.h"
#include "platform/basekit/Message.h"
#include "platform/basekit/MessageSink.h"
#include "platform/framework/AtomicFile.h"
#include "platform/framework/WindowMessages.h"
#include "shell/settings/WorkFiles.h"
#include "special/ProvocationWindow.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

namespace {

constexpr int CaptionProgram = 1;
constexpr int CaptionQuestion = 2;
constexpr int CaptionWarning = 145;
constexpr int DoseReasonText = 298;
constexpr int QueueReasonText = 345;
constexpr int NextDoseText = 358;
constexpr int ThirdStageText = 359;
constexpr int LimitText = 360;
constexpr int OfferThirdText = 361;
constexpr int EndedText = 543;
constexpr int NotIncludedText = 554;
constexpr int StoreResultsText = 288;
constexpr int BaselineNextText = 9633;
constexpr int DoseNextText = 9634;
constexpr int StoredSeriesText = 9635;
constexpr int DoseGivenText = 9925;  // %1 the dose given
constexpr int SeriesNotKeptText = 9870;  // %1 file, %2 cause

constexpr std::array<short, TWorkFiles::StageSetCount> StageFlags{TProvocationDriver::BaselineFlag,
                                                                   TProvocationDriver::ProvokedFlag,
                                                                   TProvocationDriver::ThirdStageFlag};

bool Exists(const std::string& file) {
  std::error_code ec;
  return !file.empty() && std::filesystem::exists(file, ec);
}

}  // namespace

TProvocationDriver::TProvocationDriver(TProvocationHost& host, const TMessage& texts, const TWorkFiles& files,
                                       TExaminationStore* store, TNow now)
    : Host(host), Texts(texts), Files(files), Store(store), Now(std::move(now)) {}

std::optional<std::pair<short, short>> TProvocationDriver::ColumnParameter(short code) {
  if (code < 0)
    return std::nullopt;
  const short type = static_cast<short>(code / 100);
  if (!IsStoredKind(type) || RunsOnDiffusionUnit(type))
    return std::nullopt;
  return std::pair<short, short>{type, static_cast<short>(code - 100 * type)};
}

bool TProvocationDriver::FallCriterionMet(const std::string& fallValue, float fallLimit) {
  // The fall is a number as the window shows it; what cannot be read is no fall.
  std::string text;
  for (char c : fallValue)
    if (c != ' ')
      text += c == ',' ? '.' : c;
  float fall = 0.0f;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), fall);
  if (ec != std::errc() || end != text.data() + text.size())
    return false;
  return fall != 0.0f && fall <= fallLimit;
}

void TProvocationDriver::MoveWorkFileToStage(short type, const std::string& stageFile) const {
  std::error_code ec;
  if (!stageFile.empty())
    std::filesystem::remove(stageFile, ec);
  if (!IsStoredKind(type) || RunsOnDiffusionUnit(type))
    return;
  const std::string& work = Files.WorkFile(type);
  if (Exists(work))
    std::filesystem::rename(work, stageFile, ec);
}

// --- The step command -------------------------------------------------------------

void TProvocationDriver::CmProvocationStep() {
  TProvocationWindow* provocation = Host.ProvocationWindow();
  if (!provocation || provocation->IsStoredSeries())
    return;
  if (TMeasureWindow* measure = Host.MeasureWindow(); measure && Host.IsMeasureActive())
    MeasurementStep(*measure, *provocation);
  else if (Host.IsProvocationActive())
    ProvocationStep(*provocation);
}

void TProvocationDriver::MeasurementStep(TMeasureWindow& measure, TProvocationWindow& provocation) {
  // The flag stays clear until the measurement is filed and the provocation
  // window opened again: a measurement that cannot be filed is left out.
  Host.SetAskToSave(false);
  TProvocationSteps& steps = provocation.Steps();
  steps.UnsavedCopy = measure.HasUnsavedResults();
  if (steps.UnsavedCopy) {
    // The results go to their work file first; when they cannot, the step
    // is not filed, so the measurement stays as it is to be taken again.
    if (Store && !Store->WriteMeasureFile(measure, measure.GetShownKind()))
      return;
    measure.SetUnsavedResults(false);
    std::optional<int> stage;
    if (!steps.BaselineDone)
      stage = 0;
    else if (!steps.End)
      stage = 1;
    else if (!steps.ThirdAgent.empty())
      stage = 2;
    if (stage) {
      // The trial behind the step is kept with the series; its work file
      // goes into the stage set now.
      std::optional<TSeriesTrial> kept = Store ? Store->StepTrial(measure, measure.GetShownKind()) : std::nullopt;
      TProvocationResults& results = measure.ProvocationResults();
      results.StageKeys[static_cast<std::size_t>(*stage)] = results.Key;
      for (const short type : StoredKinds)
        MoveWorkFileToStage(type, Files.StageFile(*stage, type));
      steps.Stages[static_cast<std::size_t>(*stage)] = Now ? Now() : TStageTime{};
      // Every measurement filed into a stage joins the list, the solvent's
      // too, with the values its test reports.
      std::array<float, 3> values{};
      for (std::size_t i = 0; i < values.size(); ++i)
        if (const auto parameter = ColumnParameter(steps.Columns[i]))
          values[i] = measure.GetReportedValue(parameter->first, parameter->second);
      provocation.AddDataToProvListBox(values);
      StepTrials.push_back(std::move(kept));
      KeepSeries(provocation);
    }
    Host.DeleteTempFiles();
    measure.ClearAllTrials();
    measure.ClearTrialOrder();
  }
  Host.OpenProvocation();
  if (steps.End)
    Texts.MessageBox(EndedText, CaptionProgram, TMessageIcon::Information);
}

void TProvocationDriver::ProvocationStep(TProvocationWindow& provocation) {
  TProvocationSteps& steps = provocation.Steps();
  // Before a further dose the user hears of every limit crossed so far; a
  // run that just ended gave its dose already.
  if (!steps.NebulizerRunning)
    if (const std::string crossed = provocation.LimitCrossedText(); !crossed.empty())
      Texts.MessageBoxText(crossed, CaptionWarning, TMessageIcon::Warning);
  if (!steps.NebulizerRunning && steps.ProvokedRow) {
    TUserMessage question;
    question.Caption = Texts.LoadStringA(CaptionWarning);
    question.Text = Texts.LoadStringA(NextDoseText);
    question.Icon = TMessageIcon::Warning;
    question.Buttons = TMessageButtons::YesNo;
    question.DefaultButton = 2;
    if (Texts.GetSink().Show(question) == IDNO) {
      if (steps.ThirdAgent.empty()) {
        ThirdStage = false;
        Finish();
        return;
      }
      steps.End = true;
      ThirdStage = true;
      AnnounceThirdStage(provocation.Steps().ThirdAgent);
    }
  }
  const bool fall = FallCriterionMet(steps.FallValue, steps.FallLimit);
  if (steps.End) {
    NextMeasurement(provocation);
    return;
  }
  if (steps.DoseStep != 0) {
    if (!steps.NebulizerRunning && provocation.IsThereEndOfQueue()) {
      LimitReached(provocation, QueueReasonText);
      return;
    }
    if (!steps.NebulizerRunning && fall) {
      LimitReached(provocation, DoseReasonText);
      return;
    }
    if (steps.BaselineDone && !steps.NebulizerRunning) {
      if (steps.NebulizerWord != 0 && steps.DoseStep == 1)
        provocation.StartNebulizer();
      else if (!provocation.GetNextDose())
        return;
      if (steps.NebulizerRunning)
        return;
    } else {
      steps.NebulizerRunning = false;
    }
  } else if (steps.NebulizerRunning) {
    steps.NebulizerRunning = false;
  } else if (fall) {
    LimitReached(provocation, DoseReasonText);
    return;
  } else if (!provocation.GetNextDose() || steps.NebulizerRunning) {
    return;
  }
  NextMeasurement(provocation);
}

void TProvocationDriver::Finish() const { Texts.MessageBox(EndedText, CaptionProgram, TMessageIcon::Information); }

void TProvocationDriver::AnnounceThirdStage(const std::string& agent) const {
  Texts.MessageBoxText(Texts.Format(ThirdStageText, {agent}), CaptionProgram, TMessageIcon::Information);
}

void TProvocationDriver::OfferThird(TProvocationWindow& provocation) {
  // A question, not a failure: its box carries the question's icon.
  if (Texts.MessageBox(OfferThirdText, CaptionWarning, TMessageIcon::Question, TMessageButtons::YesNo) == IDYES) {
    ThirdStage = true;
    AnnounceThirdStage(provocation.Steps().ThirdAgent);
    NextMeasurement(provocation);
  } else {
    ThirdStage = false;
    Finish();
  }
}

void TProvocationDriver::LimitReached(TProvocationWindow& provocation, int reasonText) {
  TProvocationSteps& steps = provocation.Steps();
  steps.End = true;
  Texts.MessageBoxText(Texts.Format(LimitText, {Texts.LoadStringA(reasonText)}), CaptionWarning, TMessageIcon::Stop);
  if (!steps.ThirdAgent.empty())
    OfferThird(provocation);
  else
    Finish();
}

void TProvocationDriver::NextMeasurement(TProvocationWindow& provocation) {
  TProvocationSteps& steps = provocation.Steps();
  Host.OpenMeasure(static_cast<unsigned>(static_cast<unsigned short>(steps.TestCommand)));
  TMeasureWindow* measure = Host.MeasureWindow();
  if (!measure)
    return;
  // A measurement is open that no stage holds yet; the roads that end the
  // series or wait for a dose open none and leave the flag as it was.
  Host.SetAskToSave(false);
  steps.UnsavedCopy = false;
  measure->SetUnsavedResults(false);
  TProvocationResults& results = measure->ProvocationResults();
  results.Key = 0.0f;
  results.KeyBefore = 0.0f;
  results.Further = 0.0f;
  steps.MeasurementLinked = true;
  steps.LinkedMeasure = measure;
  // The dose just given is kept with the series, for a restart to go on
  // with the measurement after it.
  if (steps.BaselineDone)
    KeepSeries(provocation);
}

void TProvocationDriver::CmProvocationMeasure() {
  TProvocationWindow* provocation = Host.ProvocationWindow();
  if (!provocation || provocation->IsStoredSeries())
    return;
  provocation->Steps().End = true;
  if (!provocation->Steps().ThirdAgent.empty())
    OfferThird(*provocation);
  else
    Finish();
}

// --- Closing -------------------------------------------------------------------------

void TProvocationDriver::CmProvocationClosed() {
  TMeasureWindow* measure = Host.MeasureWindow();
  TProvocationWindow* provocation = Host.ProvocationWindow();
  // A stored series shown again has nothing to store.
  if (!measure || !provocation || provocation == Closed || provocation->IsStoredSeries())
    return;
  // A series brought back after a crash may have lost its baseline's file:
  // its other stages are still asked about.
  if (FiledStages(*provocation).empty())
    return;
  // Only an explicit No drops the stages (their files are left to the
  // clean-up of the temporary files); Cancel and Escape keep the window.
  const int answer =
      Texts.MessageBox(StoreResultsText, CaptionQuestion, TMessageIcon::Question, TMessageButtons::YesNoCancel);
  if (answer == IDNO)
    return;
  if (answer != IDYES) {
    provocation->KeepOpen();
    return;
  }
  Closed = provocation;
  // A step's measurement made but not yet filed into its stage is not
  // stored; the stages filed before it are. A measurement opened and never
  // taken leaves nothing out.
  if (!Host.GetAskToSave() && measure->HasUnsavedResults())
    Texts.MessageBox(NotIncludedText, CaptionProgram, TMessageIcon::Information);
  Host.ForgetMeetKey();
  if (!StoreSeries()) {
    // The store has said why. The window keeps every stage and step, and
    // closing it again repeats the store.
    Closed = nullptr;
    provocation->KeepOpen();
    return;
  }
  Host.DeleteTempFiles();
  ThirdStage = false;
  Host.ForgetMeetKey();
  Host.EndProvocation();
}

bool TProvocationDriver::StoreSeries() {
  TMeasureWindow* measure = Host.MeasureWindow();
  TProvocationWindow* provocation = Host.ProvocationWindow();
  if (!measure || !provocation)
    return false;
  const std::vector<TExaminationStore::TProvocationStage> stages = FiledStages(*provocation);
  if (stages.empty() || !Store)
    return true;
  return Store->SaveProvocationSeries(*measure, stages, WithTrials(provocation->Series()));
}

std::vector<TExaminationStore::TProvocationStage>
TProvocationDriver::FiledStages(TProvocationWindow& provocation) const {
  // Each set with files (a stage measured) is an examination of its own.
  const TProvocationSteps& steps = provocation.Steps();
  std::vector<TExaminationStore::TProvocationStage> stages;
  for (int set = 0; set < TWorkFiles::StageSetCount; ++set) {
    bool any = false;
    for (const short type : StoredKinds)
      any = any || (!RunsOnDiffusionUnit(type) && Exists(Files.StageFile(set, type)));
    if (any)
      stages.push_back({StageFlags[static_cast<std::size_t>(set)], set, steps.Stages[static_cast<std::size_t>(set)]});
  }
  return stages;
}

TProvocationSeries TProvocationDriver::WithTrials(TProvocationSeries series) const {
  for (std::size_t i = 0; i < series.Steps.size() && i < StepTrials.size(); ++i)
    if (StepTrials[i])
      series.Steps[i].Trial = *StepTrials[i];
  return series;
}

void TProvocationDriver::KeepSeries(TProvocationWindow& provocation) const {
  const std::string& file = Files.SeriesFile();
  if (file.empty())
    return;
  TProvocationSeries series = WithTrials(provocation.KeptSeries());
  // The moments the stages were filed, which their examinations are stored
  // under when the series is stored after a restart.
  for (const TExaminationStore::TProvocationStage& stage : FiledStages(provocation)) {
    const TStageTime& f = stage.Filed;
    series.Stages.push_back({stage.Flag, f.Year, f.Month, f.Day, f.Hour, f.Minute, f.Second});
  }
  std::string error;
  if (!AtomicFile::Write(file, series.ToBytes(true), &error))
    Texts.MessageBoxText(Texts.Format(SeriesNotKeptText, {file, error}), CaptionWarning, TMessageIcon::Warning);
}

void TProvocationDriver::Resume(const TProvocationSeries& series) {
  TProvocationWindow* provocation = Host.ProvocationWindow();
  if (!provocation || provocation->IsStoredSeries())
    return;
  provocation->ResumeSeries(series);
  // A trial for each line of the list (a dose given after the last line
  // is no line).
  StepTrials.clear();
  const auto lines = static_cast<std::size_t>(std::max(provocation->GetNumberOfListBoxItem(), 0));
  for (std::size_t i = 0; i < lines && i < series.Steps.size(); ++i)
    StepTrials.push_back(series.Steps[i].Trial.Kind >= 0 ? std::optional<TSeriesTrial>(series.Steps[i].Trial)
                                                         : std::nullopt);
  TProvocationSteps& steps = provocation->Steps();
  for (const TSeriesStage& stage : series.Stages)
    for (std::size_t set = 0; set < StageFlags.size(); ++set)
      if (StageFlags[set] == stage.Flag)
        steps.Stages[set] = {stage.Year, stage.Month, stage.Day, stage.Hour, stage.Minute, stage.Second, 0};
  ThirdStage = steps.End && !steps.ThirdAgent.empty();
  // The window decides the next step's test from the series' parameters;
  // its measurement opens as the filed step's next one would.
  const bool measurementDue = !steps.UnsavedCopy;
  provocation->CheckProvocationOK();
  if (steps.TestCommand >= 0) {
    NextMeasurement(*provocation);
    // Unless a dose awaits its measurement, the last one is filed.
    steps.UnsavedCopy = !measurementDue;
    // The measurement after a dose waits for its zero, as the window
    // switched to it after the dose did before the program ended.
    if (TMeasureWindow* measure = Host.MeasureWindow(); measure && measurementDue)
      measure->SetZeroPending();
  }
  Host.OpenProvocation();
}

std::string TProvocationDriver::NextStepText(TProvocationWindow& provocation) const {
  const TProvocationSteps& steps = provocation.Steps();
  if (provocation.IsStoredSeries())
    return Texts.LoadStringA(StoredSeriesText);
  if (steps.End)
    return Texts.LoadStringA(EndedText);
  // A dose given waits for its measurement before any further dose.
  if (const std::string given = provocation.GivenDoseText(); !given.empty())
    return Texts.Format(DoseGivenText, {given});
  return Texts.LoadStringA(steps.BaselineDone ? DoseNextText : BaselineNextText);
}
