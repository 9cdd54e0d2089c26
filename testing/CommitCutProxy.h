#pragma once

// A proxy between libpq and the tests' database server, on a Unix socket
// of its own: it forwards every byte both ways, and when armed it lets the
// client's COMMIT through and then closes the connection before the
// server's answer can come back, as a link that breaks at the worst moment
// does; the server has finished that COMMIT before the proxy takes the
// next connection, so that what a test or the program asks next finds it
// done, however loaded the machine. It can also play a server that is down: new connections are
// closed at once.

#include "platform/dbkit/ServerSettings.h"
#include "testing/TemporaryFolder.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

class TCommitCutProxy {
public:
  // Forwards to the server libpq's environment names (PGHOST, PGPORT).
  TCommitCutProxy();
  ~TCommitCutProxy();
  TCommitCutProxy(const TCommitCutProxy&) = delete;
  TCommitCutProxy& operator=(const TCommitCutProxy&) = delete;

  // The settings that reach the server through the proxy.
  TServerSettings Settings() const;

  // The next COMMIT that a connection sends after a statement naming
  // `marker` reaches the server (unless `forward` is false: then the link
  // breaks just before it), and the connection is closed before the
  // answer; with `downAfter`, the server is down from that moment on.
  void CutNextCommit(std::string marker, bool downAfter = false, bool forward = true);
  // Whether new connections are closed at once.
  void SetDown(bool down) { Down = down; }
  // The commits cut so far.
  int Cuts() const { return CutCount; }

private:
  void Run();

  TTemporaryFolder Folder;
  std::string Port;
  std::string Target;  // the server's socket
  int Listener = -1;
  int StopPipe[2] = {-1, -1};
  std::atomic<bool> Down = false;
  std::atomic<int> CutCount = 0;
  // Set by the test, read by the proxy's thread.
  std::mutex Arming;
  bool Armed = false;
  bool DownAfterCut = false;
  bool ForwardCommit = true;
  std::string Marker;
  std::thread Worker;
};
