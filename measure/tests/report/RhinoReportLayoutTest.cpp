#include "measure/report/RhinoReportLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(RhinoReportLayout, HeightIsWhatThePrintoutAdvances) {
  // The printout advances: title 20 + 30; rows 11 each and 5 below them;
  // provocation 44; notes 5 + measured + 2 when printed; diagram 20 + 336.
  // Anterior defaults (75, 100, 150 Pa): six rows, 66 units:
  // 50 + 66 + 5 + 356 = 477.
  EXPECT_EQ(RhinoReport::PrintedRows(DefaultAnteriorRows), 6);
  EXPECT_EQ(RhinoReport::Height(DefaultAnteriorRows, false, std::nullopt), 477);
  // After a provocation, with notes of 30 units: 477 + 44 + 37 = 558.
  EXPECT_EQ(RhinoReport::Height(DefaultAnteriorRows, true, 30), 558);
  // No rows: the closing line 5 below the title box only; 50 + 5 + 356.
  EXPECT_EQ(RhinoReport::Height(TRhinoRows{}, false, std::nullopt), 411);
}

}  // namespace
