/*
 * Holds the provocation test's state and rules apart from its window. That state covers the set-up
 * read from the settings file, three parameter slots with limits, the step list with percent
 * changes from the baseline, the concentration queue and the dose totals. The part the driver sees
 * lives in State, and MirrorSetup must run after every change of SetupRecord so that State's
 * copies follow it. A series leaves through Series or KeptSeries and comes back through LoadStored
 * (over, set-up fixed) or Resume (continued, written back to the settings file). Both rebuild the
 * list by replaying AddStep, which recomputes the changes and limit hits.
 */
#include "special/provocation/ProvocationModel.h"

#include "common/ProvocationDose.h"
#include "platform/framework/Profile.h"
#include "special/provocation/ProvocationCodes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>

namespace {

// atof's number: what cannot be read is 0.
float Number(std::string_view text) { return std::strtof(std::string(text).c_str(), nullptr); }

// Builds keys such as "Param1" to "Param3" from a zero-based slot; snprintf truncates any longer
// text to the 16-byte buffer.
std::string Key(const char* name, std::size_t column) {
  std::array<char, 16> key{};
  std::snprintf(key.data(), key.size(), "%s%zu", name, column + 1);
  return key.data();
}

// A whole number with optional blanks around it and an optional sign.
std::optional<int> WholeNumber(std::string_view text) {
  // Only spaces are trimmed, not tabs. A leading '+' is stripped by hand because from_chars
  // accepts '-' but not '+': " +25 " gives 25.
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Empty text, trailing characters ("25%") and values past int's range all give nothing; the
  // caller checks short's range.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

}  // namespace

// A TestCommand of -1 is the "none yet" value that CheckProvocationOK starts from. MirrorSetup
// copies the default record into State, so the shared copies are consistent before the first
// ReloadSetup.
TProvocationModel::TProvocationModel(std::string iniFile) : Ini(std::move(iniFile)) {
  State.Columns = {0, 0, 0};
  State.TestCommand = -1;
  State.UnsavedCopy = true;
  MirrorSetup();
}

void TProvocationModel::ReloadSetup() {
  // A stored series keeps the set-up it was recorded with, so the settings file is not read over
  // it.
  if (Stored)
    return;
  TSetupRead read = ProvocationSetup::ReadForWindow(Ini);
  SetupRecord = std::move(read.Record);
  Issues = std::move(read.Issues);
  MirrorSetup();
}

// State holds these set-up fields only as copies. Anything that replaces SetupRecord must call
// this, or the driver sees stale values.
void TProvocationModel::MirrorSetup() {
  State.FallValue = SetupRecord.Maximum;
  State.DoseStep = static_cast<short>(SetupRecord.Type);
  State.NebulizerWord = static_cast<short>(SetupRecord.Mode);
  State.ThirdAgent = SetupRecord.MaterialOfSolution;
}

float TProvocationModel::MaximumDose() const {
  // A maximum that is no number never widens what may be given, as 0 (no
  // maximum) would: no dose passes NaN.
  return ProvocationSetup::SetupNumber(SetupRecord.Maximum).value_or(std::numeric_limits<float>::quiet_NaN());
}

// --- Parameters ---------------------------------------------------------------------

std::vector<TParamIssue> TProvocationModel::ReadSelectedProvParams() {
  std::vector<TParamIssue> issues;
  // Each slot is handled on its own. A text with no code leaves the column as it was and is
  // reported. A text mapped to the empty-parameter code is taken, but it is reported unless the
  // key was empty.
  const TProfile profile(ProvocationSetup::ProvocationSection, Ini);
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string param = profile.GetString(Key("Param", i), "");
    if (const auto code = ProvocationCodes::CodeOfIniText(param)) {
      State.Columns[i] = *code;
      if (*code == ProvocationCodes::NoParameter && !param.empty())
        issues.push_back({Key("Param", i), param});
    } else {
      issues.push_back({Key("Param", i), param});
    }
    // An absent or empty limit keeps the previous one. "50.5" or "40000" is reported and leaves
    // the slot unchanged.
    const std::string limit = profile.GetString(Key("Limit", i), "");
    if (limit.empty())
      continue;
    if (const auto value = WholeNumber(limit); value && *value >= -32768 && *value <= 32767)
      Limits[i] = static_cast<short>(*value);
    else
      issues.push_back({Key("Limit", i), limit});
  }
  return issues;
}

