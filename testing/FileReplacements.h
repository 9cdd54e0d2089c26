#pragma once

// Counts how often a file is rewritten from the moment this is made, as the
// kernel reports it: each replacement by rename (the way every settings
// write lands) and each write closed on the file itself. A test sees what
// the disk saw, not what the code thinks it wrote.

#include <filesystem>
#include <string>

class TFileReplacements {
public:
  explicit TFileReplacements(const std::filesystem::path& file);
  ~TFileReplacements();
  TFileReplacements(const TFileReplacements&) = delete;
  TFileReplacements& operator=(const TFileReplacements&) = delete;

  // The rewrites since the start or the last Reset; -1 when the folder
  // could not be watched.
  int Count();
  void Reset();

private:
  void Drain();

  int Fd = -1;
  std::string Name;
  int Seen = 0;
};
