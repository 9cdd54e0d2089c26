#include "common/FileSeal.h"
#include "shell/settings/WorkFiles.h"
#include "testing/ChildProcess.h"
#include "testing/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace fs = std::filesystem;

namespace {

bool IsOfForm(const std::string& name, std::string_view extension) {
  return name.size() == 8 + extension.size() &&
         std::all_of(name.begin(), name.begin() + 8, [](char c) { return c >= 'A' && c <= 'Z'; }) &&
         name.ends_with(extension);
}

TEST(WorkFiles, NamesAreEightCapitalsWithTheirExtensionAndAllDiffer) {
  TTemporaryFolder folder;
  TWorkFiles files(folder.Path());
  files.MakeTempFileNames(false);
  const std::array<std::string_view, 3> stageExtension{".~00", ".~01", ".~02"};
  std::set<std::string> stems;
  for (const short type : StoredKinds) {
    EXPECT_TRUE(IsOfForm(files.WorkFile(type), ".~IN")) << files.WorkFile(type);
    EXPECT_LT(files.WorkFile(type).size(), TWorkFiles::NameSize);
    stems.insert(files.WorkFile(type).substr(0, 8));
    for (int set = 0; set < TWorkFiles::StageSetCount; ++set) {
      EXPECT_TRUE(IsOfForm(files.StageFile(set, type), stageExtension[set])) << files.StageFile(set, type);
      stems.insert(files.StageFile(set, type).substr(0, 8));
    }
  }
  EXPECT_TRUE(IsOfForm(files.SeriesFile(), ".~PS")) << files.SeriesFile();
  stems.insert(files.SeriesFile().substr(0, 8));
  EXPECT_EQ(stems.size(), 25u);
}

TEST(WorkFiles, PlethysmographAndShutterSwapPlacesInTheStoredOrder) {
  TTemporaryFolder folder;
  TWorkFiles files(folder.Path());
  files.MakeTempFileNames(false);
  const auto& stored = files.WorkFileSlots();  // FVC, VC, MVV, DFC, SHUTTER, PLETHY
  EXPECT_EQ(files.WorkFile(0), stored[0]);
  EXPECT_EQ(files.WorkFile(3), stored[3]);
  EXPECT_EQ(files.WorkFile(4), stored[5]);
  EXPECT_EQ(files.WorkFile(5), stored[4]);
}

// A source that repeats itself still gives 24 different names, none of
// them the name of a file that is already there.
TEST(WorkFiles, ARepeatingRandomSourceStillGivesNewNames) {
  TTemporaryFolder folder;
  folder.Write("CCCCCCCC.~00", "an earlier run's stage file");
  int draws = 0;
  // Each letter comes sixteen times in a row: every name is drawn twice.
  // Past "ZZZZZZZZ" the last letter moves on, so the names never run out.
  TWorkFiles files(folder.Path(), [&] {
    const int name = draws / 16, letter = draws % 8;
    ++draws;
    return static_cast<char>('A' + (name + (letter == 7 ? name / 26 : 0)) % 26);
  });
  files.MakeTempFileNames(false);
  std::set<std::string> names;
  for (const short type : StoredKinds) {
    names.insert(files.WorkFile(type));
    for (int set = 0; set < TWorkFiles::StageSetCount; ++set)
      names.insert(files.StageFile(set, type));
  }
  EXPECT_EQ(names.size(), 24u);
  EXPECT_EQ(files.WorkFile(0), "AAAAAAAA.~IN");
  EXPECT_EQ(files.WorkFile(1), "BBBBBBBB.~IN");
  EXPECT_FALSE(names.contains("CCCCCCCC.~00"));

  TWorkFiles stuck(folder.Path(), [] { return 'A'; });
  EXPECT_THROW(stuck.MakeTempFileNames(false), std::runtime_error);
}

TEST(WorkFiles, OnlyFilesOfOurFormAreDeleted) {
  struct Case {
    const char* name;
    bool deletedAlways;
    bool deletedWithStageFiles;
  };
  const Case cases[] = {
      {"ABCDEFGH.~IN", true, true},
      {"abcdefgh.~in", false, false},  // a user's file: the program writes capitals only
      {"MYREPORT.~in", false, false},
      {"ABCDEFGH.~In", false, false},
      {"AbCDEFGH.~IN", false, false},
      {".ABCDEFGH.~IN.x7Yq2Z", true, true},  // an atomic write's temporary file, its program killed
      {".ABCDEFGH.~01.Ab3dE9", false, true},
      {".MYREPORT.~in.x7Yq2Z", false, false},
      {".ABCDEFGH.~IN.x7Yq2", false, false},
      {".ABCDEFGH.~IN", false, false},
      {"ABCDEFGH.~00", false, true},
      {"ABCDEFGH.~02", false, true},
      {"ABCDEFGH.~03", false, false},
      {"ABCDEFGH.~0X", false, false},
      {"ABCDEFGH.~PS", false, true},  // a provocation's series file goes with its stage files
      {".ABCDEFGH.~PS.Ab3dE9", false, true},
      {"ABCDEFGH.~ps", false, false},
      {"NOTES.~IN", false, false},
      {"ABCDEFG1.~IN", false, false},
      {"ABCDEFGHI.~IN", false, false},
      {"ABCDEFGH.~IN.bak", false, false},
      {"report.txt", false, false},
  };
  for (const bool withStageFiles : {false, true}) {
    TTemporaryFolder folder;
    for (const Case& c : cases)
      folder.Write(c.name, "content");
    fs::create_directory(folder / "QWERTYUI.~IN");  // a folder of that name is not ours either
    TWorkFiles(folder.Path()).DeleteTempFiles(withStageFiles);
    for (const Case& c : cases)
      EXPECT_EQ(fs::exists(folder / c.name), !(withStageFiles ? c.deletedWithStageFiles : c.deletedAlways))
          << c.name << (withStageFiles ? " with stage files" : "");
    EXPECT_TRUE(fs::is_directory(folder / "QWERTYUI.~IN"));
  }
}

TEST(WorkFiles, MakingTheNamesClearsLeftoversAndTheEndRemovesThisRunsWorkFiles) {
  TTemporaryFolder folder;
  folder.Write("OLDOLDOL.~IN", "an earlier run");
  folder.Write("OLDOLDOL.~01", "an earlier provocation stage");
  TWorkFiles files(folder.Path());
  files.MakeTempFileNames(false);
  EXPECT_FALSE(fs::exists(folder / "OLDOLDOL.~IN"));
  EXPECT_TRUE(fs::exists(folder / "OLDOLDOL.~01"));  // stage files go only once the client exists

  for (const short type : StoredKinds)
    folder.Write(files.WorkFile(type), "results");
  folder.Write(files.StageFile(0, 0), "stage results");
  folder.Write("Keep.txt", "not ours");
  files.RemoveWorkFiles();
  for (const short type : StoredKinds)
    EXPECT_FALSE(fs::exists(folder / files.WorkFile(type)));
  EXPECT_TRUE(fs::exists(folder / files.StageFile(0, 0)));
  EXPECT_TRUE(fs::exists(folder / "Keep.txt"));
}

TEST(WorkFiles, AStartLeavesTheFilesOfAProgramRunningInTheSameFolder) {
  TTemporaryFolder folder;
  TChild running([&](TChild& self) {
    TWorkFiles files(folder.Path());
    files.MakeTempFileNames(false);
    folder.Write(files.WorkFile(0), "FVC results");
    folder.Write(files.StageFile(1, 2), "MVV stage results");
    folder.Write("." + files.WorkFile(0) + ".Ab12Cd", "an atomic write under way");
    self.Tell('R');
    self.AwaitParent();  // never answered: the parent kills this program
    return 0;
  });
  ASSERT_EQ(running.AwaitChild(), 'R');
  folder.Write("OLDOLDOL.~IN", "a program that ended");
  const auto workFiles = [&] {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.Path()))
      if (TWorkFiles::IsWorkFileName(entry.path().filename().string()) ||
          TWorkFiles::IsStageFileName(entry.path().filename().string()))
        names.insert(entry.path().filename().string());
    return names;
  };
  const std::set<std::string> theirs = [&] {
    auto names = workFiles();
    names.erase("OLDOLDOL.~IN");
    return names;
  }();
  ASSERT_EQ(theirs.size(), 2u);

  folder.Write(".OLDOLDOL.~IN.x7Yq2Z", "a write its program never finished");
  TWorkFiles files(folder.Path());
  files.MakeTempFileNames(false);
  files.DeleteTempFiles(true);
  EXPECT_EQ(workFiles(), theirs);
  EXPECT_FALSE(fs::exists(folder / ".OLDOLDOL.~IN.x7Yq2Z"));
  const auto theirWrite = std::find_if(theirs.begin(), theirs.end(), [&](const std::string& name) {
    return fs::exists(folder / ("." + name + ".Ab12Cd"));
  });
  EXPECT_NE(theirWrite, theirs.end());  // the running program's write is left alone
  for (const short type : StoredKinds)
    EXPECT_FALSE(theirs.contains(files.WorkFile(type)));

  // Once it has ended (a crash included) its files are leftovers.
  running.Kill();
  running.Wait();
  files.DeleteTempFiles(true);
  EXPECT_TRUE(workFiles().empty());
  std::set<std::string> runFiles;
  for (const auto& entry : fs::directory_iterator(folder.Path()))
    if (entry.path().filename().string().starts_with(TWorkFiles::RunFilePrefix))
      runFiles.insert(entry.path().filename().string());
  EXPECT_EQ(runFiles, std::set<std::string>{std::string(TWorkFiles::RunFilePrefix) + files.WorkFile(0).substr(0, 8)});
}

