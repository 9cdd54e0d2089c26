#pragma once

// The README's roads as a test reads them: the lines of one of its
// sections (or of a subsection inside it), the indented block (a command
// line or lines of a file) of the step that names a marker, and the
// simulator started as its command line starts it.

#include "platform/framework/IniDocument.h"
#include "testing/SimulatorProcess.h"
#include "testing/TemporaryFolder.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace ReadmeRoad {

// The lines under `heading` ("## ..." or "### ...") up to the next heading
// of the same or a higher level.
inline std::vector<std::string> Section(std::string_view heading) {
  const std::size_t level = heading.find(' ');
  std::ifstream in(std::filesystem::path(HALVETRA_SOURCE_DIR) / "README.md");
  std::vector<std::string> lines;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    const std::size_t hashes = line.find_first_not_of('#');
    const bool isHeading = hashes != 0 && hashes != std::string::npos && line[hashes] == ' ';
    if (isHeading && hashes <= level)
      inside = line == heading;
    else if (inside)
      lines.push_back(line);
  }
  return lines;
}

// The indented block of the first step whose text contains `marker`.
inline std::vector<std::string> BlockAfter(const std::vector<std::string>& road, std::string_view marker) {
  std::vector<std::string> block;
  auto line = std::find_if(road.begin(), road.end(),
                           [&](const std::string& l) { return l.find(marker) != std::string::npos; });
  if (line == road.end())
    return block;
  const auto indented = [](const std::string& l) { return l.rfind("       ", 0) == 0; };
  line = std::find_if(line, road.end(), indented);
  for (; line != road.end() && indented(*line); ++line)
    block.push_back(line->substr(line->find_first_not_of(' ')));
  return block;
}

// The options of a README command line that starts the simulator.
inline QStringList SimulatorOptions(const std::string& line) {
  std::istringstream words(line);
  std::string program;
  words >> program;
  EXPECT_EQ(program, "build/bin/halvetra-lungsim") << line;
  QStringList options;
  for (std::string word; words >> word;)
    options << QString::fromStdString(word);
  return options;
}

// The simulator started with `options` in `checkout`, where the README's
// commands run: its run/ is the working folder `folder`. A road that
// follows another starts its own simulator with a log of its own.
inline std::unique_ptr<TSimulatorProcess> StartSimulator(const QStringList& options, const TTemporaryFolder& checkout,
                                                         const std::filesystem::path& folder,
                                                         const std::string& log = "lungsim.log") {
  if (!std::filesystem::is_symlink(checkout / "run"))
    std::filesystem::create_directory_symlink(folder, checkout / "run");
  return std::make_unique<TSimulatorProcess>("halvetra-lungsim", options, checkout / log, checkout.Path());
}

// The `lines` of an ini file the README gives put into the working folder's
// Halvetra.ini, each key under its section, as a technician adds them to a
// file that may have those sections already; the other keys stay.
inline void PutKeys(const TTemporaryFolder& folder, const std::vector<std::string>& lines) {
  const std::filesystem::path path = folder / "Halvetra.ini";
  TIniDocument ini =
      TIniDocument::Parse(std::filesystem::exists(path) ? TTemporaryFolder::Read(path) : std::string());
  std::string section;
  for (const std::string& line : lines) {
    if (line.starts_with('[')) {
      section = line.substr(1, line.find(']') - 1);
    } else if (const std::size_t equals = line.find('='); equals != std::string::npos) {
      ini.Set(section, line.substr(0, equals), line.substr(equals + 1));
    }
  }
  folder.Write("Halvetra.ini", ini.Serialize());
}

}  // namespace ReadmeRoad
