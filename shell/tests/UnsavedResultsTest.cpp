// What a run that ended without closing leaves, and what the next start
// offers of it: a program killed after its trials keeps them for its
// patient, one that closed leaves nothing, a damaged file is named and
// never offered, and a trial the database holds already is not offered
// again.

#include "common/FileSeal.h"
#include "common/ParameterBlocks.h"
#include "platform/basekit/Message.h"
#include "platform/dbkit/Engine.h"
#include "shell/client/UnsavedResults.h"
#include "shell/settings/WorkFiles.h"
#include "testing/ChildProcess.h"
#include "testing/RecordingSink.h"
#include "testing/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <algorithm>
#include <fstream>
#include <map>
#include <optional>

namespace fs = std::filesystem;

namespace {

const TMessage& OfferTexts() {
  static const TMessage texts("English", fs::path(HALVETRA_SOURCE_DIR) / "resources/lang");
  return texts;
}

// A rhinomanometry whose left nostril was recorded at 10:`minute`:05 on
// 13 December 2026, its curve led by `lead`.
std::string RhinoFile(unsigned minute, float lead) {
  TRhinoWorkImage image;
  image.Slots[0].Date = {2026, 12, 13};
  image.Slots[0].Time = {10, minute, 5};
  image.Slots[0].Flow = {lead, lead + 1.0f, 0.0f, -lead};
  image.Slots[0].Pressure = {50.0f, 100.0f, 0.0f, -50.0f};
  image.Anterior = true;
  return image.ToBytes();
}

// A file of `kind` whose first trial was measured at 10:`minute`:05 on
// 13 December 2026 with the leading value `lead`.
std::string TrialFile(short kind, unsigned minute, float lead) {
  if (kind == MEASURE_RHINO)
    return RhinoFile(minute, lead);
  TWorkFileImage image;
  image.Kind = kind;
  const auto n = static_cast<std::size_t>(ParameterCounts[static_cast<std::size_t>(kind)]);
  for (TWorkFileImage::TTrial& trial : image.Trials) {
    trial.Actual.assign(n, 0.0f);
    trial.Reference.assign(n, 1.0f);
    trial.Rsd.assign(n, 0.1f);
  }
  image.Trials[0].Date = {2026, 12, 13};
  image.Trials[0].Time = {10, minute, 5};
  std::fill(image.Trials[0].Actual.begin(), image.Trials[0].Actual.end(), lead);
  image.TrialOrder = {1, 0, 0};
  return image.ToBytes();
}

struct TFileOfRun {
  short Kind;
  int StageSet;  // -1: the work file
  unsigned Minute;
  bool Cut = false;  // the file loses its last byte
};

// A run in `folder` that examines patient 7 and writes `files`; it closes
// when `closes`, else it is killed.
// `series`, when given, is written to the run's series file.
void RunAndEnd(const fs::path& folder, const std::vector<TFileOfRun>& files, bool closes, bool namesPatient = true,
               const std::optional<std::string>& series = std::nullopt) {
  TChild child([&](TChild& self) {
    TWorkFiles run(folder);
    run.MakeTempFileNames(false);
    if (namesPatient && !run.SetPatient(7, "Doe\tJohn", "700101"))
      return 2;
    for (const TFileOfRun& file : files) {
      std::string bytes = TrialFile(file.Kind, file.Minute, 2.5f);
      if (file.Cut)
        bytes.pop_back();
      const std::string name = file.StageSet < 0 ? run.WorkFile(file.Kind) : run.StageFile(file.StageSet, file.Kind);
      std::ofstream(folder / name, std::ios::binary) << bytes;
    }
    if (series)
      std::ofstream(folder / run.SeriesFile(), std::ios::binary) << *series;
    self.Tell('W');
    if (closes) {
      run.RemoveWorkFiles();
      return 0;
    }
    self.AwaitParent();
    return 1;
  });
  ASSERT_EQ(child.AwaitChild(), 'W');
  if (!closes)
    child.Kill();
  ASSERT_EQ(child.Wait(), closes ? 0 : -SIGKILL);
}

TEST(UnsavedResults, TheNextStartOffersWhatAnUncleanEndLeftAndNothingOfAClosedRun) {
  struct Case {
    const char* name;
    std::vector<TFileOfRun> files;
    bool closes;
    std::vector<short> kinds;
    std::vector<int> stages;
    const char* what;
    const char* when;
    std::size_t damaged;
    short damagedKind = MEASURE_PLETHY;
  };
  const Case cases[] = {
      {"closed", {{MEASURE_FVC, -1, 20}}, true, {}, {}, "", "", 0},
      {"killed with FVC", {{MEASURE_FVC, -1, 20}}, false, {MEASURE_FVC}, {}, "FVC", "2026.12.13. 10:20:05", 0},
      {"killed with box and FVC",
       {{MEASURE_PLETHY, -1, 31}, {MEASURE_FVC, -1, 20}},
       false,
       {MEASURE_FVC, MEASURE_PLETHY},
       {},
       "FVC, Body plethysmography",
       "2026.12.13. 10:31:05",
       0},
      {"killed in a provocation",
       {{MEASURE_FVC, 0, 12}, {MEASURE_FVC, -1, 14}},
       false,
       {MEASURE_FVC},
       {0},
       "FVC, provocation stage 1",
       "2026.12.13. 10:14:05",
       0},
      {"killed with a damaged box file",
       {{MEASURE_FVC, -1, 20}, {MEASURE_PLETHY, -1, 31, true}},
       false,
       {MEASURE_FVC},
       {},
       "FVC",
       "2026.12.13. 10:20:05",
       1},
      {"closed after rhinomanometry", {{MEASURE_RHINO, -1, 40}}, true, {}, {}, "", "", 0},
      {"killed with rhinomanometry",
       {{MEASURE_RHINO, -1, 40}},
       false,
       {MEASURE_RHINO},
       {},
       "Rhinomanometry",
       "2026.12.13. 10:40:05",
       0},
      {"killed with a damaged rhinomanometry file",
       {{MEASURE_RHINO, -1, 40, true}},
       false,
       {},
       {},
       "",
       "0000.00.00. 00:00:00",
       1,
       MEASURE_RHINO},
  };
  TEngine meet;
  meet.SetDatePicture("YYYY.MM.DD.");
  meet.SetTimePicture("HH:MM:SS");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTemporaryFolder folder;
    RunAndEnd(folder.Path(), c.files, c.closes);
    TWorkFiles next(folder.Path());
    next.MakeTempFileNames(false);
    const std::vector<TWorkFiles::TLeftRun> runs = next.LeftRuns();
    if (c.closes) {
      EXPECT_TRUE(runs.empty());
      // A run that closed leaves none of its work files.
      for (const auto& entry : fs::directory_iterator(folder.Path()))
        EXPECT_FALSE(TWorkFiles::IsWorkFileName(entry.path().filename().string())) << entry.path();
      continue;
    }
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].PatientKey, 7);
    EXPECT_EQ(runs[0].PatientName, "Doe John");
    EXPECT_EQ(runs[0].PatientId, "700101");
    const TUnsavedOffer offer = UnsavedResults::Inspect(runs[0]);
    EXPECT_EQ(offer.Kinds(), c.kinds);
    EXPECT_EQ(offer.StageSets(), c.stages);
    EXPECT_EQ(UnsavedResults::What(OfferTexts(), offer), c.what);
    EXPECT_EQ(UnsavedResults::When(offer, &meet), c.when);
    ASSERT_EQ(offer.Damaged.size(), c.damaged);
    if (c.damaged != 0) {
      const std::string& name =
          c.damagedKind == MEASURE_RHINO ? runs[0].Rhino : runs[0].Work[StoredIndex(c.damagedKind)];
      EXPECT_EQ(offer.Damaged[0].File, (folder.Path() / name).string());
      EXPECT_FALSE(offer.Damaged[0].Fault.empty());
    }
  }
}

