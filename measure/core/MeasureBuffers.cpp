// The trials of every test kind: their buffers before a trial, emptying a
// slot, rolling the actual result over into the previous one when a new
// test begins in a window that shows a stored test, and the variation of
// replayed demonstration curves.

#include "measure/core/MeasureCore.h"
#include "measure/core/SlotIndex.h"

#include "measure/results/ParamList.h"
#include "measure/results/ResultCells.h"
#include "measure/run/TrialRanking.h"
#include "platform/portkit/spirometry/BestTrial.h"

#include "common/CommandNumbers.h"
#include "platform/basekit/Message.h"
#include "predicted/Predicted.h"

#include <algorithm>
#include <cstring>

bool TMeasureCore::CalculatedBTPS(short /*kind*/) { return true; }

void TMeasureCore::FillPredictedRSD(float* ref, float* rsd, short kind) {
  // The list's equations know the patient's predicted-value factor.
  if (ParamList && kind >= 0) {
    ParamList->FillPredictedRSD(ref, rsd, static_cast<unsigned short>(kind), PredictedData);
    return;
  }
  if (!Predicted)
    return;
  switch (kind) {
  case MEASURE_FVC: Predicted->CalculateFvcPredicted(PredictedData, ref, rsd); break;
  case MEASURE_VC: Predicted->CalculateVcPredicted(PredictedData, ref, rsd); break;
  case MEASURE_MVV: Predicted->CalculateMvvPredicted(PredictedData, ref, rsd); break;
  case MEASURE_DFC: Predicted->CalculateDfcPredicted(PredictedData, ref, rsd); break;
  case MEASURE_PLETHY: Predicted->CalculatePlethyPredicted(PredictedData, ref, rsd); break;
  case MEASURE_SHUTTER: Predicted->CalculateShPredicted(PredictedData, ref, rsd); break;
  default: break;
  }
}

short TMeasureCore::GetPredictedAlgorithm() const {
  return Predicted ? Predicted->PredictedAlgorithm : PREDICTED_NONE;
}

bool TMeasureCore::AllocateBuffers(short trial, short type, bool flag) {
  if (type >= 0 && type <= MEASURE_RHINO) {
    if (!CalculatedBTPS(type))
      return false;
    return AllocateSpiroBuffer(trial, type, flag);
  }
  if (type != MEASURE_CALIBRATION)
    return false;

  bool allocated = true;
  if (!KeepCalibrationBuffers) {
    allocated = AllocateCurve(CalFlow, CurveBufferSamples) && allocated;
    allocated = AllocateCurve(CalVolume, CurveBufferSamples) && allocated;
  }
  // Either the calibration pair of a plethysmograph or the two line
  // pressures of the diffusion unit: the same two buffers.
  if (InstrumentType != 0) {
    allocated = AllocateCurve(PressureA, LinePressureSamples) && allocated;
    allocated = AllocateCurve(PressureB, LinePressureSamples) && allocated;
  }
  if (!allocated && Messages)
    Messages->MessageBox(3, 0, TMessageIcon::Stop);
  TrialIndex = trial;
  if (!KeepCalibrationBuffers) {
    SampleCount[Index(MEASURE_CALIBRATION)][0] = 0;
    ClearParamsBuffer(type, trial);
  }
  return allocated;
}

void TMeasureCore::RecomputePredicted(short type) {
  RefParams[Index(type)].fill(0.0f);
  FillPredictedRSD(RefParams[Index(type)].data(), RsdParams[Index(type)].data(), type);
}

// Empties a trial's curves, date, time, count and plethysmograph members;
// the result record is the caller's.
void TMeasureCore::ClearSlotCurves(short type, short trial) {
  const std::size_t t = Index(trial);
  // What the kind's trials keep besides flow and volume.
  const TTrialBuffers::TKeptCurves kept{KindAnswers(type, &TMeasureSequence::KeepsPressureCurve),
                                        KindAnswers(type, &TMeasureSequence::KeepsBoxCurves)};
  TrialBuffers.ClearCurves(trial, kept);
  MeasureDate[Index(type)][t] = {};
  MeasureTime[Index(type)][t] = {};
  if (kept.Box)
    PlethysmographState().Slots[t] = {};
  SampleCount[Index(type)][t] = 0;
}

