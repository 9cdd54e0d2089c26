// The server's name in the messages of a failed connection: each key as the
// settings give it, or what libpq takes for an empty one.

#include "platform/dbkit/ConnectionName.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

struct TCase {
  const char* Name;
  TServerSettings Settings;
  std::map<std::string, std::string> Environment;
  std::string Expected;
};

TServerSettings Server(std::string host, std::string port, std::string database, std::string user) {
  TServerSettings settings;
  settings.Host = std::move(host);
  settings.Port = std::move(port);
  settings.Database = std::move(database);
  settings.User = std::move(user);
  return settings;
}

TEST(ConnectionName, NamesEachKeyOrWhatLibpqTakesInItsPlace) {
  const TCase cases[] = {
      {"all keys set, the environment ignored", Server("db.lab.example", "5432", "halvetra", "halvetra"),
       {{"PGHOST", "/tmp/other"}, {"PGUSER", "someone"}},
       "host db.lab.example, port 5432, database halvetra, user halvetra"},
      {"empty keys from the environment", Server("", "", "", ""),
       {{"PGHOST", "/tmp/socket"}, {"PGPORT", "5433"}, {"PGDATABASE", "lab"}, {"PGUSER", "anna"}},
       "host /tmp/socket (PGHOST), port 5433 (PGPORT), database lab (PGDATABASE), user anna (PGUSER)"},
      {"empty keys, nothing in the environment", Server("", "", "", ""), {},
       "host the local socket (libpq's default), port 5432 (libpq's default), "
       "database named as the user (libpq's default), user of the login (libpq's default)"},
      {"an empty variable counts as unset", Server("10.0.0.5", "", "halvetra", ""), {{"PGPORT", ""}},
       "host 10.0.0.5, port 5432 (libpq's default), database halvetra, user of the login (libpq's default)"},
  };
  for (const TCase& c : cases) {
    const auto environment = [&c](const char* variable) -> const char* {
      const auto found = c.Environment.find(variable);
      return found == c.Environment.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(ConnectionName(c.Settings, environment), c.Expected) << c.Name;
  }
}

}  // namespace
