// Unsaved results through the whole program: each trial is in its work
// file as soon as it ends; a run that ends without closing leaves them,
// and the next opening of the patient offers them back. Restore shows them
// unsaved and Save stores each once; Discard asks again, then they go.

#include "shell/tests/DemoLaboratory.h"
#include "shell/tests/DemoPlay.h"
#include "shell/tests/KilledRun.h"

#include "common/KindTraits.h"
#include "common/ParameterBlocks.h"
#include "measure/window/ParamListView.h"
#include "records/MeasureWorkFiles.h"
#include "records/RhinoWorkFile.h"
#include "shell/settings/WorkFiles.h"
#include "testing/FileSizeLimit.h"
#include "testing/TemporaryFolder.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;

class UnsavedInProgram : public TDemoLaboratoryFixture {
protected:
  // A trial of `kind` played to its end: it is in its work file at once,
  // as the window shows it.
  void Measure(unsigned command, short kind) {
    ASSERT_TRUE(Route(command));
    QApplication::processEvents();
    auto* window = dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->GetShownKind(), kind);
    const TDemoControls controls{[this](unsigned id) { return Route(id); }, [this](unsigned id) { return Enabled(id); },
                                 [this](int answer) { Sink.Answer = answer; }};
    PlayDemonstration(*window, kind, 1000000, controls);
    Sink.Messages.clear();
    const float* actualParams = window->Buffers().GetActualBuffer(kind, 0);
    ASSERT_TRUE(RecordHoldsResult(kind, actualParams));
    const std::vector<float> shown(actualParams, actualParams + ParameterCount(kind));
    std::string error;
    const fs::path file = Folder / App->GetWorkFiles().WorkFile(kind);
    const std::optional<TWorkFileImage> image =
        TWorkFileImage::FromBytes(kind, TTemporaryFolder::Read(file), error);
    ASSERT_TRUE(image) << file << ": " << error;
    EXPECT_EQ(image->Trials[0].Actual, shown);
    Shown0[StoredIndex(kind)] = shown;
    const TMeasureDate date = window->Trials(kind).Moments.Dates[0];
    const TMeasureTime time = window->Trials(kind).Moments.Times[0];
    Moment = std::max(Moment, std::array<unsigned, 6>{static_cast<unsigned>(date.Year), date.Month, date.Day,
                                                      time.Hour, time.Minute, time.Second});
  }

  // The left nostril of the rhinomanometry demonstration played to its
  // end: the recording is in the work file at once, as the window shows it.
  TMeasure* MeasureRhino() {
    EXPECT_TRUE(Route(CM_MEASURE_RHINO));
    QApplication::processEvents();
    auto* window = dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
    EXPECT_NE(window, nullptr);
    if (!window)
      return nullptr;
    EXPECT_EQ(window->GetShownKind(), MEASURE_RHINO);
    const TDemoControls controls{[this](unsigned id) { return Route(id); }, [this](unsigned id) { return Enabled(id); },
                                 [this](int answer) { Sink.Answer = answer; }};
    PlayDemonstration(*window, MEASURE_RHINO, 1000000, controls);
    RhinoCurve = CurveOf(*window);
    EXPECT_GT(RhinoCurve.size(), 1u);
    const TMeasureDate date = window->Trials(MEASURE_RHINO).Moments.Dates[0];
    const TMeasureTime time = window->Trials(MEASURE_RHINO).Moments.Times[0];
    Moment = {static_cast<unsigned>(date.Year), date.Month, date.Day, time.Hour, time.Minute, time.Second};
    return window;
  }

  // The lines of the window's result table, as the user reads them.
  static std::vector<std::string> TableLines(const TMeasure& window) {
    std::vector<std::string> lines;
    const TParamListView* view = window.GetParamListView();
    for (int row = 0; view && row < view->count(); ++row)
      lines.push_back(view->item(row)->text().toStdString());
    return lines;
  }

  // Slot 0's averaged curve: its flows, then its pressures.
  static std::vector<float> CurveOf(TMeasure& window) {
    const auto count = static_cast<std::size_t>(std::max<short>(window.Data().SampleCount[MEASURE_RHINO][0], 0));
    std::vector<float> curve(window.Data().Flow[0].begin(), window.Data().Flow[0].begin() + count);
    curve.insert(curve.end(), window.Data().Third[0].begin(), window.Data().Third[0].begin() + count);
    return curve;
  }

  // What a kill now would leave: the run file, no longer held, and the
  // work files it names, under a run's names of their own. Then the
  // program closes without saving (asking about the unsaved results
  // when `unsaved`).
  void LeaveAsAKillWould(bool unsaved = true) {
    const TWorkFiles& files = App->GetWorkFiles();
    const std::string patient = RunFilePatientLine(Folder.Path());
    ASSERT_FALSE(patient.empty()) << "the run names no patient";
    const auto workFile = [&files](short kind) { return files.WorkFile(kind); };
    std::string record = RunRecordLayoutLine + CopyAsKilled(Folder.Path(), workFile, "KILLEDA", ".~IN");
    if (fs::exists(Folder / files.WorkFile(MEASURE_RHINO))) {
      fs::copy_file(Folder / files.WorkFile(MEASURE_RHINO), Folder / "KILLEDRH.~IN",
                    fs::copy_options::overwrite_existing);
      record += "rhino\tKILLEDRH.~IN\n";
    }
    record += patient + "\n";
    Folder.Write(".halvetra-run-KILLEDAA", record);
    Sink.Answer = IDNO;
    ASSERT_TRUE(Route(CM_EXIT));
    EXPECT_EQ(Shown(288), unsaved);
    App.reset();
  }

  long Rows(const char* table) {
    long count = 0;
    OpenTestTable(Folder / "Database/Data", table, &App->GetMessages())->GetNumberOfRecords(count);
    return count;
  }

  std::string When() const {
    char text[40];
    std::snprintf(text, sizeof text, "%04u.%02u.%02u. %02u:%02u:%02u", Moment[0], Moment[1], Moment[2], Moment[3],
                  Moment[4], Moment[5]);
    return text;
  }

  std::array<std::vector<float>, StoredKindCount> Shown0;
  std::vector<float> RhinoCurve;

  // The next start opens the patient with the offer answered Yes; the
  // measurement window it restored, if any.
  TMeasure* ReopenAnsweringYes() {
    Start("-d");
    Sink.Answer = IDYES;
    EXPECT_TRUE(Route(CM_OPEN_PATIENT));
    QApplication::processEvents();
    return dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
  }

  // Takes the message that `holds` picks out of those shown; false when
  // none was.
  bool TakeShown(const std::function<bool(const std::string&)>& holds) {
    for (const std::string& text : Sink.Texts())
      if (holds(text))
        return Sink.Take(text);
    return false;
  }
  std::array<unsigned, 6> Moment{};
};

