#pragma once

// The offer made when the network's folders are chosen and the database
// server lacks tables there: the user is asked, with the tables named, and
// a doctors table made then gets the example doctor (the first start's
// road for a folder of this computer).

#include "shell/settings/AppSettings.h"
#include "shell/settings/DatabaseTables.h"

#include <string>
#include <vector>

class TMessage;

namespace TablesOffer {

// The question for the missing tables of the server's folders.
std::string Question(const TMessage& messages, const TServerSettings& server,
                     const std::vector<DatabaseTables::TPlace>& missing);

// Whether the user wants the missing tables of the settings' server folders
// made now; false when none is missing, the folders are not on the server
// or the server cannot be asked (the engine has told why).
bool Accepted(const TAppSettings& settings, TMessage& messages);

}  // namespace TablesOffer
