/*
 * Answers each call of the program's window contract from the core that owns it. Every method
 * reads or sets the core's state or one of its parts (commands, run, trial slots, notes, stamps,
 * view), or forwards a message to it. The one value kept here is the stay-open request, which
 * KeepOpen sets and TakeKeepOpen reads and clears.
 */
#include "measure/core/MeasureContract.h"

#include "measure/core/MeasureCore.h"

#include <utility>

TMeasureInterrupt& TMeasureContract::Link() { return Core.Link(); }

short TMeasureContract::GetShownKind() const { return Core.GetShownKind(); }
void TMeasureContract::SetShownKind(short mode) { Core.Commands().SetShownKind(mode); }
bool TMeasureContract::IsStageView() const { return Core.ProvocationState().StageView; }
short TMeasureContract::GetInstrumentKind() const { return Core.GetInstrument(); }
void TMeasureContract::SetInstrumentKind(short kind) { Core.SetInstrument(kind); }

bool TMeasureContract::GetCakeStatus() const { return Core.Switches().AnimationSwitch; }
bool TMeasureContract::GetGridStatus() const { return Core.Switches().GridOn; }
short TMeasureContract::GetFirstOfTrialOrder() const { return Core.TrialOrder()[0]; }
// Zeroes all slots of the shown kind's trial order, so GetFirstOfTrialOrder answers 0 until the
// order is written again.
void TMeasureContract::ClearTrialOrder() { Core.TrialSet().TrialOrder.fill(0); }

bool TMeasureContract::HasUnsavedResults() const { return Core.HasUnsavedResults(); }
void TMeasureContract::SetUnsavedResults(bool unsaved) { Core.WindowState().Dirty = unsaved; }
void TMeasureContract::ResultsStored() { Core.WindowState().Stored = true; }
// Returns the request and clears it in the same step: after KeepOpen, the first call answers true
// and the next one false.
bool TMeasureContract::TakeKeepOpen() { return std::exchange(StayOpenOnce, false); }

void TMeasureContract::SetNote(short index, std::string_view note) { Core.Notes().SetNote(index, note); }

// The parameter settings are read before the BTPS check. The timer is made only while a BTPS
// device is measuring and no timer is active.
void TMeasureContract::SetMeasurementOfParameters() {
  Core.ReadParameterSettings();
  const TBtpsReadingState& btps = Core.Run().Btps();
  if (btps.BtpsDevice && btps.BtpsMeasuring && !btps.BtpsTimerActive)
    Core.Run().CreateBTPSTimer();
}

void TMeasureContract::ChangeButtonColor() { Core.ChangeButtonColor(); }
void TMeasureContract::SetZeroPending() { Core.Run().Zero().ZeroPending = true; }
std::string TMeasureContract::NextStepText() const { return Core.NextStepText(); }
void TMeasureContract::SetProvocationMode(bool on) { Core.ProvocationState().ProvocationMode = on; }
bool TMeasureContract::IsIdle() const { return Core.IsIdle(); }
// Idle is stored as the link not being lent. IsIdle also needs no running test, so SetIdle(true)
// during a run still leaves IsIdle false.
void TMeasureContract::SetIdle(bool idle) { Core.ProvocationState().LinkLent = !idle; }
void TMeasureContract::SetBRate(short rate) { Core.Run().SetBRate(static_cast<int>(rate)); }

void TMeasureContract::RestorePrePost() { Core.Commands().RestorePrePost(); }

void TMeasureContract::ApplySettings(const TMeasureSettings& settings) { Core.ApplySettings(settings); }

// Replaces the date and time formats the core's constructor set.
void TMeasureContract::SetDisplayFormats(const TDisplayFormats& formats) {
  Core.Stamp().SetDateFormatStr(formats.DateFormat);
  Core.Stamp().SetTimeFormatStr(formats.TimeFormat);
}

void TMeasureContract::Repaint() { Core.GetView().RedrawScreenBmp(); }

TProvocationResults& TMeasureContract::ProvocationResults() { return Core.ProvocationState().Results; }
float TMeasureContract::GetActualValue(short type, short trial, short index) const {
  return Core.TrialSlots().GetActualValue(type, trial, index);
}
float TMeasureContract::GetReportedValue(short type, short index) const {
  return Core.Reported().GetReportedValue(type, index);
}
void TMeasureContract::ClearAllTrials() { Core.TrialSlots().ClearAllTrials(); }
void TMeasureContract::SetChanged(short type) { Core.TrialSlots().SetChanged(type); }

TResult TMeasureContract::DefaultProcessing(unsigned msg, TParam1 wParam, TParam2 lParam) {
  return Core.Dispatch(msg, wParam, lParam);
}