TEST_F(UnsavedInProgram, RestoredResultsComeBackUnsavedAndSaveStoresEachOnce) {
  Measure(CM_MEASURE_PLETHY, MEASURE_PLETHY);
  Measure(CM_MEASURE_FVC, MEASURE_FVC);
  LeaveAsAKillWould();

  Start("-d");
  Sink.Answer = IDYES;
  ASSERT_TRUE(Route(CM_OPEN_PATIENT));
  QApplication::processEvents();
  EXPECT_TRUE(Shown(9860, {"Test Man", "FVC, Body plethysmography", When()}));
  auto* window = dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
  ASSERT_NE(window, nullptr) << "Restore opens the measurement window";
  EXPECT_EQ(window->GetShownKind(), MEASURE_FVC);
  const float* actualParams = window->Buffers().GetActualBuffer(MEASURE_FVC, 0);
  EXPECT_EQ(std::vector<float>(actualParams, actualParams + ParameterCount(MEASURE_FVC)),
            Shown0[StoredIndex(MEASURE_FVC)]);
  EXPECT_TRUE(window->HasUnsavedResults());
  EXPECT_TRUE(Enabled(CM_SAVE_MEASUREMENT));

  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  QApplication::processEvents();
  EXPECT_FALSE(window->HasUnsavedResults());
  EXPECT_EQ(Rows("fvc.db"), 1);
  EXPECT_EQ(Rows("pl.db"), 1);
  EXPECT_EQ(Rows("meet.db"), 1);

  // Nothing is offered a second time.
  Sink.Answer = IDNO;
  ASSERT_TRUE(Route(CM_EXIT));
  App.reset();
  Start("-d");
  ASSERT_TRUE(Route(CM_OPEN_PATIENT));
  QApplication::processEvents();
  EXPECT_EQ(Client().GetMeasureWidget(), nullptr);
}

