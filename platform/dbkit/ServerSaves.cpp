#include "platform/dbkit/ServerSaves.h"

#include "platform/dbkit/ServerConnection.h"

#include <libpq-fe.h>

#include <QUuid>

namespace ServerSaves {

namespace {

std::string Qualified(std::string_view schema) { return ServerIdentifier(schema) + "." + std::string(Table); }

}  // namespace

std::string NewIdentity() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); }

std::string CreateStatement(std::string_view schema) {
  return "CREATE TABLE IF NOT EXISTS " + Qualified(schema) +
         " (identity text COLLATE \"C\" PRIMARY KEY, saved_at timestamptz NOT NULL DEFAULT now())";
}

TDbError Ensure(TServerConnection& connection, std::string_view schema) {
  TDbError error;
  TServerResult found = connection.Run("SELECT to_regclass(?::text) IS NOT NULL", {Qualified(schema)}, error);
  if (!found)
    return error;
  if (PQntuples(found.get()) == 1 && PQgetvalue(found.get(), 0, 0)[0] != 0)
    return {};
  // Asked first: making it needs the right to create in the folder, which
  // a role that only saves may lack once the table is there.
  return connection.Command(CreateStatement(schema));
}

TDbError Record(TServerConnection& connection, std::string_view schema, std::string_view identity) {
  return connection.Command("INSERT INTO " + Qualified(schema) + " (identity) VALUES (?)", {std::string(identity)});
}

TDbError Find(TServerConnection& connection, std::string_view schema, std::string_view identity, bool& saved) {
  saved = false;
  TDbError error;
  // A folder without the table has kept no identity.
  TServerResult found = connection.Run(
      "SELECT 1 FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
      "WHERE n.nspname = ? AND c.relname = ?",
      {std::string(schema), std::string(Table)}, error);
  if (!found)
    return error;
  if (PQntuples(found.get()) == 0)
    return {};
  TServerResult row =
      connection.Run("SELECT 1 FROM " + Qualified(schema) + " WHERE identity = ?", {std::string(identity)}, error);
  if (!row)
    return error;
  saved = PQntuples(row.get()) > 0;
  return {};
}

TDbError EndSession(TServerConnection& connection, int backendPid, std::chrono::steady_clock::duration deadline) {
  if (backendPid <= 0 || backendPid == connection.BackendPid())
    return {};
  const auto until = std::chrono::steady_clock::now() + deadline;
  TDbError error;
  // Only a process the server still lists: another would draw a warning.
  if (!connection.Run("SELECT pg_terminate_backend(pid) FROM pg_catalog.pg_stat_activity WHERE pid = ?::integer",
                      {std::int64_t{backendPid}}, error))
    return error;
  for (;;) {
    TServerResult listed =
        connection.Run("SELECT 1 FROM pg_catalog.pg_stat_activity WHERE pid = ?::integer", {std::int64_t{backendPid}},
                       error);
    if (!listed)
      return error;
    if (PQntuples(listed.get()) == 0)
      return {};
    if (std::chrono::steady_clock::now() >= until)
      return {DbResult::SaveOutcomeUnknown,
              "The server's process of the broken session (" + std::to_string(backendPid) + ") did not end."};
    // The server waits a moment between looks; the statistics of a
    // process that ended are refreshed at the next transaction.
    if (!connection.Run("SELECT pg_sleep(0.02)", {}, error))
      return error;
  }
}

}  // namespace ServerSaves
