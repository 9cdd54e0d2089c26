#pragma once

// The SQLite store: the database of a folder, one SQLite connection to which the folder's
// table files are attached, shared by every engine of this process that
// works in that folder. Sharing the connection is what lets one save span
// tables: an examination's row in "meet.db" and its test rows in "fvc.db"
// commit together or not at all, because SQLite commits a transaction over
// several attached files atomically (through a super-journal) in rollback
// journal mode, when the connection's main database is a file. That main
// database is an empty anchor file in the folder; the tables never live in
// it.
//
// Only a process of its own reaches the connection: after a fork the child
// opens connections of its own. Within the process one thread at a time
// uses a folder's database (the windows' thread: no worker thread touches
// the tables), so the connections are opened without SQLite's own mutex.

#include "platform/dbkit/ResultCodes.h"
#include "platform/dbkit/Store.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class TDatabase final : public TStore {
public:
  // The anchor file that every folder of tables holds once it was written.
  static constexpr std::string_view AnchorName = ".halvetra-transactions";

  // The database of a folder, shared with the engines that have it open.
  static std::shared_ptr<TDatabase> Open(const std::filesystem::path& folder, TDbError& error);
  ~TDatabase() override;
  TDatabase(const TDatabase&) = delete;
  TDatabase& operator=(const TDatabase&) = delete;

  const std::filesystem::path& Folder() const { return FolderPath; }
  // False for a folder this process cannot write: its tables open read-only.
  bool FolderWritable() const { return FolderIsWritable; }

  // --- The store
  std::string TableLocation(std::string_view fileName) const override;
  bool TableExists(std::string_view fileName) const override;
  bool Writable() const override { return FolderWritable(); }
  // A new table is made as a file of its own (exclusively: of two users
  // creating the same table one gets TableExists, and a failed creation
  // removes only its own file) and attached.
  TStoreTable OpenTable(std::string_view fileName, const TTableSchema* created, std::string_view collation,
                        TDbError& error) override;
  void Release(const TStoreTable& table) override;
  TDbError Describe(const TStoreTable& table, TTableDescription& description) override;
  bool TableWritable(const TStoreTable& table) const override;
  std::unique_ptr<TLockSet> Locks(const TStoreTable& table, std::string_view fileName, bool writable,
                                  TDbError& error) override;
  std::string Qualified(const TStoreTable& table, const TTableSchema& schema) const override;
  TDbError AddColumn(const TStoreTable& table, const TTableColumn& column) override;
  TDbError NoteGivenKey(const TStoreTable&, const TTableSchema&, std::int64_t) override { return {}; }
  // Its text names the table's schema as it likes (TTableSchema builds the names).
  TStatement Prepare(const TStoreTable& table, std::string_view sql, TDbError& error) override;

  // A table file attached to one of the connections, under a schema name.
  using TAttached = TStoreTable;
  enum class TAttachMode { Existing, ReadOnly };
  TAttached Attach(const std::filesystem::path& file, TAttachMode mode, TDbError& error);

  // An explicit transaction's writes must all fall on one connection.
  using TStore::BeginTransaction;
  TDbError BeginTransaction(std::string_view saveIdentity) override;
  TDbError CommitTransaction() override;
  TDbError WasSaved(std::string_view saveIdentity, bool& saved) override;
  void RollbackTransaction() override;
  bool InTransaction() const override { return Explicit; }

  // Inside an explicit transaction a failed write that made SQLite undo
  // the transaction marks it failed, so that no later step of the same save
  // is committed on its own.
  // A local commit's outcome is always known: the identity is not kept.
  TDbError BeginWrite(const TAttached& table, std::string_view saveIdentity) override;
  TDbError EndWrite(const TAttached& table, bool succeeded) override;

  // A read scope runs several reads together under one shared lock of the
  // table's file: SQLite then takes and checks the lock (the file's
  // header, a hot journal) once instead of once per statement, and the
  // reads see one state of the files. Nothing is done while a transaction
  // is open on the connection already, so scopes nest: the outermost one
  // holds the lock. A write never runs inside one: its BeginWrite ends
  // every open scope's transaction first, and those scopes read without
  // one from then on. Keep the scope short: other processes cannot write
  // the file while it lasts.
  //
  // The read stamp stays the same while the table's connection is inside
  // one read scope, no write ran since it began, and no engine of this
  // process took or gave up a lock of another user's kind.
  std::uint64_t ReadStamp(const TAttached& table) const override;
  void NoteLockChange() override;

  // SQLite's data version; a count kept here.
  std::int64_t DataVersion(const TAttached& table) override;
  std::uint64_t LocalChanges(const TAttached& table) const override;
  void NoteLocalChange(const TAttached& table) override;

  // The error of a SQLite result on the table's connection.
  TDbError ErrorOf(const TAttached& table, int result) const;

protected:
  int BeginReading(const TStoreTable& table) override;
  void EndReading(int token) override;

private:
  struct TCachedStatement {
    sqlite3_stmt* Handle = nullptr;
    bool InUse = false;
  };
  struct TAttachment {
    std::string Schema;
    std::filesystem::path Path;
    int Users = 0;
    std::uint64_t LocalChanges = 0;
  };
  struct TConnection {
    sqlite3* Handle = nullptr;
    std::map<std::string, TAttachment> Files;  // by canonical path
    std::unordered_map<std::string, std::unique_ptr<TCachedStatement>> Statements;
    bool Writing = false;  // a write transaction is open on it
    bool Reading = false;  // a read scope's transaction is open on it
    std::uint64_t ReadStamp = 0;  // while Reading
    int NextSchema = 1;
  };

  TDatabase(std::filesystem::path folder, bool writable) : FolderPath(std::move(folder)), FolderIsWritable(writable) {}
  TDbError OpenConnection();
  TAttachment* Find(const TAttached& table);
  const TAttachment* Find(const TAttached& table) const;
  TDbError Run(TConnection& connection, std::string_view sql);
  TDbError ErrorOn(const TConnection& connection, int result) const;
  std::filesystem::path PathOf(std::string_view fileName) const;
  void ClearStatements(TConnection& connection);
  void DetachUnused();
  void StopReading(TConnection& connection);
  TDbError CommitConnections();
  void RollbackConnections();

  std::filesystem::path FolderPath;
  bool FolderIsWritable = false;
  std::vector<std::unique_ptr<TConnection>> Connections;
  bool Explicit = false;
  bool ExplicitFailed = false;
  std::uint64_t LastReadStamp = 0;
};
