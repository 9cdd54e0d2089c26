/*
 * Talks to a PostgreSQL server through libpq for the engine's network mode. Connect starts the
 * link without blocking and polls its socket, asking the wait policy whether to keep waiting each
 * time an answer period passes; Open then applies the session settings. Every request goes through
 * Exchange, which sends, flushes and collects results under the same waiting rules. RunOnce first
 * makes sure the link is up, reconnecting only outside a transaction, and prepares statements that
 * have values once per session, keyed by their SQL text. Run and Command retry once on a lost link
 * when no transaction was open, and ErrorOf maps libpq failures to the engine's result codes.
 */
#include "platform/dbkit/ServerConnection.h"

#include "platform/dbkit/Libpq.h"

#include <libpq-fe.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <poll.h>

// Lets TServerResult own a result and free it with PQclear when it is released.
void TServerResultDeleter::operator()(pg_result* result) const { PQclear(result); }

namespace {

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Keeps the text before the first newline; text that has no newline is kept whole.
std::string FirstLine(std::string_view text) {
  const std::size_t end = text.find('\n');
  return std::string(text.substr(0, end));
}

}  // namespace

// The order of the checks matters: refusals are tested before a missing database, and a message
// that matches none of them, such as "timeout expired", counts as an unreachable server. The
// detail is the server's description followed by the message's first line.
TDbError ServerConnectError(const TServerSettings& settings, std::string_view message) {
  const std::string where = settings.Describe() + ": " + FirstLine(message);
  // libpq names these failures only in its words; they are told apart by them.
  if (Contains(message, "authentication") || Contains(message, "password") || Contains(message, "no pg_hba.conf") ||
      Contains(message, "role \"") || Contains(message, "permission denied"))
    return {DbResult::ServerRefused, where};
  if (Contains(message, "database \"") && Contains(message, "does not exist"))
    return {DbResult::NoServerDatabase, where};
  // SQLSTATE 53300: every connection the server allows is taken.
  if (Contains(message, "too many clients") || Contains(message, "connection slots are reserved"))
    return {DbResult::ServerFull, where};
  return {DbResult::ServerUnreachable, where};
}

// Rewrites ? parameters as libpq's numbered $n, counting from 1, and leaves anything inside quotes
// alone; e.g. "a = ? AND b = '?' AND c = ?" becomes "a = $1 AND b = '?' AND c = $2". A doubled
// quote inside a string closes and reopens it, so its content stays untouched.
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
    // Infinities are spelt in the words PostgreSQL reads for them; %.17g gives enough significant
    // digits for a double to read back unchanged.
    if (std::isinf(*real))
      return *real > 0 ? "Infinity" : "-Infinity";
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", *real);
    return buffer;
  }
  if (const auto* text = std::get_if<std::string>(&value))
    return *text;
  // Bytes become bytea hex input: "\x" and then two lowercase digits per byte, high half first, so
  // the bytes 0x0A 0xFF give "\x0aff".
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
  // Any other value becomes empty text; RunOnce sends an empty value as a null pointer instead.
  return {};
}

// Quotes a name as an identifier and doubles each double quote inside it, so a"b becomes "a""b"
// and the name is used exactly as written, case included.
std::string ServerIdentifier(std::string_view name) {
  std::string out = "\"";
  for (const char c : name) {
    if (c == '"')
      out += '"';
    out += c;
  }
  return out + "\"";
}

namespace {

// The settings every session of the program gives the server.
constexpr std::array<const char*, 2> SessionSettings = {
    // A statement that waits longer than this for another session's lock is
    // refused as "in use", as a save on a local table is; none runs for ever.
    "SET lock_timeout = '3s'", "SET statement_timeout = '60s'"};

// Waits without an answer as long as the program waits with no one to ask.
class TBoundedWait final : public TWaitPolicy {
public:
  // Cancels once one more period would take the total wait past DefaultPatience; e.g. with a
  // patience of 10 s and a 3 s period it waits at 3 s (3+3) and 6 s (6+3) and cancels at 9 s (9+3
  // > 10).
  TAnswer Late(const TLate& late) override {
    return late.Waited + late.Period > TServerConnection::DefaultPatience ? TAnswer::Cancel : TAnswer::Wait;
  }
};

}  // namespace