// The offer names the moment in the pictures the browser names a test by
// (the meet table's, from the user's date settings), not in one of its own.
TEST(UnsavedResults, TheMomentIsWrittenInTheMeetTablesPictures) {
  TUnsavedOffer offer;
  TUnsavedFile file;
  file.Kind = MEASURE_FVC;
  std::string error;
  const std::optional<TWorkFileImage> image =
      TWorkFileImage::FromBytes(MEASURE_FVC, TrialFile(MEASURE_FVC, 7, 3.0f), error);
  ASSERT_TRUE(image) << error;
  file.Image = *image;
  offer.Files.push_back(file);
  const struct {
    const char* date;
    const char* time;
    const char* shown;
  } cases[] = {
      {"YYYY.MM.DD.", "HH:MM:SS", "2026.12.13. 10:07:05"},
      {"DD/MM/YYYY", "HH:MM:SS", "13/12/2026 10:07:05"},
      {"MM-DD-YYYY", "HH.MM.SS", "12-13-2026 10.07.05"},
  };
  for (const auto& c : cases) {
    TEngine meet;
    meet.SetDatePicture(c.date);
    meet.SetTimePicture(c.time);
    EXPECT_EQ(UnsavedResults::When(offer, &meet), c.shown) << c.date;
  }
}

