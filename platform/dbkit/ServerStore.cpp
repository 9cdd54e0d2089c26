#include "platform/dbkit/ServerStore.h"

#include "common/Sentence.h"
#include "platform/dbkit/ServerLocks.h"
#include "platform/dbkit/ServerSaves.h"
#include "platform/dbkit/ServerStatement.h"
#include "platform/dbkit/ServerTables.h"
#include "platform/dbkit/TableSchema.h"
#include "platform/framework/Paths.h"

#include <libpq-fe.h>

#include <chrono>
#include <map>
#include <utility>
#include <unistd.h>

namespace {

// The server stores of this process by server and folder. An entry of
// another process id was inherited through a fork and belongs to the parent.
struct TServerRegistryEntry {
  pid_t Owner = 0;
  std::weak_ptr<TServerStore> Store;
};

std::map<std::string, TServerRegistryEntry>& ServerRegistry() {
  static std::map<std::string, TServerRegistryEntry> registry;
  return registry;
}

std::string RegistryKey(const TServerSettings& settings, const std::string& schema) {
  std::string key;
  for (const auto& [name, value] : settings.ConnectionKeys())
    key += name + "=" + value + "\n";
  return key + schema;
}

// The workstation's session with the server of the settings, as a store of
// another folder there holds it; nothing when none does.
std::shared_ptr<TServerSession> SessionOf(const TServerSettings& settings) {
  const std::string server = RegistryKey(settings, "");
  for (auto it = ServerRegistry().lower_bound(server); it != ServerRegistry().end() && it->first.starts_with(server);
       ++it)
    if (it->second.Owner == ::getpid())
      if (const auto store = it->second.Store.lock())
        return store->SharedSession();
  return nullptr;
}

TDbError FolderName(std::string_view folder, std::string& schema) {
  schema = ServerFolder::Name(folder);
  if (!ServerTables::IsFitName(schema))
    return {DbResult::InvalidRequest, "\"" + std::string(folder) + "\" is no folder name the server takes."};
  return {};
}

bool HasFolder(TServerConnection& connection, const std::string& schema, TDbError& error) {
  TServerResult result = connection.Run(
      "SELECT 1 FROM pg_catalog.pg_tables WHERE schemaname = ? AND tablename = ?",
      {schema, std::string(ServerTables::Catalog)}, error);
  return result && PQntuples(result.get()) > 0;
}

}  // namespace

std::shared_ptr<TServerStore> TServerStore::Open(const TServerSettings& settings, std::string_view folder,
                                                 TDbError& error, const std::shared_ptr<TWaitPolicy>& policy) {
  std::string schema;
  if ((error = FolderName(folder, schema)))
    return nullptr;
  TServerRegistryEntry& entry = ServerRegistry()[RegistryKey(settings, schema)];
  if (entry.Owner == ::getpid())
    if (auto shared = entry.Store.lock())
      return shared;
  std::shared_ptr<TServerSession> session = SessionOf(settings);
  if (!session) {
    auto connection = TServerConnection::Open(settings, error, policy);
    if (!connection)
      return nullptr;
    session = std::make_shared<TServerSession>(settings, std::move(connection));
  }
  if (!HasFolder(session->Statements(), schema, error)) {
    if (!error)
      error = {DbResult::NoSuchTable,
               Sentence::Ended("The folder \"" + std::string(folder) + "\" does not exist on " + settings.Describe())};
    return nullptr;
  }
  if ((error = session->Listen(NoticeChannel)))
    return nullptr;
  std::shared_ptr<TServerStore> store(new TServerStore(settings, schema, std::move(session)));
  entry = {::getpid(), store};
  return store;
}

TDbError TServerStore::CreateFolder(const TServerSettings& settings, std::string_view folder,
                                    const std::shared_ptr<TWaitPolicy>& policy) {
  std::string schema;
  if (TDbError error = FolderName(folder, schema))
    return error;
  TDbError error;
  auto connection = TServerConnection::Open(settings, error, policy);
  if (!connection)
    return error;
  if (HasFolder(*connection, schema, error) || error)
    return error;
  // Two workstations making the same folder at once: one waits for the other.
  if ((error = connection->Command("BEGIN")))
    return error;
  for (const std::string& sql : ServerTables::FolderStatements(schema))
    if ((error = connection->Command(sql)))
      break;
  if (!error)
    error = connection->Command("COMMIT");
  if (error)
    connection->Command("ROLLBACK");
  return error;
}

