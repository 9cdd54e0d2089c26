#include "shell/client/ClientReasons.h"

#include "common/CommandNumbers.h"
#include "common/KindTraits.h"

namespace ClientEnablers {
namespace {

constexpr int NoPatientText = 9800;
constexpr int SheetEditedText = 9801;
constexpr int TestRunningText = 9802;
constexpr int AudiometerBusyText = 9803;
constexpr int TrendOpenText = 9804;
constexpr int ProvocationOpenText = 9805;
constexpr int OwnWindowText = 9806;
constexpr int TrendFromBrowserText = 9807;
constexpr int AudiometerOpenText = 9808;
constexpr int NebulizerText = 9809;
constexpr int NoDatabaseText = 9810;
constexpr int SheetFillingText = 9811;
constexpr int SheetOpenText = 9812;
constexpr int NoHeadText = 9813;
constexpr int NothingToSaveText = 9814;
constexpr int ProvocationMeasuresText = 9815;
constexpr int SheetBehindText = 9894;
constexpr int TestWindowOpenText = 9897;
constexpr int ProvocationStepsText = 9908;

bool MeasurementBusy(const TClientView& v) { return v.MeasurementOpen && v.MeasurementBusy; }
bool AudiometerBusy(const TClientView& v) { return v.AudiometerOpen && (!v.AudiometerLinkUsable || v.AudiometerBusy); }

// What keeps the patient sheet from being the idle sheet a command needs.
std::optional<int> SheetReason(const TClientView& v) {
  if (!v.SheetOpen)
    return NoPatientText;
  if (v.SheetChanged || v.SheetNewRecord)
    return SheetEditedText;
  if (v.SheetTableDisplay)
    return SheetFillingText;
  return std::nullopt;
}

// What keeps a command from disturbing the work under way: the running
// test first, the edited sheet, then the windows that exclude each other.
std::optional<int> BusyReason(const TClientView& v) {
  if (MeasurementBusy(v))
    return TestRunningText;
  if (v.NebulizerRunning)
    return NebulizerText;
  if (AudiometerBusy(v))
    return AudiometerBusyText;
  return std::nullopt;
}

std::optional<int> FirstOf(std::initializer_list<std::optional<int>> reasons) {
  for (const std::optional<int>& reason : reasons)
    if (reason)
      return reason;
  return std::nullopt;
}

std::optional<int> When(bool broken, int text) { return broken ? std::optional<int>(text) : std::nullopt; }

// A test of the Tests menu: a kind of its own head (the shutter,
// rhinomanometry) opens only in its own window, as do the provocation and
// the audiometer.
std::optional<int> TestReason(short kind, const TClientView& v) {
  const TKindTraits traits = KindTraits(kind);
  if (traits.HardwareModeBit != 0 && (v.HardwareMode & traits.HardwareModeBit) == 0)
    return NoHeadText;
  return FirstOf({BusyReason(v), SheetReason(v), When(v.TrendOpen, TrendOpenText),
                  When(v.AudiometerOpen, AudiometerOpenText),
                  When(v.ProvocationOpen, traits.HardwareModeBit != 0 ? ProvocationOpenText : ProvocationMeasuresText),
                  When(v.MeasurementOpen, OwnWindowText)});
}

}  // namespace

std::optional<int> Reason(unsigned command, const TClientView& v) {
  if (IsEnabled(command, v).value_or(true))
    return std::nullopt;
  if (const std::optional<short> kind = KindOfCommand(command))
    return TestReason(*kind, v);
  if (IsSheetCommand(command))
    return FirstOf({When(!v.SheetOpen, NoPatientText), When(true, SheetBehindText)});
  switch (command) {
  case CM_MEASURE_MENU: return TestReason(MEASURE_FVC, v);
  case CM_OPEN_PATIENT:
    return FirstOf({When(!v.DatabasePresent, NoDatabaseText), BusyReason(v),
                    When(v.SheetOpen && v.SheetChanged, SheetEditedText), When(v.ProvocationOpen, ProvocationOpenText),
                    When(v.AudiometerOpen, AudiometerOpenText)});
  case CM_EXIT:
    return FirstOf({BusyReason(v), When(v.SheetOpen && v.SheetChanged, SheetEditedText)});
  case CM_NEW_DATABASE:
    return FirstOf({BusyReason(v), When(v.SheetOpen, SheetOpenText)});
  case CM_PATIENT_NOTE:
  case CM_BROWSE_MEASUREMENTS:
  case CM_ECG:
  case CM_PATIENT_LIST:
    return FirstOf({BusyReason(v), SheetReason(v)});
  case CM_SAVE_MEASUREMENT:
    return FirstOf({BusyReason(v), When(true, NothingToSaveText)});
  case CM_TREND: return TrendFromBrowserText;
  case CM_MERGE_DATABASES:
    return FirstOf({When(!v.SheetOpen, NoPatientText), When(v.SheetChanged, SheetEditedText),
                    When(v.AudiometerOpen, AudiometerOpenText), When(v.MeasurementOpen, TestWindowOpenText)});
  case CM_HARDWARE_SETUP:
  case CM_DIFFUSION_SETUP:
  case CM_PLETHYSMOGRAPH_SETUP:
    // A zero or a calibration under way is a test that runs.
    return FirstOf({BusyReason(v), When(v.MeasureMode == MEASURE_CALIBRATION || v.MeasureMode == MEASURE_ZERO,
                                        TestRunningText),
                    When(v.MeasurementOpen, TestWindowOpenText)});
  case CM_AUDIO_CALIBRATION: return FirstOf({BusyReason(v), When(v.AudiometerOpen, AudiometerOpenText)});
  case CM_PROVOCATION_STEP:
  case CM_PROVOCATION_MEASURE:
    return FirstOf({BusyReason(v), When(true, ProvocationStepsText)});
  case CM_AUDIOMETER:
  case CM_PROVOCATION:
    return FirstOf({BusyReason(v), SheetReason(v), When(v.TrendOpen, TrendOpenText),
                    When(v.ProvocationOpen, ProvocationOpenText), When(v.MeasurementOpen, OwnWindowText),
                    When(v.AudiometerOpen, AudiometerOpenText)});
  default:
    // What keeps every command of the frame off while it lasts.
    return BusyReason(v);
  }
}

}  // namespace ClientEnablers