void TProvocationModel::WriteSelectedProvParams() const {
  TProfile profile(ProvocationSetup::ProvocationSection, Ini);
  for (std::size_t i = 0; i < 3; ++i) {
    // All three slots are written each time, so the file matches State.Columns and Limits as a
    // whole.
    profile.WriteString(Key("Param", i), ProvocationCodes::IniText(State.Columns[i]));
    // Only a slot without a parameter has no limit to keep.
    const bool none = State.Columns[i] == ProvocationCodes::NoParameter;
    profile.WriteString(Key("Limit", i), none ? std::string() : std::to_string(Limits[i]));
  }
}

void TProvocationModel::SetParameter(std::size_t column, short code, short limit) {
  // at() throws for a column past 2 before anything changes. An empty slot's limit becomes 0,
  // which AddStep treats as no limit. Resetting TestCommand matters because CheckProvocationOK
  // takes the minimum starting from the old value.
  State.Columns.at(column) = code;
  Limits.at(column) = code == ProvocationCodes::NoParameter ? short{0} : limit;
  State.TestCommand = -1;
  WriteSelectedProvParams();
}

// --- Step list ----------------------------------------------------------------------

std::vector<std::string> TProvocationModel::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(StepRecords.size());
  for (const TProvStep& step : StepRecords)
    lines.push_back(ProvocationStep::Line(step));
  return lines;
}

void TProvocationModel::AddDataToProvListBox(const std::array<float, 3>& values) {
  // A measurement closes the pending dose. After the end, once a baseline exists, the line is the
  // solvent's. In queue mode every dose line, the baseline included, moves the queue on, so the
  // first provoked step uses item 0.
  DoseGiven = false;
  const bool solvent = State.End && State.BaselineDone;
  TProvStep step = solvent ? TProvStep{} : NextDoseStep();
  step.Values = values;
  step.Solvent = solvent;
  AddStep(std::move(step));
  if (!solvent && SetupRecord.Type != 0)
    ++QueueAt;
}

TProvStep TProvocationModel::NextDoseStep() const {
  TProvStep step;
  // In queue mode the concentration is the current item ("0.00" for the baseline). With a fixed
  // concentration it is set only after the baseline, so the baseline keeps TProvStep's default.
  if (SetupRecord.Type != 0)
    step.Concentration = GetCurrentQueueItem(SetupRecord.Queue);
  else if (State.BaselineDone)
    step.Concentration = SetupRecord.Concentration;
  // The shown dose is the running total at this moment, which AccumulateStepDose has already
  // raised for a typed dose; the baseline's step dose is 0.
  step.Dose = AccumulatedDose();
  step.StepDose = State.BaselineDone ? StepDose : 0.0f;
  return step;
}

std::optional<TProvStep> TProvocationModel::GivenDose() const {
  if (!DoseGiven)
    return std::nullopt;
  // Built like the line its measurement will add, with NaN values, the form Resume detects with
  // IsGivenDose.
  TProvStep step = NextDoseStep();
  step.Values.fill(std::numeric_limits<float>::quiet_NaN());
  return step;
}

