#pragma once

// The database server a workstation's settings reach, named for the person
// who checks them: host, port, database and user as the settings give
// them. A key left empty is named by what libpq takes in its place: its
// environment variable when set, else its built-in default.

#include "platform/dbkit/ServerSettings.h"

#include <functional>
#include <string>

// Reads one environment variable; null when it is not set.
using TEnvironment = std::function<const char*(const char*)>;

// "host db.lab.example, port 5432, database halvetra, user halvetra".
std::string ConnectionName(const TServerSettings& settings, const TEnvironment& environment);
// The same with the program's environment.
std::string ConnectionName(const TServerSettings& settings);