TDbError ServerNoAnswerError(const TServerSettings& settings) {
  return {DbResult::ServerNoAnswer, settings.Describe() + " did not answer, and waiting for it was given up"};
}

pg_conn* TServerConnection::Connect(const TServerSettings& settings, const std::shared_ptr<TWaitPolicy>& policy,
                                    TDbError& error) {
  // When the user has already given up on the command, no new link is opened either.
  if (policy && policy->CommandGivenUp()) {
    error = ServerNoAnswerError(settings);
    return nullptr;
  }
  if (std::string missing; !Libpq::Load(missing)) {
    error = {DbResult::ServerUnreachable, missing};
    return nullptr;
  }
  // keys stays alive for the whole call because names and values only point into its strings; both
  // arrays end with a null pointer, as PQconnectStartParams requires.
  const auto keys = settings.ConnectionKeys();
  std::vector<const char*> names, values;
  for (const auto& [key, value] : keys) {
    names.push_back(key.c_str());
    values.push_back(value.c_str());
  }
  names.push_back(nullptr);
  values.push_back(nullptr);
  // libpq honours connect_timeout only when it blocks; driven without
  // blocking, the same bound is kept here for the link itself.
  pg_conn* connection = PQconnectStartParams(names.data(), values.data(), 0);
  if (!connection) {
    error = {DbResult::OutOfMemory, "libpq"};
    return nullptr;
  }
  using std::chrono::milliseconds;
  const auto begun = std::chrono::steady_clock::now();
  // The link deadline is at least one second, so a ConnectTimeoutS of 0 or less still allows 1 s.
  const milliseconds linkTimeout = std::chrono::seconds(std::max(1, settings.ConnectTimeoutS));
  const auto linkDeadline = begun + linkTimeout;
  // A server that took the link and says nothing is late as with any
  // answer: the user is asked after each period, as during a statement.
  const milliseconds period = policy ? milliseconds(std::max(1, settings.AnswerTimeoutMs)) : linkTimeout;
  auto nextQuestion = begun + period;
  // A nonblocking libpq connect begins by waiting for the socket to become writable, hence this
  // starting state.
  PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
  while (PQstatus(connection) != CONNECTION_BAD && polling != PGRES_POLLING_OK && polling != PGRES_POLLING_FAILED) {
    // While the socket is still being linked, the wait ends at the link deadline or the next
    // question, whichever comes first; once linked, only questions end it. Without a policy the
    // period equals the link timeout, so the first question falls on the deadline and gives up at
    // once.
    const bool linking = PQstatus(connection) == CONNECTION_STARTED;
    const auto until = linking ? std::min(linkDeadline, nextQuestion) : nextQuestion;
    const auto left =
        std::chrono::duration_cast<milliseconds>(until - std::chrono::steady_clock::now()).count();
    pollfd socket{PQsocket(connection), static_cast<short>(polling == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
    // When the time is already past, nothing is polled and the case is handled like a timeout.
    const int ready = left > 0 ? ::poll(&socket, 1, static_cast<int>(left)) : 0;
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready > 0) {
      polling = PQconnectPoll(connection);
      continue;
    }
    const auto now = std::chrono::steady_clock::now();
    // A poll failure other than an interruption gives up at once, as does a link still unmade at
    // its deadline.
    bool givenUp = ready < 0 || (linking && now >= linkDeadline);
    if (!givenUp && now >= nextQuestion) {
      const auto waited = std::chrono::duration_cast<milliseconds>(now - begun);
      givenUp = !policy || policy->Ask({PQsocket(connection), waited, period}) == TWaitPolicy::TAnswer::Cancel;
      // The next question is counted from when this one was due, not from the answer, so a slow
      // answer can make the next question due at once.
      nextQuestion += period;
    }
    if (givenUp) {
      // A server that took the link and says nothing is hung, not absent.
      error = PQstatus(connection) != CONNECTION_STARTED ? ServerNoAnswerError(settings)
                                                          : ServerConnectError(settings, "timeout expired");
      PQfinish(connection);
      return nullptr;
    }
  }
  // A failure libpq reports during the handshake is classed by its message.
  if (PQstatus(connection) != CONNECTION_OK) {
    error = ServerConnectError(settings, PQerrorMessage(connection));
    PQfinish(connection);
    return nullptr;
  }
  // From here on sends do not block; Exchange flushes and waits on the socket itself.
  PQsetnonblocking(connection, 1);
  return connection;
}

std::unique_ptr<TServerConnection> TServerConnection::Open(const TServerSettings& settings, TDbError& error,
                                                           const std::shared_ptr<TWaitPolicy>& policy) {
  pg_conn* connection = Connect(settings, policy, error);
  if (!connection)
    return nullptr;
  std::unique_ptr<TServerConnection> opened(new TServerConnection(connection, settings));
  opened->UseWaitPolicy(policy);
  // A session whose settings fail is not handed out, and the unique_ptr closes its link on return.
  if ((error = opened->Configure()))
    return nullptr;
  return opened;
}

// The policy is held weakly; if none is left, or the one left has not given up, nothing is
// refused.
bool TServerConnection::Refused(TDbError& error) const {
  const std::shared_ptr<TWaitPolicy> policy = Policy.lock();
  if (!policy || !policy->CommandGivenUp())
    return false;
  error = ServerNoAnswerError(Settings);
  return true;
}

TDbError TServerConnection::Configure() {
  for (const char* setting : SessionSettings)
    if (TDbError error = Command(setting))
      return error;
  return {};
}

TServerConnection::~TServerConnection() { PQfinish(Connection); }

// Closes the link at once and clears the handle, so later status checks find no working connection
// and EnsureOpen makes a new one.
void TServerConnection::Drop() {
  PQfinish(Connection);
  Connection = nullptr;
}

// Reads what the server has sent, without waiting and at most four times, so a closed link shows
// up in the status before a statement is sent. Nothing is read during an exchange, whose answer
// Exchange collects itself. A failed read on a link still marked OK drops it.
bool TServerConnection::Up() {
  for (int reads = 0; reads < 4 && PQstatus(Connection) == CONNECTION_OK && !Exchanging; ++reads) {
    pollfd socket{PQsocket(Connection), POLLIN, 0};
    if (::poll(&socket, 1, 0) <= 0)
      break;
    if (!PQconsumeInput(Connection) && PQstatus(Connection) == CONNECTION_OK)
      Drop();
  }
  return PQstatus(Connection) == CONNECTION_OK;
}

bool TServerConnection::Alive(TDbError* error) {
  TDbError failure;
  const bool alive = EnsureOpen(failure);
  if (error)
    *error = failure;
  return alive;
}

// wasInTransaction is read before Up, because Up may drop the link and a dropped link no longer
// reports a transaction.
bool TServerConnection::EnsureOpen(TDbError& error) {
  const bool wasInTransaction = InTransaction();
  if (Up() && !LostInTransaction)
    return true;
  // A transaction cannot carry over to a new session, so once it is marked lost this call fails
  // with ServerLost instead of reconnecting into a session that lacks the earlier work.
  if (LostInTransaction || wasInTransaction) {
    LostInTransaction = true;
    error = {DbResult::ServerLost, "The transaction was lost with the link to the server."};
    return false;
  }
  if (Refused(error))
    return false;
  ++ConnectCount;
  // ConnectCount counts attempts, failed ones included; the new link is made before the old handle
  // is closed, so on failure the old handle stays in place.
  pg_conn* fresh = Connect(Settings, Policy.lock(), error);
  if (!fresh)
    return false;
  PQfinish(Connection);
  Connection = fresh;
  // Prepared names belong to the old session, so the cache is emptied; the settings and every
  // LISTEN are then run again on the new session before Reopened is told.
  Prepared.clear();
  if ((error = Configure()))
    return false;
  for (const std::string& listen : Listening)
    if ((error = Command(listen)))
      return false;
  if (Reopened)
    Reopened();
  return true;
}

// A command under way (ACTIVE) and a failed transaction both count as being inside one.
bool TServerConnection::InTransaction() const {
  const PGTransactionStatusType status = PQtransactionStatus(Connection);
  return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

bool TServerConnection::TransactionFailed() const { return PQtransactionStatus(Connection) == PQTRANS_INERROR; }

int TServerConnection::BackendPid() const { return PQbackendPID(Connection); }

// Waits for the socket in periods of AnswerTimeoutMs; after each silent period the policy, or
// TBoundedWait when there is none, decides whether to go on. Any other outcome drops the link with
// ServerNoAnswer and, if a transaction was open when the exchange began, marks it lost.
bool TServerConnection::Await(short events, const TExchangeStart& start, TDbError& error) {
  const std::chrono::milliseconds period{std::max(1, Settings.AnswerTimeoutMs)};
  for (;;) {
    pollfd socket{PQsocket(Connection), events, 0};
    const int ready = ::poll(&socket, 1, static_cast<int>(period.count()));
    if (ready > 0)
      return true;
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready == 0) {
      const auto waited =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start.Time);
      const TWaitPolicy::TLate late{socket.fd, waited, period};
      const std::shared_ptr<TWaitPolicy> policy = Policy.lock();
      const TWaitPolicy::TAnswer answer = policy ? policy->Ask(late) : TBoundedWait().Late(late);
      if (answer == TWaitPolicy::TAnswer::Wait)
        continue;
    }
    error = ServerNoAnswerError(Settings);
    Drop();
    if (start.InTransaction)
      LostInTransaction = true;
    return false;
  }
}

