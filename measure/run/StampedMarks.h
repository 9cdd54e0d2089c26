#pragma once

// A mark on one of a kind's trials (slot 0 to 2) that belongs to the trial
// recorded at its date and time: once the slot holds another trial (a new
// one, a stored one loaded, a cleared slot) the mark no longer applies,
// while the same trial read back from the window's work file keeps it.

#include "common/KindTrials.h"
#include "common/MeasureMoment.h"
#include "common/ParameterBlocks.h"

#include <array>
#include <cstddef>
#include <optional>

struct TTrialStamp {
  TMeasureDate Date;
  TMeasureTime Time;

  // The stamp of the trial now in `slot` of the kind.
  static TTrialStamp Of(const TKindTrials& trials, std::size_t slot) {
    return {trials.Moments.Dates[slot], trials.Moments.Times[slot]};
  }
  bool SameTrial(const TTrialStamp& other) const {
    return Date.Year == other.Date.Year && Date.Month == other.Date.Month && Date.Day == other.Date.Day &&
           Time.Hour == other.Time.Hour && Time.Minute == other.Time.Minute && Time.Second == other.Time.Second;
  }
};

template <class TMark>
class TStampedMarks {
public:
  // Marks the trial in `slot` of `kind`, recorded at `stamp`, with `mark`;
  // none takes the slot's earlier mark away.
  void Record(short kind, short slot, const TTrialStamp& stamp, const std::optional<TMark>& mark) {
    if (!Valid(kind, slot))
      return;
    std::optional<TEntry>& entry = Entries[StoredIndex(kind)][static_cast<std::size_t>(slot)];
    if (mark)
      entry = TEntry{stamp, *mark};
    else
      entry.reset();
  }
  // The mark of the trial now in the slot, recorded at `stamp`.
  std::optional<TMark> Of(short kind, short slot, const TTrialStamp& stamp) const {
    if (!Valid(kind, slot))
      return std::nullopt;
    const std::optional<TEntry>& entry = Entries[StoredIndex(kind)][static_cast<std::size_t>(slot)];
    // A slot without a date holds no trial of its own.
    if (!entry || stamp.Date.Year == 0 || !entry->Stamp.SameTrial(stamp))
      return std::nullopt;
    return entry->Mark;
  }

private:
  static constexpr std::size_t Trials = 3;
  struct TEntry {
    TTrialStamp Stamp;
    TMark Mark;
  };
  static bool Valid(short kind, short slot) {
    return IsStoredKind(kind) && slot >= 0 && slot < static_cast<short>(Trials);
  }

  std::array<std::array<std::optional<TEntry>, Trials>, TEST_KIND_COUNT> Entries{};
};
