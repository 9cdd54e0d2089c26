// The quickened simulator's clock against hosts that read at different
// paces, on a clock the test moves: how far ahead of the host it may run,
// and how it counts what the host has still to read.

#include "tools/lungsim/HostPacing.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr std::int64_t PeriodNs = 1'000'000;  // ten times the instrument's 10 ms
constexpr std::size_t FrameBytes = 10;

// A sample of 10 bytes, a reply of 6, a sample of 10, a sample of 16 (its
// frame and the sensors' reply sent with it): the samples end at bytes 10,
// 26 and 42 of the stream. With u bytes unread the host has read 42 - u,
// and a sample is unread while it ends beyond that.
TEST(HostPacing, ASampleIsUnreadUntilItsLastByteIsRead) {
  struct Case {
    std::size_t unreadBytes;
    std::size_t unreadSamples;
  };
  for (const Case c : {Case{0, 0}, Case{16, 1}, Case{17, 2}, Case{26, 2}, Case{32, 2}, Case{33, 3}, Case{42, 3},
                       Case{100, 3}}) {
    SCOPED_TRACE(c.unreadBytes);
    THostPacing pacing(PeriodNs, 4);
    pacing.SentSample(10);
    pacing.SentOther(6);
    pacing.SentSample(10);
    pacing.SentSample(16);
    EXPECT_EQ(pacing.UnreadSamples(c.unreadBytes), c.unreadSamples);
  }
}

// A host that reads nothing is sent its lead and then nothing, however long
// the clock runs: 4 samples, or 1 for a simulator kept to the host.
TEST(HostPacing, AHostThatDoesNotReadIsSentItsLeadAndNoMore) {
  for (const std::size_t lead : {std::size_t{1}, std::size_t{4}}) {
    SCOPED_TRACE(lead);
    THostPacing pacing(PeriodNs, lead);
    pacing.Restart(0);
    std::size_t sent = 0;
    for (std::int64_t now = 0; now <= 1000 * PeriodNs; now += PeriodNs / 2)
      for (std::size_t due = pacing.Due(now, sent * FrameBytes); due > 0; --due, ++sent)
        pacing.SentSample(FrameBytes);
    EXPECT_EQ(sent, lead);
  }
}

// A host that reads each sample as it comes keeps the simulator at its
// speed: one sample a period, 1000 in 1000 periods.
TEST(HostPacing, AHostThatKeepsUpGetsOneSampleEveryPeriod) {
  THostPacing pacing(PeriodNs, 4);
  pacing.Restart(0);
  std::size_t sent = 0;
  for (std::int64_t now = PeriodNs; now <= 1000 * PeriodNs; now += PeriodNs) {
    const std::size_t due = pacing.Due(now, 0);
    EXPECT_EQ(due, 1u) << now;
    for (std::size_t i = 0; i < due; ++i, ++sent)
      pacing.SentSample(FrameBytes);
  }
  EXPECT_EQ(sent, 1000u);
}

// A host that reads one sample every third period is sent one sample every
// third period: in 300 periods the 100 it read and at most its lead of 4
// still unread, never more than 4 unread at any time.
TEST(HostPacing, AHostHeldBackIsNeverMoreThanItsLeadBehind) {
  THostPacing pacing(PeriodNs, 4);
  pacing.Restart(0);
  std::size_t unread = 0;
  std::size_t sent = 0;
  std::size_t read = 0;
  for (std::int64_t period = 1; period <= 300; ++period) {
    if (period % 3 == 0 && unread > 0) {
      unread -= FrameBytes;
      ++read;
    }
    for (std::size_t due = pacing.Due(period * PeriodNs, unread); due > 0; --due, ++sent) {
      pacing.SentSample(FrameBytes);
      unread += FrameBytes;
    }
    ASSERT_LE(pacing.UnreadSamples(unread), 4u) << period;
  }
  EXPECT_EQ(read, 100u);
  EXPECT_GE(sent, 100u);
  EXPECT_LE(sent, 104u);
}

// The simulator itself held back for 100 periods (its process not run): it
// sends its lead, 4, rather than the 100 it missed, and goes on from then at
// one a period: the samples of periods 100 to 110, 11 more.
TEST(HostPacing, AfterAStallTheClockGoesOnFromNowWithoutABurst) {
  THostPacing pacing(PeriodNs, 4);
  pacing.Restart(0);
  EXPECT_EQ(pacing.Due(100 * PeriodNs, 0), 4u);
  std::size_t after = 0;
  for (std::int64_t period = 101; period <= 110; ++period)
    after += pacing.Due(period * PeriodNs, 0);
  EXPECT_EQ(after, 11u);
}

}  // namespace
