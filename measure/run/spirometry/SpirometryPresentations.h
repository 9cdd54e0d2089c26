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

class TVcPresentation final : public TKindPresentation {
public:
  TVcPresentation();

  std::vector<TPrintedTitle> Titles(bool secondDiagram) const override;
  TPrintZoom PrintZoom() const override { return TPrintZoom::Volume; }
  bool PrintsTimeAxis() const override { return true; }
  TExportedPicture ExportedPicture() const override;
};

class TMvvPresentation final : public TKindPresentation {
public:
  TMvvPresentation();

  std::vector<TPrintedTitle> Titles(bool secondDiagram) const override;
  TPrintZoom PrintZoom() const override { return TPrintZoom::OneScale; }
  bool PrintsTimeAxis() const override { return true; }
  TExportedPicture ExportedPicture() const override;
};
