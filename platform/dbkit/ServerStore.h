#pragma once

// The server store of the network mode: the tables of a folder on the
// database server (ServerTables), shared by the program's engines of that
// folder, reached through the workstation's session with the server
// (TServerSession), shared by the stores of every folder there, so that a
// save spanning tables is one server transaction. The server keeps a save
// whole or absent whatever happens to the program or the link; edit locks
// are the server's advisory locks (TServerLocks), dropped by the server
// when the session ends; a committed write tells the other workstations
// through a notice (LISTEN/NOTIFY), which the change notice reads.

#include "platform/dbkit/ServerConnection.h"
#include "platform/dbkit/ServerSession.h"
#include "platform/dbkit/ServerSettings.h"
#include "platform/dbkit/Store.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TServerStore final : public TStore {
public:
  // The channel of the change notices.
  static constexpr std::string_view NoticeChannel = "halvetra_changes";

  // The store of a server folder ("server:<name>"), shared with the
  // engines of this process that have it open. A folder the server lacks
  // is NoSuchTable, as a missing folder is. A session opened for it waits
  // under the policy given, as every call of a short-lived session below
  // does (none: the headless bounds).
  static std::shared_ptr<TServerStore> Open(const TServerSettings& settings, std::string_view folder,
                                            TDbError& error, const std::shared_ptr<TWaitPolicy>& policy = nullptr);
  // Makes a folder on the server (a folder that exists stays as it is).
  static TDbError CreateFolder(const TServerSettings& settings, std::string_view folder,
                               const std::shared_ptr<TWaitPolicy>& policy = nullptr);
  // Whether the server has the folder.
  static bool FolderExists(const TServerSettings& settings, std::string_view folder, TDbError& error,
                           const std::shared_ptr<TWaitPolicy>& policy = nullptr);
  // The server's names of its folders (ServerFolder::Name), in order.
  static std::vector<std::string> Folders(const TServerSettings& settings, TDbError& error,
                                          const std::shared_ptr<TWaitPolicy>& policy = nullptr);
  // The tables of a folder, in the order of their names.
  static std::vector<std::string> FolderTables(const TServerSettings& settings, std::string_view folder,
                                               TDbError& error, const std::shared_ptr<TWaitPolicy>& policy = nullptr);
  ~TServerStore() override;

  const std::string& SchemaName() const { return Schema; }
  const TServerSettings& Settings() const { return ServerSettings; }
  const std::shared_ptr<TServerSession>& SharedSession() const { return Session; }
  // Who answers when the server is late (the engine's texts carry it).
  void UseWaitPolicy(const std::shared_ptr<TWaitPolicy>& policy);

  std::string TableLocation(std::string_view fileName) const override;
  bool TableExists(std::string_view fileName) const override;
  bool Writable() const override { return true; }
  TStoreTable OpenTable(std::string_view fileName, const TTableSchema* created, std::string_view collation,
                        TDbError& error) override;
  void Release(const TStoreTable& table) override;
  TDbError Describe(const TStoreTable& table, TTableDescription& description) override;
  bool TableWritable(const TStoreTable& table) const override;
  std::unique_ptr<TLockSet> Locks(const TStoreTable& table, std::string_view fileName, bool writable,
                                  TDbError& error) override;
  std::string Qualified(const TStoreTable& table, const TTableSchema& schema) const override;
  TDbError AddColumn(const TStoreTable& table, const TTableColumn& column) override;
  TDbError NoteGivenKey(const TStoreTable& table, const TTableSchema& schema, std::int64_t key) override;
  TStatement Prepare(const TStoreTable& table, std::string_view sql, TDbError& error) override;

  using TStore::BeginTransaction;
  TDbError BeginTransaction(std::string_view saveIdentity) override;
  TDbError CommitTransaction() override;
  TDbError WasSaved(std::string_view saveIdentity, bool& saved) override;
  void RollbackTransaction() override;
  bool InTransaction() const override { return Explicit; }
  // Outside an explicit transaction a write is a transaction of its own;
  // inside one, a savepoint, so that a step that fails (a duplicate key)
  // is undone alone, as on the local store.
  TDbError BeginWrite(const TStoreTable& table, std::string_view saveIdentity) override;
  TDbError EndWrite(const TStoreTable& table, bool succeeded) override;

  // A read scope outside any write is one transaction that sees one
  // snapshot of the server: a walk asks for each row once, and what other
  // workstations commit meanwhile shows after the scope ends. Outside a
  // scope each statement sees the server as it is.
  std::uint64_t ReadStamp(const TStoreTable&) const override { return Reading ? Stamp : 0; }
  // Each statement is a round trip to the server.
  std::size_t ReadAheadRows() const override { return 128; }
  std::string_view RowLockClause() const override { return " FOR UPDATE"; }
  void NoteLockChange() override {
    if (Reading)
      Stamp = ++LastStamp;
  }
  std::uint64_t RoundTrips() const override { return Connection->Statements(); }
  std::uint64_t ServerConnects() const override { return Connection->Connects(); }

  // The notices of other workstations' writes to the table read so far.
  std::int64_t DataVersion(const TStoreTable& table) override;
  std::uint64_t LocalChanges(const TStoreTable& table) const override;
  int NoticeDescriptor() const override;
  void NoteLocalChange(const TStoreTable& table) override;

