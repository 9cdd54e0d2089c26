#include "platform/dbkit/ServerLocks.h"

#include "platform/dbkit/ServerSession.h"
#include "platform/dbkit/ServerStatement.h"

#include <libpq-fe.h>

namespace {
using TMode = TServerSession::TMode;
}

TServerLocks::TServerLocks(std::shared_ptr<TServerSession> session, std::string_view tableLocation)
    : Session(std::move(session)), Number(TableNumber(tableLocation)) {}

TServerLocks::~TServerLocks() { Session->Forget(this); }

std::int32_t TServerLocks::TableNumber(std::string_view tableLocation) {
  // FNV-1a, kept to 31 bits so that the server's lock table shows it as it is.
  std::uint32_t hash = 2166136261u;
  for (const char c : tableLocation) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return static_cast<std::int32_t>(hash & 0x7FFFFFFF);
}

short TServerLocks::Take(std::int64_t row, bool exclusive, short conflict) {
  Failure = {};
  switch (Session->Take(this, {Number, row}, exclusive ? TMode::Exclusive : TMode::Shared, Failure)) {
  case TServerSession::TTake::Taken: return DbResult::Ok;
  case TServerSession::TTake::HeldElsewhere: return conflict;
  case TServerSession::TTake::Failed: break;
  }
  // A link that is down is no other user's lock.
  if (!Failure)
    Failure = {DbResult::ServerLost, Session->Settings().Describe()};
  return Failure.Code;
}

void TServerLocks::Give(std::int64_t row, bool exclusive) {
  Session->Give(this, {Number, row}, exclusive ? TMode::Exclusive : TMode::Shared);
}

bool TServerLocks::HoldsTable() const { return Session->Holds(this, {Number, 0}, TMode::Exclusive); }

bool TServerLocks::HoldsRow(std::int64_t key) const { return Session->Holds(this, {Number, key}, TMode::Exclusive); }

short TServerLocks::SettleShared() {
  const bool wanted = !Session->RowsOf(this, Number).empty() || Leases > 0;
  const bool held = Session->Holds(this, {Number, 0}, TMode::Shared);
  if (wanted && !held)
    return Take(0, false, DbResult::TableInUse);
  if (!wanted && held)
    Give(0, false);
  return DbResult::Ok;
}

short TServerLocks::LockTable() {
  if (HoldsTable())
    return DbResult::Ok;
  return Take(0, true, DbResult::TableLocked);
}

void TServerLocks::UnlockTable() {
  Give(0, true);
}

short TServerLocks::LockRow(std::int64_t key) {
  if (HoldsRow(key))
    return DbResult::Ok;
  if (!Session->Holds(this, {Number, 0}, TMode::Shared))
    if (const short code = Take(0, false, DbResult::TableInUse))
      return code;
  const short code = Take(key, true, DbResult::RecordLocked);
  if (code)
    SettleShared();
  return code;
}

void TServerLocks::UnlockRows() {
  for (const std::int64_t key : Session->RowsOf(this, Number))
    Give(key, true);
  // Rows lost with the link are given up with the rest.
  Session->ForgetLostRows(this, Number);
  SettleShared();
}

short TServerLocks::TestRow(std::int64_t key, std::uint64_t readStamp) const {
  // Another engine of this program.
  if (!HoldsTable() && Session->HeldByOther(this, {Number, 0}))
    return DbResult::TableInUse;
  if (!HoldsRow(key) && Session->HeldByOther(this, {Number, key}))
    return DbResult::RecordLocked;
  // Another workstation. Outside a read scope (stamp 0) the locks are asked
  // for at every test.
  if (readStamp == 0 || Seen.ReadStamp != readStamp) {
    TDbError error;
    TServerResult result = Session->Statements().Run(
        "SELECT objid::bigint, mode = 'ExclusiveLock' FROM pg_catalog.pg_locks WHERE locktype = 'advisory' "
        "AND objsubid = 2 AND granted AND classid = ?::bigint AND pid <> pg_backend_pid()",
        {std::int64_t{Number}}, error);
    if (!result)
      return DbResult::Ok;  // the read itself will say that the server is gone
    Seen = {readStamp, false, {}};
    for (int row = 0; row < PQntuples(result.get()); ++row) {
      const TSqlValue object = TServerStatement::Decode(result.get(), row, 0);
      const std::int64_t* number = std::get_if<std::int64_t>(&object);
      if (!number)
        continue;
      // Booleans come in binary form: one byte.
      if (*number == 0)
        Seen.Table = Seen.Table || PQgetvalue(result.get(), row, 1)[0] != 0;
      else
        Seen.Rows.insert(*number);
    }
  }
  if (!HoldsTable() && Seen.Table)
    return DbResult::TableInUse;
  if (!HoldsRow(key) && Seen.Rows.contains(key))
    return DbResult::RecordLocked;
  return DbResult::Ok;
}

TLockSet::TWriteLease TServerLocks::LeaseForWrite(std::int64_t changedRowKey) {
  ++Leases;
  if (const short code = SettleShared()) {
    --Leases;
    SettleShared();
    return Refused(code);
  }
  std::int64_t leasedRow = 0;
  if (changedRowKey > 0 && !HoldsRow(changedRowKey)) {
    if (const short code = Take(changedRowKey, true, DbResult::RecordLocked)) {
      --Leases;
      SettleShared();
      return Refused(code);
    }
    leasedRow = changedRowKey;
  }
  return Granted(this, leasedRow);
}

void TServerLocks::EndLease(std::int64_t row) {
  if (row != 0)
    Give(row, true);
  --Leases;
  SettleShared();
}

short TServerLocks::Verify() {
  // A session whose server went away is opened again now, and takes its
  // locks again, before the user types on.
  if (!Session->Statements().Alive(&Failure))
    return Failure ? Failure.Code : DbResult::ServerLost;
  return Session->Lost(this) ? DbResult::LockLost : DbResult::Ok;
}
