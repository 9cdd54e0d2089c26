// The sequences of the window's kinds, made on first use and kept while the
// window lives, and the typed way to the special kinds' sequences and
// states for their readers.

#include "measure/core/MeasureCore.h"
#include "measure/run/SequenceFactory.h"
#include "measure/run/diffusion/DiffusionSequence.h"
#include "measure/run/plethysmograph/PlethysmographSequence.h"
#include "measure/run/rhinomanometry/RhinoSequence.h"
#include "measure/run/shutter/ShutterSequence.h"

// Makes the kind's sequence on the first call and keeps it in Sequences, so every later call
// returns the same object; a kind outside the table gives null. The host is cast from const
// because this method is const, while the sequence it makes is given a writable host.
TMeasureSequence* TMeasureCore::SequenceOf(short kind) const {
  if (kind < 0 || kind >= static_cast<short>(Sequences.size()))
    return nullptr;
  std::unique_ptr<TMeasureSequence>& sequence = Sequences[static_cast<std::size_t>(kind)];
  if (!sequence)
    sequence = MakeSequence(kind, const_cast<TMeasureSequenceHost&>(SequenceHostPart));
  return sequence.get();
}

// A kind with no sequence answers false, whatever the question.
bool TMeasureCore::KindAnswers(short kind, bool (TMeasureSequence::*question)() const) const {
  const TMeasureSequence* const sequence = SequenceOf(kind);
  return sequence && (sequence->*question)();
}

// Resets only sequences already made; one never asked for is not created here.
void TMeasureCore::ResetMadeSequences() {
  for (const std::unique_ptr<TMeasureSequence>& sequence : Sequences)
    if (sequence)
      sequence->Reset();
}

TShutterState& TMeasureCore::ShutterState() { return KindSequence<TShutterSequence>().State(); }
const TShutterState& TMeasureCore::ShutterState() const { return KindSequence<TShutterSequence>().State(); }

TRhinoState& TMeasureCore::RhinoState() { return KindSequence<TRhinoSequence>().State(); }
const TRhinoState& TMeasureCore::RhinoState() const { return KindSequence<TRhinoSequence>().State(); }

TPlethysmographState& TMeasureCore::PlethysmographState() { return KindSequence<TPlethysmographSequence>().State(); }
const TPlethysmographState& TMeasureCore::PlethysmographState() const { return KindSequence<TPlethysmographSequence>().State(); }
// The box's state and its evaluation come from the same sequence.
TPlethyEvaluation& TMeasureCore::PlethyEvaluationState() { return KindSequence<TPlethysmographSequence>().Evaluation(); }
const TPlethyEvaluation& TMeasureCore::PlethyEvaluationState() const { return KindSequence<TPlethysmographSequence>().Evaluation(); }

const TPressureLines& TMeasureCore::PressureLinesState() const { return KindSequence<TDiffusionSequence>().Lines; }
