#pragma once

// One session with the database server (libpq). Every value goes to the
// server as a bound parameter, never inside the text of a statement.
// Statements are prepared once per session; a session that broke (the
// server stopped, the link died) is opened again before the next
// statement, unless a transaction was open on it: that one is lost, and
// whoever began it hears so.

#include "platform/dbkit/ResultCodes.h"
#include "platform/dbkit/ServerSettings.h"
#include "platform/dbkit/Statement.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct pg_conn;
struct pg_result;

// A result of libpq, cleared when it goes.
struct TServerResultDeleter {
  void operator()(pg_result* result) const;
};
using TServerResult = std::unique_ptr<pg_result, TServerResultDeleter>;

class TServerConnection {
public:
  static std::unique_ptr<TServerConnection> Open(const TServerSettings& settings, TDbError& error);
  ~TServerConnection();
  TServerConnection(const TServerConnection&) = delete;
  TServerConnection& operator=(const TServerConnection&) = delete;

  // Runs a statement ("?" or "$n" for the values) and answers its result,
  // or nothing and the error. Rows come in binary form.
  TServerResult Run(std::string_view sql, const std::vector<TSqlValue>& values, TDbError& error);
  // A statement that answers nothing the caller needs.
  TDbError Command(std::string_view sql, const std::vector<TSqlValue>& values = {});
  // The first value of every row of a query whose first column is a text
  // (rows come in binary form: the statement casts what is no text).
  TDbError Texts(std::string_view sql, const std::vector<TSqlValue>& values, std::vector<std::string>& texts);

  // Whether a transaction is open on the session (BEGIN ran, no COMMIT).
  bool InTransaction() const;
  // A statement of the open transaction failed: the server refuses the rest.
  bool TransactionFailed() const;
  // The session's process on the server (the sender of its own notices).
  int BackendPid() const;
  // Drops the prepared statements: a table's layout changed.
  void Forget();
  // Hears the notices of a channel, also on the sessions that replace this one.
  TDbError Listen(std::string_view channel);
  // Reads what the server sent meanwhile; the notices of other sessions
  // come back as their payloads.
  std::vector<std::string> TakeNotices();
  pg_conn* Handle() const { return Connection; }
  // The statements sent so far, each one round trip (preparing a statement
  // the session has not met adds its own, once): what the tests and
  // benchmarks count to keep a view's reads from growing with the data.
  std::uint64_t Statements() const { return StatementCount; }
  // The socket the server's notices arrive on; -1 while the connection is
  // down (a reconnection may bring another).
  int Descriptor() const;

  // The engine's error of a failed result, or of the session.
  TDbError ErrorOf(const pg_result* result) const;

private:
  explicit TServerConnection(pg_conn* connection, TServerSettings settings)
      : Connection(connection), Settings(std::move(settings)) {}
  // Opens the session again when it broke outside a transaction.
  bool EnsureOpen(TDbError& error);

  pg_conn* Connection = nullptr;
  TServerSettings Settings;
  struct TPrepared {
    std::string Name;
    std::vector<bool> Bytes;  // by parameter: a BYTEA
  };
  std::unordered_map<std::string, TPrepared> Prepared;  // by the statement's text
  // The LISTEN commands to give again on a new session.
  std::vector<std::string> Listening;
  bool LostInTransaction = false;
  std::uint64_t StatementCount = 0;
  friend class TServerStore;
};

// The error of a failed connection attempt, named for the user: the server
// not reachable, the authentication refused, the database missing.
TDbError ServerConnectError(const TServerSettings& settings, std::string_view libpqMessage);

// "?" placeholders as the server numbers them ("$1", "$2" ...); quoted
// texts stay as they are.
std::string ServerPlaceholders(std::string_view sql);
// A value as the server reads it in text form ("\x..." for bytes).
std::string ServerText(const TSqlValue& value);
// A name quoted for the server ("names.db" -> "\"names.db\"").
std::string ServerIdentifier(std::string_view name);
