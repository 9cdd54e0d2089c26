// The end of the diffusion unit's calibration: the syringe strokes and the
// two gas-path strokes tested over the calibration curve's turning points,
// the pressure lines' and the wash-out's faults, the analysis of the
// calibration gas, and only when every check passes the constants stored
// and the calibration dated. The arithmetic is measure/calibration.

#include "measure/run/diffusion/DiffusionSequence.h"

#include "measure/calibration/DiffCalibration.h"
#include "measure/calibration/GasAnalysis.h"
#include "measure/calibration/PressureLines.h"
#include "measure/run/CalibrationAnswer.h"
#include "platform/basekit/Message.h"

#include <string>
#include <vector>

namespace {

constexpr int GasAnalysisCutText = 9920;

}  // namespace

bool TDiffusionSequence::TestCalculateOfDiffCalibration(float& inspiration, float& inspirationWithGas,
                                                        float& expiration, bool interactive) {
  TMeasureData& d = Data();
  const short planned = Calibration.PlannedStrokes();
  const std::vector<float> volumes = calibrationanswer::TurningVolumes(d.Extremes);
  const calibration::CalibrationAnswer a = calibration::TestDiffCalibration(
      calibrationanswer::RunOf(d, volumes, planned, Calibration.CountedStrokes(), interactive));
  calibrationanswer::Apply(d, Display.Texts(), a, planned, interactive, [this] { DeleteGasBuffers(); });
  if (a.gasPathL > 0.0f) {
    GasPathStrokeVolumes[0] = a.gasPathL;
  }
  if (a.checkFilled) {
    GasPathStrokeVolumes[1] = GasPathStrokeVolumes[0];
  }
  if (!a.valid) {
    return false;
  }
  inspiration += a.inspiration;
  inspirationWithGas += a.inspirationWithGas;
  expiration += a.expiration;
  return true;
}

bool TDiffusionSequence::CalculateDiffCalibrationConstants() {
  TMeasureData& d = Data();
  TMessage* const texts = Display.Texts();
  const std::string_view bad =
      calibration::BadDiffusionSetting(static_cast<float>(d.SyringeVolume), d.Diffusion.OriginalCoConcentration,
                                       d.Diffusion.OriginalHeConcentration, d.Diffusion.HeLsbCorrection);
  const auto refuse = [this, texts](int text) {
    if (texts && text != 0) {
      texts->MessageBox(text, 0, TMessageIcon::Information);
    }
    DeleteGasBuffers();
    return false;
  };
  if (!bad.empty()) {
    if (texts) {
      texts->MessageBoxText(texts->Format(calibration::BadSettingText, {std::string(bad)}), 0, TMessageIcon::Stop);
    }
    return refuse(0);
  }
  const int lineFault = calibration::PressureLineFault(
      {Lines.PressureReached, d.FleischPressureLoss, Gas.BagOpenTimeout, d.BalloonPressureLoss, Gas.BagCloseTimeout});
  if (lineFault != 0) {
    return refuse(lineFault);
  }
  float inspiration = 0.0f;
  float withGas = 0.0f;
  float expiration = 0.0f;
  if (SkipFlow) {
    // The flow part was skipped: the stored flow constants stay, with the
    // check series they were measured with.
    inspiration = d.InspFactor;
    expiration = d.ExpFactor;
    d.SyringeStrokeVolumes[0] = d.SyringeStrokeVolumes[2];
    d.SyringeStrokeVolumes[1] = d.SyringeStrokeVolumes[3];
    GasPathStrokeVolumes[0] = GasPathStrokeVolumes[1];
  } else if (!TestCalculateOfDiffCalibration(inspiration, withGas, expiration, true)) {
    return refuse(0);
  }
  // Stopped during the analysis of the calibration gas: its buffers hold a
  // part of it, whose reading would be stored as the gas constants.
  if (Gas.GasAnalysisPending && !Gas.HeliumGasBuffer.empty()) {
    return refuse(GasAnalysisCutText);
  }
  if (!MakeGasAnalysis()) {
    return false;
  }
  const calibration::GasConstants gas = calibration::GasRatios(
      d.MeasuredCo, d.MeasuredHe, d.Diffusion.OriginalCoConcentration, d.Diffusion.OriginalHeConcentration);
  if (gas.textId != 0) {
    return refuse(gas.textId);
  }
  d.CoConstant = gas.co;
  d.HeConstant = gas.he;
  d.InspFactor = inspiration;
  d.ExpFactor = expiration;
  d.InspGasFactor = withGas;
  Evaluation.CalibrationStored();
  return true;
}
