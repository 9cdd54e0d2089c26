#pragma once

// Storing the tests of the measurement window, the rhinomanometry and the
// audiogram: one examination row in the meet table groups the tests of a
// patient saved one after another; each kind adds its row, keyed by the
// examination's meet key. A kind saved a second time, a rhinomanometry and
// an audiogram start an examination of their own.
//
// A save command is one transaction over the examination row and every
// kind's row: a save that fails, or a program that dies during it, leaves
// the tables as they were, and no kind loses its new-result flag.

#include "common/ProvocationSeries.h"
#include "records/MeasureWorkFiles.h"
#include "records/RecordWindows.h"
#include "records/SaveAttempt.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TEngine;
class TMeasureIndex;
class TMessage;

struct TClockReading {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
  bool operator==(const TClockReading&) const = default;
};

class TExaminationSaver {
public:
  using TClock = std::function<TClockReading()>;

  // The examination the next saves add to.
  struct TCurrent {
    std::string Date;
    std::string Time;
    std::int32_t MeetKey = 0;  // 0: none
    std::int32_t Kinds = 0;    // the flags as last written
  };

  TExaminationSaver(TMeasureIndex& index, TMeasureWorkFiles& workFiles, TRecordWindows& windows, TMessage* texts,
                    TClock clock = {});

  // The save command of the measurement window: the work file of its kind,
  // the examination row, then the row of every kind with a new result, all
  // or nothing; each kind's row is made from its work file, not passed
  // through the window's slots.
  short SaveMeasurement();
  // The audiogram's save command.
  short SaveAudiogram();
  // The stages of a closed provocation, all in one transaction: the
  // series is stored whole or not at all, and a failed store can be
  // repeated. Each stage is an examination of its own (8 baseline, 16
  // provoked, 32 third stage) with the row of every kind its stage set
  // holds, read from the stage files, which stay as they are. Its moment
  // is the one it was filed at, or the next second the patient has no
  // examination at; each carries the series with the stages' moments, the
  // provoked stage also the trials behind the steps.
  struct TStage {
    short Flag = 0;
    TClockReading Filed;
    int Set = 0;  // the stage set (0 to 2) whose files hold its tests
  };
  short SaveProvocationSeries(const std::vector<TStage>& stages, TProvocationSeries series);
  // The chosen trial of a kind's work file as a provocation step keeps it;
  // nothing when the file holds none.
  static std::optional<TSeriesTrial> StepTrial(const TMeasureWorkFiles& workFiles, TMeasureAccess& window,
                                               short kind);

  short StoreMeetRecord();
  short StoreSpiroRecord(short kind, short n, bool onlyIfNew);
  short StoreRhinoRecord(bool onlyIfNew);
  short StoreAudioRecord();
  void ClearMeetRecordKey() { Current = {}; }

  const TCurrent& GetCurrent() const { return Current; }

  // The rhinomanometry a save stored last: its examination (meet key, date
  // and time texts) and the two curves of its pair (each [count, flow,
  // pressure]). The second nostril of that pair is saved into it.
  struct TStoredRhino {
    std::int32_t MeetKey = 0;
    std::string Date, Time;
    bool Provoked = false;
    std::vector<float> First, Second;
  };
  // A pair restored after a crash whose one nostril an earlier run stored:
  // its save completes that examination, as the run's own would have.
  void KeepStoredRhino(TStoredRhino stored) { StoredRhino = std::move(stored); }

