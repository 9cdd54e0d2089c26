// The breathing rates of a hand-edited settings file, read by every reader
// the program has of them: the measurement window (the rate it starts with
// and the one its bar buttons choose), the measurement bar and menu, and
// the settings pages. The expected numbers are the settings' own limits: a
// body box's metronome beats 20 to 200 breaths a minute, 40 unless set; a
// second rate of 0 is none; the shutter test's metronome 10 to 30, 23
// unless set.

#include "measure/tests/MeasureCoreFixture.h"
#include "shell/bars/BarLayouts.h"
#include "shell/sheets/TestParameters.h"

#include <optional>
#include <string>

namespace {

class BreathingRateKeys : public MeasureCoreTest {
protected:
  // The section with the key, or without it for nothing.
  void WriteBox(const std::optional<std::string>& normal, const std::optional<std::string>& high) {
    std::string section = "[Plethysmograph Parameters]\n";
    if (normal)
      section += "BreathingRate=" + *normal + "\n";
    if (high)
      section += "BreathingRateHigh=" + *high + "\n";
    WriteIni(section);
  }
  int WindowRate(int which) {
    Core.Run().SetBRate(which);
    return Core.Data().BreathingRate;
  }
  int WindowMetronomeRate() {
    Core.ShutterParams().ReadPlethyShutterParams();
    return Core.Data().BreathingRate;
  }
};

TEST_F(BreathingRateKeys, EveryReaderOfTheBoxRatesHoldsThemWithinTheSameLimits) {
  struct Case {
    const char* Name;
    std::optional<std::string> Text;
    int Rate;
  };
  const Case cases[] = {
      {"in range", "35", 35},          {"lowest", "20", 20},      {"highest", "200", 200},
      {"below", "19", 20},             {"far below", "-3", 20},   {"above", "201", 200},
      {"far above", "5000", 200},      {"leading number", "45 /min", 45},
      {"not a number", "abc", 40},     {"empty", "", 40},         {"missing", std::nullopt, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteBox(c.Text, "70");
    EXPECT_EQ(WindowRate(0), c.Rate);
    EXPECT_EQ(WindowMetronomeRate(), c.Rate);
    const std::optional<TBreathingRates> bar = BarLayouts::ReadBreathingRates(Ini.string());
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->Normal, c.Rate);
    EXPECT_EQ(TestParameters::ReadPlethysmograph(Ini.string()).BreathingRate, c.Rate);
  }
}

TEST_F(BreathingRateKeys, TheSecondRateIsOfferedOnlyWhenSetAndThenHeldAlike) {
  struct Case {
    const char* Name;
    std::optional<std::string> Text;
    int Offered;  // by the bar and menu; 0 is none
    int Page;     // shown on the settings page
    int Window;   // taken by the window when its button is pressed
  };
  const Case cases[] = {
      {"in range", "120", 120, 120, 120},
      {"the split", "70", 70, 70, 70},
      {"below", "5", 20, 20, 20},
      {"far below", "-40", 20, 20, 20},
      {"above", "900", 200, 200, 200},
      // None: no button, the page keeps 0, and the window never beats at 0.
      {"none", "0", 0, 0, 20},
      // A rate the file does not name is none to the bar; the page offers
      // the usual second rate, as the window would take.
      {"not a number", "fast", 0, 70, 70},
      {"missing", std::nullopt, 0, 70, 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteBox("40", c.Text);
    const std::optional<TBreathingRates> bar = BarLayouts::ReadBreathingRates(Ini.string());
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->High, c.Offered);
    EXPECT_EQ(TestParameters::ReadPlethysmograph(Ini.string()).BreathingRateHigh, c.Page);
    EXPECT_EQ(WindowRate(1), c.Window);
  }
}

TEST_F(BreathingRateKeys, TheShutterTestsRateReadsAlikeInTheWindowAndOnItsPage) {
  struct Case {
    const char* Name;
    std::optional<std::string> Text;
    int Rate;
    const char* Shown;  // the page's field
  };
  const Case cases[] = {
      {"in range", "25", 25, "25"},       {"lowest", "10", 10, "10"},     {"highest", "30", 30, "30"},
      {"below", "9", 10, "10"},           {"far below", "-20", 10, "10"}, {"above", "31", 30, "30"},
      {"far above", "99999", 30, "30"},   {"as typed", "24 /min", 24, "24 /min"},
      {"not a number", "slow", 23, "23"}, {"empty", "", 23, "23"},       {"missing", std::nullopt, 23, "23"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteIni(c.Text ? "[Shutter]\nBreathingRate=" + *c.Text + "\n" : "[Shutter]\n");
    Core.ShutterParams().ReadShutterParams();
    EXPECT_EQ(Core.Data().BreathingRate, c.Rate);
    EXPECT_EQ(TestParameters::ReadShutter(Ini.string()).BreathingRate, c.Shown);
  }
}

}  // namespace