// Every file a killed run left stays through the start's clean-up, and
// through the clean-ups while the next run works, until the user decides.
TEST(UnsavedResults, TheFilesOfAnUncleanEndOutliveTheCleanUps) {
  TTemporaryFolder folder;
  RunAndEnd(folder.Path(), {{MEASURE_FVC, -1, 20}, {MEASURE_VC, 1, 22}}, false);
  TWorkFiles next(folder.Path());
  next.MakeTempFileNames(false);
  next.DeleteTempFiles(true);
  const std::vector<TWorkFiles::TLeftRun> runs = next.LeftRuns();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_TRUE(fs::exists(folder.Path() / runs[0].Work[StoredIndex(MEASURE_FVC)]));
  EXPECT_TRUE(fs::exists(folder.Path() / runs[0].Stages[1][StoredIndex(MEASURE_VC)]));
  TWorkFiles::Forget(runs[0]);
  EXPECT_TRUE(next.LeftRuns().empty());
  EXPECT_FALSE(fs::exists(folder.Path() / runs[0].Work[StoredIndex(MEASURE_FVC)]));
  EXPECT_FALSE(fs::exists(folder.Path() / runs[0].Stages[1][StoredIndex(MEASURE_VC)]));
}

// A run that never named a patient cannot say whose the files are: they go
// as a closed run's do.
TEST(UnsavedResults, ARunWithoutAPatientLeavesNothingToOffer) {
  TTemporaryFolder folder;
  RunAndEnd(folder.Path(), {{MEASURE_FVC, -1, 20}}, false, false);
  TWorkFiles next(folder.Path());
  next.MakeTempFileNames(false);
  EXPECT_TRUE(next.LeftRuns().empty());
  for (const auto& entry : fs::directory_iterator(folder.Path()))
    EXPECT_FALSE(TWorkFiles::IsWorkFileName(entry.path().filename().string())) << entry.path();
}

TEST(UnsavedResults, RestoreBringsTheWorkFilesUnderThisRunsNamesAndDropsWhatIsStored) {
  TTemporaryFolder folder;
  RunAndEnd(folder.Path(), {{MEASURE_FVC, -1, 20}, {MEASURE_PLETHY, -1, 31}}, false);
  TWorkFiles next(folder.Path());
  next.MakeTempFileNames(false);
  const std::vector<TWorkFiles::TLeftRun> runs = next.LeftRuns();
  ASSERT_EQ(runs.size(), 1u);
  TUnsavedOffer offer = UnsavedResults::Inspect(runs[0]);
  // The box trial reached the database before the run ended.
  UnsavedResults::DropStored(offer, [](short kind, const TWorkFileImage&) { return kind == MEASURE_PLETHY; });
  EXPECT_EQ(offer.Kinds(), std::vector<short>{MEASURE_FVC});
  std::string error;
  ASSERT_TRUE(UnsavedResults::Restore(offer, next, error)) << error;
  EXPECT_EQ(TTemporaryFolder::Read(folder.Path() / next.WorkFile(MEASURE_FVC)), TrialFile(MEASURE_FVC, 20, 2.5f));
  EXPECT_FALSE(fs::exists(folder.Path() / next.WorkFile(MEASURE_PLETHY)));
  EXPECT_FALSE(fs::exists(folder.Path() / runs[0].Work[StoredIndex(MEASURE_PLETHY)]));
  EXPECT_TRUE(next.LeftRuns().empty());
}

