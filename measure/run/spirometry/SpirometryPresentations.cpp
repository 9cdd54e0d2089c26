#include "measure/run/spirometry/SpirometryPresentations.h"

namespace {

// The text numbers of the graphs' titles.
constexpr int FvcTitle = 74;
constexpr int VcTitle = 75;
constexpr int MvvTitle = 76;
constexpr int VolumeTimeTitle = 497;

}  // namespace

TFvcPresentation::TFvcPresentation()
    : TKindPresentation({.TableEntry = 0, .GraphEntry = 7, .Block = ReportLayout::Fvc, .ExtraTestBit = 0}) {}

int TFvcPresentation::PrintedHeight(bool volumeTimeBeside) const {
  return volumeTimeBeside ? ReportLayout::VolumeBlockHeight : ReportLayout::FvcBlockHeight;
}

std::vector<TPrintedTitle> TFvcPresentation::Titles(bool secondDiagram) const {
  std::vector<TPrintedTitle> titles{{FvcTitle, 71, 396, std::nullopt}};
  if (secondDiagram)
    titles.push_back({VolumeTimeTitle, 376, 741, std::nullopt});
  return titles;
}

TExportedPicture TFvcPresentation::ExportedPicture() const { return {751, 401, 0, 751}; }

TVolumeGraphPresentation::TVolumeGraphPresentation(const TPrintedPart& printed, int title, TPrintZoom zoom)
    : TKindPresentation(printed), Title(title), Zoom(zoom) {}

std::vector<TPrintedTitle> TVolumeGraphPresentation::Titles(bool) const { return {{Title, 376, 741, std::nullopt}}; }

TExportedPicture TVolumeGraphPresentation::ExportedPicture() const { return {751, 195, 330, 421}; }

TVcPresentation::TVcPresentation()
    : TVolumeGraphPresentation({.TableEntry = 1, .GraphEntry = 8, .Block = ReportLayout::Vc, .ExtraTestBit = 0},
                               VcTitle, TPrintZoom::Volume) {}

TMvvPresentation::TMvvPresentation()
    : TVolumeGraphPresentation({.TableEntry = 2, .GraphEntry = 9, .Block = ReportLayout::Mvv, .ExtraTestBit = 0},
                               MvvTitle, TPrintZoom::OneScale) {}
