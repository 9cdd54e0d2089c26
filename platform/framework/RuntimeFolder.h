#pragma once

// Qt keeps its per-user runtime files (sockets, locks) in XDG_RUNTIME_DIR,
// which only a desktop session sets. Started without one (over ssh, from a
// service, in a container) Qt complains on the terminal and falls back to a
// folder of its own choosing. The program sets the variable up before the
// Qt application object is built, so the start is quiet and the folder is
// one only this user can enter.

#include <optional>
#include <string>

namespace RuntimeFolder {

// When XDG_RUNTIME_DIR is unset or empty: makes (or reuses) `fallback`, a
// folder owned by this user with mode 0700, and sets the variable to it.
// An existing fallback owned by someone else, or that others may write to,
// is never used; one others may only read is closed to them. Nothing when the variable is usable afterwards, else the reason.
std::optional<std::string> Provide(const std::string& fallback);

// The fallback of this user: "/tmp/halvetra-runtime-<uid>" (under TMPDIR
// when that is set).
std::string DefaultFallback();

}  // namespace RuntimeFolder
