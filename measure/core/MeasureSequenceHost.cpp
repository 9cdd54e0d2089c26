// What a test kind's sequence sees of the window beyond the link's data:
// the words to the instrument, the window's metronome, its BTPS panel, its
// calibration and its result list.

#include "measure/core/MeasureSequenceHost.h"

#include "measure/core/MeasureCore.h"
#include "measure/core/SlotIndex.h"
#include "measure/results/BtpsData.h"

#include "common/CommandNumbers.h"

TMeasureData& TMeasureSequenceHost::Data() { return Core.Link(); }
const TMeasureData& TMeasureSequenceHost::Data() const { return Core.Link(); }

// The word goes out through the link's own serial-port sender with the fixed second argument 2,
// and the sender's boolean answer is returned unchanged.
bool TMeasureSequenceHost::SendToInstrument(unsigned short word) {
  return Core.Link().CmSendToSerialPort(word, 2);
}

// Reading and purging both use the link's own device id, so a sequence never names the port
// itself.
void TMeasureSequenceHost::ReadInstrument() {
  Core.Link().ReadDataFromSerialPortToBuffer(Core.Link().IdCommDev);
}

void TMeasureSequenceHost::PurgeInstrument() { Core.Link().ClearQueues(Core.Link().IdCommDev); }

TLinkClock* TMeasureSequenceHost::LinkClock() { return Core.Link().LinkClock(); }

// The sample limit comes from the run's state, not from the link's data.
long TMeasureSequenceHost::DemoSamples() const { return Core.Run().State().DemoLimit; }

bool TMeasureSequenceHost::AllocateBuffers(short slot, short kind, bool withVolume) {
  return Core.TrialSlots().AllocateBuffers(slot, kind, withVolume);
}

void TMeasureSequenceHost::ClearSlotCurves(short kind, short slot) { Core.TrialSlots().ClearSlotCurves(kind, slot); }

// The command a sequence sees as running is the StartId held in the run's state.
unsigned TMeasureSequenceHost::RunningCommand() const { return Core.Run().State().StartId; }

bool TMeasureSequenceHost::SampleOutsideRun() { return Core.Run().SampleEndsRun(); }

void TMeasureSequenceHost::StopTrial() { Core.Run().CmStop(); }

void TMeasureSequenceHost::PostToSelf(unsigned msg, TParam1 wParam, TParam2 lParam) {
  Core.PostToSelf(msg, wParam, lParam);
}

void TMeasureSequenceHost::LetEventsThrough() { Core.LetWaitingEventsThrough(); }

TMeasureView& TMeasureSequenceHost::Screen() { return Core.GetView(); }

TMessage* TMeasureSequenceHost::Texts() const { return Core.GetMessages(); }

void TMeasureSequenceHost::DrawLiveSample(short index) { Core.DrawSample(index); }

void TMeasureSequenceHost::WriteLargeParameter() { Core.WriteLargeParam(); }

short TMeasureSequenceHost::LargeParameterDirection() const { return Core.Switches().DirectionFlag; }

bool TMeasureSequenceHost::StartMetronome() { return Core.Run().CreateMetronomeTimer(); }

void TMeasureSequenceHost::StopMetronome() { Core.Run().KillMetronomeTimer(); }

// Holding only sets the metronome's disable flag. The timer started by StartMetronome stays alive
// until StopMetronome kills it.
void TMeasureSequenceHost::HoldMetronome(bool held) { Core.Metronome().DisableMetronome = held; }

void TMeasureSequenceHost::AirConditions(float& temperatureC, float& pressureHpa) const {
  Core.BtpsConditions(temperatureC, pressureHpa);
}

float TMeasureSequenceHost::AirHumidityPercent() const { return Core.BtpsHumidityPercent(); }

// Without writeSection nothing is stored. The reading is still shown, and the core recalculates
// BTPS for the link's current measure mode from it.
void TMeasureSequenceHost::AdoptBtpsReading(const plethysmography::SensorReading& reading, bool writeSection) {
  if (writeSection) {
    // What the panel reads back the next time it opens, in its own unit.
    TBTPS_DATA section(nullptr, Core.GetIniFile(), Core.DisplaySettings().UnitSystem);
    // The casts drop the fractions toward zero. A reading of 22.8 °C, 45.6 % and 1013.4 hPa is
    // kept as 22, 45 and 1013.
    section.UpdateBTPSData(1, static_cast<short>(reading.temperatureC), static_cast<short>(reading.humidityPercent),
                           static_cast<short>(reading.pressureHpa));
    // With an empty settings path the section is filled but not written.
    if (!Core.GetIniFile().empty())
      section.WriteBTPSConstants();
  }
  // Showing comes before the recalculation, and both run whether or not the section was written.
  Core.ShowBtpsReading(reading, writeSection);
  Core.CalculatedBTPS(Core.Link().MeasureMode);
}

void TMeasureSequenceHost::TakeCalibrationSample(TParam1 index, TParam2 sample) { Core.Run().CmReady(index, sample); }

unsigned short TMeasureSequenceHost::CountedStrokes() const { return Core.Run().Calibration().StrokeCount; }

short TMeasureSequenceHost::PlannedStrokes() const { return Core.Run().Calibration().CalStrokes; }

// This only raises the calibration's skip mark. Nothing here resets the stroke count that
// CountedStrokes reports.
void TMeasureSequenceHost::SkipStrokes() { Core.Run().Calibration().SkipMark = true; }

