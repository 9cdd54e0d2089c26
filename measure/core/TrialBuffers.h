#pragma once

// The curves, sample counts and result records of a window's trials,
// handed out by kind and slot (slots 0 to 2 the actual test's trials, 3 the
// previous result). The curves and counts stand in the link's test data,
// where the acquisition stores its samples; the result records are the
// window's trials (TWindowTrials). The window allocates the curves
// (TMeasureCore::AllocateSpiroBuffer). A kind or slot outside the tables
// gives null or 0, or is ignored; a curve not allocated gives null.

#include "measure/core/WindowTrials.h"
#include "platform/portkit/MeasureData.h"

#include <cstddef>

class TTrialBuffers {
public:
  // The test data and the trials are borrowed and outlive the buffers.
  TTrialBuffers(TMeasureData& data, TWindowTrials& trials) : Data(data), Trials(trials) {}

  float* GetSpiroFlowBuffer(short slot);
  float* GetSpiroVolumeBuffer(short slot);
  float* GetSpiroPressureBuffer(short slot);
  float* GetRhinoPressureBuffer(short slot) { return GetSpiroPressureBuffer(slot); }
  float* GetSpiroBoxPressureBuffer(short slot);
  float* GetSpiroMouthPressureBuffer(short slot);

  // The samples a trial holds; kinds 0 to 7, the calibration's among them.
  short GetBufferSize(short kind, short slot) const;
  void SetBufferSize(short kind, short slot, short count);

  // Result records. Slot -1 is slot 0; the reference of slot 3 is the
  // previous result's.
  float* GetActualBuffer(short kind, short slot);
  float* GetRefBuffer(short kind, short slot);
  float* GetRsdBuffer(short kind);

  // The samples of the calibration strokes held (0 before a calibration).
  std::size_t HeldCalibrationSamples() const;

  // The curves a kind's trial keeps besides flow and volume.
  struct TKeptCurves {
    bool Pressure = false;  // the third curve (shutter, rhinomanometry)
    bool Box = false;       // the body box's two pressures
  };
  // Zeroes the first CurveSamples of a slot's curves; a slot outside the
  // tables or a curve not allocated is left alone.
  void ClearCurves(short slot, TKeptCurves kept);
  // Copies the first CurveSamples of one slot's curves into another's, where
  // both are allocated.
  void CopyCurves(short from, short to, TKeptCurves kept);

private:
  TMeasureData& Data;
  TWindowTrials& Trials;
};
