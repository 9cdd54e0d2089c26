// The body box's evaluation on the measurement window, offscreen, with the
// room's air typed into its BTPS panel: a trial of a patient made by
// Boyle's law (the dry share of the alveolar gas compressed, the box moved
// by PB x dV / Vc, plus the stated share of the BTPS artefact of the air
// breathed in) gives back the patient's airway, whatever the humidity.

#include "measure/tests/AnalyticBoxPatient.h"
#include "measure/tests/AnalyticTrialInWindow.h"
#include "measure/tests/BoxModelPatient.h"
#include "measure/tests/MeasureWindowFixture.h"

#include "platform/portkit/plethysmography/Trial.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

namespace pl = plethysmography;

class PlethyEvaluationWindow : public MeasureWindowFixture {
protected:
  PlethyEvaluationWindow() {
    Open(MEASURE_PLETHY);  // the man of 80 kg
    TMeasureSettings settings = BoxModelSettings();
    settings.Plethysmograph.BTPSAutoSetStep = 0;  // the fixed share, 45 %
    settings.Plethysmograph.VolumeOfSensorL = 0.0f;
    Window->ApplySettings(settings);
  }

  // What the user types into a field of the panel.
  static void Type(QLineEdit* field, int value) {
    field->clear();
    QTest::keyClicks(field, QString::number(value));
  }

  void TypeAir(int temperatureC, int humidityPercent, int pressureHpa) {
    TBTPS& panel = *Window->GetBtps();
    Type(panel.GetTemperatureField(), temperatureC);
    Type(panel.GetHumidityField(), humidityPercent);
    Type(panel.GetPressureField(), pressureHpa);
  }

  // The trial in the window's first slot, evaluated as at the end of a run.
  const float* Evaluate(const pl::testing::AnalyticTrial& trial) {
    TMeasure& w = *Window;
    w.TrialSlots().AllocateSpiroBuffer(0, MEASURE_PLETHY, true);
    w.Data().TrialIndex = 0;
    PutAnalyticTrial(w, trial);
    w.Run().CurveMove();
    return w.Buffers().GetActualBuffer(MEASURE_PLETHY, 0);
  }
};

// The patient: FRC 3.0 L, a linear airway of 0.25 kPa*s/L, 0.6 L breaths
// of 2 s, no IVC (so no TLC), nothing between mouth and shutter. The box:
// 960 L less 80 kg / 1.07 kg/L = 885.234 L, at the panel's 1013 hPa;
// W(37) = 6280 Pa and W(25) = 3169 Pa (Buck 1996: 6279.9 and 3168.5,
// rounded to whole pascals). The artefact of the air breathed in,
// PE = W(37) + (37 - T) / (T + 273) x 100 PB - RH / 100 x W(T):
//   25 degC,  30 %: 6280 + 12 / 298 x 101300 - 0.30 x 3169 = 9408.49 Pa
//   25 degC,  90 %: 6280 + 4079.19 - 0.90 x 3169            = 7507.09 Pa
//   37 degC, 100 %: 6280 + 0 - 6280                         =    0 Pa
// of which the box shows 45 %. The figures of the airway, by hand:
// Raw = Rin = Rex = 0.25 kPa*s/L (the halves, read from the loop's start,
// carry up to pi / 200 samples a breath = 1.6 %); TGV = FRC = 3.0 L;
// sGaw = 1 / (Raw x TGV) = 1 / 0.75 = 1.3333 /kPa*s. The work rate is
// pressure x flow, R x V'^2, whose mean over a sinusoidal breath of peak
// flow A = pi x 0.6 / 2 = 0.94248 L/s is R x A^2 / 2 = 0.111033 kPa*L/s
// = 0.111033 W: "W" shows that in its own unit.
TEST_F(PlethyEvaluationWindow, TheAirwayIsFoundAtEveryHumidityOfThePanel) {
  struct Case {
    int TemperatureC, HumidityPercent;
    double ArtefactPa;
  };
  const std::map<std::string, double> watts{{"[W]", 1.0}, {"[mW]", 0.001}};
  for (const Case c : {Case{25, 30, 9408.49}, Case{25, 90, 7507.09}, Case{37, 100, 0.0}}) {
    SCOPED_TRACE(std::to_string(c.TemperatureC) + " degC, " + std::to_string(c.HumidityPercent) + " %");
    TypeAir(c.TemperatureC, c.HumidityPercent, 1013);
    const float* r = Evaluate(AnalyticBoxTrial(c.ArtefactPa));
    EXPECT_NEAR(r[pl::TGV], 3.0, 0.005 * 3.0);
    EXPECT_EQ(r[pl::TLC], 0.0f);
    EXPECT_NEAR(r[pl::Raw], 0.25, 0.01 * 0.25);
    EXPECT_NEAR(r[pl::Rin], 0.25, 0.025 * 0.25);
    EXPECT_NEAR(r[pl::Rex], 0.25, 0.025 * 0.25);
    EXPECT_NEAR(r[pl::sGaw], 1.3333, 0.015 * 1.3333);
    const std::string unit(TParamListTables::GetUnitStr(MEASURE_PLETHY)[pl::W]);
    ASSERT_EQ(watts.count(unit), 1u) << unit;
    EXPECT_NEAR(r[pl::W] * watts.at(unit), 0.111033, 0.02 * 0.111033) << r[pl::W] << " " << unit;
  }
}

}  // namespace
