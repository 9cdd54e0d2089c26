#pragma once

// The body box's settings ("Plethysmograph Parameters"), declared once for
// the measurement window, the measurement bar and menu, the settings the
// window is given and the settings page.

#include "common/SettingKey.h"

namespace PlethysmographKeys {

inline constexpr std::string_view Section = "Plethysmograph Parameters";

// The metronome's breaths a minute: the metronome divides by it, and the
// box's loops cannot follow more than 200. The second rate, for a box with
// two time constants, is offered only when it is set (0 is none).
inline constexpr TSettingKey BreathingRate{Section, "BreathingRate", 40, 20, 200};
inline constexpr TSettingKey BreathingRateHigh{Section, "BreathingRateHigh", 70, 20, 200, true};
// Where the settings page splits the two: with a second rate the first is
// at most this and the second at least this.
inline constexpr int SecondRateFrom = 70;

// The message that names a key read as no box has it, with what is used in
// its place: the same words wherever the section is read.
inline constexpr int ReplacedText = 9474;

// The box's evaluation, within what a box can have: from an infant's box
// to three adult ones (L); a pump of 10 mL to 1 L (mL); up to half a litre
// between mouth and shutter (mL); a flow sensor of up to 0.5 kPa*s/L (in
// thousandths; a patient's airway is about 0.2); the two shares of the
// BTPS effect as the settings page keeps them (%).
inline constexpr TNumberKey VolumeOfCabin{Section, "VolumeOfCabin", 960, 50, 3000};
inline constexpr TNumberKey CalibrationVolume{Section, "CalibrationVolume", 150, 10, 1000};
inline constexpr TNumberKey VolumeOfSensor{Section, "VolumeOfSensor", 80, 0, 500};
inline constexpr TNumberKey ResistanceOfSensor{Section, "ResistanceOfSensor", 20, 0, 500};
inline constexpr TNumberKey BTPSCorrectionEffect{Section, "BTPSCorrectionEffect", 45, 20, 120};
inline constexpr TNumberKey InspBTPSCorrectionEffect{Section, "InspBTPSCorrectionEffect", 90, 40, 100};
// The steps of the artefact search: 0 (none) or 10 to 1000, brought to the
// settings page's nearest step when outside (TestParameters::ReadAutoSetStep).
inline constexpr TNumberKey BTPSAutoSetStep{Section, "BTPSAutoSetStep", 50, 0, 1000, true};
// The switches are 0 or 1 as the settings page writes them: a -1 is no
// choice the user made. Up to 20 loops and panting cycles are asked of a
// patient; the loop choice is an index of the page's list.
inline constexpr TNumberKey EnableAutomaticBTPS{Section, "EnableAutomaticBTPS", 1, 0, 1, true};
inline constexpr TNumberKey DeepExpiration{Section, "DeepExpiration", 1, 0, 1, true};
inline constexpr TNumberKey EndOfMeasurementWithIVC{Section, "EndOfMeasurementWithIVC", 0, 0, 1, true};
inline constexpr TNumberKey Matthys{Section, "Matthys", 0, 0, 1, true};
inline constexpr TNumberKey ResistanceLoopSelection{Section, "ResistanceLoopSelection", 0, 0, 9, true};
inline constexpr TNumberKey NumberOfResistance{Section, "NumberOfResistance", 4, 1, 20, true};
inline constexpr TNumberKey NumberOfTGV{Section, "NumberOfTGV", 4, 1, 20, true};
// The smoothing of the box's signals: on or off, and its passes, 0 (none)
// to 100. A count beyond them is brought to the nearest bound rather than
// replaced by the default (the box's reader says why).
inline constexpr TNumberKey EnableFilter{Section, "EnableFilter", 1, 0, 1, true};
inline constexpr TNumberKey NumberOfFilterCycle{Section, "NumberOfFilterCycle", 3, 0, 100, true};
// What the barometer step can find (hPa): a reading of 800 to 1200 hPa
// against a pressure entered in the same range.
inline constexpr TNumberKey BarometerOffset{Section, "BarometerOffset", 0, -400, 400, true};
// The box's leak test: the parts its pressure decay is cut into for the
// time constant, and the time constants (s) a tight box shows, up to 10
// minutes.
inline constexpr TNumberKey NumberOfPart{Section, "NumberOfPart", 3, 2, 100, true};
inline constexpr TNumberKey MinBoxLeakageTime{Section, "MinBoxLeakageTime", 3.0, 0, 600};
inline constexpr TNumberKey MaxBoxLeakageTime{Section, "MaxBoxLeakageTime", 12.0, 0, 600};

}  // namespace PlethysmographKeys
