#include "records/ServerTableRestructure.h"

#include "platform/basekit/Message.h"
#include "platform/dbkit/Records.h"
#include "platform/dbkit/ResultCodes.h"
#include "platform/dbkit/ServerConnection.h"
#include "platform/dbkit/ServerSettings.h"
#include "platform/dbkit/ServerTables.h"
#include "platform/dbkit/TableSchema.h"
#include "platform/framework/Paths.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace ServerTableRestructure {

namespace {

// One table of a folder on the server, reached through a session of its
// own: the upgrade's transaction is nobody else's.
class TServerTable {
public:
  TServerTable(std::string_view folder, std::string_view table, TMessage* texts)
      : File(Paths::FoldCase(table)), Texts(texts), Schema(ServerFolder::Name(folder)) {
    if (!File.ends_with(".db"))
      File += ".db";
  }

  bool Open(const TServerSettings& server) {
    if (!ServerTables::IsFitName(Schema) || !ServerTables::IsFitName(File))
      return Fail("OpenTable", {DbResult::InvalidRequest, "\"" + Schema + "/" + File + "\" is no table of the server."});
    TDbError error;
    Connection = TServerConnection::Open(server, error, Texts ? Texts->GetWaitPolicy() : nullptr);
    if (!Connection)
      return Fail("OpenDatabase", error);
    std::vector<std::string> found, kinds;
    if (!Query("OpenTable",
               "SELECT tablename::text FROM pg_catalog.pg_tables WHERE schemaname = ? AND tablename IN (?, ?)",
               {Schema, File, std::string(ServerTables::Catalog)}, found))
      return false;
    if (found.size() < 2)
      return Fail("OpenTable", {DbResult::NoSuchTable, "The folder " + std::string(ServerFolder::Prefix) + Schema +
                                                           " on " + server.Describe() + " holds no table " + File +
                                                           "."});
    if (!Query("OpenTable", "SELECT kind FROM " + Catalog() + " WHERE name = ?", {File}, kinds))
      return false;
    if (kinds.empty())
      return Fail("OpenTable",
                  {DbResult::WrongStructure, "The server's catalog does not name the table \"" + File + "\"."});
    Kind = kinds.front();
    return true;
  }

  // The columns of the table, in their order.
  bool Columns(std::vector<std::string>& columns) {
    return Query("GetFIeldDescs",
                 "SELECT attname::text FROM pg_catalog.pg_attribute WHERE attrelid = to_regclass(?::text) AND "
                 "attnum > 0 AND NOT attisdropped ORDER BY attnum",
                 {Qualified()}, columns);
  }

  bool Run(std::string_view step, const std::string& sql, const std::vector<TSqlValue>& values = {}) {
    const TDbError error = Connection->Command(sql, values);
    return !error || Fail(step, error);
  }

  bool Query(std::string_view step, const std::string& sql, const std::vector<TSqlValue>& values,
             std::vector<std::string>& texts) {
    const TDbError error = Connection->Texts(sql, values, texts);
    return !error || Fail(step, error);
  }

  bool Fail(std::string_view step, const TDbError& error) {
    Result = error.Code != 0 ? error.Code : DbResult::IoError;
    if (Texts)
      Texts->GetSink().Show(
          {"", TableRestructure::ErrorReport(step, Result, error.Detail), TMessageIcon::Stop, TMessageButtons::Ok});
    return false;
  }

  // Ends the upgrade's transaction, whatever state it is in.
  void Abandon() {
    if (Connection && Connection->InTransaction())
      Connection->Command("ROLLBACK");
  }

  std::string Qualified() const { return ServerIdentifier(Schema) + "." + ServerIdentifier(File); }
  std::string Catalog() const { return ServerIdentifier(Schema) + "." + std::string(ServerTables::Catalog); }
  std::string Neighbour(std::string_view name) const { return ServerIdentifier(Schema) + "." + ServerIdentifier(name); }

  short Result = 0;
  std::string Kind;
  std::string File;

private:
  TMessage* Texts;
  std::string Schema;
  std::unique_ptr<TServerConnection> Connection;
};

// What a field the older table lacks starts with.
std::string NewValue(const TTableColumn& column) {
  return column.Declaration.starts_with("BLOB") ? "'\\x'::bytea" : "0";
}

}  // namespace

