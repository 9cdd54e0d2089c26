#include "special/provocation/ProvocationPainter.h"

#include "platform/basekit/Message.h"
#include "platform/basekit/Util.h"
#include "special/provocation/ProvocationLayout.h"
#include "special/tests/ProvocationFixture.h"
#include "testing/RecordingSurface.h"

#include <algorithm>
#include <tuple>

namespace {

using TKind = TRecordingSurface::TKind;

struct PainterTest : ProvocationFixture {
  TMessage English{"English", std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources" / "lang"};
  TUtil Colors;
  PREDICTED_DATA Patient = [] {
    PREDICTED_DATA p;
    p.SetName("Kovacs Anna");
    p.Age = 42;
    p.Height = 165;
    p.Weight = 58;
    return p;
  }();

  TRecordingSurface Paint(const TProvocationModel& model, bool grid = true) {
    TRecordingSurface surface;
    ProvocationPainter::Paint(surface, {model, English, Patient, Colors, 1.0f, 1.0f, 1, grid, nullptr, ""});
    return surface;
  }

  // The full-width lines (from x 15, 720 long) drawn with a pen of `colour`.
  static std::vector<int> LimitLines(const TRecordingSurface& surface, TColor colour) {
    std::vector<int> ys;
    for (const auto& call : surface.OfKind(TKind::Line))
      if (call.Pen.Color == colour && call.Pen.Width == 1 && call.Points[0].X == 15 && call.Points[1].X == 735 &&
          call.Points[0].Y == call.Points[1].Y)
        ys.push_back(call.Points[0].Y);
    return ys;
  }

  TProvocationModel Falling() {
    WriteIni("Histamine", "Type=0\nConcentration=2.5\nAccum=1\n", "Param1=FVC02\nLimit1=-20\nParam2=PL04\nLimit2=-99\n");
    TProvocationModel model = Open();
    model.AddDataToProvListBox({3.00f, 0.2f, 0});
    for (const auto& [dose, fev1] : {std::pair{0.10f, 2.70f}, {0.30f, 2.50f}, {0.70f, 2.35f}}) {
      model.SetAccumulatedDose(dose);
      model.AddDataToProvListBox({fev1, 0.2f, 0});
    }
    return model;
  }
};

}  // namespace

TEST_F(PainterTest, LimitLinesLieWhereTheGraphPutsThem) {
  TProvocationModel model = Falling();
  const TColor first = Colors.GetColor(TUtil::Trial1);
  const TColor second = Colors.GetColor(TUtil::Trial2);
  // -20 % at y 377, -99 % at y 433 at zoom state 0; at zoom state 1 the
  // -99 % line lies beyond the axis and is not drawn.
  EXPECT_EQ(LimitLines(Paint(model), first), std::vector<int>{377});
  EXPECT_EQ(LimitLines(Paint(model), second), std::vector<int>{433});
  model.ZoomState = 1;
  // 364 + 20 x 0.699999988 x 2 = 391.99999952, cut to 391.
  EXPECT_EQ(LimitLines(Paint(model), first), std::vector<int>{391});
  EXPECT_TRUE(LimitLines(Paint(model), second).empty());
}

TEST_F(PainterTest, TheCrossedParameterIsHeadedBlackOnItsColour) {
  const TRecordingSurface surface = Paint(Falling());
  const auto texts = surface.OfKind(TKind::TextInRect);
  const auto head = [&](const std::string& name) {
    return *std::find_if(texts.begin(), texts.end(), [&](const auto& call) { return call.Text == name; });
  };
  // FEV1 fell by 22 % past -20 %; Raw did not move.
  EXPECT_EQ(head("FEV1,0").Style.Color, TColor::Black());
  EXPECT_EQ(head("FEV1,0").Style.Background, Colors.GetColor(TUtil::Trial1));
  EXPECT_EQ(head("Raw").Style.Color, Colors.GetColor(TUtil::Trial2));
  // The header rows are half the space above the list: (102 - 67) x 0.5 = 17.
  EXPECT_EQ(head("FEV1,0").Rect, (TRect{412, 67, 513, 84}));
}

TEST_F(PainterTest, TheSetupPanelShowsWhatTheSetupHolds) {
  const TRecordingSurface surface = Paint(Falling());
  const std::vector<std::string> texts = surface.Texts();
  for (const std::string& expected :
       {English.LoadStringA(352), English.LoadStringA(349) + ":", std::string("Histamine"),
        English.LoadStringA(351), English.LoadStringA(339), std::string("2.5 mg/ml"), std::string("[ml]"),
        std::string("[mg/ml]"), std::string("+100[%]"), std::string("-100"),
        English.Format(50, {"Kovacs Anna", "42", "165", "58"})})
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
  // Typed doses show no head; no maximum shows no maximum row.
  EXPECT_EQ(std::find(texts.begin(), texts.end(), English.LoadStringA(346) + ":"), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), English.LoadStringA(355) + ":"), texts.end());
}

