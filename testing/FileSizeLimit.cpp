#include "testing/FileSizeLimit.h"

#include <csignal>

TFileSizeLimit::TFileSizeLimit(rlim_t bytes) {
  ::getrlimit(RLIMIT_FSIZE, &Before);
  Handler = std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{bytes, Before.rlim_max};
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

TFileSizeLimit::~TFileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &Before);
  std::signal(SIGXFSZ, Handler);
}
