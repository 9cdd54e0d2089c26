#pragma once

// The edit locks of one engine on a table of the server store, kept in
// the workstation's session (TServerSession): the server's advisory locks
// stand for the workstation towards the others, and the session's lock
// table keeps two engines of this program apart, as they are on the local
// store. The server drops a session's locks when it ends: a workstation
// that crashes or loses its link never leaves a patient locked; when the
// link comes back, the session takes them again, or says which were lost.
// The pair (table, 0) stands for the table, held exclusively by LockTable
// and shared by an engine holding row locks or writing; (table, key)
// stands for the row of that key.

#include "platform/dbkit/LockSet.h"
#include "platform/dbkit/ResultCodes.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string_view>

class TServerSession;

class TServerLocks final : public TLockSet {
public:
  TServerLocks(std::shared_ptr<TServerSession> session, std::string_view tableLocation);
  ~TServerLocks() override;

  short LockTable() override;
  void UnlockTable() override;
  bool HoldsTable() const override;
  short LockRow(std::int64_t key) override;
  void UnlockRows() override;
  bool HoldsRow(std::int64_t key) const override;
  short TestRow(std::int64_t key, std::uint64_t readStamp = 0) const override;
  TWriteLease LeaseForWrite(std::int64_t changedRowKey) override;
  short Verify() override;
  TDbError LastFailure() const override { return Failure; }

  // The number that stands for a table in the server's lock space.
  static std::int32_t TableNumber(std::string_view tableLocation);

protected:
  void EndLease(std::int64_t row) override;

private:
  // Takes a lock; the conflict's code when it is held elsewhere, the
  // link's when the server could not be asked.
  short Take(std::int64_t row, bool exclusive, short conflict);
  void Give(std::int64_t row, bool exclusive);
  // Holds (table, 0) shared while rows are locked or a write is under way.
  short SettleShared();

  std::shared_ptr<TServerSession> Session;
  std::int32_t Number = 0;
  int Leases = 0;
  TDbError Failure;
  // Other sessions' locks of the table as one read scope saw them: a walk
  // asks the server once, not at every row.
  struct TSeenLocks {
    std::uint64_t ReadStamp = 0;
    bool Table = false;
    std::set<std::int64_t> Rows;
  };
  mutable TSeenLocks Seen;
};
