#pragma once

// How far the calibration that runs has come: the syringe strokes planned
// and counted, the sample where half of them were in, and whether the rest
// are skipped.

struct TCalibrationProgress {
  short CalStrokes = 10;         // the syringe strokes planned
  unsigned short StrokeCount = 0;
  short CalDoneIndex = 0;        // the sample where the factors were taken; 0 none
  bool SkipMark = false;
  short CalibrationStep = 0;     // strokes of the calibration sequence so far
  float CalibrationMaximum = 0.0f;  // highest shifted calibration volume
  // The body box's door was opened (or nothing is known of it yet): its
  // calibration marks its syringe sample again.
  bool DoorFlag = true;
};
