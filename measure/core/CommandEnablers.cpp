/*
 * Answers, for each command id, whether the item is enabled, ticked and captioned, using only the
 * TEnablerState snapshot; Apply then copies an answer into the framework's enabler. The start
 * rules share StartHold, which also ranks what holds a start back. DisabledReason gives the first
 * text number whose condition holds for a greyed command.
 */
#include "measure/core/CommandEnablers.h"

#include "common/CommandNumbers.h"
#include "common/MeasureMode.h"
#include "common/KindTraits.h"
#include "platform/basekit/Message.h"

namespace {

// Only ticked commands carry a Check of 1 or 0. Plain ones leave it unset, so Apply never touches
// their tick.
TEnableAnswer Plain(bool enabled) { return {enabled, std::nullopt, std::nullopt}; }
TEnableAnswer Checked(bool enabled, bool checked) { return {enabled, checked ? 1 : 0, std::nullopt}; }

TEnableAnswer Start(const TEnablerState& s, unsigned id, const TMessage* texts) {
  // These blocks hold every start. The rhinomanometer branch skips StartHold, so neither
  // calibration nor IVC holds its starts back.
  bool base = !s.BigTable && !s.ZeroDue && !s.Running && !s.LinkLent && !s.GasAnalysis;
  if (RunsOnRhinomanometer(s.ShownKind)) {
    TEnableAnswer answer;
    // Without texts the caption shows the bare text number, for example "312 - Anterior".
    const auto text = [&](int number) { return texts ? texts->LoadStringA(number) : std::to_string(number); };
    if (id == CM_START)
      answer.Text = text(312) + " - Anterior";
    else if (id == CM_START2)
      answer.Text = text(313) + " - Anterior";
    else
      answer.Text = "Posterior";
    // Once posterior has started, only CM_START3 stays usable; once anterior has, CM_START3 is the
    // one greyed.
    if (s.PosteriorStarted)
      base = base && id == CM_START3;
    else if (s.AnteriorStarted)
      base = base && id != CM_START3;
    answer.Enabled = base;
    return answer;
  }
  return Plain(base && StartHold(s) == TStartHold::None);
}

bool BoxHasAnIvc(const TEnablerState& s) {
  // The TLC needs an IVC: a VC trial shown in this window, the box trial's
  // own, or the demonstration's.
  return s.ReferenceIvc != 0.0f || s.StatusWord != 0 || s.BoxMeasuresIvc;
}

TEnableAnswer Table(const TEnablerState& s, short k) {
  // A table command is offered only for a trial number present in the order, and it is ticked when
  // that number comes first.
  const bool inOrder = s.TrialOrder[0] == k || s.TrialOrder[1] == k || s.TrialOrder[2] == k;
  const bool enabled = !RunsOnRhinomanometer(s.ShownKind) && s.ScreenMode == 1 && !s.Running && !s.LinkLent &&
                       (!s.PrePost || s.BigTable) && inOrder;
  return Checked(enabled, s.TrialOrder[0] == k);
}

// Only the shutter head and the body box have a shutter: in any other
// kind's trial the command would do nothing.
TEnableAnswer Shutter(const TEnablerState& s) {
  const bool base = s.Running && s.FlagBegin && s.InstrumentAttached && !s.ShutterClosed;
  // On the shutter head the trial must also have a progress count above 4; in the body box, the
  // running, begun trial is enough.
  if (RunsOnShutterHead(s.MeasureMode))
    return Plain(base && s.ProgressCounter > 4);
  return Plain(base && RunsInBodyBox(s.MeasureMode));
}

}  // namespace

