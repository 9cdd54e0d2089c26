#pragma once

// What a kill leaves, made by a test from the files of the program it then
// closes: the patient line of the run file, and the run's files copied
// under names of a killed run, with the record's lines that name them.

#include "common/KindTraits.h"
#include "shell/settings/WorkFiles.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

// The patient line of the run file that the program running in `folder`
// holds; empty when the run names no patient.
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

// Copies the file `nameOf` each kind (in the order of a save) that is in
// `folder` to `stem`, the kind's letter and `extension`; the record's
// lines, one a kind, empty where the run has no such file.
inline std::string CopyAsKilled(const std::filesystem::path& folder,
                                const std::function<std::string(short kind)>& nameOf, const std::string& stem,
                                const std::string& extension) {
  std::string lines;
  for (const short kind : StoreOrder) {
    std::string name;
    if (std::filesystem::exists(folder / nameOf(kind))) {
      name = stem + static_cast<char>('A' + kind) + extension;
      std::filesystem::copy_file(folder / nameOf(kind), folder / name);
    }
    lines += name + "\n";
  }
  return lines;
}