// Carries one request from sending to its last result; only one may run at a time, and TDone
// clears the flag on every return.
TServerResult TServerConnection::Exchange(const std::function<int(pg_conn*)>& send, TDbError& error) {
  if (Exchanging) {
    error = {DbResult::InvalidRequest, "The server is still answering an earlier request."};
    return nullptr;
  }
  Exchanging = true;
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{Exchanging};
  // While a statement runs libpq counts the session as in a transaction:
  // whether one was open is known before.
  const TExchangeStart start{std::chrono::steady_clock::now(), InTransaction()};
  if (!send(Connection)) {
    error = ErrorOf(nullptr);
    return nullptr;
  }
  for (;;) {
    // PQflush returns 1 while data is still unsent; the wait also watches for input and consumes
    // it, so libpq can keep taking the server's replies while it sends.
    const int flushed = PQflush(Connection);
    if (flushed == 0)
      break;
    if (flushed < 0 || !Await(POLLIN | POLLOUT, start, error) || !PQconsumeInput(Connection)) {
      if (!error)
        error = ErrorOf(nullptr);
      return nullptr;
    }
  }
  TServerResult failed, last;
  for (;;) {
    while (PQisBusy(Connection))
      if (!Await(POLLIN, start, error) || !PQconsumeInput(Connection)) {
        if (!error)
          error = ErrorOf(nullptr);
        return nullptr;
      }
    // Results are read until libpq has none left, which it requires before the next request; the
    // first failed result wins over any later success, and otherwise the last success is kept.
    TServerResult result(PQgetResult(Connection));
    if (!result)
      break;
    const ExecStatusType status = PQresultStatus(result.get());
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY)
      last = std::move(result);
    else if (!failed)
      failed = std::move(result);
  }
  if (failed)
    return failed;
  // No result at all counts as a failure and carries libpq's own message.
  if (!last)
    error = ErrorOf(nullptr);
  return last;
}