// Rhinomanometry's recording is offered unless the database holds it, and
// comes back under this run's name.
TEST(UnsavedResults, ARhinomanometryIsOfferedUnlessStoredAndRestoredUnderThisRunsName) {
  TTemporaryFolder folder;
  RunAndEnd(folder.Path(), {{MEASURE_RHINO, -1, 40}}, false);
  TWorkFiles next(folder.Path());
  next.MakeTempFileNames(false);
  const std::vector<TWorkFiles::TLeftRun> runs = next.LeftRuns();
  ASSERT_EQ(runs.size(), 1u);
  const auto spiroStored = [](short, const TWorkFileImage&) { return false; };
  TUnsavedOffer stored = UnsavedResults::Inspect(runs[0]);
  ASSERT_TRUE(stored.HasResults());
  UnsavedResults::DropStored(stored, spiroStored, [](const TRhinoWorkImage& image) {
    return image.Slots[0].Flow.size() == 4;  // the recording the run stored
  });
  EXPECT_FALSE(stored.HasResults());

  TUnsavedOffer offer = UnsavedResults::Inspect(runs[0]);
  UnsavedResults::DropStored(offer, spiroStored, [](const TRhinoWorkImage&) { return false; });
  EXPECT_EQ(offer.Kinds(), std::vector<short>{MEASURE_RHINO});
  std::string error;
  ASSERT_TRUE(UnsavedResults::Restore(offer, next, error)) << error;
  EXPECT_EQ(TTemporaryFolder::Read(folder.Path() / next.WorkFile(MEASURE_RHINO)), RhinoFile(40, 2.5f));
  EXPECT_FALSE(fs::exists(folder.Path() / runs[0].Rhino));
  EXPECT_TRUE(next.LeftRuns().empty());
}

// A run that restored the results and then ends without closing leaves
// them again, under its own names, for the same patient.
TEST(UnsavedResults, RestoredResultsOutliveTheNextUncleanEndToo) {
  TTemporaryFolder folder;
  RunAndEnd(folder.Path(), {{MEASURE_FVC, -1, 20}}, false);
  TChild restoring([&](TChild& self) {
    TWorkFiles next(folder.Path());
    next.MakeTempFileNames(false);
    const std::vector<TWorkFiles::TLeftRun> runs = next.LeftRuns();
    std::string error;
    if (runs.size() != 1 || !UnsavedResults::Restore(UnsavedResults::Inspect(runs[0]), next, error))
      return 2;
    self.Tell('R');
    self.AwaitParent();
    return 1;
  });
  ASSERT_EQ(restoring.AwaitChild(), 'R');
  restoring.Kill();
  ASSERT_EQ(restoring.Wait(), -SIGKILL);
  TWorkFiles third(folder.Path());
  third.MakeTempFileNames(false);
  const std::vector<TWorkFiles::TLeftRun> runs = third.LeftRuns();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].PatientKey, 7);
  EXPECT_EQ(UnsavedResults::Inspect(runs[0]).Kinds(), std::vector<short>{MEASURE_FVC});
}

// Every file's bytes in the folder, by name.
std::map<std::string, std::string> FolderBytes(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file())
      files[entry.path().filename().string()] = TTemporaryFolder::Read(entry.path());
  return files;
}

// The files of tests in `before` (the records of runs, whose names begin
// with a dot, aside) whose bytes no file of `after` holds any more.
std::vector<std::string> Lost(const std::map<std::string, std::string>& before,
                              const std::map<std::string, std::string>& after) {
  std::vector<std::string> lost;
  for (const auto& [name, bytes] : before)
    if (!name.starts_with('.') &&
        std::none_of(after.begin(), after.end(), [&](const auto& file) { return file.second == bytes; }))
      lost.push_back(name);
  return lost;
}

