#pragma once

// The clock of a quickened simulator kept close to its host. A host that a
// loaded machine holds back reads the samples later than they were sent;
// the words it sends back (a valve, the sample bag, a stop) then reach the
// patient as many samples late as the host has still to read, a part of
// the breath other than the one it saw. So the clock runs on only while
// the host has fewer than `lead` samples unread and stands still beyond.
//
// The host's unread samples are counted from the bytes it has not read yet
// (what the terminal holds for it): each sample's bytes end at a known
// place in the stream, so a sample counts as read once its last byte is,
// whatever the replies sent between the samples weigh.

#include <cstddef>
#include <cstdint>
#include <deque>

class THostPacing {
public:
  // `periodNs`: one sample period of the quickened clock; `lead`: the most
  // samples the host may have unread (at least 1).
  THostPacing(std::int64_t periodNs, std::size_t lead);

  // The clock starts again at `nowNs` (the stream was off).
  void Restart(std::int64_t nowNs);
  // The samples due at `nowNs` while the host has `unreadBytes` still to
  // read; the clock moves on by as many periods. Standing still, it waits
  // a period before it looks again; after a stall it goes on from now
  // rather than catching up in a burst.
  std::size_t Due(std::int64_t nowNs, std::size_t unreadBytes);
  // When the clock next has a sample due.
  std::int64_t NextNs() const { return Next; }

  // What went to the host: the bytes of one sample (its frame and whatever
  // the instrument sent with it), or bytes that are no sample (the replies
  // to the host's requests).
  void SentSample(std::size_t bytes);
  void SentOther(std::size_t bytes);
  // The samples sent whose last byte is among the `unreadBytes` the host
  // has not read.
  std::size_t UnreadSamples(std::size_t unreadBytes);

private:
  std::int64_t PeriodNs;
  std::size_t Lead;
  std::int64_t Next = 0;
  std::uint64_t Written = 0;            // bytes sent since the start
  std::deque<std::uint64_t> SampleEnds;  // where each sample not yet read ends in them
};
