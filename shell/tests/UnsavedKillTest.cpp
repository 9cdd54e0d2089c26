// A program killed after its trials, or at any write or sync of its save,
// loses no measurement and stores none twice: a helper process examines a
// patient (an FVC and a body-box trial, each in its work file when it
// ends; or a rhinomanometry of both nostrils) and is killed before Save,
// or at the n-th write or sync of the save's tables (or after the save);
// the next start offers back what the database does not hold, and its Save
// stores it. Every round ends with exactly one row of each trial.

#include "patients/MeasureIndex.h"
#include "patients/MeasureTables.h"
#include "platform/basekit/Message.h"
#include "platform/dbkit/ServerSettings.h"
#include "platform/dbkit/tests/CrashVfs.h"
#include "records/ExaminationSaver.h"
#include "records/StoredRhinoMatch.h"
#include "records/StoredTrialMatch.h"
#include "records/tests/FakeMeasure.h"
#include "shell/client/UnsavedResults.h"
#include "shell/settings/WorkFiles.h"
#include "testing/ChildProcess.h"
#include "testing/RecordingSink.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <fstream>
#include <limits>

namespace fs = std::filesystem;

namespace {

constexpr std::int32_t PatientKey = 1;
constexpr short Kinds[] = {MEASURE_FVC, MEASURE_PLETHY};

TMessage& KillTexts() {
  static TMessage texts("English", fs::path(HALVETRA_SOURCE_DIR) / "resources/lang");
  return texts;
}

// The measurement tables of a folder and the examinations of the patient.
struct TTables {
  explicit TTables(const fs::path& folder) {
    for (std::size_t i = 0; i < TMeasureTables::Tables.size(); ++i)
      Open = Open && Tables.Open(i, &KillTexts(), folder.string(), TServerSettings{}, [] {});
  }
  TMeasureTables Tables;
  bool Open = true;
  TMeasureIndex Index{Tables, [] { return PatientKey; }};
};

// A window showing `kind`, its trials in slots 0 to 2, led by `lead`.
void Measure(TFakeMeasure& window, short kind, float lead) {
  for (short slot = 0; slot < 3; ++slot)
    window.FillTrial(kind, slot, lead + static_cast<float>(slot) / 10.0f, 300);
  window.State().TrialOrder = {1, 0, 0};
  window.State().NewResult[static_cast<std::size_t>(kind)] = true;
  window.State().ChangedData = true;
  window.Mode = kind;
}

// A rhinomanometry of both nostrils, led by `lead`, in a window showing it.
void MeasureRhino(TFakeMeasure& window, float lead) {
  window.Mode = MEASURE_RHINO;
  window.FillTrial(MEASURE_RHINO, 0, lead, 300);
  window.FillTrial(MEASURE_RHINO, 1, lead + 1.0f, 250);
  window.State().NewResult[MEASURE_RHINO] = true;
  window.State().ChangedData = true;
}

std::optional<TWorkFileImage> Image(const fs::path& file, short kind) {
  std::string error;
  return TWorkFileImage::FromBytes(kind, TTemporaryFolder::Read(file), error);
}

long Rows(const fs::path& folder, const char* table) {
  sqlite3* db = nullptr;
  long count = -1;
  if (sqlite3_open_v2((folder / (std::string(table) + ".db")).string().c_str(), &db, SQLITE_OPEN_READONLY,
                      nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, ("SELECT count(*) FROM " + std::string(table)).c_str(), -1, &statement, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
      count = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return count;
}

enum class TKill { BeforeSave, DuringSave };

struct TRoundResult {
  bool Offered = false;
  std::vector<short> OfferedKinds;
};

class UnsavedKill : public ::testing::Test {
protected:
  void SetUp() override {
    KillTexts().SetSink(&Sink);
    CreateTestDatabase(Pristine.Path(), Pristine.Path(), &KillTexts());
  }
  void TearDown() override { KillTexts().SetSink(nullptr); }

  // The helper's examination: both trials in their work files, then a
  // kill before Save or at the `event`-th write or sync of the save.
  // Answers the trials as they were measured.
  std::array<std::optional<TWorkFileImage>, 2> Examine(const fs::path& folder, TKill kill, int event, float lead) {
    std::array<std::optional<TWorkFileImage>, 2> measured;
    TChild child([&](TChild& self) {
      CrashVfs::Install();
      TWorkFiles run(folder);
      run.MakeTempFileNames(false);
      TTables tables(folder);
      if (!tables.Open || !run.SetPatient(PatientKey, "Doe John", "1"))
        return 2;
      TMeasureWorkFiles files([&](short kind) { return folder / run.WorkFile(kind); },
                              [&](int set, short kind) { return folder / run.StageFile(set, kind); }, &KillTexts());
      TFakeWindows windows;
      TExaminationSaver store(tables.Index, files, windows, &KillTexts());
      if (OfRhinomanometry) {
        MeasureRhino(windows.MeasureWindow, lead);
        if (!files.WriteMeasureFile(windows.MeasureWindow, MEASURE_RHINO))  // the recording has ended
          return 3;
      }
      for (const short kind : Kinds) {
        if (OfRhinomanometry)
          break;
        Measure(windows.MeasureWindow, kind, lead + static_cast<float>(kind));
        if (!files.WriteMeasureFile(windows.MeasureWindow, kind))  // the trial has ended
          return 3;
      }
      self.Tell('T');
      if (kill == TKill::DuringSave) {
        CrashVfs::KillAtEvent(event);
        if (store.SaveMeasurement() != 0)
          return 4;
        std::ofstream(folder / "events") << CrashVfs::EventsSeen();
        CrashVfs::KillAtEvent(0);
        self.Tell('S');
      }
      self.AwaitParent();
      return 1;
    });
    EXPECT_EQ(child.AwaitChild(), 'T');
    // The trials as the helper's work files hold them when they ended.
    MeasuredRhino.reset();
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (!TWorkFiles::IsWorkFileName(entry.path().filename().string()))
        continue;
      std::string error;
      if (OfRhinomanometry && !MeasuredRhino)
        MeasuredRhino = TRhinoWorkImage::FromBytes(TTemporaryFolder::Read(entry.path()), error);
      for (std::size_t k = 0; k < measured.size() && !OfRhinomanometry; ++k)
        if (!measured[k])
          measured[k] = Image(entry.path(), Kinds[k]);
    }
    if (kill == TKill::DuringSave)
      child.AwaitChild();  // the save, or the kill inside it
    child.Kill();
    EXPECT_EQ(child.Wait(), -SIGKILL);
    return measured;
  }

  // The next start: what the run left is offered, and what is offered is
  // restored and saved.
  TRoundResult Recover(const fs::path& folder) {
    TRoundResult result;
    TWorkFiles next(folder);
    next.MakeTempFileNames(false);
    TTables tables(folder);
    EXPECT_TRUE(tables.Open);
    for (const TWorkFiles::TLeftRun& run : next.LeftRuns()) {
      EXPECT_EQ(run.PatientKey, PatientKey);
      TUnsavedOffer offer = UnsavedResults::Inspect(run);
      EXPECT_TRUE(offer.Damaged.empty()) << offer.Damaged.front().File;
      UnsavedResults::DropStored(
          offer,
          [&](short kind, const TWorkFileImage& image) {
            return StoredTrialMatch::IsStored(tables.Index, kind, image);
          },
          [&](const TRhinoWorkImage& image) { return StoredRhinoMatch::IsStored(tables.Index, image); });
      if (!offer.HasResults()) {
        TWorkFiles::Forget(run);
        continue;
      }
      result.Offered = true;
      result.OfferedKinds = offer.Kinds();
      std::string error;
      EXPECT_TRUE(UnsavedResults::Restore(offer, next, error)) << error;
      TMeasureWorkFiles files([&](short kind) { return folder / next.WorkFile(kind); },
                              [&](int set, short kind) { return folder / next.StageFile(set, kind); }, &KillTexts());
      TFakeWindows windows;
      TFakeMeasure& window = windows.MeasureWindow;
      for (const short kind : result.OfferedKinds) {
        if (RunsOnRhinomanometer(kind)) {
          window.Mode = MEASURE_RHINO;
          EXPECT_TRUE(files.ReadRhinoFile(window));
        } else {
          files.ReadMeasureFile(window, kind, true);
        }
        window.State().NewResult[static_cast<std::size_t>(kind)] = true;
      }
      window.State().ChangedData = true;
      TExaminationSaver store(tables.Index, files, windows, &KillTexts());
      EXPECT_EQ(store.SaveMeasurement(), 0);
    }
    EXPECT_TRUE(next.LeftRuns().empty());
    return result;
  }

  // The writes, syncs, truncations and deletes of the save, counted in a
  // round whose save runs through.
  int SaveEvents() {
    const fs::path folder = Rounds.Path() / "count";
    fs::copy(Pristine.Path(), folder, fs::copy_options::recursive);
    Examine(folder, TKill::DuringSave, std::numeric_limits<int>::max(), 1.0f);
    return std::stoi(TTemporaryFolder::Read(folder / "events"));
  }

  void Round(TKill kill, int round, int event) {
    SCOPED_TRACE("round " + std::to_string(round) + ", event " + std::to_string(event));
    const fs::path folder = Rounds.Path() / std::to_string(round);
    fs::copy(Pristine.Path(), folder, fs::copy_options::recursive);
    const auto measured = Examine(folder, kill, event, 2.0f + static_cast<float>(round) / 8.0f);
    if (OfRhinomanometry) {
      ASSERT_TRUE(MeasuredRhino) << "the recording reached no work file";
    } else {
      ASSERT_TRUE(measured[0] && measured[1]) << "the trials reached no work file";
    }
    const TRoundResult result = Recover(folder);
    if (kill == TKill::BeforeSave) {
      EXPECT_EQ(result.OfferedKinds, OfRhinomanometry ? std::vector<short>{MEASURE_RHINO}
                                                      : std::vector<short>(std::begin(Kinds), std::end(Kinds)));
    }
    (result.Offered ? OfferedRounds : StoredRounds)++;
    // Each trial once, and it is the one measured.
    TTables tables(folder);
    if (OfRhinomanometry) {
      EXPECT_EQ(Rows(folder, "rhino"), 1);
      EXPECT_EQ(Rows(folder, "meet"), 1);
      EXPECT_TRUE(StoredRhinoMatch::IsStored(tables.Index, *MeasuredRhino));
    } else {
      EXPECT_EQ(Rows(folder, "fvc"), 1);
      EXPECT_EQ(Rows(folder, "pl"), 1);
      for (std::size_t k = 0; k < measured.size(); ++k)
        EXPECT_TRUE(StoredTrialMatch::IsStored(tables.Index, Kinds[k], *measured[k])) << "kind " << Kinds[k];
    }
    EXPECT_TRUE(Sink.Messages.empty()) << Sink.Messages.front().Text;
  }

  // The helper examines a rhinomanometry, not the FVC and box trials; the
  // recording as its work file held it when it ended.
  bool OfRhinomanometry = false;
  std::optional<TRhinoWorkImage> MeasuredRhino;
  TTemporaryFolder Pristine;
  TTemporaryFolder Rounds;
  TRecordingSink Sink;
  int OfferedRounds = 0;
  int StoredRounds = 0;

  // Rounds killed at points spread over the save's writes and syncs.
  void KillsAtEveryStepOfTheSave();
};

TEST_F(UnsavedKill, AKillBeforeSaveLeavesEveryTrialToBeOfferedAndStoredOnce) {
  for (int round = 0; round < 20; ++round)
    Round(TKill::BeforeSave, round, 0);
  EXPECT_EQ(OfferedRounds, 20);
}

TEST_F(UnsavedKill, AKillAtAnyWriteOrSyncOfTheSaveLosesNoTrialAndDoublesNone) {
  KillsAtEveryStepOfTheSave();
}

TEST_F(UnsavedKill, ARhinomanometryKilledBeforeSaveIsOfferedAndStoredOnce) {
  OfRhinomanometry = true;
  for (int round = 0; round < 20; ++round)
    Round(TKill::BeforeSave, round, 0);
  EXPECT_EQ(OfferedRounds, 20);
}

TEST_F(UnsavedKill, ARhinomanometryKilledAtAnyWriteOrSyncOfItsSaveIsStoredOnce) {
  OfRhinomanometry = true;
  KillsAtEveryStepOfTheSave();
}

void UnsavedKill::KillsAtEveryStepOfTheSave() {
  // Points spread over the save's writes and syncs, the last ones of its
  // commit each, then past its end: the kill comes after the commit,
  // before the run learns that it stored anything.
  const int events = SaveEvents();
  ASSERT_GT(events, 20);
  std::vector<int> points;
  for (int i = 0; i < 20; ++i)
    points.push_back(1 + i * (events - 4) / 20);
  for (int event = events - 3; event <= events + 1; ++event)
    points.push_back(event);
  for (std::size_t round = 0; round < points.size(); ++round)
    Round(TKill::DuringSave, static_cast<int>(round), points[round]);
  EXPECT_GT(OfferedRounds, 0);
  EXPECT_GT(StoredRounds, 0);
}

}  // namespace
