// Rhinomanometry in the measurement window: the zero of the head, the
// samples of a recording, its evaluation at the end, the hand-over of a
// loaded result to the second pair, the provocation and the texts of the
// test.

#include "measure/run/rhinomanometry/RhinoSequence.h"

#include "common/CommandNumbers.h"
#include "common/MeasureMode.h"
#include "measure/calibration/Zero.h"
#include "measure/core/MeasureView.h"
#include "measure/core/RhinoProvocationSheet.h"
#include "measure/core/RhinoSettings.h"
#include "measure/core/SlotIndex.h"
#include "measure/core/WindowTrials.h"
#include "measure/results/ParamList.h"
#include "measure/run/rhinomanometry/RhinoRecorder.h"
#include "platform/basekit/Message.h"
#include "platform/basekit/ReplacedSettingsMessage.h"
#include "platform/portkit/MeasureInterrupt.h"
#include "platform/portkit/rhinomanometry/CycleChoice.h"
#include "platform/portkit/rhinomanometry/Evaluation.h"
#include "platform/portkit/rhinomanometry/ShownValues.h"
#include "platform/portkit/rhinomanometry/ZeroCheck.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int NoBreathText = 580;  // no complete breath in the recording

}  // namespace

short TRhinoSequence::Kind() const { return MEASURE_RHINO; }

// The cells that count as measured come from the rhinomanometry sample counts and from whether a
// posterior recording was made. The list always reports itself filled.
bool TRhinoSequence::FillOwnList(TParamList& list) {
  list.FillRhinoParamList(Rhino.ParamsActual, Rhino.ParamsPre, Rhino.ShownRows(),
                          rhinomanometry::CellsMeasured(Link.Data().SampleCount[MEASURE_RHINO], Rhino.Posterior));
  return true;
}

void TRhinoSequence::ReadSettings() {
  // A hand-edited ini value replaced, named with its section as every
  // other setting of the measurement window is.
  std::vector<TRhinoSettingProblem> problems;
  const std::string_view iniFile = Settings.SettingsFile();
  // Rhinomanometry's settings are read from the host's settings file rather than a fixed one, and
  // the problems are collected before anything is told.
  Rhino.Algorithm = ReadRhinoAlgorithm(iniFile, problems);
  ReadRhinoRows(iniFile, Rhino.RowsAnterior, Rhino.RowsPosterior, problems);
  Rhino.SettingsRead = true;
  for (const TRhinoSettingProblem& p : problems)
    ReplacedSettingsMessage::Tell(Display.Texts(), p.Section, {{p.Key, p.Value, std::to_string(p.Taken)}});
}

// An index outside the known algorithms is ignored, and the current choice stays.
void TRhinoSequence::ChooseAlgorithm(short index) {
  if (index >= 0 && index < rhinomanometry::CycleAlgorithmCount)
    Rhino.Algorithm = index;
}

// A due move to the previous pair runs first, so the start never records over a result that should
// have moved.
std::optional<short> TRhinoSequence::StartSlot(unsigned startId) {
  // Each start id records one nostril (or the whole nose) into its slot of
  // the first pair, or of the second after a provocation.
  WatchHaveToCopyActualToPre();
  const std::optional<TRhinoStart> start = RhinoStartOf(startId, Rhino.Provoked);
  // A start id with no slot gives -1 rather than no value.
  if (!start)
    return short{-1};
  Rhino.Side = start->Side;
  (start->Posterior ? Rhino.Posterior : Rhino.Anterior) = true;
  return start->Slot;
}

