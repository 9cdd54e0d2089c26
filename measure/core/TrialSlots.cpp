/*
 * Manages a window's trial slots on top of TMeasureCore: it allocates a slot's curves, clears
 * trials, moves an actual result into the previous slot, ranks trials, sends backup and demo
 * messages to the client, and says which kinds hold results. WatchHaveToCopyActualToPre drives the
 * roll-over of a stored test before a new trial. For each kind it restores the backup, ranks the
 * trials, moves or clears slot 0 and saves the backup again. Buffers are allocated before anything
 * is copied into a slot, as CopyActualToPreBuffer does first.
 */
#include "measure/core/TrialSlots.h"
#include "measure/core/MeasureCore.h"
#include "measure/core/SlotIndex.h"

#include "measure/results/ParamList.h"
#include "measure/results/ResultCells.h"
#include "measure/run/TrialRanking.h"
#include "platform/portkit/spirometry/BestTrial.h"

#include "common/CommandNumbers.h"
#include "common/KindTraits.h"
#include "platform/basekit/Message.h"
#include "predicted/Predicted.h"

#include <algorithm>
#include <cstring>

bool TTrialSlots::AllocateBuffers(short trial, short type, bool flag) {
  if (IsTestKind(type)) {
    // A test kind whose BTPS could not be calculated gets no buffers and answers false.
    if (!Core.CalculatedBTPS(type))
      return false;
    return AllocateSpiroBuffer(trial, type, flag);
  }
  if (type != MEASURE_CALIBRATION)
    return false;

  // Each allocation is called before &&, so all are tried even after one fails; the message box
  // then names the failure once.
  bool allocated = true;
  if (!Core.WindowState().KeepCalibrationBuffers) {
    allocated = Core.AllocateCurve(Core.Data().CalFlow, Core.Data().CurveBufferSamples) && allocated;
    allocated = Core.AllocateCurve(Core.Data().CalVolume, Core.Data().CurveBufferSamples) && allocated;
  }
  // Either the calibration pair of a plethysmograph or the two line
  // pressures of the diffusion unit: the same two buffers.
  if (Core.Data().InstrumentType != 0) {
    allocated = Core.AllocateCurve(Core.Data().PressureA, Core.LinePressureSamples) && allocated;
    allocated = Core.AllocateCurve(Core.Data().PressureB, Core.LinePressureSamples) && allocated;
  }
  if (!allocated && Core.GetMessages())
    Core.GetMessages()->MessageBox(3, 0, TMessageIcon::Stop);
  Core.Data().TrialIndex = trial;
  // With kept calibration buffers, the held strokes, their count and the calibration record
  // survive. Otherwise the count goes to 0 and the record is cleared.
  if (!Core.WindowState().KeepCalibrationBuffers) {
    Core.Data().SampleCount[MEASURE_CALIBRATION][0] = 0;
    Core.TrialSet().ClearRecord(type, trial);
  }
  return allocated;
}

void TTrialSlots::RecomputePredicted(short type) {
  // The reference is zeroed before FillPredictedRSD fills it with the kind's predicted values and
  // its RSD.
  Core.Trials(type).Reference.fill(0.0f);
  Core.FillPredictedRSD(Core.Trials(type).Reference.data(), Core.Trials(type).Rsd.data(), type);
}

// Empties a trial's curves, date, time, count and plethysmograph members;
// the result record is the caller's.
void TTrialSlots::ClearSlotCurves(short type, short trial) {
  const std::size_t t = Index(trial);
  // What the kind's trials keep besides flow and volume.
  const TTrialBuffers::TKeptCurves kept{Core.KindAnswers(type, &TMeasureSequence::KeepsPressureCurve),
                                        Core.KindAnswers(type, &TMeasureSequence::KeepsBoxCurves)};
  Core.Buffers().ClearCurves(trial, kept);
  // When Moments gives null for the kind, no date or time is cleared.
  if (TTrialMoments* const moments = Core.TrialSet().Moments(type)) {
    moments->Dates[t] = {};
    moments->Times[t] = {};
  }
  if (kept.Box)
    Core.PlethysmographState().Slots[t] = {};
  Core.Data().SampleCount[type][t] = 0;
}

