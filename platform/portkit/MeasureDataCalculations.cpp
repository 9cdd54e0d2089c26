/*
 * Each calculation first checks that TrialIndex names one of the four slots, then trims that
 * slot's flow and volume buffers to the recorded sample count and writes results through a
 * fixed-size view of the slot's record. Manoeuvre and DfcRefusal persist on the object between
 * calls, and the Extremes table that LocalMaxMin fills is read by the spirometric and diffusion
 * calculations. CalculateBackExtrapolation works on the Manoeuvre that CalculateFvcParams last
 * stored, so it belongs after that call for the same trial.
 */
#include "platform/portkit/MeasureData.h"

#include "platform/portkit/diffusion/Acceptability.h"
#include "platform/portkit/diffusion/DfcParameters.h"
#include "platform/portkit/plethysmography/LungVolumes.h"
#include "platform/portkit/spirometry/Spirometry.h"

#include <algorithm>
#include <span>
#include <vector>

// The parameter calculations of a trial: thin wrappers that hand the
// library's curves, extremes table and result records to the spirometric,
// diffusion and plethysmograph functions (platform/portkit/spirometry,
// diffusion, plethysmography).

namespace {

constexpr short Slots = 4;

// A negative or out-of-range TrialIndex fails here, so no buffer is indexed with it.
bool IsSlot(short slot) { return slot >= 0 && slot < Slots; }

// Unchecked cast: a negative value would wrap to a huge index, so only checked slots or clamped
// marks reach it.
std::size_t Index(short value) { return static_cast<std::size_t>(value); }

// The recorded part of a trial's curves: as many samples as its count
// says, never more than the buffers hold.
spirometry::TrialCurve Curve(const TMeasureData& data, short kind, short slot) {
  const TMeasureData::TCurve& flow = data.Flow[Index(slot)];
  const TMeasureData::TCurve& volume = data.Volume[Index(slot)];
  const short count = data.SampleCount[kind][Index(slot)];
  // Example: a count of 500 with buffers of 400 and 450 gives n = 400; a negative count gives an
  // empty curve.
  const std::size_t n = std::min({static_cast<std::size_t>(std::max<short>(count, 0)), flow.size(), volume.size()});
  return {std::span<const float>(flow).first(n), std::span<const float>(volume).first(n)};
}

// The actual trial's record among its kind's; the caller has checked the
// slot.
template <std::size_t N>
std::span<float, N> Record(TMeasureData::TSlotRecords& records, short slot) {
  // Checked at compile time: each slot's record must hold at least N floats.
  static_assert(N <= MAX_PARAMETER_COUNT);
  return std::span<float, N>(records[Index(slot)].data(), N);
}

// Copies the manoeuvre's four marks into the caller's out-parameters: second is the expiration end
// and third the inspiration end.
void AnswerManoeuvre(const spirometry::FvcManoeuvre& m, short& start, short& peak, short& second, short& third) {
  start = m.start;
  peak = m.peakFlow;
  second = m.expirationEnd;
  third = m.inspirationEnd;
}

}  // namespace

bool TMeasureData::CalculateFvcParams(TSlotRecords& records, short& start, short& peak, short& second,
                                      short& third, short pass) {
  // With no valid slot the manoeuvre is reset, so the caller gets default marks rather than those
  // of the previous trial.
  if (!IsSlot(TrialIndex)) {
    Manoeuvre = {};
    AnswerManoeuvre(Manoeuvre, start, peak, second, third);
    return false;
  }
  const bool found = spirometry::CalculateFvcParams(Curve(*this, MEASURE_FVC, TrialIndex), Extremes, Manoeuvre, pass,
                                                    Record<FVC_PARAMETER_COUNT>(records, TrialIndex));
  AnswerManoeuvre(Manoeuvre, start, peak, second, third);
  return found;
}

// The unnamed parameter is not read; start is reported from Manoeuvre whether or not the
// calculation ran or succeeded.
bool TMeasureData::CalculateBackExtrapolation(short& start, short) {
  const bool timed =
      IsSlot(TrialIndex) && spirometry::CalculateBackExtrapolation(Curve(*this, MEASURE_FVC, TrialIndex), Manoeuvre);
  start = Manoeuvre.start;
  return timed;
}

void TMeasureData::CalculateFEVperIVC(spirometry::FvcRecord fvcRecord, const TParameterRecord* vcRecord) {
  // With no VC record, an IVC of 0 is passed.
  spirometry::CalculateFEVperIVC(fvcRecord, vcRecord ? (*vcRecord)[spirometry::IVC] : 0.0f);
}