  // The samples of a trial its stored curve is made of; a missing channel
  // counts as zeros.
  struct TTrialSamples {
    int Count = 0;
    const float* Flow = nullptr;
    const float* Pressure = nullptr;
    const float* BoxPressure = nullptr;
    const float* MouthPressure = nullptr;
    int ResistanceBegin = 0, ResistanceEnd = 0, TgvBegin = 0, TgvEnd = 0;
  };
  // The stored form of a kind's curve (`window` compresses it as it does).
  static std::vector<float> StoredCurve(TMeasureAccess& window, short kind, const TTrialSamples& samples);
  // The samples of a kept trial (the loop bounds a body box's curve takes).
  static TTrialSamples SamplesOf(short kind, const TKeptTrial& kept);
  // [c1, flow, pressure, c2, flow, pressure] of two rhinomanometry slots.
  static std::vector<float> BuildRhinoCurve(TMeasureAccess& window, short first, short second);

private:
  // The window's first slot of the kind as it stands, for a kind whose
  // work file cannot be read: n values each.
  static TKeptTrial WindowTrial(TMeasureAccess& window, short kind, short n);
  // What tells one trial of a spirometric kind from another: the values,
  // curve length, date and time of the kind's chosen trial in its work file.
  struct TTrialMark {
    std::vector<float> Actual;
    int Count = 0;
    std::array<std::uint32_t, 3> Date{};
    std::array<std::uint32_t, 3> Time{};
    bool operator==(const TTrialMark&) const = default;
  };
  struct TStoredTrial {
    std::int32_t MeetKey = 0;
    TTrialMark Mark;
  };
  using TTrialMarks = std::array<std::optional<TTrialMark>, MeasureLimits::SpiroKinds>;
  std::optional<TTrialMark> ChosenTrial(short kind) const;
  // Kinds marked new whose chosen trial is the one the current examination
  // already holds are new no more; the marks of the kinds still new.
  TTrialMarks DropStoredTrials(TMeasureAccess& window);
  // The new kinds not shown whose trials count against the session's other
  // tests are ranked again in their work files, the window left as it is;
  // false when a work file could not be written.
  bool RankAgainstSession(TMeasureAccess& window, short mode);

  // The window's pair, split into its two curves.
  static std::pair<std::vector<float>, std::vector<float>> RhinoPair(TMeasureAccess& window);
  // The window's pair completes the one stored last (a nostril stored is
  // unchanged, one missing then is measured now).
  bool CompletesStoredRhino(TMeasureAccess& window) const;
  // The examination of the stored pair rewritten with the whole pair.
  short UpdateRhinoExamination(TMeasureAccess& window);

  // One stage of a series (inside its transaction): its examination row
  // carrying `series` and the row of every kind its stage files hold, read
  // from those files; `staged` notes those kinds.
  short StoreStage(const TStage& stage, std::string series, std::array<bool, MeasureLimits::SpiroKinds>& staged);
  // Runs `steps` in one transaction carrying the identity of `results`;
  // the flags to clear are cleared only when it committed, the current
  // examination is restored when it did not. When the last attempt for
  // these results may have been kept, the store is asked first: kept
  // results are marked stored, not stored again.
  short InTransaction(const TUnsavedResults& results, const std::function<short()>& steps);
  // After a lost answer: whether the last attempt was kept, and if so what
  // of it still stands; -1 when it is all stored now, else the result of
  // asking (0: go on and store what is left).
  short SettleLastAttempt(TEngine& meet, const TUnsavedResults& results);
  // The flags of a committed save cleared in the windows.
  void ClearStored();
  // The unsaved results of the measurement window and of the audiometer.
  TUnsavedResults MeasurementResults(TMeasureAccess& window, const TTrialMarks& marks) const;
  TUnsavedResults AudiogramResults() const;
  TUnsavedResults SeriesResults(const std::vector<TStage>& stages, const TProvocationSeries& series) const;
  std::int32_t NewKindBits(TMeasureAccess& window) const;
  // `when`, or the first later second at which the patient has no
  // examination and that is not `taken`.
  TClockReading FreeMoment(TClockReading when, const std::string& datePicture, const std::string& timePicture,
                           const std::vector<TClockReading>& taken = {});
  // Date and time texts in the pictures given.
  static std::string DateText(int year, int month, int day, const std::string& picture);
  static std::string TimeText(int hour, int minute, int second, const std::string& picture);

  TMeasureIndex& Index;
  TMeasureWorkFiles& WorkFiles;
  TRecordWindows& Windows;
  TMessage* Texts;
  TClock Clock;
  TCurrent Current;
  // The provocation stage being stored and the series its row carries;
  // none for the other saves.
  std::optional<TStage> Stage;
  std::string StageSeries;
  // What a committed save clears: new-result flags by kind (7 = the
  // audiogram) and the window's changed-data flag.
  std::vector<short> Clear;
  bool ClearChanged = false;
  // The trial of each spirometric kind that a save stored last, and its
  // examination: a save that finds it chosen again has nothing new of it.
  std::array<std::optional<TStoredTrial>, MeasureLimits::SpiroKinds> Stored;
  std::optional<TStoredRhino> StoredRhino;
  // The identity of the unsaved results and what its last attempt left.
  std::optional<TSaveAttempt> Attempt;
};
