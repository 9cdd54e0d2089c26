// The window's timers on a manual link clock: the zero's age, the
// metronome's period, clamp and port words, and the port notification.

#include "measure/tests/LinkedCoreFixture.h"

#include "common/CommandNumbers.h"

namespace {

class TTimerCore final : public TMeasureCore {
public:
  using TMeasureCore::TMeasureCore;
  void InvalidateScreen() override { ++Invalidated; }
  void PostToSelf(unsigned msg, TParam1 wParam, TParam2) override { Posted.push_back({msg, wParam}); }
  void Beep() override { ++Beeps; }
  int Invalidated = 0;
  int Beeps = 0;
  std::vector<std::pair<unsigned, TParam1>> Posted;
};

class TimersTest : public LinkedCoreTest<TTimerCore> {
protected:
  TimersTest() : LinkedCoreTest(MEASURE_PLETHY) {}

  void WriteRates(std::string_view normal, std::string_view high) {
    Folder.Write("Halvetra.ini", "[Plethysmograph Parameters]\nBreathingRate=" + std::string(normal) +
                                     "\nBreathingRateHigh=" + std::string(high) + "\n");
  }

};

TEST_F(TimersTest, BreathingRateGivesTheHalfBreathPeriodWithinItsLimits) {
  struct Case {
    std::string_view normal, high;
    int which, period;
  };
  for (const Case& c : {Case{"40", "70", 0, 750}, Case{"40", "70", 1, 428}, Case{"0", "70", 0, 1500},
                        Case{"40", "500", 1, 150}, Case{"-3", "70", 0, 1500}}) {
    SCOPED_TRACE(c.period);
    WriteRates(c.normal, c.high);
    Core.Run().SetBRate(c.which);
    EXPECT_EQ(Core.MetronomePeriodMs(), c.period);
  }
}

// The shutter test's metronome beeps a train of 20 each half breath: 15
// breaths a minute ("Shutter" "BreathingRate") are a half breath of 2 s.
TEST_F(TimersTest, ShutterMetronomeBeepsTwentyTimesEachHalfBreath) {
  Folder.Write("Halvetra.ini", "[Shutter]\nBreathingRate=15\n");
  Core.Commands().SetShownKind(MEASURE_SHUTTER);
  Core.ShutterParams().ReadShutterParams();
  ASSERT_EQ(Core.MetronomePeriodMs(), 2000);
  ASSERT_TRUE(Core.Run().CreateMetronomeTimer());
  Clock->Advance(1999);
  EXPECT_EQ(Core.Beeps, 0);
  Clock->Advance(1);
  EXPECT_EQ(Core.Beeps, 20);
  Clock->Advance(2000);
  EXPECT_EQ(Core.Beeps, 40);
  Core.Run().KillMetronomeTimer();
  Clock->Advance(4000);
  EXPECT_EQ(Core.Beeps, 40) << "silent once killed";
  EXPECT_TRUE(Device->WrittenWords().empty()) << "the shutter test's metronome sends no word";
}

TEST_F(TimersTest, PlethysmographMetronomeTogglesItsBitEachHalfBreath) {
  WriteRates("40", "70");
  Core.Run().SetBRate(0);
  Core.Commands().SetShownKind(MEASURE_PLETHY);
  Core.Data().HasInstrument = true;
  Core.Link().InitHandler();
  ASSERT_TRUE(Core.Run().CreateMetronomeTimer());
  Clock->Advance(749);
  const std::size_t before = Device->WrittenWords().size();
  // The bit is set for one half breath and cleared for the next: both
  // the tone's start and its end write the word of the current half.
  Clock->Advance(1);
  ASSERT_FALSE(Device->WrittenWords().empty());
  EXPECT_EQ(Device->WrittenWords().back(), 0xEF7F);
  Clock->Advance(Core.Shared().SoundTime);
  EXPECT_EQ(Device->WrittenWords().back(), 0xEF7F);
  EXPECT_EQ(Core.Metronome().StateOfMetronome, 1);
  Clock->Advance(750 - Core.Shared().SoundTime);
  EXPECT_EQ(Device->WrittenWords().back(), 0xEF5F);
  Clock->Advance(Core.Shared().SoundTime);
  EXPECT_EQ(Core.Metronome().StateOfMetronome, 0);
  EXPECT_EQ(Device->WrittenWords().size(), before + 4);

  Core.Metronome().DisableMetronome = true;
  Clock->Advance(750);
  EXPECT_EQ(Device->WrittenWords().size(), before + 4);
  EXPECT_EQ(Core.Metronome().StateOfMetronome, 1);  // the beat goes on without words
  Core.Run().KillMetronomeTimer();
  Core.Link().KillHandler();
}

TEST_F(TimersTest, ZeroGrowsOldAfterTwentyTicks) {
  ASSERT_TRUE(Core.Run().CreateZeroTimer());
  EXPECT_FALSE(Core.Run().Zero().ZeroNeeded);
  Clock->Advance(20 * 30'000);
  EXPECT_EQ(Core.Invalidated, 0);
  Clock->Advance(30'000);
  EXPECT_EQ(Core.Invalidated, 1);  // idle: the screen shows it
  Core.Run().State().StartId = CM_START;
  Clock->Advance(21 * 30'000);
  EXPECT_TRUE(Core.Run().Zero().ZeroNeeded);  // running: asked for after the trial
  Core.Run().State().StartId = 0;
}

TEST_F(TimersTest, PortNotificationOnlyForTheRunningDevice) {
  Core.Data().IdCommDev = 5;
  Core.Run().State().StartId = CM_START;
  EXPECT_EQ(Core.Run().EvCommNotify(4), 1);
  Core.Run().State().StartId = 0;
  EXPECT_EQ(Core.Run().EvCommNotify(5), 1);
  EXPECT_TRUE(Core.Posted.empty());
}

TEST_F(TimersTest, SkipNextPointOnlyOnceInARunningCalibration) {
  Core.Data().InstrumentType = 0x01;  // plethysmograph family
  Core.Data().HasInstrument = true;
  Core.Commands().SetShownKind(MEASURE_FVC);
  Core.Run().CmSkipNextPoint();
  EXPECT_FALSE(Core.Run().Calibration().SkipMark);  // not in a calibration
  Core.Commands().SetShownKind(MEASURE_CALIBRATION);
  Core.Run().State().StartId = CM_CALIBRATION;
  Core.Link().InitHandler();
  Core.Run().CmSkipNextPoint();
  EXPECT_TRUE(Core.Run().Calibration().SkipMark);
  EXPECT_EQ(Device->WrittenWords().back(), 0xEF7F);
  const std::size_t words = Device->WrittenWords().size();
  Core.Run().CmSkipNextPoint();
  EXPECT_EQ(Device->WrittenWords().size(), words);
  Core.Link().KillHandler();
  Core.Run().State().StartId = 0;
}

}  // namespace
