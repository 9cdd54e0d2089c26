// What the parameter list shows: the evaluated trials of the current test
// kind beside their predicted values, or the actual result beside the
// previous one.

#include "measure/core/MeasureCore.h"

#include "measure/core/SlotIndex.h"
#include "measure/run/Sequence.h"

#include "common/KindTraits.h"
#include "measure/results/ParamList.h"
#include "platform/basekit/Message.h"
#include "platform/portkit/plethysmography/Trial.h"

#include <string>
#include <vector>

namespace {


}  // namespace

// Predicted points into the list just made, which is why both are set together here.
void TMeasureCore::CreateParamList(short language, float factor) {
  ParamList = std::make_unique<TParamList>(IniFile, language, this, InstrumentLink.MeasureType, factor);
  Predicted = &ParamList->Predicted();
}

void TMeasureCore::ReadIndexOfParams() {
  if (ParamList)
    ParamList->ReadIndexOfParams();
}

void TMeasureCore::UpdateParamListBox() {
  // The enlarged table and the full-width curves show no list; a kind with
  // a table of its own (rhinomanometry's) fills it itself.
  if (!ParamList || TableZoomed || ScreenMode != 1)
    return;
  // FillOwnList answers whether the kind filled the list itself. Only when it did not does the
  // core write the pre/post table or the normal table. The view refreshes in both cases.
  TMeasureSequence* const kind = SequenceOf(InstrumentLink.MeasureMode);
  const bool ownTable = kind && kind->FillOwnList(*ParamList);
  if (!ownTable && PrePostMode)
    WritePrePostParamsTable();
  else if (!ownTable)
    WriteParamsTable();
  View->RefreshParamList();
}

namespace {

// The list takes the trials one after another, `count` values each.
std::vector<float> Trials(const std::array<TMeasureData::TParameterRecord, 4>& slots, unsigned short count) {
  // With count 5 the result holds 20 floats: slot 0's first five values, then slot 1's, slot 2's
  // and slot 3's.
  std::vector<float> values;
  values.reserve(4u * count);
  for (const auto& slot : slots)
    values.insert(values.end(), slot.begin(), slot.begin() + count);
  return values;
}

}  // namespace

void TMeasureCore::ListTrialLine(int textNumber, short trial) {
  // The same screen conditions as UpdateParamListBox apply here, plus the need for message texts.
  // The trial number goes into the text as given, without adding 1.
  if (ParamList && Messages && !TableZoomed && ScreenMode == 1) {
    ParamList->PutString(Messages->Format(textNumber, {std::to_string(trial)}), -1);
    View->RefreshParamList();
  }
}

namespace {

TLinkCutTrials::TCause CutCause(const TMeasureCore& core, short kind, short slot) {
  // Only slots 0 to 2 can be cut, so slot 3, the previous result, always gets no cause.
  if (kind < 0 || kind >= TEST_KIND_COUNT || slot < 0 || slot >= 3)
    return TLinkCutTrials::TCause::None;
  const auto k = static_cast<std::size_t>(kind), t = static_cast<std::size_t>(slot);
  // The cause is judged from the trial's stored measure date and time for that kind and slot.
  return core.LinkCut.Cause(kind, slot, {core.Data().MeasureDate[k][t], core.Data().MeasureTime[k][t]});
}

}  // namespace

bool TMeasureCore::TrialCutByLink(short kind, short slot) const {
  return CutCause(*this, kind, slot) != TLinkCutTrials::TCause::None;
}

// The kind is the link's current measure mode, and the slot appears 1-based in the text: slot 0
// reads as 1. Without message texts the line is empty.
std::string TMeasureCore::LinkCutText(short slot) const {
  const short kind = InstrumentLink.MeasureMode;
  const int number = CutTextNumber(CutCause(*this, kind, slot), KindAnswers(kind, &TMeasureSequence::KeepsCutTrial));
  return Messages ? Messages->Format(number, {std::to_string(slot + 1)}) : std::string();
}

void TMeasureCore::WriteParamsTable() {
  const short mode = InstrumentLink.MeasureMode;
  // Only result kind 1 is listed here.
  if (!ParamList || ResultKind != 1 || mode < 0 || mode >= TEST_KIND_COUNT)
    return;
  const std::size_t k = Index(mode);
  const auto count = static_cast<unsigned short>(GetNumberOfParams(mode));
  const std::vector<float> actual = Trials(ReportedSlots(mode), count);
  const short shown = InstrumentLink.TrialOrder[0];
  // The first entry of the trial order picks the lost volume. A shown trial 2 reads LostVolume[1],
  // and anything outside 1 to 3 gives 0.
  const float vext = shown >= 1 && shown <= 3 ? LostVolume[Index(static_cast<short>(shown - 1))] : 0.0f;
  ParamList->FillParamList(actual, std::span<const float>(InstrumentLink.RefParams[k].data(), count),
                           std::span<const float>(InstrumentLink.RsdParams[k].data(), count), GetParamStr(mode), count, InstrumentLink.TrialOrder,
                           static_cast<unsigned short>(mode), std::span<const unsigned>(GetParamStruct(mode), count),
                           Settings.Spirometer.ShowLostVolume, vext);
  // A trial the link cut short is listed as such below its values.
  for (short slot = 0; slot < 3; ++slot)
    if (TrialCutByLink(mode, slot))
      ParamList->PutString(LinkCutText(slot), -1);
  // So is a trial the standards do not accept, and why.
  for (const std::string& remark : ResultRemarks(mode))
    ParamList->PutString(remark, -1);
  // The reference IVC comes from the first reported value. A body-box kind also hands its reported
  // TLC to the plethysmograph state and keeps its RV as the reference RV.
  const TParameterRecord reported = ReportedRecord(mode);
  if (GivesReferenceIvc(mode))
    ReferenceIvc = reported[0];
  if (RunsInBodyBox(mode)) {
    PlethysmographState().Shared = reported[plethysmography::TLC];
    ReferenceRv = reported[plethysmography::RV];
  }
  ChangeButtonColor();
}

// Unlike WriteParamsTable, this checks no result kind and lists no cut trials or remarks. It sets
// no references and passes the previous reference parameters in place of the RSD ones.
void TMeasureCore::WritePrePostParamsTable() {
  const short mode = InstrumentLink.MeasureMode;
  if (!ParamList || mode < 0 || mode >= TEST_KIND_COUNT)
    return;
  const std::size_t k = Index(mode);
  const auto count = static_cast<unsigned short>(GetNumberOfParams(mode));
  const std::vector<float> actual = Trials(ReportedSlots(mode), count);
  ParamList->FillPrePostParamList(actual, std::span<const float>(InstrumentLink.RefParams[k].data(), count),
                                  std::span<const float>(InstrumentLink.PreRefParams[k].data(), count), GetParamStr(mode), count,
                                  InstrumentLink.TrialOrder, static_cast<unsigned short>(mode),
                                  std::span<const unsigned>(GetParamStruct(mode), count));
}
