/*
 * Keeps one workstation's edit locks on the server, and its change notices, over two libpq
 * sessions. Each lock key has an entry that lists which holders in this process hold it
 * exclusively or shared, and whether the statements session holds the matching advisory lock on
 * the server. The server lock is taken when the first holder wants that mode and released when the
 * last holder gives it up. When the statements session is reopened, the constructor's callback
 * records the new backend and TakeAgain retakes every wanted lock. Notices arrive on a separate
 * session that is opened at the first Listen.
 */
#include "platform/dbkit/ServerSession.h"

#include <libpq-fe.h>

namespace {

const char* TryFunction(TServerSession::TMode mode) {
  return mode == TServerSession::TMode::Exclusive ? "pg_try_advisory_lock" : "pg_try_advisory_lock_shared";
}

const char* UnlockFunction(TServerSession::TMode mode) {
  return mode == TServerSession::TMode::Exclusive ? "pg_advisory_unlock" : "pg_advisory_unlock_shared";
}

}  // namespace

TServerSession::TServerSession(TServerSettings settings, std::unique_ptr<TServerConnection> statements)
    : ServerSettings(std::move(settings)), Connection(std::move(statements)) {
  // The pids of every statements session are kept so that TakeNotices can drop the notices this
  // workstation sent itself.
  OwnBackends.insert(Connection->BackendPid());
  Connection->OnReopened([this] {
    OwnBackends.insert(Connection->BackendPid());
    TakeAgain();
  });
}

// --- The change notices

TDbError TServerSession::Listen(std::string_view channel) {
  if (!NoticeConnection) {
    TDbError error;
    // The notice session is opened without a wait policy, so its calls are bounded by the default
    // limits.
    NoticeConnection = TServerConnection::Open(ServerSettings, error);
    if (!NoticeConnection)
      return error;
  }
  return NoticeConnection->Listen(channel);
}

std::vector<std::string> TServerSession::TakeNotices(bool& missed) {
  missed = false;
  if (!NoticeConnection)
    return {};
  // A notice session that broke heard nothing while it was down. It is
  // opened again at the idle calls, but not more often than this, so that
  // a server that is gone does not hold every idle moment of the window.
  const auto now = std::chrono::steady_clock::now();
  if (!NoticeConnection->Up() && now < NextNoticeAttempt)
    return {};
  // A pid that differs after Alive means the session was opened again, so notices sent during the
  // gap were never heard and the caller must reread.
  const int before = NoticeConnection->BackendPid();
  if (!NoticeConnection->Alive()) {
    NextNoticeAttempt = now + NoticeRetry;
    return {};
  }
  missed = NoticeConnection->BackendPid() != before;
  // The server went away and came back: the statements' session is opened
  // again now too, and takes its locks again before another workstation
  // does, rather than at the next statement.
  if (missed)
    Connection->Alive();
  return NoticeConnection->TakeNotices(OwnBackends);
}

int TServerSession::NoticeDescriptor() const { return NoticeConnection ? NoticeConnection->Descriptor() : -1; }

// --- Edit locks

TServerSession::TTake TServerSession::Take(const void* holder, TLockKey key, TMode mode, TDbError& error) {
  GiveWhatIsPending();
  TLockEntry& entry = Locks[key];
  // Holders in this process conflict as the server's modes do. If A holds (7,3) shared, B's shared
  // request passes and B's exclusive request is HeldElsewhere.
  for (const auto& [other, held] : entry.Holders)
    if (other != holder && (held.first || (mode == TMode::Exclusive && held.second)))
      return TTake::HeldElsewhere;
  bool& onServer = mode == TMode::Exclusive ? entry.ServerExclusive : entry.ServerShared;
  if (!onServer) {
    // Asking the server may open the session again, which takes the
    // table's other locks again and may change this entry.
    const bool taken = TryOnServer(key, mode, error);
    // The reference taken above may dangle, because TakeAgain can erase entries, so the entry is
    // looked up again here.
    TLockEntry& now = Locks[key];
    if (!taken) {
      if (now.Holders.empty() && !now.ServerExclusive && !now.ServerShared)
        Locks.erase(key);
      // No error while the server still said no means another workstation holds the lock.
      return error ? TTake::Failed : TTake::HeldElsewhere;
    }
    (mode == TMode::Exclusive ? now.ServerExclusive : now.ServerShared) = true;
  }
  auto& held = Locks[key].Holders[holder];
  (mode == TMode::Exclusive ? held.first : held.second) = true;
  return TTake::Taken;
}

