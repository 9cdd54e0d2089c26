// What the operator is told of the gas command: on the status line while a
// live trial runs (whether Gas analysis is taken now, and why not), and at
// the end of a trial that lacked a step of its manoeuvre, which step and why.

#include "measure/run/diffusion/DiffusionSequence.h"

#include "platform/basekit/Message.h"
#include "platform/portkit/LinkSteps.h"

#include <cstdio>

namespace {

constexpr int WashOutText = 9218;
constexpr int RefusedText = 9219;
constexpr int GiveGasText = 9223;
constexpr int GivenText = 9224;
constexpr int NoGasCommandText = 9225;
constexpr int RefusedGasCommandText = 9226;
constexpr int NoTestGasBreathText = 9227;
constexpr int NoBreathHoldText = 9228;
constexpr int NoGasSampleText = 9229;

std::string Number(float value, const char* format) {
  char text[32];
  std::snprintf(text, sizeof text, format, static_cast<double>(value));
  return text;
}

}  // namespace

std::string TDiffusionSequence::GasStepText(const TMessage& texts) const {
  if (!Running() || !InTrial() || !Data().HasInstrument)
    return {};
  const short step = Link.Data().TestMode;
  const bool washing = step == StepAutoZero || step == StepWashOutFast || step == StepWashOutSlow ||
                       step == StepGasZero || (step == StepPlain && !Gas.GasSampleTaken);
  if (washing)
    return texts.LoadStringA(Gas.GasCommandRefused ? RefusedText : WashOutText);
  if (step != StepPlain || Gas.GasPhaseStarted)
    return {};
  if (Gas.GasRequest)
    return texts.LoadStringA(GivenText);
  if (Gas.GasCommandRefused)
    return texts.LoadStringA(RefusedText);
  return Link.Data().FlagBegin ? texts.LoadStringA(GiveGasText) : std::string();
}

std::string TDiffusionSequence::MissingStepText(const TMessage& texts, short trial) const {
  const std::string number = std::to_string(trial + 1);
  switch (Gas.MissingStep) {
  case TMissingGasStep::GasCommand:
    return texts.Format(Gas.GasCommandRefused ? RefusedGasCommandText : NoGasCommandText, {number});
  case TMissingGasStep::TestGasBreath: return texts.Format(NoTestGasBreathText, {number});
  case TMissingGasStep::BreathHold:
    return texts.Format(NoBreathHoldText,
                        {number, Number(Gas.GasVolumeLimit, "%.2f"), Number(Gas.GasFlowLimit, "%.3f")});
  case TMissingGasStep::GasSample: return texts.Format(NoGasSampleText, {number, Number(Gas.GasHigh, "%.2f")});
  default: return {};
  }
}
