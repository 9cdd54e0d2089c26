#include "platform/dbkit/ServerConnection.h"

#include <libpq-fe.h>

#include <cmath>
#include <cstdio>
#include <cstring>

void TServerResultDeleter::operator()(pg_result* result) const { PQclear(result); }

namespace {

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::string FirstLine(std::string_view text) {
  const std::size_t end = text.find('\n');
  return std::string(text.substr(0, end));
}

}  // namespace

TDbError ServerConnectError(const TServerSettings& settings, std::string_view message) {
  const std::string where = settings.Describe() + ": " + FirstLine(message);
  // libpq names these failures only in its words; they are told apart by them.
  if (Contains(message, "authentication") || Contains(message, "password") || Contains(message, "no pg_hba.conf") ||
      Contains(message, "role \"") || Contains(message, "permission denied"))
    return {DbResult::ServerRefused, where};
  if (Contains(message, "database \"") && Contains(message, "does not exist"))
    return {DbResult::NoServerDatabase, where};
  return {DbResult::ServerUnreachable, where};
}

std::string ServerPlaceholders(std::string_view sql) {
  std::string out;
  out.reserve(sql.size() + 16);
  int number = 0;
  char quote = 0;
  for (const char c : sql) {
    if (quote) {
      out += c;
      if (c == quote)
        quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
      out += c;
    } else if (c == '?') {
      out += "$" + std::to_string(++number);
    } else {
      out += c;
    }
  }
  return out;
}

std::string ServerText(const TSqlValue& value) {
  if (const auto* number = std::get_if<std::int64_t>(&value))
    return std::to_string(*number);
  if (const auto* real = std::get_if<double>(&value)) {
    if (std::isinf(*real))
      return *real > 0 ? "Infinity" : "-Infinity";
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", *real);
    return buffer;
  }
  if (const auto* text = std::get_if<std::string>(&value))
    return *text;
  if (const auto* blob = std::get_if<TSqlBlob>(&value)) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out = "\\x";
    out.reserve(2 + blob->Bytes.size() * 2);
    for (const char c : blob->Bytes) {
      const auto byte = static_cast<unsigned char>(c);
      out += hex[byte >> 4];
      out += hex[byte & 0xF];
    }
    return out;
  }
  return {};
}

std::string ServerIdentifier(std::string_view name) {
  std::string out = "\"";
  for (const char c : name) {
    if (c == '"')
      out += '"';
    out += c;
  }
  return out + "\"";
}

std::unique_ptr<TServerConnection> TServerConnection::Open(const TServerSettings& settings, TDbError& error) {
  const auto keys = settings.ConnectionKeys();
  std::vector<const char*> names, values;
  for (const auto& [key, value] : keys) {
    names.push_back(key.c_str());
    values.push_back(value.c_str());
  }
  names.push_back(nullptr);
  values.push_back(nullptr);
  pg_conn* connection = PQconnectdbParams(names.data(), values.data(), 0);
  if (!connection) {
    error = {DbResult::OutOfMemory, "libpq"};
    return nullptr;
  }
  if (PQstatus(connection) != CONNECTION_OK) {
    error = ServerConnectError(settings, PQerrorMessage(connection));
    PQfinish(connection);
    return nullptr;
  }
  std::unique_ptr<TServerConnection> opened(new TServerConnection(connection, settings));
  // A statement that waits longer than this for another session's lock is
  // refused as "in use", as a save on a local table is; none runs for ever.
  if ((error = opened->Command("SET lock_timeout = '3s'")) || (error = opened->Command("SET statement_timeout = '60s'")))
    return nullptr;
  return opened;
}

TServerConnection::~TServerConnection() { PQfinish(Connection); }

bool TServerConnection::EnsureOpen(TDbError& error) {
  if (PQstatus(Connection) == CONNECTION_OK && !LostInTransaction)
    return true;
  if (LostInTransaction) {
    error = {DbResult::ServerLost, "The transaction was lost with the link to the server."};
    return false;
  }
  PQreset(Connection);
  Prepared.clear();
  if (PQstatus(Connection) != CONNECTION_OK) {
    error = ServerConnectError(Settings, PQerrorMessage(Connection));
    return false;
  }
  for (const char* setting : {"SET lock_timeout = '3s'", "SET statement_timeout = '60s'"})
    PQclear(PQexec(Connection, setting));
  for (const std::string& listen : Listening)
    PQclear(PQexec(Connection, listen.c_str()));
  return true;
}