void TMeasureCore::ClearAktBuffer(short type, short trial) {
  if (!ValidKind(type) || !ValidSlot(trial))
    return;
  ClearAktParams(type, trial);
  ClearSlotCurves(type, trial);
}

void TMeasureCore::ClearAktParams(short type, short trial) {
  if (!ValidKind(type) || !ValidSlot(trial))
    return;
  AktParams[Index(type)][Index(trial)].fill(0.0f);
  RecomputePredicted(type);
  if (KindAnswers(type, &TMeasureSequence::KeepsBoxCurves)) {
    TPlethysmographState& box = PlethysmographState();
    box.Slots[Index(trial)].Values = {};
    box.Shared = 0.0f;
  }
}

float TMeasureCore::GetAktValue(short type, short trial, short index) const {
  if (!ValidKind(type) || !ValidSlot(trial) || index < 0 || index >= TParamListTables::GetNumberOfParams(type))
    return 0.0f;
  return AktParams[Index(type)][Index(trial)][Index(index)];
}

void TMeasureCore::ClearAllTrials() {
  for (short type = 0; type < TEST_KIND_COUNT; ++type)
    for (short trial = 0; trial <= PreviousSlot; ++trial)
      ClearAktBuffer(type, trial);
  for (const std::unique_ptr<TMeasureSequence>& sequence : Sequences)
    if (sequence)
      sequence->Reset();
}

void TMeasureCore::SetChanged(short type) {
  if (type >= 0 && Index(type) < NewResult.size())
    NewResult[Index(type)] = true;
}

void TMeasureCore::CopyAktToPreBuffer(short type, short trial) {
  if (!ValidKind(type) || !ValidSlot(trial) || trial == PreviousSlot)
    return;
  if (!AllocateBuffers(PreviousSlot, type, false))
    return;
  const std::size_t k = Index(type);
  const std::size_t t = Index(trial);
  const std::size_t p = Index(PreviousSlot);
  SampleCount[k][p] = SampleCount[k][t];
  AktParams[k][p] = AktParams[k][t];
  PreRefParams[k] = RefParams[k];
  AktParams[k][t].fill(0.0f);
  RecomputePredicted(type);
  const TTrialBuffers::TKeptCurves kept{KindAnswers(type, &TMeasureSequence::KeepsPressureCurve),
                                        KindAnswers(type, &TMeasureSequence::KeepsBoxCurves)};
  if (kept.Box) {
    TPlethysmographState& b = PlethysmographState();
    b.PreValues = b.Slots[t].Values;
    b.PreShared = b.Shared;
    b.Slots[t].Values = {};
    b.Shared = 0.0f;
  }
  // Rhinomanometry has no previous result here (ValidKind): its pairs
  // roll over in its own sequence.
  TrialBuffers.CopyCurves(trial, PreviousSlot, kept);
  if (kept.Box) {
    std::array<TPlethySlot, 4>& slots = PlethysmographState().Slots;
    slots[p].BeginResistanceLoop = slots[t].BeginResistanceLoop;
    slots[p].EndResistanceLoop = slots[t].EndResistanceLoop;
    slots[p].BeginTGVLoop = slots[t].BeginTGVLoop;
    slots[p].EndTGVLoop = slots[t].EndTGVLoop;
  }
  MeasureDate[k][p] = MeasureDate[k][t];
  MeasureTime[k][p] = MeasureTime[k][t];
  ClearSlotCurves(type, trial);
}