bool TServerStore::FolderExists(const TServerSettings& settings, std::string_view folder, TDbError& error,
                                const std::shared_ptr<TWaitPolicy>& policy) {
  std::string schema;
  if ((error = FolderName(folder, schema)))
    return false;
  auto connection = TServerConnection::Open(settings, error, policy);
  return connection && HasFolder(*connection, schema, error);
}

std::vector<std::string> TServerStore::Folders(const TServerSettings& settings, TDbError& error,
                                               const std::shared_ptr<TWaitPolicy>& policy) {
  std::vector<std::string> folders;
  auto connection = TServerConnection::Open(settings, error, policy);
  if (connection)
    error = connection->Texts("SELECT schemaname::text FROM pg_catalog.pg_tables WHERE tablename = ? ORDER BY 1",
                              {std::string(ServerTables::Catalog)}, folders);
  return folders;
}

std::vector<std::string> TServerStore::FolderTables(const TServerSettings& settings, std::string_view folder,
                                                    TDbError& error, const std::shared_ptr<TWaitPolicy>& policy) {
  std::vector<std::string> tables;
  std::string schema;
  if ((error = FolderName(folder, schema)))
    return tables;
  auto connection = TServerConnection::Open(settings, error, policy);
  if (connection && HasFolder(*connection, schema, error))
    error = connection->Texts("SELECT name FROM " + ServerIdentifier(schema) + "." +
                                  std::string(ServerTables::Catalog) + " ORDER BY name",
                              {}, tables);
  return tables;
}

TServerStore::~TServerStore() {
  if (TransactionOpen || Reading)
    Abandon();
  if (Session->TransactionOwner == this)
    Session->TransactionOwner = nullptr;
}

void TServerStore::UseWaitPolicy(const std::shared_ptr<TWaitPolicy>& policy) {
  if (policy)
    Connection->UseWaitPolicy(policy);
}

TDbError TServerStore::ClaimSession() {
  TServerStore* owner = Session->TransactionOwner;
  if (owner && owner != this && owner->HoldsSession()) {
    if (owner->TransactionOpen)
      return {DbResult::InvalidRequest, "A save in the folder \"" + owner->Schema + "\" is under way."};
    owner->StopReading();
  }
  Session->TransactionOwner = this;
  return {};
}

TServerStore::TTableEntry* TServerStore::Find(const TStoreTable& table) {
  if (table.Connection < 0 || static_cast<std::size_t>(table.Connection) >= Tables.size())
    return nullptr;
  TTableEntry& entry = Tables[static_cast<std::size_t>(table.Connection)];
  return entry.Users > 0 ? &entry : nullptr;
}

const TServerStore::TTableEntry* TServerStore::Find(const TStoreTable& table) const {
  return const_cast<TServerStore*>(this)->Find(table);
}

std::string TServerStore::TableLocation(std::string_view fileName) const {
  return std::string(ServerFolder::Prefix) + Schema + "/" + Paths::FoldCase(fileName) + " (" +
         ServerSettings.Describe() + ")";
}

bool TServerStore::TableExists(std::string_view fileName) const {
  TDbError error;
  TServerResult result =
      Connection->Run("SELECT 1 FROM pg_catalog.pg_tables WHERE schemaname = ? AND tablename = ?",
                      {Schema, Paths::FoldCase(fileName)}, error);
  return result && PQntuples(result.get()) > 0;
}

