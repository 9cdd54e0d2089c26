// What a test kind's sequence sees of the window beyond the link's data
// (TSequenceHost): the words to the instrument, the window's metronome, its
// BTPS panel, its calibration and its result list.

#include "measure/core/MeasureCore.h"
#include "measure/core/SlotIndex.h"
#include "measure/results/BtpsData.h"
#include "measure/run/SampleGuard.h"

#include "common/CommandNumbers.h"

bool TMeasureCore::SendToInstrument(unsigned short word) { return InstrumentLink.CmSendToSerialPort(word, 2); }

void TMeasureCore::SaveMeasurement() {
  if (Client)
    Client->SendToClient(WM_COMMAND, CM_SAVE_MEASUREMENT, 0);
}

bool TMeasureCore::IsPlethysmographInstrument() const {
  return InstrumentLink.InstrumentType != 0 && (InstrumentLink.InstrumentType & 0xE0) == 0;
}

bool TMeasureCore::SampleOutsideRun() { return SampleEndsRun(*this); }

float TMeasureCore::PatientWeightKg() const {
  const auto weight = static_cast<float>(InstrumentLink.PredictedData.Weight);
  return Display.UnitSystem == 0 ? weight : TConvert::WeightConvert(weight, 0);
}

void TMeasureCore::BtpsConditions(float& temperatureC, float& pressureHpa) const {
  if (const auto& s = PlethysmographState().Sensors) {
    temperatureC = static_cast<float>(s->temperatureC);
    pressureHpa = static_cast<float>(s->pressureHpa);
    return;
  }
  temperatureC = 20.0f;
  pressureHpa = 1013.25f;
}

float TMeasureCore::BtpsHumidityPercent() const {
  const auto& sensors = PlethysmographState().Sensors;
  return sensors ? static_cast<float>(sensors->humidityPercent) : 50.0f;
}

void TMeasureCore::AdoptBtpsReading(const plethysmography::SensorReading& reading, bool writeSection) {
  if (writeSection) {
    // What the panel reads back the next time it opens, in its own unit.
    TBTPS_DATA section(nullptr, IniFile, Display.UnitSystem);
    section.UpdateBTPSData(1, static_cast<short>(reading.temperatureC), static_cast<short>(reading.humidityPercent),
                           static_cast<short>(reading.pressureHpa));
    if (!IniFile.empty())
      section.WriteBTPSConstans();
  }
  ShowBtpsReading(reading, writeSection);
  CalculatedBTPS(InstrumentLink.MeasureMode);
}

void TMeasureCore::ResultChanged(short kind) {
  if (ValidKind(kind))
    Dirty = NewResult[Index(kind)] = true;
}

short TMeasureCore::StoredTrial(short kind) {
  return static_cast<short>(Client ? Client->SendToClient(WM_GET_STORED_TRIAL, static_cast<TParam1>(kind), 0) : 0);
}

void TMeasureCore::KeepLostVolume(short slot, float volumeL) {
  if (slot >= 0 && slot < static_cast<short>(LostVolume.size()))
    LostVolume[Index(slot)] = volumeL;
}
