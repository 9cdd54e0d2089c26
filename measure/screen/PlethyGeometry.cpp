/*
 * Places plethysmograph loop samples in their frames on screen and on paper. The zoom level is
 * clamped to the four table rows that supply the axis divisors and ranges. Screen frames grow from
 * a base size of 252 by 90, doubled in the full-size layout, while printed frames have a fixed
 * size below the print line. The point functions divide the sample, shift it, scale it to plot
 * units and truncate it. Printed points use the printout's own scale in place of the zoom factors.
 */
#include "measure/screen/PlethyGeometry.h"

#include <algorithm>
#include <cmath>

namespace PlethyGeometry {

namespace {

// Levels below 0 or above 3 are clamped to the nearest end, so the tables are never indexed out of
// range.
std::size_t Step(short zoomLevel) { return static_cast<std::size_t>(std::clamp<short>(zoomLevel, 0, 3)); }

constexpr int NormalLeft = 40;
constexpr int FullLeft = 80;
constexpr int LoopTop = 75;
constexpr int NormalWidth = 252;
constexpr int NormalHeight = 90;
constexpr int NormalTgvTop = 180;
constexpr int FullTgvTop = 270;

TLoopFrame Frame(int left, int top, int size) {
  // At full size from (80, 75) the frame is 504 by 180, spans x 80 to 584 and y 75 to 255, and has
  // its axis at 165.
  const int width = NormalWidth * size;
  const int height = NormalHeight * size;
  return {{left, top, left + width, top + height}, top + height / 2, size};
}

// A plot distance truncated; a wild sample lands far outside every frame
// instead of overflowing the integer.
int Truncated(float v) { return std::isnan(v) ? 1000000 : static_cast<int>(std::clamp(v, -1.0e6f, 1.0e6f)); }

}  // namespace

TFactors Factors(short zoomLevel) {
  // Step 0 widens every divisor except index 2 to 1.5, and the higher steps halve them. Index 2
  // stays at 1 on every step.
  static constexpr std::array<TFactors, 4> Table{{{1.0f, 1.5f, 1.0f, 1.5f, 1.5f, 1.5f},
                                                  {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
                                                  {0.5f, 0.5f, 1.0f, 0.5f, 0.5f, 0.5f},
                                                  {0.25f, 0.25f, 1.0f, 0.25f, 0.25f, 0.25f}}};
  return Table[Step(zoomLevel)];
}

TRanges Ranges(short zoomLevel) {
  static constexpr std::array<TRanges, 4> Table{
      {{6.0f, 6.0f, 6.0f, 180.0f}, {4.0f, 4.0f, 4.0f, 120.0f}, {2.0f, 2.0f, 2.0f, 60.0f}, {1.0f, 1.0f, 1.0f, 30.0f}}};
  return Table[Step(zoomLevel)];
}

TLoopFrame ResistanceFrame(short screenMode) {
  // The full-size layout starts at x 80 with size 2. Beside the table the frame starts at x 40
  // with size 1.
  return screenMode == 0 ? Frame(FullLeft, LoopTop, 2) : Frame(NormalLeft, LoopTop, 1);
}

TLoopFrame TgvFrame(short screenMode) {
  // Each TGV top lies 15 below the bottom of the resistance frame: 165 against 180, and 255
  // against 270.
  return screenMode == 0 ? Frame(FullLeft, FullTgvTop, 2) : Frame(NormalLeft, NormalTgvTop, 1);
}

// On paper the two loops stand side by side under their titles, in the
// height of the exported picture below its legend. The offsets end the
// previous result's loop at four scaled units across; the frames are wider
// so that an actual loop wider than that still shows whole.
constexpr int PrintedWidth = 280;
constexpr int PrintedHeight = 168;

TLoopFrame PrintedFrame(int left, int top) {
  // A fixed 280 by 168 frame with its axis at top + 84, whatever its position.
  return {{left, top, left + PrintedWidth, top + PrintedHeight}, top + PrintedHeight / 2, 1};
}

TLoopFrame PrintedResistanceFrame(int top) { return PrintedFrame(90, top); }

TLoopFrame PrintedTgvFrame(int top) { return PrintedFrame(420, top); }

TPoint PrintedResistancePoint(const TLoopFrame& frame, float scale, float offsetKPa, float alveolarKPa, float flowLps) {
  // With scale 2, offset 1 and 2 kPa, the point lies (1 + 1) × 42 = 84 right of the left edge.
  return {frame.Area.Left + Truncated((alveolarKPa / scale + offsetKPa) * PrintResistanceXPerKPa),
          frame.AxisY - Truncated(flowLps / scale * PrintResistanceYPerLps)};
}

TPoint PrintedTgvPoint(const TLoopFrame& frame, float scale, float offsetPa, float boxPa, float mouthKPa) {
  // Mouth pressure is added to AxisY, so positive values plot downwards.
  return {frame.Area.Left + Truncated((boxPa / scale + offsetPa) * PrintTgvXPerPa),
          frame.AxisY + Truncated(mouthKPa / scale * PrintTgvYPerKPa)};
}

TPoint ResistancePoint(const TLoopFrame& frame, const TFactors& factors, float alveolarKPa, float flowLps,
                       float shiftKPa) {
  const auto size = static_cast<float>(frame.Size);
  // Pressure is divided by factor 4 before the shift, and flow by factor 3 after scaling. At step
  // 1, size 1 and 0 kPa, x = 2 × 25.2, truncated to 50. A flow of 4 L/s rises 45, exactly the
  // frame's half-height.
  return {frame.Area.Left + Truncated((alveolarKPa / factors[4] + shiftKPa) * ResistanceXPerKPa * size),
          frame.AxisY - Truncated(flowLps * ResistanceYPerLps * size / factors[3])};
}

TPoint TgvPoint(const TLoopFrame& frame, const TFactors& factors, float boxPa, float mouthKPa, float shiftPa) {
  const auto size = static_cast<float>(frame.Size);
  // With box pressure 0 and the default shift of 30 Pa, the point lies 30 × 1.4 = 42 right of the
  // edge.
  return {frame.Area.Left + Truncated((boxPa / factors[4] + shiftPa) * TgvXPerPa * size),
          frame.AxisY + Truncated(mouthKPa * TgvYPerKPa * size / factors[5])};
}

bool Inside(const TLoopFrame& frame, TPoint p) {
  // Points on the frame's edges count as inside.
  return p.X >= frame.Area.Left && p.X <= frame.Area.Right && p.Y >= frame.Area.Top && p.Y <= frame.Area.Bottom;
}

}  // namespace PlethyGeometry
