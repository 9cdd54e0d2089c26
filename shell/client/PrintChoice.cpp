/*
 * Picks a test printout's options dialog, and the extra tests it may offer, from the installed
 * instruments alone. From a snapshot of the client windows it also decides what the print commands
 * would print now, or why they print nothing. ForMeasurement gives rhinomanometer tests dialog
 * 20137 with no extras. For other tests, which of the diffusion unit and body box are installed,
 * and any shutter bit in their modes, choose among six dialogs. NothingPrintable asks Printable
 * first, so it names a reason only when Printable returns None.
 */
#include "shell/client/PrintChoice.h"

#include "common/MeasureMode.h"
#include "common/KindTraits.h"

namespace PrintChoice {

namespace {

// Value 4 in a mode word marks a shutter.
constexpr short ShutterBit = 4;
// Bit values of TTestOptions::ExtraTests.
constexpr unsigned short Diffusion = 1, Shutter = 2, Plethysmograph = 4;

bool HasShutter(short mode) { return (mode & ShutterBit) != 0; }

}  // namespace

TTestOptions ForMeasurement(const TInstallFlags& install, short kind) {
  if (RunsOnRhinomanometer(kind))
    return {20137, 0};
  const bool diffusion = install.DiffusionInstalled;
  const bool plethysmograph = install.PlethysmographInstalled;
  const bool hardwareShutter = HasShutter(install.HardwareMode);
  // With both units installed, a shutter in any of the three modes counts. For example,
  // HardwareMode 4 alone gives dialog 20153 with extras 7.
  if (diffusion && plethysmograph) {
    const bool shutter =
        HasShutter(install.PlethysmographMode) || hardwareShutter || HasShutter(install.DiffusionMode);
    return shutter ? TTestOptions{20153, Diffusion | Shutter | Plethysmograph}
                   : TTestOptions{20151, Diffusion | Plethysmograph};
  }
  // With one unit installed, only that unit's mode and the hardware mode are checked for a
  // shutter.
  if (plethysmograph)
    return HasShutter(install.PlethysmographMode) || hardwareShutter ? TTestOptions{20152, Shutter | Plethysmograph}
                                                                     : TTestOptions{20150, Plethysmograph};
  if (diffusion)
    return HasShutter(install.DiffusionMode) || hardwareShutter ? TTestOptions{20149, Diffusion | Shutter}
                                                                : TTestOptions{20146, Diffusion};
  return hardwareShutter ? TTestOptions{20148, Shutter} : TTestOptions{20103, 0};
}

TPrintable Printable(const TPrintView& view) {
  // Checked before any window state, so no active child disables printing even with windows open.
  if (!view.AnyActive)
    return TPrintable::None;
  // While the provocation is open its filed stages print, from its frame
  // or the note, once the baseline is filed and while no dose is sprayed.
  if (view.ProvocationOpen) {
    // All six conditions must hold; any one failing disables printing while the provocation is
    // open.
    const bool ready = (view.ProvocationActive || view.NoteActive) && view.BaselineFiled && !view.NebulizerRunning &&
                       view.MeasurementOpen && !view.MeasurementBusy;
    return ready ? TPrintable::ProvocationStages : TPrintable::None;
  }
  if (view.AudiometerOpen)
    return view.AudiometerPrintable ? TPrintable::Audiogram : TPrintable::None;
  if (view.TrendActive)
    return TPrintable::Trend;
  if (view.MeasurementOpen) {
    // The calibration page needs a stored calibration to show.
    if (view.MeasurementBusy)
      return TPrintable::None;
    if (view.MeasureMode == MEASURE_CALIBRATION)
      return view.Calibrated ? TPrintable::Calibration : TPrintable::None;
    return view.HasResults ? TPrintable::Measurement : TPrintable::None;
  }
  return view.NoteActive ? TPrintable::NoteOnly : TPrintable::None;
}

std::optional<int> NothingPrintable(const TPrintView& view) {
  constexpr int TestRunningText = 9802;
  constexpr int AudiometerBusyText = 9803;
  constexpr int NebulizerText = 9809;
  constexpr int NothingInFrontText = 9890;
  constexpr int NoTrialText = 9891;
  constexpr int StagesNotReadyText = 9892;
  if (Printable(view) != TPrintable::None)
    return std::nullopt;
  // A running test is named first, even when no child is active.
  if (view.MeasurementOpen && view.MeasurementBusy)
    return TestRunningText;
  if (!view.AnyActive)
    return NothingInFrontText;
  // The remaining checks follow the same order as Printable's.
  if (view.ProvocationOpen)
    return view.NebulizerRunning ? NebulizerText : StagesNotReadyText;
  if (view.AudiometerOpen)
    return view.AudiometerBusy ? AudiometerBusyText : NoTrialText;
  if (view.MeasurementOpen)
    return NoTrialText;
  return NothingInFrontText;
}

}  // namespace PrintChoice