void TProvocationModel::AddStep(TProvStep step) {
  // The first non-solvent line becomes the baseline, so its changes are computed against its own
  // values. Solvent lines never set the baseline or the provoked flag.
  if (!step.Solvent) {
    if (!State.BaselineDone) {
      BaselineValues = step.Values;
      State.BaselineDone = true;
    } else {
      State.ProvokedRow = true;
    }
  }
  for (std::size_t i = 0; i < 3; ++i) {
    step.Changes[i] = ProvocationStep::PercentChange(step.Values[i], BaselineValues[i]);
    const float change = step.Changes[i];
    const short limit = Limits[i];
    // A limit of 0 is no limit. A negative limit is hit by a change at or below it and a positive
    // one by a change at or above it: with -20, changes of -20 and -35 hit but -19.9 does not. A
    // NaN change hits neither. A solvent line marks its column but never sets AnyLimitHit.
    if ((limit < 0 && change <= static_cast<float>(limit)) || (limit > 0 && change >= static_cast<float>(limit))) {
      Hit[i] = true;
      AnyLimitHit = AnyLimitHit || !step.Solvent;
    }
  }
  StepRecords.push_back(std::move(step));
}

TProvocationSeries TProvocationModel::Series() const {
  TProvocationSeries series;
  const TProvSetupRecord& s = SetupRecord;
  // The set-up is copied field by field, with the dose unit taken from the nebulizer settings.
  // Steps carry their concentration, doses, solvent flag and values, not their changes.
  series.Setup = {s.Material, s.Mode,    s.Type,  s.Queue,           s.Concentration,
                  s.Head,     s.Maximum, s.Accum, s.MaterialOfSolution, Nebulizer.UnitOfDose};
  series.Codes = State.Columns;
  series.Limits = Limits;
  for (const TProvStep& step : StepRecords)
    series.Steps.push_back({step.Concentration, step.StepDose, step.Dose, step.Solvent, step.Values, {}});
  return series;
}

void TProvocationModel::TakeSeries(const TProvocationSeries& series) {
  const TSeriesSetup& s = series.Setup;
  // Everything the replay depends on is replaced first: the baseline, the hits and the flags are
  // cleared, so AddStep rebuilds them with the series' own limits, as when the lines were first
  // added.
  SetupRecord = {s.Agent, s.Mode, s.Type, s.Queue, s.Concentration, s.Head, s.Maximum, s.Accum, s.SolventAgent};
  Issues.clear();
  MirrorSetup();
  Nebulizer.UnitOfDose = s.DoseUnit;
  State.Columns = series.Codes;
  Limits = series.Limits;
  State.BaselineDone = State.ProvokedRow = false;
  BaselineValues = {};
  Hit = {};
  AnyLimitHit = false;
  StepRecords.clear();
  for (const TSeriesStep& step : series.Steps)
    AddStep({step.Concentration, step.StepDose, step.Dose, step.Values, {}, step.Solvent});
  // The running total resumes from the last dose line's dose, or 0 when there is none. TestCommand
  // is reset so that the next check chooses the command from the series' columns.
  const std::vector<TProvStep> doses = DoseSteps();
  SetAccumulatedDose(doses.empty() ? 0.0f : doses.back().Dose);
  State.TestCommand = -1;
  SelectedLine = 0;
}

void TProvocationModel::KeepSetupInSettings() const {
  // When the file already reads the same set-up, nothing is written.
  if (ProvocationSetup::ReadForWindow(Ini).Record == SetupRecord)
    return;
  // The window reads only the keys of its dosing type and mode: the
  // material's other keys stay as the set-up dialog left them.
  TProvSetupRecord kept = ProvocationSetup::ReadForDialog(Ini, SetupRecord.Material).Record;
  kept.Mode = SetupRecord.Mode;
  kept.Type = SetupRecord.Type;
  kept.Maximum = SetupRecord.Maximum;
  kept.Accum = SetupRecord.Accum;
  kept.MaterialOfSolution = SetupRecord.MaterialOfSolution;
  if (kept.Type != 0)
    kept.Queue = SetupRecord.Queue;
  else
    kept.Concentration = SetupRecord.Concentration;
  if (kept.Mode != 0)
    kept.Head = SetupRecord.Head;
  // The current material is switched only when the set-up was written.
  if (ProvocationSetup::WriteSetup(Ini, kept))
    ProvocationSetup::WriteCurrentMaterial(Ini, kept.Material);
}

void TProvocationModel::LoadStored(const TProvocationSeries& series) {
  // With Stored set, later ReloadSetup calls leave the series' set-up in place. End makes
  // CheckProvocationOK refuse any further step.
  Stored = true;
  TakeSeries(series);
  State.End = true;
}

