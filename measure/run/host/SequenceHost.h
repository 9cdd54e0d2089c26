#pragma once

// The window as the test kinds' sequences see it, whole: the window
// (TMeasureCore) implements this one aggregate, and each sequence takes
// only the parts it needs, so a test's host offers only those.

#include "measure/run/host/EvaluationHost.h"
#include "measure/run/host/SequenceAir.h"
#include "measure/run/host/SequenceBox.h"
#include "measure/run/host/SequenceCalibration.h"
#include "measure/run/host/SequenceLink.h"
#include "measure/run/host/SequenceMetronome.h"
#include "measure/run/host/SequenceResults.h"
#include "measure/run/host/SequenceRun.h"
#include "measure/run/host/SequenceScreen.h"
#include "measure/run/host/SequenceSettings.h"
#include "measure/run/host/SequenceZero.h"

class TSequenceHost : public TSequenceLink,
                      public TSequenceRun,
                      public TSequenceScreen,
                      public TSequenceMetronome,
                      public TSequenceAir,
                      public TSequenceCalibration,
                      public TSequenceZero,
                      public TSequenceResults,
                      public TSequenceBox,
                      public TSequenceSettings,
                      public TEvaluationHost {
protected:
  ~TSequenceHost() = default;
};