// The file a run holds names every entry by what it is: each stored kind's
// work and stage files by the kind's short name, so that a version that
// stores one kind more or less reads each entry as the kind it is.
TEST(WorkFiles, TheRunFileNamesEachEntryByItsKind) {
  TTemporaryFolder folder;
  TWorkFiles files(folder.Path());
  files.MakeTempFileNames(false);
  ASSERT_TRUE(files.SetPatient(42, "Doe, Jane", "700101"));
  const fs::path runFile = folder / (std::string(TWorkFiles::RunFilePrefix) + files.WorkFile(0).substr(0, 8));
  const std::string text = TTemporaryFolder::Read(runFile);
  EXPECT_TRUE(text.starts_with("halvetra-run\t3\n")) << text;
  // It ends in the seal of every byte before it.
  const std::optional<FileSeal::TOpened> opened = FileSeal::Open(text);
  ASSERT_TRUE(opened && opened->Sealed);
  EXPECT_TRUE(opened->Body.ends_with("patient\t42\tDoe, Jane\t700101\n"));
  const std::string lines[] = {
      "work\tFVC\t" + files.WorkFile(MEASURE_FVC),         "work\tSH\t" + files.WorkFile(MEASURE_SHUTTER),
      "work\tPL\t" + files.WorkFile(MEASURE_PLETHY),       "stage\tVC\t" + files.StageFile(0, MEASURE_VC),
      "stage\tPL\t" + files.StageFile(2, MEASURE_PLETHY),  "series\t" + files.SeriesFile(),
      "rhino\t" + files.WorkFile(MEASURE_RHINO),           "patient\t42\tDoe, Jane\t700101",
  };
  for (const std::string& line : lines)
    EXPECT_NE(text.find(line + '\n'), std::string::npos) << line;

  // Left as a record of unsaved results, it gives every name back by kind.
  folder.Write(std::string(TWorkFiles::LeftRunPrefix) + "ZZZZZZZZ", text);
  const std::vector<TWorkFiles::TLeftRun> runs = files.LeftRuns();
  ASSERT_EQ(runs.size(), 1u);
  for (const short kind : StoredKinds) {
    EXPECT_EQ(runs[0].Work[StoredIndex(kind)], files.WorkFile(kind)) << kind;
    for (int set = 0; set < TWorkFiles::StageSetCount; ++set)
      EXPECT_EQ(runs[0].Stages[static_cast<std::size_t>(set)][StoredIndex(kind)], files.StageFile(set, kind));
  }
  EXPECT_EQ(runs[0].Series, files.SeriesFile());
  EXPECT_EQ(runs[0].Rhino, files.WorkFile(MEASURE_RHINO));
  EXPECT_EQ(runs[0].PatientKey, 42);
  EXPECT_EQ(runs[0].PatientName, "Doe, Jane");
  EXPECT_EQ(runs[0].PatientId, "700101");
  EXPECT_TRUE(runs[0].Other.empty());
}