TProvocationSeries TProvocationModel::KeptSeries() const {
  TProvocationSeries series = Series();
  // The pending dose is appended as a non-solvent step with NaN values, the form Resume splits off
  // again.
  if (const std::optional<TProvStep> given = GivenDose())
    series.Steps.push_back({given->Concentration, given->StepDose, given->Dose, false, given->Values, {}});
  return series;
}

bool TProvocationModel::IsGivenDose(const TSeriesStep& step) { return ProvocationStep::IsGivenDose(step.Values); }

void TProvocationModel::Resume(const TProvocationSeries& series) {
  Stored = false;
  TProvocationSeries lines = series;
  std::optional<TSeriesStep> given;
  // A final pending-dose line is removed before the replay, so it gets no changes or limit checks.
  // Its step dose and total then override the ones TakeSeries derived.
  if (!lines.Steps.empty() && IsGivenDose(lines.Steps.back())) {
    given = lines.Steps.back();
    lines.Steps.pop_back();
  }
  TakeSeries(lines);
  if (given) {
    StepDose = given->StepDose;
    SetAccumulatedDose(given->Dose);
  }
  DoseGiven = given.has_value();
  // These writes come after TakeSeries, so the file receives the series' set-up and parameters.
  KeepSetupInSettings();
  WriteSelectedProvParams();
  // Each dose line moved the queue on by one, the baseline's too.
  const auto doseLines = static_cast<short>(DoseSteps().size());
  // Each dose line moved the queue on, so n lines leave it at n - 1: a baseline and two steps give
  // 2, the item after those used (0 and 1). With no dose line, or with a fixed concentration,
  // QueueAt is -1.
  QueueAt = SetupRecord.Type != 0 && doseLines > 0 ? static_cast<short>(doseLines - 1) : short{-1};
  // End follows from a solvent line alone, because a line is a solvent line only when it was added
  // after the end.
  State.End = std::any_of(StepRecords.begin(), StepRecords.end(), [](const TProvStep& step) { return step.Solvent; });
  State.NebulizerRunning = false;
  // The next step waits for the measurement after a dose given.
  State.UnsavedCopy = !DoseGiven;
}

std::vector<TProvStep> TProvocationModel::DoseSteps() const {
  std::vector<TProvStep> steps;
  std::copy_if(StepRecords.begin(), StepRecords.end(), std::back_inserter(steps),
               [](const TProvStep& step) { return !step.Solvent; });
  return steps;
}

std::string TProvocationModel::DoseStepsText() const {
  const std::vector<TProvStep> steps = DoseSteps();
  // The first dose line is the baseline and is skipped, so a series with only a baseline gives
  // empty text.
  std::vector<float> doses;
  for (std::size_t i = 1; i < steps.size(); ++i)
    doses.push_back(steps[i].Dose);
  return ProvocationDose::StepsText(doses);
}

// --- Queue --------------------------------------------------------------------------

std::string TProvocationModel::GetCurrentQueueItem(std::string_view list) const {
  // Before the baseline the queue has not started, and "0.00" is the baseline's concentration. A
  // negative index gives empty text, which IsThereEndOfQueue reads as the queue's end.
  if (!State.BaselineDone)
    return "0.00";
  if (QueueAt < 0)
    return {};
  return ProvocationSetup::QueueItem(list, static_cast<std::size_t>(QueueAt));
}

bool TProvocationModel::IsThereEndOfQueue() const { return GetCurrentQueueItem(SetupRecord.Queue).empty(); }

// --- The next step ------------------------------------------------------------------

