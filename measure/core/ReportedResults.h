#pragma once

// What a test reports from its trials: the one row that the list, the
// printout, the exports, the stored test and the provocation's step read
// as its result, and the reasons, in words, why a trial does not count.

#include "measure/run/ManoeuvreCuts.h"
#include "platform/portkit/MeasureData.h"
#include "platform/portkit/plethysmography/LungVolumes.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

class TMeasureCore;

class TReportedResults {
public:
  using TParameterRecord = TMeasureData::TParameterRecord;

  // Borrows the window, which owns its reported results.
  explicit TReportedResults(const TMeasureCore& core) : Core(core) {}
  TReportedResults(const TReportedResults&) = delete;
  TReportedResults& operator=(const TReportedResults&) = delete;

  // The row a kind's test reports from its trials in their order
  // (TMeasureData::ReportedRecord: the FVC's largest FVC and FEV1, the
  // rest of the best trial). `stages`: the slots hold a provocation's
  // stages, each reported as it was stored; without it, as the window
  // shows them.
  TParameterRecord ReportedRecord(short kind, bool stages) const;
  TParameterRecord ReportedRecord(short kind) const;
  // The kind's four slots as the tables show them: the actual trial's slot
  // holds the reported row, the other trials and the previous result their
  // own.
  std::array<TParameterRecord, 4> ReportedSlots(short kind, bool stages) const;
  std::array<TParameterRecord, 4> ReportedSlots(short kind) const;
  // One value of the reported row; 0 outside the kind's parameters.
  float GetReportedValue(short kind, short index) const;
  // The trials of a kind its evaluation found whole (the body box: its
  // expiration to RV and its IVC reached their ends and TLC lies above TGV).
  std::array<bool, 3> WholeTrials(short kind) const;
  // Why the box trial in the slot has no TLC; None when it has one.
  plethysmography::TlcRefusal TlcRefusalOf(short slot) const;
  // The manoeuvre the trial in the slot (0 to 2) of `kind` measures that its
  // end cut short, and what ended it; none when nothing was cut.
  std::optional<TManoeuvreCut> ManoeuvreCutOf(short kind, short slot) const;
  // In words, the kind's trials that do not count as the standards have
  // it, one line each (a manoeuvre the trial's end cut short, a diffusion
  // manoeuvre that inspired too little, no acceptable manoeuvre at all, a
  // box trial without its TLC).
  std::vector<std::string> ResultRemarks(short kind) const;

private:
  const TMeasureCore& Core;
};
