/*
 * Ranks a kind's three trials by handing CalculateTheBest three inputs per trial. The criterion is
 * the value at the first index of the kind's RankedBy pair, plus the second unless that index is
 * negative; FVC values of 4.1 and 3.3, for instance, give 7.4. The tie-break is the number of
 * measured cells among the kind's first ParameterCount values. Acceptance starts from `whole` and,
 * for DFC only, is narrowed by the inspiration check of the window's FVC, VC and DFC records.
 */
#include "measure/run/TrialRanking.h"

#include "measure/core/SlotIndex.h"
#include "measure/results/ResultCells.h"

#include <algorithm>

diffusion::InspirationChecks DfcInspirations(const TWindowTrials& trials, const TMeasureData& data) {
  return data.CheckDfcInspirations(trials.Trials(MEASURE_FVC).Records, trials.Trials(MEASURE_VC).Records,
                                   trials.Trials(MEASURE_DFC).Records);
}

spirometry::TrialOrder RankedTrials(short kind, const TWindowTrials& trials, const TMeasureData& data,
                                    const std::array<bool, 3>& whole) {
  const TMeasureData::TSlotRecords& records = trials.Trials(kind).Records;
  const auto criterion = [&](std::size_t trial) {
    const TMeasureData::TParameterRecord& r = records[trial];
    const auto [first, second] = ParameterBlock(kind).RankedBy;
    float value = r[static_cast<std::size_t>(first)];
    if (second >= 0)
      value += r[static_cast<std::size_t>(second)];
    return value;
  };
  const auto count = static_cast<std::size_t>(ParameterCount(kind));
  const auto measured = [&](std::size_t trial) {
    const TMeasureData::TParameterRecord& r = records[trial];
    return static_cast<int>(std::count_if(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(count),
                                          [](float value) { return ResultCells::Measured(value); }));
  };
  std::array<bool, 3> accepted = whole;
  if (kind == MEASURE_DFC) {
    const diffusion::InspirationChecks checks = DfcInspirations(trials, data);
    for (std::size_t t = 0; t < accepted.size(); ++t)
      accepted[t] = accepted[t] && (!checks.trials[t].measured || checks.trials[t].acceptable);
  }
  return spirometry::CalculateTheBest({criterion(0), criterion(1), criterion(2)},
                                      {measured(0), measured(1), measured(2)}, accepted);
}
