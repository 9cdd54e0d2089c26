#pragma once

// The other workstation of a test of the network mode: the whole program in
// a process of its own (shell_workstation_child), on the same folder of the
// database server, steered a command at a time.

#include "testing/TemporaryFolder.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <string>
#include <vector>

class TOtherWorkstation {
public:
  // What the program answered to a command.
  struct TAnswer {
    std::vector<std::string> Messages;  // every message it showed
    bool Saved = false;                 // its measurement window holds no unsaved results
    bool Answered = false;              // it answered at all, within the deadline
  };

  // Started and ready: its patient open. False when it did not come up.
  // Without a server folder it works in `localFolder`, made ready already.
  bool Start(const std::string& serverFolder, const std::filesystem::path& localFolder = {}) {
    Process.setProgram(QString::fromUtf8(HALVETRA_BIN_DIR) + "/shell_workstation_child");
    if (serverFolder.empty())
      Process.setArguments({QString::fromStdString(localFolder.string())});
    else
      Process.setArguments({QString::fromStdString(Folder.Path().string()), QString::fromStdString(serverFolder)});
    Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Process.start();
    const TAnswer started = Until("ready");
    for (const std::string& message : started.Messages)
      ADD_FAILURE() << "the other workstation said at its start: " << message;
    return started.Answered;
  }
  ~TOtherWorkstation() { Stop(); }

  // Gives a command; Answer() collects what it answered. Two steps, so
  // that this program can act while the other one works.
  void Give(const std::string& command) {
    Process.write((command + "\n").c_str());
    Process.waitForBytesWritten();
  }
  TAnswer Answer() { return Until("done"); }
  TAnswer Command(const std::string& command) {
    Give(command);
    return Answer();
  }

  // Ends it as a crash or a power cut would: no closing.
  void Kill() {
    Process.kill();
    Process.waitForFinished();
  }

  void Stop() {
    if (Process.state() == QProcess::NotRunning)
      return;
    Give("quit");
    if (!Process.waitForFinished(DeadlineMs)) {
      Process.kill();
      Process.waitForFinished();
    }
  }

private:
  // Reads its lines until `last`; the deadline is for a program that hangs.
  TAnswer Until(const std::string& last) {
    TAnswer answer;
    for (;;) {
      while (!Process.canReadLine())
        if (!Process.waitForReadyRead(DeadlineMs))
          return answer;
      const std::string line = Process.readLine().trimmed().toStdString();
      if (line.starts_with("message "))
        answer.Messages.push_back(line.substr(8));
      else if (line.starts_with("greyed "))
        answer.Messages.push_back("command " + line.substr(7) + " is greyed: the menu would not run it");
      else if (line == "saved")
        answer.Saved = true;
      else if (line == last) {
        answer.Answered = true;
        return answer;
      }
    }
  }

  static constexpr int DeadlineMs = 30000;
  TTemporaryFolder Folder;
  QProcess Process;
};
