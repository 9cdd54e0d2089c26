#include "records/StoredRhinoMatch.h"

#include "common/KindTraits.h"
#include "patients/MeasureIndex.h"
#include "platform/dbkit/Engine.h"
#include "records/MeasuredConditions.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

using TMoment = std::array<unsigned, 6>;

// A row of an older layout keeps no moment; its curves alone tell.
bool SameMoment(const std::string& measured, const TMoment& moment) {
  const std::optional<TMeasuredConditions> conditions = TMeasuredConditions::FromBytes(measured);
  if (!conditions)
    return measured.empty();
  return TMoment{conditions->Year, conditions->Month,  conditions->Day,
                 conditions->Hour, conditions->Minute, conditions->Second} == moment;
}

struct TRhinoRow {
  MeetRecordType Meet;
  std::vector<float> Data;
  std::string Measured;
};

// The patient's rhinomanometry rows, each with its examination, until
// `done` says enough.
void EachRow(TMeasureIndex& index, const std::function<bool(const TRhinoRow&)>& done) {
  TEngine* meet = index.Meet();
  TEngine* table = index.Rhino();
  if (!meet || !table)
    return;
  std::vector<MeetRecordType> examinations;
  {
    const std::shared_ptr<void> reading = meet->HoldForReading();
    if (meet->Search(SearchGreaterOrEqual, 1, long{index.CurrentPatientKey()}) != 0)
      return;
    do {
      MeetRecordType record;
      if (meet->GetData(record) != 0 || record.PatientKey != index.CurrentPatientKey())
        break;
      if (record.Flags & KindTraits(MEASURE_RHINO).MeetFlag)
        examinations.push_back(record);
    } while (meet->GetNextRec() == 0);
  }
  const std::shared_ptr<void> reading = table->HoldForReading();
  for (const MeetRecordType& examination : examinations) {
    TRhinoRow row{examination, {}, {}};
    long length = 0;
    if (table->Search(SearchEqual, 1, long{examination.MeetKey}) != 0 ||
        table->GetRhinoRec(row.Data, length, dbiNOLOCK, &row.Measured) != 0)
      continue;
    row.Data.resize(static_cast<std::size_t>(std::max(length, 0L)));
    if (done(row))
      return;
  }
}

// [count, flow, pressure] of each curve of a stored pair; nothing when the
// data are not two whole curves.
std::optional<std::array<std::vector<float>, 2>> Curves(const std::vector<float>& data) {
  std::array<std::vector<float>, 2> curves;
  std::size_t at = 0;
  for (std::vector<float>& curve : curves) {
    if (at >= data.size() || !(data[at] >= 0.0f))
      return std::nullopt;
    const std::size_t end = at + 1 + 2 * static_cast<std::size_t>(data[at]);
    if (end > data.size())
      return std::nullopt;
    curve.assign(data.begin() + static_cast<std::ptrdiff_t>(at), data.begin() + static_cast<std::ptrdiff_t>(end));
    at = end;
  }
  return curves;
}

TMoment MomentOf(const TRhinoWorkImage::TSlot& slot) {
  return {slot.Date[0], slot.Date[1], slot.Date[2], slot.Time[0], slot.Time[1], slot.Time[2]};
}

}  // namespace

bool StoredRhinoMatch::IsStored(TMeasureIndex& index, const TRhinoWorkImage& image) {
  const std::vector<float> pair = image.StoredPair();
  bool stored = false;
  EachRow(index, [&](const TRhinoRow& row) {
    stored = row.Data == pair && SameMoment(row.Measured, image.Measured());
    return stored;
  });
  return stored;
}

std::optional<TExaminationSaver::TStoredRhino> StoredRhinoMatch::Completes(TMeasureIndex& index,
                                                                           const TRhinoWorkImage& image) {
  const std::optional<std::array<std::vector<float>, 2>> now = Curves(image.StoredPair());
  if (!now)
    return std::nullopt;
  const auto first = static_cast<std::size_t>(image.FirstOfPair());
  std::optional<TExaminationSaver::TStoredRhino> completed;
  EachRow(index, [&](const TRhinoRow& row) {
    const std::optional<std::array<std::vector<float>, 2>> stored = Curves(row.Data);
    if (!stored)
      return false;
    const auto empty = [](const std::vector<float>& curve) { return curve.front() == 0.0f; };
    // One nostril stored as it is now, the other not stored and measured since.
    for (std::size_t side = 0; side < 2; ++side) {
      const std::size_t other = 1 - side;
      if (!empty((*stored)[side]) && (*stored)[side] == (*now)[side] && empty((*stored)[other]) &&
          !empty((*now)[other]) && SameMoment(row.Measured, MomentOf(image.Slots[first + side]))) {
        completed = TExaminationSaver::TStoredRhino{row.Meet.MeetKey, FieldText(row.Meet.Date),
                                                    FieldText(row.Meet.Time), image.Provoked, (*stored)[0],
                                                    (*stored)[1]};
        return true;
      }
    }
    return false;
  });
  return completed;
}
