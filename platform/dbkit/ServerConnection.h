#pragma once

// One session with the database server (libpq). Every value goes to the
// server as a bound parameter, never inside the text of a statement.
// Statements are prepared once per session; a session that broke (the
// server restarted, the link died) is found before its next statement, or
// at that statement's failure, and opened again for it with its settings
// and LISTENs, unless a transaction was open on it: that one is lost, and
// whoever began it hears so.
//
// No call waits on the server without limit: libpq is driven without
// blocking, and after each period of the answer timeout without an answer
// the wait policy is asked whether to wait on or to give up (the session
// is then dropped: a server that does not answer does not answer a cancel
// either).

#include "platform/basekit/WaitPolicy.h"
#include "platform/dbkit/ResultCodes.h"
#include "platform/dbkit/ServerSettings.h"
#include "platform/dbkit/Statement.h"

#include <chrono>
#include <functional>
#include <cstdint>
#include <memory>
#include <set>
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
  // A new session, connected and set up under the wait policy given (none:
  // within the connect timeout, the headless default).
  static std::unique_ptr<TServerConnection> Open(const TServerSettings& settings, TDbError& error,
                                                 const std::shared_ptr<TWaitPolicy>& policy = nullptr);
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
  // (than this one and those named) come back as their payloads.
  std::vector<std::string> TakeNotices(const std::set<int>& ownSessions = {});
  // libpq's session now (another after a reconnection; null while down).
  pg_conn* Handle() const { return Connection; }
  // Whether the session is up now, asking nothing of the server: one that
  // restarted or crashed closed the socket, which reads as ready, and
  // reading it finds the end, after the farewell the server may have sent
  // (a read takes what came; the next one meets the end).
  bool Up();
  // Whether the session is up: a session whose server went away (its
  // socket says so) is opened again now, outside a transaction.
  bool Alive(TDbError* error = nullptr);
  // Called after the session was opened again, before the statement that
  // found it broken runs on it.
  void OnReopened(std::function<void()> reopened) { Reopened = std::move(reopened); }
  // Who answers when the server is late; without one (or once it is gone)
  // the call gives up after DefaultPatience. While the policy's command is
  // given up, every call is refused at once, asking nothing of the server.
  void UseWaitPolicy(std::weak_ptr<TWaitPolicy> policy) { Policy = std::move(policy); }
  static constexpr std::chrono::milliseconds DefaultPatience{60000};
  // The attempts to open the session, the first one included: what the
  // tests count to see that a given-up command reaches the server no more.
  std::uint64_t Connects() const { return ConnectCount; }
  // A call of this session waits for the server's answer (another call
  // made meanwhile, from the window's events, is refused).
  bool Busy() const { return Exchanging; }
  // The statements sent so far, each one round trip (preparing a statement
  // the session has not met adds its own, once, uncounted): what the tests
  // and benchmarks count to keep a view's reads from growing with the data.
  std::uint64_t Statements() const { return StatementCount; }
  // The socket the server's notices arrive on; -1 while the connection is
  // down (a reconnection may bring another).
  int Descriptor() const;

  // The engine's error of a failed result, or of the session.
  TDbError ErrorOf(const pg_result* result) const;

private:
  explicit TServerConnection(pg_conn* connection, TServerSettings settings)
      : Connection(connection), Settings(std::move(settings)) {}
  // A new session of libpq. The server takes the link within the connect
  // timeout, or it is not reachable; then its answers are awaited as a
  // statement's are, the policy asked after each period (without a policy
  // the connect timeout bounds the whole).
  static pg_conn* Connect(const TServerSettings& settings, const std::shared_ptr<TWaitPolicy>& policy,
                          TDbError& error);
  // Refuses a call of a command that was given up (and says why).
  bool Refused(TDbError& error) const;
  // The session's settings on the server.
  TDbError Configure();
  // Opens the session again when it broke outside a transaction.
  bool EnsureOpen(TDbError& error);
  // A statement once: prepared (with values) or as it stands.
  TServerResult RunOnce(std::string_view sql, const std::vector<TSqlValue>* values, TDbError& error);
  // One round trip: `send` hands the request to libpq, and the answer is
  // awaited within the deadline. Nothing (and the error) when no answer
  // came; otherwise the first failed result, else the last.
  TServerResult Exchange(const std::function<int(pg_conn*)>& send, TDbError& error);
  // Waits for the socket within the answer timeout, asking the policy after
  // each period; false (and the error) when the call is given up.
  struct TExchangeStart {
    std::chrono::steady_clock::time_point Time;
    bool InTransaction = false;
  };
  bool Await(short events, const TExchangeStart& start, TDbError& error);
  // Ends the session at once (a given-up call).
  void Drop();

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
  bool Exchanging = false;
  std::function<void()> Reopened;
  std::weak_ptr<TWaitPolicy> Policy;
  std::uint64_t StatementCount = 0;
  std::uint64_t ConnectCount = 1;
  friend class TServerStore;
};

// A call given up because the server did not answer within its deadline.
TDbError ServerNoAnswerError(const TServerSettings& settings);

// The error of a failed connection attempt, named for the user: the server
// not reachable, the authentication refused, the database missing, no
// free connection left on the server.
TDbError ServerConnectError(const TServerSettings& settings, std::string_view libpqMessage);

// "?" placeholders as the server numbers them ("$1", "$2" ...); quoted
// texts stay as they are.
std::string ServerPlaceholders(std::string_view sql);
// A value as the server reads it in text form ("\x..." for bytes).
std::string ServerText(const TSqlValue& value);
// A name quoted for the server ("names.db" -> "\"names.db\"").
std::string ServerIdentifier(std::string_view name);
