#include "testing/TestCluster.h"

#include "testing/TestServer.h"

#include <libpq-fe.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <unistd.h>

namespace {

std::string FindBinFolder() {
  if (const char* bin = std::getenv("PG_BINDIR"); bin && *bin)
    return bin;
  std::string found;
  std::error_code ec;
  for (const auto& version : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
    if (std::filesystem::exists(version.path() / "bin" / "initdb", ec))
      found = (version.path() / "bin").string();
  return found;
}

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text)
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

TTestCluster::TTestCluster(int maxConnections, std::vector<std::string> settings)
    : BinFolder(FindBinFolder()), MaxConnections(maxConnections), ExtraSettings(std::move(settings)) {
  char folder[] = "/tmp/halvetra-cluster.XXXXXX";
  if (!::mkdtemp(folder)) {
    Failure = "no temporary folder";
    return;
  }
  Path = folder;
  if (BinFolder.empty()) {
    Failure = "no PostgreSQL server programs";
    return;
  }
  const std::string script = std::string(HALVETRA_SOURCE_DIR) + "/scripts/throwaway-server.sh";
  if (std::system((Quoted(script) + " start " + Quoted(Path) + " >/dev/null 2>&1").c_str()) != 0) {
    Failure = "the cluster did not start in " + Path;
    return;
  }
  // The script's own limit gives way to the test's.
  if (!RunAsOwner("pg_ctl", "--pgdata=" + Quoted(Path + "/data") + " --wait --silent --mode=fast --log=" +
                                Quoted(LogPath()) + " -o " + Quoted(ServerOptions()) + " restart"))
    Failure = "the cluster did not take its settings";
}

TTestCluster::~TTestCluster() {
  Resume();
  if (Path.empty())
    return;
  const std::string script = std::string(HALVETRA_SOURCE_DIR) + "/scripts/throwaway-server.sh";
  std::system((Quoted(script) + " stop " + Quoted(Path) + " >/dev/null 2>&1").c_str());
  std::error_code ec;
  std::filesystem::remove_all(Path, ec);
}

std::string TTestCluster::ServerOptions() const {
  std::string options = "-c listen_addresses='' -c unix_socket_directories='" + Path +
                        "' -c fsync=off -c superuser_reserved_connections=0 -c max_connections=" +
                        std::to_string(MaxConnections);
  for (const std::string& setting : ExtraSettings)
    options += " -c " + setting;
  return options;
}

std::string TTestCluster::LogPath() const { return Path + "/server.log"; }

std::size_t TTestCluster::StatementsLogged() const {
  // The server's own words for a statement it received: "statement: " for
  // a simple query, "execute <name>: " for a prepared one (its preparing
  // and describing are not statements and are not logged).
  std::ifstream log(LogPath());
  std::size_t statements = 0;
  for (std::string line; std::getline(log, line);)
    if (line.find("LOG:  statement: ") != std::string::npos || line.find("LOG:  execute ") != std::string::npos)
      ++statements;
  return statements;
}

bool TTestCluster::RunAsOwner(const std::string& program, const std::string& arguments) {
  // The server refuses to run as root: the script made the cluster nobody's.
  const std::string owner =
      ::geteuid() == 0 ? "setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env -- " : "";
  const std::string command = owner + Quoted(BinFolder + "/" + program) + " " + arguments + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

TServerSettings TTestCluster::Settings() const {
  TServerSettings settings;
  settings.Host = Path;
  settings.User = "halvetra";
  settings.Database = "halvetra";
  settings.ConnectTimeoutS = 3;
  return settings;
}

TServerSettings TTestCluster::FixtureSettings() const {
  TServerSettings settings = Settings();
  settings.ConnectTimeoutS = FixtureConnectTimeoutS;
  return settings;
}

std::string TTestCluster::Query(const std::string& sql, std::string* error) const {
  const std::string keys =
      "host=" + Path + " user=halvetra dbname=halvetra connect_timeout=" + std::to_string(FixtureConnectTimeoutS);
  PGconn* connection = PQconnectdb(keys.c_str());
  std::string value;
  if (PQstatus(connection) != CONNECTION_OK) {
    if (error)
      *error = PQerrorMessage(connection);
    PQfinish(connection);
    return value;
  }
  PGresult* result = PQexec(connection, sql.c_str());
  if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0)
    value = PQgetvalue(result, 0, 0);
  else if (PQresultStatus(result) != PGRES_COMMAND_OK && PQresultStatus(result) != PGRES_TUPLES_OK && error)
    *error = PQresultErrorMessage(result);
  PQclear(result);
  PQfinish(connection);
  return value;
}

bool TTestCluster::Restart() {
  return RunAsOwner("pg_ctl", "--pgdata=" + Quoted(Path + "/data") + " --wait --silent --mode=fast --log=" +
                                  Quoted(LogPath()) + " restart");
}

bool TTestCluster::Crash() {
  return RunAsOwner("pg_ctl", "--pgdata=" + Quoted(Path + "/data") + " --wait --silent --mode=immediate stop") &&
         RunAsOwner("pg_ctl", "--pgdata=" + Quoted(Path + "/data") + " --wait --silent --log=" +
                                  Quoted(LogPath()) + " -o " + Quoted(ServerOptions()) + " start");
}

std::vector<pid_t> TTestCluster::Processes() const {
  std::vector<pid_t> processes;
  std::ifstream pidFile(Path + "/data/postmaster.pid");
  pid_t postmaster = 0;
  if (!(pidFile >> postmaster) || postmaster <= 0)
    return processes;
  processes.push_back(postmaster);
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos)
      continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // "pid (command) state ppid ...": the command may hold blanks.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
      continue;
    std::istringstream rest(line.substr(close + 1));
    char state = 0;
    pid_t parent = 0;
    if (rest >> state >> parent && parent == postmaster)
      processes.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return processes;
}

bool TTestCluster::Hang() {
  for (const pid_t process : Processes())
    if (::kill(process, SIGSTOP) == 0)
      Stopped.push_back(process);
  return !Stopped.empty();
}

void TTestCluster::Resume() {
  for (const pid_t process : Stopped)
    ::kill(process, SIGCONT);
  Stopped.clear();
}
