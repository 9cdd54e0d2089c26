// The rhinomanometry screen and report as the window paints them, recorded
// with the texts measured in the fonts they are shown in: each value of
// the table under its own side and pair and inside its pane, empty cells
// where nothing was measured, every scale label whole at every window
// size, layout and scale on the screen and on paper, the volume strip's
// trace off its labels, and the note window's dates. Pictures of the
// screen at 1280 x 800 and 1920 x 1080 and of the report without and with
// a previous test go to build/artifacts.

#include "measure/tests/RhinoWindowFixture.h"

#include "measure/report/MeasurePrintout.h"
#include "measure/report/RhinoPrintout.h"
#include "measure/results/ParamList.h"
#include "measure/results/RhinoListColumns.h"
#include "measure/screen/RhinoChart.h"
#include "measure/window/MeasureFrameScreen.h"
#include "measure/window/ParamListView.h"
#include "platform/basekit/CLocaleFormat.h"
#include "platform/basekit/ui/ScreenFont.h"
#include "testing/PdfPage.h"
#include "testing/PdfText.h"
#include "testing/RecordingSurface.h"

#include <QFontMetrics>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using TCall = TRecordingSurface::TCall;
using TKind = TRecordingSurface::TKind;

struct TScreenSize {
  const char* Name;
  int Width, Height;
};
// Wide screens, and windows taller than the layout's shape (the test
// platform's own 800 x 800, and a window the program fits into a smaller
// room on it), whose fonts grow with the height faster than the boxes
// spread with the width.
constexpr TScreenSize ScreenSizes[] = {
    {"1280x800", 1280, 800}, {"1920x1080", 1920, 1080}, {"800x800", 800, 800}, {"720x720", 720, 720}};

// The texts of every scale label the diagram asks for, by hand: the flow
// axis labels the multiples of 200 of -600 to 600 mL/s, the pressure axis
// the same pascals, each times the scale's factor (1.5, 1, 0.5, 0.25 by
// scale index), in four places.
std::vector<std::string> DiagramLabels(short scaleIndex) {
  constexpr float Factors[] = {1.5f, 1.0f, 0.5f, 0.25f};
  std::vector<std::string> labels;
  for (const int value : {600, 400, 200, -200, -400, -600})
    labels.push_back(CLocale::Format("%4d", static_cast<int>(static_cast<float>(value) * Factors[scaleIndex])));
  return labels;
}

class RhinoScreenPicture : public RhinoWindowFixture {
protected:
  TMeasure& OpenAt(const TScreenSize& size) {
    return Open(MEASURE_RHINO, Adult(), false, static_cast<float>(size.Width) / 800.0f,
                static_cast<float>(size.Height) / 600.0f);
  }

  TMeasureFrameScreen& Frame() { return dynamic_cast<TMeasureFrameScreen&>(Window->GetScreen()); }

  // A recording surface that measures texts as the window's frame shows them.
  TRecordingSurface RealFonts(TSize size) {
    TRecordingSurface surface(size);
    const QImage* frame = &Frame().GetFrame();
    surface.Measure = [frame](std::string_view text, const TFontSpec& font) {
      const QFontMetrics metrics(MakeFont(font), frame);
      return TSize{metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))),
                   metrics.height()};
    };
    return surface;
  }

  // The full repaint as the window paints it.
  TRecordingSurface Painted() {
    Window->GetView().RedrawScreenBmp();
    QApplication::processEvents();
    const QImage& frame = Frame().GetFrame();
    TRecordingSurface surface = RealFonts({frame.width(), frame.height()});
    Frame().GetPainter()->MeasurePaint(surface, true);
    return surface;
  }

  // Each text of the scale font whose box is narrower than the text: a
  // label the surface cuts.
  static std::vector<std::string> CutLabels(const TRecordingSurface& surface, const TFontSpec& scaleFont) {
    std::vector<std::string> cut;
    for (const TCall& call : surface.OfKind(TKind::TextInRect))
      if (call.Style.Font == scaleFont && surface.MeasureText(call.Text, scaleFont).Width > call.Rect.Width())
        cut.push_back("\"" + call.Text + "\" in " + std::to_string(call.Rect.Width()) + " px");
    return cut;
  }

  // Every two texts of the scale font (labels, units, the quadrants'
  // letters) whose footprints share a pixel.
  static std::vector<std::string> OverlappingLabels(const TRecordingSurface& surface, const TFontSpec& scaleFont) {
    std::vector<TCall> labels;
    for (const TCall& call : surface.Calls)
      if ((call.Kind == TKind::TextInRect || call.Kind == TKind::TextAt) && call.Style.Font == scaleFont &&
          call.Text.find_first_not_of(' ') != std::string::npos)
        labels.push_back(call);
    std::vector<std::string> overlaps;
    for (std::size_t i = 0; i < labels.size(); ++i)
      for (std::size_t j = i + 1; j < labels.size(); ++j) {
        const TRect a = surface.TextFootprint(labels[i]);
        const TRect b = surface.TextFootprint(labels[j]);
        if (a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom)
          overlaps.push_back("\"" + labels[i].Text + "\" / \"" + labels[j].Text + "\"");
      }
    return overlaps;
  }

  static bool Has(const TRecordingSurface& surface, const std::string& text) {
    const std::vector<std::string> texts = surface.Texts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
};

