#include "measure/run/MeasureCalibParams.h"

#include "measure/core/MeasureCore.h"
#include "measure/run/diffusion/DiffusionSequence.h"
#include "measure/run/plethysmograph/PlethysmographSequence.h"
#include "platform/basekit/Message.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

void SetCalibParams(const TMeasureCore& core, CALIB_PARAMS& p) {
  p = CALIB_PARAMS{};
  if (TMessage* const messages = core.GetMessages()) {
    constexpr std::array<int, 5> labels{49, 48, 465, 467, 466};
    for (std::size_t i = 0; i < labels.size(); ++i)
      p.Labels[i] = messages->LoadStringA(labels[i]);
  }
  // The volume lines: their constants and the mean stroke volumes in ml.
  p.A1 = core.Data().InspFactor;
  p.A2 = core.Data().ExpFactor;
  p.A3 = core.Data().InspGasFactor;
  p.M1 = core.Data().SyringeStrokeVolumes[0] * 1000.0f;
  p.M2 = core.Data().SyringeStrokeVolumes[1] * 1000.0f;
  // The gas path's strokes were read before any constant applied: over
  // their constant, as the list and the printout show it, they give the
  // syringe's volume back.
  const float withGas = std::round(core.Data().InspGasFactor * 100.0f) / 100.0f;
  p.M3 = withGas == 0.0f ? 0.0f : core.KindSequence<TDiffusionSequence>().GasPathStrokeVolumes[0] * 1000.0f / withGas;
  p.NominalVolume = static_cast<short>(core.Data().SyringeVolume * 1000);
  if ((core.Data().InstrumentType & 0xE0) == 0x60) {
    // The gas lines; the helium reading as the list shows it, to 0.01 %.
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(core.Data().MeasuredHe));
    p.F4 = std::strtof(text, nullptr);
    p.F5 = core.Data().MeasuredCo;
    p.X4 = core.Data().HeConstant;
    p.X5 = core.Data().CoConstant;
  } else if ((core.Data().InstrumentType & 0xE0) == 0) {
    p.P1 = core.CalibrationRecord().BoxReferencePressure;
    p.P2 = core.CalibrationRecord().BoxConstant;
    p.T1 = core.CalibrationRecord().TimeConstant;
    p.T2 = core.GetSettings().Plethysmograph.MinBoxLeakageTimeS;
    p.T3 = core.GetSettings().Plethysmograph.MaxBoxLeakageTimeS;
    p.BoxMeasured = core.CalibrationRecord().BoxCalibrationStored;
    // The pump's swing of this window's last calibration gave no constant:
    // the ones shown are older, and the page says so.
    if (core.PlethysmographState().BoxPressureCalFailed && core.GetMessages())
      p.Note = core.GetMessages()->LoadStringA(TPlethysmographSequence::BoxPressureKeptText);
  }
  p.InstrumentType = static_cast<short>(core.Data().InstrumentType);
}