// The versions before listed the names by position: the work files of
// FVC, VC, MVV, DFC, the shutter test and the body box (the order of a
// save), the three stage sets in the same order, then the series file and
// the rhinomanometry's work file, which the versions before those two do
// not write. Such a record still waits in a folder and is read as it was.
TEST(WorkFiles, ARecordOfTheVersionsBeforeIsReadByPosition) {
  const std::string order[] = {"FVC", "VC", "MVV", "DFC", "SH", "PL"};
  const auto named = [](std::string stem, std::string_view extension) {
    stem.resize(8, 'X');
    return stem + std::string(extension);
  };
  std::string names;
  for (const std::string& kind : order)
    names += named("WORK" + kind, ".~IN") + '\n';
  const std::string sets[] = {"SA", "SB", "SC"};
  const std::string_view extensions[] = {".~00", ".~01", ".~02"};
  for (std::size_t set = 0; set < 3; ++set)
    for (const std::string& kind : order)
      names += named(sets[set] + kind, extensions[set]) + '\n';
  const std::string patient = "patient\t42\tDoe, Jane\t700101\n";
  const struct {
    std::string Text;
    bool WithSeriesAndRhino;
  } cases[] = {
      {names + "SERIESXX.~PS\nRHINOXXX.~IN\n" + patient, true},
      {names + patient, false},
  };
  const std::pair<short, std::string> kinds[] = {{MEASURE_FVC, "FVC"},   {MEASURE_VC, "VC"},
                                                 {MEASURE_MVV, "MVV"},   {MEASURE_DFC, "DFC"},
                                                 {MEASURE_SHUTTER, "SH"}, {MEASURE_PLETHY, "PL"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.WithSeriesAndRhino);
    TTemporaryFolder folder;
    folder.Write(std::string(TWorkFiles::LeftRunPrefix) + "AAAAAAAA", c.Text);
    const std::vector<TWorkFiles::TLeftRun> runs = TWorkFiles(folder.Path()).LeftRuns();
    ASSERT_EQ(runs.size(), 1u);
    const TWorkFiles::TLeftRun& run = runs[0];
    for (const auto& [kind, name] : kinds) {
      EXPECT_EQ(run.Work[StoredIndex(kind)], named("WORK" + name, ".~IN"));
      for (std::size_t set = 0; set < 3; ++set)
        EXPECT_EQ(run.Stages[set][StoredIndex(kind)], named(sets[set] + name, extensions[set]));
    }
    EXPECT_EQ(run.Series, c.WithSeriesAndRhino ? "SERIESXX.~PS" : "");
    EXPECT_EQ(run.Rhino, c.WithSeriesAndRhino ? "RHINOXXX.~IN" : "");
    EXPECT_EQ(run.PatientKey, 42);
    EXPECT_EQ(run.PatientId, "700101");
    EXPECT_TRUE(run.Other.empty());
  }
}

