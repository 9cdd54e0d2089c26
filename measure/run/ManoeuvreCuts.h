#pragma once

// The trials whose end came before the end of a manoeuvre they measure (a
// box trial stopped while the patient still breathed out to RV, a slow VC
// stopped during its inspiration): the values that needed the manoeuvre's
// end stay unmeasured, and the list says which and what ended the trial.
// Each mark belongs to the trial recorded at its date and time
// (StampedMarks.h).

#include "measure/run/StampedMarks.h"

#include <cstdint>

// What ended a trial before its manoeuvre ended.
enum class TTrialEnd : std::uint8_t {
  Stop,        // the operator's Stop
  OwnEnd,      // the trial's samples, or its recording, ran out
  DoorOpened,  // the box's door opened while the patient breathed
};

struct TManoeuvreCut {
  // The list's line: a text taking the trial's number and the words of
  // what ended it (EndText).
  int Text = 0;
  TTrialEnd By = TTrialEnd::Stop;

  static constexpr int StopText = 9910, OwnEndText = 9911, DoorOpenedText = 9912;
  static constexpr int EndText(TTrialEnd end) {
    switch (end) {
    case TTrialEnd::OwnEnd: return OwnEndText;
    case TTrialEnd::DoorOpened: return DoorOpenedText;
    case TTrialEnd::Stop: break;
    }
    return StopText;
  }
};

using TManoeuvreCuts = TStampedMarks<TManoeuvreCut>;
