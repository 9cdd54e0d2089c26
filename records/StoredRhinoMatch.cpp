#include "records/StoredRhinoMatch.h"

#include "common/KindTraits.h"
#include "patients/MeasureIndex.h"
#include "platform/dbkit/Engine.h"
#include "records/MeasuredConditions.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace {

// A row of an older layout keeps no moment; its curves alone tell.
bool SameMoment(const std::string& measured, const TRhinoWorkImage& image) {
  const std::optional<TMeasuredConditions> conditions = TMeasuredConditions::FromBytes(measured);
  if (!conditions)
    return measured.empty();
  const std::array<unsigned, 6> stored{conditions->Year, conditions->Month,  conditions->Day,
                                       conditions->Hour, conditions->Minute, conditions->Second};
  return stored == image.Measured();
}

}  // namespace

bool StoredRhinoMatch::IsStored(TMeasureIndex& index, const TRhinoWorkImage& image) {
  TEngine* meet = index.Meet();
  TEngine* table = index.Rhino();
  if (!meet || !table)
    return false;
  std::vector<std::int32_t> meetKeys;
  {
    const std::shared_ptr<void> reading = meet->HoldForReading();
    if (meet->Search(SearchGreaterOrEqual, 1, long{index.CurrentPatientKey()}) != 0)
      return false;
    do {
      MeetRecordType record;
      if (meet->GetData(record) != 0 || record.PatientKey != index.CurrentPatientKey())
        break;
      if (record.Flags & KindTraits(MEASURE_RHINO).MeetFlag)
        meetKeys.push_back(record.MeetKey);
    } while (meet->GetNextRec() == 0);
  }
  const std::vector<float> pair = image.StoredPair();
  const std::shared_ptr<void> reading = table->HoldForReading();
  for (const std::int32_t key : meetKeys) {
    std::vector<float> data;
    long length = 0;
    std::string measured;
    if (table->Search(SearchEqual, 1, long{key}) != 0 || table->GetRhinoRec(data, length, dbiNOLOCK, &measured) != 0)
      continue;
    data.resize(static_cast<std::size_t>(std::max(length, 0L)));
    if (data == pair && SameMoment(measured, image))
      return true;
  }
  return false;
}
