#pragma once

// The sequence of a test kind: null for the kinds that run on the window's
// shared path alone; and its presentation (KindPresentation, declared in
// KindPresentation.h), made here beside it. A new kind is one row in each.

#include "measure/run/KindPresentation.h"
#include "measure/run/Sequence.h"

#include <memory>

std::unique_ptr<TMeasureSequence> MakeSequence(short kind, TSequenceHost& host);
