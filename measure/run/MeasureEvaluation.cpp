#include "measure/core/MeasureCore.h"
#include "measure/core/SlotIndex.h"
#include "measure/run/TrialCurve.h"

#include "common/CommandNumbers.h"
#include "platform/portkit/spirometry/CurveSteps.h"

#include <algorithm>

namespace {

// The first `count` samples of a curve, never more than it holds.
std::span<float> Samples(std::vector<float>& curve, long count) {
  return std::span<float>(curve).first(std::min(static_cast<std::size_t>(std::max(count, 0L)), curve.size()));
}

}  // namespace

void TMeasureRun::CurveMove() {
  if (TMeasureSequence* const running = Core.RunningSequence(); running && running->Evaluate()) {
    Core.SetDirtyFlag();
    return;
  }
  // A calibration, which runs in the window of any kind, only levels its
  // curve; every kind's trial is its sequence's to evaluate.
  if (Link.MeasureMode == MEASURE_CALIBRATION) {
    trialcurve::Level(Link, CalibrationState.CalibrationMaximum);
    return;
  }
  Core.SetDirtyFlag();
}

void TMeasureRun::ReIntegratedVolume(short type, short trial, unsigned long count) {
  if (!ValidSlot(trial) || !HasModeRow(type))
    return;
  const std::array<std::string, 2>& version = Core.WindowState().StoredVersion;
  const bool oldVersion =
      type != 0 && ((trial == 0 && version[0] == "V0.000") || (trial == 3 && version[1] == "V0.000"));
  Link.Extremes.Clear(oldVersion ? spirometry::Extremes::Rising : spirometry::Extremes::Falling);
  const long n = static_cast<long>(std::min<unsigned long>(count, TMeasureData::CurveBufferSamples));
  std::vector<float>& flow = type == MEASURE_CALIBRATION ? Link.CalFlow : Link.Flow[Index(trial)];
  std::vector<float>& volume = type == MEASURE_CALIBRATION ? Link.CalVolume : Link.Volume[Index(trial)];
  const std::span<float> flowSamples = Samples(flow, n);
  const std::span<float> volumeSamples = Samples(volume, n);
  spirometry::Integrate(std::span<const float>(flowSamples), volumeSamples,
                        [&](float f, float v, std::uint16_t i) { Link.LocalMaxMin(f, v, i); });
  // Stored curves begin at an unknown level: the base line is the lowest
  // turning point that was really reached.
  float level = Link.Extremes.points[0].volumeL == 0.0f ? 20.0f : Link.Extremes.points[0].volumeL;
  for (int k = 1; k <= Link.Extremes.LastEntry(); ++k) {
    const float v = Link.Extremes.points[static_cast<std::size_t>(k)].volumeL;
    if (v != 0.0f && v < level)
      level = v;
  }
  if (IsVolumeKind(type) || type == MEASURE_CALIBRATION) {
    for (float& v : volumeSamples)
      v -= level;
    if (TMeasureSequence* sequence = Core.SequenceOf(type))
      sequence->VolumeReintegrated(trial, static_cast<unsigned long>(n));
  }
  spirometry::ShiftExtremes(Link.Extremes, level);
}

void TMeasureCore::KeepInWorkFile(short kind) {
  if (Client && KeepsWorkFile(kind) && WindowFlags.NewResult[Index(kind)])
    Client->SendToClient(WM_SAVE_BACKUP, kind, 0);
}

void TMeasureCore::SetDirtyFlag() {
  if (!ValidSlot(InstrumentLink.TrialIndex))
    return;
  bool dirty = false;
  for (const short kind : StoredKinds) {
    const TParameterRecord& record = Trials(kind).Records[Index(InstrumentLink.TrialIndex)];
    dirty = dirty || RecordCountsAsResult(kind, record.data());
  }
  const short mode = InstrumentLink.MeasureMode;
  if (!dirty && ValidKind(mode) && InstrumentLink.SampleCount[mode][Index(InstrumentLink.TrialIndex)] == 0)
    dirty = TrialSlots().WasKind(mode, 3);
  WindowFlags.Dirty = dirty;
}

void TMeasureRun::SetActualMeasureDate(short trial) {
  if (!ValidSlot(trial) || !HasModeRow(Link.MeasureMode))
    return;
  // A trial measured now was measured in the room the panel shows, not in
  // that of a test loaded before it.
  Core.WindowState().LoadedBtpsRecord.clear();
  const TLocalMoment now = Core.CalibrationRecord().Now();
  Core.Stamp().SetMeasureDate(Link.MeasureMode, trial, static_cast<short>(now.Year),
                                  static_cast<unsigned short>(now.Month), static_cast<unsigned short>(now.Day));
  Core.Stamp().SetMeasureTime(Link.MeasureMode, trial, static_cast<unsigned short>(now.Hour),
                                  static_cast<unsigned short>(now.Minute), static_cast<unsigned short>(now.Second));
}

void TMeasureCore::ChangeCommandButton(int button, int state) {
  if (Client)
    Client->SendToClient(WM_CHANGE_COMMAND_BUTTON, static_cast<TParam1>(button), static_cast<TParam2>(state));
}
