#pragma once

// Which test kinds the installed instruments offer: the spirometer's
// manoeuvres come with any lung-function instrument, the diffusion and
// body-box tests with their own instrument, and the kinds of a head of the
// instrument (the shutter, rhinomanometry) with the head's bit of the
// hardware mode.

#include "shell/settings/AppSettings.h"

namespace KindOffer {

// In the test menu.
bool InMenu(const TInstallFlags& install, short kind);
// In the test tool box, which the menu's test command opens: rhinomanometry
// has a main-bar button of its own instead, and a head's kind asks for its
// bit alone.
bool InToolBox(const TInstallFlags& install, short kind);

}  // namespace KindOffer
