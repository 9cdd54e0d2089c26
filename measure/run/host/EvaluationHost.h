#pragma once

// What a test kind's evaluation asks of the window beyond the link's data:
// the smoothing the program set, the trial cleared when it gives no
// result, the trial of another kind the evaluation is measured against, and
// the marks the window keeps of an FVC for its curve and its printout, and
// the date of a calibration whose constants an instrument's sequence stored.

#include <array>

class TEvaluationHost {
public:
  // The smoothing passes before and after the FVC's first calculation; the
  // other kinds smooth with both at once.
  virtual std::array<short, 2> SmoothingPasses() const = 0;
  // The FVC is timed by back extrapolation.
  virtual bool TimedByBackExtrapolation() const = 0;
  // A slot's result and curves of a kind emptied.
  virtual void ClearTrial(short kind, short trial) = 0;
  // The trial of `kind` the client holds as stored (1 to 3); 0 none.
  virtual short StoredTrial(short kind) = 0;
  // Where the FVC's curve view marks its start, and the back-extrapolated
  // volume of a slot's FVC, L.
  virtual void ShowStartVolume(float volumeL) = 0;
  virtual void KeepLostVolume(short slot, float volumeL) = 0;
  // The gas analyses that warned of a low helium reading, counted over the
  // window's diffusion tests and calibrations.
  virtual short& GasAnalysisWarnings() = 0;
  // A calibration's constants were stored: its record is dated now.
  virtual void CalibrationStored() = 0;

protected:
  ~TEvaluationHost() = default;
};
