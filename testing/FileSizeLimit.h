#pragma once

// A disk that takes no file past a size: every write beyond fails as it
// fails on a full disk (ENOSPC's cousin EFBIG, with SIGXFSZ ignored), until
// the limit goes with this object.

#include <sys/resource.h>

class TFileSizeLimit {
public:
  explicit TFileSizeLimit(rlim_t bytes);
  ~TFileSizeLimit();
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
  rlimit Before{};
  void (*Handler)(int) = nullptr;
};
