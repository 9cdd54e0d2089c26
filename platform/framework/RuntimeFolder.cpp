#include "platform/framework/RuntimeFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace RuntimeFolder {

std::string DefaultFallback() {
  const char* tmp = std::getenv("TMPDIR");
  const std::string base = tmp && *tmp ? tmp : "/tmp";
  return base + "/halvetra-runtime-" + std::to_string(::getuid());
}

std::optional<std::string> Provide(const std::string& fallback) {
  if (const char* set = std::getenv("XDG_RUNTIME_DIR"); set && *set)
    return std::nullopt;
  if (::mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST)
    return fallback + ": " + std::strerror(errno);
  // lstat: a symbolic link planted by another user is not followed.
  struct stat status {};
  if (::lstat(fallback.c_str(), &status) != 0)
    return fallback + ": " + std::strerror(errno);
  if (!S_ISDIR(status.st_mode) || status.st_uid != ::getuid())
    return fallback + " is not a folder of this user";
  // Others could have left files in a folder they may write to.
  if ((status.st_mode & 0022) != 0)
    return fallback + " is open to other users";
  if ((status.st_mode & 0077) != 0 && ::chmod(fallback.c_str(), 0700) != 0)
    return fallback + ": " + std::strerror(errno);
  if (::setenv("XDG_RUNTIME_DIR", fallback.c_str(), 1) != 0)
    return std::string("XDG_RUNTIME_DIR: ") + std::strerror(errno);
  return std::nullopt;
}

}  // namespace RuntimeFolder
