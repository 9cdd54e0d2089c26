#pragma once

// The static lung volumes of a plethysmograph trial from its TGV: the
// expiration to RV after the shutter opened gives ERV, and TLC follows from
// the inspiratory vital capacity (ATS/ERS 2005: RV = FRCpleth - ERV,
// TLC = RV + IVC).

#include "platform/portkit/plethysmography/Trial.h"

#include <cstdint>

namespace plethysmography {

struct VolumeSettings {
  bool ivcAfterEnd = false;    // "EndOfMeasurementWithIVC": the patient breathes in to TLC after RV
  double referenceIvcL = 0.0;  // the IVC of the slow VC trial shown, 0 none
};

// Why a trial's TLC was left unmeasured.
enum class TlcRefusal : std::uint8_t {
  None,
  InspirationCut,  // the trial ended while the patient still breathed in from RV
  BelowTgv,        // RV + IVC lies under TGV: the inspiration did not reach FRC
  NoIvc,           // neither the trial's own IVC nor a VC trial's was there to give it
};

struct LungVolumeResult {
  bool computed = false;  // the marks fit the trial and it has a TGV: the volumes were evaluated
  // The trial ended before the expiration to RV did: ERV, RV, TLC and
  // RV/TLC stay unmeasured (0).
  bool expirationCut = false;
  TlcRefusal tlc = TlcRefusal::None;

  explicit operator bool() const { return computed; }
};

// Fills "RV", "TLC" and "RV/TLC" of the record from its "TGV":
// ERV = volume at the shutter closure - lowest volume after the shutter
// opened; RV = TGV - ERV; TLC = RV + the IVC breathed in after that lowest
// point (with ivcAfterEnd), else RV + the reference IVC, else not written;
// RV/TLC in per cent when TLC is written and above 0. ERV and RV count only
// when the trial recorded the expiration's end: it went at least a turn
// (0.05 L) below the volume at the closure and ended there
// (spirometry::BreathEnded); otherwise all three stay unmeasured (0) and the
// result says the expiration was cut. Likewise the IVC breathed in after RV
// counts only when the trial recorded its end, and a TLC under TGV is no
// total lung capacity: TLC and RV/TLC stay unmeasured and the result says
// why, as it does when there was no IVC at all. Not computed, leaving the
// three values, when the marks do not fit the trial or TGV is 0.
LungVolumeResult CalculatePlethyParams(std::span<const float> volumeL, const Marks& marks,
                                       const VolumeSettings& settings, PlethyRecord record);

}  // namespace plethysmography
