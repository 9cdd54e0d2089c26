#include "measure/run/SequenceFactory.h"

#include "common/MeasureMode.h"
#include "measure/run/rhinomanometry/RhinoSequence.h"

std::unique_ptr<TMeasureSequence> MakeSequence(short kind, TSequenceHost& host) {
  switch (kind) {
  case MEASURE_RHINO: return std::make_unique<TRhinoSequence>(host);
  default: return nullptr;
  }
}
