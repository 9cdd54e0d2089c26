#pragma once

// What a run that ended without closing left of a patient's tests, and
// what the program offers back of it. Each file the run held is read whole:
// a work file or a provocation stage file with a measured trial, or the
// rhinomanometry's work file with a recording of the pair Save stores, is
// offered; one that is not a whole file of its kind (its check value fails,
// it is cut) is never offered, but set aside under a name no clean-up takes
// and named with its kind and where it is kept; and trials the database
// holds already (the run stored them, then ended before it learned so) are
// not offered again. Restoring brings the work files under
// this run's names, from where the measurement window reads them unsaved,
// and a provocation's stage files with its series file likewise, from
// where the provocation goes on.

#include "common/ProvocationSeries.h"
#include "records/MeasureWorkFiles.h"
#include "records/RhinoWorkFile.h"
#include "shell/settings/WorkFiles.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TEngine;
class TMessage;

struct TUnsavedFile {
  short Kind = 0;
  int StageSet = -1;  // 0 to 2 for a provocation's stage file; -1 for a work file
  std::string Name;
  TWorkFileImage Image;        // a stored kind's file
  TRhinoWorkImage RhinoImage;  // the rhinomanometry's (Kind MEASURE_RHINO)
};

// A file that is not a whole file of its kind: named, never offered.
struct TDamagedFile {
  std::string File;
  std::string Fault;
  int StageSet = -1;  // the provocation stage whose file it is; -1 none
  short Kind = -1;    // the kind it holds; -1 the provocation's series file
  std::string KeptAs;  // its name once set aside, in the same folder; empty before
};

struct TUnsavedOffer {
  TWorkFiles::TLeftRun Run;
  // With a measured trial, in the order of the kinds, work files first
  // (rhinomanometry's after the stored kinds').
  std::vector<TUnsavedFile> Files;
  std::vector<TDamagedFile> Damaged;
  // The provocation's series as far as its stages were filed; nothing
  // without a whole series file (a run of an older version, a damaged file).
  std::optional<TProvocationSeries> Series;

  bool HasResults() const { return !Files.empty(); }
  // The kinds of the work files offered, in their order.
  std::vector<short> Kinds() const;
  // The provocation stage sets (0 to 2) offered.
  std::vector<int> StageSets() const;
  // Whether the provocation goes on in its window: its series is whole
  // and a stage of it is offered.
  bool ResumesProvocation() const { return Series && !StageSets().empty(); }
  // The latest moment a trial offered was measured: year, month, day,
  // hour, minute, second (zeros without one).
  std::array<unsigned, 6> Measured() const;
};

namespace UnsavedResults {

TUnsavedOffer Inspect(const TWorkFiles::TLeftRun& run);

// Sets the offer's damaged files aside (TWorkFiles::SetAside), so that
// neither a restore nor a discard of the run deletes them.
void SetAsideDamaged(TUnsavedOffer& offer);
// What the user reads of a damaged file: its kind, the file, the fault and,
// once set aside, where it is kept.
std::string DamagedText(const TMessage& texts, const TDamagedFile& file);
// Tells of each record that a clean-up set aside as it could not be read.
void TellUnread(const TMessage& texts, const std::vector<TWorkFiles::TUnreadRecord>& records);

// Drops the files whose trials the database holds already.
using TIsStored = std::function<bool(short kind, const TWorkFileImage& image)>;
using TIsRhinoStored = std::function<bool(const TRhinoWorkImage& image)>;
void DropStored(TUnsavedOffer& offer, const TIsStored& isStored, const TIsRhinoStored& isRhinoStored = {});

// "FVC, Body plethysmography, provocation stage 1" and the moment, as the
// question and the confirmation name them: the moment in the meet table's
// pictures, as the browser names a test by it.
std::string What(const TMessage& texts, const TUnsavedOffer& offer);
std::string When(const TUnsavedOffer& offer, const TEngine* meet);

// Brings the offered work files under `current`'s names, `current` naming
// the patient first so that they stay recoverable should it end without
// closing too, and drops the rest of the run (stored trials; damaged files
// not set aside) with its record. The stage files of a provocation that resumes
// come with its series file (and whatever `current` held under those
// names goes); without a whole series they stay with their record. False,
// with the file and the cause in `error`, when a file cannot be moved.
bool Restore(const TUnsavedOffer& offer, TWorkFiles& current, std::string& error);

}  // namespace UnsavedResults
