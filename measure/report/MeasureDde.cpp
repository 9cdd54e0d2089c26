// The spreadsheet export of the shown test: the program's shared export
// command with this window's cells.

#include "measure/core/MeasureCore.h"

#include "common/KindTraits.h"
#include "measure/report/MeasurePrintout.h"
#include "measure/results/ParamList.h"
#include "measure/report/RhinoSheet.h"
#include "measure/report/SpiroExport.h"
#include "platform/basekit/DdeExport.h"

void TMeasureCore::CmDde() {
  // Nothing is exported while a help context is active or when the window has no message texts,
  // which both export paths pass on.
  if (Commands().GetHelpContext() || Messages == nullptr)
    return;
  const short kind = GetShownKind();
  // Rhinomanometry sends its own sheet cells rather than the parameter table the other kinds
  // share.
  if (kind == MEASURE_RHINO) {
    DdeExport::CmDde(Messages, GetIniFile(), Spreadsheet.RunDdeDialog, [this](TDDE& dde) {
      return RhinoSheet::SendRhinoDataToExcel(SpiroExport::PokeInto(dde),
                                              rhinomanometry::RhinoSheetCells(RhinoSheet::CoreSheetInput(*this, *Messages)));
    }, Spreadsheet.DdeFolder);
    return;
  }
  // Any other kind that keeps no result records has nothing to export and stops here.
  if (!IsStoredKind(kind))
    return;
  DdeExport::CmDde(Messages, GetIniFile(), Spreadsheet.RunDdeDialog, [this, kind](TDDE& dde) {
    std::vector<short> positions;
    // Without a parameter list the positions stay empty and are still passed to the table.
    if (const TParamList* list = GetParamList())
      positions = SpiroExport::DisplayPositions(*list, kind);
    SpiroExport::TExportBlock block;
    block.Patient = Data().PredictedData;
    block.EquationName = std::string(TMeasurePrintout::AlgorithmName(GetPredictedAlgorithm()));
    block.Dates = SpiroExport::CoreDates(*this);
    block.ProvocationView = Provocation.StageView;
    block.Provocation = Provocation.ProvocationStep;
    // The dose unit is set after the provocation step is copied, so the display settings' unit
    // replaces whatever the step held.
    block.Provocation.DoseUnit = DisplaySettings().DoseUnit;
    return SpiroExport::SendDataToExcel(SpiroExport::PokeInto(dde), *Messages, SpiroExport::CoreTable(*this, kind, positions),
                                        block);
  }, Spreadsheet.DdeFolder);
}
