// What the parameter list shows: the evaluated trials of the current test
// kind beside their predicted values, or the actual result beside the
// previous one.

#include "measure/core/ParamListTables.h"
#include "measure/core/MeasureCore.h"

#include "measure/core/SlotIndex.h"
#include "measure/run/Sequence.h"

#include "common/KindTraits.h"
#include "measure/results/ParamList.h"
#include "platform/basekit/Message.h"
#include "platform/portkit/plethysmography/Trial.h"

#include <stdexcept>
#include <string>
#include <vector>

void TParamListTables::UpdateParamListBox() {
  // The enlarged table and the full-width curves show no list; a kind with
  // a table of its own (rhinomanometry's) fills it itself.
  if (!Core.GetParamList() || Core.Switches().TableZoomed || Core.Switches().ScreenMode != 1)
    return;
  TMeasureSequence* const kind = Core.SequenceOf(Core.Data().MeasureMode);
  const bool ownTable = kind && kind->FillOwnList(*Core.GetParamList());
  if (!ownTable && Core.WindowState().PrePostMode)
    WritePrePostParamsTable();
  else if (!ownTable)
    WriteParamsTable();
  Core.GetView().RefreshParamList();
}

namespace {

// The list takes the trials one after another, `count` values each.
std::vector<float> Trials(const std::array<TMeasureData::TParameterRecord, 4>& slots, unsigned short count) {
  std::vector<float> values;
  values.reserve(4u * count);
  for (const auto& slot : slots)
    values.insert(values.end(), slot.begin(), slot.begin() + count);
  return values;
}

}  // namespace

void TParamListTables::ListTrialLine(int textNumber, short trial) {
  if (Core.GetMessages())
    PutLine(Core.GetMessages()->Format(textNumber, {std::to_string(trial)}));
}

void TParamListTables::ListRepairedTrial(short trial, std::uint64_t rejectedFrames, std::uint64_t filledInSamples) {
  if (Core.GetMessages())
    PutLine(Core.GetMessages()->Format(TrialRepairedText, {std::to_string(trial), std::to_string(rejectedFrames),
                                                      std::to_string(filledInSamples)}));
}

void TParamListTables::PutLine(const std::string& line) {
  if (Core.GetParamList() && !Core.Switches().TableZoomed && Core.Switches().ScreenMode == 1) {
    Core.GetParamList()->PutString(line, -1);
    Core.GetView().RefreshParamList();
  }
}

namespace {

TLinkCutTrials::TCause CutCause(const TMeasureCore& core, short kind, short slot) {
  if (!IsStoredKind(kind) || slot < 0 || slot >= 3)
    return TLinkCutTrials::TCause::None;
  const TTrialMoments& moments = core.Trials(kind).Moments;
  const auto t = static_cast<std::size_t>(slot);
  return core.Run().State().LinkCut.Cause(kind, slot, {moments.Dates[t], moments.Times[t]});
}

}  // namespace

bool TParamListTables::TrialCutByLink(short kind, short slot) const {
  return CutCause(Core, kind, slot) != TLinkCutTrials::TCause::None;
}

std::string TParamListTables::LinkCutText(short slot) const {
  const short kind = Core.Data().MeasureMode;
  const int number =
      CutTextNumber(CutCause(Core, kind, slot), Core.KindAnswers(kind, &TMeasureSequence::KeepsCutTrial));
  return Core.GetMessages() ? Core.GetMessages()->Format(number, {std::to_string(slot + 1)}) : std::string();
}

void TParamListTables::WriteParamsTable() {
  const short mode = Core.Data().MeasureMode;
  if (!Core.GetParamList() || Core.Switches().ResultKind != 1 || !IsStoredKind(mode))
    return;
  const TKindTrials& trials = Core.Trials(mode);
  const auto count = static_cast<unsigned short>(GetNumberOfParams(mode));
  const std::vector<float> actual = Trials(Core.Reported().ReportedSlots(mode), count);
  const short shown = Core.TrialOrder()[0];
  const float vext = shown >= 1 && shown <= 3 ? LostVolume[Index(static_cast<short>(shown - 1))] : 0.0f;
  Core.GetParamList()->FillParamList(actual, std::span<const float>(trials.Reference.data(), count),
                                std::span<const float>(trials.Rsd.data(), count), GetParamStr(mode),
                                count, Core.TrialOrder(), static_cast<unsigned short>(mode),
                                std::span<const unsigned>(GetParamStruct(mode), count),
                                Core.GetSettings().Spirometer.ShowLostVolume, vext);
  // A trial the link cut short is listed as such below its values.
  for (short slot = 0; slot < 3; ++slot)
    if (TrialCutByLink(mode, slot))
      Core.GetParamList()->PutString(LinkCutText(slot), -1);
  // So is a trial the standards do not accept, and why.
  for (const std::string& remark : Core.Reported().ResultRemarks(mode))
    Core.GetParamList()->PutString(remark, -1);
  const TMeasureData::TParameterRecord reported = Core.Reported().ReportedRecord(mode);
  if (GivesReferenceIvc(mode))
    ReferenceIvc = reported[0];
  if (RunsInBodyBox(mode)) {
    Core.PlethysmographState().Shared = reported[plethysmography::TLC];
    ReferenceRv = reported[plethysmography::RV];
  }
  Core.ChangeButtonColor();
}

void TParamListTables::WritePrePostParamsTable() {
  const short mode = Core.Data().MeasureMode;
  if (!Core.GetParamList() || !IsStoredKind(mode))
    return;
  const TKindTrials& trials = Core.Trials(mode);
  const auto count = static_cast<unsigned short>(GetNumberOfParams(mode));
  const std::vector<float> actual = Trials(Core.Reported().ReportedSlots(mode), count);
  Core.GetParamList()->FillPrePostParamList(actual, std::span<const float>(trials.Reference.data(), count),
                                       std::span<const float>(trials.PreviousReference.data(), count),
                                       GetParamStr(mode), count, Core.TrialOrder(),
                                       static_cast<unsigned short>(mode),
                                       std::span<const unsigned>(GetParamStruct(mode), count));
}

namespace {

// The parameter block belongs to the stored kinds alone; any other number
// is a fault of the caller and throws rather than answer as another kind.
short StoredKindOrThrow(short kind) {
  if (!IsStoredKind(kind))
    throw std::out_of_range("kind " + std::to_string(kind) + " has no parameter block");
  return kind;
}

}  // namespace

short TParamListTables::GetNumberOfParams(short kind) { return ParameterCount(StoredKindOrThrow(kind)); }

std::span<const short> TParamListTables::GetIndexBuffer(short kind) const {
  return Core.GetParamList() ? Core.GetParamList()->GetIndexOfParams(kind) : std::span<const short>{};
}

unsigned* TParamListTables::GetParamStruct(short kind) {
  return ParamsStruct.data() + ParameterOffset(StoredKindOrThrow(kind));
}

std::span<const std::string_view> TParamListTables::GetParamStr(short kind) {
  return ParameterNames(StoredKindOrThrow(kind));
}

std::span<const std::string_view> TParamListTables::GetUnitStr(short kind) {
  return ParameterUnits(StoredKindOrThrow(kind));
}
