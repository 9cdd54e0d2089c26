#pragma once

// How the window's screen stands: which picture and list it shows, at what
// zoom, whether the grid, the list and the incentive animation are on, and
// where the list stands on the screen. The window's commands set them; the
// screen, the painters and the run read them.

#include <array>

struct TScreenSwitches {
  short ScreenIndex = 1;
  short MeasureScreen = 1;       // 0 while a calibration's screen is up
  short SavedZoomLevel = 1;
  short ScreenMode = 1;          // 1 curves beside the list, 0 the full-width curves
  short ResultKind = 1;          // 1 test results, 0 calibration results
  bool TableZoomed = false;
  bool GridOn = true;
  bool ListVisible = true;
  short DirectionFlag = 0;       // 1: expirations show the large parameter
  bool AnimationSwitch = true;   // the incentive animation may be used
  // Where the list stands on this window's screen: its width and scale.
  int ScreenWidthPx = 800;
  std::array<float, 2> ScreenFactors{1.0f, 1.0f};
};
