// The evaluation of a recorded plethysmograph trial in the measurement
// window, and the user's choice of another resistance loop afterwards. The
// arithmetic is the instrument library's (platform/portkit/plethysmography);
// here the window hands it the trial, its settings and the room's air, and
// keeps what it found where the screen, the printout and the records read it.

#include "measure/run/plethysmograph/PlethysmographSequence.h"

#include "common/CommandNumbers.h"
#include "common/PushedSettings.h"
#include "measure/core/MeasureView.h"
#include "measure/core/PlethySlot.h"
#include "measure/core/SlotIndex.h"
#include "measure/core/WindowTrials.h"
#include "measure/screen/PlethyGeometry.h"
#include "platform/basekit/Message.h"
#include "platform/portkit/MeasureData.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <span>
#include <string>

namespace {

// The text of the message box shown when the evaluation refuses with NoResidual; it is formatted
// with the trial's number counted from 1.
constexpr int NoResidualText = 493;


// A mark below zero counts as sample 0: -3 gives 0, 120 gives 120.
std::size_t MarkOf(short index) { return static_cast<std::size_t>(std::max<short>(index, 0)); }

}  // namespace

// The factor is printed with three decimals and the score with none, so factor 1.2345 and score
// 87.6 give "K:1.235, H:  88; ". A longer text is cut at 47 characters.
std::string AdaptiveReadout(const plethysmography::AdaptiveEntry& entry) {
  std::array<char, 48> text{};
  std::snprintf(text.data(), text.size(), "K:%5.3f, H:%4.0f; ", entry.factor, static_cast<double>(entry.score));
  return text.data();
}

// Each curve is cut to the slot's sample count but never past the curve's own length, and a
// negative count counts as 0. A count of 500 on a 400-sample curve gives 400 samples; a slot that
// is not valid gives empty signals.
plethysmography::TrialSignals TPlethysmographSequence::Signals(short trial) {
  if (!ValidSlot(trial))
    return {};
  TMeasureData& d = Link.Data();
  const std::size_t t = Index(trial);
  const std::size_t n = static_cast<std::size_t>(std::max<short>(d.SampleCount[MEASURE_PLETHY][t], 0));
  const auto first = [n](TMeasureData::TCurve& curve) { return std::span<float>(curve).first(std::min(n, curve.size())); };
  return {first(d.Flow[t]), first(d.Volume[t]), first(d.BoxPressure[t]), first(d.MouthPressure[t])};
}

// The marks go in the order resistance start, resistance end, TGV start, end, with negative ones
// turned into 0.
plethysmography::Marks TPlethysmographSequence::TrialMarks() const {
  const TMeasureData& d = Link.Data();
  return {MarkOf(d.ResistanceStartMark), MarkOf(d.ResistanceEndMark), MarkOf(d.TGVStartMark), MarkOf(d.EndMark)};
}

// The filter's passes are 0 when the filter is off. A loop selection of 0 picks NearestMean and
// any other value LeastDrift. A negative auto-set step becomes 0, which turns the adaptive search
// off. The divisors are entries 3 and 4 of the factors of the link's zoom level.
plethysmography::EvaluationSettings TPlethysmographSequence::PlethyEvaluationSettings() const {
  const TPlethysmographSettings& p = BoxHost.BoxSettings();
  plethysmography::EvaluationSettings s;
  s.cabinL = p.VolumeOfCabinL;
  s.weightKg = BoxHost.PatientWeightKg();
  s.tgvOffsetL = p.VolumeOfSensorL;
  s.artefactShare = p.BTPSCorrectionEffect;
  s.filterPasses = p.EnableFilter != 0 ? p.NumberOfFilterCycle : 0;
  s.loops.matthys = p.Matthys != 0;
  s.loops.choice = p.ResistanceLoopSelection == 0 ? plethysmography::LoopChoice::NearestMean
                                                  : plethysmography::LoopChoice::LeastDrift;
  s.loops.correctionKPa = p.ResistanceOfSensor;
  s.adaptiveSteps = static_cast<int>(std::max<long>(p.BTPSAutoSetStep, 0));
  const PlethyGeometry::TFactors factors = PlethyGeometry::Factors(Link.Data().ZoomLevel);
  s.flowDivisor = factors[3];
  s.pressureDivisor = factors[4];
  s.volumes.ivcAfterEnd = p.EndOfMeasurementWithIVC != 0;
  s.volumes.referenceIvcL = Results.ReferenceIvcL();
  return s;
}