TEST_F(PainterTest, CurvesGridAndMarker) {
  TProvocationModel model = Falling();
  const TColor first = Colors.GetColor(TUtil::Trial1);
  const auto curve = [&](const TRecordingSurface& surface) {
    std::vector<std::pair<TPoint, TPoint>> lines;
    for (const auto& call : surface.OfKind(TKind::Line))
      if (call.Pen.Color == first && call.Pen.Width == 2)
        lines.emplace_back(call.Points[0], call.Points[1]);
    return lines;
  };
  const auto lines = curve(Paint(model));
  ASSERT_EQ(lines.size(), 3u);
  // Last dose 0.70: 720 / 0.7 -> 1028 pixels a unit; the last point at
  // x 15 + 0.7 x 1028 = 734.6 and y 364 + 22 x 0.7 = 379.4 (cut to 734, 379).
  EXPECT_EQ(lines.back().second, (TPoint{734, 379}));
  EXPECT_EQ(lines.front().first.X, 15);

  const auto dashes = [&](bool grid) {
    const TColor colour = Colors.GetColor(TUtil::Grid);
    const auto all = Paint(model, grid).OfKind(TKind::Line);
    return std::count_if(all.begin(), all.end(), [&](const auto& call) { return call.Pen.Color == colour; });
  };
  // Five rows of 720 / 6 = 120 dashes and eleven columns of 140 / 6 -> 24.
  EXPECT_EQ(dashes(true), 5 * 120 + 11 * 24);
  EXPECT_EQ(dashes(false), 0);

  model.SelectedLine = 2;
  const TColor axis = Colors.GetColor(TUtil::Axis);
  const auto markers = Paint(model).OfKind(TKind::Line);
  // 15 + 0.3 x 1028 = 323.4: the marker from 294 down 140 at x 323.
  EXPECT_TRUE(std::any_of(markers.begin(), markers.end(), [&](const auto& call) {
    return call.Pen.Color == axis && call.Points[0] == TPoint{323, 294} && call.Points[1] == TPoint{323, 434};
  }));
}

// The list's pixels by screen class suit 4:3 screens; at 1280 x 800
// (vertical scale 1.333) the class-4 list (170 to 461) would cover the
// graph, which starts at 283 x 1.333 = 377.3: it ends at 378. With the
// vertical scale 1.333 of an 800-wide screen the class-1 list would start
// at 102, leaving 35 / 1.333 = 26 design units for the two header rows:
// it starts at 101 x 1.333 = 134.7. At 800 x 600 the table's rectangle stands.
TEST(ProvocationLayout, TheListStaysBetweenTheHeadersAndTheGraph) {
  EXPECT_EQ(ProvocationLayout::ListRectOnScreen(1, 1.0f, 1.0f), (TRect{320, 102, 742, 284}));
  EXPECT_EQ(ProvocationLayout::ListRectOnScreen(4, 1.6f, 1.3333334f), (TRect{512, 170, 1187, 378}));
  // Down to the graph at any scale: 283 x 1.333 + 1 = 378.3 -> 378, where
  // the class-1 list once stopped at 284 over an empty panel.
  EXPECT_EQ(ProvocationLayout::ListRectOnScreen(1, 1.0f, 1.3333334f), (TRect{320, 134, 742, 378}));
  // Across, the table's pixels of every screen class are the design's
  // 320 to 742 scaled (1024: 409.6 and 949.8 -> 409, 950); a window made
  // smaller to fit its room (1.4 of the design) keeps the same columns,
  // 448 to 1039, where the table of its class would put them at 320.
  for (const auto& [index, scale, left, right] :
       {std::tuple{0, 0.8f, 256, 594}, {2, 1.28f, 409, 950}, {3, 1.44f, 460, 1068}, {5, 2.0f, 640, 1484},
        {1, 1.4f, 448, 1039}}) {
    const TRect rect = ProvocationLayout::ListRectOnScreen(static_cast<short>(index), scale, scale);
    EXPECT_EQ(rect.Left, left) << scale;
    EXPECT_EQ(rect.Right, right) << scale;
  }
}

