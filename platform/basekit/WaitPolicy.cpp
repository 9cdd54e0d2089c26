#include "platform/basekit/WaitPolicy.h"

#include <QCoreApplication>
#include <QMetaObject>

struct TWaitPolicy::TCommand {
  bool GivenUp = false;
  bool Told = false;
  int Telling = 0;
  // The event loop turned while the give-up was told: the command ends
  // once the telling is over and the loop turns again.
  bool EndAfterTelling = false;
};

TWaitPolicy::TWaitPolicy() : Command(std::make_shared<TCommand>()) {}

TWaitPolicy::~TWaitPolicy() = default;

TWaitPolicy::TAnswer TWaitPolicy::Ask(const TLate& late) {
  const TAnswer answer = Late(late);
  // Without an event loop there is no end of a command to wait for: each
  // call is a command of its own.
  if (answer == TAnswer::Cancel && !Command->GivenUp && QCoreApplication::instance()) {
    Command->GivenUp = true;
    Command->Told = false;
    EndCommandLater();
  }
  return answer;
}

bool TWaitPolicy::CommandGivenUp() const { return Command->GivenUp; }

void TWaitPolicy::EndCommandLater() {
  // A queued call runs when the event loop turns: after the command, or in
  // the loop of a window the command opened, where the user acts anew.
  const std::weak_ptr<TCommand> command = Command;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [command] {
        const auto alive = command.lock();
        if (!alive)
          return;
        if (alive->Telling > 0)
          alive->EndAfterTelling = true;
        else
          *alive = {};
      },
      Qt::QueuedConnection);
}

void TWaitPolicy::Tell(TWaitPolicy* policy, bool noAnswer, const std::function<void()>& show) {
  if (!policy || !noAnswer || !policy->Command->GivenUp) {
    show();
    return;
  }
  TCommand& command = *policy->Command;
  if (command.Told)
    return;
  command.Told = true;
  // The command ends after its message, even when the event loop turned
  // in the message's box meanwhile.
  struct TTelling {
    TWaitPolicy& Policy;
    explicit TTelling(TWaitPolicy& policy) : Policy(policy) { ++Policy.Command->Telling; }
    ~TTelling() {
      if (--Policy.Command->Telling == 0 && Policy.Command->EndAfterTelling) {
        Policy.Command->EndAfterTelling = false;
        Policy.EndCommandLater();
      }
    }
  } const telling(*policy);
  show();
}