// Takes one sample of the running recording; every path returns 1.
TResult TRhinoSequence::DataReady(TParam1 wParam, TParam2 sample) {
  const unsigned startId = Run.RunningCommand();
  if (startId == 0)
    return 1;
  TMeasureData& d = Link.Data();
  if (d.StopRequest != 0) {
    if (startId >= CM_START && startId <= CM_START3)
      Run.StopTrial();
    return 1;
  }
  // The link's statics: whether the recording has begun, the breath's
  // direction and the BTPS factor in use.
  if (Link.Data().FlagBegin && --d.SamplesLeft <= 0) {
    // This only requests the stop; the next sample sees the request and ends the trial.
    d.StopRequest = 1;
    return 1;
  }
  const auto i = static_cast<std::size_t>(wParam);
  // Never past the curve buffers; a replay ends with its last sample.
  if ((!d.HasInstrument && static_cast<long>(i) >= Link.DemoSamples()) || i >= TMeasureData::CurveSamples) {
    d.StopRequest = 1;
    return 1;
  }
  const std::size_t t = Index(d.TrialIndex);
  // Samples for a slot outside 0 to 3, or without flow or pressure buffers, are dropped.
  if (t >= 4 || d.Flow[t].empty() || d.Third[t].empty())
    return 1;
  // The flow zero is still on the raw scale here; the BTPS factor is the first of the link's
  // constants.
  const TRhinoCorrection correction{d.HasInstrument,
                                    d.FlowScaleVariant != 0,
                                    d.FlowZero,
                                    Rhino.PressureZero,
                                    Link.Data().ConstantsOfBTPS[0],
                                    d.InspFactor,
                                    d.ExpFactor};
  // Nothing is stored before the first turn from inspiration to expiration, and the count then
  // stays unchanged.
  if (!TakeRhinoSample(i, sample, correction, {d.Flow[t], d.Third[t], d.Volume[t]},
                       {Link.Data().FlagBegin, Link.Data().IsBreathIn}, d))
    return 1;
  // Storing index 99 makes the count 100, so the slot counts up to its last stored sample.
  d.SampleCount[MEASURE_RHINO][t] = static_cast<short>(i + 1);
  Display.DrawLiveSample(static_cast<short>(i));
  Display.WriteLargeParameter();
  return 1;
}

bool TRhinoSequence::CalculateZero() {
  TMeasureData& d = Link.Data();
  // Zero.ZeroTaken is called before the check, whatever its verdict.
  Zero.ZeroTaken();
  d.FlowZero = 0.0f;
  Rhino.PressureZero = 0.0f;
  const rhinomanometry::ZeroCheck check = rhinomanometry::CheckZero(
      std::span<const float>(Link.Data().ZeroBuffer).first(TMeasureData::ZeroSamples),
      std::span<const float>(Link.Data().ZeroPressureBuffer).first(TMeasureData::ZeroSamples),
      d.FlowScaleVariant != 0);
  // The check's offsets are kept even when the zero fails, so a failed zero still leaves them in
  // use.
  d.FlowZero = check.flowZeroMlps;
  Rhino.PressureZero = check.pressureZeroPa;
  if (check.verdict != rhinomanometry::ZeroVerdict::Passed) {
    // FlowUnsteady selects text 6; any other failure selects 5. Both are followed by the request
    // to repeat the zero.
    const int text = check.verdict == rhinomanometry::ZeroVerdict::FlowUnsteady ? 6 : 5;
    if (TMessage* texts = Display.Texts())
      texts->MessageBoxText(texts->LoadStringA(text) + "\n" + texts->LoadStringA(calibration::ZeroRepeatText), 0,
                            TMessageIcon::Stop);
    return false;
  }
  // A passed zero returns whether the zero timer started.
  return Zero.StartZeroTimer();
}

bool TRhinoSequence::SelectOneCurve() {
  TMeasureData& d = Link.Data();
  const std::size_t t = Index(d.TrialIndex);
  if (t >= 4)
    return false;
  short& count = d.SampleCount[MEASURE_RHINO][t];
  rhinomanometry::RhinoCurve curve{d.Flow[t], d.Third[t], static_cast<std::size_t>(std::max<short>(count, 0))};
  // One more phase than PhaseTableIndex is used, at least 1 and at most PhaseEntries: an index of
  // -1 wraps to 0 and becomes 1.
  const std::size_t phases =
      std::clamp<std::size_t>(static_cast<std::size_t>(d.PhaseTableIndex) + 1, 1, TMeasureData::PhaseEntries);
  const auto algorithm = static_cast<rhinomanometry::CycleAlgorithm>(std::clamp<short>(Rhino.Algorithm, 0, 2));
  const bool complete = rhinomanometry::EvaluateRecording(curve, algorithm, std::span(d.PhaseTable).first(phases),
                                                          Rhino.ParamsOfSlot(d.TrialIndex),
                                                          rhinomanometry::ColumnOfSide(Rhino.Side), Rhino.Posterior);
  // The count the evaluation leaves in the curve replaces the slot's count, so a trimmed recording
  // stays trimmed.
  count = static_cast<short>(curve.count);
  if (!complete && Display.Texts())
    Display.Texts()->MessageBox(NoBreathText, 0, TMessageIcon::Stop);
  // The list is refreshed whether or not a complete breath was found.
  Results.RefreshParamList();
  return complete;
}

