#include "measure/run/SequenceFactory.h"

#include "measure/run/diffusion/DiffusionPresentation.h"
#include "measure/run/diffusion/DiffusionSequence.h"
#include "measure/run/plethysmograph/PlethysmographPresentation.h"
#include "measure/run/plethysmograph/PlethysmographSequence.h"
#include "measure/run/rhinomanometry/RhinoPresentation.h"
#include "measure/run/rhinomanometry/RhinoSequence.h"
#include "measure/run/shutter/ShutterPresentation.h"
#include "measure/run/shutter/ShutterSequence.h"
#include "measure/run/spirometry/SpirometryPresentations.h"
#include "measure/run/spirometry/SpirometrySequence.h"

#include "common/KindTraits.h"

#include <array>

std::unique_ptr<TMeasureSequence> MakeSequence(short kind, TSequenceHost& host) {
  if (IsSpirometric(kind))
    return std::make_unique<TSpirometrySequence>(host, kind);
  switch (kind) {
  case TDiffusionSequence::OwnKind: return std::make_unique<TDiffusionSequence>(host);
  case TPlethysmographSequence::OwnKind: return std::make_unique<TPlethysmographSequence>(host);
  case TShutterSequence::OwnKind: return std::make_unique<TShutterSequence>(host);
  case TRhinoSequence::OwnKind: return std::make_unique<TRhinoSequence>(host);
  default: return nullptr;
  }
}

const TKindPresentation& KindPresentation(short kind) {
  // Constants without state: made once, shared by every window.
  static const TFvcPresentation fvc;
  static const TVcPresentation vc;
  static const TMvvPresentation mvv;
  static const TDiffusionPresentation diffusion;
  static const TPlethysmographPresentation plethysmograph;
  static const TShutterPresentation shutter;
  static const TRhinoPresentation rhino;
  static const TKindPresentation shared;
  // In the order of the kinds' numbers.
  static const std::array<const TKindPresentation*, KindTable.size()> byKind{
      &fvc, &vc, &mvv, &diffusion, &plethysmograph, &shutter, &rhino};
  return IsTestKind(kind) ? *byKind[static_cast<std::size_t>(kind)] : shared;
}
