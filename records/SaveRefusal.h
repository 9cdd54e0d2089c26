#pragma once

// Why a save of tests was refused, as the message that keeps the results on
// the screen says it: the engine's meaning for the test tables, except for
// a duplicate key. The examination's key within the patient is the moment
// of its save, and this workstation takes a free second before it stores:
// a key found taken then was taken by another workstation in that second.

#include <string>

class TMessage;

namespace SaveRefusal {

std::string Why(const TMessage& texts, short result);

}  // namespace SaveRefusal