void TServerSession::Give(const void* holder, TLockKey key, TMode mode) {
  // A lock that is given up no longer counts as lost, even when it was lost earlier.
  ForgetLost(holder, key, mode);
  GiveWhatIsPending();
  const auto found = Locks.find(key);
  if (found == Locks.end())
    return;
  TLockEntry& entry = found->second;
  if (const auto mine = entry.Holders.find(holder); mine != entry.Holders.end()) {
    (mode == TMode::Exclusive ? mine->second.first : mine->second.second) = false;
    if (!mine->second.first && !mine->second.second)
      entry.Holders.erase(mine);
  }
  bool stillHeld = false;
  for (const auto& [other, held] : entry.Holders)
    stillHeld = stillHeld || (mode == TMode::Exclusive ? held.first : held.second);
  bool& onServer = mode == TMode::Exclusive ? entry.ServerExclusive : entry.ServerShared;
  // The server lock is released only when no holder in this process keeps that mode.
  if (!stillHeld && onServer) {
    onServer = false;
    ReleaseOnServer(key, mode);
  }
  // The entry is looked up again because ReleaseOnServer may reopen the session, and TakeAgain may
  // then change or erase entries.
  if (const auto again = Locks.find(key);
      again != Locks.end() && again->second.Holders.empty() && !again->second.ServerExclusive &&
      !again->second.ServerShared)
    Locks.erase(again);
}

bool TServerSession::Holds(const void* holder, TLockKey key, TMode mode) const {
  const auto found = Locks.find(key);
  if (found == Locks.end())
    return false;
  const auto mine = found->second.Holders.find(holder);
  // In each holder's pair, first is the exclusive flag and second is the shared flag.
  return mine != found->second.Holders.end() && (mode == TMode::Exclusive ? mine->second.first : mine->second.second);
}

bool TServerSession::HeldByOther(const void* holder, TLockKey key) const {
  const auto found = Locks.find(key);
  if (found == Locks.end())
    return false;
  // Only exclusive holds count here. Shared table holds coexist with every row test.
  for (const auto& [other, held] : found->second.Holders)
    if (other != holder && held.first)
      return true;
  return false;
}

std::vector<std::int64_t> TServerSession::RowsOf(const void* holder, std::int32_t table) const {
  std::vector<std::int64_t> rows;
  // The map is ordered by (table, row). For keys (7,0), (7,3), (7,9) and (8,1), table 7 starts at
  // (7,1) and yields 3 and 9, then stops at (8,1). The table's own key (7,0) is never listed.
  for (auto it = Locks.lower_bound({table, 1}); it != Locks.end() && it->first.first == table; ++it)
    if (Holds(holder, it->first, TMode::Exclusive))
      rows.push_back(it->first.second);
  return rows;
}

bool TServerSession::Lost(const void* holder) const {
  // The lookup finds the first tuple whose holder is not below this one. The holder has lost
  // something exactly when that tuple belongs to it.
  const auto first = LostLocks.lower_bound({holder, TLockKey{INT32_MIN, INT64_MIN}, TMode::Exclusive});
  return first != LostLocks.end() && std::get<0>(*first) == holder;
}

void TServerSession::ForgetLost(const void* holder, TLockKey key, TMode mode) { LostLocks.erase({holder, key, mode}); }

void TServerSession::ForgetLostRows(const void* holder, std::int32_t table) {
  for (auto it = LostLocks.begin(); it != LostLocks.end();) {
    const auto& [owner, key, mode] = *it;
    // Only the loss of the exclusive table lock (table, 0) survives. Losses of rows and of the
    // shared table lock are dropped.
    const bool row = owner == holder && key.first == table && !(key.second == 0 && mode == TMode::Exclusive);
    it = row ? LostLocks.erase(it) : std::next(it);
  }
}

