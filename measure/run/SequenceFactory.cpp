/*
 * Maps a test kind, through the Sequence value of its KindTraits row, to the object that runs its
 * part of a run and to the presentation that draws it. MakeSequence hands the caller a new
 * sequence bound to the window's host, or null when the row names none. KindPresentation hands
 * back a reference to one of its function-local constant objects, falling back to the shared
 * default. Both switch on the same value, so a kind's sequence and presentation always agree.
 */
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

// Each switch names every sequence: a new one does not compile until both
// say what it is.

std::unique_ptr<TMeasureSequence> MakeSequence(short kind, TSequenceHost& host) {
  switch (KindTraits(kind).Sequence) {
  case TKindSequence::Fvc:
  case TKindSequence::Vc:
  // The three spirometric kinds share one class, which takes the kind to tell them apart; the
  // other sequences take only the host.
  case TKindSequence::Mvv: return std::make_unique<TSpirometrySequence>(host, kind);
  case TKindSequence::Diffusion: return std::make_unique<TDiffusionSequence>(host);
  case TKindSequence::Plethysmograph: return std::make_unique<TPlethysmographSequence>(host);
  case TKindSequence::Shutter: return std::make_unique<TShutterSequence>(host);
  case TKindSequence::Rhinomanometry: return std::make_unique<TRhinoSequence>(host);
  case TKindSequence::None: break;  // the calibration and the transient modes
  }
  // Reached only for None: callers get null and run the kind on the shared path with the default
  // answers.
  return nullptr;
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
  // The default presentation, for every row whose Sequence is None.
  static const TKindPresentation shared;
  switch (KindTraits(kind).Sequence) {
  case TKindSequence::Fvc: return fvc;
  case TKindSequence::Vc: return vc;
  case TKindSequence::Mvv: return mvv;
  case TKindSequence::Diffusion: return diffusion;
  case TKindSequence::Plethysmograph: return plethysmograph;
  case TKindSequence::Shutter: return shutter;
  case TKindSequence::Rhinomanometry: return rhino;
  case TKindSequence::None: break;
  }
  return shared;
}
