#include "testing/SimulatorProcess.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <fstream>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

TSimulatorProcess::TSimulatorProcess(const std::string& program, QStringList arguments,
                                     const std::filesystem::path& log, const std::filesystem::path& folder)
    : LogPath(log) {
  arguments << "--log" << QString::fromStdString(log.string());
  Process.setProgram(QString(HALVETRA_BINARY_DIR) + "/bin/" + QString::fromStdString(program));
  Process.setArguments(arguments);
  if (!folder.empty())
    Process.setWorkingDirectory(QString::fromStdString(folder.string()));
  Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  Process.start();
  const QDeadlineTimer deadline(10000);
  while (!Process.canReadLine() && !deadline.hasExpired() && Process.state() != QProcess::NotRunning)
    Process.waitForReadyRead(100);
  Path = Process.readLine().trimmed().toStdString();
}

TSimulatorProcess::~TSimulatorProcess() {
  Process.terminate();
  if (!Process.waitForFinished(5000))
    Process.kill();
}

std::vector<std::string> TSimulatorProcess::Log() const {
  std::vector<std::string> lines;
  std::ifstream in(LogPath);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

std::vector<std::string> TSimulatorProcess::LogOfAtLeast(std::size_t lines, int deadlineMs) const {
  return LogOnce([lines](const std::vector<std::string>& log) { return log.size() >= lines; }, deadlineMs);
}

std::vector<std::string> TSimulatorProcess::LogHolding(std::string_view text, int deadlineMs) const {
  return LogOnce(
      [text](const std::vector<std::string>& log) {
        return std::ranges::any_of(log, [text](const std::string& line) { return line.find(text) != line.npos; });
      },
      deadlineMs);
}

std::vector<std::string> TSimulatorProcess::LogOnce(const std::function<bool(const std::vector<std::string>&)>& done,
                                                    int deadlineMs) const {
  // Woken by each write to the log rather than looking at it now and then.
  const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch >= 0)
    ::inotify_add_watch(watch, LogPath.c_str(), IN_MODIFY);
  const QDeadlineTimer deadline(deadlineMs);
  std::vector<std::string> log = Log();
  while (!done(log) && !deadline.hasExpired() && watch >= 0) {
    pollfd changed{watch, POLLIN, 0};
    if (::poll(&changed, 1, static_cast<int>(deadline.remainingTime())) > 0) {
      char events[4096];
      while (::read(watch, events, sizeof events) > 0) {
      }
    }
    log = Log();
  }
  if (watch >= 0)
    ::close(watch);
  return log;
}
