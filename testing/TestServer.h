#pragma once

// The database server of the tests of the network mode: the throwaway
// server that scripts/test.sh starts (scripts/throwaway-server.sh),
// reached as libpq's environment says (PGHOST, PGUSER, PGDATABASE). Each
// test works in a folder of its own there, removed when it ends.

#include "platform/dbkit/ServerSettings.h"

#include <string>

// Whether a server answers; when HALVETRA_REQUIRE_SERVER is set, its
// absence fails the test rather than skipping it.
bool TestServerAvailable();
bool TestServerRequired();

// For a fixture's SetUp: skips the running test when no server answers, or
// fails it when one is required. The caller returns when the test was
// skipped or failed (IsSkipped, HasFatalFailure).
void RequireTestServer();

// How long a test's own connection (its folder made or dropped, a count
// for its checks, a session holding a table) waits to be let in: longer
// than a loaded machine ever keeps a server's answer, since a fixture that
// gives up tests nothing. The program's sessions under test keep their own
// short timeouts.
inline constexpr int FixtureConnectTimeoutS = 60;

// The settings of the tests' server: libpq's environment.
TServerSettings TestServerSettings();

// A new, empty folder on the server ("server:test-<pid>-<n>"), removed with
// everything in it when this object goes.
class TTestServerFolder {
public:
  TTestServerFolder();
  ~TTestServerFolder();
  TTestServerFolder(const TTestServerFolder&) = delete;
  TTestServerFolder& operator=(const TTestServerFolder&) = delete;
  const std::string& Location() const { return Folder; }

private:
  std::string Folder;
};

// Runs one statement on the server as its administrator would (the test's
// own view of the tables, not the engine's); answers the first value of
// the first row, or "" and fails the test.
std::string ServerQuery(const std::string& sql);
