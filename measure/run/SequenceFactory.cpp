#include "measure/run/SequenceFactory.h"

#include "common/MeasureMode.h"
#include "measure/run/plethysmograph/PlethysmographSequence.h"

std::unique_ptr<TMeasureSequence> MakeSequence(short kind, TSequenceHost& host) {
  switch (kind) {
  case MEASURE_PLETHY: return std::make_unique<TPlethysmographSequence>(host);
  default: return nullptr;
  }
}
