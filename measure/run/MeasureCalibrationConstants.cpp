// The end of a calibration: the syringe strokes tested over the turning
// points of the calibration curve, the diffusion unit's pressure lines and
// gas analysis, and only when every check passes the constants stored and
// written to the calibration section. The arithmetic is measure/calibration.

#include "measure/run/CalibrationConstants.h"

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

bool calibrationconstants::TestSpiroStrokes(TMeasureCore& core, float& inspiration, float& expiration, bool interactive) {
  const std::vector<float> volumes = calibrationanswer::TurningVolumes(core.Data().Extremes);
  const TCalibrationProgress& strokes = core.Run().Calibration();
  const calibration::CalibrationAnswer a = calibration::TestSpiroCalibration(
      calibrationanswer::RunOf(core.Data(), volumes, strokes.CalStrokes, strokes.StrokeCount, interactive));
  calibrationanswer::Apply(core.Data(), core.GetMessages(), a, strokes.CalStrokes, interactive,
                           [&core] { core.KindSequence<TDiffusionSequence>().DeleteGasBuffers(); });
  if (!a.valid) {
    return false;
  }
  inspiration += a.inspiration;
  expiration += a.expiration;
  return true;
}

bool calibrationconstants::Calculate(TMeasureCore& core) {
  if ((core.Data().InstrumentType & FamilyMask) == FamilyDiffusion) {
    return core.KindSequence<TDiffusionSequence>().CalculateDiffCalibrationConstants();
  }
  if (core.Data().InstrumentType != 0)
    return core.IsPlethysmographInstrument() &&
           core.KindSequence<TPlethysmographSequence>().CalculatePlethyCalibrationConstants();
  if (core.Data().SyringeVolume <= 0) {
    if (TMessage* const messages = core.GetMessages()) {
      messages->MessageBoxText(messages->Format(calibration::BadSettingText, {"Pump"}), 0, TMessageIcon::Stop);
    }
    return false;
  }
  float inspiration = 0.0f;
  float expiration = 0.0f;
  if (!TestSpiroStrokes(core, inspiration, expiration, true)) {
    return false;
  }
  core.Data().InspFactor = inspiration;
  core.Data().ExpFactor = expiration;
  core.CalibrationRecord().WriteLastCalibrateDateAndTime();
  return true;
}