void TTrialSlots::ClearActualBuffer(short type, short trial) {
  if (!ValidKind(type) || !ValidSlot(trial))
    return;
  ClearActualParams(type, trial);
  ClearSlotCurves(type, trial);
}

void TTrialSlots::ClearActualParams(short type, short trial) {
  if (!ValidKind(type) || !ValidSlot(trial))
    return;
  Core.Trials(type).Records[Index(trial)].fill(0.0f);
  RecomputePredicted(type);
  if (Core.KindAnswers(type, &TMeasureSequence::KeepsBoxCurves)) {
    TPlethysmographState& box = Core.PlethysmographState();
    // Shared is one value for all box slots, so clearing any slot's parameters zeroes it.
    box.Slots[Index(trial)].Values = {};
    box.Shared = 0.0f;
  }
}

float TTrialSlots::GetActualValue(short type, short trial, short index) const {
  // An index at or beyond the kind's parameter count gives 0 rather than reading further into the
  // record.
  if (!ValidKind(type) || !ValidSlot(trial) || index < 0 || index >= TParamListTables::GetNumberOfParams(type))
    return 0.0f;
  return Core.Trials(type).Records[Index(trial)][Index(index)];
}

void TTrialSlots::ClearAllTrials() {
  for (const short type : StoredKinds)
    for (short trial = 0; trial <= PreviousSlot; ++trial)
      ClearActualBuffer(type, trial);
  Core.ResetMadeSequences();
}

void TTrialSlots::SetChanged(short type) {
  if (type >= 0 && Index(type) < Core.WindowState().NewResult.size())
    Core.WindowState().NewResult[Index(type)] = true;
}

void TTrialSlots::CopyActualToPreBuffer(short type, short trial) {
  // Slot 3 itself is refused: it would be copied onto itself and then emptied.
  if (!ValidKind(type) || !ValidSlot(trial) || trial == PreviousSlot)
    return;
  // If the previous slot's buffers cannot be had, nothing moves and the actual trial stays as it
  // was.
  if (!AllocateBuffers(PreviousSlot, type, false))
    return;
  const std::size_t t = Index(trial);
  const std::size_t p = Index(PreviousSlot);
  Core.Data().SampleCount[type][p] = Core.Data().SampleCount[type][t];
  TKindTrials& trials = Core.Trials(type);
  trials.Records[p] = trials.Records[t];
  // The reference goes with the record, so the previous result keeps its own predicted values, and
  // the actual slot then gets freshly computed ones.
  trials.PreviousReference = trials.Reference;
  trials.Records[t].fill(0.0f);
  RecomputePredicted(type);
  const TTrialBuffers::TKeptCurves kept{Core.KindAnswers(type, &TMeasureSequence::KeepsPressureCurve),
                                        Core.KindAnswers(type, &TMeasureSequence::KeepsBoxCurves)};
  if (kept.Box) {
    TPlethysmographState& b = Core.PlethysmographState();
    b.PreValues = b.Slots[t].Values;
    b.PreShared = b.Shared;
    b.Slots[t].Values = {};
    b.Shared = 0.0f;
  }
  // Rhinomanometry has no previous result here (ValidKind): its pairs
  // roll over in its own sequence.
  Core.Buffers().CopyCurves(trial, PreviousSlot, kept);
  if (kept.Box) {
    std::array<TPlethySlot, 4>& slots = Core.PlethysmographState().Slots;
    slots[p].BeginResistanceLoop = slots[t].BeginResistanceLoop;
    slots[p].EndResistanceLoop = slots[t].EndResistanceLoop;
    slots[p].BeginTGVLoop = slots[t].BeginTGVLoop;
    slots[p].EndTGVLoop = slots[t].EndTGVLoop;
  }
  trials.Moments.Dates[p] = trials.Moments.Dates[t];
  trials.Moments.Times[p] = trials.Moments.Times[t];
  // Cleared last: emptying the actual slot's curves, count and dates before the copies above would
  // leave zeros in the previous slot.
  ClearSlotCurves(type, trial);
}

