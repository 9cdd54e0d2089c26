/*
 * Builds a one-line description of the database server that the settings reach. Each of host,
 * port, database and user is taken from the settings when it is set, else from its libpq
 * environment variable through the given reader, else from libpq's built-in default. The four
 * parts are joined by ", ".
 */
#include "platform/dbkit/ConnectionName.h"

#include <array>
#include <cstdlib>

namespace {

struct TKey {
  const char* Word;        // as the message names it
  const char* Variable;    // libpq's environment variable for it
  const char* BuiltIn;     // libpq's own default
};

// Example: with the port empty and PGPORT unset this gives "port 5432 (libpq's default)"; with
// PGPORT set to 6543 it gives "port 6543 (PGPORT)".
std::string Part(const TKey& key, const std::string& value, const TEnvironment& environment) {
  const std::string word(key.Word);
  if (!value.empty())
    return word + " " + value;
  // A variable set to an empty string counts as unset.
  if (const char* fromEnvironment = environment(key.Variable); fromEnvironment && *fromEnvironment)
    return word + " " + fromEnvironment + " (" + key.Variable + ")";
  return word + " " + key.BuiltIn + " (libpq's default)";
}

}  // namespace

std::string ConnectionName(const TServerSettings& settings, const TEnvironment& environment) {
  static constexpr std::array<TKey, 4> Keys = {{{"host", "PGHOST", "the local socket"},
                                                {"port", "PGPORT", "5432"},
                                                {"database", "PGDATABASE", "named as the user"},
                                                {"user", "PGUSER", "of the login"}}};
  // These pointers are in the same order as Keys.
  const std::array<const std::string*, 4> values = {&settings.Host, &settings.Port, &settings.Database,
                                                    &settings.User};
  std::string name;
  for (std::size_t i = 0; i < Keys.size(); ++i)
    name += (i == 0 ? "" : ", ") + Part(Keys[i], *values[i], environment);
  return name;
}

std::string ConnectionName(const TServerSettings& settings) {
  return ConnectionName(settings, [](const char* variable) -> const char* { return std::getenv(variable); });
}
