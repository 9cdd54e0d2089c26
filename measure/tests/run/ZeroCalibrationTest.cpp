/*
 * Exercises the zero and calibration arithmetic on a core linked to a fake instrument. The zero is
 * either computed from a prepared ZeroBuffer or read from counts the fake device sends between
 * polls. Calibration constants are computed from turning points written straight into Extremes.
 * Strokes turns stroke volumes into those turning points, and DiffusionUnit adds a diffusion
 * instrument with held lines and gas buffers at chosen fractions. Each test then checks the
 * result, the message taken from the sink and what Halvetra.ini holds.
 */
#include "measure/tests/LinkedCoreFixture.h"
#include "measure/run/CalibrationConstants.h"

#include "platform/framework/Profile.h"
#include "measure/run/diffusion/DiffusionSequence.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace {

class ZeroCalibration : public LinkedCoreTest<TMeasureCore> {
protected:
  ZeroCalibration() : LinkedCoreTest(MEASURE_FVC) {
    Core.Data().SyringeVolume = 3;
    Core.Run().Calibration().CalStrokes = 10;
  }

  // The turning points of a calibration curve from its strokes, expiration
  // first, as the run's LocalMaxMin leaves them.
  void Strokes(const std::vector<float>& strokes) {
    Core.Data().Extremes.Clear();
    float level = 0.0f;
    Core.Data().Extremes.points[0].volumeL = level;
    for (std::size_t k = 0; k < strokes.size(); ++k) {
      // Even strokes go down and odd ones up: {3.15, 2.85} leaves the points 0, -3.15 and -0.30.
      level += k % 2 == 0 ? -strokes[k] : strokes[k];
      Core.Data().Extremes.points[k + 1].volumeL = level;
    }
    // count is the number of strokes, one less than the points written, because point 0 is the
    // starting level.
    Core.Data().Extremes.count = static_cast<std::int16_t>(strokes.size());
    Core.Run().Calibration().StrokeCount = static_cast<unsigned short>(strokes.size());
  }

