#pragma once

// Where the database server of the network mode is: the settings file's
// section [Server]. The password is never kept there: libpq reads it from
// the user's password file (~/.pgpass) or a service file. A key left
// empty takes libpq's own default (its environment variables, then the
// local socket).

#include "common/ReplacedSetting.h"
#include "common/SettingKey.h"

#include <string>
#include <string_view>
#include <vector>

struct TServerSettings {
  static constexpr std::string_view Section = "Server";

  std::string Host;      // a host name, an address or a socket folder
  std::string Port;
  std::string Database;
  std::string User;
  std::string SslMode;   // libpq's sslmode: disable, prefer, require, verify-full ...
  int ConnectTimeoutS = 5;
  // A link that stops answering is found dead within seconds, not hours:
  // keepalives after this many idle seconds, this far apart, this many
  // unanswered; and a send unacknowledged for TcpUserTimeoutMs.
  int KeepalivesIdleS = 10;
  int KeepalivesIntervalS = 5;
  int KeepalivesCount = 3;
  int TcpUserTimeoutMs = 15000;
  // How long a call waits for the server's answer before the user is asked
  // whether to wait longer (TWaitPolicy).
  int AnswerTimeoutMs = 5000;
  // The keys of the section that held no value the program can use, and
  // what is used in their place, for the program to name.
  std::vector<TReplacedSetting> Replaced;

  // The keys that are read within bounds (the answer timeout in seconds).
  static constexpr TNumberKey KeepalivesIdleKey{Section, "KeepalivesIdle", 10, 1, 3600, true};
  static constexpr TNumberKey KeepalivesIntervalKey{Section, "KeepalivesInterval", 5, 1, 600, true};
  static constexpr TNumberKey KeepalivesCountKey{Section, "KeepalivesCount", 3, 1, 100, true};
  static constexpr TNumberKey TcpUserTimeoutKey{Section, "TcpUserTimeout", 15000, 1000, 600000, true};
  static constexpr TNumberKey AnswerTimeoutKey{Section, "AnswerTimeout", 5, 0.1, 600};

  static TServerSettings Read(std::string_view iniFile);
  bool Write(std::string_view iniFile) const;
  // The keys and values libpq's PQconnectdbParams takes, with the
  // keepalives that let a dead link show within seconds.
  std::vector<std::pair<std::string, std::string>> ConnectionKeys() const;
  // A short name of the server for messages: "host:port/database".
  std::string Describe() const;

  friend bool operator==(const TServerSettings&, const TServerSettings&) = default;
};

// The folders of the network mode live on the server: a folder named
// "server:<name>" is the database <name> there (the engine's GetNetDir
// answers "server:").
namespace ServerFolder {
inline constexpr std::string_view Prefix = "server:";
bool IsServerFolder(std::string_view folder);
// The server's name of the folder: after the prefix, backslashes as
// slashes, no trailing separator, case folded. Empty when it names none.
std::string Name(std::string_view folder);
}  // namespace ServerFolder
