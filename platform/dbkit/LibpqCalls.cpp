// The libpq calls of the engine, defined here with libpq's own names and
// hidden inside this library: the engine's code calls them as usual, and
// each finds the real call in libpq, loaded at the first one. Nothing but
// an opened connection reaches a call other than the connecting ones, and
// TServerConnection::Connect loads the library first and names a failure.

#include "platform/dbkit/Libpq.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

// Everything libpq's header declares is hidden here, so that these
// definitions stay inside this library and never stand in for the real
// library's calls in a program that links it itself.
#pragma GCC visibility push(hidden)
#include <libpq-fe.h>

namespace {

// The library is loaded once per process and stays (RTLD_NODELETE), as
// the dynamic loader would have kept it.
void*& Handle() {
  static void* handle = nullptr;
  return handle;
}

template <typename TCall>
TCall Resolve(const char* name) {
  std::string error;
  void* const symbol = Libpq::Load(error) ? ::dlsym(Handle(), name) : nullptr;
  if (!symbol) {
    // Only a connection opens the way to these calls, and it loaded the
    // library: a call that cannot be bound is a fault of the program.
    std::fprintf(stderr, "libpq: %s\n", error.empty() ? name : error.c_str());
    std::abort();
  }
  return reinterpret_cast<TCall>(symbol);
}

// The real call of the definition `Own`, bound once.
template <auto Own>
decltype(Own) Real(const char* name) {
  static const decltype(Own) real = Resolve<decltype(Own)>(name);
  return real;
}

}  // namespace

bool Libpq::Load(std::string& error) {
  if (Handle())
    return true;
  const char* const named = std::getenv(FileOverride);
  const std::string file = named && *named ? named : FileName;
  void* const handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle) {
    const char* const why = ::dlerror();
    error = "The PostgreSQL client library " + file + " could not be loaded" + (why ? std::string(": ") + why : "");
    return false;
  }
  Handle() = handle;
  return true;
}

extern "C" {

PGconn* PQconnectdbParams(const char* const* keywords, const char* const* values, int expandDbname) {
  return Real<&PQconnectdbParams>("PQconnectdbParams")(keywords, values, expandDbname);
}
PGconn* PQconnectStartParams(const char* const* keywords, const char* const* values, int expandDbname) {
  return Real<&PQconnectStartParams>("PQconnectStartParams")(keywords, values, expandDbname);
}
PostgresPollingStatusType PQconnectPoll(PGconn* connection) {
  return Real<&PQconnectPoll>("PQconnectPoll")(connection);
}
int PQsetnonblocking(PGconn* connection, int arg) {
  return Real<&PQsetnonblocking>("PQsetnonblocking")(connection, arg);
}
int PQflush(PGconn* connection) { return Real<&PQflush>("PQflush")(connection); }
int PQisBusy(PGconn* connection) { return Real<&PQisBusy>("PQisBusy")(connection); }
PGresult* PQgetResult(PGconn* connection) { return Real<&PQgetResult>("PQgetResult")(connection); }
int PQsendQuery(PGconn* connection, const char* query) {
  return Real<&PQsendQuery>("PQsendQuery")(connection, query);
}
int PQsendPrepare(PGconn* connection, const char* name, const char* query, int count, const Oid* types) {
  return Real<&PQsendPrepare>("PQsendPrepare")(connection, name, query, count, types);
}
int PQsendQueryPrepared(PGconn* connection, const char* name, int count, const char* const* values,
                        const int* lengths, const int* formats, int resultFormat) {
  return Real<&PQsendQueryPrepared>("PQsendQueryPrepared")(connection, name, count, values, lengths, formats,
                                                           resultFormat);
}
int PQsendDescribePrepared(PGconn* connection, const char* name) {
  return Real<&PQsendDescribePrepared>("PQsendDescribePrepared")(connection, name);
}
void PQfinish(PGconn* connection) { Real<&PQfinish>("PQfinish")(connection); }
void PQreset(PGconn* connection) { Real<&PQreset>("PQreset")(connection); }
ConnStatusType PQstatus(const PGconn* connection) { return Real<&PQstatus>("PQstatus")(connection); }
PGTransactionStatusType PQtransactionStatus(const PGconn* connection) {
  return Real<&PQtransactionStatus>("PQtransactionStatus")(connection);
}
char* PQerrorMessage(const PGconn* connection) { return Real<&PQerrorMessage>("PQerrorMessage")(connection); }
int PQsocket(const PGconn* connection) { return Real<&PQsocket>("PQsocket")(connection); }
int PQbackendPID(const PGconn* connection) { return Real<&PQbackendPID>("PQbackendPID")(connection); }
int PQconsumeInput(PGconn* connection) { return Real<&PQconsumeInput>("PQconsumeInput")(connection); }
PGnotify* PQnotifies(PGconn* connection) { return Real<&PQnotifies>("PQnotifies")(connection); }
void PQfreemem(void* memory) { Real<&PQfreemem>("PQfreemem")(memory); }

PGresult* PQexec(PGconn* connection, const char* query) { return Real<&PQexec>("PQexec")(connection, query); }
PGresult* PQprepare(PGconn* connection, const char* name, const char* query, int count, const Oid* types) {
  return Real<&PQprepare>("PQprepare")(connection, name, query, count, types);
}
PGresult* PQexecPrepared(PGconn* connection, const char* name, int count, const char* const* values,
                         const int* lengths, const int* formats, int resultFormat) {
  return Real<&PQexecPrepared>("PQexecPrepared")(connection, name, count, values, lengths, formats, resultFormat);
}
PGresult* PQdescribePrepared(PGconn* connection, const char* name) {
  return Real<&PQdescribePrepared>("PQdescribePrepared")(connection, name);
}

void PQclear(PGresult* result) { Real<&PQclear>("PQclear")(result); }
ExecStatusType PQresultStatus(const PGresult* result) { return Real<&PQresultStatus>("PQresultStatus")(result); }
char* PQresultErrorMessage(const PGresult* result) {
  return Real<&PQresultErrorMessage>("PQresultErrorMessage")(result);
}
char* PQresultErrorField(const PGresult* result, int field) {
  return Real<&PQresultErrorField>("PQresultErrorField")(result, field);
}
int PQntuples(const PGresult* result) { return Real<&PQntuples>("PQntuples")(result); }
int PQnfields(const PGresult* result) { return Real<&PQnfields>("PQnfields")(result); }
char* PQfname(const PGresult* result, int column) { return Real<&PQfname>("PQfname")(result, column); }
Oid PQftype(const PGresult* result, int column) { return Real<&PQftype>("PQftype")(result, column); }
int PQnparams(const PGresult* result) { return Real<&PQnparams>("PQnparams")(result); }
Oid PQparamtype(const PGresult* result, int parameter) {
  return Real<&PQparamtype>("PQparamtype")(result, parameter);
}
char* PQgetvalue(const PGresult* result, int row, int column) {
  return Real<&PQgetvalue>("PQgetvalue")(result, row, column);
}
int PQgetlength(const PGresult* result, int row, int column) {
  return Real<&PQgetlength>("PQgetlength")(result, row, column);
}
int PQgetisnull(const PGresult* result, int row, int column) {
  return Real<&PQgetisnull>("PQgetisnull")(result, row, column);
}

}  // extern "C"

#pragma GCC visibility pop
