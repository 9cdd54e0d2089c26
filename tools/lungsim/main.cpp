// The lung-function instrument simulator: a pseudo-terminal that speaks the
// instrument protocol. See SimulatorUsage for its options.

#include "tools/lungsim/HostPacing.h"
#include "tools/lungsim/SimulatedInstrument.h"
#include "tools/pty/SimulatorTerminal.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <iostream>

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

std::int64_t NowNs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// How many samples a quickened simulator lets the host have unread: few
// enough that the host's words still act within 0.04 s of the patient's
// time of the sample they answer (its link takes in at most a few more
// before it stops reading), enough that a host that keeps up is not held
// back.
constexpr std::size_t HostLeadSamples = 4;

// The bytes sent that the host has not read yet. The terminal moves written
// bytes to the reader's queue a moment later, from a kernel worker that a
// loaded machine may hold back for tens of milliseconds; until then the
// queue's count says 0, as if the host had read them, and a simulator kept
// to the host would run ahead of it by as many samples. A poll of the
// reader's side has the kernel move them now, so that the count is exact.
std::size_t UnreadByHost(int slave) {
  pollfd reader{slave, POLLIN, 0};
  ::poll(&reader, 1, 0);
  int unread = 0;
  return ::ioctl(slave, FIONREAD, &unread) == 0 ? static_cast<std::size_t>(unread) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const auto parsed = ParseSimulatorOptions(argc, argv);
  if (const auto* problem = std::get_if<std::string>(&parsed)) {
    const bool help = *problem == SimulatorUsage;
    (help ? std::cout : std::cerr) << *problem << (help ? "" : "\n");
    return help ? 0 : 2;
  }
  const TSimulatorOptions& options = std::get<TSimulatorOptions>(parsed);
  return RunOnPseudoTerminal(options.LogFile, [&](TSimulatorTerminal& terminal) {
    const int master = terminal.Master;
    const int slave = terminal.Slave;
    const auto& log = terminal.Log;
    TSimulatedInstrument instrument(options, log);
    // One sample period of the instrument, shortened by the speed-up.
    const std::int64_t PeriodNs = 10'000'000 / options.Speed;
    // A quickened clock waits for the host (HostPacing.h); kept to the
    // host, it sends none while the host has not read the last. At the
    // instrument's own pace the host has the line's buffer, as on a real
    // line.
    const bool paced = options.Speed > 1 || options.KeepToTheHost;
    THostPacing pacing(PeriodNs, options.KeepToTheHost ? 1 : HostLeadSamples);
    pacing.Restart(NowNs());
    std::int64_t next = NowNs() + PeriodNs;
    std::array<std::uint8_t, 512> buffer{};
    while (!*terminal.Stop) {
      const std::int64_t due = paced ? pacing.NextNs() : next;
      const std::int64_t wait = instrument.Streaming() ? std::max<std::int64_t>(0, due - NowNs()) : 100'000'000;
      const timespec timeout{static_cast<time_t>(wait / 1'000'000'000), static_cast<long>(wait % 1'000'000'000)};
      pollfd in{master, POLLIN, 0};
      if (::ppoll(&in, 1, &timeout, nullptr) > 0 && (in.revents & POLLIN)) {
        const ssize_t got = ::read(master, buffer.data(), buffer.size());
        if (got > 0)
          instrument.Receive({buffer.data(), static_cast<std::size_t>(got)});
      }
      pacing.SentOther(SendToHost(master, instrument.TakeOutput()));
      if (!instrument.Streaming()) {
        next = NowNs() + PeriodNs;
        pacing.Restart(NowNs());
      } else if (paced) {
        for (std::size_t samples = pacing.Due(NowNs(), UnreadByHost(slave));
             samples > 0 && instrument.SamplesSent() != options.StopAfterSamples; --samples) {
          instrument.Tick();
          pacing.SentSample(SendToHost(master, instrument.TakeOutput()));
        }
      } else {
        // Keep 100 samples a second on average; after a long stall start anew
        // rather than bursting.
        const std::int64_t now = NowNs();
        if (now - next > 50 * PeriodNs)
          next = now;
        while (next <= now && instrument.SamplesSent() != options.StopAfterSamples) {
          instrument.Tick();
          next += PeriodNs;
        }
        SendToHost(master, instrument.TakeOutput());
      }
      if (instrument.SamplesSent() == options.StopAfterSamples) {
        log("stopped after " + std::to_string(instrument.SamplesSent()) + " samples");
        // Hang up once the host has read everything sent, as the hang-up
        // throws away whatever it has not: the queue must stay empty for
        // half a second, well within the host's two seconds of patience with
        // a silent line.
        for (int quiet = 0, i = 0; quiet < 100 && i < 2000; ++i) {
          quiet = UnreadByHost(slave) == 0 ? quiet + 1 : 0;
          ::usleep(5000);
        }
        break;
      }
    }
    return 0;
  }, options.LinkPath);
}
