#pragma once

// The spirometric kinds on the screen and on paper. The forced expiration
// prints its flow-volume loop across the page's left column, with the
// volume-time graph beside it when asked; the slow vital capacity and the
// voluntary ventilation print a volume graph in the right column.

#include "measure/run/KindPresentation.h"

class TFvcPresentation final : public TKindPresentation {
public:
  TFvcPresentation();

  bool PrintsFullWidth() const override { return true; }
  int PrintedHeight(bool volumeTimeBeside) const override;
  bool OthersStandBeside(bool volumeTimeBeside) const override { return !volumeTimeBeside; }
  std::vector<TPrintedTitle> Titles(bool secondDiagram) const override;
  bool SecondDiagram(bool volumeTimeBeside, bool /*secondGraphChosen*/) const override { return volumeTimeBeside; }
  TPrintZoom PrintZoom() const override { return TPrintZoom::VolumeAndPeakFlow; }
  bool PrintsTimeAxis() const override { return true; }
  TExportedPicture ExportedPicture() const override;
};

// The slow manoeuvres' volume graph in the right column, which the bitmap
// export keeps alone.
class TVolumeGraphPresentation : public TKindPresentation {
public:
  TVolumeGraphPresentation(const TPrintedPart& printed, int title, TPrintZoom zoom);

  std::vector<TPrintedTitle> Titles(bool secondDiagram) const override;
  TPrintZoom PrintZoom() const override { return Zoom; }
  bool PrintsTimeAxis() const override { return true; }
  TExportedPicture ExportedPicture() const override;

private:
  int Title;
  TPrintZoom Zoom;
};

class TVcPresentation final : public TVolumeGraphPresentation {
public:
  TVcPresentation();
};

// The ventilation graph has one scale.
class TMvvPresentation final : public TVolumeGraphPresentation {
public:
  TMvvPresentation();
};