// Both flags are reset before the slot is checked, so a trial that is not valid leaves them false.
// Only when adaptive steps are set does the search show an hourglass and its progress; otherwise
// an empty callback is passed.
void TPlethysmographSequence::EvaluatePlethyTrial() {
  TMeasureData& d = Link.Data();
  const short trial = d.TrialIndex;
  NoClosure = false;
  ExpirationCut = false;
  if (!ValidSlot(trial))
    return;
  const std::size_t t = Index(trial);
  // The link's data gets the same volume settings the evaluation receives.
  d.PlethyVolumes = {BoxHost.BoxSettings().EndOfMeasurementWithIVC != 0, Results.ReferenceIvcL()};
  const plethysmography::EvaluationSettings settings = PlethyEvaluationSettings();
  const bool search = settings.adaptiveSteps > 0;
  TMeasureView& view = Display.Screen();
  if (search) {
    view.SetHourGlass(true);
    view.ClearWorkArea();
  }
  const auto progress = [&view](double percent) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%5.1f%%", percent);
    view.ShowSearchProgress(text.data());
  };
  // The evaluation writes its figures straight into the trial's parameter record through
  // PlethyRecord.
  const plethysmography::TrialEvaluation ev =
      plethysmography::EvaluateTrial(Signals(trial), TrialMarks(), BoxAirNow(), settings, d.Extremes,
                                     PlethyRecord(trial), search ? progress : std::function<void(double)>());
  if (search)
    view.SetHourGlass(false);

  TPlethySlot& slot = BoxSlot(t);
  // The trial's adaptive entries are emptied on both paths, so a refused trial keeps none from an
  // earlier evaluation.
  Evaluated.Adaptive[t] = {};
  if (ev.refusal != plethysmography::EvaluationRefusal::None) {
    // NoClosure is set only for a NoManoeuvre refusal when no TGV start mark was ever set.
    NoClosure = ev.refusal == plethysmography::EvaluationRefusal::NoManoeuvre && d.TGVStartMark == 0;
    if (ev.refusal == plethysmography::EvaluationRefusal::NoResidual)
      if (TMessage* texts = Display.Texts())
        texts->MessageBoxText(texts->Format(NoResidualText, {std::to_string(trial + 1)}), 0, TMessageIcon::Stop);
    // No result, but the samples that came (a box that hung up before the
    // panting, a patient who stopped) stay on the screen and in the slot.
    Results.ClearResult(MEASURE_PLETHY, trial);
    // An empty slot has a LoopCount of 0, so the loop command for this trial does nothing.
    slot = {};
    // A search that ran still updates the ranking and the status readout, even without a result.
    if (ev.searched)
      FinishPlethySearch(trial);
    return;
  }
  ExpirationCut = ev.expirationCut;
  // The slot's fields are 16-bit, so a larger index is held at 0x7FFF; 40000 gives 32767.
  const auto toIndex = [](std::size_t i) { return static_cast<std::int16_t>(std::min<std::size_t>(i, 0x7FFF)); };
  slot = {};
  if (ev.tgvLoop) {
    slot.BeginTGVLoop = toIndex(ev.tgvLoop->bounds.begin);
    slot.EndTGVLoop = toIndex(ev.tgvLoop->bounds.end);
    slot.Values[1] = ev.tgvLoop->firstBoxPa;
  }
  if (ev.resistanceLoop) {
    slot.BeginResistanceLoop = toIndex(ev.resistanceLoop->begin);
    slot.EndResistanceLoop = toIndex(ev.resistanceLoop->end);
    slot.Values[0] = ev.firstBoxPressureForResistance;
  }
  // The valid loops in their order: what the loop commands step through.
  const std::size_t valid = std::min(ev.loops.valid.size(), TPlethySlot::LoopEntries);
  // Loops beyond the slot's LoopEntries are dropped, and LoopCount counts only the loops stored.
  for (std::size_t k = 0; k < valid; ++k) {
    const plethysmography::ResistanceSegment& loop = ev.loops.Loop(k);
    slot.Loops[k] = {toIndex(loop.bounds.begin), toIndex(loop.bounds.end),
                     {static_cast<float>(loop.slopes.total), static_cast<float>(loop.slopes.expiration),
                      static_cast<float>(loop.slopes.inspiration)}};
  }
  slot.LoopCount = static_cast<std::int16_t>(valid);
  // Without a chosen loop the first one is selected.
  slot.SelectedLoop = static_cast<std::int16_t>(ev.loops.chosen.value_or(0));
  const plethysmography::PlethyRecord record = PlethyRecord(trial);
  slot.TlcRefusal = ev.tlcRefusal;
  // The record's TGV and RV, as they stand after the evaluation, are kept beside the TLC refusal.
  slot.TlcRefusedFor = {record[plethysmography::TGV], record[plethysmography::RV]};
  // At most AdaptiveCapacity entries are copied; the rest stay empty from the reset above.
  std::copy_n(ev.adaptive.begin(), std::min(ev.adaptive.size(), plethysmography::AdaptiveCapacity),
              Evaluated.Adaptive[t].begin());
  if (ev.searched)
    FinishPlethySearch(trial);
}

