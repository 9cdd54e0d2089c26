/*
 * Tests the widget that shows a parameter list's text lines. The fixture builds the list with its
 * ini file in a temporary folder and a fake window that collects commands, then builds the view on
 * that list. FillFvc fills the list with a normal or a pre/post FVC result. The tests check that
 * the view mirrors the list's lines and font, that the list's text grid follows the view through
 * every change, and that a hover and click over the view ask the window for a zoom.
 */
#include "measure/window/ParamListView.h"

#include "common/CommandNumbers.h"
#include "common/MeasureMode.h"
#include "measure/results/ParamList.h"
#include "testing/TemporaryFolder.h"
#include "testing/Artifacts.h"

#include <QApplication>
#include <QFontInfo>
#include <QScrollBar>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>

namespace {

// Keeps only the ids of WM_COMMAND messages, in arrival order, and answers 0 to everything.
class TFakeWindow : public TEventHandler {
public:
  std::vector<unsigned> Commands;

protected:
  TResult DefaultProcessing(unsigned msg, TParam1 wParam, TParam2) override {
    if (msg == WM_COMMAND)
      Commands.push_back(CommandId(wParam));
    return 0;
  }
};

// A move carries no button; a press carries the left button both as the cause and as held.
// sendEvent delivers at once, without the event queue.
void Send(QWidget* target, QEvent::Type type, QPoint at) {
  QMouseEvent event(type, at, target->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

class ParamListView : public ::testing::Test {
protected:
  // The members are built in declaration order: the folder and the window exist before the list
  // uses them, and the view is built on the finished list. The size leaves room for the hover
  // points used below.
  ParamListView() : List((Folder / "Halvetra.ini").string(), 0, &Window, MEASURE_FVC, 1.0f), View(List, nullptr) {
    View.resize(560, 260);
  }

  // An FVC result: FVC, FEV1, FEV1/FVC and PEF in three trials, the pre result in the fourth.
  void FillFvc(bool prePost) {
    // Four trials of FVC_PARAMETER_COUNT values each; trial t starts at (t - 1) × the count, so
    // the pre result fills the fourth block.
    std::array<float, 4 * FVC_PARAMETER_COUNT> actual{};
    const auto set = [&actual](int trial, int i, float v) {
      actual[static_cast<std::size_t>((trial - 1) * FVC_PARAMETER_COUNT + i)] = v;
    };
    const float values[3][4] = {{4.52f, 3.71f, 82.0f, 8.9f}, {4.48f, 3.66f, 81.7f, 8.6f}, {4.31f, 3.52f, 81.6f, 8.1f}};
    const int params[4] = {0, 2, 6, 7};
    for (int t = 0; t < 3; ++t)
      for (int p = 0; p < 4; ++p)
        set(t + 1, params[p], values[t][p]);
    const float pre[4] = {4.02f, 3.01f, 74.9f, 7.2f};
    for (int p = 0; p < 4; ++p)
      set(4, params[p], pre[p]);
    // Only the four chosen parameters get a reference and an RSD; the rest stay 0.
    std::array<float, FVC_PARAMETER_COUNT> reference{};
    std::array<float, FVC_PARAMETER_COUNT> rsd{};
    reference[0] = 4.86f, reference[2] = 3.95f, reference[6] = 80.6f, reference[7] = 8.9f;
    rsd[0] = 0.61f, rsd[2] = 0.51f, rsd[6] = 7.2f, rsd[7] = 1.21f;
    // Only these four are marked selected, which matches the four pre/post lines.
    std::array<unsigned, FVC_PARAMETER_COUNT> selected{};
    for (const int p : params)
      selected[static_cast<std::size_t>(p)] = 1;
    const std::array<short, 3> trials{1, 2, 3};
    // The pre/post fill takes the reference in both reference places and no RSD.
    if (prePost)
      List.FillPrePostParamList(actual, reference, reference, FvcParameterNames, FVC_PARAMETER_COUNT, trials,
                                MEASURE_FVC, selected);
    else
      List.FillParamList(actual, reference, rsd, FvcParameterNames, FVC_PARAMETER_COUNT, trials, MEASURE_FVC,
                         selected, true, 0.11f);
  }

  TTemporaryFolder Folder;
  TFakeWindow Window;
  TParamList List;
  TParamListView View;
};

TEST_F(ParamListView, ShowsTheLinesInBoldLiberationMono) {
  FillFvc(false);
  // The normal fill gives five lines, the last starting with "Vext"; the pre/post fill gives four.
  ASSERT_EQ(View.count(), 5);
  EXPECT_EQ(View.item(0)->text().toStdString(), List.GetLines()[0]);
  EXPECT_EQ(View.item(4)->text().left(4), "Vext");
  EXPECT_EQ(View.objectName(), "5060");
  EXPECT_EQ(View.font().family(), "Liberation Mono");
  EXPECT_TRUE(View.font().bold());
  EXPECT_EQ(View.font().pointSize(), 11);
  std::filesystem::create_directories(Artifacts);
  EXPECT_TRUE(View.grab().save(QString::fromStdString((Artifacts / "param-list-fvc.png").string())));

  FillFvc(true);
  ASSERT_EQ(View.count(), 4);
  // FVC: 4.52 / 4.86 = 93.0 % now, 4.02 / 4.86 = 82.7 % before: (93.0 - 82.7) / 82.7 = +12 %
  EXPECT_TRUE(View.item(0)->text().endsWith(" +12%")) << View.item(0)->text().toStdString();
  EXPECT_TRUE(View.grab().save(QString::fromStdString((Artifacts / "param-list-prepost.png").string())));

  // Changing the list's font reaches the view without any call on the view.
  List.ChangeFont(MEASURE_CALIBRATION);
  EXPECT_EQ(View.font().pointSize(), 10);
}

// The grid the window paints the list's headings on must stand where the
// list's text stands, after every change: its rows, its size, a sideways
// scroll, the zoom's font, a move in the window. Where the text stands is
// read from the pixels: the first ink of the first line.
TEST_F(ParamListView, TheTextGridFollowsTheListWhenItChanges) {
  // Plays the window: the grid is asked for in the frame's coordinates, and the frame's grab is
  // what the pixels are read from.
  QWidget frame;
  frame.resize(900, 600);
  TParamListView& view = View;
  view.setParent(&frame);
  view.setGeometry(100, 50, 560, 260);
  frame.show();
  // The first glyph may be scrolled out of sight: then the text's start
  // is known from the scroll, not from the pixels.
  const auto check = [&](const char* change, bool firstGlyphShown = true) {
    // Lets the pending layout and paint happen, so both the grid and the grab see the change.
    QApplication::processEvents();
    const MeasureTexts::TListGrid grid = view.TextGrid(frame);
    EXPECT_EQ(grid.Font.PixelHeight, QFontInfo(view.font()).pixelSize()) << change;
    if (!firstGlyphShown)
      return grid;
    const QImage image = frame.grab().toImage();
    // The first line's rectangle, moved from the viewport into the frame, matches the grabbed
    // image.
    const QRect line = view.visualItemRect(view.item(0)).translated(view.viewport()->mapTo(&frame, QPoint()));
    int ink = -1;
    // Scans columns left to right; the first pixel darker than grey 128 in the line's rows gives
    // the ink's x.
    for (int x = std::max(0, line.left()); x < image.width() && ink < 0; ++x)
      for (int y = std::max(0, line.top()); y <= line.bottom() && y < image.height(); ++y)
        if (qGray(image.pixel(x, y)) < 128) {
          ink = x;
          break;
        }
    // The first glyph's left side bearing: a pixel or two of the cell.
    EXPECT_GE(ink - grid.Left, 0) << change << ": ink at " << ink << ", grid at " << grid.Left;
    EXPECT_LE(ink - grid.Left, 3) << change << ": ink at " << ink << ", grid at " << grid.Left;
    return grid;
  };
  FillFvc(false);
  const MeasureTexts::TListGrid filled = check("rows");
  view.move(130, 50);
  // A move of 30 pixels must shift the grid by exactly 30.
  EXPECT_EQ(check("moved").Left, filled.Left + 30);
  view.resize(180, 200);
  check("narrowed");
  // The list scrolls sideways by pixels.
  const int scrolled = view.horizontalScrollBar()->maximum() / 2;
  ASSERT_GT(scrolled, 10) << "the lines are wider than the narrowed list";
  view.horizontalScrollBar()->setValue(scrolled);
  // The first glyph is scrolled away, so only the arithmetic is checked: the left edge moves back
  // by the scrolled pixels.
  EXPECT_EQ(check("scrolled sideways", false).Left, filled.Left + 30 - scrolled);
  view.horizontalScrollBar()->setValue(0);
  view.resize(560, 260);
  check("widened again");
  const int height = check("before the zoom").Font.PixelHeight;
  List.ChangeFont(MEASURE_CALIBRATION);
  EXPECT_LT(check("zoomed").Font.PixelHeight, height);
  FillFvc(true);
  check("new rows");
  // Detached before the local frame is destroyed, so the frame does not delete the fixture's view
  // as its child.
  view.setParent(nullptr);
}

TEST_F(ParamListView, ZoomCursorWhileHoveringAndAClickZooms) {
  FillFvc(false);
  View.show();
  QWidget* area = View.viewport();
  // At x 200 the pointer is over the zoomable table and shows the bitmap cursor; at 450 it gets
  // the plain arrow.
  Send(area, QEvent::MouseMove, QPoint(200, 100));
  EXPECT_EQ(area->cursor().shape(), Qt::BitmapCursor);
  Send(area, QEvent::MouseButtonPress, QPoint(200, 100));
  // The zoom command is posted to the window rather than sent, so the queue is flushed before the
  // check.
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(Window.Commands, std::vector<unsigned>{CM_ZOOM_TABLE});
  Send(area, QEvent::MouseMove, QPoint(450, 100));
  EXPECT_EQ(area->cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