TStoreTable TServerStore::OpenTable(std::string_view fileName, const TTableSchema* created,
                                    std::string_view collation, TDbError& error) {
  const std::string file = Paths::FoldCase(fileName);
  if (!ServerTables::IsFitName(file)) {
    error = {DbResult::InvalidRequest, "\"" + file + "\" is no table name the server takes."};
    return {};
  }
  const std::string qualified = ServerIdentifier(Schema) + "." + ServerIdentifier(file);
  if (created) {
    if (TransactionOpen) {
      error = {DbResult::InvalidRequest, "A table cannot be made during a save."};
      return {};
    }
    // The table and its catalog row are made together or not at all.
    if (!(error = ClaimSession()) && !(error = Connection->Command("BEGIN"))) {
      for (const std::string& sql : ServerTables::CreateStatements(*created, qualified))
        if ((error = Connection->Command(sql)))
          break;
      if (!error)
        error = Connection->Command("INSERT INTO " + ServerIdentifier(Schema) + "." +
                                        std::string(ServerTables::Catalog) + " VALUES (?, ?, ?, ?)",
                                    {file, created->KindName, std::to_string(TTableSchema::LayoutVersion),
                                     std::string(collation)});
      if (!error)
        error = Connection->Command("COMMIT");
      if (error)
        Abandon();
    }
    if (error) {
      // Another workstation made it first.
      if (error.Detail.find("already exists") != std::string::npos || error.Code == DbResult::DuplicateKey)
        error = {DbResult::TableExists, TableLocation(fileName)};
      return {};
    }
  } else if (!TableExists(fileName)) {
    error = {DbResult::NoSuchTable, TableLocation(fileName)};
    return {};
  }
  std::size_t index = Tables.size();
  for (std::size_t i = 0; i < Tables.size(); ++i)
    if (Tables[i].File == file && Tables[i].Users > 0) {
      ++Tables[i].Users;
      return {static_cast<int>(i), Schema, qualified};
    } else if (Tables[i].Users == 0 && index == Tables.size()) {
      index = i;
    }
  if (index == Tables.size())
    Tables.emplace_back();
  TTableEntry& entry = Tables[index];
  entry = {file, qualified, 1, true, 0, 0};
  TServerResult rights = Connection->Run("SELECT has_table_privilege(?::text, 'INSERT, UPDATE, DELETE')",
                                         {qualified}, error);
  entry.Writable = rights && PQntuples(rights.get()) == 1 && PQgetvalue(rights.get(), 0, 0)[0] != 0;
  error = {};
  return {static_cast<int>(index), Schema, qualified};
}

void TServerStore::Release(const TStoreTable& table) {
  if (TTableEntry* entry = Find(table))
    --entry->Users;
}

TDbError TServerStore::Describe(const TStoreTable& table, TTableDescription& description) {
  const TTableEntry* entry = Find(table);
  if (!entry)
    return {DbResult::NotOpen, "no such table"};
  TDbError error;
  {
    TServerResult about = Connection->Run("SELECT kind, layout, collation_name FROM " + ServerIdentifier(Schema) + "." +
                                              std::string(ServerTables::Catalog) + " WHERE name = ?",
                                          {entry->File}, error);
    if (!about)
      return error;
    if (PQntuples(about.get()) != 1)
      return {DbResult::WrongStructure, "The server's catalog does not name the table \"" + entry->File + "\"."};
    description.Kind = PQgetvalue(about.get(), 0, 0);
    description.Layout = PQgetvalue(about.get(), 0, 1);
    description.Collation = PQgetvalue(about.get(), 0, 2);
  }
  TServerResult columns = Connection->Run(
      "SELECT attname::text FROM pg_catalog.pg_attribute WHERE attrelid = to_regclass(?::text) AND attnum > 0 "
      "AND NOT attisdropped ORDER BY attnum",
      {entry->Qualified}, error);
  if (!columns)
    return error;
  for (int row = 0; row < PQntuples(columns.get()); ++row)
    description.Columns.emplace_back(PQgetvalue(columns.get(), row, 0),
                                     static_cast<std::size_t>(PQgetlength(columns.get(), row, 0)));
  return {};
}

bool TServerStore::TableWritable(const TStoreTable& table) const {
  const TTableEntry* entry = Find(table);
  return entry && entry->Writable;
}

std::unique_ptr<TLockSet> TServerStore::Locks(const TStoreTable& table, std::string_view, bool, TDbError& error) {
  const TTableEntry* entry = Find(table);
  if (!entry) {
    error = {DbResult::NotOpen, "no such table"};
    return nullptr;
  }
  return std::make_unique<TServerLocks>(Session, NoticeOf(entry->File));
}

std::string TServerStore::Qualified(const TStoreTable& table, const TTableSchema&) const {
  const TTableEntry* entry = Find(table);
  return entry ? entry->Qualified : table.Name;
}

TDbError TServerStore::AddColumn(const TStoreTable& table, const TTableColumn& column) {
  // The statements prepared for the older layout would fail after it.
  Connection->Forget();
  return Connection->Command("ALTER TABLE " + Qualified(table, {}) + " ADD COLUMN " + column.Name + " " +
                             ServerTables::Declaration(column));
}

TDbError TServerStore::NoteGivenKey(const TStoreTable& table, const TTableSchema& schema, std::int64_t key) {
  if (!schema.EngineGivesKey)
    return {};
  const std::string qualified = Qualified(table, schema);
  return Connection->Command(
      "SELECT setval(pg_get_serial_sequence(?::text, ?::text), ?::bigint) WHERE ?::bigint > "
      "coalesce(pg_sequence_last_value(pg_get_serial_sequence(?::text, ?::text)::regclass), 0)",
      {qualified, schema.KeyColumn, key, key, qualified, schema.KeyColumn});
}

