// Unsaved results through the whole program: each trial is in its work
// file as soon as it ends; a run that ends without closing leaves them,
// and the next opening of the patient offers them back. Restore shows them
// unsaved and Save stores each once; Discard asks again, then they go.

#include "shell/tests/DemoLaboratory.h"
#include "shell/tests/DemoPlay.h"
#include "shell/tests/KilledRun.h"

#include "common/KindTraits.h"
#include "common/ParameterBlocks.h"
#include "records/MeasureWorkFiles.h"
#include "shell/settings/WorkFiles.h"
#include "testing/TemporaryFolder.h"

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
    ASSERT_EQ(window->GetMeasureMode(), kind);
    const TDemoControls controls{[this](unsigned id) { return Route(id); }, [this](unsigned id) { return Enabled(id); },
                                 [this](int answer) { Sink.Answer = answer; }};
    PlayDemonstration(*window, kind, 1000000, controls);
    Sink.Messages.clear();
    const float* akt = window->Buffers().GetAktBuffer(kind, 0);
    ASSERT_TRUE(RecordHoldsResult(kind, akt));
    const std::vector<float> shown(akt, akt + ParameterCount(kind));
    std::string error;
    const fs::path file = Folder / App->GetWorkFiles().WorkFile(kind);
    const std::optional<TWorkFileImage> image =
        TWorkFileImage::FromBytes(kind, TTemporaryFolder::Read(file), error);
    ASSERT_TRUE(image) << file << ": " << error;
    EXPECT_EQ(image->Trials[0].Actual, shown);
    Shown0[static_cast<std::size_t>(kind)] = shown;
    const TMeasureDate date = window->Data().MeasureDate[static_cast<std::size_t>(kind)][0];
    const TMeasureTime time = window->Data().MeasureTime[static_cast<std::size_t>(kind)][0];
    Moment = std::max(Moment, std::array<unsigned, 6>{static_cast<unsigned>(date.Year), date.Month, date.Day,
                                                      time.Hour, time.Minute, time.Second});
  }

  // What a kill now would leave: the run file, no longer held, and the
  // work files it names, under a run's names of their own. Then the
  // program closes without saving.
  void LeaveAsAKillWould() {
    const TWorkFiles& files = App->GetWorkFiles();
    const std::string patient = RunFilePatientLine(Folder.Path());
    ASSERT_FALSE(patient.empty()) << "the run names no patient";
    std::string record =
        CopyAsKilled(Folder.Path(), [&files](short kind) { return files.WorkFile(kind); }, "KILLEDA", ".~IN");
    record += std::string(18, '\n') + patient + "\n";
    Folder.Write(".halvetra-run-KILLEDAA", record);
    Sink.Answer = IDNO;
    ASSERT_TRUE(Route(CM_EXIT));
    EXPECT_TRUE(Shown(288));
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
  EXPECT_EQ(window->GetMeasureMode(), MEASURE_FVC);
  const float* akt = window->Buffers().GetAktBuffer(MEASURE_FVC, 0);
  EXPECT_EQ(std::vector<float>(akt, akt + ParameterCount(MEASURE_FVC)), Shown0[MEASURE_FVC]);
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

}  // namespace