TEST_F(UnsavedInProgram, DiscardAsksAgainAndOnlyThenTheResultsGo) {
  Measure(CM_MEASURE_FVC, MEASURE_FVC);
  LeaveAsAKillWould();

  Start("-d");
  // No at the offer, No at the second question: they are kept.
  Sink.Answer = IDNO;
  ASSERT_TRUE(Route(CM_OPEN_PATIENT));
  QApplication::processEvents();
  EXPECT_TRUE(Shown(9860, {"Test Man", "FVC", When()}));
  EXPECT_TRUE(Shown(9861, {"Test Man", "FVC", When()}));
  EXPECT_EQ(Client().GetMeasureWidget(), nullptr);
  ASSERT_EQ(App->GetWorkFiles().LeftRuns().size(), 1u);

  // Asked again at the next opening: No, then Yes.
  Sink.Answering = [](const TUserMessage& message) { return message.Buttons == TMessageButtons::YesNo ? IDYES : IDNO; };
  SendMessage(&Client(), WM_CLOSE_ALL_TEMP_FILES, 0, 0);  // as the sheet tells of a move
  QApplication::processEvents();
  EXPECT_TRUE(Shown(9860, {"Test Man", "FVC", When()}));
  EXPECT_TRUE(Shown(9861, {"Test Man", "FVC", When()}));
  EXPECT_TRUE(App->GetWorkFiles().LeftRuns().empty());
  EXPECT_FALSE(fs::exists(Folder / "KILLEDAA.~IN"));
  EXPECT_EQ(Rows("fvc.db"), 0);
}

// The record of the killed run, waiting for its patient, cut short by a
// damaged disk (layout 3, its check value gone): the next start names it
// and where it and the FVC work file are kept; the patient's opening
// offers nothing, and the FVC's bytes are still in the folder.
TEST_F(UnsavedInProgram, ARecordCutShortIsNamedAtTheStartAndItsFilesAreKept) {
  Measure(CM_MEASURE_FVC, MEASURE_FVC);
  LeaveAsAKillWould();
  const std::string record = TTemporaryFolder::Read(Folder / ".halvetra-left-KILLEDAA");
  ASSERT_TRUE(record.starts_with(RunRecordLayoutLine));
  Folder.Write(".halvetra-left-KILLEDAA", "halvetra-run\t3\n" + record.substr(RunRecordLayoutLine.size()));
  const std::string fvc = TTemporaryFolder::Read(Folder / "KILLEDAA.~IN");

  Start("-d");
  EXPECT_TRUE(TakeShown([](const std::string& text) {
    return text.starts_with("The record of a run that ended without closing, ./.halvetra-left-KILLEDAA, ") &&
           text.find("KILLEDAA.~IN.kept") != std::string::npos;
  }));
  Sink.Answer = IDYES;
  ASSERT_TRUE(Route(CM_OPEN_PATIENT));
  QApplication::processEvents();
  EXPECT_EQ(Client().GetMeasureWidget(), nullptr) << "nothing is offered back";
  EXPECT_EQ(TTemporaryFolder::Read(Folder / "KILLEDAA.~IN.kept"), fvc);
}

// Rhinomanometry on the same road: its recording is in its work file when
// it ends, a kill leaves it, and the next opening of the patient offers it
// by name; Yes shows it unsaved and Save stores it once. A kill after that
// save offers nothing: the database holds the recording.
TEST_F(UnsavedInProgram, ARhinomanometryComesBackUnsavedAndSaveStoresItOnce) {
  TMeasure* measured = MeasureRhino();
  ASSERT_NE(measured, nullptr);
  const RHINO_PARAMS flows = measured->RhinoState().ParamsActual;
  const std::vector<std::string> table = TableLines(*measured);
  std::string error;
  const std::optional<TRhinoWorkImage> image =
      TRhinoWorkImage::FromBytes(TTemporaryFolder::Read(Folder / App->GetWorkFiles().WorkFile(MEASURE_RHINO)), error);
  ASSERT_TRUE(image) << error;
  std::vector<float> filed = image->Slots[0].Flow;
  filed.insert(filed.end(), image->Slots[0].Pressure.begin(), image->Slots[0].Pressure.end());
  EXPECT_EQ(filed, RhinoCurve);
  LeaveAsAKillWould();

  TMeasure* window = ReopenAnsweringYes();
  EXPECT_TRUE(Shown(9860, {"Test Man", "Rhinomanometry", When()}));
  ASSERT_NE(window, nullptr) << "Restore opens the rhinomanometry window";
  EXPECT_EQ(window->GetShownKind(), MEASURE_RHINO);
  EXPECT_EQ(CurveOf(*window), RhinoCurve);
  EXPECT_EQ(window->RhinoState().ParamsActual.Flows, flows.Flows);
  // The table shows the flows and resistances of the restored recording,
  // as it showed them when the recording ended.
  EXPECT_EQ(TableLines(*window), table);
  EXPECT_TRUE(window->HasUnsavedResults());
  EXPECT_TRUE(Enabled(CM_SAVE_MEASUREMENT));

  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  QApplication::processEvents();
  EXPECT_FALSE(window->HasUnsavedResults());
  EXPECT_EQ(Rows("rhino.db"), 1);
  EXPECT_EQ(Rows("meet.db"), 1);

  // Killed after the save: the stored recording is not offered again.
  LeaveAsAKillWould(false);
  EXPECT_EQ(ReopenAnsweringYes(), nullptr);
  EXPECT_FALSE(Shown(9860, {"Test Man", "Rhinomanometry", When()}));
  EXPECT_TRUE(App->GetWorkFiles().LeftRuns().empty());
  EXPECT_EQ(Rows("rhino.db"), 1);
}