// After the left nostril alone, and with both pairs: every value of the
// list under the head of its side, each side's head under its pair's, all
// within the list's pane; the right nostril and a pair never measured show
// empty cells.
TEST_F(RhinoScreenPicture, EachValueStandsUnderItsOwnHeadInsideThePane) {
  struct TCase {
    const char* Name;
    std::vector<short> Slots;
    std::array<bool, 6> Shown;  // right, left, both of each pair
  };
  const TCase cases[] = {{"left nostril only", {0}, {false, true, true, false, false, false}},
                         {"both pairs", {0, 1, 2, 3}, {true, true, true, true, true, true}}};
  for (const TScreenSize& size : ScreenSizes)
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(size.Name) + ", " + c.Name);
      TMeasure& w = OpenAt(size);
      for (const short slot : c.Slots)
        Measured(slot, 400.0 - 30.0 * slot);
      w.Tables().UpdateParamListBox();
      const TRecordingSurface surface = Painted();
      if (c.Slots.size() == 4) {
        SavePicture(w, std::string("rhino-screen-") + size.Name + ".png");
      }

      // Where the list's characters stand, in the list's own font.
      const TParamListView* view = w.GetParamListView();
      ASSERT_NE(view, nullptr);
      const MeasureTexts::TListGrid grid = view->TextGrid(w);
      const auto xOf = [&](int characters) {
        return grid.Left + surface.MeasureText(std::string(static_cast<std::size_t>(characters), '0'), grid.Font).Width;
      };
      const int paneRight = view->viewport()->mapTo(&w, QPoint(view->viewport()->width(), 0)).x();

      // The heads: right, left and sigma twice, under "Actual" and "Previous".
      const std::string names[] = {Texts.LoadStringA(313), Texts.LoadStringA(312), "\xCE\xA3"};
      std::vector<TCall> heads, pairs;
      for (const TCall& call : surface.OfKind(TKind::TextInRect)) {
        if (call.Text == names[heads.size() % 3] && heads.size() < 6)
          heads.push_back(call);
        else if (call.Text == Texts.LoadStringA(302) || call.Text == Texts.LoadStringA(303))
          pairs.push_back(call);
      }
      ASSERT_EQ(heads.size(), 6u);
      ASSERT_EQ(pairs.size(), 2u);
      for (std::size_t value = 0; value < 6; ++value) {
        const TRect head = heads[value].Rect;
        const TRect pair = pairs[value / 3].Rect;
        EXPECT_LE(pair.Left, head.Left) << value;
        EXPECT_LE(head.Right, pair.Right) << value;
        EXPECT_LE(pair.Right, paneRight) << "the head stands over the pane";
        EXPECT_LE(surface.TextFootprint(heads[value]).Right, paneRight) << "the head is whole: " << value;
      }

      const std::vector<std::string> lines = w.GetParamList()->GetLines();
      ASSERT_EQ(lines.size(), 6u) << "the anterior rows: 75, 100, 150 Pa";
      for (const std::string& line : lines) {
        EXPECT_LE(xOf(static_cast<int>(line.size())), paneRight) << "the line is inside its pane: " << line;
        for (std::size_t value = 0; value < 6; ++value) {
          const std::string cell = line.substr(static_cast<std::size_t>(RhinoListColumns::FirstOf(value)),
                                               static_cast<std::size_t>(RhinoListColumns::ValueWidth));
          const std::size_t first = cell.find_first_not_of(' ');
          if (!c.Shown[value]) {
            EXPECT_EQ(first, std::string::npos) << "nothing was measured: \"" << cell << "\" in " << line;
            continue;
          }
          ASSERT_NE(first, std::string::npos) << line;
          const std::size_t last = cell.find_last_not_of(' ');
          const int left = xOf(RhinoListColumns::FirstOf(value) + static_cast<int>(first));
          const int right = xOf(RhinoListColumns::FirstOf(value) + static_cast<int>(last) + 1);
          EXPECT_GE(left, heads[value].Rect.Left) << "\"" << cell << "\" under " << heads[value].Text << " " << value;
          EXPECT_LE(right, heads[value].Rect.Right) << "\"" << cell << "\" under " << heads[value].Text << " " << value;
        }
      }
    }
}

