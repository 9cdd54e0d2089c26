#pragma once

// The message layer: numbered commands and private messages dispatched
// through ordered, static response tables, on top of Qt's event loop.
//
// A class that receives messages derives from TEventHandler and gives its
// table in a static ResponseTable() that names its base's table:
//
//   const TResponseTable& TFoo::ResponseTable() {
//     static constexpr TResponseEntry entries[] = {
//         Response::Command<&TFoo::CmStart>(CM_START),
//         Response::Enabler<&TFoo::CmStartEnable>(CM_START),
//         Response::Message<&TFoo::EvGetIsStart>(WM_GET_IS_START),
//     };
//     static const TResponseTable table{entries, &TBase::ResponseTable()};
//     return table;
//   }
//   const TResponseTable& TFoo::GetResponseTable() const { return ResponseTable(); }
//
// Lookups search the class's entries in order, then its base's: the first
// match wins.

#include "platform/framework/CommandEnabler.h"
#include "platform/framework/WindowMessages.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <type_traits>

class QEvent;
class QObject;
class TEventHandler;

struct TResponseEntry {
  enum class TKind : unsigned char { Command, Enabler, Message };
  using TInvoke = TResult (*)(TEventHandler&, TParam1, TParam2);

  TKind Kind;
  unsigned Id;
  TInvoke Invoke;
};

struct TResponseTable {
  std::span<const TResponseEntry> Entries;
  const TResponseTable* Base = nullptr;

  // The first entry of this kind and id, here or in a base table.
  const TResponseEntry* Find(TResponseEntry::TKind kind, unsigned id) const;
};

class TEventHandler {
public:
  TEventHandler();
  virtual ~TEventHandler();
  TEventHandler(const TEventHandler&) = delete;
  TEventHandler& operator=(const TEventHandler&) = delete;

  static const TResponseTable& ResponseTable();
  virtual const TResponseTable& GetResponseTable() const { return ResponseTable(); }

  // Delivers one message through the response table. WM_COMMAND is matched
  // against the command entries by the id in the low word of wParam.
  // `handled` tells whether an entry took it; the answer is the handler's.
  TResult Dispatch(unsigned msg, TParam1 wParam, TParam2 lParam, bool* handled = nullptr);

  // Runs the command's handler when this table has one.
  bool DispatchCommand(unsigned id);
  // Asks this table's enabler of the command; false when it has none.
  bool DispatchEnable(TCommandEnabler& enabler);
  bool HandlesCommand(unsigned id) const;

  // Queues a message for this handler; it is dispatched once the current
  // handler has returned to the event loop. Pending messages are dropped
  // when the handler is destroyed.
  void Post(unsigned msg, TParam1 wParam, TParam2 lParam);

protected:
  // What an unhandled message answers.
  virtual TResult DefaultProcessing(unsigned msg, TParam1 wParam, TParam2 lParam);

private:
  friend class TEventHandlerPtr;

  std::unique_ptr<QObject> Mailbox;
  // Points at this handler while it lives; cleared by the destructor, so
  // that every TEventHandlerPtr to it reads null afterwards.
  std::shared_ptr<TEventHandler*> Alive;
};

// A pointer to a handler that becomes null when the handler is destroyed.
// The system keeps the window to notify in statics (the instrument link's
// `pThis`); a window that closes while one still names it must not leave a
// dangling pointer behind.
class TEventHandlerPtr {
public:
  TEventHandlerPtr() = default;
  TEventHandlerPtr(std::nullptr_t) {}
  TEventHandlerPtr(TEventHandler* handler) : Cell(handler ? handler->Alive : nullptr) {}

  TEventHandler* Get() const { return Cell ? *Cell : nullptr; }
  operator TEventHandler*() const { return Get(); }
  TEventHandler* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }

private:
  std::shared_ptr<TEventHandler*> Cell;
};

// Dispatches at once and returns the handler's answer; 0 for no target.
TResult SendMessage(TEventHandler* target, unsigned msg, TParam1 wParam = 0, TParam2 lParam = 0);
// Queues the message; false for no target.
bool PostMessage(TEventHandler* target, unsigned msg, TParam1 wParam = 0, TParam2 lParam = 0);
// Whether a Qt event is a message posted by PostMessage (or Post) on its
// way to its handler: what the command enablers watch besides input,
// since a posted message may change what a command may do.
bool IsPostedMessage(const QEvent& event);

