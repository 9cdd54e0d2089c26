#include "measure/run/SequenceFactory.h"

std::unique_ptr<TMeasureSequence> MakeSequence(short /*kind*/, TSequenceHost& /*host*/) { return nullptr; }
