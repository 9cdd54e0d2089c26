#pragma once

// What the user says when an answer the program waits for is late: the
// database server's. The program installs a policy that asks the user
// while the window stays painted; tests install one that answers at once.
// Whoever waits without a policy gives up after a bounded time.
//
// A Cancel gives up the whole command the wait belongs to: everything one
// call of the user (a click, a key, opening a window, the start) asks of
// the server. Every later call of that command is refused at once, without
// reaching the server, and the user is told once. The command ends when
// the program turns back to its event loop (or to a window's, which the
// command opened): the next call the user gives waits again, asking again.

#include <chrono>
#include <functional>
#include <memory>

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

  TWaitPolicy();
  virtual ~TWaitPolicy();
  TWaitPolicy(const TWaitPolicy&) = delete;
  TWaitPolicy& operator=(const TWaitPolicy&) = delete;

  // Asked after each period without an answer: Wait for one more period,
  // or Cancel the call.
  virtual TAnswer Late(const TLate& late) = 0;

  // What a waiting call asks: Late, and on Cancel the command given up.
  TAnswer Ask(const TLate& late);
  // Whether the command under way was given up: its calls are refused.
  bool CommandGivenUp() const;
  // Shows the failure of a call (`show`) that did not get the server's
  // answer (`noAnswer`) or failed otherwise. Of a given-up command only
  // the first is shown; the other refusals stay silent. While the message
  // stands (the event loop turns in its box) the command goes on: what it
  // does after the box is refused as well. Without a policy it is shown.
  static void Tell(TWaitPolicy* policy, bool noAnswer, const std::function<void()>& show);

private:
  struct TCommand;
  // Ends the given-up command when the event loop next turns.
  void EndCommandLater();
  std::shared_ptr<TCommand> Command;
};