// What a damaged disk or a newer version makes of what a killed run left:
// a work file, a provocation stage's file or the run's record, with one bit
// flipped, cut, emptied, or of a layout newer than this version's. A file
// that cannot be read is named with its kind and where it is kept; a
// record that cannot be read is named with where it and every file it may
// name are kept, and offers nothing; nothing of either is restored as
// measured, and no file's bytes leave the folder, through the start's
// clean-ups and the user's Yes. A record of a newer layout is read by its
// names, as layout 2 is, and keeps the files of kinds it does not know.
TEST(UnsavedResults, DamageIsNamedNeverRestoredAndNothingIsDeleted) {
  enum class TTarget { Work, Stage, Rhino, Record };
  enum class TDamage { FlippedBit, Cut, Emptied, NewerLayout };
  struct Case {
    const char* name;
    TTarget target;
    TDamage damage;
    std::vector<short> kinds;  // offered
    std::vector<int> stages;   // offered
    const char* named;         // the start of the message naming the damage; none for a record read
  };
  const Case cases[] = {
      {"work file, a bit of its FVC flipped", TTarget::Work, TDamage::FlippedBit, {MEASURE_PLETHY, MEASURE_RHINO}, {0},
       "The work file of FVC, "},
      {"work file cut", TTarget::Work, TDamage::Cut, {MEASURE_PLETHY, MEASURE_RHINO}, {0}, "The work file of FVC, "},
      {"work file of a newer layout", TTarget::Work, TDamage::NewerLayout, {MEASURE_PLETHY, MEASURE_RHINO}, {0},
       "The work file of FVC, "},
      {"stage file, a bit of its FVC flipped", TTarget::Stage, TDamage::FlippedBit,
       {MEASURE_FVC, MEASURE_PLETHY, MEASURE_RHINO}, {}, "The file of FVC of provocation stage 1, "},
      {"stage file cut", TTarget::Stage, TDamage::Cut, {MEASURE_FVC, MEASURE_PLETHY, MEASURE_RHINO}, {},
       "The file of FVC of provocation stage 1, "},
      {"rhinomanometry, a bit of a flow flipped", TTarget::Rhino, TDamage::FlippedBit, {MEASURE_FVC, MEASURE_PLETHY},
       {0}, "The work file of Rhinomanometry, "},
      {"rhinomanometry cut", TTarget::Rhino, TDamage::Cut, {MEASURE_FVC, MEASURE_PLETHY}, {0},
       "The work file of Rhinomanometry, "},
      {"record, a bit of a name flipped", TTarget::Record, TDamage::FlippedBit, {}, {},
       "The record of a run that ended without closing, "},
      {"record cut", TTarget::Record, TDamage::Cut, {}, {}, "The record of a run that ended without closing, "},
      {"record emptied", TTarget::Record, TDamage::Emptied, {}, {},
       "The record of a run that ended without closing, "},
      {"record of a newer layout", TTarget::Record, TDamage::NewerLayout, {MEASURE_FVC, MEASURE_PLETHY, MEASURE_RHINO},
       {0}, nullptr},
  };
  const TMessage texts("English", fs::path(HALVETRA_SOURCE_DIR) / "resources/lang");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTemporaryFolder folder;
    RunAndEnd(folder.Path(),
              {{MEASURE_FVC, -1, 20}, {MEASURE_PLETHY, -1, 31}, {MEASURE_FVC, 0, 12}, {MEASURE_RHINO, -1, 40}}, false);
    fs::path record;
    for (const auto& entry : fs::directory_iterator(folder.Path()))
      if (entry.path().filename().string().starts_with(TWorkFiles::RunFilePrefix))
        record = entry.path();
    ASSERT_FALSE(record.empty());
    const auto damage = [&](const fs::path& file, std::size_t flipAt, unsigned char bit) {
      std::string bytes = TTemporaryFolder::Read(file);
      switch (c.damage) {
      case TDamage::FlippedBit: bytes[flipAt] = static_cast<char>(bytes[flipAt] ^ bit); break;
      case TDamage::Cut: bytes.resize(bytes.size() / 2); break;
      case TDamage::Emptied: bytes.clear(); break;
      case TDamage::NewerLayout: {
        // A newer version's file, whole and sealed: one field more at the
        // end of a work file; a record of layout 4 naming a kind this
        // version does not store.
        std::string body(FileSeal::Open(bytes)->Body);
        if (c.target == TTarget::Record) {
          body.replace(0, body.find('\n'), "halvetra-run\t4");
          body += "work\tNEW\tNEWKINDX.~IN\n";
          folder.Write("NEWKINDX.~IN", "a test of a kind this version does not know");
        } else {
          body += std::string(4, '\0');
        }
        bytes = FileSeal::Sealed(body);
        break;
      }
      }
      std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    };
    if (c.target == TTarget::Record) {
      const std::string bytes = TTemporaryFolder::Read(record);
      // The first letter of the FVC work file's name, made small.
      damage(record, bytes.find("work\tFVC\t") + 9, 0x20);
    }
    const std::map<std::string, std::string> before = FolderBytes(folder.Path());

    TWorkFiles next(folder.Path());
    next.MakeTempFileNames(false);
    next.DeleteTempFiles(true);
    TRecordingSink sink;
    TMessage shown("English", fs::path(HALVETRA_SOURCE_DIR) / "resources/lang");
    shown.SetSink(&sink);
    UnsavedResults::TellUnread(shown, next.TakeUnreadRecords());
    std::vector<TWorkFiles::TLeftRun> runs = next.LeftRuns();
    if (c.target == TTarget::Record) {
      EXPECT_EQ(Lost(before, FolderBytes(folder.Path())), std::vector<std::string>{}) << "deleted at the start";
      if (!c.named) {
        EXPECT_TRUE(sink.Messages.empty());
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].Other, std::vector<std::string>{"NEWKINDX.~IN"});
        const TUnsavedOffer offer = UnsavedResults::Inspect(runs[0]);
        EXPECT_EQ(offer.Kinds(), c.kinds);
        EXPECT_EQ(offer.StageSets(), c.stages);
        EXPECT_TRUE(offer.Damaged.empty());
        continue;
      }
      EXPECT_TRUE(runs.empty()) << "a record that cannot be read offers nothing";
      ASSERT_EQ(sink.Messages.size(), 1u);
      const std::string& text = sink.Messages[0].Text;
      EXPECT_TRUE(text.starts_with(c.named + record.string())) << text;
      EXPECT_NE(text.find(record.filename().string() + ".kept"), std::string::npos) << text;
      EXPECT_EQ(TTemporaryFolder::Read(record.string() + ".kept"), before.at(record.filename().string()));
      // Every file it may have named is kept aside, out of the clean-ups' way.
      for (const auto& [name, bytes] : before)
        if (TWorkFiles::IsWorkFileName(name) || TWorkFiles::IsStageFileName(name)) {
          EXPECT_FALSE(fs::exists(folder / name)) << name;
          EXPECT_NE(text.find(name + ".kept"), std::string::npos) << name << ": " << text;
        }
      next.DeleteTempFiles(true);
      EXPECT_EQ(Lost(before, FolderBytes(folder.Path())), std::vector<std::string>{}) << "deleted by a clean-up";
      sink.Messages.clear();
      continue;
    }

    ASSERT_EQ(runs.size(), 1u);
    const TWorkFiles::TLeftRun& run = runs[0];
    const fs::path damaged = folder / (c.target == TTarget::Work    ? run.Work[StoredIndex(MEASURE_FVC)]
                                       : c.target == TTarget::Stage ? run.Stages[0][StoredIndex(MEASURE_FVC)]
                                                                    : run.Rhino);
    // Slot 0's first value: the FVC (2.5 L becomes 3.5 L), or the first flow.
    damage(damaged, c.target == TTarget::Rhino ? 30 : 26, 0x40);
    const std::map<std::string, std::string> left = FolderBytes(folder.Path());

    TUnsavedOffer offer = UnsavedResults::Inspect(run);
    EXPECT_EQ(offer.Kinds(), c.kinds);
    EXPECT_EQ(offer.StageSets(), c.stages);
    ASSERT_EQ(offer.Damaged.size(), 1u);
    UnsavedResults::SetAsideDamaged(offer);
    const TDamagedFile& file = offer.Damaged[0];
    ASSERT_FALSE(file.KeptAs.empty());
    EXPECT_EQ(TTemporaryFolder::Read(folder / file.KeptAs), left.at(damaged.filename().string()));
    const std::string text = UnsavedResults::DamagedText(texts, file);
    EXPECT_TRUE(text.starts_with(c.named + damaged.string())) << text;
    EXPECT_NE(text.find(" as " + file.KeptAs), std::string::npos) << text;

    std::string error;
    ASSERT_TRUE(UnsavedResults::Restore(offer, next, error)) << error;
    if (c.target != TTarget::Stage) {
      const short kind = c.target == TTarget::Rhino ? MEASURE_RHINO : MEASURE_FVC;
      EXPECT_FALSE(fs::exists(folder / next.WorkFile(kind))) << "restored as measured";
    }
    EXPECT_EQ(Lost(left, FolderBytes(folder.Path())), std::vector<std::string>{}) << "deleted by the restore";
  }
}

