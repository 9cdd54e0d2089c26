#pragma once

// What the user says when an answer the program waits for is late: the
// database server's. The program installs a policy that asks the user
// while the window stays painted; tests install one that answers at once.
// Whoever waits without a policy gives up after a bounded time.

#include <chrono>

class TWaitPolicy {
public:
  enum class TAnswer { Wait, Cancel };
  struct TLate {
    // Turns readable when the answer may have come: a policy that asks the
    // user may stop asking then and answer Wait.
    int Descriptor = -1;
    // Since the call began.
    std::chrono::milliseconds Waited{0};
    // One period of waiting, after which the policy is asked again.
    std::chrono::milliseconds Period{0};
  };

  virtual ~TWaitPolicy() = default;
  // Asked after each period without an answer: Wait for one more period,
  // or Cancel the call.
  virtual TAnswer Late(const TLate& late) = 0;
};
