// The sequences of the window's kinds, made on first use and kept while the
// window lives, and the typed way to the special kinds' sequences and
// states for their readers.

#include "measure/core/MeasureCore.h"
#include "measure/run/SequenceFactory.h"
#include "measure/run/diffusion/DiffusionSequence.h"
#include "measure/run/plethysmograph/PlethysmographSequence.h"
#include "measure/run/rhinomanometry/RhinoSequence.h"
#include "measure/run/shutter/ShutterSequence.h"

namespace {

// The factory makes a sequence of the type of its kind's row.
template <class TSequence>
TSequence& OfKind(const TMeasureCore& core, short kind) {
  return static_cast<TSequence&>(*core.SequenceOf(kind));
}

}  // namespace

TMeasureSequence* TMeasureCore::SequenceOf(short kind) const {
  if (kind < 0 || kind >= static_cast<short>(Sequences.size()))
    return nullptr;
  std::unique_ptr<TMeasureSequence>& sequence = Sequences[static_cast<std::size_t>(kind)];
  if (!sequence)
    sequence = MakeSequence(kind, *const_cast<TMeasureCore*>(this));
  return sequence.get();
}

bool TMeasureCore::KindAnswers(short kind, bool (TMeasureSequence::*question)() const) const {
  const TMeasureSequence* const sequence = SequenceOf(kind);
  return sequence && (sequence->*question)();
}

TShutterSequence& TMeasureCore::ShutterRun() const { return OfKind<TShutterSequence>(*this, MEASURE_SHUTTER); }
TShutterState& TMeasureCore::ShutterState() { return ShutterRun().State(); }
const TShutterState& TMeasureCore::ShutterState() const { return ShutterRun().State(); }

TRhinoSequence& TMeasureCore::RhinoRun() const { return OfKind<TRhinoSequence>(*this, MEASURE_RHINO); }
TRhinoState& TMeasureCore::RhinoState() { return RhinoRun().State(); }
const TRhinoState& TMeasureCore::RhinoState() const { return RhinoRun().State(); }

TPlethysmographSequence& TMeasureCore::BoxSequence() const {
  return OfKind<TPlethysmographSequence>(*this, MEASURE_PLETHY);
}
TPlethysmographState& TMeasureCore::PlethysmographState() { return BoxSequence().State(); }
const TPlethysmographState& TMeasureCore::PlethysmographState() const { return BoxSequence().State(); }
TPlethyEvaluation& TMeasureCore::PlethyEvaluationState() { return BoxSequence().Evaluation(); }
const TPlethyEvaluation& TMeasureCore::PlethyEvaluationState() const { return BoxSequence().Evaluation(); }

TDiffusionSequence& TMeasureCore::DiffusionRun() const { return OfKind<TDiffusionSequence>(*this, MEASURE_DFC); }

const TPressureLines& TMeasureCore::PressureLinesState() const { return DiffusionRun().Lines; }

void TMeasureCore::CmGas() { DiffusionRun().CmGas(); }

TMeasureSequence* TMeasureCore::InstrumentSequence() {
  return IsPlethysmographInstrument() ? &BoxSequence() : nullptr;
}

TResult TMeasureCore::CmPlethyReady(TParam1 index, TParam2 sample) { return BoxSequence().DataReady(index, sample); }
