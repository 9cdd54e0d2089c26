#pragma once

// The sequence of a test kind, as its row's Sequence names it: null for the
// modes that are no kind; and its presentation (KindPresentation, declared
// in KindPresentation.h), made here beside it.

#include "measure/run/KindPresentation.h"
#include "measure/run/Sequence.h"

#include <memory>

std::unique_ptr<TMeasureSequence> MakeSequence(short kind, TSequenceHost& host);