void TMeasureCore::WatchHaveToCopyAktToPre() {
  bool hasPrevious = false;
  bool hasActual = false;
  for (short kind = 0; kind < TEST_KIND_COUNT; ++kind) {
    hasPrevious = hasPrevious || RecordHoldsResult(kind, AktParams[Index(kind)][Index(PreviousSlot)].data());
    hasActual = hasActual || RecordHoldsResult(kind, AktParams[Index(kind)][0].data());
  }
  if (Dirty || !StoredTest || !hasActual)
    return;
  // The trial about to run is measured in the panel's room.
  LoadedBtpsRecord.clear();

  if (!hasPrevious) {
    MoveNoteToPrevious();
    PreAlgorithm = GetPredictedAlgorithm();
  }
  const short mode = MeasureType;
  for (short kind = 0; kind < TEST_KIND_COUNT; ++kind) {
    if (kind == mode)
      continue;
    Send(WM_RESTORE_BACKUP, kind, 0);
    if (!RecordHoldsResult(kind, AktParams[Index(kind)][0].data()))
      continue;
    SearchTheBest(kind);
    if (hasPrevious)
      ClearAktBuffer(kind, 0);
    else
      CopyAktToPreBuffer(kind, 0);
    Send(WM_SAVE_BACKUP, kind, 0);
  }
  if (ValidKind(mode)) {
    Send(WM_RESTORE_BACKUP, mode, 0);
    if (hasPrevious)
      ClearAktBuffer(mode, 0);
    else
      CopyAktToPreBuffer(mode, 0);
  }
  if (!hasPrevious)
    ReadIndexOfParams();
}

bool TMeasureCore::Send(unsigned msg, short kind, short trial) {
  TResult answer = 0;
  if (Client) {
    answer = Client->SendToClient(msg, kind, trial);
    // A demonstration file is read, and a damaged one named, only once.
    if (answer == 0 && msg != WM_LOAD_DEMO_DATA)
      answer = Client->SendToClient(msg, kind, trial);
  }
  CalculatedBTPS(kind);
  TrialIndex = trial;
  if (!HasInstrument && kind >= 0 && kind <= MEASURE_CALIBRATION && ValidSlot(trial))
    DemoLimit = SampleCount[Index(kind)][Index(trial)];
  if (msg == WM_LOAD_DEMO_DATA) {
    DemoAnswer = static_cast<int>(answer);
    // Without a whole file the slot keeps its trial, and the trial its
    // results.
    if (DemoAnswer == DemoDataAnswer::Replayed)
      ClearParamsBuffer(kind, trial);
  }
  return answer != 0;
}

void TMeasureCore::SearchTheBest(short type) {
  if (ValidKind(type))
    TrialOrder = RankedTrials(type, *this, Reported().WholeTrials(type));
}

void TMeasureCore::DoRandom(short trial) {
  const short mode = MeasureType;
  const TMeasureSequence* const kind = SequenceOf(mode);
  if ((kind && !kind->VariesReplayedTrial()) || mode < 0 || mode > MEASURE_CALIBRATION || !ValidSlot(trial))
    return;
  const auto draw = [this] { return static_cast<int>(Random() & 0x7FFFFFFF); };
  const float f1 = static_cast<float>((draw() % 75 + 75) * 0.01);
  const float f2 = static_cast<float>((draw() % 50 + 50) * 0.01);
  const std::size_t t = Index(trial);
  const short samples = std::max<short>(SampleCount[Index(mode)][t], 0);
  const std::size_t count = std::min(static_cast<std::size_t>(samples), Flow[t].size());
  for (std::size_t i = 0; i < count; ++i)
    Flow[t][i] *= f1;
  if (!KindAnswers(mode, &TMeasureSequence::KeepsPressureCurve))
    return;
  // The shutter's pressure behind the closed shutter is the patient's
  // resistance times the flow before it: it grows with the flow, or the
  // varied trial would show another patient's resistance (f2 / f1, from a
  // third to four thirds of the recording's).
  const bool followsFlow = kind->PressureFollowsFlow();
  const float pressureFactor = followsFlow ? f1 : f2;
  const std::size_t pressureCount = std::min(count, Third[t].size());
  for (std::size_t i = 0; i < pressureCount; ++i)
    // A shutter sample of exactly 5000.0 marks a closure, not a pressure.
    if (!followsFlow || Third[t][i] != 5000.0f)
      Third[t][i] *= pressureFactor;
}