TServerResult TServerConnection::RunOnce(std::string_view sql, const std::vector<TSqlValue>* values,
                                         TDbError& error) {
  // A command given up asks the server nothing more, not even whether it is there.
  if (Refused(error) || !EnsureOpen(error))
    return nullptr;
  const bool wasInTransaction = InTransaction();
  // failedWith keeps an error already set, such as ServerNoAnswer from Await, and marks the
  // transaction lost when the link broke during one.
  const auto failedWith = [&](const pg_result* result) {
    if (!error)
      error = ErrorOf(result);
    if (wasInTransaction && PQstatus(Connection) != CONNECTION_OK)
      LostInTransaction = true;
    return nullptr;
  };
  if (!values) {
    // Commands without values (BEGIN, COMMIT, SET ...) need no preparing.
    const std::string text(sql);
    ++StatementCount;
    TServerResult result = Exchange([&text](pg_conn* c) { return PQsendQuery(c, text.c_str()); }, error);
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
      return failedWith(result.get());
    return result;
  }
  const std::string key(sql);
  auto prepared = Prepared.find(key);
  if (prepared == Prepared.end()) {
    // Names follow the cache size, so a session's first statement is h1 and the next h2; the cache
    // is emptied with each session, so the names start again with it.
    const std::string name = "h" + std::to_string(Prepared.size() + 1);
    const std::string text = ServerPlaceholders(sql);
    TServerResult made = Exchange(
        [&](pg_conn* c) { return PQsendPrepare(c, name.c_str(), text.c_str(), 0, nullptr); }, error);
    if (!made || PQresultStatus(made.get()) != PGRES_COMMAND_OK)
      return failedWith(made.get());
    // The types the server gave the parameters: bytes bound to a BYTEA
    // parameter go as its hex form, whatever the engine calls them.
    TServerResult described = Exchange([&](pg_conn* c) { return PQsendDescribePrepared(c, name.c_str()); }, error);
    if (!described)
      return failedWith(nullptr);
    TPrepared entry{name, {}};
    // When describing ends in an error status, the entry records no types and every value goes as
    // text; type 17 is bytea.
    if (PQresultStatus(described.get()) == PGRES_COMMAND_OK)
      for (int i = 0; i < PQnparams(described.get()); ++i)
        entry.Bytes.push_back(PQparamtype(described.get(), i) == 17);
    prepared = Prepared.emplace(key, std::move(entry)).first;
  }
  std::vector<std::string> texts;
  std::vector<const char*> parameters;
  texts.reserve(values->size());
  // A text value bound to a bytea parameter is sent as the hex form of its bytes; every other
  // value goes through ServerText as it is.
  for (std::size_t i = 0; i < values->size(); ++i) {
    const auto* text = std::get_if<std::string>(&(*values)[i]);
    const bool bytes = i < prepared->second.Bytes.size() && prepared->second.Bytes[i];
    texts.push_back(bytes && text ? ServerText(TSqlBlob{*text}) : ServerText((*values)[i]));
  }
  for (std::size_t i = 0; i < values->size(); ++i)
    parameters.push_back(std::holds_alternative<std::monostate>((*values)[i]) ? nullptr : texts[i].c_str());
  const std::string& name = prepared->second.Name;
  ++StatementCount;
  TServerResult result = Exchange(
      [&](pg_conn* c) {
        // Parameters go as text (no formats are given) and results are asked for in binary (the
        // final 1).
        return PQsendQueryPrepared(c, name.c_str(), static_cast<int>(parameters.size()), parameters.data(), nullptr,
                                   nullptr, 1);
      },
      error);
  if (!result)
    return failedWith(nullptr);
  const ExecStatusType status = PQresultStatus(result.get());
  // The statement is run again only outside a transaction, where a failed statement has undone
  // nothing; Forget deallocates every statement first, so all of them are prepared afresh.
  if (status == PGRES_FATAL_ERROR && !wasInTransaction && PQstatus(Connection) == CONNECTION_OK &&
      std::string_view(PQresultErrorMessage(result.get())).find("cached plan must not change result type") !=
          std::string_view::npos) {
    // Another workstation brought the table to a newer layout: the
    // statement is prepared again for it.
    Forget();
    return RunOnce(sql, values, error);
  }
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
    return failedWith(result.get());
  return result;
}