  std::string Ini() const {
    std::ifstream in(Folder / "Halvetra.ini");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // A missing key yields the default "-1", so an absent constant reads as -1 rather than failing
  // the parse.
  float IniFloat(const char* section, const char* key) const {
    const TProfile profile(section, (Folder / "Halvetra.ini").string());
    char text[64];
    profile.GetString(key, text, sizeof text, "-1");
    return std::stof(text);
  }

  // A diffusion unit whose lines held, with gas buffers that read the
  // calibration gas at the given fractions of the bottle's concentrations.
  void DiffusionUnit(double coFraction, double heFraction) {
    Core.Data().InstrumentType = 0x60;
    Core.SetInstrument(3);
    Core.Data().HasInstrument = true;
    Core.KindSequence<TDiffusionSequence>().Lines.PressureReached = true;
    Core.Run().Calibration().CalStrokes = 6;
    Core.Data().Diffusion.OriginalCoConcentration = 0.3f;
    Core.Data().Diffusion.OriginalHeConcentration = 4.8f;
    Core.Data().Diffusion.HeLsbCorrection = 1.0f;
    // Percent = counts × 0.00012207 (CO) and × 0.001525785 (He) on this analyser.
    Core.KindSequence<TDiffusionSequence>().Gas.CoGasBuffer.assign(8010, static_cast<float>(0.3 * coFraction / 0.00012207));
    Core.KindSequence<TDiffusionSequence>().Gas.HeliumGasBuffer.assign(8010, static_cast<float>(4.8 * heFraction / 0.001525785));
    // Six flow strokes, two through the gas path, then the check series.
    std::vector<float> s(6, 3.0f);
    // The gas path's inspirations read 2.7, 0.9 of the syringe's 3 L, which the WithGas constant
    // below expects; with the flow and check series that makes 16 strokes.
    for (const float v : {3.0f, 2.7f, 3.0f, 2.7f}) s.push_back(v);
    s.insert(s.end(), 6, 3.0f);
    Strokes(s);
  }
};

TEST_F(ZeroCalibration, ZeroOfAQuietSensorStartsTheZeroTimer) {
  Core.Data().ZeroBuffer.fill(0.0f);
  std::fill_n(Core.Data().ZeroBuffer.begin(), 100, 35.0f);
  EXPECT_TRUE(Core.Run().CalculateZero());
  EXPECT_FLOAT_EQ(Core.Data().FlowZero, 35.0f);
  EXPECT_FALSE(Core.Run().Zero().ZeroNeeded);
}

// A mean of exactly 3600 mL/s is already refused with text 5, so the offset limit does not admit
// its own value.
TEST_F(ZeroCalibration, ZeroWithAnOffsetOrNoiseIsRejectedWithItsText) {
  std::fill_n(Core.Data().ZeroBuffer.begin(), 100, 3600.0f);
  EXPECT_FALSE(Core.Run().CalculateZero());
  EXPECT_EQ(TakeMessage(), Texts.LoadStringA(5) + "\n" + Texts.LoadStringA(7));
  // All samples but one are zero, so the offset passes and only the noise check can refuse the
  // zero.
  std::fill_n(Core.Data().ZeroBuffer.begin(), 100, 0.0f);
  Core.Data().ZeroBuffer[42] = 182.0f;  // 180.18 from the mean of 1.82
  EXPECT_FALSE(Core.Run().CalculateZero());
  EXPECT_EQ(TakeMessage(), Texts.LoadStringA(6) + "\n" + Texts.LoadStringA(7));
}

TEST_F(ZeroCalibration, SyringeCalibrationStoresItsConstantsWithTheDate) {
  // The sensor reads inspirations 5 % low and expirations 5 % high; the
  // check strokes, measured with the new constants, meet the syringe.
  std::vector<float> strokes;
  // Even strokes are expirations: 3.15 over the true 3 L gives the expiration constant 1.05, and
  // 2.85 gives the inspiration constant 0.95.
  for (int k = 0; k < 10; ++k) strokes.push_back(k % 2 == 0 ? 3.15f : 2.85f);
  strokes.insert(strokes.end(), 10, 3.0f);
  Strokes(strokes);
  ASSERT_TRUE(calibrationconstants::Calculate(Core));
  EXPECT_NEAR(IniFloat("Calibration", "FlowInspirationConstans"), 0.95, 0.95 * 0.005);
  EXPECT_NEAR(IniFloat("Calibration", "FlowExpirationConstans"), 1.05, 1.05 * 0.005);
  EXPECT_NE(Ini().find("LastDate="), std::string::npos);
  EXPECT_NE(Ini().find("LastTime="), std::string::npos);
  EXPECT_FLOAT_EQ(Core.Data().SyringeStrokeVolumes[0], 3.0f);
}

TEST_F(ZeroCalibration, ACheckStrokeBeyondThreePerCentStoresNothing) {
  // A nonlinear sensor: right at the first series' speed, 4 % off at another.
  std::vector<float> strokes(10, 3.0f);
  // The check strokes at 3.12 are 1.04 of the syringe, the +4.0 % in the message, and the
  // inspiration factor stays at 1.0.
  for (const float v : {3.0f, 3.0f, 3.12f, 3.12f, 3.0f, 3.0f, 3.0f, 3.0f, 3.0f, 3.0f}) strokes.push_back(v);
  Strokes(strokes);
  EXPECT_FALSE(calibrationconstants::Calculate(Core));
  EXPECT_EQ(TakeMessage(), Texts.Format(9210, {"3", "3.120", "3", "+4.0"}));
  EXPECT_EQ(Ini(), "");
  EXPECT_FLOAT_EQ(Core.Data().InspFactor, 1.0f);
}

TEST_F(ZeroCalibration, TooFewStrokesSaySoWithTheSeriesLength) {
  // Twelve strokes cover the first series of ten but not the check series; the message names the
  // series length taken from CalStrokes.
  Strokes(std::vector<float>(12, 3.0f));
  EXPECT_FALSE(calibrationconstants::Calculate(Core));
  EXPECT_EQ(TakeMessage(), Texts.Format(20, {"10"}));
  EXPECT_EQ(Ini(), "");
}

TEST_F(ZeroCalibration, DiffusionCalibrationStoresFlowAndGasConstants) {
  DiffusionUnit(0.98, 1.02);
  // The gas constants are the buffers' readings over the bottle, 0.98 and 1.02. The 3.0 L flow
  // strokes give an inspiration constant of 1.0, and the gas buffer is emptied after the
  // calculation.
  ASSERT_TRUE(calibrationconstants::Calculate(Core));
  const char* section = "CalibrationOfDiffusionCapacity";
  EXPECT_NEAR(IniFloat(section, "COConstans"), 0.98, 0.001);
  EXPECT_NEAR(IniFloat(section, "HEConstans"), 1.02, 0.001);
  EXPECT_NEAR(IniFloat(section, "FlowInspirationConstans"), 1.0, 1e-5);
  EXPECT_NEAR(IniFloat(section, "FlowInspirationConstansWithGas"), 0.9, 1e-5);
  EXPECT_NE(Ini().find("LastDate="), std::string::npos);
  EXPECT_TRUE(Core.KindSequence<TDiffusionSequence>().Gas.CoGasBuffer.empty());
}

TEST_F(ZeroCalibration, DiffusionCalibrationFaultsStoreNothing) {
  struct Case {
    const char* name;
    void (*spoil)(TMeasureCore&);
    int text;
  };
  const Case cases[] = {
      {"the pump never reached its pressure", [](TMeasureCore& c) { c.KindSequence<TDiffusionSequence>().Lines.PressureReached = false; }, 451},
      {"a leaky Fleisch line", [](TMeasureCore& c) { c.Data().FleischPressureLoss = 20; }, 447},
      {"a leaky balloon line", [](TMeasureCore& c) { c.Data().BalloonPressureLoss = 35; }, 448},
      {"the bag did not open", [](TMeasureCore& c) { c.KindSequence<TDiffusionSequence>().Gas.BagOpenTimeout = true; }, 452},
      {"CO reading 1.41 of the bottle", [](TMeasureCore& c) { c.KindSequence<TDiffusionSequence>().Gas.CoGasBuffer.assign(8010, 0.3f * 1.41f / 0.00012207f); },
       450},
      {"helium reading 0.74 of the bottle",
       [](TMeasureCore& c) { c.KindSequence<TDiffusionSequence>().Gas.HeliumGasBuffer.assign(8010, 4.8f * 0.74f / 0.001525785f); }, 449},
      // The right gas, but only part of its 80 s analysed: the rest of the
      // buffers would read as no gas.
      {"stopped during the gas analysis", [](TMeasureCore& c) { c.KindSequence<TDiffusionSequence>().Gas.GasAnalysisPending = true; },
       9920},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same core serves every case, so the fault flags and losses the previous case spoiled are
    // cleared before this case's spoil is applied.
    DiffusionUnit(1.0, 1.0);
    Core.Data().FleischPressureLoss = 0;
    Core.Data().BalloonPressureLoss = 0;
    Core.KindSequence<TDiffusionSequence>().Gas.BagOpenTimeout = false;
    Core.KindSequence<TDiffusionSequence>().Gas.GasAnalysisPending = false;
    c.spoil(Core);
    EXPECT_FALSE(calibrationconstants::Calculate(Core));
    EXPECT_EQ(TakeMessage(), Texts.LoadStringA(c.text));
    EXPECT_EQ(Ini(), "");
    // The CO buffer is emptied on a failed calculation as well as on a successful one.
    EXPECT_TRUE(Core.KindSequence<TDiffusionSequence>().Gas.CoGasBuffer.empty());
  }
}

TEST_F(ZeroCalibration, DiffusionSettingOfZeroIsNamedAndNothingDividedByIt) {
  DiffusionUnit(1.0, 1.0);
  // A zero bottle concentration is refused with text 9211 naming the setting, and nothing is
  // written.
  Core.Data().Diffusion.OriginalCoConcentration = 0.0f;
  EXPECT_FALSE(calibrationconstants::Calculate(Core));
  EXPECT_EQ(TakeMessage(), Texts.Format(9211, {"OriginalCoConcentration"}));
  EXPECT_EQ(Ini(), "");
}

TEST_F(ZeroCalibration, SkippedFlowKeepsTheStoredFlowConstants) {
  DiffusionUnit(1.0, 1.0);
  Core.Data().InspFactor = 1.04f;
  Core.Data().ExpFactor = 0.97f;
  // With the flow part skipped and no strokes, the stored InspFactor and ExpFactor are written
  // back unchanged, and the WithGas constant reads 0.
  Core.KindSequence<TDiffusionSequence>().SkipFlow = true;
  Strokes({});
  ASSERT_TRUE(calibrationconstants::Calculate(Core));
  const char* section = "CalibrationOfDiffusionCapacity";
  EXPECT_NEAR(IniFloat(section, "FlowInspirationConstans"), 1.04, 1e-5);
  EXPECT_NEAR(IniFloat(section, "FlowExpirationConstans"), 0.97, 1e-5);
  EXPECT_EQ(IniFloat(section, "FlowInspirationConstansWithGas"), 0.0f);
}

}  // namespace