void TTrialSlots::WatchHaveToCopyActualToPre() {
  // Both flags cover every stored kind, so one previous result in any kind makes each kind's
  // actual trial be cleared rather than moved.
  bool hasPrevious = false;
  bool hasActual = false;
  for (const short kind : StoredKinds) {
    hasPrevious =
        hasPrevious || RecordHoldsResult(kind, Core.Trials(kind).Records[Index(PreviousSlot)].data());
    hasActual = hasActual || RecordHoldsResult(kind, Core.Trials(kind).Records[0].data());
  }
  // Nothing happens while the window is Dirty, shows no stored test, or has no actual result in
  // any kind.
  if (Core.WindowState().Dirty || !Core.WindowState().StoredTest || !hasActual)
    return;
  // The trial about to run is measured in the panel's room.
  Core.WindowState().LoadedBtpsRecord.clear();

  if (!hasPrevious) {
    Core.Notes().MoveNoteToPrevious();
    Core.WindowState().PreAlgorithm = Core.GetPredictedAlgorithm();
  }
  const short mode = Core.Data().ShownKind;
  // Kinds other than the shown one are handled through their backups: restored, ranked, moved or
  // cleared, then saved back. A kind without an actual result is skipped, and its backup is not
  // saved again.
  for (const short kind : StoredKinds) {
    if (kind == mode)
      continue;
    Send(WM_RESTORE_BACKUP, kind, 0);
    if (!RecordHoldsResult(kind, Core.Trials(kind).Records[0].data()))
      continue;
    SearchTheBest(kind);
    if (hasPrevious)
      ClearActualBuffer(kind, 0);
    else
      CopyActualToPreBuffer(kind, 0);
    Send(WM_SAVE_BACKUP, kind, 0);
  }
  // The shown kind is done last, without ranking or saving a backup, whether or not its slot 0
  // holds a result.
  if (ValidKind(mode)) {
    Send(WM_RESTORE_BACKUP, mode, 0);
    if (hasPrevious)
      ClearActualBuffer(mode, 0);
    else
      CopyActualToPreBuffer(mode, 0);
  }
  if (!hasPrevious)
    Core.ReadIndexOfParams();
}

bool TTrialSlots::Send(unsigned msg, short kind, short trial) {
  TResult answer = 0;
  if (Core.GetClient()) {
    answer = Core.GetClient()->SendToClient(msg, kind, trial);
    // A demonstration file is read, and a damaged one named, only once.
    if (answer == 0 && msg != WM_LOAD_DEMO_DATA)
      answer = Core.GetClient()->SendToClient(msg, kind, trial);
  }
  // Whatever the answer, BTPS is recomputed for the kind and the trial index is set. Without an
  // instrument, DemoLimit takes the slot's sample count.
  Core.CalculatedBTPS(kind);
  Core.Data().TrialIndex = trial;
  if (!Core.Data().HasInstrument && HasModeRow(kind) && ValidSlot(trial))
    Core.Run().State().DemoLimit = Core.Data().SampleCount[kind][Index(trial)];
  if (msg == WM_LOAD_DEMO_DATA) {
    Core.Run().State().DemoAnswer = static_cast<int>(answer);
    // Without a whole file the slot keeps its trial, and the trial its
    // results.
    if (Core.Run().State().DemoAnswer == DemoDataAnswer::Replayed)
      Core.TrialSet().ClearRecord(kind, trial);
  }
  return answer != 0;
}

void TTrialSlots::SearchTheBest(short type) {
  if (ValidKind(type))
    Core.TrialSet().TrialOrder = RankedTrials(type, Core.TrialSet(), Core.Data(), Core.Reported().WholeTrials(type));
}

