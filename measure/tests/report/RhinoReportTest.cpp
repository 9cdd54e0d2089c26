// The rhinomanometry report and spreadsheet sheet of a window: the
// report's height is what its printing advances (so the page count is
// never short), its legend and provocation rows, and the sheet's cells
// worked by hand; a failed poke in a data line ends only that line.

#include "common/CommandNumbers.h"
#include "measure/report/MeasurePrintout.h"
#include "measure/report/RhinoSheet.h"
#include "measure/screen/RhinoChart.h"
#include "measure/screen/RhinoScreenTexts.h"
#include "measure/tests/MeasureCoreFixture.h"
#include "platform/basekit/CsvWorkbook.h"
#include "testing/RecordingSurface.h"

#include <algorithm>

namespace {

using RecordedKind = TRecordingSurface::TKind;

class RhinoReportTest : public MeasureCoreTest {
protected:
  RhinoReportTest() {
    Core.Commands().SetShownKind(MEASURE_RHINO);
    // Right, left and both nostrils at 150 Pa of the actual and the
    // previous result.
    Core.RhinoState().ParamsActual.Flows[3] = {350.4f, 400.6f, 751.0f};
    Core.RhinoState().ParamsPre.Flows[3] = {300.0f, 320.0f, 620.0f};
    // The curves the results come from: both nostrils of the first pair.
    Curve(0, 20);
    Curve(1, 20);
    SecondPairCurve(20);
  }

  // A short breath of the second pair's right nostril (slot 2): up to
  // 200 mL/s at 100 Pa, near the diagram's origin.
  void SecondPairCurve(short samples) { Curve(2, samples); }

  // A short breath in `slot`, as above.
  void Curve(short slot, short samples) {
    const auto s = static_cast<std::size_t>(slot);
    Core.Data().Flow[s].assign(static_cast<std::size_t>(samples), 0.0f);
    Core.Data().Third[s].assign(static_cast<std::size_t>(samples), 0.0f);
    for (short i = 0; i < samples; ++i) {
      Core.Data().Flow[s][static_cast<std::size_t>(i)] = 10.0f * i;
      Core.Data().Third[s][static_cast<std::size_t>(i)] = 5.0f * i;
    }
    Core.Data().SampleCount[MEASURE_RHINO][s] = samples;
  }

  // The report on a tall recording page from line 100; what it advanced.
  int Printed(TRecordingSurface& surface, int& height) {
    TMeasurePrintout printout(Core, Texts);
    TRhinoPrintout& report = printout.Rhino();
    report.Notes = Notes;
    report.DottedLines = Dotted;
    TPrintCanvas canvas(surface, 1.0f, 1.0f);
    canvas.PrintY = 100;
    height = report.CalculateMeasureHeight(canvas, 2000, 100);
    report.PrintMeasure(canvas, 1);
    return canvas.PrintY - 100;
  }

  PrintedTables::TNotes Notes;
  bool Dotted = true;
};

TEST_F(RhinoReportTest, TheHeightIsWhatThePrintingAdvances) {
  struct Case {
    const char* name;
    TRhinoRows rows;
    bool provoked;
    int height;  // by hand: title 50, 11 a row and 5, provocation 44, gap 20, diagram 336
  };
  const Case cases[] = {
      {"the anterior defaults: six rows", DefaultAnteriorRows, false, 50 + 66 + 5 + 20 + 336},
      {"after a provocation", DefaultAnteriorRows, true, 50 + 66 + 5 + 44 + 20 + 336},
      {"no row chosen", TRhinoRows{}, false, 50 + 5 + 20 + 336},
      {"one row", TRhinoRows{0, 0, 0, 1, 0}, false, 50 + 22 + 5 + 20 + 336},
  };
  for (const Case& c : cases) {
    Core.RhinoState().RowsAnterior = c.rows;
    Core.RhinoState().Provoked = c.provoked;
    TRecordingSurface surface({800, 2000});
    int height = 0;
    EXPECT_EQ(Printed(surface, height), c.height) << c.name;
    EXPECT_EQ(height, c.height) << c.name;
  }
}

TEST_F(RhinoReportTest, NotesAddTheirBoxToTheHeightAndTheAdvanceAlike) {
  Notes.Current = "Septal deviation to the left";
  TRecordingSurface surface({800, 2000});
  int height = 0;
  const int advanced = Printed(surface, height);
  EXPECT_EQ(advanced, height);
  EXPECT_GT(height, 50 + 66 + 5 + 20 + 336 + 5) << "the box takes room";
  const std::vector<std::string> texts = surface.Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), Texts.LoadStringA(149)), texts.end());
}

