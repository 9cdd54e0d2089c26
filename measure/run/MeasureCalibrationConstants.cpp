// The end of a calibration: the syringe strokes tested over the turning
// points of the calibration curve, the diffusion unit's pressure lines and
// gas analysis, and only when every check passes the constants stored and
// written to the calibration section. The arithmetic is measure/calibration.

#include "measure/core/MeasureCore.h"
#include "measure/run/CalibrationAnswer.h"
#include "measure/run/diffusion/DiffusionSequence.h"
#include "measure/run/plethysmograph/PlethysmographSequence.h"

#include "measure/calibration/DiffCalibration.h"
#include "measure/calibration/GasAnalysis.h"
#include "measure/calibration/PressureLines.h"
#include "measure/calibration/Syringe.h"
#include "platform/basekit/Message.h"
#include "platform/portkit/Protocol.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using InstrumentProtocol::FamilyDiffusion;
using InstrumentProtocol::FamilyMask;

}  // namespace

bool TMeasureCore::TestCalculateOfSpiroCalibration(float& inspiration, float& expiration, bool interactive) {
  const std::vector<float> volumes = calibrationanswer::TurningVolumes(Extremes);
  const calibration::CalibrationAnswer a =
      calibration::TestSpiroCalibration(calibrationanswer::RunOf(*this, volumes, CalStrokes, StrokeCount, interactive));
  calibrationanswer::Apply(*this, Messages, a, CalStrokes, interactive, [this] { DiffusionRun().DeleteGasBuffers(); });
  if (!a.valid) {
    return false;
  }
  inspiration += a.inspiration;
  expiration += a.expiration;
  return true;
}

bool TMeasureCore::CalculateCalibrationConstans() {
  if ((InstrumentType & FamilyMask) == FamilyDiffusion) {
    return DiffusionRun().CalculateDiffCalibrationConstans();
  }
  if (InstrumentType != 0)
    return IsPlethysmographInstrument() && BoxSequence().CalculatePlethyCalibrationConstans();
  if (SyringeVolume <= 0) {
    if (Messages) {
      Messages->MessageBoxText(Messages->Format(calibration::BadSettingText, {"Pump"}), 0, TMessageIcon::Stop);
    }
    return false;
  }
  float inspiration = 0.0f;
  float expiration = 0.0f;
  if (!TestCalculateOfSpiroCalibration(inspiration, expiration, true)) {
    return false;
  }
  InspFactor = inspiration;
  ExpFactor = expiration;
  WriteLastCalibrateDateAndTime();
  return true;
}
