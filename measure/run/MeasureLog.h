#pragma once

// The measure log of a trial, kept in "Bad" for a replay of what the
// instrument sent.

#include <filesystem>

class TMeasureCore;

namespace measurelog {

// The measure-log file of the window's actual trial: the patient, the BTPS
// record, the factors and the raw samples, under the lowest free number.
// Empty when it could not be written (or the kind keeps none).
std::filesystem::path Write(const TMeasureCore& core);

}  // namespace measurelog
