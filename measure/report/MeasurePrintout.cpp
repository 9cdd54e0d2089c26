/*
 * Builds the printout side of a measurement window: a black-on-white palette with the trial
 * colours, a painter and curve drawer on that palette, and the test and rhinomanometry reports
 * over them. TakeWindowState must run before printing: it copies the window's notes, parameter
 * positions, provocation steps, BTPS line and dotted-line setting into the test printout and
 * mirrors notes, BTPS line and dotted lines into the rhinomanometry report. BtpsLine formats the
 * correction conditions either from a stored record or from the settings file.
 */
#include "measure/report/MeasurePrintout.h"

#include "measure/results/BtpsData.h"
#include "measure/core/MeasureCore.h"
#include "measure/results/ParamList.h"
#include "measure/report/SpiroExport.h"
#include "platform/basekit/CLocaleFormat.h"
#include "platform/basekit/Message.h"
#include "platform/basekit/TextFormat.h"
#include "common/BinaryStream.h"
#include "platform/framework/Profile.h"
#include "predicted/EquationSetNames.h"

#include <array>
#include <charconv>

namespace {

constexpr TColor Black{0, 0, 0};
constexpr TColor White{255, 255, 255};
constexpr int BtpsImperialText = 62, BtpsMetricText = 63;
// The BTPS section's defaults when a printout reads it.
constexpr short DefaultBtps = 1, DefaultTemperature = 25, DefaultHumidity = 50, DefaultPressure = 1070;

}  // namespace

TUtil TMeasurePrintout::PrintColours() {
  TUtil util;
  // Every colour starts black, so any colour not named below prints black.
  for (std::size_t i = 0; i < TUtil::ColorCount; ++i)
    util.SetColor(i, Black);
  util.SetColor(TUtil::Background, White);
  util.SetColor(TUtil::Panel, White);
  util.SetColor(TUtil::Grid, TColor{192, 192, 192});
  util.SetColor(TUtil::NormalRange, TColor{223, 223, 223});
  util.SetColor(TUtil::Trial1, ResultCells::LightBlue);
  util.SetColor(TUtil::Trial2, ResultCells::DarkRed);
  util.SetColor(TUtil::Trial3, ResultCells::LightMagenta);
  util.SetColor(TUtil::FourthCurve, ResultCells::DarkRed);
  util.SetColor(TUtil::PreTest, ResultCells::DarkRed);
  return util;
}

TMeasurePrintout::TMeasurePrintout(TMeasureCore& core, const TMessage& texts)
    : Core(core), PrintUtil(PrintColours()), Painter(core, PrintUtil, texts, nullptr), Curves(Painter),
      Printout(core, texts, &Curves), RhinoReport(core, texts, Painter) {}

void TMeasurePrintout::TakeWindowState(std::string_view noteEdit, bool provocation,
                                       const PrintedTables::TProvocationSteps& steps) {
  PrintedTables::TNotes& notes = Printout.Notes;
  // The edited note is cut to NoteLength characters.
  notes.Current = std::string(noteEdit.substr(0, TMeasureCore::NoteLength));
  notes.Actual = Core.Notes().GetNoteText(1);
  notes.ActualSet = Core.Notes().IsNoteSet(1);
  notes.Pre = Core.Notes().GetNoteText(2);
  notes.PreSet = Core.Notes().IsNoteSet(2);
  // Without a parameter list the printout keeps whatever positions it had.
  if (const TParamList* list = Core.GetParamList())
    Printout.Positions = [list](short kind) { return SpiroExport::DisplayPositions(*list, kind); };
  Printout.Provocation = provocation;
  Printout.Steps = steps;
  Painter.Display.ProvocationPrint = provocation;
  // The conditions the window corrected its results with: its BTPS panel,
  // as the user left it (or a replayed log set it); the settings file's
  // only for a window without one.
  // A loaded test prints the room it was measured in.
  if (TMessage* texts = Core.GetMessages()) {
    const std::string& loaded = Core.WindowState().LoadedBtpsRecord;
    // A loaded test's record wins when it has at least 17 bytes; otherwise the window's current
    // record is used.
    const std::string shown = loaded.size() >= 17 ? loaded : Core.BtpsRecordBytes();
    // A short record, or one of only zero bytes, counts as none and the settings file's values are
    // read instead.
    if (shown.size() >= 17 && shown != std::string(shown.size(), '\0')) {
      TBinaryReader reader(shown);
      Printout.BtpsLine =
          BtpsLine(*texts, ReadBtpsRecord(reader), Core.DisplaySettings().UnitSystem, Core.Data().MeasureMode);
    } else {
      Printout.BtpsLine =
          BtpsLine(*texts, Core.GetIniFile(), Core.DisplaySettings().UnitSystem, Core.Data().MeasureMode);
    }
  }
  // Dotted lines stay on when the settings file lacks the key.
  Printout.DottedLines = TProfile("Print Struct", Core.GetIniFile()).GetInt("EnableDottedLine", 1) != 0;
  // The rhinomanometry report takes copies only after the printout's values are final.
  RhinoReport.Notes = notes;
  RhinoReport.BtpsLine = Printout.BtpsLine;
  RhinoReport.DottedLines = Printout.DottedLines;
}

std::string_view TMeasurePrintout::AlgorithmName(short algorithm) { return EquationSets::Name(algorithm); }

std::string TMeasurePrintout::BtpsLine(TMessage& texts, std::string_view iniFile, short unit, short measureMode) {
  TBTPS_DATA data(&texts, iniFile, unit);
  data.ReadBTPSConstants(DefaultBtps, DefaultTemperature, DefaultHumidity, DefaultPressure);
  return BtpsLine(texts, data.GetRecord(), unit, measureMode);
}

std::string TMeasurePrintout::BtpsLine(TMessage& texts, const BTPS_RECORD& record, short unit, short measureMode) {
  // Outside calibration a record with Btps 0 prints no line; a calibration page always gets one.
  if (measureMode != MEASURE_CALIBRATION && record.Btps == 0)
    return {};
  // Whole numbers, as the BTPS panel shows them.
  const auto whole = [](std::string_view field) {
    // from_chars does not skip leading spaces, so they are stripped here; a field it cannot read
    // leaves 0.
    while (!field.empty() && field.front() == ' ')
      field.remove_prefix(1);
    float value = 0.0f;
    std::from_chars(field.data(), field.data() + field.size(), value);
    // The cast truncates, so " 23.7" prints as "23".
    return CLocale::Format("%d", static_cast<int>(value));
  };
  const std::array<std::string, 3> values = {whole(FieldText(record.Temperature)), whole(FieldText(record.Humidity)),
                                             whole(FieldText(record.Pressure))};
  // A nonzero unit picks the imperial text; if filling the template fails, the line is empty.
  return TextFormat::Fill(texts.LoadStringA(unit != 0 ? BtpsImperialText : BtpsMetricText), values).value_or("");
}