namespace {

// A zero read against the fake instrument: between polls the clock moves
// on by 10 ms and the instrument sends what the test gives it.
class TZeroCore final : public TMeasureCore {
public:
  using TMeasureCore::TMeasureCore;
  // Runs at each wait for events inside a read; when it is empty the wait does nothing, so the
  // test controls time and input.
  std::function<void()> BetweenPolls;

protected:
  void LetWaitingEventsThrough() override {
    if (BetweenPolls)
      BetweenPolls();
  }
};

class ZeroRead : public LinkedCoreTest<TZeroCore> {
protected:
  ZeroRead() : LinkedCoreTest(MEASURE_FVC) {
    Core.Commands().SetShownKind(MEASURE_FVC);
    Core.Data().HasInstrument = true;
    // A distinct earlier zero shows whether a failed read kept it.
    Core.Data().FlowZero = 12.5f;  // the zero of an earlier read
  }

  // The instrument sends flow counts from `next`, one a poll, as long as it lasts.
  void Streams(std::function<int(int)> next, int samples) {
    // next and samples are captured by value; Sent is a member and must be reset to 0 before a new
    // stream, as the tests below do. Each poll moves the clock 10 ms and sends one count while
    // Sent < samples.
    Core.BetweenPolls = [this, next, samples] {
      Clock->Advance(10);
      if (Sent < samples)
        Device->SendFlow({next(Sent++)});
    };
  }
  int Sent = 0;
};

TEST_F(ZeroRead, QuietOffsetAndNoisyReads) {
  // 4 counts are 35.16 mL/s; 420 counts 3691 mL/s; ±25 counts ±220 mL/s.
  Streams([](int) { return 4; }, 1000);
  EXPECT_TRUE(Core.Run().ReadZero());
  // 4 counts × 8.7890625 mL/s per count is 35.15625 mL/s.
  EXPECT_FLOAT_EQ(Core.Data().FlowZero, 4 * 8.7890625f);
  EXPECT_EQ(Core.Data().MeasureMode, MEASURE_FVC);

  Sent = 0;
  Streams([](int) { return 420; }, 1000);
  EXPECT_FALSE(Core.Run().ReadZero());
  EXPECT_EQ(TakeMessage(), Texts.LoadStringA(5) + "\n" + Texts.LoadStringA(7));

  Sent = 0;
  // Alternating ±25 counts average to 0, so the offset passes and the noise check fails with text
  // 6.
  Streams([](int i) { return i % 2 == 0 ? 25 : -25; }, 1000);
  EXPECT_FALSE(Core.Run().ReadZero());
  EXPECT_EQ(TakeMessage(), Texts.LoadStringA(6) + "\n" + Texts.LoadStringA(7));
}

TEST_F(ZeroRead, ALinkThatStopsTimesOutAndKeepsTheOldZero) {
  // After 100 counts the device falls silent, while the clock still advances 10 ms a poll.
  Streams([](int) { return 4; }, 100);  // then silence
  const std::int64_t before = Clock->NowMs();
  EXPECT_FALSE(Core.Run().ReadZero());
  // The read gives up between 2.5 s and 2.6 s of clock time after it began.
  EXPECT_GE(Clock->NowMs() - before, 2500);
  EXPECT_LT(Clock->NowMs() - before, 2600);
  EXPECT_FLOAT_EQ(Core.Data().FlowZero, 12.5f);
  // A timed-out read sets StopRequest to 1; the successful read below finds it back at 0.
  EXPECT_EQ(Core.Data().StopRequest, 1);
  EXPECT_EQ(Core.Data().MeasureMode, MEASURE_FVC);
  // The next read (as the next start) begins afresh.
  Sent = 0;
  Streams([](int) { return 4; }, 1000);
  EXPECT_TRUE(Core.Run().ReadZero());
  EXPECT_EQ(Core.Data().StopRequest, 0);
}

}  // namespace