bool TProvocationModel::CheckProvocationOK() {
  // No check returns early, so TestCommand is updated on every call. It becomes the smallest
  // command among the selected parameters and the previous value, and a CommandOfCode of 0 counts
  // as no command.
  bool ok = !SetupRecord.Material.empty() && Issues.empty();
  short next = State.TestCommand;
  for (short code : State.Columns) {
    if (code == ProvocationCodes::NoParameter)
      continue;
    if (const unsigned command = ProvocationCodes::CommandOfCode(code))
      next = next == -1 ? static_cast<short>(command) : std::min(next, static_cast<short>(command));
  }
  State.TestCommand = next;
  ok = ok && next != -1;
  // The limit of a selected slot must lie within -99 to 99.
  for (std::size_t i = 0; i < 3; ++i)
    if (State.Columns[i] != ProvocationCodes::NoParameter && (Limits[i] < -MaxLimit || Limits[i] > MaxLimit))
      ok = false;
  if (SetupRecord.Mode != 0 && !NebulizerReady)
    ok = false;
  if (!ResultReady())
    ok = false;
  // In queue mode, an exhausted queue blocks the next step only when no solvent is named.
  if (SetupRecord.Type != 0 && SetupRecord.MaterialOfSolution.empty() && IsThereEndOfQueue())
    ok = false;
  // A maximum of 0 is no maximum.
  if (const float maximum = MaximumDose(); maximum != 0.0f && maximum < AccumulatedDose())
    ok = false;
  return ok && !State.End && !State.NebulizerRunning;
}

// --- Doses --------------------------------------------------------------------------

bool TProvocationModel::GetNextDose(const TAskDose& ask, const std::function<void()>& startNebulizer) {
  // Before the baseline no dose is asked for, and the step goes on with true.
  if (!State.BaselineDone)
    return true;
  const auto entered = ask(AccumulatedDose(), MaximumDose(), SetupRecord.Accum != 0, Nebulizer.UnitOfDose);
  if (!entered)
    return false;
  StepDose = *entered;
  // A typed dose (Mode 0) is counted at once. For a nebulised dose nothing is counted here; the
  // nebulizer is started instead.
  if (SetupRecord.Mode == 0)
    AccumulateStepDose();
  else if (startNebulizer)
    startNebulizer();
  return true;
}

float TProvocationModel::CountedDose(unsigned short counter) const {
  // Head 0 takes the purple head's output and any other head the green one. The dose is counter x
  // output / 6000: 300 samples at 40 give 2.0. With doses in mg this is multiplied by the current
  // concentration: 2.0 x 5 = 10.
  const float output = SetupRecord.Head == 0 ? Nebulizer.HeadPurple : Nebulizer.HeadGreen;
  float dose = static_cast<float>(counter) * output / 6000.0f;
  if (Nebulizer.UnitOfDose != 0)
    dose *= CurrentConcentration;
  return dose;
}

void TProvocationModel::AccumulateStepDose() {
  DoseGiven = true;
  // With accumulation the step adds to the total (2 + 3 = 5); without it, the total becomes the
  // step's dose. DoseGiven marks a dose awaiting its measurement.
  SetAccumulatedDose(SetupRecord.Accum != 0 ? AccumulatedDose() + StepDose : StepDose);
}

void TProvocationModel::TakeCurrentConcentration() {
  // With doses in ml the concentration is not used, and the previous value stays.
  if (Nebulizer.UnitOfDose == 0)
    return;
  // A text that does not read as a number gives 0, which makes CountedDose 0 when doses are in mg.
  CurrentConcentration =
      Number(SetupRecord.Type == 0 ? SetupRecord.Concentration : GetCurrentQueueItem(SetupRecord.Queue));
}

bool TProvocationModel::GetConcAndDose(double& concentration, double& dose) const {
  // Searches backwards for the last non-solvent line, so a solvent line after the end is passed
  // over.
  const auto last = std::find_if(StepRecords.rbegin(), StepRecords.rend(),
                                 [](const TProvStep& step) { return !step.Solvent; });
  if (last == StepRecords.rend())
    return false;
  concentration = Number(last->Concentration);
  dose = ProvocationStep::ShownDose(*last);
  // mg divided by mg/ml gives ml: 10 mg at 5 mg/ml gives 2.
  if (Nebulizer.UnitOfDose != 0 && concentration != 0.0)
    dose /= concentration;
  return true;
}
