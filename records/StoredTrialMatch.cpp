#include "records/StoredTrialMatch.h"

#include "common/ParameterBlocks.h"
#include "patients/MeasureIndex.h"
#include "platform/dbkit/Engine.h"

#include <vector>

namespace {

// The values a save sets from the session rather than from the trial.
bool FromTheSession(short kind, std::size_t index) {
  return IsForcedExpiration(kind) && index < FvcParameterNames.size() && FvcParameterNames[index].ends_with("/IVC");
}

bool SameTrial(short kind, const std::vector<float>& stored, const std::vector<float>& trial) {
  for (std::size_t i = 0; i < trial.size(); ++i)
    if (!FromTheSession(kind, i) && stored[i] != trial[i])
      return false;
  return true;
}

}  // namespace

bool StoredTrialMatch::IsStored(TMeasureIndex& index, short kind, const TWorkFileImage& image) {
  TEngine* meet = index.Meet();
  TEngine* table = IsStoredKind(kind) ? index.Test(kind) : nullptr;
  if (!meet || !table)
    return false;
  const std::vector<float> trial = TMeasureWorkFiles::ReportedTrial(kind, image).Actual;
  const auto count = static_cast<short>(trial.size());
  std::vector<std::int32_t> meetKeys;
  {
    const std::shared_ptr<void> reading = meet->HoldForReading();
    if (meet->Search(SearchGreaterOrEqual, 1, long{index.CurrentPatientKey()}) != 0)
      return false;
    do {
      MeetRecordType record;
      if (meet->GetData(record) != 0 || record.PatientKey != index.CurrentPatientKey())
        break;
      if (record.Flags & KindTraits(kind).MeetFlag)
        meetKeys.push_back(record.MeetKey);
    } while (meet->GetNextRec() == 0);
  }
  const std::shared_ptr<void> reading = table->HoldForReading();
  for (const std::int32_t key : meetKeys) {
    std::vector<float> actual(trial.size()), reference(trial.size());
    if (table->Search(SearchEqual, 1, long{key}) == 0 &&
        table->GetSpiroRecOnlyData(actual, reference, count) == 0 && SameTrial(kind, actual, trial))
      return true;
  }
  return false;
}