TServerResult TServerConnection::Run(std::string_view sql, const std::vector<TSqlValue>& values, TDbError& error) {
  // Counting an already lost transaction as open keeps the retry from hiding the loss.
  const bool wasInTransaction = InTransaction() || LostInTransaction;
  TServerResult result = RunOnce(sql, &values, error);
  // A link that died unseen fails its first statement; outside a
  // transaction nothing of it stayed on the server, and it runs once more
  // on a new session.
  if (!result && !wasInTransaction && error.Code == DbResult::ServerLost && !Exchanging) {
    // The first error is cleared, so only the second attempt's outcome is reported.
    error = {};
    result = RunOnce(sql, &values, error);
  }
  return result;
}

// With values the statement goes through Run and is prepared; without values it is sent as plain
// text, with the same single retry on a lost link.
TDbError TServerConnection::Command(std::string_view sql, const std::vector<TSqlValue>& values) {
  TDbError error;
  if (!values.empty()) {
    Run(sql, values, error);
    return error;
  }
  const bool wasInTransaction = InTransaction() || LostInTransaction;
  if (!RunOnce(sql, nullptr, error) && !wasInTransaction && error.Code == DbResult::ServerLost && !Exchanging) {
    error = {};
    RunOnce(sql, nullptr, error);
  }
  return error;
}

