#include "testing/CommitCutProxy.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The simple query libpq sends for PQexec(connection, "COMMIT").
const std::string CommitQuery("Q\0\0\0\x0b" "COMMIT\0", 12);

int Connect(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
    return fd;
  if (fd >= 0)
    ::close(fd);
  return -1;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::send(fd, data, size, MSG_NOSIGNAL);
    if (written <= 0)
      return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Lets the server read to the end of what it was sent (the COMMIT) and
// waits until it has answered and closed the link: then the commit is done.
// Bounded, so that a server that hangs cannot hold the proxy.
void AwaitServerEnd(int server) {
  ::shutdown(server, SHUT_WR);
  std::array<char, 4096> answer{};
  pollfd socket{server, POLLIN, 0};
  while (::poll(&socket, 1, 60000) > 0 && ::recv(server, answer.data(), answer.size(), 0) > 0) {
  }
}

// One client's connection and the proxy's own to the server.
struct TPair {
  int Client = -1;
  int Server = -1;
  std::string Sent;  // what the client sent since the proxy was armed
  void Close() {
    ::close(Client);
    ::close(Server);
    Client = Server = -1;
  }
};

}  // namespace

TCommitCutProxy::TCommitCutProxy() {
  const char* host = std::getenv("PGHOST");
  const char* port = std::getenv("PGPORT");
  Port = port && *port ? port : "5432";
  Target = std::string(host ? host : "/var/run/postgresql") + "/.s.PGSQL." + Port;
  const std::string own = (Folder.Path() / (".s.PGSQL." + Port)).string();
  Listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, own.c_str(), sizeof address.sun_path - 1);
  EXPECT_EQ(::bind(Listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << own;
  EXPECT_EQ(::listen(Listener, 16), 0);
  EXPECT_EQ(::pipe2(StopPipe, O_CLOEXEC), 0);
  Worker = std::thread([this] { Run(); });
}

TCommitCutProxy::~TCommitCutProxy() {
  const char stop = 's';
  EXPECT_EQ(::write(StopPipe[1], &stop, 1), 1);
  Worker.join();
  ::close(Listener);
  ::close(StopPipe[0]);
  ::close(StopPipe[1]);
}

TServerSettings TCommitCutProxy::Settings() const {
  TServerSettings settings;
  settings.Host = Folder.Path().string();
  settings.Port = Port;
  settings.ConnectTimeoutS = 3;
  return settings;
}

void TCommitCutProxy::CutNextCommit(std::string marker, bool downAfter, bool forward) {
  const std::lock_guard lock(Arming);
  ForwardCommit = forward;
  Marker = std::move(marker);
  DownAfterCut = downAfter;
  Armed = true;
}

void TCommitCutProxy::Run() {
  std::vector<TPair> pairs;
  std::array<char, 65536> buffer{};
  for (;;) {
    std::vector<pollfd> watched = {{StopPipe[0], POLLIN, 0}, {Listener, POLLIN, 0}};
    for (const TPair& pair : pairs) {
      watched.push_back({pair.Client, POLLIN, 0});
      watched.push_back({pair.Server, POLLIN, 0});
    }
    if (::poll(watched.data(), watched.size(), -1) < 0)
      continue;
    if (watched[0].revents)
      break;
    // A pair accepted now has no place in this round's answers yet.
    const std::size_t polled = pairs.size();
    if (watched[1].revents & POLLIN) {
      const int client = ::accept4(Listener, nullptr, nullptr, SOCK_CLOEXEC);
      const int server = Down ? -1 : Connect(Target);
      if (server < 0)
        ::close(client);
      else
        pairs.push_back({client, server, {}});
    }
    for (std::size_t i = 0; i < polled; ++i) {
      TPair& pair = pairs[i];
      const short fromClient = watched[2 + 2 * i].revents, fromServer = watched[3 + 2 * i].revents;
      if (pair.Client < 0)
        continue;
      if (fromServer) {
        const ssize_t read = ::recv(pair.Server, buffer.data(), buffer.size(), 0);
        if (read <= 0 || !WriteAll(pair.Client, buffer.data(), static_cast<std::size_t>(read))) {
          pair.Close();
          continue;
        }
      }
      if (fromClient) {
        const ssize_t read = ::recv(pair.Client, buffer.data(), buffer.size(), 0);
        if (read <= 0) {
          pair.Close();
          continue;
        }
        const std::string_view chunk(buffer.data(), static_cast<std::size_t>(read));
        const std::lock_guard lock(Arming);
        bool cut = false;
        if (Armed) {
          pair.Sent += chunk;
          const std::size_t marked = pair.Sent.find(Marker);
          cut = marked != std::string::npos && pair.Sent.find(CommitQuery, marked) != std::string::npos;
        }
        // The COMMIT goes on to the server, or not; its answer never
        // reaches the client.
        if ((!cut || ForwardCommit) && !WriteAll(pair.Server, chunk.data(), chunk.size())) {
          pair.Close();
          continue;
        }
        if (cut) {
          Armed = false;
          if (DownAfterCut)
            Down = true;
          ++CutCount;
          // The client loses the link at once; a COMMIT that went on is
          // done by the server before anyone can ask after it, as a lost
          // answer means.
          ::close(pair.Client);
          pair.Client = -1;
          if (ForwardCommit)
            AwaitServerEnd(pair.Server);
          pair.Close();
        }
      }
    }
    std::erase_if(pairs, [](const TPair& pair) { return pair.Client < 0; });
  }
  for (TPair& pair : pairs)
    pair.Close();
}
