#include "measure/run/SequenceFactory.h"

#include "measure/run/diffusion/DiffusionSequence.h"
#include "measure/run/plethysmograph/PlethysmographSequence.h"
#include "measure/run/rhinomanometry/RhinoSequence.h"
#include "measure/run/shutter/ShutterSequence.h"
#include "measure/run/spirometry/SpirometrySequence.h"

#include "common/MeasureMode.h"

std::unique_ptr<TMeasureSequence> MakeSequence(short kind, TSequenceHost& host) {
  switch (kind) {
  case MEASURE_FVC:
  case MEASURE_VC:
  case MEASURE_MVV: return std::make_unique<TSpirometrySequence>(host, kind);
  case MEASURE_DFC: return std::make_unique<TDiffusionSequence>(host);
  case MEASURE_PLETHY: return std::make_unique<TPlethysmographSequence>(host);
  case MEASURE_SHUTTER: return std::make_unique<TShutterSequence>(host);
  case MEASURE_RHINO: return std::make_unique<TRhinoSequence>(host);
  default: return nullptr;
  }
}
