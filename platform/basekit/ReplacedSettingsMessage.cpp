/*
 * Shows one stop-icon message box per replaced setting, filling the given text with key, section,
 * value read and value used; without texts nothing is shown.
 */
#include "platform/basekit/ReplacedSettingsMessage.h"

#include "platform/basekit/Message.h"

#include <string>

void ReplacedSettingsMessage::Tell(TMessage* texts, std::string_view section,
                                   const std::vector<TReplacedSetting>& replaced, int text) {
  if (!texts)
    return;
  for (const TReplacedSetting& r : replaced)
    texts->MessageBoxText(texts->Format(text, {r.Key, std::string(section), r.Read, r.Used}), 0, TMessageIcon::Stop);
}
