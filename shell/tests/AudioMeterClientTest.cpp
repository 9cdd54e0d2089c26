// The program's own audiometer window in the client: opened by its command
// in demonstration, steered from its bar, its ears changed between tests,
// asked to store as it closes.

#include "shell/tests/AppFixture.h"
#include "shell/tests/StandIns.h"

#include "audiometry/window/AudioMeter.h"
#include "common/CommandNumbers.h"
#include "shell/app/AudioMeterFactory.h"
#include "shell/app/ComponentBar.h"
#include "shell/app/MdiChild.h"
#include "platform/framework/ui/CommandActions.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QSlider>

namespace {

class AudioMeterClient : public TAppFixture {
protected:
  void SetUp() override {
    Windows.AudioMeter = MakeAudioMeterWindow;
    Store = &Recorder;
  }
  void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
  // The audiometer installed (the manual method, the continuous tone), the
  // program in demonstration, the audiometer's window opened.
  TAudioMeter* OpenInDemonstration() {
    Folder.Write("Halvetra.ini", "[Audio]\nInstall=1\nAlgorithm=0\nSignalMode=0\n");
    Start();
    Client().CmAudiometer();
    Settle();
    return dynamic_cast<TAudioMeter*>(Client().GetAudioMeter());
  }
  TStoreRecorder Recorder;
};

TEST_F(AudioMeterClient, TheWindowOpensInItsFrameAndFollowsItsBar) {
  Folder.Write("Halvetra.ini", "[Audio]\nInstall=1\nAlgorithm=0\nSignalMode=0\n");
  Start();
  Client().CmAudiometer();
  auto* window = dynamic_cast<TAudioMeter*>(Client().GetAudioMeter());
  ASSERT_NE(window, nullptr);
  ASSERT_NE(Client().GetAudioMeterFrame(), nullptr);
  EXPECT_TRUE(window->IsLinkUsable()) << "the demonstration stands in for the audiometer";

  TComponentBar* bar = Client().GetBar(315);
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->Slider(), nullptr);
  bar->Slider()->setValue(70);
  EXPECT_EQ(window->GetMicrophoneVolume(), 70) << "the window reads the bar's slider";
  bar->Button(CM_ALGORITHM2)->trigger();
  EXPECT_EQ(window->GetAlgorithm(), 1);
  EXPECT_EQ(window->GetSignalMode(), 1);
  EXPECT_TRUE(bar->IsButtonDown(CM_SIGNAL_MODE2)) << "the ascending method forces the timed signal";

  // A threshold makes the audiogram unsaved; closing offers to store it.
  bar->Button(CM_ALGORITHM1)->trigger();
  window->GetTable(0, TAudioTest::Actual)[4] = 30;
  window->GetFlagTable(0, TAudioTest::Actual)[4] = true;
  window->SetAudiogramChanged(true);
  Sink.Answer = IDYES;
  Client().GetAudioMeterFrame()->close();
  Settle();
  EXPECT_TRUE(Sink.Take(App->GetMessages().LoadStringA(288)));  // store the results?
  EXPECT_EQ(Recorder.Calls, std::vector<std::string>{"save audiogram"});
  EXPECT_EQ(Client().GetAudioMeter(), nullptr);
}

// In demonstration no patient presses the audiometer's button: the
// technician answers for the patient from the audiometer's menu (or its
// bar, or the Space key the item names). In the manual method the answer
// records the level sounding as the threshold of that ear and frequency.
TEST_F(AudioMeterClient, TheDemonstrationResponseFromTheMenuRecordsAThreshold) {
  TAudioMeter* window = OpenInDemonstration();
  ASSERT_NE(window, nullptr);

  // The item stands in the audiometer's menu with its key, and on its bar.
  const std::string text = App->GetMessages().LoadStringA(9700) + "\tSpace";
  QAction* item = nullptr;
  for (QAction* top : App->GetFrame()->menuBar()->actions())
    if (top->menu())
      for (QAction* action : top->menu()->actions())
        if (TCommandActions::CommandOf(action) == CM_AUDIO_DEMO_RESPONSE)
          item = action;
  ASSERT_NE(item, nullptr) << "the audiometer's menu holds the demonstration response";
  EXPECT_EQ(item->text().toStdString(), text);
  ASSERT_NE(Client().GetBar(315), nullptr);
  EXPECT_NE(Client().GetBar(315)->Button(CM_AUDIO_DEMO_RESPONSE), nullptr);

  EXPECT_FALSE(Enabled(CM_AUDIO_DEMO_RESPONSE)) << "no tone sounds yet: nothing to answer";

  // 1000 Hz at the start level of 40 dB, the right ear.
  auto* gadget = window->findChild<QToolButton*>(QString::number(TAudioTest::IdFrequency0 + 4));
  ASSERT_NE(gadget, nullptr);
  gadget->click();
  Settle();
  ASSERT_TRUE(window->GetIsStart());
  ASSERT_TRUE(Route(CM_AUDIO_DEMO_RESPONSE));
  Settle();
  EXPECT_TRUE(window->GetFlagTable(0, TAudioTest::Actual)[4]);
  EXPECT_EQ(window->GetTable(0, TAudioTest::Actual)[4], 40);
  EXPECT_FALSE(window->GetFlagTable(1, TAudioTest::Actual)[4]) << "the other ear is untouched";
  window->SetAudiogramChanged(false);
}

// The ears change only between tests: while a tone test runs both ear
// buttons are greyed, and the status line says so and how to stop it; the
// stop button ends the test, the buttons come back and the line clears.
TEST_F(AudioMeterClient, TheEarButtonsWaitForStopAndTheStatusLineSaysSo) {
  TAudioMeter* window = OpenInDemonstration();
  ASSERT_NE(window, nullptr);
  auto* left = window->findChild<QAbstractButton*>(QString::number(TAudioMeter::IdLeftEar));
  auto* right = window->findChild<QAbstractButton*>(QString::number(TAudioMeter::IdRightEar));
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  const auto statusLine = [this] {
    QApplication::processEvents();
    App->GetActions()->UpdateAll();
    return Client().GetStatusLine();
  };
  EXPECT_TRUE(left->isEnabled());
  EXPECT_EQ(statusLine(), "");

  // 1000 Hz on the right ear.
  window->findChild<QToolButton*>(QString::number(TAudioTest::IdFrequency0 + 4))->click();
  Settle();
  ASSERT_TRUE(window->GetIsStart());
  EXPECT_FALSE(left->isEnabled());
  EXPECT_FALSE(right->isEnabled());
  const TMessage& texts = App->GetMessages();
  EXPECT_EQ(statusLine(), texts.Format(9763, {texts.LoadStringA(313)}));

  window->findChild<QToolButton*>(QString::number(TAudioTest::IdStop))->click();
  Settle();
  ASSERT_FALSE(window->GetIsStart());
  EXPECT_TRUE(left->isEnabled());
  EXPECT_EQ(statusLine(), "");
  left->click();
  Settle();
  EXPECT_EQ(window->GetTest().StepState().ActualEar, 1) << "the left ear chosen once the test stopped";
}

}  // namespace
