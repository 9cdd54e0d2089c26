#pragma once

// The sequence of a test kind: null for the kinds that run on the window's
// shared path alone. A new kind with a sequence is one row here.

#include "measure/run/Sequence.h"

#include <memory>

std::unique_ptr<TMeasureSequence> MakeSequence(short kind, TSequenceHost& host);
