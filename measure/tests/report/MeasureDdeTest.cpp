// The window's spreadsheet export command: the settings dialog first,
// then the shown test's cells in the workbook; nothing on a cancel.

#include "common/CommandNumbers.h"
#include "measure/tests/MeasureCoreFixture.h"
#include "platform/basekit/CsvWorkbook.h"
#include "platform/basekit/Dde.h"

#include <cstring>

namespace {

// Every test exports the same shown test: a patient's predicted data, FVC shown, a trial order, an
// actual FVC of 3.25 in slot 0, and an export folder inside the temporary folder.
class MeasureDdeTest : public MeasureCoreTest {
protected:
  MeasureDdeTest() {
    Core.Data().SetPredictedData(ExportedPatient());
    Core.Commands().SetShownKind(MEASURE_FVC);
    Core.TrialSet().TrialOrder = {1, 0, 0};
    Core.Buffers().GetActualBuffer(MEASURE_FVC, 0)[0] = 3.25f;
    Core.SpreadsheetExport().DdeFolder = Folder.Path();
    Client.Answers = {0};  // not in context-help mode
  }
  std::filesystem::path Workbook() const { return Folder.Path() / "Halvetra.csv"; }
};

TEST_F(MeasureDdeTest, TheCommandPutsTheShownTestIntoTheWorkbook) {
  TCommandEnabler enabler(CM_DDE);
  Core.Commands().CommandEnable(enabler);
  EXPECT_TRUE(enabler.GetEnabled()) << "idle";

  int asked = 0;
  // The dialog stub counts its calls and enters 3 as the first row's text, which starts the
  // exported cells at row 3.
  Core.SpreadsheetExport().RunDdeDialog = [&](TTDdeDialogStruct& settings) {
    ++asked;
    settings.FirstRow = "3";
    return true;
  };
  Core.DispatchCommand(CM_DDE);
  EXPECT_EQ(asked, 1);
  const auto book = TCsvWorkbook::Parse(TTemporaryFolder::Read(Workbook()));
  ASSERT_TRUE(book.has_value());
  EXPECT_EQ(book->Get(3, 1), "Kovacs Anna");
  EXPECT_EQ(book->Get(3, 3), "168 cm");
  EXPECT_EQ(book->Get(8, 1), "FVC");   // the first parameter row, five rows below the first
  // The value is written padded to five characters.
  EXPECT_EQ(book->Get(8, 3), " 3.25");
  // A new TDDE reading the same settings file sees FirstRow 3, so confirming the dialog stored it.
  EXPECT_EQ(TDDE(&Texts, Ini.string(), Folder.Path()).Settings.FirstRow, 3) << "the settings are kept";
}

TEST_F(MeasureDdeTest, AStageViewSendsTheWindowsProvocationStep) {
  // In stage view the provocation step's material and solution material go into the workbook.
  Core.ProvocationState().StageView = true;
  Core.ProvocationState().ProvocationStep.Material = "Methacholine";
  Core.ProvocationState().ProvocationStep.SolutionMaterial = "Saline";
  Core.ProvocationState().ProvocationStep.ConcentrationMgPerMl = 2.5f;
  Core.ProvocationState().ProvocationStep.Dose = 0.5f;
  Core.SpreadsheetExport().RunDdeDialog = [](TTDdeDialogStruct&) { return true; };
  Core.DispatchCommand(CM_DDE);
  const std::string book = TTemporaryFolder::Read(Workbook());
  EXPECT_NE(book.find("Methacholine"), std::string::npos) << book;
  EXPECT_NE(book.find("Saline"), std::string::npos) << book;
}

TEST_F(MeasureDdeTest, CancelSendsAndStoresNothing) {
  // The stub changes FirstRow to 9 but returns false, so no workbook is created and a new TDDE
  // still reads the default 1.
  Core.SpreadsheetExport().RunDdeDialog = [](TTDdeDialogStruct& settings) {
    settings.FirstRow = "9";
    return false;
  };
  Core.DispatchCommand(CM_DDE);
  EXPECT_FALSE(std::filesystem::exists(Workbook()));
  EXPECT_EQ(TDDE(&Texts, Ini.string(), Folder.Path()).Settings.FirstRow, 1);
}

}  // namespace
