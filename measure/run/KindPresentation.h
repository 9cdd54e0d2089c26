#pragma once

// How a test kind is shown and printed. The painter, the printout and the
// bitmap export are one shared path for every kind; where a kind's picture
// or printed block differs, they ask the kind's presentation, which stands
// beside the kind's sequence (run/<kind>/) and is looked up where the
// sequences are made (KindPresentation, SequenceFactory.cpp). A kind of
// volume graphs alone, and the calibration, keep the defaults.
//
// A presentation holds no state: it draws through the painter it is handed
// and answers from the kind's constants.

#include "measure/report/ReportLayout.h"
#include "measure/screen/MeasurePaintPlan.h"

#include <array>
#include <optional>
#include <vector>

class TDrawSurface;
class TMeasureData;
class TMeasurePainter;

// The printed part of a kind: the print selection's entries that ask for
// its table and its graph, its graph's block on the page and the bit of the
// print command's extra tests that names its instrument (0: printed
// whatever the command names).
struct TPrintedPart {
  int TableEntry = -1;
  int GraphEntry = -1;
  ReportLayout::TBlock Block = ReportLayout::BlockCount;
  int ExtraTestBit = 0;
};

// One title of a printed graph, between the layout's columns Left and
// Right: on the title line above the block, or `Below` layout units under
// the block's top.
struct TPrintedTitle {
  int Text = 0;
  int Left = 0;
  int Right = 0;
  std::optional<int> Below;
};

// Where a block that stands in another block's column goes: its top under
// the page's first graph, and whether it stands under the shutter's block
// (the legend then stands above that one).
struct TBlockPlacement {
  int Top = 0;
  bool UnderShutter = false;
};

// How the printout chooses the scale of a kind's printed trials from their
// values.
enum class TPrintZoom {
  None,
  // The volume and the peak flow, each raised to the upper limit of normal
  // when that is asked.
  VolumeAndPeakFlow,
  // The volume alone, of a record that holds a result.
  Volume,
  // The ventilation graph's one scale.
  OneScale,
};

// The scale labels of the kind's diagram.
enum class TScaleLabels {
  Whole,      // whole values only, as they are
  WholeWide,  // whole values only, four wide
  Decimal,    // every value, with one decimal where it is not whole
};

// The bitmap export's picture: its size in layout units and the columns
// it keeps.
struct TExportedPicture {
  int Width = 751;
  int Height = 195;
  int SavedLeft = 0;
  int SavedWidth = 751;
};

class TKindPresentation {
public:
  TKindPresentation() = default;
  explicit TKindPresentation(const TPrintedPart& printed) : Printed(printed) {}
  virtual ~TKindPresentation() = default;
  TKindPresentation(const TKindPresentation&) = delete;
  TKindPresentation& operator=(const TKindPresentation&) = delete;

  // --- The screen ---------------------------------------------------------

  // The paint steps of the kind's own diagram, its axes and its curves, in
  // place of the volume graphs'.
  struct TDiagramSteps {
    TPaintStep Axes;
    TPaintStep Curves;
  };
  virtual std::optional<TDiagramSteps> DiagramSteps() const { return std::nullopt; }
  // The diagram's axes: on paper, and on a cleared screen of a kind without
  // paint steps of its own.
  virtual void DrawAxes(TMeasurePainter& painter, TDrawSurface& surface) const;
  // The empty live strip below the diagram; false for a kind without a
  // strip of its own.
  virtual bool DrawStripAxes(const TMeasurePainter& /*painter*/, TDrawSurface& /*surface*/) const { return false; }
  // The segment of a live trial that ends at `sample`, and whether one was
  // drawn; nothing leaves it to the volume graphs.
  virtual std::optional<bool> DrawSegment(TMeasurePainter& /*painter*/, TDrawSurface& /*surface*/, short /*trial*/,
                                          int /*sample*/, bool /*final*/) const {
    return std::nullopt;
  }
  virtual TScaleLabels ScaleLabels() const { return TScaleLabels::Whole; }

  // --- The printout -------------------------------------------------------

  const TPrintedPart& PrintedPart() const { return Printed; }
  // The graph's block fills the page's width: the screen's full picture.
  virtual bool PrintsFullWidth() const { return false; }
  // The height of the printed graph block; the volume-time graph may stand
  // beside the forced expiration's loop.
  virtual int PrintedHeight(bool /*volumeTimeBeside*/) const { return ReportLayout::VolumeBlockHeight; }
  // The other kinds' blocks stand beside this one (in the page's right
  // column), so the print line stays at its top.
  virtual bool OthersStandBeside(bool /*volumeTimeBeside*/) const { return false; }
  // Where the block goes among the blocks on its page (`onPage` by
  // ReportLayout::TBlock); nothing keeps the print line where it is.
  virtual std::optional<TBlockPlacement> Placement(const std::array<bool, ReportLayout::BlockCount>& /*onPage*/,
                                                   bool /*volumeTimeBeside*/) const {
    return std::nullopt;
  }
  // The titles over the printed graph.
  virtual std::vector<TPrintedTitle> Titles(bool /*secondDiagram*/) const { return {}; }
  // The block prints a second diagram: the volume-time graph beside the
  // loop, or the second graph the print selection asks for.
  virtual bool SecondDiagram(bool /*volumeTimeBeside*/, bool /*secondGraphChosen*/) const { return false; }
  // The kind's table is printed in a provocation's report too.
  virtual bool PrintedInProvocation() const { return true; }
  virtual TPrintZoom PrintZoom() const { return TPrintZoom::None; }
  // The kind's own scales of the printed trials, beside the zoom: begun
  // before the printed slots are fitted (`stagesShown`: the provocation's
  // stages), widened by each printed slot and set from the first printed
  // slot at the end; and made ready before a slot is drawn.
  virtual void BeginPrintScales(TMeasurePainter& /*painter*/, bool /*stagesShown*/) const {}
  virtual void WidenPrintScales(TMeasurePainter& /*painter*/, short /*slot*/) const {}
  virtual void EndPrintScales(TMeasurePainter& /*painter*/, short /*firstSlot*/) const {}
  virtual void BeforePrintedSlot(TMeasurePainter& /*painter*/, short /*slot*/) const {}
  // The zoom step the kind's own diagram needs for a printed slot, beside
  // the rule of PrintZoom; nothing when it has no say.
  virtual std::optional<short> DiagramZoomStep(const TMeasureData& /*data*/, short /*slot*/) const {
    return std::nullopt;
  }
  // The printed curves run against time, so the time axis holds the
  // longest of them.
  virtual bool PrintsTimeAxis() const { return false; }
  // A printed slot drawn by the kind itself; false leaves it to the
  // volume graphs.
  virtual bool DrawPrintedSlot(TMeasurePainter& /*painter*/, TDrawSurface& /*surface*/, short /*slot*/,
                               bool /*dotted*/) const {
    return false;
  }
  virtual TExportedPicture ExportedPicture() const { return {}; }

private:
  TPrintedPart Printed;
};

// The presentation of a kind (MEASURE_…); the defaults for the calibration
// and any number that is no kind.
const TKindPresentation& KindPresentation(short kind);
