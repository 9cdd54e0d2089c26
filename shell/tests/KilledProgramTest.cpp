// The whole program killed (SIGKILL, as a crash or a power cut ends it)
// while a patient is examined, before Save or just after it: the next
// start offers back whatever the database does not hold, and Save stores
// it. After every round each trial is in the database once.

#include "shell/tests/DemoLaboratory.h"
#include "shell/tests/OtherWorkstation.h"

#include "common/ProvocationSeries.h"
#include "platform/framework/Profile.h"
#include "shell/app/MdiChild.h"
#include "special/provocation/ui/Provocation.h"

#include <QListWidget>

namespace {

using KilledProgram = TDemoLaboratoryFixture;

constexpr int ZeroInstruction = 4;  // leave the instrument at rest

const TMessage& KilledProgramTexts() {
  static const TMessage texts("English", std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources/lang");
  return texts;
}

TEST_F(KilledProgram, EveryTrialOfAKilledProgramIsOfferedBackOrStoredAndStoredOnce) {
  const auto rows = [this](const char* table) {
    long count = 0;
    OpenTestTable(Folder / "Database/Data", table, &App->GetMessages())->GetNumberOfRecords(count);
    return count;
  };
  const std::string offered = "Unsaved results of Test Man: FVC, Body plethysmography, measured ";
  int offers = 0;
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // The folder goes to the program that examines the patient.
    App.reset();
    const bool killedAfterSave = round % 5 == 4;  // 20 rounds before Save, 5 after it
    {
      TOtherWorkstation examining;
      ASSERT_TRUE(examining.Start("", Folder.Path()));
      for (const char* test : {"box", "fvc"}) {
        const TOtherWorkstation::TAnswer answer = examining.Command(test);
        ASSERT_TRUE(answer.Answered) << test;
        EXPECT_FALSE(answer.Saved) << test;
        // The zero's instruction is all it says.
        for (const std::string& message : answer.Messages)
          if (message != KilledProgramTexts().LoadStringA(ZeroInstruction))
            ADD_FAILURE() << test << ": " << message;
      }
      if (killedAfterSave) {
        EXPECT_TRUE(examining.Command("save").Saved);
      }
      examining.Kill();
    }
    Start("-d");
    Sink.Answer = IDYES;
    ASSERT_TRUE(Route(CM_OPEN_PATIENT));
    QApplication::processEvents();
    if (!killedAfterSave) {
      ASSERT_EQ(Sink.Messages.size(), 1u);
      EXPECT_TRUE(Sink.Messages[0].Text.starts_with(offered)) << Sink.Messages[0].Text;
      Sink.Messages.clear();
      ++offers;
      ASSERT_NE(Client().GetMeasure(), nullptr);
      ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
      QApplication::processEvents();
    }
    EXPECT_EQ(Client().GetMeasure() == nullptr, killedAfterSave) << "nothing is offered of what is stored";
    EXPECT_EQ(rows("fvc.db"), round + 1);
    EXPECT_EQ(rows("pl.db"), round + 1);
    EXPECT_TRUE(App->GetWorkFiles().LeftRuns().empty());
  }
  EXPECT_EQ(offers, 20);
}

// A provocation killed with the whole program after a dose was given
// (0.13 ml of 2.5 mg/ml typed after the baseline) and before its
// measurement. Restored at the next start, its list shows the dose given
// and not yet measured and its status line names the dose; the measurement
// window waits for its zero and says so, as it did before the kill. The
// dose measured then is filed in the dose's place, and closing stores the
// baseline and the provoked stage with both steps, the second at 0.13 ml.
TEST_F(KilledProgram, AProvocationKilledAfterADoseShowsTheDoseAndWaitsForItsZero) {
  App.reset();
  const std::string ini = (Folder / "Halvetra.ini").string();
  for (const auto& [key, value] : {std::pair{"Material", "Metacholine"}, {"Param1", "FVC02"}, {"Limit1", "-20"},
                                   {"Param2", ""}, {"Param3", ""}})
    TProfile("Provocation", ini).WriteString(key, value);
  for (const auto& [key, value] : {std::pair{"Mode", "0"}, {"Type", "0"}, {"Concentration", "2.5"}, {"Accum", "1"},
                                   {"Maximum", "1.0"}})
    TProfile("Metacholine", ini).WriteString(key, value);
  {
    TOtherWorkstation examining;
    ASSERT_TRUE(examining.Start("", Folder.Path()));
    for (const char* command : {"provocation", "measure", "dose 0.13"}) {
      const TOtherWorkstation::TAnswer answer = examining.Command(command);
      ASSERT_TRUE(answer.Answered) << command;
      for (const std::string& message : answer.Messages)
        if (message != KilledProgramTexts().LoadStringA(ZeroInstruction))
          ADD_FAILURE() << command << ": " << message;
    }
    examining.Kill();
  }

  Start("-d");
  Sink.Answer = IDYES;
  ASSERT_TRUE(Route(CM_OPEN_PATIENT));
  QApplication::processEvents();
  ASSERT_EQ(Sink.Messages.size(), 1u);
  EXPECT_TRUE(Sink.Messages[0].Text.starts_with("Unsaved results of Test Man: provocation stage 1, measured "))
      << Sink.Messages[0].Text;
  Sink.Messages.clear();
  auto* provocation = dynamic_cast<TProvocation*>(Client().GetProvocation());
  ASSERT_NE(provocation, nullptr);
  const TMessage& texts = App->GetMessages();
  ASSERT_EQ(provocation->ListBox()->count(), 2);
  EXPECT_EQ(provocation->ListBox()->item(1)->text().toStdString(), " 2.5  0.13 " + texts.LoadStringA(9926));
  const auto status = [this] {
    Enabled(CM_OPEN_PATIENT);  // an enabler pass, as the idle loop runs it
    return Client().GetStatusLine();
  };
  ASSERT_EQ(Client().activeSubWindow(), Client().GetProvocationFrame());
  EXPECT_EQ(status(), texts.Format(9925, {"0.13 ml"}));
  EXPECT_FALSE(Enabled(CM_PROVOCATION_STEP)) << "no further dose before this one is measured";
  SavePicture(*provocation, "provocation-given-dose.png");

  Client().setActiveSubWindow(Client().GetMeasureFrame());
  QApplication::processEvents();
  auto* measure = dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
  ASSERT_NE(measure, nullptr);
  EXPECT_FALSE(Enabled(CM_START)) << "Start waits for the zero";
  EXPECT_TRUE(Enabled(CM_ZERO));
  EXPECT_EQ(status(), texts.LoadStringA(9450));
  Play(*measure, MEASURE_FVC, 100000);
  const float fev1 = Client().GetMeasure()->GetReportedValue(MEASURE_FVC, 2);
  ASSERT_GT(fev1, 0.0f);
  ASSERT_TRUE(Route(CM_PROVOCATION_STEP));
  QApplication::processEvents();
  ASSERT_EQ(provocation->ListBox()->count(), 2) << "the line measured stands in the dose's place";
  EXPECT_FALSE(provocation->GetModel().GivenDose());
  EXPECT_NEAR(provocation->GetModel().StepList().back().Dose, 0.13f, 1e-6f);
  EXPECT_FLOAT_EQ(provocation->GetModel().StepList().back().Values[0], fev1);

  Sink.Answer = IDYES;
  Client().GetProvocationFrame()->close();
  Settle();
  EXPECT_TRUE(Shown(288));  // store the stages?
  for (const std::string& text : Sink.Texts())
    ADD_FAILURE() << "shown: " << text;
  Sink.Messages.clear();
  const std::vector<MeetRecordType> rows = ::StoredExaminations(Folder / "Database/Data", &App->GetMessages());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Flags, 0x008 | 0x001);
  EXPECT_EQ(rows[1].Flags, 0x010 | 0x001);
  EXPECT_FLOAT_EQ(rows[1].Dose, 0.13f);
  std::string error;
  const auto series = TProvocationSeries::FromBytes(rows[1].Series, error);
  ASSERT_TRUE(series) << error;
  ASSERT_EQ(series->Steps.size(), 2u);
  EXPECT_FLOAT_EQ(series->Steps[1].StepDose, 0.13f);
  EXPECT_FLOAT_EQ(series->Steps[1].Dose, 0.13f);
  EXPECT_FLOAT_EQ(series->Steps[1].Values[0], fev1);
  for (const TSeriesStep& step : series->Steps)
    EXPECT_EQ(step.Trial.Kind, MEASURE_FVC) << "the test behind each step, the one before the kill too";
  EXPECT_TRUE(App->GetWorkFiles().LeftRuns().empty());
}

}  // namespace
