#pragma once

// A database server of one test's own, for the faults a server meets on a
// working day: a routine restart, a crash, a hang. It is a new cluster in
// a temporary folder (scripts/throwaway-server.sh), reached over a socket
// there, removed when the object goes; a hung cluster is always let go on
// first (SIGCONT), whatever the test did.

#include "platform/dbkit/ServerSettings.h"

#include <string>
#include <sys/types.h>
#include <vector>

class TTestCluster {
public:
  // The cluster allows `maxConnections` sessions (none reserved for its
  // administrator, so that the program meets the limit itself); `settings`
  // are more of the server's own ("log_statement=all"), one each.
  explicit TTestCluster(int maxConnections = 40, std::vector<std::string> settings = {});
  ~TTestCluster();
  TTestCluster(const TTestCluster&) = delete;
  TTestCluster& operator=(const TTestCluster&) = delete;

  // Whether the cluster runs; why not in Failure.
  bool Running() const { return Failure.empty(); }
  const std::string& Why() const { return Failure; }
  const std::string& Folder() const { return Path; }
  // The program's settings for it.
  TServerSettings Settings() const;
  // The same with the fixture's patient connect timeout, for a test's own
  // set-up (its folders), which must not fail on a loaded machine.
  TServerSettings FixtureSettings() const;

  // A statement as its administrator runs it: the first value of the
  // first row, or "" (the failure in `error` when given).
  std::string Query(const std::string& sql, std::string* error = nullptr) const;

  // The statements the server received so far, as its log names them:
  // with "log_statement=all", every simple query (BEGIN, COMMIT, SET ...)
  // and every execution of a prepared statement, whichever session sent
  // it. A statement is logged before it runs, so one whose answer came is
  // in the log already.
  std::size_t StatementsLogged() const;

  // pg_ctl restart -m fast: every session is ended, the server back at once.
  bool Restart();
  // pg_ctl stop -m immediate, then start: the sessions die without a word.
  bool Crash();
  // Every process of the cluster stopped (SIGSTOP): it takes connections
  // and answers nothing. Resume lets them go on.
  bool Hang();
  void Resume();
  bool Hung() const { return !Stopped.empty(); }

private:
  // Runs a command of the server's programs as the cluster's owner.
  bool RunAsOwner(const std::string& program, const std::string& arguments);
  std::string ServerOptions() const;
  std::string LogPath() const;
  std::vector<pid_t> Processes() const;

  std::string Path;
  std::string BinFolder;
  int MaxConnections = 40;
  std::vector<std::string> ExtraSettings;
  std::string Failure;
  std::vector<pid_t> Stopped;
};
