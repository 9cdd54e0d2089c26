/*
 * Carries the syringe arithmetic's answer into the window. TurningVolumes and RunOf build the run
 * the arithmetic tests from the measure data; Apply then clears the actual trial, frees the gas
 * buffers through the caller's callback, tells the reason in interactive runs and stores the check
 * series.
 */
#include "measure/run/CalibrationAnswer.h"

#include "platform/basekit/Message.h"

#include <cstdio>
#include <string>

namespace calibrationanswer {
namespace {

// One number in a printf format, cut to the 32-character buffer by snprintf.
std::string Fixed(double value, const char* format) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

void Tell(TMessage* messages, const calibration::CalibrationAnswer& a, short strokes, short syringeL) {
  // No message object, or a text id of 0, means nothing to tell.
  if (!messages || a.textId == 0) {
    return;
  }
  if (a.textId == calibration::TooFewStrokesText) {
    // Here `strokes` is the planned stroke count that Apply passes in.
    messages->MessageBoxText(messages->Format(a.textId, {std::to_string(strokes)}), 0, TMessageIcon::Information);
  } else if (a.textId == calibration::CheckStrokeOffText && a.worst) {
    // The worst stroke's number, its volume to three decimals, the syringe's volume and its signed
    // deviation, such as "+2.5".
    messages->MessageBoxText(messages->Format(a.textId, {std::to_string(a.worst->number), Fixed(a.worst->volumeL, "%.3f"),
                                                         std::to_string(syringeL),
                                                         Fixed(a.worst->deviationPercent, "%+.1f")}),
                             0, TMessageIcon::Information);
  } else {
    messages->MessageBox(a.textId, 0, TMessageIcon::Information);
  }
}

}  // namespace

std::vector<float> TurningVolumes(const spirometry::Extremes& extremes) {
  std::vector<float> volumes;
  // One volume per turning point, in the curve's order.
  volumes.reserve(extremes.points.size());
  for (const spirometry::TurningPoint& point : extremes.points) {
    volumes.push_back(point.volumeL);
  }
  return volumes;
}

calibration::CalibrationRun RunOf(const TMeasureData& data, const std::vector<float>& volumes, short plannedStrokes,
                                  unsigned short countedStrokes, bool interactive) {
  return calibration::CalibrationRun{volumes,
                                     data.Extremes.count,
                                     plannedStrokes,
                                     static_cast<float>(data.SyringeVolume),
                                     static_cast<int>(countedStrokes),
                                     interactive};
}

void Apply(TMeasureData& data, TMessage* messages, const calibration::CalibrationAnswer& a, short plannedStrokes,
           bool interactive, const std::function<void()>& freeGasBuffers) {
  if (a.clearTrial) {
    data.ClearBuffer(data.TrialIndex);
  }
  if (a.deleteGasBuffers) {
    freeGasBuffers();
  }
  if (interactive) {
    Tell(messages, a, plannedStrokes, data.SyringeVolume);
  }
  if (a.checkFilled) {
    // The inspiration and expiration check volumes fill the four entries alternately, each twice.
    data.SyringeStrokeVolumes = {a.checkInspirationL, a.checkExpirationL, a.checkInspirationL, a.checkExpirationL};
  }
}

}  // namespace calibrationanswer