// Recomputes the flows of the current trial for the column of Rhino.Side. A negative count is read
// as an empty curve, and an invalid slot is left alone.
void TRhinoSequence::CalculateParams() {
  TMeasureData& d = Link.Data();
  const std::size_t t = Index(d.TrialIndex);
  if (t >= 4)
    return;
  const short count = d.SampleCount[MEASURE_RHINO][t];
  const rhinomanometry::RhinoCurve curve{d.Flow[t], d.Third[t], static_cast<std::size_t>(std::max<short>(count, 0))};
  rhinomanometry::CalculateFlows(curve, Rhino.ParamsOfSlot(d.TrialIndex), rhinomanometry::ColumnOfSide(Rhino.Side),
                                 Rhino.Posterior);
}

void TRhinoSequence::WatchHaveToCopyActualToPre() {
  // Nothing moves while results are unsaved or when no move is due; the flags are then left for a
  // later start.
  if (Results.HasUnsavedResults() || !Rhino.MoveToPrevious)
    return;
  TMeasureData& d = Link.Data();
  Results.MoveNoteToPrevious();
  Rhino.AlgorithmPre = Rhino.Algorithm;
  Rhino.LoadedPre = Rhino.LoadedActual;
  Rhino.LoadedActual = false;
  const std::size_t kind = Index(MEASURE_RHINO);
  for (short k = 0; k < 2; ++k) {
    const std::size_t from = Index(k);
    const std::size_t to = Index(static_cast<short>(k + 2));
    const short count = d.SampleCount[kind][from];
    // A slot that cannot take the result keeps the one it has.
    if (count <= 0 || !Link.AllocateBuffers(static_cast<short>(k + 2), MEASURE_RHINO, false))
      continue;
    std::copy_n(d.Flow[from].begin(), std::min(d.Flow[from].size(), d.Flow[to].size()), d.Flow[to].begin());
    std::copy_n(d.Third[from].begin(), std::min(d.Third[from].size(), d.Third[to].size()), d.Third[to].begin());
    d.SampleCount[kind][to] = count;
    // The dates and times move with the curves, so the second pair shows when its recordings were
    // made.
    TTrialMoments& moments = Results.TrialSet().Trials(MEASURE_RHINO).Moments;
    moments.Dates[to] = moments.Dates[from];
    moments.Times[to] = moments.Times[from];
    // TrialIndex and Side point at the target so CalculateParams writes the copy's parameters into
    // its column.
    d.TrialIndex = static_cast<short>(k + 2);
    Rhino.Side = k;
    CalculateParams();
    // The source is cleared only after the copy's parameters are computed.
    Link.ClearSlotCurves(MEASURE_RHINO, k);
    d.SampleCount[kind][from] = 0;
  }
  // Both flags reset even when no slot had samples to move.
  Rhino.MoveToPrevious = false;
  Rhino.Provoked = false;
}

std::string TRhinoSequence::AlgorithmName(short which) const {
  // A `which` of 1 names the current algorithm and any other value the previous one; without a
  // text or texts the name is empty.
  const int text = RhinoAlgorithmText(which == 1 ? Rhino.Algorithm : Rhino.AlgorithmPre);
  TMessage* const texts = Display.Texts();
  return text != 0 && texts ? texts->LoadStringA(text) : std::string();
}

// Only the provocation command is handled; every other id is ignored.
void TRhinoSequence::Command(unsigned id) {
  if (id == CM_RHINO_PROVOCATION)
    Provocation();
}

void TRhinoSequence::Provocation() {
  const std::optional<TRhinoProvocationEntry> entry = Display.Screen().RunRhinoProvocationDialog();
  if (!entry)
    return;
  // The base is saved and the second pair emptied only on the first provocation; later ones just
  // take the new entry.
  if (!Rhino.Provoked) {
    Rhino.SavingBase = true;
    Results.SaveMeasurement();
    Rhino.SavingBase = false;
    // The save has told the user why it failed; the base is still unsaved.
    if (Results.HasUnsavedResults())
      return;
    TMeasureData& d = Link.Data();
    const std::size_t kind = Index(MEASURE_RHINO);
    // Each filled slot of the second pair is emptied, and its parameters are recomputed from the
    // empty curve with Side 0 for slot 2 and 1 for slot 3.
    for (short slot = 2; slot < 4; ++slot) {
      if (d.SampleCount[kind][Index(slot)] <= 0)
        continue;
      Link.ClearSlotCurves(MEASURE_RHINO, slot);
      d.SampleCount[kind][Index(slot)] = 0;
      d.TrialIndex = slot;
      Rhino.Side = static_cast<short>(slot - 2);
      CalculateParams();
    }
    Results.RefreshParamList();
  }
  Rhino.Provoked = true;
  TakeProvocation(Rhino, *entry);
  Display.Screen().RedrawScreenBmp();
}
