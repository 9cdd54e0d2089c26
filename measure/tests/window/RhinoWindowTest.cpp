// The measurement window in rhinomanometry with both pairs of curves: the
// parameter list of the shown rows, the diagram in both layouts and at
// two scales, and a picture of each for a person to look at.

#include "measure/tests/RhinoWindowFixture.h"

#include "measure/results/ParamList.h"
#include "measure/window/RhinoBitmapExport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>

namespace {

using RhinoWindow = RhinoWindowFixture;

// A hand-edited rhinomanometry setting is named as every other setting of
// the window is: its key, its section, the text read and the value used.
class RhinoWindowSettings : public MeasureWindowFixture {};

TEST_F(RhinoWindowSettings, AHandEditedAlgorithmIsNamedWithItsSection) {
  Folder.Write("Halvetra.ini", "[Rhino Algorithm]\nAlgorithm=7\n");
  Open(MEASURE_RHINO);
  EXPECT_TRUE(Sink.Take("\"Algorithm\" in the section [Rhino Algorithm] of the settings reads \"7\", outside what "
                        "the instrument can have; 1 is used in its place. Correct the setting."));
}

TEST_F(RhinoWindow, BothPairsInTheListAndTheDiagram) {
  Measured(0, 400.0);
  Measured(1, 350.0);
  Measured(2, 300.0);
  Measured(3, 280.0);
  TMeasure& w = *Window;
  EXPECT_EQ(w.GetPredictedList()->currentText(), "Average") << "the algorithm of the ini file, 1 by default";
  EXPECT_NEAR(w.RhinoState().ParamsActual.Flows[3][1], 400.0f, 6.0f);
  EXPECT_NEAR(w.RhinoState().ParamsPre.Flows[3][0], 280.0f, 4.2f);
  w.Tables().UpdateParamListBox();
  // The anterior default rows: 75, 100 and 150 Pa, flows then resistances.
  const auto lines = w.GetParamList()->GetLines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].rfind("Flow [ 75]", 0), 0u);
  EXPECT_EQ(lines[3].rfind("RES  [ 75]", 0), 0u);
  w.Contract().Repaint();
  SavePicture(w, "measure-window-rhino-normal.png");

  // Painting four full curves is quick.
  const auto start = std::chrono::steady_clock::now();
  w.Contract().Repaint();
  const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("[ rhino paint ] %.2f ms for the window with four curves\n", ms);

  w.Commands().CmScreen();  // the enlarged diagram
  w.Contract().Repaint();
  SavePicture(w, "measure-window-rhino-enlarged.png");
  for (int k = 0; k < 4 && w.Data().ZoomLevel != 3; ++k)
    w.Commands().CmZoom();  // scale index 3: the flow axis reads ±150 mL/s
  EXPECT_EQ(w.Data().ZoomLevel, 3);
  w.Contract().Repaint();
  SavePicture(w, "measure-window-rhino-enlarged-zoom3.png");
}

TEST_F(RhinoWindow, TextAndBitmapExport) {
  Measured(0, 400.0);
  Measured(1, 350.0);
  TMeasure& w = *Window;
  const auto text = Folder / "rhino.txt";
  const auto bmp = Folder / "rhino.bmp";
  ASSERT_TRUE(RhinoBitmapExport::SaveTextAndBmpForRhino(w, Texts, text, bmp, "Septum straight\n"));
  const std::string written = TTemporaryFolder::Read(text);
  // Dates of the first pair, the picture of the empty second pair; the
  // three anterior rows as flows and resistances; the notes; LF line ends.
  EXPECT_EQ(written.rfind("2026.12.11.@09:30:00@YYYY.MM.DD.@HH:MM:SS\n", 0), 0u) << written;
  EXPECT_NE(written.find("\nFlow [150]@[mL/s]@"), std::string::npos);
  EXPECT_NE(written.find("\nRES  [ 75]@[Pa/mL/s]@"), std::string::npos);
  EXPECT_EQ(written.find('\r'), std::string::npos);
  EXPECT_TRUE(written.ends_with("Septum straight\n"));
  // A BMP of 751 × 366: "BM", then width and height in the info header.
  const std::string picture = TTemporaryFolder::Read(bmp);
  ASSERT_GT(picture.size(), 26u);
  EXPECT_EQ(picture.substr(0, 2), "BM");
  const auto le32 = [&](std::size_t at) {
    return static_cast<int>(static_cast<unsigned char>(picture[at]) | static_cast<unsigned char>(picture[at + 1]) << 8 |
                            static_cast<unsigned char>(picture[at + 2]) << 16 |
                            static_cast<unsigned char>(picture[at + 3]) << 24);
  };
  EXPECT_EQ(le32(18), 751);
  EXPECT_EQ(std::abs(le32(22)), 366);
  QImage shown(QString::fromStdString(bmp.string()));
  shown.save(QString::fromStdString((std::filesystem::path(HALVETRA_BINARY_DIR) / "artifacts" / "rhino-export.png").string()));

  // A folder that is not there: the message, no bitmap.
  EXPECT_FALSE(RhinoBitmapExport::SaveTextAndBmpForRhino(w, Texts, Folder / "missing" / "r.txt", Folder / "r.bmp", ""));
  EXPECT_NE(Sink.Messages.at(0).Text.find("cannot be written"), std::string::npos);
  Sink.Messages.clear();
  EXPECT_FALSE(std::filesystem::exists(Folder / "r.bmp"));
}

}  // namespace
