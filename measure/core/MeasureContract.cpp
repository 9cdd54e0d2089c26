// What the program asks of the measurement window (TMeasureWindow) and the
// few hooks of the run that reach the screen.

#include "measure/core/MeasureCore.h"
#include "measure/run/diffusion/DiffusionSequence.h"

#include "common/CommandNumbers.h"
#include "common/PlethysmographKeys.h"
#include "platform/basekit/ReplacedSettingsMessage.h"
#include "platform/basekit/Message.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

void TMeasureCore::SetMeasurementOfParameters() {
  ReadParameterSettings();
  if (BtpsDevice && BtpsMeasuring && !BtpsTimerActive)
    CreateBTPSTimer();
}

void TMeasureCore::ChangeButtonColor() {
  if (Client && Client->SendToClient(WM_CHANGE_BUTTON_COLOR, 0, 0) == 0)
    Client->SendToClient(WM_CHANGE_BUTTON_COLOR, 0, 0);
}

void TMeasureCore::ApplySettings(const TMeasureSettings& settings) {
  Settings = settings;
  FilterPasses = {settings.FilterCyclesSpiro1, settings.FilterCyclesSpiro2};
  BackExtrapolationRule = settings.Spirometer.BackExtrapolation ? 1 : 0;
  InstrumentLink.SyringeVolume = settings.Spirometer.PumpVolumeL;
  if (settings.Spirometer.CalibrationCycles != 0)
    CalStrokes = settings.Spirometer.CalibrationCycles;
  BtpsDevice = settings.BtpsDevice;
  InstrumentLink.InspFactor = settings.Calibration.InspFactor;
  InstrumentLink.ExpFactor = settings.Calibration.ExpFactor;
  // A constant the settings hold as no number has its default now; the
  // user learns which, so the instrument is calibrated before it is trusted.
  constexpr int ConstantNotFiniteText = 9262;
  if (Messages)
    for (const std::string& key : settings.Calibration.NotFinite)
      Messages->MessageBoxText(Messages->Format(ConstantNotFiniteText, {key, settings.Calibration.Section}), 0,
                               TMessageIcon::Stop);
  // So is a body-box setting brought into the range the test can use.
  ReplacedSettingsMessage::Tell(Messages, PlethysmographKeys::Section, settings.Plethysmograph.Replaced,
                                PlethysmographKeys::ReplacedText);
  // And every other number no instrument or calibration can have.
  constexpr int ConstantReplacedText = 9486;
  constexpr int InstrumentConstantReplacedText = 9660;
  ReplacedSettingsMessage::Tell(Messages, settings.Calibration.Section, settings.Calibration.Replaced,
                                settings.Calibration.HasBoxReference ? ConstantReplacedText
                                                                     : InstrumentConstantReplacedText);
  ReplacedSettingsMessage::Tell(Messages, "Hardware", settings.Spirometer.Replaced);
  ReplacedSettingsMessage::Tell(Messages, "Diffusion Capacity Parameters", settings.Diffusion.Replaced);
  ReplacedSettingsMessage::Tell(Messages, "Program", settings.ProgramReplaced);
  if (settings.Calibration.HasInspGasFactor)
    InstrumentLink.InspGasFactor = settings.Calibration.InspGasFactor;
  KindSequence<TDiffusionSequence>().ApplyDiffusionSettings(settings.Diffusion);
  // The box's constants of its last calibration.
  if (settings.Calibration.HasBoxReference) {
    Record.BoxReferencePressure = settings.Calibration.PBOXref;
    Record.BoxConstant = settings.Calibration.PBOX;
    Record.TimeConstant = settings.Calibration.TIMEconst;
    Record.BoxCalibrationStored = settings.Calibration.BoxCalibrationStored;
  }
}

void TMeasureCore::SetDisplayFormats(const TDisplayFormats& formats) {
  Stamp().SetDateFormatStr(formats.DateFormat);
  Stamp().SetTimeFormatStr(formats.TimeFormat);
}

void TMeasureCore::WriteLargeParam() {
  const std::size_t t = static_cast<std::size_t>(InstrumentLink.TrialIndex);
  const short mode = InstrumentLink.MeasureMode;
  if (mode < 0 || mode > MEASURE_CALIBRATION || t >= 4)
    return;
  const short count = InstrumentLink.SampleCount[static_cast<std::size_t>(mode)][t];
  if (count <= 0)
    return;
  const std::size_t i = static_cast<std::size_t>(count - 1);
  const TCurve& volume = mode == MEASURE_CALIBRATION ? InstrumentLink.CalVolume : InstrumentLink.Volume[t];
  if (i < volume.size())
    View->WriteLargeParam(std::fabs(volume[i]));
}