// The pressure-flow diagram's scale labels and units, whole: each recorded
// label is the text asked for, in a box as wide as the text in its font,
// in both layouts at every scale, on both screens.
TEST_F(RhinoScreenPicture, EveryScaleLabelIsWholeOnTheScreen) {
  for (const TScreenSize& size : ScreenSizes) {
    TMeasure& w = OpenAt(size);
    Measured(0, 400.0);
    Measured(1, 350.0);
    for (const bool enlarged : {false, true}) {
      if (enlarged)
        w.Commands().CmScreen();
      for (short scale = 0; scale < 4; ++scale) {
        SCOPED_TRACE(std::string(size.Name) + (enlarged ? ", enlarged" : ", normal") + ", scale " +
                     std::to_string(scale));
        for (int k = 0; k < 4 && w.Data().ZoomLevel != scale; ++k)
          w.Commands().CmZoom();
        ASSERT_EQ(w.Data().ZoomLevel, scale);
        const TRecordingSurface surface = Painted();
        const TFontSpec font = Frame().GetPainter()->ScaleFont();
        for (const std::string& label : DiagramLabels(scale))
          EXPECT_TRUE(Has(surface, label)) << "\"" << label << "\"";
        for (const char* unit : {"[mL/s]", "[Pa]"})
          EXPECT_TRUE(Has(surface, unit)) << unit;
        for (const std::string& cut : CutLabels(surface, font))
          ADD_FAILURE() << "a cut label: " << cut;
        for (const std::string& overlap : OverlappingLabels(surface, font))
          ADD_FAILURE() << "labels over each other: " << overlap;
        if (size.Width == 1920 && scale == 0)
          SavePicture(w, std::string("rhino-screen-1920x1080-") + (enlarged ? "enlarged" : "normal") + "-scale0.png");
      }
    }
  }
}

// The printed diagram at the factors the program prints with on each
// screen: the same labels, whole.
TEST_F(RhinoScreenPicture, EveryScaleLabelIsWholeOnPaper) {
  for (const TScreenSize& size : ScreenSizes) {
    SCOPED_TRACE(size.Name);
    TMeasure& w = OpenAt(size);
    Measured(0, 400.0);
    const float fx = static_cast<float>(size.Width) / 800.0f;
    const float fy = static_cast<float>(size.Height) / 600.0f;
    TRecordingSurface surface = RealFonts({size.Width, 3 * size.Height});
    TMeasurePrintout printout(w, Texts);
    TPrintCanvas canvas(surface, fx, fy);
    canvas.PrintY = 128;
    printout.Rhino().PrintMeasure(canvas, 1);
    for (const std::string& label : DiagramLabels(w.Data().ZoomLevel))
      EXPECT_TRUE(Has(surface, label)) << "\"" << label << "\"";
    const TFontSpec font = TUtil::LayoutFont("Courier New", 8, fy, 700);
    for (const std::string& cut : CutLabels(surface, font))
      ADD_FAILURE() << "a cut label: " << cut;
    for (const std::string& overlap : OverlappingLabels(surface, font))
      ADD_FAILURE() << "labels over each other: " << overlap;
  }
}

// While a test runs the volume strip's trace starts at its axis, where the
// axis's labels stand: held at 250 mL (the height of the "250" label) its
// first seconds cross them. No segment of the trace crosses a label.
TEST_F(RhinoScreenPicture, TheVolumeTraceLeavesItsLabelsReadable) {
  for (const TScreenSize& size : ScreenSizes) {
    SCOPED_TRACE(size.Name);
    OpenAt(size);
    TMeasurePainter& painter = *Frame().GetPainter();
    TRecordingSurface surface = RealFonts({size.Width, size.Height});
    const TRhinoFactors factors = RhinoFactors(1);
    RhinoChart::DrawRhinoVolumeCoordinates(painter, surface, factors);
    const std::size_t labels = surface.Calls.size();
    // From 0 mL, the strip's level, up to 250, on the label "250".
    std::vector<float> resting(600, 250.0f);
    resting[0] = 0.0f;
    const std::vector<float> none(600, 0.0f);
    RhinoChart::TRhinoCurves curves;
    curves.FlowMlps[0] = none;
    curves.PressurePa[0] = none;
    curves.VolumeMl[0] = resting;
    curves.Counts[0] = 600;
    // 600 samples reach x = 15 + 600 x 0.12 = 87, past the labels (21 to 49).
    bool drawn = false;
    for (std::size_t i = 1; i < resting.size(); ++i) {
      painter.Strip.Follow(0, i, resting);
      drawn = RhinoChart::DrawRhinoSegment(painter, surface, TRhinoFrame{1, 81.0f, true}, factors, curves, 0, i);
    }
    EXPECT_TRUE(drawn) << "the trace goes on beyond its labels";
    std::vector<TRect> boxes;
    for (std::size_t k = 0; k < labels; ++k)
      if (surface.Calls[k].Kind == TKind::TextInRect && surface.Calls[k].Text != "[s]" &&
          surface.Calls[k].Text != "[mL]")
        boxes.push_back(surface.TextFootprint(surface.Calls[k]));
    ASSERT_FALSE(boxes.empty());
    for (std::size_t k = labels; k < surface.Calls.size(); ++k) {
      const TCall& line = surface.Calls[k];
      if (line.Kind != TKind::Line)
        continue;
      const TRect span{std::min(line.Points[0].X, line.Points[1].X), std::min(line.Points[0].Y, line.Points[1].Y),
                       std::max(line.Points[0].X, line.Points[1].X) + 1,
                       std::max(line.Points[0].Y, line.Points[1].Y) + 1};
      for (const TRect& box : boxes)
        EXPECT_FALSE(span.Left < box.Right && box.Left < span.Right && span.Top < box.Bottom && box.Top < span.Bottom)
            << "the trace at x " << span.Left << " crosses a label at " << box.Left << ", " << box.Top;
    }
  }
}