namespace Response {

namespace Detail {

template <class> struct MemberOf;
template <class R, class C, class... A> struct MemberOf<R (C::*)(A...)> { using Type = C; };
template <class R, class C, class... A> struct MemberOf<R (C::*)(A...) const> { using Type = C; };
template <class R, class C, class... A> struct MemberOf<R (C::*)(A...) noexcept> { using Type = C; };
template <class R, class C, class... A> struct MemberOf<R (C::*)(A...) const noexcept> { using Type = C; };

template <auto Handler>
using Owner = typename MemberOf<decltype(Handler)>::Type;

template <auto Handler>
Owner<Handler>& Self(TEventHandler& handler) {
  static_assert(std::is_base_of_v<TEventHandler, Owner<Handler>>,
                "a response table names members of a TEventHandler");
  return static_cast<Owner<Handler>&>(handler);
}

template <auto Handler, class TTarget>
TResult InvokeCommand(TTarget& self, TParam1 p1) {
  if constexpr (std::is_invocable_v<decltype(Handler), TTarget&, unsigned>)
    std::invoke(Handler, self, CommandId(p1));
  else
    std::invoke(Handler, self);
  return 0;
}

template <auto Handler, class TTarget>
TResult InvokeEnabler(TTarget& self, TParam2 p2) {
  std::invoke(Handler, self, *reinterpret_cast<TCommandEnabler*>(p2));
  return 0;
}

template <auto Handler, class TTarget>
TResult InvokeMessage(TTarget& self, TParam1 p1, TParam2 p2) {
  using F = decltype(Handler);
  if constexpr (std::is_invocable_v<F, TTarget&, TParam1, TParam2>) {
    if constexpr (std::is_void_v<std::invoke_result_t<F, TTarget&, TParam1, TParam2>>) {
      std::invoke(Handler, self, p1, p2);
      return 0;
    } else {
      return static_cast<TResult>(std::invoke(Handler, self, p1, p2));
    }
  } else if constexpr (std::is_void_v<std::invoke_result_t<F, TTarget&>>) {
    std::invoke(Handler, self);
    return 0;
  } else {
    return static_cast<TResult>(std::invoke(Handler, self));
  }
}

}  // namespace Detail

// A command handler: void Cm...() or void Cm...(unsigned id).
template <auto Handler>
constexpr TResponseEntry Command(unsigned id) {
  return {TResponseEntry::TKind::Command, id, [](TEventHandler& h, TParam1 p1, TParam2) -> TResult {
            return Detail::InvokeCommand<Handler>(Detail::Self<Handler>(h), p1);
          }};
}

// A command enabler: void Cm...Enable(TCommandEnabler&).
template <auto Handler>
constexpr TResponseEntry Enabler(unsigned id) {
  return {TResponseEntry::TKind::Enabler, id, [](TEventHandler& h, TParam1, TParam2 p2) -> TResult {
            return Detail::InvokeEnabler<Handler>(Detail::Self<Handler>(h), p2);
          }};
}

// A message handler: TResult Ev...(TParam1, TParam2), void Ev...(TParam1, TParam2),
// TResult Ev...() or void Ev...().
template <auto Handler>
constexpr TResponseEntry Message(unsigned msg) {
  return {TResponseEntry::TKind::Message, msg, [](TEventHandler& h, TParam1 p1, TParam2 p2) -> TResult {
            return Detail::InvokeMessage<Handler>(Detail::Self<Handler>(h), p1, p2);
          }};
}

// Rows whose handler is a member of a part the handler holds: `Accessor`
// is the handler's member function that hands the part out by reference,
// so a part's commands need no forwarder on its owner.
//
//   using Commands = Response::Through<&TFoo::Commands>;
//   Commands::Command<&TFooCommands::CmZoom>(CM_ZOOM),
template <auto Accessor>
struct Through {
  template <auto Handler>
  static constexpr TResponseEntry Command(unsigned id) {
    return {TResponseEntry::TKind::Command, id, [](TEventHandler& h, TParam1 p1, TParam2) -> TResult {
              return Detail::InvokeCommand<Handler>(Part(h), p1);
            }};
  }
  template <auto Handler>
  static constexpr TResponseEntry Enabler(unsigned id) {
    return {TResponseEntry::TKind::Enabler, id, [](TEventHandler& h, TParam1, TParam2 p2) -> TResult {
              return Detail::InvokeEnabler<Handler>(Part(h), p2);
            }};
  }
  template <auto Handler>
  static constexpr TResponseEntry Message(unsigned msg) {
    return {TResponseEntry::TKind::Message, msg, [](TEventHandler& h, TParam1 p1, TParam2 p2) -> TResult {
              return Detail::InvokeMessage<Handler>(Part(h), p1, p2);
            }};
  }

private:
  static auto& Part(TEventHandler& h) { return std::invoke(Accessor, Detail::Self<Accessor>(h)); }
};

// Rows made in a loop joined to a table's listed ones: the first's rows
// come first.
template <std::size_t A, std::size_t B>
constexpr std::array<TResponseEntry, A + B> Join(const std::array<TResponseEntry, A>& first,
                                                 const std::array<TResponseEntry, B>& second) {
  std::array<TResponseEntry, A + B> rows{};
  for (std::size_t i = 0; i < A; ++i)
    rows[i] = first[i];
  for (std::size_t i = 0; i < B; ++i)
    rows[A + i] = second[i];
  return rows;
}

}  // namespace Response
