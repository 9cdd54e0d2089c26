// The diffusion unit's gas sequence on the core, step by step: the wash-out
// times, the bag's time-outs, the analysers' zero and the skip of a
// calibration point, with the samples fed as the link hands them on: the
// index advances after each sample while the handler runs, so the first
// sample after a restart is number 1.

#include "measure/tests/LinkedCoreFixture.h"
#include "measure/run/diffusion/DiffusionSequence.h"

#include "common/CommandNumbers.h"

#include <string>
#include <vector>

namespace {

class GasSequence : public LinkedCoreTest<TMeasureCore> {
protected:
  GasSequence() : LinkedCoreTest(MEASURE_DFC) {
    Core.SetIniFile("");
    Core.Commands().SetShownKind(MEASURE_DFC);
    Core.Data().HasInstrument = true;
    Core.Data().InstrumentType = 0x70;
  }

  void StartDfc(const TDiffusionSettings& settings) {
    Core.KindSequence<TDiffusionSequence>().ApplyDiffusionSettings(settings);
    Core.Run().CmStart(CM_START);
    Core.Run().CmDoStart(CM_START);
    ASSERT_EQ(Core.Run().State().StartId, CM_START);
  }

  // A quick wash-out, then the trial begun on the patient's expiration.
  void StartBreathing() {
    StartDfc(Quick());
    Feed(0, 30);
    Feed(600, 301);
    Feed(1200, 201);
    Feed(0, 200);
    Feed(-20, 11);  // the trial starts on the expiration
  }

  // `n` samples of the same raw value.
  void Feed(long value, int n) {
    for (int k = 0; k < n && Core.Data().StopRequest == 0; ++k) {
      Core.Run().CmReady(Core.Data().InterruptIndex, value);
      if (Core.Data().FlagBegin)
        ++Core.Data().InterruptIndex;
    }
  }

