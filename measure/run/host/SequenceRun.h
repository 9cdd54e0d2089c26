#pragma once

// What a test kind's sequence sees of the window's run: the command that
// runs, the stop, the messages to the window and its waiting events.

#include "platform/framework/EventHandler.h"

class TSequenceRun {
public:
  // The command that runs (CM_START…, CM_CALIBRATION); 0 when none does.
  virtual unsigned RunningCommand() const = 0;
  // True when a sample is not for a run: none runs, or a stop was asked
  // for, which the window makes now.
  virtual bool SampleOutsideRun() = 0;
  // The stop command's way: the trial ends as when the user stops it.
  virtual void StopTrial() = 0;
  virtual void PostToSelf(unsigned msg, TParam1 wParam, TParam2 lParam) = 0;
  // Lets the window's waiting events through during a busy wait.
  virtual void LetEventsThrough() = 0;

protected:
  ~TSequenceRun() = default;
};
