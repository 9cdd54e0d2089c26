#include "measure/run/LiveFlow.h"

#include "measure/run/diffusion/GasWords.h"
#include "platform/portkit/MeasureInterrupt.h"

namespace liveflow {
namespace {

constexpr float BreathExpirationMlps = -60.0f;
constexpr float BreathInspirationMlps = 600.0f;

}  // namespace

void DetectBreathStart(TMeasureData& d, float s, bool inspirationFirst) {
  if (d.FlagBegin)
    return;
  if (inspirationFirst && s >= BreathInspirationMlps)
    d.IsBreathIn = true;
  if (s <= BreathExpirationMlps && (!inspirationFirst || d.IsBreathIn))
    d.FlagBegin = true;
}

float ScaledFlow(const TMeasureData& d, float s, float dryGasBtpsFactor) {
  float flow = s * 0.001f;
  if (s <= 0.0f) {
    if (d.ExpFactor != 0.0f)
      flow /= d.ExpFactor;
    return flow;
  }
  const bool testGas = d.LastSentData == GasWords::GasInspiration;
  // The test gas is dry: it is taken to BTPS from ATPD, not with the room
  // air's humidity, by the factor the diffusion trial took at its start.
  const float btps = d.ConstantsOfBTPS[0];
  if (testGas && dryGasBtpsFactor > 0.0f)
    flow *= dryGasBtpsFactor;
  else if (btps != 0.0f)
    flow /= btps;
  const float inspiration = testGas ? d.InspGasFactor : d.InspFactor;
  if (inspiration != 0.0f)
    flow /= inspiration;
  return flow;
}

}  // namespace liveflow