  static TDiffusionSettings Quick() {
    TDiffusionSettings s;
    s.PreparationTimeTicks = 300;
    s.PumpLowSpeedExtraTimeTicks = 300;
    s.PreparationNumber = 2;
    return s;
  }
};

TEST_F(GasSequence, TheWashOutCountsDownAllItsPreparations) {
  // T = 1000 ticks, X = 1000, n = 3: T1 = 2000, Q = 3000 / 2 + 6000 / 2 = 4500.
  TDiffusionSettings settings;
  settings.PreparationTimeTicks = 1000;
  settings.PumpLowSpeedExtraTimeTicks = 1000;
  settings.PreparationNumber = 3;
  StartDfc(settings);
  EXPECT_EQ(Core.KindSequence<TDiffusionSequence>().Gas.LowSpeedTicks, 2000);
  EXPECT_EQ(Core.KindSequence<TDiffusionSequence>().Gas.WashOutCountDown, 4500);
  EXPECT_EQ(Core.Data().TestMode, 9);
  EXPECT_TRUE(Core.KindSequence<TDiffusionSequence>().Gas.AutoZeroFlag);
  // The wash-out word with its autozero bit pulsed clear.
  EXPECT_EQ(Device->WrittenWords().back(), 0xEB3F);
}

TEST_F(GasSequence, TheBagsTimeOutsStopTheTestWithoutASample) {
  struct Case {
    const char* what;
    long highSpeedPa;  // the bag's pressure while it fills
    long lowSpeedPa;   // and while it is emptied
    bool openTimeout;
    bool closeTimeout;
  };
  // The error pressure is 1100 Pa and the vacuum 1000 Pa by default.
  const Case cases[] = {
      {"the bag fills and empties", 600, 1200, false, false},
      {"the pump pushes against a closed bag", 1100, 1200, true, false},
      {"the bag never reaches its vacuum", 600, 999, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartDfc(Quick());
    Feed(0, 30);  // the automatic zero
    ASSERT_EQ(Core.Data().TestMode, 6);
    Feed(c.highSpeedPa, 301);
    if (!c.openTimeout) {
      ASSERT_EQ(Core.Data().TestMode, 7);
      Feed(c.lowSpeedPa, c.closeTimeout ? 1000 : 201);
    }
    EXPECT_EQ(Core.KindSequence<TDiffusionSequence>().Gas.BagOpenTimeout, c.openTimeout);
    EXPECT_EQ(Core.KindSequence<TDiffusionSequence>().Gas.BagCloseTimeout, c.closeTimeout);
    const bool failed = c.openTimeout || c.closeTimeout;
    EXPECT_EQ(Core.Data().StopRequest != 0, failed);
    EXPECT_EQ(Core.KindSequence<TDiffusionSequence>().Gas.GasSampleTaken, !failed);
    if (!failed) {
      // Q = 900: 301 ticks fast, 200 slow leave 399 < T1 = 600: washed out,
      // on to the delay with the sampling word.
      EXPECT_EQ(Core.Data().TestMode, 10);
      EXPECT_EQ(Core.Data().LastSentData, 0xEF6F);
    }
    Core.Run().CmStop();
    TakeMessage();  // the cleared trial says why
    EXPECT_EQ(Core.Data().TestMode, 0);
  }
}

TEST_F(GasSequence, TheDelayZeroesTheAnalysersOnTheLastHundredReadings) {
  StartDfc(Quick());
  Feed(0, 30);
  Feed(600, 301);
  Feed(1200, 201);
  ASSERT_EQ(Core.Data().TestMode, 10);
  // Helium in the low word, CO in the high word; the delay ends with its
  // 200th reading. The first 100 fall out of the ring; of the last 100, 50
  // read 120 and 50 read 121 helium (mean 120.5, 120 as an integer) and
  // all 37 CO.
  Feed((37L << 16) | 500, 100);
  Feed((37L << 16) | 120, 50);
  EXPECT_TRUE(Core.KindSequence<TDiffusionSequence>().Gas.DelayPending);
  Feed((37L << 16) | 121, 50);
  EXPECT_EQ(Core.Data().HeZero, 120);
  EXPECT_EQ(Core.Data().CoZero, 37);
  EXPECT_FALSE(Core.KindSequence<TDiffusionSequence>().Gas.DelayPending);
  EXPECT_EQ(Core.Data().TestMode, 0);
  EXPECT_FALSE(Core.Data().FlagBegin) << "the trial waits for its breath";
}

TEST_F(GasSequence, TheGasCommandWaitsForTheBreathAndIsGivenOnce) {
  StartDfc(Quick());
  TCommandEnabler before(CM_GAS);
  Core.Commands().CommandEnable(before);
  EXPECT_FALSE(before.GetEnabled()) << "not while the gas path is washed out";
  Feed(0, 30);
  Feed(600, 301);
  Feed(1200, 201);
  Feed(0, 200);
  Feed(-20, 1);  // an expiration of 176 mL/s starts the trial
  ASSERT_TRUE(Core.Data().FlagBegin);
  TCommandEnabler during(CM_GAS);
  Core.Commands().CommandEnable(during);
  EXPECT_TRUE(during.GetEnabled());
  SendMessage(&Core, WM_COMMAND, CM_GAS, 0);
  EXPECT_TRUE(Core.KindSequence<TDiffusionSequence>().Gas.GasRequest);
  Feed(-20, 10);
  EXPECT_FALSE(Core.KindSequence<TDiffusionSequence>().Gas.GasPhaseStarted) << "the expiration goes on";
  Feed(100, 1);
  EXPECT_TRUE(Core.KindSequence<TDiffusionSequence>().Gas.GasPhaseStarted) << "the first inspiration is the test gas";
  EXPECT_EQ(Core.Data().LastSentData, 0xEF62);
  EXPECT_EQ(Core.Data().GasTurnIndex, 11);
  TCommandEnabler after(CM_GAS);
  Core.Commands().CommandEnable(after);
  EXPECT_FALSE(after.GetEnabled());
  Core.Run().CmStop();
  TakeMessage();
}

// Gas analysis given while the patient breathes in turns the next
// inspiration to the test gas, not the rest of the one under way.
TEST_F(GasSequence, GasAnalysisDuringAnInspirationWaitsForTheNextOne) {
  StartBreathing();
  Feed(100, 5);  // a quiet inspiration under way
  SendMessage(&Core, WM_COMMAND, CM_GAS, 0);
  const TGasSequence& gas = Core.KindSequence<TDiffusionSequence>().Gas;
  ASSERT_TRUE(gas.GasRequest);
  Feed(100, 20);
  EXPECT_FALSE(gas.GasPhaseStarted) << "not in the middle of a breath";
  Feed(-20, 20);
  EXPECT_FALSE(gas.GasPhaseStarted);
  Feed(100, 1);
  EXPECT_TRUE(gas.GasPhaseStarted) << "the next inspiration is the test gas";
  Core.Run().CmStop();
  TakeMessage();
}

// The screen's sequence texts with their fields.
class TPromptScreen final : public TNoMeasureView {
public:
  void ShowSequenceText(int left, int top, int right, int bottom, const std::string& text) override {
    Shown.push_back({{left, top, right, bottom}, text});
  }
  std::vector<std::pair<TRect, std::string>> Shown;
};

// The gas command shows the operator the test-gas prompt once the
// inspiration begins, and hides it when the breath hold starts: the text
// of the menu item without its access-key mark, in a field that holds the
// whole line of its 12-point type (16 pixels at 96 dpi, 19 with the line's
// spacing), blanked over the same field.
TEST_F(GasSequence, TheTestGasPromptIsWholeAndHiddenWhereItStood) {
  TPromptScreen screen;
  Core.SetView(&screen);
  StartBreathing();
  SendMessage(&Core, WM_COMMAND, CM_GAS, 0);
  screen.Shown.clear();
  Feed(100, 1);
  ASSERT_EQ(screen.Shown.size(), 1u);
  const auto [field, text] = screen.Shown.front();
  EXPECT_EQ(text, "!!! Gas analysis !!!");
  EXPECT_GE(field.Height(), 19);
  // In the curve box, which holds no diagram in this test: below it the
  // volume-time diagram's labels stand to its foot (456).
  EXPECT_GE(field.Left, 8);
  EXPECT_GE(field.Top, 67);
  EXPECT_LE(field.Right, 312);
  EXPECT_LE(field.Bottom, 276);
  Core.KindSequence<TDiffusionSequence>().GasInspiration(false);
  ASSERT_EQ(screen.Shown.size(), 2u);
  EXPECT_EQ(screen.Shown.back().first, field) << "hidden where it stood";
  EXPECT_EQ(screen.Shown.back().second.find_first_not_of(' '), std::string::npos);
  Core.Run().CmStop();
  TakeMessage();
  Core.SetView(nullptr);
}

// The wash-out's count-down against the clock of the samples (100 a
// second): the defaults T = 15 s, X = 10 s and n = 10 plan five rounds of
// 15 s fast and up to 25 s slow, 200 s. This bag is empty 2.01 s into
// each slow phase, so a round takes 15.01 + 2.01 = 17.02 s: after the
// first, four rounds are left, 68.08 s, and the count reads 68 (the
// program takes a round for 15 + 2.01 s, 68.04); from there it falls one a
// second and reads 0 as the delay begins.
TEST_F(GasSequence, TheWashOutCountDownKeepsToTheClock) {
  TPromptScreen screen;
  Core.SetView(&screen);
  TDiffusionSettings settings;  // the defaults
  settings.PreparationTimeTicks = 1500;
  settings.PumpLowSpeedExtraTimeTicks = 1000;
  settings.PreparationNumber = 10;
  StartDfc(settings);
  Feed(0, 30);
  const auto count = [&screen] {
    const std::string& text = screen.Shown.back().second;
    return std::stoi(text.substr(text.rfind(':') + 1));
  };
  Feed(600, 1500);
  EXPECT_EQ(count(), 185) << "15 s of the first fast phase";
  Feed(600, 1);
  Feed(1200, 201);
  ASSERT_EQ(Core.Data().TestMode, 6) << "the next round";
  long elapsed = 0;  // samples since the first round ended
  int first = -1;
  while (Core.Data().TestMode == 6 || Core.Data().TestMode == 7) {
    Feed(Core.Data().TestMode == 6 ? 600 : 1200, 1);
    if (Core.Data().TestMode != 6 && Core.Data().TestMode != 7)
      break;
    ++elapsed;
    if (first < 0)
      first = count();
    // What the count says is left, in whole seconds cut, and what the
    // clock then still runs.
    const double left = static_cast<double>(4 * 1702 - elapsed) / 100.0;
    EXPECT_LE(count(), left + 0.05) << elapsed << " samples after the first round";
    EXPECT_GT(count(), left - 1.1) << elapsed << " samples after the first round";
    if (HasFailure())
      break;
  }
  EXPECT_EQ(first, 68);
  EXPECT_EQ(elapsed, 4 * 1702 - 1) << "four rounds, the last sample ending the wash-out";
  EXPECT_LE(count(), 1);
  EXPECT_EQ(Core.Data().TestMode, 10) << "washed out, on to the delay";
  Core.Run().CmStop();
  TakeMessage();
  Core.SetView(nullptr);
}

TEST_F(GasSequence, SkippingACalibrationPointDuringTheWashOutRunsTheDelay) {
  Core.Commands().SetShownKind(MEASURE_CALIBRATION);
  Core.Data().MeasureMode = MEASURE_CALIBRATION;
  Core.KindSequence<TDiffusionSequence>().ApplyDiffusionSettings(Quick());
  Core.Link().InitHandler();
  Core.Run().State().StartId = CM_CALIBRATION;
  Core.Run().Calibration().CalibrationStep = 0;
  Core.KindSequence<TDiffusionSequence>().DemandAutoZero(6);
  Feed(0, 30);
  ASSERT_EQ(Core.Data().TestMode, 6);
  Core.Run().CmSkipNextPoint();
  EXPECT_EQ(Core.Data().TestMode, 10) << "the delay that zeroes the analysers";
  EXPECT_TRUE(Core.KindSequence<TDiffusionSequence>().Gas.DelayPending);
  EXPECT_FALSE(Core.Run().Calibration().SkipMark) << "the flow strokes are not skipped by it";
  EXPECT_EQ(Device->WrittenWords().back(), 0xEF7F);
  Core.Run().State().StartId = 0;
  Core.Link().KillHandler();
}

}  // namespace