// The left nostril saved, the right one recorded, then the kill: Save of
// the restored pair completes the examination of the left nostril, as the
// run's own save would have, and stores that nostril no second time.
TEST_F(UnsavedInProgram, ARestoredPairCompletesTheExaminationOfItsStoredNostril) {
  TMeasure* window = MeasureRhino();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  ASSERT_EQ(Rows("rhino.db"), 1);
  Play(*window, MEASURE_RHINO, 1000000, CM_START + 1, 1);
  ASSERT_GT(window->Data().SampleCount[MEASURE_RHINO][1], 0);
  ASSERT_TRUE(window->HasUnsavedResults());
  LeaveAsAKillWould();

  TMeasure* restored = ReopenAnsweringYes();
  EXPECT_TRUE(Shown(9860, {"Test Man", "Rhinomanometry", When()}));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(CurveOf(*restored), RhinoCurve);
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  QApplication::processEvents();
  EXPECT_FALSE(restored->HasUnsavedResults());
  EXPECT_EQ(Rows("rhino.db"), 1);
  EXPECT_EQ(Rows("meet.db"), 1);
}

TEST_F(UnsavedInProgram, ADamagedRhinomanometryFileIsNamedAndNotOffered) {
  ASSERT_NE(MeasureRhino(), nullptr);
  LeaveAsAKillWould();
  std::string cut = TTemporaryFolder::Read(Folder / "KILLEDRH.~IN");
  cut.pop_back();
  Folder.Write("KILLEDRH.~IN", cut);

  EXPECT_EQ(ReopenAnsweringYes(), nullptr);
  EXPECT_TRUE(TakeShown([](const std::string& text) { return text.find("KILLEDRH.~IN") != std::string::npos; }))
      << "the damaged file is named";
  EXPECT_FALSE(Shown(9860, {"Test Man", "Rhinomanometry", When()}));
}

// A recording whose work file cannot be written (the disk is full) says so
// as it ends, naming the cause.
TEST_F(UnsavedInProgram, ARhinomanometryWorkFileThatCannotBeWrittenIsNamed) {
  ASSERT_TRUE(Route(CM_MEASURE_RHINO));
  QApplication::processEvents();
  auto* window = dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
  ASSERT_NE(window, nullptr);
  const TDemoControls controls{[this](unsigned id) { return Route(id); }, [this](unsigned id) { return Enabled(id); },
                               [this](int answer) { Sink.Answer = answer; }};
  {
    const TFileSizeLimit fullDisk(1024);
    PlayDemonstration(*window, MEASURE_RHINO, 1000000, controls);
  }
  const std::string notWritten = App->GetMessages().LoadStringA(27) + " (RHINO)";
  EXPECT_TRUE(TakeShown([&](const std::string& text) {
    return text.starts_with(notWritten) && text.find(std::strerror(EFBIG)) != std::string::npos;
  }));
  EXPECT_FALSE(fs::exists(Folder / App->GetWorkFiles().WorkFile(MEASURE_RHINO)));
  EXPECT_TRUE(window->HasUnsavedResults()) << "the recording stays in the window for Save";
}

}  // namespace