void TMeasureSequenceHost::StoreBoxCalibration(bool pressureCalibrated, float referencePa, float constantPa,
                                               float leakTimeS) {
  Core.CalibrationRecord().StoreBoxCalibration(pressureCalibrated, referencePa, constantPa, leakTimeS);
}

// This only marks the zero as done. The zero timer is a separate step, started through
// StartZeroTimer.
void TMeasureSequenceHost::ZeroTaken() { Core.Run().Zero().ZeroDone = true; }

bool TMeasureSequenceHost::StartZeroTimer() { return Core.Run().CreateZeroTimer(); }

float TMeasureSequenceHost::ReferenceIvcL() const { return Core.Tables().ReferenceIvc; }

TWindowTrials& TMeasureSequenceHost::TrialSet() { return Core.TrialSet(); }
const TWindowTrials& TMeasureSequenceHost::TrialSet() const { return Core.TrialSet(); }
void TMeasureSequenceHost::RankTrials(short kind) { Core.TrialSlots().SearchTheBest(kind); }

// A kind outside the valid range is ignored. A valid kind sets the window's Dirty flag and that
// kind's NewResult entry in one chained assignment. HasUnsavedResults then reads the same Dirty
// flag.
void TMeasureSequenceHost::ResultChanged(short kind) {
  if (ValidKind(kind)) {
    TMeasureWindowState& window = Core.WindowState();
    window.Dirty = window.NewResult[Index(kind)] = true;
  }
}

void TMeasureSequenceHost::RefreshParamList() { Core.Tables().UpdateParamListBox(); }

void TMeasureSequenceHost::ClearResult(short kind, short trial) { Core.TrialSlots().ClearActualParams(kind, trial); }

void TMeasureSequenceHost::SetDirtyFlag() { Core.SetDirtyFlag(); }

bool TMeasureSequenceHost::HasUnsavedResults() const { return Core.WindowState().Dirty; }

// With no client nothing happens. Otherwise the save is requested from the client as a WM_COMMAND
// carrying CM_SAVE_MEASUREMENT.
void TMeasureSequenceHost::SaveMeasurement() {
  if (Core.GetClient())
    Core.GetClient()->SendToClient(WM_COMMAND, CM_SAVE_MEASUREMENT, 0);
}

void TMeasureSequenceHost::MoveNoteToPrevious() { Core.Notes().MoveNoteToPrevious(); }

// This returns a reference to the calibration's door flag, so a sequence can both read and set it.
bool& TMeasureSequenceHost::BoxDoorOpened() { return Core.Run().Calibration().DoorFlag; }

const TPlethysmographSettings& TMeasureSequenceHost::BoxSettings() const { return Core.GetSettings().Plethysmograph; }

// In unit system 0 the link's predicted weight is returned as stored. Any other unit system passes
// it through TConvert::WeightConvert with second argument 0.
float TMeasureSequenceHost::PatientWeightKg() const {
  const auto weight = static_cast<float>(Core.Link().PredictedData.Weight);
  return Core.DisplaySettings().UnitSystem == 0 ? weight : TConvert::WeightConvert(weight, 0);
}

std::string_view TMeasureSequenceHost::SettingsFile() const { return Core.GetIniFile(); }

float TMeasureSequenceHost::ShutterFlowCorrection() const { return Core.ShutterParams().FlowCorrection; }

float TMeasureSequenceHost::ShutterPressureCorrection() const { return Core.ShutterParams().PressureCorrection; }

// ApplySettings fills the two entries from the first and second spirometer filter-cycle settings,
// in that order.
std::array<short, 2> TMeasureSequenceHost::SmoothingPasses() const {
  return Core.Run().EvaluationSettings().FilterPasses;
}

// ApplySettings stores the rule as 1 or 0, so this is true exactly when the spirometer's
// back-extrapolation setting was on.
bool TMeasureSequenceHost::TimedByBackExtrapolation() const {
  return Core.Run().EvaluationSettings().BackExtrapolationRule != 0;
}

void TMeasureSequenceHost::ClearTrial(short kind, short trial) { Core.TrialSlots().ClearActualBuffer(kind, trial); }

// The client answers a WM_GET_STORED_TRIAL carrying the kind, and its reply is narrowed to short.
// Without a client the answer is 0.
short TMeasureSequenceHost::StoredTrial(short kind) {
  return static_cast<short>(
      Core.GetClient() ? Core.GetClient()->SendToClient(WM_GET_STORED_TRIAL, static_cast<TParam1>(kind), 0) : 0);
}

void TMeasureSequenceHost::ShowStartVolume(float volumeL) { Core.Tables().DisplayedStartVolume = volumeL; }

// The table holds four slots. A slot outside 0 to 3, such as -1 or 4, is dropped without a change.
// WriteParamsTable later reads the entry of the shown trial.
void TMeasureSequenceHost::KeepLostVolume(short slot, float volumeL) {
  std::array<float, 4>& lost = Core.Tables().LostVolume;
  if (slot >= 0 && slot < static_cast<short>(lost.size()))
    lost[Index(slot)] = volumeL;
}

// A reference, so a sequence counts its gas-analysis warnings in the window's state directly.
short& TMeasureSequenceHost::GasAnalysisWarnings() { return Core.WindowState().WarningCounter; }

void TMeasureSequenceHost::CalibrationStored() { Core.CalibrationRecord().WriteLastCalibrateDateAndTime(); }
