#pragma once

// The names of the work files that hold each test type's results while a
// patient is examined (the stored kinds and rhinomanometry, which keeps a
// layout of its own), and of the three stage sets of the provocation test.
// They are made once at start from random capital letters: eight letters
// and ".~IN" for a work file, ".~00" to ".~02" for stage sets 1 to 3, and
// ".~PS" for the series file, which holds the provocation's step list as
// far as its stages are filed, so that a run that ends without closing can
// give the series back with its stage files. The series file lives and
// goes as the stage files do.
//
// Every name of a run is different from the others and from any file in the
// folder, so two tests never share a file. Clean-up deletes only names of
// exactly this form, in this case: a file that merely ends in ".~in", or a
// user's "MYREPORT.~in", is not ours. It also deletes the temporary files
// that an atomic write of one of these names leaves when the program is
// killed mid-write (".ABCDEFGH.~IN.x7Yq2Z").
//
// Several programs may run in one working folder. Each holds a run file
// (".halvetra-run-" and its first work file's letters) that lists its
// names, locked while it runs; the kernel drops the lock when the program
// ends, however it ends. Clean-up leaves alone every name that a running
// program's run file lists. A program that closes removes its run file; one
// that no program holds any more therefore tells of a run that ended without
// closing (a crash, a kill, a power cut). When it names the patient whose
// tests its work files hold and some of them are still there, it becomes a
// record of unsaved results (".halvetra-left-" and the letters), and its
// files are kept until the user restores or discards them; otherwise it
// goes with its files, as a closed run's files go.
//
// The run file ends in a check value (common/FileSeal.h). One that cannot
// be read (its check value fails, it is cut or emptied) cannot say whose
// its files are, nor which they are: nothing of it is offered and nothing
// deleted. It is set aside with every file of our form that no readable
// record names, each under its name and ".kept", and the clean-up tells
// of it (TakeUnreadRecords).

#include "common/KindTraits.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TWorkFiles {
public:
  static constexpr int TestTypeCount = static_cast<int>(StoredKindCount);
  static constexpr int StageSetCount = 3;
  static constexpr std::size_t NameSize = 15;  // with the terminating zero

  // Draws one letter 'A' to 'Z'; the default draws uniformly from the
  // system's random device.
  using TRandomLetter = std::function<char()>;

  explicit TWorkFiles(std::filesystem::path folder = ".", TRandomLetter randomLetter = {});
  // Gives up the run file.
  ~TWorkFiles();
  TWorkFiles(const TWorkFiles&) = delete;
  TWorkFiles& operator=(const TWorkFiles&) = delete;

  // Deletes the leftovers of earlier runs, then makes all 25 names and
  // holds them in the run file (without one, in a folder that cannot be
  // written, the names are made all the same).
  // `mayDeleteStageFiles`: see DeleteTempFiles.
  void MakeTempFileNames(bool mayDeleteStageFiles);

  // Deletes our work files; our stage files and series file too when
  // `mayDeleteStageFiles` (the client exists and no provocation window is open).
  void DeleteTempFiles(bool mayDeleteStageFiles);

  // Deletes the work files of this run (at program end).
  void RemoveWorkFiles() const;

  // The patient whose tests this run's files hold, kept in the run file so
  // that a run that ends without closing can name them. False when the run
  // file cannot be written (the folder is read-only, the disk full).
  bool SetPatient(std::int32_t key, std::string_view name, std::string_view id);

  // What a run that ended without closing left: the record, its patient and
  // the names it held, by kind (empty where the file is gone).
  struct TLeftRun {
    std::filesystem::path Record;
    std::int32_t PatientKey = 0;
    std::string PatientName;
    std::string PatientId;
    // By the stored kinds' StoredIndex.
    std::array<std::string, TestTypeCount> Work;
    std::array<std::array<std::string, TestTypeCount>, StageSetCount> Stages;
    std::string Series;
    std::string Rhino;  // the rhinomanometry's work file
    // The files of kinds this version does not store (a newer version's):
    // kept from clean-up while their record waits, deleted with it.
    std::vector<std::string> Other;
  };
  // The records of unsaved results in the folder, oldest letters first.
  std::vector<TLeftRun> LeftRuns() const;
  // Deletes a left run's files and its record.
  static void Forget(const TLeftRun& run);

  // A record of a run that cannot be read, set aside by a clean-up with the
  // files it may name.
  struct TUnreadRecord {
    std::filesystem::path Record;  // as it was found
    std::string Fault;
    std::string KeptAs;              // the record's name now, in its folder
    std::vector<std::string> Files;  // the files' names now, in the same folder
  };
  // The records set aside since the last call.
  std::vector<TUnreadRecord> TakeUnreadRecords();
  // Renames `name` in `folder` to one no clean-up takes: the name and
  // ".kept" (".kept2" ... when that is taken). Nothing when it cannot.
  static std::optional<std::string> SetAside(const std::filesystem::path& folder, const std::string& name);

  // The names by test type (the stored kinds; the work file also of
  // rhinomanometry); empty before MakeTempFileNames.
  const std::string& WorkFile(int testType) const;
  const std::string& StageFile(int stageSet, int testType) const;  // stage set 0 to 2
  const std::string& SeriesFile() const { return Series; }

  // Names as they are stored: in the order of a save (StoreSlot).
  const std::array<std::string, TestTypeCount>& WorkFileSlots() const { return WorkFiles; }

  // Eight capital letters, then ".~IN" (work file), ".~00" to ".~02"
  // (stage file) or ".~PS" (series file): the program's own names, in their
  // exact case.
  static bool IsWorkFileName(std::string_view name);
  static bool IsStageFileName(std::string_view name);
  static bool IsSeriesFileName(std::string_view name);
  static constexpr std::string_view RunFilePrefix = ".halvetra-run-";
  static constexpr std::string_view LeftRunPrefix = ".halvetra-left-";

private:
  static int SlotOf(int testType);
  std::string NewName(std::string_view extension, std::function<bool(const std::string&)> taken);
  void HoldRunFile();
  // Writes the run file whole and holds it; false when it cannot.
  bool WriteRunFile();
  void DropRunFile();
  // The run file's text: the names, then the patient when one is known.
  std::string RunText() const;

  std::filesystem::path Folder;
  TRandomLetter RandomLetter;
  std::array<std::string, TestTypeCount> WorkFiles;
  std::array<std::array<std::string, TestTypeCount>, StageSetCount> StageFiles;
  std::string Series;
  std::string RhinoFile;
  std::filesystem::path RunFile;
  int RunDescriptor = -1;
  std::string PatientLine;
  std::vector<TUnreadRecord> Unread;
};
