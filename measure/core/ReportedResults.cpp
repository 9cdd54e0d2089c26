// What a test reports from its trials: the one row that the list, the
// printout, the exports, the stored test and the provocation's step read
// as its result, and the reasons, in words, why a trial does not count.

#include "measure/core/ReportedResults.h"
#include "measure/core/MeasureCore.h"

#include "measure/core/SlotIndex.h"
#include "measure/run/TrialRanking.h"
#include "platform/basekit/CLocaleFormat.h"
#include "platform/basekit/Message.h"
#include "platform/portkit/plethysmography/Trial.h"
#include "platform/portkit/spirometry/ReportedResult.h"

namespace {

constexpr int ShortInspirationText = 9770;
constexpr int NoAcceptableTrialText = 9771;
constexpr int InspirationCutText = 9772;
constexpr int TlcBelowTgvText = 9773;
constexpr int NoIvcText = 9914;

int TlcRefusalText(plethysmography::TlcRefusal refusal) {
  switch (refusal) {
  case plethysmography::TlcRefusal::InspirationCut: return InspirationCutText;
  case plethysmography::TlcRefusal::BelowTgv: return TlcBelowTgvText;
  case plethysmography::TlcRefusal::NoIvc: return NoIvcText;
  case plethysmography::TlcRefusal::None: break;
  }
  return 0;
}

}  // namespace

TMeasureData::TParameterRecord TReportedResults::ReportedRecord(short kind, bool stages) const {
  if (!ValidKind(kind))
    return {};
  const std::array<short, 3> order =
      kind == Core.Data().ShownKind ? Core.TrialOrder()
                                    : RankedTrials(kind, Core.TrialSet(), Core.Data(), WholeTrials(kind));
  // A provocation's stages each stand in their slot as they were stored:
  // nothing of one is taken into another.
  if (stages)
    return order[0] >= 1 && order[0] <= 3
               ? Core.Trials(kind).Records[Index(static_cast<short>(order[0] - 1))]
               : TParameterRecord{};
  const TMeasureData::TSlotRecords& slots = Core.Trials(kind).Records;
  return spirometry::ReportedRecord(kind, std::array<TParameterRecord, 3>{slots[0], slots[1], slots[2]}, order);
}

TMeasureData::TParameterRecord TReportedResults::ReportedRecord(short kind) const {
  return ReportedRecord(kind, Core.ProvocationState().StageView);
}

std::array<TMeasureData::TParameterRecord, 4> TReportedResults::ReportedSlots(short kind) const {
  return ReportedSlots(kind, Core.ProvocationState().StageView);
}

std::array<TMeasureData::TParameterRecord, 4> TReportedResults::ReportedSlots(short kind, bool stages) const {
  if (!ValidKind(kind))
    return {};
  std::array<TParameterRecord, 4> slots = Core.Trials(kind).Records;
  const short actual = kind == Core.Data().ShownKind
                           ? Core.TrialOrder()[0]
                           : RankedTrials(kind, Core.TrialSet(), Core.Data(), WholeTrials(kind))[0];
  if (actual >= 1 && actual <= 3)
    slots[Index(static_cast<short>(actual - 1))] = ReportedRecord(kind, stages);
  return slots;
}

float TReportedResults::GetReportedValue(short type, short index) const {
  if (!ValidKind(type) || index < 0 || index >= Core.Tables().GetNumberOfParams(type))
    return 0.0f;
  return ReportedRecord(type)[Index(index)];
}

std::array<bool, 3> TReportedResults::WholeTrials(short kind) const {
  std::array<bool, 3> whole{true, true, true};
  if (kind != MEASURE_PLETHY)
    return whole;
  for (std::size_t t = 0; t < whole.size(); ++t) {
    const auto slot = static_cast<short>(t);
    whole[t] = TlcRefusalOf(slot) == plethysmography::TlcRefusal::None && !ManoeuvreCutOf(kind, slot);
  }
  return whole;
}

std::optional<TManoeuvreCut> TReportedResults::ManoeuvreCutOf(short kind, short slot) const {
  if (!IsStoredKind(kind) || slot < 0 || slot > 2)
    return std::nullopt;
  return Core.Run().State().ManoeuvreCuts.Of(kind, slot, TTrialStamp::Of(Core.Trials(kind), Index(slot)));
}

plethysmography::TlcRefusal TReportedResults::TlcRefusalOf(short slot) const {
  const TPlethySlot* const box = Core.PlethysmographState().GetPlethySlot(slot);
  if (!box || !ValidSlot(slot))
    return plethysmography::TlcRefusal::None;
  const TParameterRecord& r = Core.Trials(MEASURE_PLETHY).Records[Index(slot)];
  return box->TlcRefusalFor(r[plethysmography::TGV], r[plethysmography::RV]);
}

std::vector<std::string> TReportedResults::ResultRemarks(short kind) const {
  std::vector<std::string> remarks;
  if (!Core.GetMessages() || Core.ProvocationState().StageView)
    return remarks;
  const auto trial = [](std::size_t t) { return std::to_string(t + 1); };
  for (short t = 0; t < 3; ++t)
    if (const std::optional<TManoeuvreCut> cut = ManoeuvreCutOf(kind, t))
      remarks.push_back(Core.GetMessages()->Format(
          cut->Text, {trial(static_cast<std::size_t>(t)),
                      Core.GetMessages()->LoadStringA(TManoeuvreCut::EndText(cut->By))}));
  if (kind == MEASURE_DFC) {
    const diffusion::InspirationChecks checks = DfcInspirations(Core.TrialSet(), Core.Data());
    bool anyAccepted = false, anyMeasured = false;
    for (std::size_t t = 0; t < checks.trials.size(); ++t) {
      const diffusion::InspirationCheck& c = checks.trials[t];
      anyMeasured = anyMeasured || c.measured;
      anyAccepted = anyAccepted || (c.measured && c.acceptable);
      if (c.measured && !c.acceptable)
        remarks.push_back(Core.GetMessages()->Format(
            ShortInspirationText,
            {trial(t), CLocale::Format("%.0f", c.percentOfVc), CLocale::Format("%.2f", checks.largestVcL)}));
    }
    if (anyMeasured && !anyAccepted)
      remarks.push_back(Core.GetMessages()->LoadStringA(NoAcceptableTrialText));
  } else if (kind == MEASURE_PLETHY) {
    for (short t = 0; t < 3; ++t) {
      const plethysmography::TlcRefusal refusal = TlcRefusalOf(t);
      if (refusal != plethysmography::TlcRefusal::None)
        remarks.push_back(Core.GetMessages()->Format(TlcRefusalText(refusal), {trial(static_cast<std::size_t>(t))}));
    }
  }
  return remarks;
}