// A provocation's baseline and one dose, as its series file keeps them.
TProvocationSeries TwoSteps() {
  TProvocationSeries series;
  series.Setup.Agent = "Metacholine";
  series.Setup.Concentration = "2.5";
  series.Setup.Accum = 1;
  series.Codes = {2, -1, -1};
  series.Limits = {-20, 0, 0};
  series.Stages = {{8, 2026, 12, 13, 10, 12, 5}, {16, 2026, 12, 13, 10, 14, 5}};
  series.Steps = {{"", 0.0f, 0.0f, false, {3.0f, 0.0f, 0.0f}, {}}, {"2.5", 0.1f, 0.1f, false, {2.7f, 0.0f, 0.0f}, {}}};
  return series;
}

// A provocation that a kill interrupted comes back whole into this run's
// names when its series file is whole: the stage files that are whole with
// it, a damaged one named by its stage. Without a whole series file its
// stage files wait with their record, as they cannot go back into a window.
TEST(UnsavedResults, AnInterruptedProvocationComesBackWithItsSeries) {
  struct Case {
    const char* name;
    bool cutBaseline;
    bool cutSeries;
    std::vector<int> stages;
    bool resumes;
    std::vector<int> damagedStages;  // -1: the series file
  };
  const Case cases[] = {
      {"whole", false, false, {0, 1}, true, {}},
      {"baseline damaged", true, false, {1}, true, {0}},
      {"series damaged", false, true, {0, 1}, false, {-1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTemporaryFolder folder;
    std::string series = TwoSteps().ToBytes();
    if (c.cutSeries)
      series[series.size() / 2] = static_cast<char>(series[series.size() / 2] ^ 0x20);
    RunAndEnd(folder.Path(), {{MEASURE_FVC, 0, 12, c.cutBaseline}, {MEASURE_FVC, 1, 14}}, false, true, series);
    TWorkFiles next(folder.Path());
    next.MakeTempFileNames(false);
    next.DeleteTempFiles(true);  // the clean-ups leave them
    const std::vector<TWorkFiles::TLeftRun> runs = next.LeftRuns();
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_FALSE(runs[0].Series.empty());
    const TUnsavedOffer offer = UnsavedResults::Inspect(runs[0]);
    EXPECT_EQ(offer.StageSets(), c.stages);
    EXPECT_EQ(offer.ResumesProvocation(), c.resumes);
    std::vector<int> damaged;
    for (const TDamagedFile& file : offer.Damaged)
      damaged.push_back(file.StageSet);
    EXPECT_EQ(damaged, c.damagedStages);
    if (c.resumes) {
      EXPECT_EQ(*offer.Series, TwoSteps());
    }

    std::string error;
    ASSERT_TRUE(UnsavedResults::Restore(offer, next, error)) << error;
    for (const int set : c.stages)
      EXPECT_EQ(fs::exists(folder.Path() / next.StageFile(set, MEASURE_FVC)), c.resumes) << set;
    EXPECT_EQ(fs::exists(folder.Path() / next.SeriesFile()), c.resumes);
    EXPECT_EQ(next.LeftRuns().empty(), c.resumes) << "a record waits only for stages it could not restore";
    if (c.resumes) {
      EXPECT_EQ(TTemporaryFolder::Read(folder.Path() / next.SeriesFile()), series);
    }
  }
}

}  // namespace
