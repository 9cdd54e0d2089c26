#include "platform/portkit/spirometry/ReportedResult.h"

#include "common/KindTraits.h"
#include "platform/portkit/spirometry/FvcParameters.h"

#include <algorithm>

namespace spirometry {

namespace {

bool Named(short trial) { return trial >= 1 && trial <= 3; }

const ResultRecord& Of(std::span<const ResultRecord, 3> trials, short trial) {
  return trials[static_cast<std::size_t>(trial - 1)];
}

}  // namespace

ResultRecord ReportedRecord(short kind, std::span<const ResultRecord, 3> trials, const TrialOrder& order) {
  if (!Named(order[0]))
    return {};
  ResultRecord reported = Of(trials, order[0]);
  // The forced expiration reports its largest FVC and FEV1 of any trial;
  // another kind reports its best trial as it stands.
  if (!IsForcedExpiration(kind))
    return reported;
  for (const short trial : order) {
    if (!Named(trial))
      continue;
    const ResultRecord& r = Of(trials, trial);
    reported[FVC] = std::max(reported[FVC], r[FVC]);
    // FEV1 comes with its ratio to the IVC its trial was measured against.
    if (r[FEV_1_0] > reported[FEV_1_0]) {
      reported[FEV_1_0] = r[FEV_1_0];
      reported[FEV_1_0_IVC] = r[FEV_1_0_IVC];
    }
  }
  CalculateFevPerFvc(FvcRecord(reported.data(), FVC_PARAMETER_COUNT));
  return reported;
}

}  // namespace spirometry