std::optional<TEnableAnswer> CommandEnable(const TEnablerState& s, unsigned id, const TMessage* texts) {
  // Idle: no trial of the window's own runs and no other window holds the link.
  const bool idle = !s.Running && !s.LinkLent;
  switch (id) {
  case CM_START:
  case CM_START2:
  case CM_START3: return Start(s, id, texts);
  case CM_STOP: return Plain(s.Running);
  case CM_DDE: return Plain(idle);
  case CM_ZOOM: return Plain(!s.BigTable && idle);
  case CM_ZERO: {
    bool enabled = s.ZeroCommand && !s.BigTable && idle;
    // With the rhinomanometer attached, its own zero flag must also allow the zero; detached, the
    // common rule alone decides.
    if (RunsOnRhinomanometer(s.ShownKind) && s.InstrumentAttached)
      enabled = enabled && s.RhinoZero;
    return Plain(enabled);
  }
  case CM_CALIBRATION:
    return Plain(!s.BigTable && s.ScreenMode == 1 && !s.ZeroDue && idle && !s.PrePost && s.InstrumentAttached);
  case CM_PREPOST:
    // Pre/post needs test results shown (ResultKind 1), not calibration results.
    return Checked(!RunsOnRhinomanometer(s.ShownKind) && !s.BigTable && s.ScreenMode == 1 && s.ResultKind == 1 && idle,
                   s.PrePost);
  case CM_CAKE:
    // Children up to twelve blow at the animation; the comparison is the
    // unsigned one, so a broken negative age never counts as a child.
    return Checked(s.AnimationSwitch && idle && static_cast<std::uint32_t>(s.PatientAge) <= 12u &&
                       !RunsOnDiffusionUnit(s.ShownKind) && !RunsInBodyBox(s.ShownKind) &&
                       !RunsOnRhinomanometer(s.ShownKind),
                   s.AnimationOn);
  case CM_TABLE1: return Table(s, 1);
  case CM_TABLE2: return Table(s, 2);
  case CM_TABLE3: return Table(s, 3);
  case CM_CANCEL_PROV: return Plain(true);
  case CM_GRID: return Checked(idle && !s.BigTable, s.Grid);
  case CM_RHINO_PROVOCATION:
    // A nasal provocation keeps a rhinomanometry as its base: the menu
    // offers it in every test's window, but only a nasal test can take it.
    return Plain(RunsOnRhinomanometer(s.ShownKind) && !s.ZeroDue && idle && (s.Dirty || s.RhinoResults));
  case CM_GAS: {
    const bool diffusionTrial = s.MeasureMode != MEASURE_CALIBRATION && RunsOnDiffusionUnit(s.ShownKind);
    TEnableAnswer answer = Plain(diffusionTrial && s.GasCommandTaken);
    // Enter given too early is refused by the trial, which says so on the
    // status line: the key reaches it, though the item stays greyed.
    answer.KeyThrough = diffusionTrial && s.GasCommandHeard && !answer.Enabled;
    return answer;
  }
  case CM_SHUTTER: return Shutter(s);
  case CM_RESISTANCE_LOOP1:
  case CM_RESISTANCE_LOOP2:
  case CM_RESISTANCE_LOOP3:
    // The offset from CM_RESISTANCE_LOOP1 indexes the slot, so the three ids must stay
    // consecutive; CM_RESISTANCE_LOOP2 reads slot 1.
    return Plain(idle && RunsInBodyBox(s.ShownKind) && s.ResistanceLoop[id - CM_RESISTANCE_LOOP1]);
  default: return std::nullopt;
  }
}

std::optional<int> DisabledReason(const TEnablerState& s, unsigned id) {
  constexpr int BigTableText = 9760;
  constexpr int NothingRunsText = 9899;
  constexpr int NoInstrumentText = 9900;
  constexpr int PrePostShownText = 9901;
  constexpr int NotForRhinoText = 9902;
  constexpr int NoAnimationText = 9903;
  constexpr int NoTrialText = 9904;
  constexpr int NasalBaseText = 9905;
  constexpr int GasBelongsToDfcText = 9906;
  constexpr int ShutterInTrialText = 9907;
  const bool rhino = RunsOnRhinomanometer(s.ShownKind);
  // Reasons are tried in the order listed and the first that holds is returned; a trailing pair
  // with true acts as the default.
  const auto first = [](std::initializer_list<std::pair<bool, int>> reasons) -> std::optional<int> {
    for (const auto& [holds, text] : reasons)
      if (holds)
        return text;
    return std::nullopt;
  };
  switch (id) {
  case CM_STOP: return first({{!s.Running, NothingRunsText}});
  case CM_CALIBRATION:
    return first(
        {{s.BigTable, BigTableText}, {!s.InstrumentAttached, NoInstrumentText}, {s.PrePost, PrePostShownText}});
  case CM_PREPOST: return first({{rhino, NotForRhinoText}, {s.BigTable, BigTableText}});
  // The animation and the nasal provocation always give their one reason, whatever the state.
  case CM_CAKE: return NoAnimationText;
  case CM_TABLE1:
  case CM_TABLE2:
  case CM_TABLE3:
    // With the big table shown, pre/post is no reason; when neither earlier reason holds,
    // NoTrialText is given.
    return first({{rhino, NotForRhinoText}, {s.PrePost && !s.BigTable, PrePostShownText}, {true, NoTrialText}});
  case CM_RHINO_PROVOCATION: return NasalBaseText;
  case CM_GAS: return first({{!RunsOnDiffusionUnit(s.ShownKind), GasBelongsToDfcText}});
  case CM_SHUTTER:
    return first({{!s.InstrumentAttached, NoInstrumentText}, {true, ShutterInTrialText}});
  default: return std::nullopt;
  }
}

// Holds are checked in the order the user must clear them: the zero first, then any busy state,
// then calibration, then IVC. The rhinomanometer stops after the busy check.
TStartHold StartHold(const TEnablerState& s) {
  if (s.ZeroDue)
    return TStartHold::Zero;
  if (s.BigTable || s.Running || s.LinkLent || s.GasAnalysis)
    return TStartHold::Other;
  if (RunsOnRhinomanometer(s.ShownKind))
    return TStartHold::None;
  // An instrument type of 0 never holds the start for calibration.
  if (s.InstrumentAttached && s.InstrumentType != 0 && !s.CalibrationValid)
    return TStartHold::Calibration;
  if (RunsInBodyBox(s.ShownKind) && !BoxHasAnIvc(s))
    return TStartHold::Ivc;
  return TStartHold::None;
}

void Apply(const TEnableAnswer& answer, TCommandEnabler& enabler) {
  // The text is set before Enable and the tick after it; parts the answer leaves unset are not
  // sent.
  if (answer.Text)
    enabler.SetText(*answer.Text);
  enabler.Enable(answer.Enabled);
  if (answer.Check)
    enabler.SetCheck(*answer.Check);
  if (answer.KeyThrough)
    enabler.LetKeyThrough();
}