bool TableNeedsRestructure(const TServerSettings& server, std::string_view folder, short& result,
                           std::string_view table, int fields, TMessage* texts) {
  TServerTable opened(folder, table, texts);
  std::vector<std::string> columns;
  if (opened.Open(server))
    opened.Columns(columns);
  result = opened.Result;
  return static_cast<int>(columns.size()) < fields;
}

short RestructureTable(const TServerSettings& server, std::string_view folder, std::string_view table,
                       TMessage* texts, const TableRestructure::TStepHook& hook) {
  const auto step = [&](std::string_view name) {
    if (hook)
      hook(name);
    return true;
  };
  TServerTable opened(folder, table, texts);
  std::vector<std::string> old;
  if (!opened.Open(server) || !opened.Columns(old))
    return opened.Result;
  const TTableSchema* schema = TTableSchema::ForKindName(opened.Kind);
  if (!schema) {
    opened.Fail("GetCursorProps",
                {DbResult::WrongStructure, "The server's catalog names a table of the kind \"" + opened.Kind + "\"."});
    return opened.Result;
  }
  // The fields the old table has keep their values; the new ones start at 0
  // (a BLOB empty).
  const std::string restructured = opened.Neighbour("restructured");
  std::string target = schema->KeyColumn, source = schema->KeyColumn;
  for (const TTableColumn& column : schema->Columns) {
    const bool kept = std::find(old.begin(), old.end(), column.Name) != old.end();
    target += ", " + column.Name;
    source += ", " + (kept ? column.Name : NewValue(column));
  }

  bool done = opened.Run("DoRestructure", "BEGIN");
  for (const std::string& sql : ServerTables::CreateStatements(*schema, restructured))
    done = done && opened.Run("DoRestructure", sql);
  std::vector<std::string> before, after;
  done = done && step("create") &&
         opened.Run("DoRestructure", "INSERT INTO " + restructured + " (" + target + ") SELECT " + source + " FROM " +
                                         opened.Qualified()) &&
         step("copy") && opened.Query("DoRestructure", "SELECT count(*)::text FROM " + opened.Qualified(), {}, before) &&
         opened.Query("DoRestructure", "SELECT count(*)::text FROM " + restructured, {}, after) &&
         (before == after ||
          opened.Fail("DoRestructure", {DbResult::DamagedValue, "Not every row was copied (" + after.at(0) + " of " +
                                                                    before.at(0) + ")."})) &&
         opened.Run("DoRestructure", "DROP TABLE " + opened.Qualified()) && step("drop") &&
         opened.Run("DoRestructure", "ALTER TABLE " + restructured + " RENAME TO " + ServerIdentifier(opened.File)) &&
         opened.Run("DoRestructure", "UPDATE " + opened.Catalog() + " SET layout = ? WHERE name = ?",
                    {std::to_string(TTableSchema::LayoutVersion), opened.File}) &&
         step("commit") && opened.Run("DoRestructure", "COMMIT");
  if (!done) {
    opened.Abandon();
    return opened.Result == 0 ? DbResult::IoError : opened.Result;
  }
  return 0;
}

short UpgradeVcTable(const TServerSettings& server, std::string_view folder, TMessage* texts) {
  constexpr int Fields = 1 + 3 * TestRow::VcValues + 1;
  const TTableSchema& vc = *TTableSchema::ForKind(TableKind::Vc);
  // A folder without a VC table, or one the server does not show, has
  // nothing to upgrade here: the check of the tables that follows names
  // what is wrong. So does it for a table of another kind under the VC
  // table's name, which is no older VC table.
  std::vector<std::string> columns;
  {
    TServerTable look(folder, vc.FileName, nullptr);
    if (!look.Open(server) || !look.Columns(columns) || look.Kind != vc.KindName ||
        static_cast<int>(columns.size()) >= Fields)
      return 0;
  }
  return RestructureTable(server, folder, vc.FileName, texts);
}

}  // namespace ServerTableRestructure
