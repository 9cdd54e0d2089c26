#pragma once

// A hand-edited setting an instrument cannot have, brought back to what it
// can: its key, the text that was read and the value used in its place,
// for the window to tell.

#include <string>

struct TReplacedSetting {
  std::string Key;
  std::string Read;
  std::string Used;
  bool operator==(const TReplacedSetting&) const = default;
};
