#include "testing/TestServer.h"

#include "platform/dbkit/ServerStore.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <unistd.h>

namespace {

PGconn* Administrator() {
  PGconn* connection = PQconnectdb(("connect_timeout=" + std::to_string(FixtureConnectTimeoutS)).c_str());
  if (PQstatus(connection) != CONNECTION_OK) {
    PQfinish(connection);
    return nullptr;
  }
  return connection;
}

}  // namespace

bool TestServerRequired() {
  const char* required = std::getenv("HALVETRA_REQUIRE_SERVER");
  return required && *required && std::string(required) != "0";
}

bool TestServerAvailable() {
  PGconn* connection = Administrator();
  PQfinish(connection);
  return connection != nullptr;
}

void RequireTestServer() {
  if (TestServerAvailable())
    return;
  if (TestServerRequired())
    FAIL() << "No database server answers (PGHOST=" << (std::getenv("PGHOST") ? std::getenv("PGHOST") : "") << ").";
  GTEST_SKIP() << "No database server answers: start one with scripts/throwaway-server.sh.";
}

TServerSettings TestServerSettings() {
  TServerSettings settings;
  settings.ConnectTimeoutS = 3;
  return settings;
}

TTestServerFolder::TTestServerFolder() {
  static int count = 0;
  Folder = std::string(ServerFolder::Prefix) + "test-" + std::to_string(::getpid()) + "-" + std::to_string(++count);
  TServerSettings settings = TestServerSettings();
  settings.ConnectTimeoutS = FixtureConnectTimeoutS;
  const TDbError error = TServerStore::CreateFolder(settings, Folder);
  EXPECT_FALSE(error) << error.Detail;
}

TTestServerFolder::~TTestServerFolder() {
  PGconn* connection = Administrator();
  if (!connection)
    return;
  const std::string schema = ServerFolder::Name(Folder);
  // The name is the test's own ("test-<pid>-<n>"): quoting it is enough.
  PGresult* result = PQexec(connection, ("DROP SCHEMA IF EXISTS \"" + schema + "\" CASCADE").c_str());
  PQclear(result);
  PQfinish(connection);
}

std::string ServerQuery(const std::string& sql) {
  PGconn* connection = Administrator();
  if (!connection) {
    ADD_FAILURE() << "no server";
    return {};
  }
  PGresult* result = PQexec(connection, sql.c_str());
  std::string value;
  if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0)
    value = PQgetvalue(result, 0, 0);
  else if (PQresultStatus(result) != PGRES_COMMAND_OK && PQresultStatus(result) != PGRES_TUPLES_OK)
    ADD_FAILURE() << sql << ": " << PQresultErrorMessage(result);
  PQclear(result);
  PQfinish(connection);
  return value;
}
