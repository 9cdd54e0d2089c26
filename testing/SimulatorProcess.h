#pragma once

// An instrument simulator of tools/ run as its own process: it is started
// with a log file, its device path is read from its first line, and it is
// ended when the object goes.

#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TSimulatorProcess {
public:
  // `program` is the name of the simulator in the build's bin folder; it
  // runs in `folder` when one is given.
  TSimulatorProcess(const std::string& program, QStringList arguments, const std::filesystem::path& log,
                    const std::filesystem::path& folder = {});
  ~TSimulatorProcess();

  // The lines of its log so far.
  std::vector<std::string> Log() const;
  // Its log once it holds at least `lines` lines, or as it stands after
  // `deadlineMs`: the simulator logs what it read when it gets to it, which
  // a loaded machine may put after the host's last write returned.
  std::vector<std::string> LogOfAtLeast(std::size_t lines, int deadlineMs = 5000) const;
  // Its log once a line holds `text`, or as it stands after `deadlineMs`.
  std::vector<std::string> LogHolding(std::string_view text, int deadlineMs = 5000) const;

  QProcess Process;
  std::string Path;  // empty when it printed none
  std::filesystem::path LogPath;

private:
  std::vector<std::string> LogOnce(const std::function<bool(const std::vector<std::string>&)>& done,
                                   int deadlineMs) const;
};