TStatement TServerStore::Prepare(const TStoreTable& table, std::string_view sql, TDbError& error) {
  if (!Find(table)) {
    error = {DbResult::NotOpen, "no such table"};
    return {};
  }
  // A failed statement spoils the read scope's transaction: the rest of the
  // scope reads the server statement by statement.
  if (Reading && Connection->TransactionFailed())
    StopReading();
  return TStatement(std::make_unique<TServerStatement>(*Connection, std::string(sql)));
}

int TServerStore::BeginReading(const TStoreTable& table) {
  if (!Find(table))
    return -1;
  if (!Reading) {
    // A read inside a save sees the save's own writes, as it is; so does a
    // read during another folder's transaction on the session.
    if (Explicit || TransactionOpen || Writing)
      return -1;
    if (const TServerStore* owner = Session->TransactionOwner; owner && owner != this && owner->HoldsSession())
      return -1;
    Session->TransactionOwner = this;
    if (Connection->Command("BEGIN ISOLATION LEVEL REPEATABLE READ")) {
      Abandon();
      return -1;
    }
    Reading = true;
    Stamp = ++LastStamp;
  }
  ++ReadScopes;
  return 0;
}

void TServerStore::EndReading(int) {
  if (ReadScopes > 0 && --ReadScopes == 0)
    StopReading();
}

void TServerStore::StopReading() {
  if (!Reading)
    return;
  Reading = false;
  Stamp = 0;
  // Nothing was written: whether the end reaches the server changes nothing.
  if (Connection->Command("COMMIT"))
    Abandon();
}

// --- Transactions

void TServerStore::Abandon() {
  if (Connection->InTransaction())
    Connection->Command("ROLLBACK");
  // A session that died with the transaction may be opened again now.
  Connection->LostInTransaction = false;
  Reading = false;
  Stamp = 0;
  TransactionOpen = false;
  Writing = false;
  Written.clear();
}

TDbError TServerStore::Announce() {
  for (const std::string& file : Written)
    if (TDbError error = Connection->Command("SELECT pg_notify(?, ?)", {std::string(NoticeChannel), NoticeOf(file)}))
      return error;
  return {};
}

TDbError TServerStore::EnsureSavesTable() {
  if (SavesTableReady)
    return {};
  StopReading();
  if (TDbError error = ServerSaves::Ensure(*Connection, Schema))
    return error;
  SavesTableReady = true;
  return {};
}

TDbError TServerStore::BeginTransaction(std::string_view saveIdentity) {
  if (Explicit)
    return {DbResult::InvalidRequest, "A transaction is open already."};
  if (!saveIdentity.empty())
    if (TDbError error = EnsureSavesTable())
      return error;
  Explicit = true;
  ExplicitFailed = false;
  SaveIdentity = std::string(saveIdentity);
  return {};
}

TDbError TServerStore::WasSaved(std::string_view saveIdentity, bool& saved) {
  saved = false;
  if (saveIdentity.empty())
    return {};
  return ServerSaves::Find(*Connection, Schema, saveIdentity, saved);
}

TDbError TServerStore::SettleLostCommit(int backend, const TDbError& lost, const std::string& identity) {
  const std::string next =
      identity.empty()
          ? "Whether the change was kept shows once the server answers again."
          : "Save again when the server answers: the save finds out whether it was kept and stores nothing twice.";
  const auto unknown = [&next](const TDbError& why) {
    std::string detail = why.Detail;
    while (!detail.empty() && (detail.back() == '.' || detail.back() == ' '))
      detail.pop_back();
    return TDbError{DbResult::SaveOutcomeUnknown, detail + ". " + next};
  };
  // Without an identity nothing tells this save from another.
  if (identity.empty())
    return unknown(lost);
  // A fresh session asks; the broken one's process must be gone first, or
  // it could still commit after the answer "not kept".
  constexpr auto Deadline = std::chrono::seconds(10);
  if (TDbError error = ServerSaves::EndSession(*Connection, backend, Deadline))
    return unknown(error);
  bool saved = false;
  if (TDbError error = ServerSaves::Find(*Connection, Schema, identity, saved))
    return unknown(error);
  if (saved)
    return {DbResult::Ok, "The server's answer to the commit was lost; the save was found kept."};
  return lost;
}