// The note button of a nasal test: each note under its own result's date
// and time (the first pair's slot 0, the second's slot 2).
TEST_F(RhinoScreenPicture, TheNoteWindowDatesEachNoteByItsResult) {
  TMeasure& w = *Window;
  Measured(0, 400.0);
  Measured(2, 300.0);
  w.Trials(MEASURE_RHINO).Moments.Dates[2] = {.Year = 2026, .Day = 1, .Month = 10};
  w.Trials(MEASURE_RHINO).Moments.Times[2] = {.Minute = 15, .Hour = 8};
  w.Notes().SetNote(1, "after decongestion");
  w.Notes().SetNote(2, "before");
  QTest::mouseClick(w.GetNoteButton(), Qt::LeftButton);
  ASSERT_NE(w.GetNoteWindow(), nullptr);
  const QStringList lines = static_cast<QTextEdit*>(w.GetNoteWindow())->toPlainText().split('\n');
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0].trimmed().toStdString(), "2026.12.11. 09:30:00");
  EXPECT_EQ(lines[1].trimmed().toStdString(), "after decongestion");
  EXPECT_EQ(lines[2].trimmed().toStdString(), "2026.10.01. 08:15:00");
  EXPECT_EQ(lines[3].trimmed().toStdString(), "before");
  SavePicture(w, "rhino-note-window.png");
}

// The report on a printer page at a 1280 x 800 screen's factors, without a
// previous test and with one: a pair nothing was measured in prints no
// date, no time and no values.
TEST_F(RhinoScreenPicture, TheReportWithoutAndWithAPreviousTest) {
  const TScreenSize size = ScreenSizes[0];
  const float fx = static_cast<float>(size.Width) / 800.0f;
  const float fy = static_cast<float>(size.Height) / 600.0f;
  const std::filesystem::path artifacts = std::filesystem::path(HALVETRA_BINARY_DIR) / "artifacts";
  std::filesystem::create_directories(artifacts);
  for (const bool previous : {false, true}) {
    SCOPED_TRACE(previous ? "with a previous test" : "without");
    TMeasure& w = OpenAt(size);
    Measured(0, 400.0);
    Measured(1, 350.0);
    if (previous) {
      Measured(2, 300.0);
      Measured(3, 280.0);
      TTrialMoments& moments = w.Trials(MEASURE_RHINO).Moments;
      moments.Dates[2] = moments.Dates[3] = {.Year = 2026, .Day = 1, .Month = 10};
    }
    const std::string name = previous ? "rhino-report-with-previous" : "rhino-report-without-previous";
    const std::filesystem::path pdf = artifacts / (name + ".pdf");
    {
      TPdfPage page(pdf, size.Width);
      TMeasurePrintout printout(w, Texts);
      TPrintCanvas canvas(page.Surface(), fx, fy);
      canvas.PrintY = 128;
      printout.Rhino().PrintMeasure(canvas, 1);
    }
    EXPECT_TRUE(PdfPageToPng(pdf));
    const std::string text = PdfText(pdf);
    EXPECT_EQ(text.find("YYYY"), std::string::npos) << text;
    EXPECT_EQ(text.find("HH:MM"), std::string::npos) << text;
    EXPECT_NE(text.find("2026.12.11."), std::string::npos) << text;
    EXPECT_EQ(text.find("2026.10.01.") != std::string::npos, previous) << text;
  }
}

}  // namespace
