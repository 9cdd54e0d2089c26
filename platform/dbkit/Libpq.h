#pragma once

// libpq, the database server's client library, is loaded when a server
// folder is first used, not by the loader at every start of the program:
// it brings some twenty libraries with it (TLS, Kerberos, LDAP) that a
// single workstation on its local folder never needs. LibpqCalls.cpp
// defines, hidden inside this library, each libpq call the engine makes;
// each binds the real one on its first use.

#include <string>

namespace Libpq {

inline constexpr const char* FileName = "libpq.so.5";
// The tests' way to name another file (one that is missing, say).
inline constexpr const char* FileOverride = "HALVETRA_LIBPQ_FILE";

// Loads the library unless it is loaded; false and `error` names the file
// and why when it cannot be. A failure is not remembered: the next use
// tries again (the library may have been installed meanwhile).
bool Load(std::string& error);

}  // namespace Libpq
