// The evaluation of a single-breath diffusion trial: the failures of the
// gas sequence first, then the smoothing, the gas analysis and the
// parameters (platform/portkit/diffusion), the lung volumes lifted by RV.

#include "measure/run/diffusion/DiffusionSequence.h"
#include "measure/run/TrialCurve.h"
#include "measure/core/SlotIndex.h"
#include "measure/core/WindowTrials.h"

#include "measure/calibration/DiffCalibration.h"
#include "platform/basekit/Message.h"

#include <algorithm>
#include <string>

namespace {

// A live trial that ended during its breath hold, or during the analysis of
// its gas sample: the analysers' buffers hold no whole sample, and a
// reading of a part is no reading of the alveolar gas.
constexpr int BreathHoldCutText = 9918;
constexpr int GasAnalysisCutText = 9919;

// What the operator is told when a breath gives no result.
int RefusalText(diffusion::Refusal refusal) {
  switch (refusal) {
  case diffusion::Refusal::NoManoeuvre: return 9212;
  case diffusion::Refusal::TooLittleInspired: return 9213;
  case diffusion::Refusal::NoGasReading: return 9214;
  case diffusion::Refusal::NoCoUptake: return 9215;
  case diffusion::Refusal::NoBreathHold: return 9216;
  case diffusion::Refusal::BadPressure: return 9217;
  default: return 0;
  }
}

}  // namespace

void TDiffusionSequence::ApplyDiffusionSettings(const TDiffusionSettings& settings) {
  Data().Diffusion = settings;
  Gas.GasFlowLimit = settings.FlowThresholdLps;
  Gas.GasVolumeLimit = settings.GasInspirationMinVolumeL;
  Gas.BelowCountLimit = static_cast<short>(settings.WashOutTimeThreshold);
  Gas.BetweenCountLimit = static_cast<short>(settings.GasSampleTimeThreshold);
}

void TDiffusionSequence::EvaluateDfcTrial() {
  const short trial = Data().TrialIndex;
  const auto clearWith = [&](int text) {
    if (Display.Texts() && text != 0)
      Display.Texts()->MessageBox(text, 0, TMessageIcon::Stop);
    Evaluation.ClearTrial(MEASURE_DFC, trial);
  };
  if (Gas.GasBufferFailure) {
    clearWith(3);
    return;
  }
  if (Gas.GasSamplingLimit) {
    clearWith(461);
    return;
  }
  if (!Data().HasInstrument && (!Gas.GasSampleTaken || Gas.DelayPending || Gas.BreathHoldPending || Gas.GasAnalysisPending)) {
    clearWith(0);
    return;
  }
  if (Gas.BreathHoldPending || Gas.GasAnalysisPending) {
    if (Display.Texts())
      Display.Texts()->MessageBoxText(
          Display.Texts()->Format(Gas.GasAnalysisPending ? GasAnalysisCutText : BreathHoldCutText,
                                  {std::to_string(trial + 1)}),
          0, TMessageIcon::Stop);
    DeleteGasBuffers();
    clearWith(0);
    return;
  }
  const std::string_view bad =
      calibration::BadDiffusionSetting(static_cast<float>(Data().SyringeVolume), Data().Diffusion.OriginalCoConcentration,
                                       Data().Diffusion.OriginalHeConcentration, Data().Diffusion.HeLsbCorrection);
  if (!bad.empty()) {
    if (Display.Texts())
      Display.Texts()->MessageBoxText(Display.Texts()->Format(calibration::BadSettingText, {std::string(bad)}), 0,
                               TMessageIcon::Stop);
    DeleteGasBuffers();
    clearWith(0);
    return;
  }
  const std::array<short, 2> passes = Evaluation.SmoothingPasses();
  trialcurve::Smooth(Data(), static_cast<short>(passes[0] + passes[1]));
  trialcurve::Level(Data());
  // A replayed trial brings its readings along; a live one analyses its sample.
  if (!Gas.HeliumGasBuffer.empty() && !MakeGasAnalysis()) {
    clearWith(0);
    return;
  }
  float temperatureC = 20.0f;
  float pressureHpa = 1013.25f;
  Air.AirConditions(temperatureC, pressureHpa);
  if (!Data().CalculateDfcParams(Results.TrialSet().Trials(MEASURE_DFC).Records, temperatureC, pressureHpa)) {
    // A live trial that lacked a step of the patient's says which.
    const std::string missing = Data().DfcRefusal == diffusion::Refusal::NoManoeuvre && Display.Texts()
                                    ? MissingStepText(*Display.Texts(), trial)
                                    : std::string();
    if (!missing.empty()) {
      Display.Texts()->MessageBoxText(missing, 0, TMessageIcon::Stop);
      clearWith(0);
    } else {
      clearWith(RefusalText(Data().DfcRefusal));
    }
    return;
  }
  CurveMoveWithRV(trial, static_cast<unsigned long>(Data().SampleCount[MEASURE_DFC][static_cast<std::size_t>(trial)]));
}

bool TDiffusionSequence::Evaluate() {
  EvaluateDfcTrial();
  Results.RankTrials(MEASURE_DFC);
  return true;
}

void TDiffusionSequence::CurveMoveWithRV(short trial, unsigned long count) {
  if (!ValidSlot(trial))
    return;
  TMeasureData& d = Data();
  const float rv = Results.TrialSet().Trials(MEASURE_DFC).Records[Index(trial)][5];
  std::vector<float>& volume = d.Volume[Index(trial)];
  const std::size_t n = std::min<std::size_t>({count, TMeasureData::CurveBufferSamples, volume.size()});
  for (std::size_t i = 0; i < n; ++i)
    volume[i] += rv;
}
