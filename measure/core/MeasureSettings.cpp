// The window's lasting settings in the ini file. Each reader opens its
// section, reads with a default and closes it again; nothing is cached. A
// hand-edited value out of range is clamped to what the instrument can do.
// The groups of settings are read by their classes (DisplaySettings.h,
// ShutterParams.h, LinkDataSettings.h); here is what the window reads when.

#include "measure/core/MeasureCore.h"
#include "measure/results/ParamList.h"
#include "measure/screen/MeasureAnimations.h"
#include "measure/run/diffusion/DiffusionSequence.h"

#include "common/PlethysmographKeys.h"
#include "common/ShutterKeys.h"
#include "platform/basekit/Message.h"
#include "platform/basekit/ReplacedSettingsMessage.h"
#include "platform/framework/ProfileBatch.h"
#include "common/Utf8.h"

#include <string>
#include <utility>


void TMeasureCore::SetIniFile(std::string_view path) { IniFile = std::string(Utf8::Truncate(path, IniPathLength)); }

void TMeasureCore::ReadWindowSettings() {
  Display.ReadUnitConstants();
  LinkDataSet.ReadDelayCounterConstants();
  LinkDataSet.ReadLimits();
  ReplacedSettingsMessage::Tell(Messages, TLinkDataSettings::LimitSection, LinkDataSet.LimitsReplaced);
  Display.ReadMeasurePenSize();
  Display.ReadDoseUnit();
  WindowCommands.ReadAnimationSettings();
  ReplacedSettingsMessage::Tell(Messages, AnimationSettings::ZeroSection, AnimationSettings::ReadZero(IniFile).Replaced);
  if (TMeasureSequence* const kind = SequenceOf(InstrumentLink.ShownKind))
    kind->ReadSettings();
}

void TMeasureCore::ReadParameterSettings() {
  // A plethysmograph family instrument keeps its metronome apart.
  if (InstrumentLink.InstrumentType != 0 && (InstrumentLink.InstrumentType & 0xE0) == 0) {
    BreathingSet.ReadPlethyShutterParams();
    ReplacedSettingsMessage::Tell(Messages, PlethysmographKeys::Section, BreathingSet.Replaced);
  } else {
    BreathingSet.ReadShutterParams();
    ReplacedSettingsMessage::Tell(Messages, ShutterKeys::Section, BreathingSet.Replaced);
  }
  if (InstrumentLink.HasInstrument && InstrumentLink.InstrumentType != 0)
    Record.Calibrated = Record.WasInstrumentCalibrating();
}

void TMeasureCore::WriteClosingSettings(TProfileBatch& settings) {
  // Always in this order (the display, the rhinomanometry's method, the
  // list), so that a new file's sections stand in the same order every
  // time.
  Display.WriteClosing(settings);
  if (std::exchange(RhinoState().SettingsRead, false))
    WriteRhinoAlgorithm(settings, RhinoState().Algorithm);
  if (ParamList)
    ParamList->WriteClosingSettings(settings);
}

void TMeasureCore::ApplySettings(const TMeasureSettings& settings) {
  Settings = settings;
  TEvaluationSettings& evaluation = TestRun.EvaluationSettings();
  evaluation.FilterPasses = {settings.FilterCyclesSpiro1, settings.FilterCyclesSpiro2};
  evaluation.BackExtrapolationRule = settings.Spirometer.BackExtrapolation ? 1 : 0;
  InstrumentLink.SyringeVolume = settings.Spirometer.PumpVolumeL;
  if (settings.Spirometer.CalibrationCycles != 0)
    TestRun.Calibration().CalStrokes = settings.Spirometer.CalibrationCycles;
  TestRun.Btps().BtpsDevice = settings.BtpsDevice;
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
