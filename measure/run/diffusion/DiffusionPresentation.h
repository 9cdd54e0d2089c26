#pragma once

// The diffusion test on paper: its volume graph in the page's right
// column, printed when the print command names the diffusion unit or the
// window holds a result of it.

#include "measure/run/KindPresentation.h"

class TDiffusionPresentation final : public TKindPresentation {
public:
  TDiffusionPresentation();

  std::vector<TPrintedTitle> Titles(bool secondDiagram) const override;
  // A provocation's steps are the spirometric and the box's values.
  bool PrintedInProvocation() const override { return false; }
  TPrintZoom PrintZoom() const override { return TPrintZoom::Volume; }
  bool PrintsTimeAxis() const override { return true; }
};