protected:
  int BeginReading(const TStoreTable& table) override;
  void EndReading(int token) override;

private:
  struct TTableEntry {
    std::string File;  // the table's name, folded
    std::string Qualified;
    int Users = 0;
    bool Writable = true;
    std::uint64_t LocalChanges = 0;
    std::int64_t Notices = 0;
  };
  TServerStore(TServerSettings settings, std::string schema, std::shared_ptr<TServerSession> session)
      : ServerSettings(std::move(settings)), Schema(std::move(schema)), Session(std::move(session)),
        Connection(&Session->Statements()) {}
  TTableEntry* Find(const TStoreTable& table);
  const TTableEntry* Find(const TStoreTable& table) const;
  std::string NoticeOf(const std::string& file) const { return Schema + "/" + file; }
  // The notices of the tables written, sent with the commit.
  TDbError Announce();
  void ReadNotices();
  // Makes the folder's table of save identities where it lacks one
  // (outside any transaction, before a save's first write).
  TDbError EnsureSavesTable();
  // Commits the open transaction, a save of that identity (empty: none),
  // and ends it however it went; a commit whose answer was lost is
  // settled (SettleLostCommit).
  TDbError Commit(const std::string& identity);
  // What a save whose COMMIT reached the link, and whose answer did not
  // come back, did: `backend` is the server's process of the broken session.
  TDbError SettleLostCommit(int backend, const TDbError& lost, const std::string& identity);
  // Ends the transaction on the session however it stands.
  void Abandon();
  // Ends a read scope's transaction (before a write, or at the scope's end).
  void StopReading();
  // Whether a transaction of this store is open on the session.
  bool HoldsSession() const { return TransactionOpen || Reading; }
  // The session for a transaction of this store: another folder's read
  // scope on it ends first; another folder's save under way refuses it.
  TDbError ClaimSession();
  TServerSettings ServerSettings;
  std::string Schema;
  std::shared_ptr<TServerSession> Session;
  TServerConnection* Connection = nullptr;  // the session's statements
  std::vector<TTableEntry> Tables;  // by TStoreTable::Connection
  bool Explicit = false;
  bool ExplicitFailed = false;
  std::string SaveIdentity;  // of the explicit transaction; empty: none
  std::string WriteIdentity;  // of the write under way outside one; empty: none
  bool SavesTableReady = false;
  bool TransactionOpen = false;  // a transaction is open on the session
  bool Writing = false;   // one engine's write is under way
  std::set<std::string> Written;  // tables written in the open transaction
  int ReadScopes = 0;     // read scopes begun and not yet ended
  bool Reading = false;   // a read scope's transaction is open on the session
  std::uint64_t Stamp = 0, LastStamp = 0;
};
