#pragma once

// The window's calibration as an instrument's sequence takes part in it: a
// sample of the syringe strokes taken on the spirometer's calibration path,
// the strokes counted and planned, the strokes skipped, and the box
// constants stored with the calibration's date (the pressure pair only when
// `pressureCalibrated`).

#include "platform/framework/EventHandler.h"

class TSequenceCalibration {
public:
  virtual void TakeCalibrationSample(TParam1 index, TParam2 sample) = 0;
  virtual unsigned short CountedStrokes() const = 0;
  virtual short PlannedStrokes() const = 0;
  virtual void SkipStrokes() = 0;
  virtual void StoreBoxCalibration(bool pressureCalibrated, float referencePa, float constantPa, float leakTimeS) = 0;

protected:
  ~TSequenceCalibration() = default;
};
