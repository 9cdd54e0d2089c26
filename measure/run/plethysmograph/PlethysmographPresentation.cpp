/*
 * Draws the body box's loops on screen and lays out its printed block, handing the drawing and the
 * print scaling to the box's painter and print-loop helpers. The print calls run in order.
 * BeginPrintScales starts the printout. WidenPrintScales widens the loop offset once per printed
 * slot. EndPrintScales recomputes the offset for the first slot and counts the axes from it.
 * BeforePrintedSlot resets the offset before each slot is drawn.
 */
#include "measure/run/plethysmograph/PlethysmographPresentation.h"

#include "measure/screen/MeasurePainter.h"
#include "measure/screen/PlethyPainter.h"
#include "measure/screen/PlethyPrintLoops.h"

#include <algorithm>

namespace {

constexpr int LoopsTitle = 494;
constexpr int SecondTitle = 495;
constexpr int SecondGraphTitle = 496;
constexpr int BodyBoxBit = 4;

}  // namespace

TPlethysmographPresentation::TPlethysmographPresentation()
    : TKindPresentation(
          {.TableEntry = 4, .GraphEntry = 11, .Block = ReportLayout::Plethy, .ExtraTestBit = BodyBoxBit}) {}

void TPlethysmographPresentation::DrawAxes(TMeasurePainter& painter, TDrawSurface& surface) const {
  PlethyPainter::DrawCoordinates(painter, surface);
}

std::optional<bool> TPlethysmographPresentation::DrawSegment(TMeasurePainter& painter, TDrawSurface& surface,
                                                             short trial, int sample, bool final) const {
  PlethyPainter::DrawCurve(painter, surface, trial, sample, final);
  return true;
}

void TPlethysmographPresentation::BeginPrintScales(TMeasurePainter& painter, bool stagesShown) const {
  PlethyPrintLoops::StartPrintout(painter.Display.PlethyPrint, stagesShown);
}

// Passing true lets this slot's loops enlarge the shared offset, so the scales end up holding
// every printed trial.
void TPlethysmographPresentation::WidenPrintScales(TMeasurePainter& painter, short slot) const {
  PlethyPainter::CalculatePrintLoopOffset(painter, slot, true);
}

void TPlethysmographPresentation::EndPrintScales(TMeasurePainter& painter, short firstSlot) const {
  // The axes count from the first printed trial's loops, drawn before them.
  PlethyPainter::CalculatePrintLoopOffset(painter, firstSlot, false);
  PlethyPrintLoops::CountFrom(painter.Display.PlethyPrint, firstSlot);
}

void TPlethysmographPresentation::BeforePrintedSlot(TMeasurePainter& painter, short slot) const {
  // Passing false only positions this slot within the scales already widened.
  PlethyPainter::CalculatePrintLoopOffset(painter, slot, false);
}

std::optional<TBlockPlacement>
TPlethysmographPresentation::Placement(const std::array<bool, ReportLayout::BlockCount>& onPage,
                                       bool volumeTimeBeside) const {
  using namespace ReportLayout;
  // Under the left column (the FVC's loop and the shutter's diagram) and
  // under the right one (the volume graphs), whichever ends lower.
  const int left = onPage[Fvc] ? (onPage[Shutter] ? 584 : 376) : (onPage[Shutter] ? 208 : 0);
  // The FVC's volume-time graph adds a right-column block only when it stands beside the loop.
  int right = onPage[Fvc] && volumeTimeBeside ? 180 : 0;
  for (const TBlock v : {Vc, Mvv, Dfc})
    right += onPage[v] ? 180 : 0;
  // Example: with FVC and shutter on the page, left is 584. With VC and MVV also on the page and
  // volume-time beside, right is 3 × 180 = 540, so the block starts at 584.
  return TBlockPlacement{std::max(left, right), onPage[Shutter]};
}

std::vector<TPrintedTitle> TPlethysmographPresentation::Titles(bool secondDiagram) const {
  std::vector<TPrintedTitle> titles{{LoopsTitle, 71, 396, std::nullopt}, {SecondTitle, 376, 741, std::nullopt}};
  // The optional title is appended after the two fixed ones.
  if (secondDiagram)
    titles.push_back({SecondGraphTitle, 376, 741, 238});
  return titles;
}