void TTrialSlots::DoRandom(short trial) {
  const short mode = Core.Data().ShownKind;
  const TMeasureSequence* const kind = Core.SequenceOf(mode);
  // Only the shown kind is varied, and only when its sequence allows it. A kind with no sequence
  // passes this check, but since it fails KeepsPressureCurve, only its flow is varied.
  if ((kind && !kind->VariesReplayedTrial()) || !HasModeRow(mode) || !ValidSlot(trial))
    return;
  // Masking the sign bit keeps the draw nonnegative, so f1 lies from 0.75 to 1.49 and f2 from 0.50
  // to 0.99; a draw of 10 gives f1 0.85 and f2 0.60.
  const auto draw = [this] { return static_cast<int>(Random() & 0x7FFFFFFF); };
  const float f1 = static_cast<float>((draw() % 75 + 75) * 0.01);
  const float f2 = static_cast<float>((draw() % 50 + 50) * 0.01);
  const std::size_t t = Index(trial);
  const short samples = std::max<short>(Core.Data().SampleCount[mode][t], 0);
  // A negative count is taken as 0, and the loop never runs past the flow curve.
  const std::size_t count = std::min(static_cast<std::size_t>(samples), Core.Data().Flow[t].size());
  for (std::size_t i = 0; i < count; ++i)
    Core.Data().Flow[t][i] *= f1;
  if (!Core.KindAnswers(mode, &TMeasureSequence::KeepsPressureCurve))
    return;
  // The shutter's pressure behind the closed shutter is the patient's
  // resistance times the flow before it: it grows with the flow, or the
  // varied trial would show another patient's resistance (f2 / f1, from a
  // third to four thirds of the recording's).
  const bool followsFlow = kind->PressureFollowsFlow();
  // A pressure that follows the flow is scaled by f1 like the flow; any other pressure curve takes
  // f2.
  const float pressureFactor = followsFlow ? f1 : f2;
  const std::size_t pressureCount = std::min(count, Core.Data().Third[t].size());
  for (std::size_t i = 0; i < pressureCount; ++i)
    // A shutter sample of exactly 5000.0 marks a closure, not a pressure.
    if (!followsFlow || Core.Data().Third[t][i] != 5000.0f)
      Core.Data().Third[t][i] *= pressureFactor;
}

bool TTrialSlots::AllocateSpiroBuffer(short slot, short kind, bool withVolume) {
  if (!ValidSlot(slot))
    return false;
  const std::size_t s = Index(slot);
  std::vector<TMeasureData::TCurve*> set{&Core.Data().Flow[s]};
  if (Core.KindAnswers(kind, &TMeasureSequence::KeepsPressureCurve)) {
    set.push_back(&Core.Data().Third[s]);
    // A pressure kind's volume is allocated only on request. CopyActualToPreBuffer passes false,
    // so the previous slot gets no volume curve from that call, and if it has none the volume copy
    // is skipped.
    if (withVolume)
      set.push_back(&Core.Data().Volume[s]);
  } else if (Core.KindAnswers(kind, &TMeasureSequence::KeepsBoxCurves)) {
    set.insert(set.end(), {&Core.Data().Volume[s], &Core.Data().BoxPressure[s], &Core.Data().MouthPressure[s]});
  } else {
    set.push_back(&Core.Data().Volume[s]);
  }
  bool allocated = true;
  for (TMeasureData::TCurve* buffer : set)
    allocated = Core.AllocateCurve(*buffer, Core.Data().CurveBufferSamples) && allocated;
  if (!allocated && Core.GetMessages())
    Core.GetMessages()->MessageBox(3, 0, TMessageIcon::Stop);
  return allocated;
}

bool TTrialSlots::WasKind(short kind, short n) const {
  // Rhinomanometry kinds answer from their sample counts, not their records, and ignore n.
  if (RunsOnRhinomanometer(kind))
    return WasRHINO();
  if (!IsStoredKind(kind))
    return false;
  const auto& slots = Core.Trials(kind).Records;
  // Only the first n slots are looked at, at most all four: n of 3 skips the previous result, and
  // n of 0 or less answers false.
  for (short slot = 0; slot < std::min<short>(n, SlotCount); ++slot)
    if (RecordHoldsResult(kind, slots[Index(slot)].data()))
      return true;
  return false;
}

bool TTrialSlots::HoldsAnyResult(short n) const {
  for (std::size_t kind = 0; kind < KindTable.size(); ++kind)
    if (WasKind(static_cast<short>(kind), n))
      return true;
  return false;
}

bool TTrialSlots::WasRHINO() const {
  const auto& counts = Core.Data().SampleCount[MEASURE_RHINO];
  // Any slot with a count other than 0 counts, the previous slot included.
  return std::any_of(counts.begin(), counts.end(), [](short count) { return count != 0; });
}
