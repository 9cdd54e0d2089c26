#pragma once

// The trials whose recording the instrument link ended (a hang-up, a
// silent or garbled line, lost samples, a fault, a flow at the end of the
// sensor's range): they hold less than their manoeuvre, or values that
// were not measured, so they are no result (unless each of their points
// was measured whole, as the shutter's closures), and the list says why.
// Each mark belongs to the trial recorded at its date and time
// (StampedMarks.h).

#include "measure/run/StampedMarks.h"

class TLinkCutTrials {
public:
  using TStamp = TTrialStamp;
  // Why a trial was ended before its manoeuvre.
  enum class TCause {
    None,    // the operator or the manoeuvre ended it
    Line,    // the line or the instrument failed
    Sensor,  // the flow sensor reached the end of its range
  };

  // The trial in `slot` (0 to 2) of `kind`, recorded at `stamp`, ended for
  // `cause`.
  void Record(short kind, short slot, const TStamp& stamp, TCause cause) {
    Marks.Record(kind, slot, stamp, cause != TCause::None ? std::optional<TCause>(cause) : std::nullopt);
  }
  // Why the trial now in the slot, recorded at `stamp`, was cut; None when
  // it was not.
  TCause Cause(short kind, short slot, const TStamp& stamp) const {
    return Marks.Of(kind, slot, stamp).value_or(TCause::None);
  }

private:
  TStampedMarks<TCause> Marks;
};
