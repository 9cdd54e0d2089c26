#pragma once

// The workstation's sessions with one database server: one for the
// statements of the stores of every folder there and for every edit lock
// of their engines, one for the change notices (LISTEN). The stores that
// use them own them together; the last one to go closes them.
//
// The server's advisory locks of one session never conflict with each
// other, so the server's locks stand for the workstation, and two engines
// of this program are told apart here, by the session's own lock table,
// with the server's rules: a lock held exclusively by one holder conflicts
// with every lock of another; a shared one with an exclusive one. When the
// session is opened again after its link broke, it takes its locks again;
// a lock another session took meanwhile is lost for the engines that held
// it, and they hear so (Lost).

#include "platform/dbkit/ServerConnection.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <utility>

class TServerStore;

class TServerSession {
public:
  TServerSession(TServerSettings settings, std::unique_ptr<TServerConnection> statements);
  TServerSession(const TServerSession&) = delete;
  TServerSession& operator=(const TServerSession&) = delete;

  TServerConnection& Statements() { return *Connection; }
  const TServerSettings& Settings() const { return ServerSettings; }

  // --- The change notices of a channel, on the session of their own.
  TDbError Listen(std::string_view channel);
  // Other workstations' notices read so far; `missed` when the notice
  // session was opened again, so that anything may have changed unheard.
  std::vector<std::string> TakeNotices(bool& missed);
  int NoticeDescriptor() const;

  // --- Edit locks: a table's number and a row key (0: the table itself).
  using TLockKey = std::pair<std::int32_t, std::int64_t>;
  enum class TMode { Exclusive, Shared };
  enum class TTake { Taken, HeldElsewhere, Failed };
  // Takes a lock for a holder (an engine's lock set); HeldElsewhere when
  // another holder of this program or another session holds it in a mode
  // that conflicts, Failed (and the error) when the server could not be
  // asked.
  TTake Take(const void* holder, TLockKey key, TMode mode, TDbError& error);
  void Give(const void* holder, TLockKey key, TMode mode);
  bool Holds(const void* holder, TLockKey key, TMode mode) const;
  // Whether another holder of this program holds the key exclusively.
  bool HeldByOther(const void* holder, TLockKey key) const;
  // The row keys (not 0) of a table the holder holds.
  std::vector<std::int64_t> RowsOf(const void* holder, std::int32_t table) const;
  // Whether any lock the holder held was lost with the link; a lost lock is
  // forgotten once the holder gives it up (Give) or goes (Forget).
  bool Lost(const void* holder) const;
  void ForgetLost(const void* holder, TLockKey key, TMode mode);
  // Forgets the lost row locks of a table, and its lost shared hold.
  void ForgetLostRows(const void* holder, std::int32_t table);
  void Forget(const void* holder);

  // --- Who holds the statements' session in a transaction of its own.
  TServerStore* TransactionOwner = nullptr;

private:
  struct TLockEntry {
    std::map<const void*, std::pair<bool, bool>> Holders;  // exclusive, shared
    bool ServerExclusive = false;
    bool ServerShared = false;
  };
  bool TryOnServer(TLockKey key, TMode mode, TDbError& error);
  void ReleaseOnServer(TLockKey key, TMode mode);
  // After the statements' session was opened again: its locks, taken again.
  void TakeAgain();
  // Unlocks that failed (inside a transaction the server refused): tried
  // again before the next lock is taken or given.
  void GiveWhatIsPending();

  TServerSettings ServerSettings;
  std::unique_ptr<TServerConnection> Connection;
  std::unique_ptr<TServerConnection> NoticeConnection;
  static constexpr std::chrono::seconds NoticeRetry{5};
  std::chrono::steady_clock::time_point NextNoticeAttempt;
  std::map<TLockKey, TLockEntry> Locks;
  std::set<std::tuple<const void*, TLockKey, TMode>> LostLocks;
  // The statements' sessions this program had: their notices are its own.
  std::set<int> OwnBackends;
  std::vector<std::pair<TLockKey, TMode>> PendingUnlocks;
  bool Retaking = false;
};
