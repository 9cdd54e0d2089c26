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

// The first line of a run file: the layout that names each entry by its kind.
inline const std::string RunRecordLayoutLine = "halvetra-run\t2\n";

// Copies the file `nameOf` each stored kind that is in `folder` to `stem`,
// the kind's letter and `extension`; the record's lines that name them by
// the kind (a work file's for ".~IN", else a stage file's).
inline std::string CopyAsKilled(const std::filesystem::path& folder,
                                const std::function<std::string(short kind)>& nameOf, const std::string& stem,
                                const std::string& extension) {
  std::string lines;
  const std::string tag = extension == ".~IN" ? "work\t" : "stage\t";
  for (const short kind : StoredKinds) {
    if (!std::filesystem::exists(folder / nameOf(kind)))
      continue;
    const std::string name = stem + static_cast<char>('A' + kind) + extension;
    std::filesystem::copy_file(folder / nameOf(kind), folder / name);
    lines += tag + std::string(KindTraits(kind).ShortName) + '\t' + name + '\n';
  }
  return lines;
}
