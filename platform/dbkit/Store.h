#pragma once

// Where the engine's tables live: the interface between TEngine's record
// and cursor logic and a store. Two stores stand behind it: the embedded
// SQLite store of a folder (TDatabase, one file per table, one
// workstation) and the database server of the network mode (TServerStore,
// several workstations on one patient database). The engine builds its
// statements once, in the SQL both understand, with "?" for every value;
// each store keeps its tables its own way and answers in the engine's
// result codes.

#include "platform/dbkit/ResultCodes.h"
#include "platform/dbkit/Statement.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TTableSchema;
struct TTableColumn;
class TLockSet;

// An open table of a store.
struct TStoreTable {
  int Connection = -1;
  std::string Schema;  // the store's name of the table's container
  std::string Name;    // the table as the engine's statements name it (TStore::Qualified)
  explicit operator bool() const { return Connection >= 0; }
};

// What a table says about itself: its kind, layout and collation, and the
// columns it has.
struct TTableDescription {
  std::string Kind;
  std::string Layout;
  std::string Collation;
  std::vector<std::string> Columns;
};

class TStore {
public:
  virtual ~TStore() = default;

  // --- The tables
  // Where a table of a name is (or would be), as the messages name it.
  virtual std::string TableLocation(std::string_view fileName) const = 0;
  virtual bool TableExists(std::string_view fileName) const = 0;
  // False for a store this process cannot write: its tables open read-only.
  virtual bool Writable() const = 0;
  // Opens an existing table, or makes a new, empty one of a kind (never
  // replacing one) and opens it.
  virtual TStoreTable OpenTable(std::string_view fileName, const TTableSchema* created, std::string_view collation,
                                TDbError& error) = 0;
  // Gives the table back.
  virtual void Release(const TStoreTable& table) = 0;
  virtual TDbError Describe(const TStoreTable& table, TTableDescription& description) = 0;
  virtual bool TableWritable(const TStoreTable& table) const = 0;
  // The locks other users of the table see, for one engine.
  virtual std::unique_ptr<TLockSet> Locks(const TStoreTable& table, std::string_view fileName, bool writable,
                                          TDbError& error) = 0;
  // The table as the engine's statements name it (TStoreTable::Name),
  // once its kind is known.
  virtual std::string Qualified(const TStoreTable& table, const TTableSchema& schema) const = 0;
  // Adds a column that a table of an older layout lacks (inside a write).
  virtual TDbError AddColumn(const TStoreTable& table, const TTableColumn& column) = 0;
  // After a row was inserted with a key the caller gave: the keys the
  // store gives later lie above it.
  virtual TDbError NoteGivenKey(const TStoreTable& table, const TTableSchema& schema, std::int64_t key) = 0;

  // --- Statements
  virtual TStatement Prepare(const TStoreTable& table, std::string_view sql, TDbError& error) = 0;
  // Runs a statement that answers nothing, or one row that is not needed.
  TDbError Execute(const TStoreTable& table, std::string_view sql, const std::vector<TSqlValue>& values = {});

  // --- Transactions. An explicit one spans every write of every engine of
  // the store until it is committed or rolled back; without one, each
  // write is a transaction of its own.
  TDbError BeginTransaction() { return BeginTransaction({}); }
  // A save that carries the identity its workstation made for it (a random
  // text): where a commit's answer can be lost on the way, the store keeps
  // the identity with the save, so that WasSaved tells later whether it
  // was kept. An empty identity is none.
  virtual TDbError BeginTransaction(std::string_view saveIdentity) = 0;
  virtual TDbError CommitTransaction() = 0;
  // Whether a save of this identity was committed; false where a commit's
  // outcome is always known (the local store keeps no identities).
  virtual TDbError WasSaved(std::string_view saveIdentity, bool& saved) = 0;
  virtual void RollbackTransaction() = 0;
  virtual bool InTransaction() const = 0;
  // One engine's write: opened before its statements, closed after them.
  // Outside an explicit transaction the write is a save of its own, and
  // carries its identity as a transaction's save does (empty: none): when
  // its commit's answer is lost, EndWrite answers as CommitTransaction
  // does, and WasSaved tells later. Inside one, the transaction's identity
  // stands for it.
  virtual TDbError BeginWrite(const TStoreTable& table, std::string_view saveIdentity) = 0;
  virtual TDbError EndWrite(const TStoreTable& table, bool succeeded) = 0;
  // The words a SELECT inside a write ends with to hold the rows it read
  // until the write ends; none where the write holds the table already.
  virtual std::string_view RowLockClause() const { return {}; }

  // --- Several reads that see one state of the table (see TReadScope).
  class TReadScope {
  public:
    TReadScope(TStore& store, const TStoreTable& table) : Store(store), Token(store.BeginReading(table)) {}
    ~TReadScope() {
      if (Token >= 0)
        Store.EndReading(Token);
    }
    TReadScope(const TReadScope&) = delete;
    TReadScope& operator=(const TReadScope&) = delete;

  private:
    TStore& Store;
    int Token = -1;
  };
  // A number that stays the same while nothing a read of the table saw can
  // change; 0 when anything may change between two statements.
  virtual std::uint64_t ReadStamp(const TStoreTable& table) const = 0;
  // How many rows a walk inside a read scope fetches at once; 1 where a
  // statement costs so little that a walk asks row by row.
  virtual std::size_t ReadAheadRows() const { return 1; }
  // An engine of this process took or gave up a lock.
  virtual void NoteLockChange() = 0;
  // The round trips to a database server so far (TServerConnection::
  // Statements); 0 for a store on this computer, where none is made.
  virtual std::uint64_t RoundTrips() const { return 0; }
  // The attempts to open the session with the database server so far.
  virtual std::uint64_t ServerConnects() const { return 0; }

  // --- The change notice: what changes other users (DataVersion) or other
  // engines of this process (LocalChanges) made to a table.
  virtual std::int64_t DataVersion(const TStoreTable& table) = 0;
  virtual std::uint64_t LocalChanges(const TStoreTable& table) const = 0;
  virtual void NoteLocalChange(const TStoreTable& table) = 0;
  // A descriptor that turns readable when another user's change may have
  // arrived, for the event loop to watch; -1 when changes are only found by
  // looking (DataVersion).
  virtual int NoticeDescriptor() const { return -1; }

protected:
  // The token EndReading takes, or -1 when nothing was begun.
  virtual int BeginReading(const TStoreTable& table) = 0;
  virtual void EndReading(int token) = 0;
};
