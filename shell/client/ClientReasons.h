#pragma once

// Why a command of the main menu is greyed, for the user who points at it:
// the first rule of the command that the state of the windows breaks, as a
// text number. The rules themselves are ClientEnablers'.

#include "shell/client/ClientEnablers.h"

#include <optional>

namespace ClientEnablers {

// Nothing when the command may be used, or when no reason is known for it.
std::optional<int> Reason(unsigned command, const TClientView& view);

}  // namespace ClientEnablers