bool TServerConnection::InTransaction() const {
  const PGTransactionStatusType status = PQtransactionStatus(Connection);
  return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

bool TServerConnection::TransactionFailed() const { return PQtransactionStatus(Connection) == PQTRANS_INERROR; }

int TServerConnection::BackendPid() const { return PQbackendPID(Connection); }

TServerResult TServerConnection::Run(std::string_view sql, const std::vector<TSqlValue>& values, TDbError& error) {
  if (!EnsureOpen(error))
    return nullptr;
  const bool wasInTransaction = InTransaction();
  const std::string key(sql);
  auto prepared = Prepared.find(key);
  if (prepared == Prepared.end()) {
    const std::string name = "h" + std::to_string(Prepared.size() + 1);
    TServerResult made(PQprepare(Connection, name.c_str(), ServerPlaceholders(sql).c_str(), 0, nullptr));
    if (!made || PQresultStatus(made.get()) != PGRES_COMMAND_OK) {
      error = ErrorOf(made.get());
      if (wasInTransaction && PQstatus(Connection) != CONNECTION_OK)
        LostInTransaction = true;
      return nullptr;
    }
    // The types the server gave the parameters: bytes bound to a BYTEA
    // parameter go as its hex form, whatever the engine calls them.
    TServerResult described(PQdescribePrepared(Connection, name.c_str()));
    TPrepared entry{name, {}};
    if (described && PQresultStatus(described.get()) == PGRES_COMMAND_OK)
      for (int i = 0; i < PQnparams(described.get()); ++i)
        entry.Bytes.push_back(PQparamtype(described.get(), i) == 17);
    prepared = Prepared.emplace(key, std::move(entry)).first;
  }
  std::vector<std::string> texts;
  std::vector<const char*> parameters;
  texts.reserve(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto* text = std::get_if<std::string>(&values[i]);
    const bool bytes = i < prepared->second.Bytes.size() && prepared->second.Bytes[i];
    texts.push_back(bytes && text ? ServerText(TSqlBlob{*text}) : ServerText(values[i]));
  }
  for (std::size_t i = 0; i < values.size(); ++i)
    parameters.push_back(std::holds_alternative<std::monostate>(values[i]) ? nullptr : texts[i].c_str());
  ++StatementCount;
  TServerResult result(PQexecPrepared(Connection, prepared->second.Name.c_str(), static_cast<int>(parameters.size()),
                                      parameters.data(), nullptr, nullptr, 1));
  ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
  if (status == PGRES_FATAL_ERROR && !wasInTransaction && PQstatus(Connection) == CONNECTION_OK &&
      std::string_view(PQresultErrorMessage(result.get())).find("cached plan must not change result type") !=
          std::string_view::npos) {
    // Another workstation brought the table to a newer layout: the
    // statement is prepared again for it.
    Forget();
    return Run(sql, values, error);
  }
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    error = ErrorOf(result.get());
    if (wasInTransaction && PQstatus(Connection) != CONNECTION_OK)
      LostInTransaction = true;
    return nullptr;
  }
  return result;
}

TDbError TServerConnection::Command(std::string_view sql, const std::vector<TSqlValue>& values) {
  TDbError error;
  if (values.empty()) {
    // Commands without values (BEGIN, COMMIT, SET ...) need no preparing.
    if (!EnsureOpen(error))
      return error;
    const bool wasInTransaction = InTransaction();
    ++StatementCount;
    TServerResult result(PQexec(Connection, std::string(sql).c_str()));
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      error = ErrorOf(result.get());
      if (wasInTransaction && PQstatus(Connection) != CONNECTION_OK)
        LostInTransaction = true;
    }
    return error;
  }
  Run(sql, values, error);
  return error;
}

TDbError TServerConnection::Texts(std::string_view sql, const std::vector<TSqlValue>& values,
                                  std::vector<std::string>& texts) {
  TDbError error;
  const TServerResult result = Run(sql, values, error);
  if (!result)
    return error;
  for (int row = 0; row < PQntuples(result.get()); ++row)
    texts.emplace_back(PQgetvalue(result.get(), row, 0), static_cast<std::size_t>(PQgetlength(result.get(), row, 0)));
  return {};
}

void TServerConnection::Forget() {
  PQclear(PQexec(Connection, "DEALLOCATE ALL"));
  Prepared.clear();
}

TDbError TServerConnection::Listen(std::string_view channel) {
  const std::string command = "LISTEN " + ServerIdentifier(channel);
  Listening.push_back(command);
  return Command(command);
}

int TServerConnection::Descriptor() const {
  return PQstatus(Connection) == CONNECTION_OK ? PQsocket(Connection) : -1;
}

std::vector<std::string> TServerConnection::TakeNotices() {
  std::vector<std::string> payloads;
  if (PQstatus(Connection) != CONNECTION_OK)
    return payloads;
  PQconsumeInput(Connection);
  const int own = PQbackendPID(Connection);
  while (PGnotify* notice = PQnotifies(Connection)) {
    if (notice->be_pid != own)
      payloads.emplace_back(notice->extra ? notice->extra : "");
    PQfreemem(notice);
  }
  return payloads;
}

TDbError TServerConnection::ErrorOf(const pg_result* result) const {
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  std::string detail = result ? PQresultErrorMessage(result) : "";
  if (detail.empty())
    detail = PQerrorMessage(Connection);
  detail = FirstLine(detail);
  if (PQstatus(Connection) != CONNECTION_OK)
    return {DbResult::ServerLost, Settings.Describe() + ": " + detail};
  const std::string code = state ? state : "";
  if (code == "23505")
    return {DbResult::DuplicateKey, detail};
  if (code == "53100")
    return {DbResult::DiskFull, detail};
  if (code == "53200")
    return {DbResult::OutOfMemory, detail};
  if (code == "55P03" || code == "40P01" || code == "40001")
    return {DbResult::TableInUse, detail};
  if (code == "25P02")
    return {DbResult::TransactionFailed, detail};
  if (code == "42501")
    return {DbResult::ReadOnly, detail};
  if (code == "3D000" || code == "3F000")
    return {DbResult::NoServerDatabase, detail};
  if (code.starts_with("08") || code.starts_with("57"))
    return {DbResult::ServerLost, Settings.Describe() + ": " + detail};
  if (code.starts_with("22"))
    return {DbResult::DamagedValue, detail};
  return {DbResult::InvalidRequest, detail};
}
