#include "tools/lungsim/HostPacing.h"

#include <algorithm>

THostPacing::THostPacing(std::int64_t periodNs, std::size_t lead)
    : PeriodNs(periodNs), Lead(std::max<std::size_t>(lead, 1)) {}

void THostPacing::Restart(std::int64_t nowNs) { Next = nowNs + PeriodNs; }

std::size_t THostPacing::Due(std::int64_t nowNs, std::size_t unreadBytes) {
  const std::size_t waiting = UnreadSamples(unreadBytes);
  const std::size_t room = Lead > waiting ? Lead - waiting : 0;
  if (room == 0) {
    Next = nowNs + PeriodNs;
    return 0;
  }
  std::size_t due = 0;
  for (; due < room && Next <= nowNs; ++due)
    Next += PeriodNs;
  if (nowNs - Next > static_cast<std::int64_t>(Lead) * PeriodNs)
    Next = nowNs;
  return due;
}

void THostPacing::SentSample(std::size_t bytes) {
  Written += bytes;
  SampleEnds.push_back(Written);
}

void THostPacing::SentOther(std::size_t bytes) { Written += bytes; }

std::size_t THostPacing::UnreadSamples(std::size_t unreadBytes) {
  const std::uint64_t read = Written - std::min<std::uint64_t>(unreadBytes, Written);
  while (!SampleEnds.empty() && SampleEnds.front() <= read)
    SampleEnds.pop_front();
  return SampleEnds.size();
}
