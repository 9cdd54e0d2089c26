#include "records/StoredTrialMatch.h"

#include "common/ParameterBlocks.h"
#include "patients/MeasureIndex.h"
#include "records/MeasuredConditions.h"
#include "platform/dbkit/Engine.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace {

// The values a save sets from the session rather than from the trial.
bool FromTheSession(short kind, std::size_t index) {
  return IsForcedExpiration(kind) && index < FvcParameterNames.size() && FvcParameterNames[index].ends_with("/IVC");
}

bool SameValues(short kind, const std::vector<float>& stored, const std::vector<float>& trial) {
  for (std::size_t i = 0; i < trial.size(); ++i)
    if (!FromTheSession(kind, i) && stored[i] != trial[i])
      return false;
  return true;
}

// The row was measured when one of the file's trials was: a trial measured
// again the same way (a demonstration replayed) is another test. A row of
// an older layout keeps no moment; its values alone tell.
bool SameMoment(short kind, const std::string& measured, const TWorkFileImage& image) {
  const std::optional<TMeasuredConditions> conditions = TMeasuredConditions::FromBytes(measured);
  if (!conditions)
    return measured.empty();
  const std::array<std::uint32_t, 6> stored{conditions->Year, conditions->Month,  conditions->Day,
                                            conditions->Hour, conditions->Minute, conditions->Second};
  for (const TWorkFileImage::TTrial& trial : image.Trials)
    if (RecordHoldsResult(kind, trial.Actual.data()) &&
        stored == std::array<std::uint32_t, 6>{trial.Date[0], trial.Date[1], trial.Date[2], trial.Time[0],
                                               trial.Time[1], trial.Time[2]})
      return true;
  return false;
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
  // Room for the longest curve a row keeps: a body-box trial's samples with
  // its two loops interleaved.
  std::vector<float> curve(4 * static_cast<std::size_t>(MeasureLimits::CurveSamples) + 16);
  for (const std::int32_t key : meetKeys) {
    std::vector<float> actual(trial.size()), reference(trial.size()), rsd(trial.size());
    long length = 0;
    std::string measured;
    if (table->Search(SearchEqual, 1, long{key}) == 0 &&
        table->GetSpiroRec(actual, reference, rsd, count, curve, length, dbiNOLOCK, &measured) == 0 &&
        SameValues(kind, actual, trial) && SameMoment(kind, measured, image))
      return true;
  }
  return false;
}
