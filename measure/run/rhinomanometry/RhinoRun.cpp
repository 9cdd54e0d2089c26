// Rhinomanometry in the measurement window: the zero of the head, the
// samples of a recording, its evaluation at the end, the hand-over of a
// loaded result to the second pair, and the settings and texts of the test.

#include "measure/core/MeasureCore.h"
#include "measure/core/SlotIndex.h"

#include "common/CommandNumbers.h"
#include "measure/calibration/Zero.h"
#include "platform/basekit/Message.h"
#include "platform/portkit/rhinomanometry/Evaluation.h"
#include "platform/portkit/rhinomanometry/ZeroCheck.h"
#include "measure/run/rhinomanometry/RhinoRecorder.h"
#include "measure/core/RhinoSettings.h"

#include <algorithm>

namespace {

constexpr int NoBreathText = 580;       // no complete breath in the recording
constexpr int SettingReplacedText = 581;  // a hand-edited ini value replaced

}  // namespace

// Takes one sample of the running recording: ignored when nothing was started, turned into a stop
// when one is pending, counted against the samples left once the recording began, and otherwise
// stored, drawn and shown. Every path returns 1.
TResult TMeasureCore::CmRhinoReady(TParam1 wParam, TParam2 sample) {
  if (StartId == 0)
    return 1;
  if (StopRequest != 0) {
    // Only the three start commands end a trial here; for any other running command the sample is
    // just dropped.
    if (StartId >= CM_START && StartId <= CM_START3)
      CmStop();
    return 1;
  }
  // SamplesLeft counts down only after FlagBegin is set, so the wait for the first turn to
  // expiration does not shorten the recording. Reaching zero only sets the request, and the next
  // sample carries out the stop.
  if (FlagBegin && --SamplesLeft <= 0) {
    StopRequest = 1;
    return 1;
  }
  const auto i = static_cast<std::size_t>(wParam);
  // Never past the curve buffers; a replay ends with its last sample.
  if ((!HasInstrument && static_cast<long>(i) >= DemoLimit) || i >= CurveSamples) {
    StopRequest = 1;
    return 1;
  }
  // Only slots 0 to 3 with both flow and pressure buffers are recorded into; the volume buffer may
  // be empty.
  const std::size_t t = Index(TrialIndex);
  if (t >= 4 || Flow[t].empty() || Third[t].empty())
    return 1;
  const TRhinoCorrection correction{HasInstrument, FlowScaleVariant != 0, FlowZero,    Rhino.PressureZero,
                                    ConstansOfBTPS[0], InspFactor,        ExpFactor};
  // False means nothing was stored, for example before the recording began, so the count and the
  // display stay as they are.
  if (!TakeRhinoSample(i, sample, correction, {Flow[t], Third[t], Volume[t]}, {FlagBegin, IsBreathIn}, *this))
    return 1;
  // The count is the stored index plus one: storing sample 249 makes it 250.
  SampleCount[Index(MEASURE_RHINO)][t] = static_cast<short>(i + 1);
  DrawSample(static_cast<short>(i));
  WriteLargeParam();
  return 1;
}

// Resets the offsets, then takes them from the check of the zero buffers whatever its verdict. A
// failure shows its reason with the request to repeat and returns false; a pass returns whether
// the zero timer started.
bool TMeasureCore::CalculateRhinoZero() {
  ZeroDone = true;
  FlowZero = 0.0f;
  Rhino.PressureZero = 0.0f;
  const rhinomanometry::ZeroCheck check =
      rhinomanometry::CheckZero(std::span<const float>(ZeroBuffer).first(ZeroSamples),
                                std::span<const float>(ZeroPressureBuffer).first(ZeroSamples), FlowScaleVariant != 0);
  FlowZero = check.flowZeroMlps;
  Rhino.PressureZero = check.pressureZeroPa;
  if (check.verdict != rhinomanometry::ZeroVerdict::Passed) {
    // An unsteady flow selects text 6; any other failed verdict selects text 5.
    const int text = check.verdict == rhinomanometry::ZeroVerdict::FlowUnsteady ? 6 : 5;
    if (Messages)
      Messages->MessageBoxText(Messages->LoadStringA(text) + "\n" + Messages->LoadStringA(calibration::ZeroRepeatText),
                               0, TMessageIcon::Stop);
    return false;
  }
  return CreateZeroTimer();
}

