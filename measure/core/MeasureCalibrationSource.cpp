#include "measure/core/MeasureCalibrationSource.h"

#include "measure/core/MeasureCore.h"

std::string_view TMeasureCalibrationSource::SettingsFile() const { return Core.GetIniFile(); }

const TMeasureData& TMeasureCalibrationSource::Data() const { return Core.Data(); }

const TMeasureSequence* TMeasureCalibrationSource::ShownKindSequence() const { return Core.ShownSequence(); }

short TMeasureCalibrationSource::ChosenInstrument() const { return Core.GetInstrument(); }

bool TMeasureCalibrationSource::ComparesResults() const { return Core.WindowState().PrePostMode; }

short TMeasureCalibrationSource::GasWarnings() const { return Core.WindowState().WarningCounter; }

std::string_view TMeasureCalibrationSource::ReminderDatePicture() const { return Core.Stamp().GetDateFormatStr(); }

std::string_view TMeasureCalibrationSource::ReminderTimePicture() const { return Core.Stamp().GetTimeFormatStr(); }

TMessage* TMeasureCalibrationSource::Texts() const { return Core.GetMessages(); }
