// What the technician does next, for the status line: the step a running
// test waits for, else what keeps the start off, else what became of the
// last trial.

#include "measure/core/MeasureCore.h"
#include "measure/run/CalibrationStrokes.h"
#include "measure/run/diffusion/DiffusionSequence.h"

#include "common/KindTraits.h"
#include "platform/basekit/Message.h"
#include "platform/portkit/LinkSteps.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int ZeroNextText = 9450;
constexpr int ZeroReadText = 9451;
constexpr int WaitingForBreathText = 9452;
constexpr int NoBreathHintText = 9454;
constexpr int BoxSettlingText = 9581;
constexpr int BoxDoorText = 9582;
constexpr int InstrumentStepText = 9583;
constexpr int FirstStrokeText = 9584;
constexpr int StrokesText = 9585;
constexpr int RecordingText = 9586;
constexpr int TrialDoneText = 9702;
constexpr int StoredText = 9703;
constexpr int StoredTestText = 9704;
constexpr int StoredTestZeroNextText = 9951;
constexpr int StartWaitsForIvcText = 9466;
constexpr int StartWaitsForCalibrationText = 9467;
constexpr int BigTableText = 9760;
constexpr int PosteriorNeedsNewWindowText = 9761;
constexpr int SidesNeedNewWindowText = 9762;

// What a running test waits for now.
std::string RunningStepText(const TMeasureCore& core) {
  TMessage& messages = *core.GetMessages();
  // A diffusion trial says whether its gas command is taken now.
  if (core.Data().MeasureMode == MEASURE_DFC)
    if (std::string gas = core.KindSequence<TDiffusionSequence>().GasStepText(messages); !gas.empty())
      return gas;
  switch (core.Data().TestMode) {
  case StepBoxSettling:
    return messages.Format(
        BoxSettlingText,
        {std::to_string(static_cast<int>(std::ceil(std::max(0.0f, core.PlethysmographState().ThermalWaitLeft))))});
  case StepBoxDoor:
    return messages.LoadStringA(BoxDoorText);
  case StepPlain:
  case StepGasSampling:
  case StepBreathHold:
    break;
  default:
    // Pumps, the gas path's wash-out, line tests, the analysers' zero and
    // analysis, the box's leak and sensors: the instrument works on its own.
    return messages.LoadStringA(InstrumentStepText);
  }
  if (core.Data().MeasureMode == MEASURE_CALIBRATION) {
    if (!core.Data().FlagBegin)
      return messages.LoadStringA(FirstStrokeText);
    const TCalibrationProgress& strokes = core.Run().Calibration();
    const unsigned short needed = calibrationstrokes::Needed(strokes.CalStrokes, core.Data().InstrumentType);
    return messages.Format(StrokesText, {std::to_string(strokes.StrokeCount), std::to_string(needed)});
  }
  if (core.Data().HasInstrument && !core.Data().FlagBegin)
    return messages.LoadStringA(WaitingForBreathText);
  return messages.LoadStringA(RecordingText);
}

// A test reopened from storage, nothing measured or stored since: when its
// shown trial was measured, as the browser and the printout's head name
// it, in the text of that number, which goes on to what comes next. Empty
// when that trial has no moment.
std::string StoredTestMoment(const TMeasureCore& core, int textNumber) {
  const TMeasureWindowState& flags = core.WindowState();
  if (!flags.StoredTest || flags.Dirty || flags.Stored)
    return {};
  const short kind = core.Data().MeasureMode;
  const short first = core.TrialOrder()[0];
  const short slot = first != 0 ? static_cast<short>(first - 1) : short{-1};
  if (!core.Stamp().IsDated(kind, slot))
    return {};
  std::string date, time;
  core.Stamp().Format(kind, slot, date, time);
  return core.GetMessages()->Format(textNumber, {date, time});
}

}  // namespace

std::string TMeasureCore::NextStepText() const {
  if (!Messages)
    return {};
  if (IsRunning())
    return RunningStepText(*this);
  // The enlarged table keeps Zero and Start off until it is left.
  if (ScreenSwitches.TableZoomed)
    return Messages->LoadStringA(BigTableText);
  // The same condition that keeps the start commands off. A reopened test
  // names its moment first, as it does once zeroed.
  if (const TZeroState& zero = TestRun.Zero(); zero.ZeroPending || (InstrumentLink.HasInstrument && zero.ZeroNeeded)) {
    const std::string stored = StoredTestMoment(*this, StoredTestZeroNextText);
    return stored.empty() ? Messages->LoadStringA(ZeroNextText) : stored;
  }
  // Start greyed for a reason of its own: the user is told what to do first.
  switch (StartHold(Commands().EnablerState())) {
  case TStartHold::Calibration: return Messages->LoadStringA(StartWaitsForCalibrationText);
  case TStartHold::Ivc: return Messages->LoadStringA(StartWaitsForIvcText);
  default: break;
  }
  const TRunState& run = TestRun.State();
  if (InstrumentLink.HasInstrument && run.NoBreathTrial != 0)
    return Messages->Format(NoBreathHintText, {std::to_string(run.NoBreathTrial)});
  if (run.NoResultTrial != 0)
    return Messages->Format(run.NoResultText, {std::to_string(run.NoResultTrial)});
  // After a trial: what is kept is to be stored, or was stored just now;
  // a reopened test, nothing measured since, says when it was measured.
  std::string text = WindowFlags.Dirty    ? Messages->LoadStringA(TrialDoneText)
                     : WindowFlags.Stored ? Messages->LoadStringA(StoredText)
                                          : std::string();
  if (text.empty())
    text = StoredTestMoment(*this, StoredTestText);
  if (text.empty() && TestRun.Zero().ZeroDone)
    text = Messages->LoadStringA(ZeroReadText);
  // A nose measured anteriorly (a nostril) and posteriorly (the whole
  // nose) do not share a window: the starts of the other kind stay off.
  if (RunsOnRhinomanometer(InstrumentLink.ShownKind) && (RhinoState().Anterior || RhinoState().Posterior)) {
    const std::string rhino =
        Messages->LoadStringA(RhinoState().Posterior ? SidesNeedNewWindowText : PosteriorNeedsNewWindowText);
    text = text.empty() ? rhino : text + " " + rhino;
  }
  return text;
}
