#pragma once

// The patient line of the run file that the program running in `folder`
// holds, as a test copies it into the record a kill would leave; empty
// when the run names no patient.

#include "shell/settings/WorkFiles.h"

#include <filesystem>
#include <fstream>
#include <string>

inline std::string RunFilePatientLine(const std::filesystem::path& folder) {
  std::string patient;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().starts_with(TWorkFiles::RunFilePrefix)) {
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);)
        if (line.starts_with("patient\t"))
          patient = line;
    }
  return patient;
}