TEST_F(PainterTest, ScaledToTheScreen) {
  const TProvocationModel model = Falling();
  TRecordingSurface surface({1600, 1200});
  ProvocationPainter::Paint(surface, {model, English, Patient, Colors, 2.0f, 2.0f, 5, true, nullptr, "0.060"});
  const auto fills = surface.OfKind(TKind::FillRect);
  ASSERT_FALSE(fills.empty());
  EXPECT_EQ(fills[0].Rect, (TRect{16, 566, 1482, 912}));  // the graph area doubled
  const auto texts = surface.OfKind(TKind::TextAt);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text, "0.060");
  EXPECT_EQ(texts[0].Points[0], (TPoint{22, 36}));
}

// A series of a 1.0 ml maximum after its first step of 0.1 ml: the dose
// axis spans the maximum, 720 / 1.0 = 720 pixels a ml, so the step lies at
// x 15 + 0.1 x 720 = 87, a tenth of the way, and the ticks 72 pixels apart
// read 0.1 to 0.9 ml. The -20 % limit line is dashed in its parameter's
// colour, and neither the doses nor the unit sit on it or on any limit line
// (a limit line lies strictly inside the y axis, above y 434).
TEST_F(PainterTest, TheDoseAxisHasItsScaleAndTheLimitLineStandsApart) {
  WriteIni("Histamine", "Type=0\nConcentration=2.5\nAccum=1\nMaximum=1.0\n");
  TProvocationModel model = Open();
  model.AddDataToProvListBox({3.00f, 0, 0});
  model.SetAccumulatedDose(0.1f);
  model.AddDataToProvListBox({2.85f, 0, 0});  // 2.85 / 3.00 -> -5 %
  const TRecordingSurface surface = Paint(model);
  const TColor first = Colors.GetColor(TUtil::Trial1);

  std::vector<std::pair<TPoint, TPoint>> curve;
  std::vector<TPen> limits;
  for (const auto& call : surface.OfKind(TKind::Line)) {
    if (call.Pen.Color == first && call.Pen.Width == 2)
      curve.emplace_back(call.Points[0], call.Points[1]);
    if (call.Pen.Color == first && call.Pen.Width == 1 && call.Points[0].X == 15 && call.Points[1].X == 735)
      limits.push_back(call.Pen);
  }
  ASSERT_EQ(curve.size(), 1u);
  EXPECT_EQ(curve[0].second.X, 87);
  ASSERT_EQ(limits.size(), 1u);
  EXPECT_EQ(limits[0].Style, TPenStyle::Dash);

  std::vector<std::string> below;
  for (const auto& call : surface.OfKind(TKind::TextInRect)) {
    const TRect foot = surface.TextFootprint(call);
    if (foot.Top >= 434 && call.Rect.Top < 456)
      below.push_back(call.Text);
    // No text of the graph is crossed by a limit line at -20, -10 or +20 %
    // (y 377, 370 and 350) but the y axis's own labels at its left.
    for (const int y : {377, 370, 350}) {
      if (foot.Left > 60 && call.Rect.Top > 283) {
        EXPECT_FALSE(foot.Top <= y && y < foot.Bottom) << call.Text << " on the limit line at y " << y;
      }
    }
  }
  const std::vector<std::string> expected{"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "[ml]"};
  EXPECT_EQ(below, expected);
}

// The solvent's row has no concentration and no dose: the solvent's name
// (or, when the set-up names none, the word for it) stands across those two
// cells, left of the values, so that the row says what was measured.
TEST_F(PainterTest, TheSolventsRowIsLabelled) {
  struct Case {
    const char* setup;
    std::string label;
  };
  const Case cases[] = {
      {"Type=0\nConcentration=2.5\nAccum=1\nMaterialOfSolution=Salbutamol\n", "Salbutamol"},
      {"Type=0\nConcentration=2.5\nAccum=1\n", English.LoadStringA(299)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WriteIni("Histamine", c.setup, "Param1=FVC02\nLimit1=-20\n");
    TProvocationModel model = Open();
    model.AddDataToProvListBox({3.00f, 0, 0});
    model.SetAccumulatedDose(0.4f);
    model.AddDataToProvListBox({2.35f, 0, 0});
    model.Steps().End = true;
    model.AddDataToProvListBox({2.91f, 0, 0});
    ASSERT_EQ(model.StepList().size(), 3u);
    ASSERT_TRUE(model.StepList()[2].Solvent);
    const TProvPaintContext context{model, English, Patient, Colors, 1.0f, 1.0f, 1, true, nullptr, ""};
    TRecordingSurface row;
    ProvocationPainter::WriteStepRow(row, context, model.StepList()[2], 0, 16, TColor::Black());
    const auto texts = row.OfKind(TKind::TextInRect);
    ASSERT_FALSE(texts.empty());
    // Concentration 320 to 370, dose 370 to 412.
    EXPECT_EQ(texts[0].Text, c.label);
    EXPECT_LE(texts[0].Rect.Left, 322);
    EXPECT_GE(texts[0].Rect.Right, 410);
    EXPECT_LE(row.MeasureText(texts[0].Text, texts[0].Style.Font).Width, texts[0].Rect.Width());
    const auto value = std::find_if(texts.begin(), texts.end(), [](const auto& t) { return t.Text == "2.91"; });
    ASSERT_NE(value, texts.end());
    EXPECT_LE(texts[0].Rect.Right, value->Rect.Left);
  }
}

// A dose given and not yet measured has its concentration and dose in
// their cells (320 to 370, 370 to 412) and, for its values, the words that
// say it is not measured, across the parameters' columns (412 to 710).
TEST_F(PainterTest, AGivenDosesRowSaysItIsNotMeasured) {
  WriteIni("Histamine", "Type=0\nConcentration=2.5\nAccum=1\n", "Param1=FVC02\nLimit1=-20\n");
  TProvocationModel model = Open();
  model.AddDataToProvListBox({3.00f, 0, 0});
  ASSERT_TRUE(model.GetNextDose([](float, float, bool, short) { return std::optional<float>(0.13f); }, nullptr));
  const std::optional<TProvStep> given = model.GivenDose();
  ASSERT_TRUE(given);
  const TProvPaintContext context{model, English, Patient, Colors, 1.0f, 1.0f, 1, true, nullptr, ""};
  TRecordingSurface row;
  ProvocationPainter::WriteStepRow(row, context, *given, 0, 16, TColor::Black());
  std::vector<std::string> texts;
  for (const auto& call : row.OfKind(TKind::TextInRect)) {
    texts.push_back(call.Text);
    if (call.Text == English.LoadStringA(9926)) {
      EXPECT_LE(call.Rect.Left, 414);
      EXPECT_GE(call.Rect.Right, 708);
      EXPECT_LE(row.MeasureText(call.Text, call.Style.Font).Width, call.Rect.Width());
    }
  }
  EXPECT_EQ(texts, (std::vector<std::string>{English.LoadStringA(9926), "2.5", "0.13"}));
}

// The queue row names the concentration of the step to come. A series of
// 0.5, 1.25, 2.5 and 5 mg/ml whose FEV1 crosses -20 % at 2.5 mg/ml is over:
// no 5 mg/ml, never given, stands in the panel; the 2.5 mg/ml that crossed
// the limit stands in the step list's last line.
TEST_F(PainterTest, AFinishedQueueNamesNoConcentrationStillToCome) {
  WriteIni("Metacholine", "Type=2\nQueue=0.5,1.25,2.5,5\nAccum=1\n");
  TProvocationModel model = Open();
  model.AddDataToProvListBox({3.00f, 0.0f, 0.0f});
  for (const auto& [dose, fev1] : {std::pair{0.05f, 2.95f}, {0.20f, 2.80f}, {0.50f, 2.30f}}) {
    model.SetAccumulatedDose(dose);
    model.AddDataToProvListBox({fev1, 0.0f, 0.0f});
  }
  ASSERT_TRUE(model.LimitReached()) << "2.30 L is 23 % below 3.00 L";
  const auto shows = [&](const std::string& text) {
    const std::vector<std::string> texts = Paint(model).Texts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  };
  EXPECT_TRUE(shows("5 mg/ml")) << "the next step, while the series runs";
  model.Steps().End = true;  // as the limit's warning ends the series
  EXPECT_FALSE(shows("5 mg/ml"));
  EXPECT_TRUE(shows(English.LoadStringA(345) + ":")) << "the row itself stays";
  EXPECT_NE(model.Lines().back().find("2.5"), std::string::npos) << model.Lines().back();
}
