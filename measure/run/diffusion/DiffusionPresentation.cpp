/*
 * Sets up the diffusion test's printout: its table, graph and report block, its unit bit, and a
 * single printed title.
 */
#include "measure/run/diffusion/DiffusionPresentation.h"

namespace {

constexpr int DfcTitle = 471;
constexpr int DiffusionUnitBit = 1;

}  // namespace

TDiffusionPresentation::TDiffusionPresentation()
    : TKindPresentation(
          {.TableEntry = 3, .GraphEntry = 10, .Block = ReportLayout::Dfc, .ExtraTestBit = DiffusionUnitBit}) {}

// The flag for a second diagram is ignored, so the same one title is returned either way.
std::vector<TPrintedTitle> TDiffusionPresentation::Titles(bool) const { return {{DfcTitle, 376, 741, std::nullopt}}; }
