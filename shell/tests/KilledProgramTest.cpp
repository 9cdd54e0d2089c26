// The whole program killed (SIGKILL, as a crash or a power cut ends it)
// while a patient is examined, before Save or just after it: the next
// start offers back whatever the database does not hold, and Save stores
// it. After every round each trial is in the database once.

#include "shell/tests/DemoLaboratory.h"
#include "shell/tests/OtherWorkstation.h"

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

}  // namespace
