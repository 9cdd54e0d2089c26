#pragma once

// The program's answer when the database server is late: a box "The
// database server does not answer." with Wait and Cancel. The box blocks
// input to the other windows but the event loop runs on, so every window
// stays painted; the box goes by itself when the answer arrives.

#include "platform/basekit/WaitPolicy.h"

class TMessage;

class TServerWaitDialog final : public TWaitPolicy {
public:
  static constexpr int NoAnswerText = 8029;
  static constexpr int WaitText = 9790;
  static constexpr int CancelText = 87;

  explicit TServerWaitDialog(const TMessage& texts) : Texts(texts) {}
  TAnswer Late(const TLate& late) override;

private:
  const TMessage& Texts;
};
