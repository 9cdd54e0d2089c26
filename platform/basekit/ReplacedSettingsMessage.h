#pragma once

// Tells the user of every hand-edited setting that was brought back to a
// value the instrument can have: one message box each, in the text `text`
// with the key, the section, what was read and what is used.

#include "common/ReplacedSetting.h"

#include <string_view>
#include <vector>

class TMessage;

namespace ReplacedSettingsMessage {

// The usual text: the key in its section read as what cannot be, and what is used.
inline constexpr int SettingReplacedText = 9661;

// Nothing is shown without texts.
void Tell(TMessage* texts, std::string_view section, const std::vector<TReplacedSetting>& replaced,
          int text = SettingReplacedText);

}  // namespace ReplacedSettingsMessage