bool TMeasureData::CalculateVcParams(TSlotRecords& records) {
  return IsSlot(TrialIndex) && spirometry::CalculateVcParams(Curve(*this, MEASURE_VC, TrialIndex), Extremes,
                                                             Record<VC_PARAMETER_COUNT>(records, TrialIndex));
}

bool TMeasureData::CalculateMvvParams(TSlotRecords& records) {
  return IsSlot(TrialIndex) && spirometry::CalculateMvvParams(Curve(*this, MEASURE_MVV, TrialIndex), Extremes,
                                                              Record<MVV_PARAMETER_COUNT>(records, TrialIndex));
}

bool TMeasureData::CalculateDfcParams(TSlotRecords& records, float, float pressureHpa) {
  if (!IsSlot(TrialIndex)) {
    DfcRefusal = diffusion::Refusal::NoManoeuvre;
    return false;
  }
  // Unset or negative marks clamp to 0, e.g. -1 becomes sample 0.
  const auto mark = [](short index) { return static_cast<std::size_t>(std::max<short>(index, 0)); };
  diffusion::DfcInput in;
  in.manoeuvre.marks = {mark(GasTurnIndex), mark(GasHoldIndex), mark(GasSampleStartIndex), mark(GasSampleEndIndex)};
  in.manoeuvre.turnVolumeL = GasTurnVolume;
  in.manoeuvre.holdVolumeL = GasStartVolume;
  in.manoeuvre.discardL = GasDiscardVolume;
  in.readings = {MeasuredHe, MeasuredCo};
  in.calibration = {HeConstant, CoConstant, Diffusion.Co2ExtractionCorrection, Diffusion.OriginalHeConcentration,
                    Diffusion.OriginalCoConcentration};
  in.deadSpaceL = Diffusion.DeadSpaceL;
  in.pressureHpa = pressureHpa;
  // The refusal is kept on the object, so the reason stays available after the call returns.
  DfcRefusal = diffusion::CalculateDfcParams(Curve(*this, MEASURE_DFC, TrialIndex), Extremes, in,
                                             Record<DFC_PARAMETER_COUNT>(records, TrialIndex));
  // Any refusal other than None counts as failure.
  return DfcRefusal == diffusion::Refusal::None;
}

bool TMeasureData::CalculatePlethyParams(TSlotRecords& records) {
  if (!IsSlot(TrialIndex))
    return false;
  const auto mark = [](short index) { return static_cast<std::size_t>(std::max<short>(index, 0)); };
  const plethysmography::Marks marks{mark(ResistanceStartMark), mark(ResistanceEndMark), mark(TGVStartMark),
                                     mark(EndMark)};
  // Only the volume curve is passed; the library's result is reduced to success or failure.
  return static_cast<bool>(plethysmography::CalculatePlethyParams(
      Curve(*this, MEASURE_PLETHY, TrialIndex).volumeL, marks, PlethyVolumes,
      Record<PLETHY_PARAMETER_COUNT>(records, TrialIndex)));
}

diffusion::InspirationChecks TMeasureData::CheckDfcInspirations(const TSlotRecords& fvc, const TSlotRecords& vc,
                                                                const TSlotRecords& dfc) const {
  // The session's other vital capacities: the FVC of its FVC trials, the
  // IVC of its slow VC trials.
  double sessionVcL = 0.0;
  // Only the first three slots are scanned; the value stays 0.0 when every FVC and IVC there is
  // zero or negative.
  for (std::size_t t = 0; t < 3; ++t)
    sessionVcL = std::max({sessionVcL, static_cast<double>(fvc[t][spirometry::FVC]),
                           static_cast<double>(vc[t][spirometry::IVC])});
  std::array<diffusion::TrialVolumes, 3> trials{};
  // Trials without a positive IVC stay zero-initialised in the array handed to the check.
  for (std::size_t t = 0; t < 3; ++t) {
    const TParameterRecord& r = dfc[t];
    // VA is TLC less the dead space the calculation added to it.
    if (r[diffusion::IVC] > 0.0f)
      trials[t] = {r[diffusion::IVC], r[diffusion::TLC] - Diffusion.DeadSpaceL};
  }
  return diffusion::CheckInspirations(trials, sessionVcL);
}

void TMeasureData::LocalMaxMin(float flow, float volume, unsigned short index) {
  // Called per sample to update the shared Extremes table that the later parameter calculations
  // read.
  spirometry::LocalMaxMin(Extremes, flow, volume, index);
}
