// The window's typed way to rhinomanometry's sequence and state: the
// screens, printouts, records and dialogs read the state the sequence owns.

#include "measure/core/MeasureCore.h"
#include "measure/run/rhinomanometry/RhinoSequence.h"

#include "common/MeasureMode.h"

TRhinoSequence& TMeasureCore::RhinoRun() {
  // The factory makes a TRhinoSequence for this kind, and the window keeps
  // it while it lives.
  return static_cast<TRhinoSequence&>(*SequenceOf(MEASURE_RHINO));
}

// The sequence is made on first use; asking for it changes nothing a reader
// sees.
const TRhinoSequence& TMeasureCore::RhinoRun() const { return const_cast<TMeasureCore*>(this)->RhinoRun(); }

TRhinoState& TMeasureCore::RhinoState() { return RhinoRun().State(); }

const TRhinoState& TMeasureCore::RhinoState() const { return RhinoRun().State(); }