// Evaluates the current trial with the chosen cycle algorithm over the phases followed while it
// recorded. The parameters go into the column of its side, and whatever count the evaluation
// leaves in the curve becomes the slot's count.
bool TMeasureCore::SelectOneCurve() {
  const std::size_t t = Index(TrialIndex);
  if (t >= 4)
    return false;
  short& count = SampleCount[Index(MEASURE_RHINO)][t];
  rhinomanometry::RhinoCurve curve{Flow[t], Third[t], static_cast<std::size_t>(std::max<short>(count, 0))};
  // PhaseTableIndex points at the last entry, so one more entry is used: an index of 7 gives 8
  // phases. An index of -1 wraps to 0 and is clamped up to 1. No count is ever above PhaseEntries.
  const std::size_t phases = std::clamp<std::size_t>(static_cast<std::size_t>(PhaseTableIndex) + 1, 1, PhaseEntries);
  // An algorithm setting outside 0 to 2 is clamped to the nearest end.
  const auto algorithm = static_cast<rhinomanometry::CycleAlgorithm>(std::clamp<short>(Rhino.Algorithm, 0, 2));
  const bool complete = rhinomanometry::EvaluateRecording(curve, algorithm, std::span(PhaseTable).first(phases),
                                                          Rhino.ParamsOfSlot(TrialIndex),
                                                          rhinomanometry::ColumnOfSide(Rhino.Side), Rhino.Posterior);
  count = static_cast<short>(curve.count);
  if (!complete && Messages)
    Messages->MessageBox(NoBreathText, 0, TMessageIcon::Stop);
  UpdateParamListBox();
  return complete;
}

// Recomputes the flow parameters of the current trial from its stored curve; a negative count is
// read as an empty curve.
void TMeasureCore::CalculateRhinoParams() {
  const std::size_t t = Index(TrialIndex);
  if (t >= 4)
    return;
  const short count = SampleCount[Index(MEASURE_RHINO)][t];
  const rhinomanometry::RhinoCurve curve{Flow[t], Third[t], static_cast<std::size_t>(std::max<short>(count, 0))};
  rhinomanometry::CalculateFlows(curve, Rhino.ParamsOfSlot(TrialIndex), rhinomanometry::ColumnOfSide(Rhino.Side),
                                 Rhino.Posterior);
}

// Once nothing is unsaved and a move is due, copies the first pair (slots 0 and 1) into the second
// (2 and 3) with their dates and times, recomputes their parameters and empties the first pair.
// The provocation state is reset whether or not any slot moved.
void TMeasureCore::WatchRhinoHaveToCopyAktToPre() {
  if (Dirty || !Rhino.MoveToPrevious)
    return;
  MoveNoteToPrevious();
  Rhino.AlgorithmPre = Rhino.Algorithm;
  Rhino.LoadedPre = Rhino.LoadedAkt;
  Rhino.LoadedAkt = false;
  const std::size_t kind = Index(MEASURE_RHINO);
  for (short k = 0; k < 2; ++k) {
    const std::size_t from = Index(k);
    // Slot k goes to k + 2; TrialIndex and Side are set to the target so the copy's parameters
    // land in its own column.
    const std::size_t to = Index(static_cast<short>(k + 2));
    const short count = SampleCount[kind][from];
    // A slot that cannot take the result keeps the one it has.
    if (count <= 0 || !AllocateBuffers(static_cast<short>(k + 2), MEASURE_RHINO, false))
      continue;
    // Only as many samples as both buffers hold are copied.
    std::copy_n(Flow[from].begin(), std::min(Flow[from].size(), Flow[to].size()), Flow[to].begin());
    std::copy_n(Third[from].begin(), std::min(Third[from].size(), Third[to].size()), Third[to].begin());
    SampleCount[kind][to] = count;
    MeasureDate[kind][to] = MeasureDate[kind][from];
    MeasureTime[kind][to] = MeasureTime[kind][from];
    TrialIndex = static_cast<short>(k + 2);
    Rhino.Side = k;
    CalculateRhinoParams();
    // The source is cleared only after the copy's parameters were computed from the target's
    // buffers.
    ClearSlotCurves(MEASURE_RHINO, k);
    SampleCount[kind][from] = 0;
  }
  Rhino.MoveToPrevious = false;
  Rhino.Provoked = false;
}