TDbError TServerStore::Commit(const std::string& identity) {
  TDbError error;
  if (!identity.empty() && (error = ServerSaves::Record(*Connection, Schema, identity)) &&
      error.Code == DbResult::DuplicateKey)
    error.Detail = "This save was stored already by an earlier attempt; it is not stored twice.";
  if (!error)
    error = Announce();
  bool answerLost = false;
  int backend = 0;
  if (!error) {
    backend = Connection->BackendPid();
    const bool brokenBefore = Connection->LostInTransaction;
    error = Connection->Command("COMMIT");
    // A COMMIT that left on a link that then broke, or whose answer was
    // given up on, may have been kept.
    answerLost = (error.Code == DbResult::ServerLost || error.Code == DbResult::ServerNoAnswer) && !brokenBefore;
  }
  if (error)
    Abandon();
  TransactionOpen = false;
  Written.clear();
  return answerLost ? SettleLostCommit(backend, error, identity) : error;
}

TDbError TServerStore::CommitTransaction() {
  if (!Explicit)
    return {DbResult::InvalidRequest, "No transaction is open."};
  TDbError error;
  if (ExplicitFailed) {
    error = {DbResult::TransactionFailed, "An earlier step failed; nothing of the save was kept."};
    Abandon();
  } else if (TransactionOpen) {
    error = Commit(SaveIdentity);
  }
  TransactionOpen = false;
  Written.clear();
  Explicit = false;
  ExplicitFailed = false;
  SaveIdentity.clear();
  return error;
}

void TServerStore::RollbackTransaction() {
  Abandon();
  Explicit = false;
  ExplicitFailed = false;
  SaveIdentity.clear();
}

TDbError TServerStore::BeginWrite(const TStoreTable& table, std::string_view saveIdentity) {
  const TTableEntry* entry = Find(table);
  if (!entry)
    return {DbResult::NotOpen, "no such table"};
  if (Explicit && ExplicitFailed)
    return {DbResult::TransactionFailed, "An earlier step of this save failed."};
  if (Writing)
    return {DbResult::InvalidRequest, "A write is under way already."};
  // A write never runs inside a read scope's snapshot.
  StopReading();
  if (!TransactionOpen) {
    TDbError error = ClaimSession();
    if (!error && !Explicit && !saveIdentity.empty())
      error = EnsureSavesTable();
    if (error || (error = Connection->Command("BEGIN"))) {
      if (Explicit)
        ExplicitFailed = true;
      return error;
    }
    TransactionOpen = true;
    if (!Explicit)
      WriteIdentity = std::string(saveIdentity);
  }
  if (Explicit)
    if (TDbError error = Connection->Command("SAVEPOINT engine_write")) {
      ExplicitFailed = true;
      return error;
    }
  Writing = true;
  Written.insert(entry->File);
  return {};
}

TDbError TServerStore::EndWrite(const TStoreTable& table, bool succeeded) {
  if (!Find(table))
    return {DbResult::NotOpen, "no such table"};
  Writing = false;
  if (Explicit) {
    const TDbError ended = Connection->Command(succeeded ? "RELEASE SAVEPOINT engine_write"
                                                         : "ROLLBACK TO SAVEPOINT engine_write");
    // A step that cannot be undone alone (the link broke) fails the save.
    if (ended)
      ExplicitFailed = true;
    return succeeded ? ended : TDbError{};
  }
  const std::string identity = std::exchange(WriteIdentity, {});
  if (succeeded)
    return Commit(identity);
  Abandon();
  return {};
}

// --- The change notice

void TServerStore::ReadNotices() {
  bool missed = false;
  for (const std::string& payload : Session->TakeNotices(missed))
    for (TTableEntry& entry : Tables)
      if (NoticeOf(entry.File) == payload)
        ++entry.Notices;
  // Notices sent while the notice session was down were not heard: any
  // table may have changed.
  if (missed)
    for (TTableEntry& entry : Tables)
      ++entry.Notices;
}

std::int64_t TServerStore::DataVersion(const TStoreTable& table) {
  // While a call waits for the server (the window keeps painting), the
  // notices wait for the idle call after it.
  if (!Connection->Busy())
    ReadNotices();
  const TTableEntry* entry = Find(table);
  return entry ? entry->Notices : -1;
}

int TServerStore::NoticeDescriptor() const { return Session->NoticeDescriptor(); }

std::uint64_t TServerStore::LocalChanges(const TStoreTable& table) const {
  const TTableEntry* entry = Find(table);
  return entry ? entry->LocalChanges : 0;
}

void TServerStore::NoteLocalChange(const TStoreTable& table) {
  if (TTableEntry* entry = Find(table))
    ++entry->LocalChanges;
}