// A record of a version that stores a kind this one does not know: the
// known entries are read in any order, and the files of the unknown kind
// are neither taken for another kind nor deleted by a clean-up; they go
// with their record.
TEST(WorkFiles, TheFilesOfAKindThisVersionDoesNotStoreWaitWithTheirRecord) {
  TTemporaryFolder folder;
  const std::string record = std::string(TWorkFiles::LeftRunPrefix) + "AAAAAAAA";
  folder.Write(record, "halvetra-run\t2\n"
                       "work\tNEW\tWORKNEWX.~IN\n"
                       "stage\tNEW\tSBNEWXXX.~01\n"
                       "work\tVC\tWORKVCXX.~IN\n"
                       "stage\tSH\tSCSHXXXX.~02\n"
                       "spare\tSPAREXXX.~IN\n"
                       "rhino\tRHINOXXX.~IN\n"
                       "patient\t7\tDoe\t700101\n");
  const std::string files[] = {"WORKNEWX.~IN", "SBNEWXXX.~01", "WORKVCXX.~IN", "SCSHXXXX.~02", "SPAREXXX.~IN"};
  for (const std::string& name : files)
    folder.Write(name, "results");

  TWorkFiles next(folder.Path());
  next.MakeTempFileNames(false);
  next.DeleteTempFiles(true);
  for (const std::string& name : files)
    EXPECT_TRUE(fs::exists(folder / name)) << name;
  const std::vector<TWorkFiles::TLeftRun> runs = next.LeftRuns();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].Work[StoredIndex(MEASURE_VC)], "WORKVCXX.~IN");
  EXPECT_EQ(runs[0].Stages[2][StoredIndex(MEASURE_SHUTTER)], "SCSHXXXX.~02");
  EXPECT_EQ(runs[0].Rhino, "RHINOXXX.~IN");
  EXPECT_EQ(runs[0].Other, (std::vector<std::string>{"WORKNEWX.~IN", "SBNEWXXX.~01", "SPAREXXX.~IN"}));
  for (const short kind : StoredKinds) {
    if (kind != MEASURE_VC) {
      EXPECT_TRUE(runs[0].Work[StoredIndex(kind)].empty()) << kind;
    }
  }

  TWorkFiles::Forget(runs[0]);
  for (const std::string& name : files)
    EXPECT_FALSE(fs::exists(folder / name)) << name;
  EXPECT_FALSE(fs::exists(folder / record));
}

}  // namespace
