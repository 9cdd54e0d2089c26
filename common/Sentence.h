#pragma once

// A sentence made of parts ends in one full stop, whichever part brings it:
// a fault that is a sentence of its own, a picture such as "YYYY.MM.DD.",
// a folder named ".".

#include <string>

namespace Sentence {

// `text` with its closing full stop, unless it ends in one already.
inline std::string Ended(std::string text) {
  if (!text.ends_with('.'))
    text += '.';
  return text;
}

}  // namespace Sentence
