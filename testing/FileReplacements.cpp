#include "testing/FileReplacements.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstring>

TFileReplacements::TFileReplacements(const std::filesystem::path& file) : Name(file.filename().string()) {
  Fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  if (Fd >= 0 && ::inotify_add_watch(Fd, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0) {
    ::close(Fd);
    Fd = -1;
  }
}

TFileReplacements::~TFileReplacements() {
  if (Fd >= 0)
    ::close(Fd);
}

void TFileReplacements::Drain() {
  alignas(inotify_event) std::array<char, 16384> buffer{};
  for (;;) {
    const ssize_t got = ::read(Fd, buffer.data(), buffer.size());
    if (got <= 0)
      return;
    for (ssize_t at = 0; at < got;) {
      inotify_event event{};
      std::memcpy(&event, buffer.data() + at, sizeof event);
      const char* name = buffer.data() + at + sizeof event;
      if (event.len > 0 && Name == name)
        ++Seen;
      at += static_cast<ssize_t>(sizeof event + event.len);
    }
  }
}

int TFileReplacements::Count() {
  if (Fd < 0)
    return -1;
  Drain();
  return Seen;
}

void TFileReplacements::Reset() {
  Count();
  Seen = 0;
}