// A step count of 0 or below turns the readout off, and the status text is then empty. The trials
// are ranked before the readout is built.
void TPlethysmographSequence::FinishPlethySearch(short trial) {
  const long steps = BoxHost.BoxSettings().BTPSAutoSetStep;
  Evaluated.ReadoutEnabled = steps > 0 ? static_cast<int>(steps) : 0;
  Evaluated.ReadoutGroup = trial;
  Results.RankTrials(MEASURE_PLETHY);
  Evaluated.Status = Readout(trial);
  Display.Screen().SetStatusText(Evaluated.Status);
}

// The readout belongs to the selected loop; a negative selection reads entry 0, and one beyond the
// capacity gives an empty text.
std::string TPlethysmographSequence::Readout(short trial) {
  if (Evaluated.ReadoutEnabled == 0 || !ValidSlot(trial))
    return {};
  const std::size_t t = Index(trial);
  const auto loop = static_cast<std::size_t>(std::max<std::int16_t>(BoxSlot(t).SelectedLoop, 0));
  return loop < plethysmography::AdaptiveCapacity ? AdaptiveReadout(Evaluated.Adaptive[t][loop]) : std::string();
}

// The record is seen as PLETHY_PARAMETER_COUNT values of the trial's stored parameters, so
// anything written through it changes the results.
plethysmography::PlethyRecord TPlethysmographSequence::PlethyRecord(short trial) {
  return plethysmography::PlethyRecord(Results.TrialSet().Trials(MEASURE_PLETHY).Records[Index(trial)].data(),
                                       PLETHY_PARAMETER_COUNT);
}

// The command is ignored while any command runs. Its id picks the trial: CM_RESISTANCE_LOOP1 is
// trial 0 and CM_RESISTANCE_LOOP3 is trial 2.
void TPlethysmographSequence::SelectResistanceLoop(unsigned id) {
  if (Run.RunningCommand() != 0 || id < CM_RESISTANCE_LOOP1 || id > CM_RESISTANCE_LOOP3)
    return;
  const auto trial = static_cast<short>(id - CM_RESISTANCE_LOOP1);
  TPlethySlot& slot = BoxSlot(Index(trial));
  // Without a valid loop there is nothing to step to (the command is off).
  if (slot.LoopCount <= 0)
    return;
  // The selection goes round: with 3 loops, loop 2 is followed by 0 and 0 by 1.
  slot.SelectedLoop = static_cast<std::int16_t>(slot.SelectedLoop + 1 >= slot.LoopCount ? 0 : slot.SelectedLoop + 1);
  const TPlethyLoop& loop = slot.Loops[static_cast<std::size_t>(slot.SelectedLoop)];
  const plethysmography::TrialSignals signals = Signals(trial);
  const auto begin = static_cast<std::size_t>(std::max<std::int16_t>(loop.Begin, 0));
  const auto end = static_cast<std::size_t>(std::max<std::int16_t>(loop.End, 0));
  // The selection has already moved on, so a loop with bounds outside the samples changes no
  // figures, and the next command steps past it.
  if (end > signals.Size() || begin >= end)
    return;
  slot.BeginResistanceLoop = loop.Begin;
  slot.EndResistanceLoop = loop.End;
  // Like the evaluation, the loop's first box pressure is the box pressure at its start.
  slot.Values[0] = signals.boxPa[begin];
  // The slopes stored with the loop are passed back in the order total, expiration, inspiration.
  const plethysmography::ResistanceSegment segment{{begin, end}, {loop.Values[0], loop.Values[1], loop.Values[2]}};
  const TMeasureData::TParameterRecord& record = Results.TrialSet().Trials(MEASURE_PLETHY).Records[Index(trial)];
  // A copy is kept so that a change in the figures can be detected.
  const TMeasureData::TParameterRecord before = record;
  plethysmography::CalculateLoopFigures(signals, segment, PlethyRecord(trial));
  // Figures of another loop are another result, saved or not yet: the
  // record must follow what the screen shows.
  if (record != before)
    Results.ResultChanged(MEASURE_PLETHY);
  Results.RankTrials(MEASURE_PLETHY);
  Results.RefreshParamList();
  Display.Screen().RedrawScreenBmp();
  // The readout follows the trial of the last search, which may not be this trial.
  if (Evaluated.ReadoutEnabled != 0 && Evaluated.ReadoutGroup >= 0) {
    Evaluated.Status = Readout(static_cast<short>(Evaluated.ReadoutGroup));
    Display.Screen().SetStatusText(Evaluated.Status);
  }
}

void TPlethysmographSequence::VolumeReintegrated(short trial, unsigned long count) {
  if (!ValidSlot(trial))
    return;
  TMeasureData& d = Link.Data();
  const std::size_t t = Index(trial);
  // The count is held to the volume curve's length before the trial's RV from its record is
  // applied.
  plethysmography::AddRvToVolumeCurve(d.Volume[t], std::min<std::size_t>(count, d.Volume[t].size()),
                                      Results.TrialSet().Trials(MEASURE_PLETHY).Records[t][plethysmography::RV]);
}