std::string TMeasureCore::GetRhinoAlgorithmName(short which) const {
  // A `which` of 1 names the current algorithm and any other value the previous one. Without a
  // text or without messages the name is empty.
  const int text = RhinoAlgorithmText(which == 1 ? Rhino.Algorithm : Rhino.AlgorithmPre);
  return text != 0 && Messages ? Messages->LoadStringA(text) : std::string();
}

void TMeasureCore::SetRhinoDateTimeStr(std::string& aktDate, std::string& preDate, std::string& aktTime,
                                       std::string& preTime) const {
  const auto& counts = SampleCount[Index(MEASURE_RHINO)];
  // Each pair takes its date and time from its first slot with samples, else its second, else from
  // -1 when neither has any.
  const auto first = [&](short a, short b) -> short { return counts[Index(a)] > 0 ? a : counts[Index(b)] > 0 ? b : -1; };
  RhinoSlotDateTime(first(0, 1), aktDate, aktTime);
  RhinoSlotDateTime(first(2, 3), preDate, preTime);
}

// The settings are read and marked read even without messages; only the messages about replaced
// values are skipped then.
void TMeasureCore::ReadRhinoSettings() {
  std::vector<TRhinoSettingProblem> problems;
  Rhino.Algorithm = ReadRhinoAlgorithm(IniFile, problems);
  ReadRhinoRows(IniFile, Rhino.RowsAnterior, Rhino.RowsPosterior, problems);
  Rhino.SettingsRead = true;
  if (!Messages)
    return;
  for (const TRhinoSettingProblem& p : problems)
    Messages->MessageBoxText(Messages->Format(SettingReplacedText, {p.Key, p.Value, p.Section, std::to_string(p.Taken)}),
                             0, TMessageIcon::Stop);
}

// A cancelled dialog changes nothing. On the first provocation the base measurement is saved and
// the second pair emptied before the entry is taken.
void TMeasureCore::CmRhinoProvocation() {
  const std::optional<TRhinoProvocationEntry> entry = View->RunRhinoProvocationDialog();
  if (!entry)
    return;
  if (!Rhino.Provoked) {
    // SavingBase is true only while the save request runs.
    Rhino.SavingBase = true;
    if (Client)
      Client->SendToClient(WM_COMMAND, CM_SAVE_MEASUREMENT, 0);
    Rhino.SavingBase = false;
    // The save has told the user why it failed; the base is still unsaved.
    if (Dirty)
      return;
    const std::size_t kind = Index(MEASURE_RHINO);
    // Each filled slot of the second pair is emptied, and its parameters are recomputed from the
    // empty curve with Side 0 for slot 2 and 1 for slot 3.
    for (short slot = 2; slot < 4; ++slot) {
      if (SampleCount[kind][Index(slot)] <= 0)
        continue;
      ClearSlotCurves(MEASURE_RHINO, slot);
      SampleCount[kind][Index(slot)] = 0;
      TrialIndex = slot;
      Rhino.Side = static_cast<short>(slot - 2);
      CalculateRhinoParams();
    }
    UpdateParamListBox();
  }
  // Provoked stays set, so later provocations skip the save and the clearing until the move to the
  // previous pair resets it.
  Rhino.Provoked = true;
  TakeProvocation(Rhino, *entry);
  View->RedrawScreenBmp();
}

// The leading :: calls the free function of the same name, not this member.
void TMeasureCore::WriteRhinoAlgorithm() const { ::WriteRhinoAlgorithm(IniFile, Rhino.Algorithm); }
