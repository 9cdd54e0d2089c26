#include "records/TrendReader.h"

#include "common/KindTraits.h"
#include "common/ParameterBlocks.h"
#include "patients/MeasureIndex.h"
#include "patients/MeetRow.h"
#include "platform/dbkit/Engine.h"
#include "records/TestMoment.h"

#include <optional>
#include <string>
#include <vector>

namespace TrendReader {

namespace {

using TColumns = std::array<float, TTrendAccess::Columns>;

// `measured` keeps the first kind's stored moment that the history held
// gave (see TMeasureIndex::ReadSpiroValues).
short ReadKind(TMeasureIndex& index, TTrendAccess& trend, short kind, TColumns& actual, TColumns& reference,
               std::optional<std::string>& measured) {
  const auto n = static_cast<std::size_t>(ParameterCount(kind));
  std::vector<float> actualN(n), referenceN(n);
  std::optional<std::string> own;
  if (const short result = index.ReadSpiroValues(kind, actualN, referenceN, &own))
    return result;
  if (own && (!measured || !TMeasuredConditions::FromBytes(*measured)))
    measured = std::move(own);
  for (std::size_t column = 0; column < TTrendAccess::Columns; ++column) {
    const int code = trend.State().Codes[column] - kind * 100;
    if (code >= 0 && code < 100 && static_cast<std::size_t>(code) < n) {
      actual[column] = actualN[static_cast<std::size_t>(code)];
      reference[column] = referenceN[static_cast<std::size_t>(code)];
    }
  }
  return 0;
}

}  // namespace

short FillTrendList(TMeasureIndex& index, TRecordWindows& windows, std::string date, std::string time, short filter) {
  const bool backward = filter & TrendFilter::Backward;
  const bool forward = !backward && (filter & TrendFilter::Forward);
  const bool walk = backward || forward;
  for (;;) {
    MEET_INFORMATION information;
    TColumns actual{}, reference{};
    const std::string dateBefore = date, timeBefore = time;
    // A lone request (of a trend's many) reads from the history held; a
    // walk steps through the table.
    if (walk || (filter & MeetStep::KeepTexts))
      index.GetMeetInformation(date, time, &information, filter);
    else
      index.ReadExamination(date, time, &information);
    // A walk ends where it leaves the patient, and where a step does not
    // move (the first or last examination of the table, or one that is
    // gone): the same texts of the same patient are the same examination.
    if (walk) {
      TTrendAccess* trend = windows.Trend();
      if (!trend)
        return 0;
      bool& reached = backward ? trend->State().StartReached : trend->State().EndReached;
      if (!reached && (index.LastReadPatientKey != index.CurrentPatientKey() ||
                       (date == dateBefore && time == timeBefore)))
        reached = true;
      if (reached)
        return 0;
    }
    const std::int32_t flags = information.Flags;
    if (((flags & MeetFlag::Provoked) && !(filter & TrendFilter::Provoked)) ||
        ((flags & MeetFlag::ThirdStage) && !(filter & TrendFilter::ThirdStage))) {
      if (walk)
        continue;
      return 0;
    }
    short result = 0;
    bool used = false;
    std::optional<std::string> measured;
    // The stored kinds are read in the order of their numbers.
    for (short kind = MEASURE_FVC; IsTestKind(kind) && result == 0; ++kind) {
      if (!IsStoredKind(kind) || !(flags & KindTraits(kind).MeetFlag))
        continue;
      if (!windows.Trend())
        windows.OpenTrend();
      if (TTrendAccess* trend = windows.Trend()) {
        result = ReadKind(index, *trend, kind, actual, reference, measured);
        used = true;
      }
    }
    if (!used) {
      if (walk && windows.Trend())
        continue;
      return result;
    }
    TTrendAccess* trend = windows.Trend();
    if (result != 0 || !trend)
      return result;
    const char mark = (flags & MeetFlag::Baseline)     ? 'B'
                      : (flags & MeetFlag::Provoked)   ? 'P'
                      : (flags & MeetFlag::ThirdStage) ? 'O'
                                                       : ' ';
    if (mark == 'P')
      trend->State().ProvokedLines = true;
    if (mark == 'O')
      trend->State().ThirdStageLines = true;
    // The line is dated by its test's moment and read again by its
    // examination's. The history held gave the moment with the values;
    // without one it is looked up.
    TMeetRow row(TMeetKind::Spiro, date, time);
    if (measured)
      TestMoment::Fill(index.Meet(), TMeasuredConditions::FromBytes(*measured), row);
    else
      TestMoment::Fill(index, row);
    const bool dated = !row.MeasuredDate.empty() && !row.MeasuredTime.empty();
    trend->AddDataToTrendListBox(dated ? row.MeasuredDate : date, dated ? row.MeasuredTime : time, actual, reference,
                                 mark, filter, dated ? date + "@" + time : std::string());
    return 0;
  }
}

}  // namespace TrendReader