void TServerSession::Forget(const void* holder) {
  // The holder's locks are collected first because Give erases map entries, which would break a
  // walk over Locks.
  std::vector<std::pair<TLockKey, TMode>> held;
  for (const auto& [key, entry] : Locks)
    if (const auto mine = entry.Holders.find(holder); mine != entry.Holders.end()) {
      if (mine->second.first)
        held.emplace_back(key, TMode::Exclusive);
      if (mine->second.second)
        held.emplace_back(key, TMode::Shared);
    }
  for (const auto& [key, mode] : held)
    Give(holder, key, mode);
  for (auto it = LostLocks.begin(); it != LostLocks.end();)
    it = std::get<0>(*it) == holder ? LostLocks.erase(it) : std::next(it);
}

bool TServerSession::TryOnServer(TLockKey key, TMode mode, TDbError& error) {
  TServerResult result = Connection->Run("SELECT " + std::string(TryFunction(mode)) + "(?::integer, ?::integer)",
                                         {std::int64_t{key.first}, key.second}, error);
  // The answer is one boolean in binary form, a single byte that is nonzero when the lock was
  // granted. A failed call counts as not taken, with the error set.
  return result && PQntuples(result.get()) == 1 && PQgetvalue(result.get(), 0, 0)[0] != 0;
}

void TServerSession::ReleaseOnServer(TLockKey key, TMode mode) {
  // A session that is down holds nothing any more.
  if (!Connection->Up())
    return;
  const TDbError error =
      Connection->Command("SELECT " + std::string(UnlockFunction(mode)) + "(?::integer, ?::integer)",
                          {std::int64_t{key.first}, key.second});
  // Inside a failed transaction the server refuses every statement, so the unlock is queued and
  // sent once the transaction has ended.
  if (error.Code == DbResult::TransactionFailed)
    PendingUnlocks.emplace_back(key, mode);
}

void TServerSession::GiveWhatIsPending() {
  // While the transaction is still failed, each queued unlock would be refused again.
  if (PendingUnlocks.empty() || Connection->TransactionFailed())
    return;
  // The queue is moved out because ReleaseOnServer may queue entries again during this loop. The
  // clear leaves the member certainly empty.
  const auto pending = std::move(PendingUnlocks);
  PendingUnlocks.clear();
  for (const auto& [key, mode] : pending) {
    const auto found = Locks.find(key);
    // Taken again meanwhile: the lock stays.
    if (found != Locks.end() &&
        (mode == TMode::Exclusive ? found->second.ServerExclusive : found->second.ServerShared))
      continue;
    ReleaseOnServer(key, mode);
  }
}

void TServerSession::TakeAgain() {
  // A session that broke again while its locks were taken again is met by
  // the walk under way.
  if (Retaking)
    return;
  Retaking = true;
  // The old session's locks went with it.
  PendingUnlocks.clear();
  // The new session holds no advisory lock, so every server flag starts false and is set again
  // only when a retake succeeds.
  for (auto& [key, entry] : Locks) {
    entry.ServerExclusive = entry.ServerShared = false;
  }
  for (auto& [key, entry] : Locks)
    for (const TMode mode : {TMode::Exclusive, TMode::Shared}) {
      bool wanted = false;
      for (const auto& [holder, held] : entry.Holders)
        wanted = wanted || (mode == TMode::Exclusive ? held.first : held.second);
      if (!wanted)
        continue;
      TDbError error;
      // When the attempt fails with an error, the holders keep their flags while the server flag
      // stays false.
      if (TryOnServer(key, mode, error)) {
        (mode == TMode::Exclusive ? entry.ServerExclusive : entry.ServerShared) = true;
      } else if (!error) {
        // Another session took it while the link was down.
        for (auto& [holder, held] : entry.Holders) {
          bool& mine = mode == TMode::Exclusive ? held.first : held.second;
          if (mine)
            LostLocks.insert({holder, key, mode});
          mine = false;
        }
      }
      // A failed attempt is made again at the next reopening.
    }
  // Holders that lost every mode are removed, and so are entries that are left with no holder and
  // no server lock.
  for (auto it = Locks.begin(); it != Locks.end();) {
    auto& holders = it->second.Holders;
    for (auto holder = holders.begin(); holder != holders.end();)
      holder = !holder->second.first && !holder->second.second ? holders.erase(holder) : std::next(holder);
    it = holders.empty() && !it->second.ServerExclusive && !it->second.ServerShared ? Locks.erase(it) : std::next(it);
  }
  Retaking = false;
}
