#include "records/benchmarks/Workstation.h"

#include "patients/MeasureIndex.h"
#include "patients/MeasureTables.h"
#include "records/MeasureRecords.h"
#include "records/tests/FakeMeasure.h"
#include "testing/RecordingSink.h"
#include "testing/TestServer.h"

#include <chrono>
#include <unistd.h>

namespace {

using TClock = std::chrono::steady_clock;

double MillisecondsSince(TClock::time_point begin) {
  return std::chrono::duration<double, std::milli>(TClock::now() - begin).count();
}

// The program's record objects over the shared folder: the sheet's tables
// and examination index under the client's records, whose save command is
// the one the menu runs.
class TRecordsOfWorkstation {
public:
  TRecordsOfWorkstation(const TWorkstationPlan& plan, TMessage& texts)
      : Plan(plan),
        Records([this](short kind) { return Plan.WorkFolder / ("W" + std::to_string(kind) + ".~IN"); },
                [this](int stage, short kind) {
                  return Plan.WorkFolder / ("S" + std::to_string(stage) + std::to_string(kind));
                },
                Windows, &texts, [this] { return Moment(); }) {
    for (std::size_t i = 0; i < TMeasureTables::Tables.size() && Opened; ++i)
      Opened = Tables.Open(i, &texts, Plan.Folder, TestServerSettings(), [] {});
    Records.SetIndex(&Index);
  }
  ~TRecordsOfWorkstation() { Records.SetIndex(nullptr); }

  // A new FVC result in the measurement window.
  void Measure(int round) {
    TFakeMeasure& window = Windows.MeasureWindow;
    window.FillTrial(MEASURE_FVC, 0, RoundLead(Plan.Number, round), 1500);
    window.State().TrialOrder = {1, 0, 0};
    window.State().NewResult[MEASURE_FVC] = true;
    window.Mode = MEASURE_FVC;
  }

  const TWorkstationPlan& Plan;
  TMeasureTables Tables;
  bool Opened = true;
  TMeasureIndex Index{Tables, [this] { return Plan.PatientKey; }};
  TFakeWindows Windows;
  TMeasureRecords Records;

private:
  // Each save a second after the one before: the examinations of the
  // patient never share a moment.
  TClockReading Moment() {
    ++Second;
    return {2026, 1, 1 + Second / 86400, 8 + Second / 3600 % 16, Second / 60 % 60, Second % 60};
  }
  int Second = 0;
};

}  // namespace

float RoundLead(int workstation, int round) {
  return 1.0f + static_cast<float>(workstation) + static_cast<float>(round) / 1000.0f;
}

std::optional<TWorkstationReport> RunWorkstation(const TWorkstationPlan& plan, int ready, int start, TMessage& texts,
                                                 TRecordingSink& sink) {
  TRecordsOfWorkstation records(plan, texts);
  ::close(ready);
  if (!records.Opened)
    return std::nullopt;
  sink.Messages.clear();
  char ignored = 0;
  while (::read(start, &ignored, 1) > 0) {
  }
  ::close(start);

  TWorkstationReport report;
  report.PatientKey = plan.PatientKey;
  for (int round = 0; round < plan.Rounds; ++round) {
    records.Measure(round);
    const auto saving = TClock::now();
    short result = 0;
    for (int attempt = 0; attempt < SaveAttempts; ++attempt) {
      sink.Messages.clear();
      result = records.Records.CmSaveMeasurement();
      if (result == 0)
        break;
      TRefusedSave refused{round, result, {}};
      for (const TUserMessage& message : sink.Messages)
        refused.Messages.push_back(message.Text);
      report.Refused.push_back(std::move(refused));
    }
    report.SaveMs.push_back(MillisecondsSince(saving));
    if (result == 0) {
      const TExaminationSaver::TCurrent& current = records.Records.GetStore()->GetCurrent();
      report.Saved.push_back({current.MeetKey, current.Date, current.Time, RoundLead(plan.Number, round)});
    } else {
      ++report.Unsaved;
    }
    sink.Messages.clear();

    const auto browsing = TClock::now();
    const std::size_t listed = records.Index.GetAllMeasure(false).size();
    report.BrowseMs.push_back(MillisecondsSince(browsing));
    if (listed != report.Saved.size())
      ++report.ShortBrowses;
  }
  return report;
}
