#pragma once

// The edit locks one engine holds on a table and its rows, seen by every
// other engine of every workstation that opens the table, and dropped
// when the program that holds them ends however it ends. The SQLite store
// keeps them in a lock file beside the table (TTableLocks), the server
// store as the server's advisory locks of the engine's own session.

#include "platform/dbkit/ResultCodes.h"

#include <cstdint>

class TLockSet {
public:
  virtual ~TLockSet() = default;

  // TableLocked when another engine holds the table or any of its rows.
  virtual short LockTable() = 0;
  virtual void UnlockTable() = 0;
  virtual bool HoldsTable() const = 0;

  // RecordLocked when another engine holds the row, TableInUse when it
  // holds the table.
  virtual short LockRow(std::int64_t key) = 0;
  virtual void UnlockRows() = 0;
  virtual bool HoldsRow(std::int64_t key) const = 0;

  // Whether a read of the row with a lock would be refused: TableInUse or
  // RecordLocked, else Ok. Nothing is taken. Within one read stamp (not 0)
  // a set may look at other users' locks once for many rows.
  virtual short TestRow(std::int64_t key, std::uint64_t readStamp = 0) const = 0;

  // A write holds the table shared (and the row, when it changes an
  // existing one) for its duration, so it is refused while another engine
  // holds the table or that row.
  class TWriteLease {
  public:
    TWriteLease(TWriteLease&& other) noexcept : Locks(other.Locks), Code(other.Code), Row(other.Row) {
      other.Locks = nullptr;
    }
    ~TWriteLease() {
      if (Locks)
        Locks->EndLease(Row);
    }
    TWriteLease& operator=(TWriteLease&&) = delete;
    short Result() const { return Code; }

  private:
    friend class TLockSet;
    TWriteLease(TLockSet* locks, short code, std::int64_t row) : Locks(locks), Code(code), Row(row) {}
    TLockSet* Locks = nullptr;
    short Code = 0;
    std::int64_t Row = 0;  // a row lock taken for the lease alone, or 0
  };
  virtual TWriteLease LeaseForWrite(std::int64_t changedRowKey) = 0;

  // Ok while every lock taken is still held; LockLost when one was lost
  // with the link to where the locks are kept and another user holds it
  // now; the link's failure when it cannot be reached.
  virtual short Verify() { return DbResult::Ok; }
  // What made the last lock call fail when it was no other user's lock.
  virtual TDbError LastFailure() const { return {}; }

protected:
  static TWriteLease Granted(TLockSet* locks, std::int64_t row) { return {locks, 0, row}; }
  static TWriteLease Refused(short code) { return {nullptr, code, 0}; }
  // The lease of a row (0: none of its own) ends.
  virtual void EndLease(std::int64_t row) = 0;
};