// Appends the first column of every row to texts without clearing it first; the length comes from
// libpq, so zero bytes survive.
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

// DEALLOCATE ALL runs only on a working link, but the cache is emptied either way.
void TServerConnection::Forget() {
  if (PQstatus(Connection) == CONNECTION_OK)
    Command("DEALLOCATE ALL");
  Prepared.clear();
}

// The LISTEN is recorded before it runs, so EnsureOpen repeats it on any new session even when
// this run fails; a channel already recorded is not sent again.
TDbError TServerConnection::Listen(std::string_view channel) {
  const std::string command = "LISTEN " + ServerIdentifier(channel);
  if (std::find(Listening.begin(), Listening.end(), command) != Listening.end())
    return {};
  Listening.push_back(command);
  return Command(command);
}

// Returns -1 when there is no working link, so callers do not wait on a closed socket.
int TServerConnection::Descriptor() const {
  return PQstatus(Connection) == CONNECTION_OK ? PQsocket(Connection) : -1;
}

// Drops notifications raised by this session or by any process id in ownSessions, so only other
// workstations are heard; each notice is freed after its payload is copied, and nothing is read
// during an exchange.
std::vector<std::string> TServerConnection::TakeNotices(const std::set<int>& ownSessions) {
  std::vector<std::string> payloads;
  if (PQstatus(Connection) != CONNECTION_OK || Exchanging)
    return payloads;
  PQconsumeInput(Connection);
  const int own = PQbackendPID(Connection);
  while (PGnotify* notice = PQnotifies(Connection)) {
    if (notice->be_pid != own && !ownSessions.contains(notice->be_pid))
      payloads.emplace_back(notice->extra ? notice->extra : "");
    PQfreemem(notice);
  }
  return payloads;
}

// Without a result, the connection's last message is used instead; a broken link overrides any
// SQLSTATE and gives ServerLost with the server's description.
TDbError TServerConnection::ErrorOf(const pg_result* result) const {
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  std::string detail = result ? PQresultErrorMessage(result) : "";
  if (detail.empty())
    detail = PQerrorMessage(Connection);
  detail = FirstLine(detail);
  if (PQstatus(Connection) != CONNECTION_OK)
    return {DbResult::ServerLost, Settings.Describe() + ": " + detail};
  const std::string code = state ? state : "";
  // These are PostgreSQL SQLSTATE codes: 23505 unique violation, 53100 disk full, 53200 out of
  // memory, 53300 too many connections.
  if (code == "23505")
    return {DbResult::DuplicateKey, detail};
  if (code == "53100")
    return {DbResult::DiskFull, detail};
  if (code == "53200")
    return {DbResult::OutOfMemory, detail};
  if (code == "53300")
    return {DbResult::ServerFull, Settings.Describe() + ": " + detail};
  // Lock not available, deadlock and serialization failure all read as "in use"; 25P02 is a
  // statement sent inside a transaction that has already failed.
  if (code == "55P03" || code == "40P01" || code == "40001")
    return {DbResult::TableInUse, detail};
  if (code == "25P02")
    return {DbResult::TransactionFailed, detail};
  // 42501 is insufficient privilege; 3D000 and 3F000 name an unknown database or schema.
  if (code == "42501")
    return {DbResult::ReadOnly, detail};
  if (code == "3D000" || code == "3F000")
    return {DbResult::NoServerDatabase, detail};
  // Classes 08 (connection exception) and 57 (operator intervention) mean the session is gone,
  // class 22 is a data exception, and any other code is taken as a request outside the contract.
  if (code.starts_with("08") || code.starts_with("57"))
    return {DbResult::ServerLost, Settings.Describe() + ": " + detail};
  if (code.starts_with("22"))
    return {DbResult::DamagedValue, detail};
  return {DbResult::InvalidRequest, detail};
}