TEST_F(RhinoReportTest, LegendAndProvocationRowsFollowTheProvocation) {
  Core.RhinoState().RowsAnterior = {0, 0, 0, 1, 0};
  {
    TRecordingSurface surface({800, 2000});
    int height = 0;
    Printed(surface, height);
    const std::vector<std::string> texts = surface.Texts();
    for (const char* expected : {"Act. ", "Pre. ", "Flow [150]", "  350", "  401", "  751", "   17", "   25", "   21"})
      EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Histamine"), texts.end());
  }
  Core.RhinoState().Provoked = true;
  Core.RhinoState().ProvocationMaterial = "Histamine";
  Core.RhinoState().ProvocationConcentration = 2.5f;
  Core.RhinoState().ProvocationDose = 0.1f;
  TRecordingSurface surface({800, 2000});
  int height = 0;
  Printed(surface, height);
  const std::vector<std::string> texts = surface.Texts();
  for (const char* expected : {"Base", "Prov", "Histamine", "  2.50 mg/ml", "  0.10    ml"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
  // After a provocation the change is the provoked result's against the
  // base: (300 - 350) / 350 = -14.3 %.
  EXPECT_NE(std::find(texts.begin(), texts.end(), "  -14"), texts.end());
}

// The legend's second line names the previous (or provoked) test beside a
// sample of its pen only when that test's curve is drawn: the diagram's
// top lies at 100 + 50 + 5 + 20 (title, no rows, gap), 44 lower after a
// provocation (its rows), the second line 9 below it, its sample at y + 4.
TEST_F(RhinoReportTest, TheLegendsSecondLineOnlyWithTheSecondPairsCurve) {
  Core.RhinoState().RowsAnterior = {};
  struct Case {
    const char* name;
    bool provoked;
    short samples;
    const char* text;
  };
  for (const Case c : {Case{"a previous test", false, 20, "Pre. "}, Case{"no previous test", false, 0, "Pre. "},
                       Case{"after a provocation", true, 20, "Prov"}, Case{"provoked, not yet measured", true, 0, "Prov"}}) {
    SCOPED_TRACE(c.name);
    Core.RhinoState().Provoked = c.provoked;
    SecondPairCurve(c.samples);
    TRecordingSurface surface({800, 2000});
    int height = 0;
    Printed(surface, height);
    const std::vector<std::string> texts = surface.Texts();
    const bool shown = c.samples > 0;
    const int second = 100 + 50 + 5 + (c.provoked ? 44 : 0) + 20 + 9;
    EXPECT_EQ(std::count(texts.begin(), texts.end(), c.text), shown ? 1 : 0);
    int samples = 0;
    for (const auto& call : surface.OfKind(RecordedKind::Line))
      samples += call.Points[0].Y == second + 4 && call.Points[1].Y == second + 4 && call.Points[0].X >= 641 &&
                 call.Points[1].X <= 681;
    EXPECT_EQ(samples, shown ? 5 : 0) << "dotted lines: five dashes";
  }
}

TEST_F(RhinoReportTest, SecondPairValuesInDarkRedUnlessZero) {
  Core.RhinoState().RowsAnterior = {0, 0, 0, 1, 0};
  Core.RhinoState().ParamsPre.Flows[3] = {0.0f, 320.0f, 320.0f};
  Curve(3, 20);  // the second pair's right nostril measured, never reaching 150 Pa
  TRecordingSurface surface({800, 2000});
  int height = 0;
  Printed(surface, height);
  const auto colourOf = [&](const std::string& text, int left) {
    for (const auto& call : surface.OfKind(RecordedKind::TextInRect))
      if (call.Text == text && call.Rect.Left == left)
        return call.Style.Color;
    ADD_FAILURE() << text << " at " << left;
    return TColor::White();
  };
  // Cells of 53 from 251: the second pair's right nostril at 410, left at 463.
  EXPECT_EQ(colourOf("    0", 410), TColor::Black());
  EXPECT_EQ(colourOf("  320", 463), (TColor{128, 0, 0}));
  EXPECT_EQ(colourOf("  350", 251), (TColor{0, 0, 255}));
}

TEST_F(RhinoReportTest, TheSecondLegendSampleIsDashedOnlyWithDottedLines) {
  const auto dashesAt = [](const TRecordingSurface& surface, int y) {
    int count = 0;
    for (const auto& call : surface.OfKind(RecordedKind::Line))
      if (call.Points[0].Y == y && call.Points[1].Y == y && call.Points[0].X >= 641 && call.Points[1].X <= 681)
        ++count;
    return count;
  };
  // The diagram's top lies 20 below the report's other blocks: title 50,
  // the closing 5 of no rows.
  const int top = 100 + 50 + 5 + 20;
  Core.RhinoState().RowsAnterior = {};
  for (const bool dotted : {true, false}) {
    Dotted = dotted;
    TRecordingSurface surface({800, 2000});
    int height = 0;
    Printed(surface, height);
    EXPECT_EQ(dashesAt(surface, top + 4), 1) << dotted;
    EXPECT_EQ(dashesAt(surface, top + 13), dotted ? 5 : 1) << dotted;
    // Each sample in its pair's pen: light blue, then dark red.
    for (const auto& call : surface.OfKind(RecordedKind::Line))
      if (call.Points[0].X == 641 && call.Points[0].Y == call.Points[1].Y) {
        const bool second = call.Points[0].Y == top + 13;
        EXPECT_EQ(call.Pen.Color, second ? (TColor{128, 0, 0}) : (TColor{0, 0, 255})) << second;
      }
  }
}

// The title box's dates and times stand between its rules, and a pair
// nothing was measured in prints no date or time (the bare pictures would
// read as a test whose date was lost) and no values: its name heads it.
TEST_F(RhinoReportTest, TheTitleDatesStandClearOfTheRulesAndOnlyForAMeasuredPair) {
  Core.RhinoState().RowsAnterior = {0, 0, 0, 1, 0};
  Core.Trials(MEASURE_RHINO).Moments.Dates[0] = {.Year = 2026, .Day = 11, .Month = 12};
  Core.Trials(MEASURE_RHINO).Moments.Times[0] = {.Minute = 30, .Hour = 9};
  Core.Trials(MEASURE_RHINO).Moments.Dates[2] = {.Year = 2026, .Day = 1, .Month = 10};
  Core.Trials(MEASURE_RHINO).Moments.Times[2] = {.Minute = 15, .Hour = 8};
  for (const bool previous : {true, false}) {
    SCOPED_TRACE(previous ? "a previous test" : "none");
    SecondPairCurve(previous ? 20 : 0);
    if (!previous)
      Core.RhinoState().ParamsPre = {};
    TRecordingSurface surface({800, 2000});
    int height = 0;
    Printed(surface, height);
    const std::vector<std::string> texts = surface.Texts();
    const auto has = [&](const std::string& text) {
      return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    EXPECT_TRUE(has("2026.12.11."));
    EXPECT_EQ(has("2026.10.01."), previous);
    EXPECT_EQ(has("08:15:00"), previous);
    EXPECT_FALSE(has("YYYY.MM.DD.") || has("HH:MM:SS"));
    EXPECT_EQ(has(Texts.LoadStringA(303)), !previous) << "the previous result's group is headed";
    EXPECT_FALSE(has(Texts.LoadStringA(302))) << "the actual result has its date";
    // The second pair's cells (x 410 to 569, the rows from 155) hold its
    // values, or nothing.
    int secondPairValues = 0;
    for (const auto& call : surface.OfKind(RecordedKind::TextInRect))
      secondPairValues += call.Rect.Left >= 410 && call.Rect.Right <= 571 && call.Rect.Top > 150 &&
                          call.Rect.Bottom < 200 && call.Text.find_first_of("0123456789") != std::string::npos;
    EXPECT_EQ(secondPairValues > 0, previous);
    // No horizontal rule runs through a date or time.
    for (const auto& text : surface.OfKind(RecordedKind::TextInRect)) {
      if (text.Text.find(':') == std::string::npos && text.Text.find("2026") == std::string::npos)
        continue;
      const TRect box = surface.TextFootprint(text);
      for (const auto& line : surface.OfKind(RecordedKind::Line))
        if (line.Points[0].Y == line.Points[1].Y && line.Points[0].Y > box.Top && line.Points[0].Y < box.Bottom &&
            std::min(line.Points[0].X, line.Points[1].X) < box.Right &&
            std::max(line.Points[0].X, line.Points[1].X) > box.Left)
          ADD_FAILURE() << "a rule at y " << line.Points[0].Y << " strikes \"" << text.Text << "\"";
    }
  }
}

TEST_F(RhinoReportTest, TheSheetInTheWorkbook) {
  Core.Data().SetPredictedData(ExportedPatient());
  Core.RhinoState().RowsAnterior = {0, 0, 0, 1, 0};
  Core.SpreadsheetExport().DdeFolder = Folder.Path();
  Client.Answers = {0};  // not in context-help mode
  Core.SpreadsheetExport().RunDdeDialog = [](TTDdeDialogStruct&) { return true; };
  Core.DispatchCommand(CM_DDE);
  const auto book = TCsvWorkbook::Parse(TTemporaryFolder::Read(Folder.Path() / "Halvetra.csv"));
  ASSERT_TRUE(book.has_value());
  // The sheet starts at row 1, column 1: the header's five rows, then the
  // flow line and the resistance line of 150 Pa.
  EXPECT_EQ(book->Get(1, 1), "Kovacs Anna");
  EXPECT_EQ(book->Get(1, 3), "168 cm");
  EXPECT_EQ(book->Get(5, 3), Texts.LoadStringA(313));
  // Flows as shown; changes of the actual against the previous result:
  // (350 - 300) / 300 = 16.7, (401 - 320) / 320 = 25.3, (751 - 620) / 620 = 21.1.
  const std::vector<std::string> flow{"Flow [150]", "[mL/s]", "  350", "  401", "  751", "  300",
                                      "  320",      "  620",  "   17", "   25", "   21"};
  // Resistances 150 / flow to two decimals: 0.43, 0.37, 0.20 and 0.50, 0.47,
  // 0.24; changes (0.43 - 0.50) / 0.50 = -14, (0.37 - 0.47) / 0.47 = -21.3,
  // (0.20 - 0.24) / 0.24 = -16.7, whole, then to two decimals.
  const std::vector<std::string> resistance{"RES  [150]", "[Pa/mL/s]", " 0.43",  " 0.37",  " 0.20",  " 0.50",
                                            " 0.47",      " 0.24",     "-14.00", "-21.00", "-17.00"};
  for (std::size_t c = 0; c < flow.size(); ++c) {
    EXPECT_EQ(book->Get(6, c + 1), flow[c]) << c;
    EXPECT_EQ(book->Get(7, c + 1), resistance[c]) << c;
  }
}

TEST_F(RhinoReportTest, TheScreenHeadNamesEachPairByItsDateOrWhatItHolds) {
  const TUtil colours = TMeasurePrintout::PrintColours();
  const TMeasurePainter painter(Core, colours, Texts, nullptr);
  const auto has = [](const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  };
  RhinoScreenTexts::TRhinoTableHead head;
  head.PairStored = {true, false};
  head.Date = {"2026.12.11", ""};
  head.Time = {"09:30:15", ""};
  TRecordingSurface stored;
  RhinoScreenTexts::WriteRhinoTable(painter, stored, Texts, head);
  std::vector<std::string> texts = stored.Texts();
  EXPECT_TRUE(has(texts, "Parameter  "));
  EXPECT_TRUE(has(texts, "2026.12.11"));
  EXPECT_TRUE(has(texts, "09:30:15"));
  EXPECT_TRUE(has(texts, Texts.LoadStringA(303))) << "the second pair holds the previous result";
  EXPECT_FALSE(has(texts, Texts.LoadStringA(302)));
  EXPECT_EQ(std::count(texts.begin(), texts.end(), Texts.LoadStringA(313)), 2) << "right, over both pairs";

  head.PairStored = {false, false};
  head.Provoked = true;
  TRecordingSurface provoked;
  RhinoScreenTexts::WriteRhinoTable(painter, provoked, Texts, head);
  texts = provoked.Texts();
  EXPECT_TRUE(has(texts, Texts.LoadStringA(294)));
  EXPECT_TRUE(has(texts, Texts.LoadStringA(295)));
  EXPECT_FALSE(has(texts, "2026.12.11"));

  TRecordingSurface block;
  RhinoScreenTexts::WriteRhinoProvocation(painter, block, Texts, {"Histamine", 2.5f, 0.1f});
  texts = block.Texts();
  for (const std::string& expected :
       {Texts.LoadStringA(582), Texts.LoadStringA(349) + ":", std::string("Histamine"), std::string("2.50 mg/ml"),
        std::string("0.10 ml")})
    EXPECT_TRUE(has(texts, expected)) << expected;
}

// The head's label and the column names side by side on the screens the
// window meets: the same shape as the layout (800 x 600, 1024 x 768), a
// wide one (1280 x 800) and a square one, whose fonts grow with the height
// faster than the columns spread with the width (the offscreen 800 x 800).
TEST_F(RhinoReportTest, TheHeadsLabelAndColumnNamesNeverOverlap) {
  const TUtil colours = TMeasurePrintout::PrintColours();
  TMeasurePainter painter(Core, colours, Texts, nullptr);
  struct Shape {
    float x, y;
  };
  for (const Shape shape : {Shape{1.0f, 1.0f}, Shape{1.28f, 1.28f}, Shape{1.6f, 1.333f}, Shape{1.0f, 1.333f},
                            Shape{0.98f, 1.2f}})
    for (const short screen : {short{0}, short{1}, short{5}}) {
      SCOPED_TRACE(testing::Message() << shape.x << " x " << shape.y << ", screen index " << screen);
      painter.Display.XScale = shape.x;
      painter.Display.YScale = shape.y;
      RhinoScreenTexts::TRhinoTableHead head;
      head.ScreenIndex = screen;
      TRecordingSurface surface({static_cast<int>(800 * shape.x), static_cast<int>(600 * shape.y)});
      RhinoScreenTexts::WriteRhinoTable(painter, surface, Texts, head);
      const std::vector<std::string> texts = surface.Texts();
      ASSERT_NE(std::find(texts.begin(), texts.end(), "Parameter  "), texts.end());
      for (const std::string& overlap : surface.OverlappingTexts())
        ADD_FAILURE() << overlap;
    }
}

TEST_F(RhinoReportTest, TheBigTableShowsBothResultsAndTheirChange) {
  const TUtil colours = TMeasurePrintout::PrintColours();
  TMeasurePainter painter(Core, colours, Texts, nullptr);
  const auto texts = [&](const TRhinoRows& rows) {
    TRecordingSurface surface;
    RhinoScreenTexts::DrawRhinoBigTable(painter, surface, Texts, Core.RhinoState().ParamsActual,
                                        Core.RhinoState().ParamsPre, rows, false);
    return surface.Texts();
  };
  const std::vector<std::string> none = texts(TRhinoRows{});
  EXPECT_EQ(none.size(), 10u) << "the header row alone";
  const std::vector<std::string> shown = texts(TRhinoRows{0, 0, 0, 1, 0});
  // The changes as in the sheet: 17, 25 and 21 % for the flows, -14, -21
  // and -17 % for the resistances 0.43/0.50, 0.37/0.47, 0.20/0.24.
  for (const char* expected : {"Flow [150]", "[mL/s]", "  350", "  401", "  751", "  300", "   17", "   25", "   21",
                               "RES  [150]", "[Pa/mL/s]", " 0.43", " 0.50", "  -14", "  -21", "  -17"})
    EXPECT_NE(std::find(shown.begin(), shown.end(), expected), shown.end()) << expected;
}

// Without a previous test the big table's second pair and its changes
// stay empty, as the list's do.
TEST_F(RhinoReportTest, TheBigTableLeavesCellsNothingMeasuredEmpty) {
  const TUtil colours = TMeasurePrintout::PrintColours();
  TMeasurePainter painter(Core, colours, Texts, nullptr);
  Core.RhinoState().ParamsPre = {};
  const std::array<short, 4> counts{20, 20, 0, 0};
  TRecordingSurface surface;
  RhinoScreenTexts::DrawRhinoBigTable(painter, surface, Texts, Core.RhinoState().ParamsActual,
                                      Core.RhinoState().ParamsPre, TRhinoRows{0, 0, 0, 1, 0}, false,
                                      rhinomanometry::CellsMeasured(counts, false));
  const std::vector<std::string> texts = surface.Texts();
  for (const char* shown : {"  350", "  401", "  751"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), shown), texts.end()) << shown;
  for (const char* empty : {"    0", " 0.00"})
    EXPECT_EQ(std::find(texts.begin(), texts.end(), empty), texts.end()) << empty;
}

// A posterior test's table shows the whole nose's sum alone; the side
// columns stay empty, not 0 as if a nostril had been measured.
TEST_F(RhinoReportTest, ThePosteriorBigTableLeavesTheSidesEmpty) {
  const TUtil colours = TMeasurePrintout::PrintColours();
  TMeasurePainter painter(Core, colours, Texts, nullptr);
  Core.RhinoState().ParamsActual.Flows[3] = {0.0f, 0.0f, 751.0f};  // the evaluation's sides of a posterior test
  Core.RhinoState().ParamsPre = {};
  const std::array<short, 4> counts{0, 20, 0, 0};
  TRecordingSurface surface;
  RhinoScreenTexts::DrawRhinoBigTable(painter, surface, Texts, Core.RhinoState().ParamsActual,
                                      Core.RhinoState().ParamsPre, TRhinoRows{0, 0, 0, 1, 0}, false,
                                      rhinomanometry::CellsMeasured(counts, true));
  const std::vector<std::string> texts = surface.Texts();
  // 751 mL/s at 150 Pa: 150 / 751 = 0.20 Pa/(mL/s).
  for (const char* shown : {"  751", " 0.20"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), shown), texts.end()) << shown;
  for (const char* empty : {"    0", " 0.00"})
    EXPECT_EQ(std::find(texts.begin(), texts.end(), empty), texts.end()) << empty;
}

// The big table's labels and units side by side in their column, on the
// same screens as the head.
TEST_F(RhinoReportTest, TheBigTablesLabelsAndUnitsNeverOverlap) {
  const TUtil colours = TMeasurePrintout::PrintColours();
  TMeasurePainter painter(Core, colours, Texts, nullptr);
  const TRhinoRows all{1, 1, 1, 1, 1};
  struct Shape {
    float x, y;
  };
  for (const Shape shape : {Shape{1.0f, 1.0f}, Shape{1.28f, 1.28f}, Shape{1.6f, 1.333f}, Shape{1.0f, 1.333f},
                            Shape{0.98f, 1.2f}}) {
    SCOPED_TRACE(testing::Message() << shape.x << " x " << shape.y);
    painter.Display.XScale = shape.x;
    painter.Display.YScale = shape.y;
    TRecordingSurface surface({static_cast<int>(800 * shape.x), static_cast<int>(600 * shape.y)});
    RhinoScreenTexts::DrawRhinoBigTable(painter, surface, Texts, Core.RhinoState().ParamsActual,
                                        Core.RhinoState().ParamsPre, all, false);
    const std::vector<std::string> texts = surface.Texts();
    ASSERT_NE(std::find(texts.begin(), texts.end(), "[Pa/mL/s]"), texts.end());
    for (const std::string& overlap : surface.OverlappingTexts())
      ADD_FAILURE() << overlap;
  }
}

TEST_F(RhinoReportTest, TheVolumeStripIsLabelledAtEveryStep) {
  const TUtil colours = TMeasurePrintout::PrintColours();
  const TMeasurePainter painter(Core, colours, Texts, nullptr);
  struct Case {
    short scaleIndex;
    // 1000 to -250 mL times the volume factor, 0 (the time axis, the level)
    // unlabelled; the trace of a volume stands at that volume's label.
    std::vector<std::string> volumes;
    float tracedMl;
    const char* tracedLabel;
  };
  const Case cases[] = {{1, {"1000", "750", "500", "250", "-250"}, 250.0f, "250"},
                        {0, {"1500", "1125", "750", "375", "-375"}, 750.0f, "750"}};
  for (const Case& c : cases) {
    TRecordingSurface surface;
    RhinoChart::DrawRhinoVolumeCoordinates(painter, surface, RhinoFactors(c.scaleIndex));
    const std::vector<std::string> texts = surface.Texts();
    for (const std::string& expected : c.volumes)
      EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    const std::vector<float> held(2, c.tracedMl);
    const auto trace = VolumeSegment(held, 1, RhinoFactors(c.scaleIndex));
    ASSERT_TRUE(trace.has_value());
    for (const auto& call : surface.OfKind(RecordedKind::TextInRect))
      if (call.Text == c.tracedLabel) {
        EXPECT_NEAR(0.5f * static_cast<float>(call.Rect.Top + call.Rect.Bottom), trace->To.Y, 1.0f) << c.tracedLabel;
      }
    // Seconds every 5 up to 60, whatever rhinomanometry's diagram labels.
    for (const char* expected : {"5", "30", "60", "[s]", "[mL]"})
      EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
  }
}

TEST(RhinoSheet, AFailedPokeEndsItsPartButADataLineOnlyItself) {
  rhinomanometry::SheetCells cells;
  cells.header = {{0, 0, "h0"}, {0, 1, "h1"}};
  cells.lines = {{{5, 0, "a0"}, {5, 1, "a1"}, {5, 2, "a2"}}, {{6, 0, "b0"}, {6, 1, "b1"}, {6, 2, "b2"}}};
  cells.provocation = {{7, 0, "p0"}, {8, 0, "p1"}};
  struct Case {
    const char* name;
    std::string failing;
    std::vector<std::string> poked;
    bool result;
  };
  const Case cases[] = {
      {"all poked", "", {"h0", "h1", "a0", "a1", "a2", "b0", "b1", "b2", "p0", "p1"}, true},
      {"the header ends the export", "h0", {"h0"}, false},
      {"a data line ends itself", "a1", {"h0", "h1", "a0", "a1", "b0", "b1", "b2", "p0", "p1"}, false},
      {"the provocation rows end there", "p0", {"h0", "h1", "a0", "a1", "a2", "b0", "b1", "b2", "p0"}, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> poked;
    const bool result = RhinoSheet::SendRhinoDataToExcel(
        [&](unsigned, unsigned, std::string_view text) {
          poked.emplace_back(text);
          return text != c.failing;
        },
        cells);
    EXPECT_EQ(poked, c.poked) << c.name;
    EXPECT_EQ(result, c.result) << c.name;
  }
}

}  // namespace
