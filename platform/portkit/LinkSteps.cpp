/*
 * Chooses the message and sample channel for each sample from the measure mode and sequence step,
 * and says which samples also feed the zero rings.
 */
#include "platform/portkit/LinkSteps.h"

#include "common/CommandNumbers.h"
#include "common/MeasureMode.h"
#include "common/KindTraits.h"

// The checks run in order and the first that applies wins: a nebulizer window overrides every mode
// and step. The step matters only for the body box's leak test and for the modes that no earlier
// check takes.
TSampleRoute RouteSample(const TSampleContext& c) {
  if (c.NebulizerWindow)
    return {WM_DATA_READY, TSampleValue::NebulizerPressure};
  if (RunsOnRhinomanometer(c.MeasureMode))
    return {WM_RHINO_DATA_READY, TSampleValue::FlowAndNasalPressure};
  if (RunsInBodyBox(c.MeasureMode) || (c.MeasureMode == MEASURE_CALIBRATION && c.Plethysmograph)) {
    const bool leakTest = c.Step == StepBoxLeakPump || c.Step == StepBoxLeakHold;
    return {WM_PLETHY_DATA_READY, leakTest ? TSampleValue::BoxPressure : TSampleValue::Flow};
  }
  if (RunsOnShutterHead(c.MeasureMode))
    return {WM_DATA_READY, TSampleValue::FlowAndMouthPressure};
  switch (c.Step) {
  case StepGasZero:
  case StepGasAnalysis: return {WM_DATA_READY, TSampleValue::GasPair};
  case StepFleischPumpUp:
  case StepFleischHold:
  case StepBalloonPumpUp:
  case StepBalloonHold:
  case StepWashOutFast:
  case StepWashOutSlow: return {WM_DATA_READY, TSampleValue::LinePressure};
  default: return {WM_DATA_READY, TSampleValue::Flow};
  }
}

bool FillsZeroRings(short measureMode, short step) {
  return measureMode == MEASURE_ZERO || step == StepZeroUnderMeasurement;
}
