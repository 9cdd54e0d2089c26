#include "measure/report/TestPrintout.h"

#include "common/CommandNumbers.h"
#include "common/ParameterBlocks.h"
#include "measure/core/WindowTrials.h"
#include "measure/core/MeasureCore.h"
#include "measure/core/SlotIndex.h"
#include "measure/report/SpiroExport.h"
#include "measure/run/KindPresentation.h"
#include "platform/basekit/CLocaleFormat.h"
#include "platform/basekit/Message.h"
#include "platform/framework/DatePicture.h"

#include <algorithm>
#include <optional>
#include <utility>

using ReportLayout::TBlock;

namespace {

const TPrintedPart& PartOf(short kind) { return KindPresentation(kind).PrintedPart(); }

// The pens of the line routine.
constexpr int FirstCurvePen = 1;
constexpr int ThirdCurvePen = 2;
constexpr int SecondCurvePen = 5;

}  // namespace

TColor TTestPrintout::PenColour(int pen) {
  switch (pen) {
  case FirstCurvePen: return ResultCells::LightBlue;
  case SecondCurvePen: return ResultCells::LightMagenta;
  case 2:
  case 4: return ResultCells::DarkRed;
  default: return TColor::Black();
  }
}

TTestPrintout::TTestPrintout(TMeasureCore& core, const TMessage& texts, TPrintedCurves* curves)
    : Core(core), Texts(texts), Curves(curves) {}

void TTestPrintout::SendProgress() const {
  if (!NoProgress && Progress)
    Progress();
}

bool TTestPrintout::KindIncluded(short kind) const {
  // The print command names the kinds of the installed instruments; a
  // result of another kind that the window holds (a stored diffusion test
  // on a workstation without the diffusion unit) is printed too, rather
  // than left out without a word.
  const int bit = PartOf(kind).ExtraTestBit;
  return bit == 0 || (ExtraTests & bit) != 0 || HoldsResult(kind);
}

bool TTestPrintout::HoldsResult(short kind) const {
  return Core.TrialSet().HoldsKind(kind) && Core.Trials(kind).HoldsAnyResult();
}

bool TTestPrintout::TablePrinted(short kind) const {
  return HaveToDraw() && Selected(PartOf(kind).TableEntry) && KindIncluded(kind);
}

bool TTestPrintout::HaveToDraw() const {
  const short kind = Core.GetShownKind();
  if (!IsStoredKind(kind))
    return false;
  const TWindowTrials& set = Core.TrialSet();
  const TKindTrials& trials = set.Trials(kind);
  return trials.HoldsResult(set.ActualSlot()) || trials.HoldsResult(TKindTrials::PreviousSlot);
}

void TTestPrintout::ChangeShownKind(short mode, short load) {
  if (load >= 0) {
    if (TMeasureClient* client = Core.GetClient())
      if (client->SendToClient(WM_MEASURE_MODE_CHANGED, mode, load) == 0)
        client->SendToClient(WM_MEASURE_MODE_CHANGED, mode, load);
  }
  Core.Commands().SetShownKind(mode);
}

ResultCells::TResultTable TTestPrintout::CurrentTable() const {
  const short kind = Core.GetShownKind();
  const std::vector<short> positions = Positions ? Positions(kind) : std::vector<short>{};
  return SpiroExport::CoreTable(Core, kind, positions, Provocation);
}

std::string TTestPrintout::CurrentTableRemark() const {
  const auto slot = static_cast<short>(Core.TrialOrder()[0] - 1);
  std::string remark =
      Core.Tables().TrialCutByLink(Core.GetShownKind(), slot) ? Core.Tables().LinkCutText(slot) : std::string();
  // The trials the standards do not accept, one line each.
  for (const std::string& line : Core.Reported().ResultRemarks(Core.GetShownKind()))
    remark += (remark.empty() ? "" : "\n") + line;
  return remark;
}

std::optional<TPrintedMoment> TTestPrintout::SlotMoment(short kind, short slot) const {
  unsigned short year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  Core.Stamp().GetMeasureDate(kind, slot, &year, &month, &day);
  Core.Stamp().GetMeasureTime(kind, slot, &hour, &minute, &second);
  // A slot with a date has a time, also in the first hour of the day.
  if (year == 0)
    return std::nullopt;
  return TPrintedMoment{
      DatePicture::Recode(CLocale::Format("%04d%02d%02d", year, month, day), "YYYYMMDD", Core.Stamp().GetDateFormatStr()),
      DatePicture::Recode(CLocale::Format("%02d%02d%02d", hour, minute, second), "HHMMSS",
                          Core.Stamp().GetTimeFormatStr())};
}

std::optional<TPrintedMoment> TTestPrintout::ActualMoment() const {
  const short actual = Core.TrialOrder()[0];
  return actual > 0 ? SlotMoment(Core.GetShownKind(), static_cast<short>(actual - 1)) : std::nullopt;
}

PrintedTables::TTitleTexts TTestPrintout::TitleTexts() const {
  // The date and time of a slot: of the first kind that has one; an
  // undated slot prints no date, not the date's picture.
  const auto momentOf = [&](short slot) {
    for (const short mode : MeasureModes)
      if (std::optional<TPrintedMoment> moment = SlotMoment(mode, slot))
        return *moment;
    return TPrintedMoment{};
  };
  PrintedTables::TTitleTexts title;
  title.BtpsLine = BtpsLine;
  const auto set = [&momentOf](short slot, std::string& date, std::string& time) {
    const TPrintedMoment moment = momentOf(slot);
    date = moment.Date;
    time = moment.Time;
  };
  if (Provocation) {
    set(0, title.Date1, title.Time1);
    set(1, title.Date2, title.Time2);
    set(2, title.Date3, title.Time3);
  } else {
    set(static_cast<short>(Core.TrialOrder()[0] - 1), title.Date1, title.Time1);
    set(3, title.Date2, title.Time2);
  }
  return title;
}

int TTestPrintout::CalculateMeasureHeight(TPrintCanvas& canvas, int pageHeight, int startY) {
  BlockPage.fill(1);
  PageCount = 1;
  GraphHeight1 = GraphHeight2 = 0;
  const short mode = Core.GetShownKind();
  int h = PrintedTables::TitleHeight;
  // The lines under the tables wait for every printed test's moment.
  TPrintedMoments moments;
  std::array<std::optional<std::string>, StoredKindCount> remarks{};
  for (const short kind : StoredKinds) {
    ChangeShownKind(kind, 0);
    if (!TablePrinted(kind) || (Provocation && !KindPresentation(kind).PrintedInProvocation()))
      continue;
    h += PrintedTables::TableHeight(CurrentTable());
    if (Provocation)
      continue;
    moments.Note(kind, ActualMoment());
    remarks[StoredIndex(kind)] = CurrentTableRemark();
  }
  for (const short kind : StoredKinds)
    if (const std::optional<std::string>& remark = remarks[StoredIndex(kind)])
      h += PrintedTables::RemarkHeight(moments.Remark(Texts, kind, *remark));
  h += Provocation ? PrintedTables::ProvocationStepsHeightOf(Steps) : PrintedTables::DiagnosisHeight(canvas, Notes);
  TextHeight = h;

  GraphPrinted.fill(false);
  bool any = false;
  for (const short kind : StoredKinds) {
    ChangeShownKind(kind, 1);
    if (HaveToDraw() && Selected(PartOf(kind).GraphEntry) && KindIncluded(kind)) {
      if (!any)
        h += ReportLayout::GraphGap;
      any = true;
      GraphPrinted[PartOf(kind).Block] = true;
    }
  }
  FvcBesideVolume = ReportLayout::FvcBesideVolume(GraphPrinted);
  if (any) {
    const ReportLayout::TReportKind kind = ReportLayout::CalculateKindOfReport(
        {GraphPrinted, Selected(SecondPlethyEntry), FvcBesideVolume}, pageHeight, h + startY);
    GraphHeight1 = kind.GraphHeight1;
    GraphHeight2 = kind.GraphHeight2;
    PageCount = kind.PageCount;
    BlockPage = kind.BlockPage;
  }
  h += GraphHeight1 + GraphHeight2;
  ChangeShownKind(mode, 0);
  for (std::size_t b = 0; b < GraphPrinted.size(); ++b)
    if (GraphPrinted[b] && BlockPage[b] == 2) {
      h += 41;
      break;
    }
  return h;
}

void TTestPrintout::PrintMeasure(TPrintCanvas& canvas, short page) {
  // A page goes through the kinds and leaves the window in the kind and
  // trial it found, as the layout does: a second run over the same report
  // (the preview's print button) starts where the first did, the test's
  // date and time included.
  const short mode = Core.GetShownKind();
  LegendDue = page == 1 || LegendDue;
  SendProgress();
  if (page == 1)
    PrintText(canvas);
  PrintGraphs(canvas, page);
  ChangeShownKind(mode, 0);
}

void TTestPrintout::PrintText(TPrintCanvas& canvas) {
  SendProgress();
  PrintedTables::TTitleTexts title = TitleTexts();
  title.Previous = false;
  TPrintedMoments moments;
  for (const short kind : StoredKinds) {
    if (Provocation)
      break;
    ChangeShownKind(kind, 0);
    if (!TablePrinted(kind))
      continue;
    title.Previous = title.Previous || CurrentTable().PreHasResult;
    moments.Note(kind, ActualMoment());
  }
  if (Provocation)
    PrintedTables::DrawProvocationTitle(canvas, Texts, title, Steps.SecondStage);
  else
    PrintedTables::DrawPrePostTitle(canvas, Texts, title);
  SendProgress();
  short rows = 0;
  for (const short kind : StoredKinds) {
    ChangeShownKind(kind, 0);
    if (!TablePrinted(kind))
      continue;
    if (!Provocation) {
      PrintedTables::DrawPrePostTable(canvas, CurrentTable(), rows, title.Previous);
      PrintedTables::DrawRemark(canvas, moments.Remark(Texts, kind, CurrentTableRemark()));
    } else if (KindPresentation(kind).PrintedInProvocation())
      PrintedTables::DrawProvocationTable(canvas, CurrentTable(), Steps.SecondStage, rows);
  }
  SendProgress();
  if (Provocation)
    PrintedTables::DrawProvocationSteps(canvas, Texts, Steps, rows);
  else
    PrintedTables::WriteDiagnosis(canvas, Texts, Notes, PrintedTables::NotesSplit,
                                  PrintedTables::TableRight(title.Previous || Notes.PreSet));
}

void TTestPrintout::PrintGraphs(TPrintCanvas& canvas, short page) {
  int graphTop = canvas.PrintY;
  if (Curves)
    Curves->SaveScreenState();
  std::array<bool, ReportLayout::BlockCount> onPage{};
  for (std::size_t b = 0; b < onPage.size(); ++b)
    onPage[b] = GraphPrinted[b] && BlockPage[b] == page;
  bool first = true;
  for (const short kind : StoredKinds) {
    const TKindPresentation& presentation = KindPresentation(kind);
    const TBlock block = presentation.PrintedPart().Block;
    if (BlockPage[block] != page || !KindIncluded(kind))
      continue;
    ChangeShownKind(kind, 1);
    if (!HaveToDraw() || !Selected(PartOf(kind).GraphEntry))
      continue;
    if (first) {
      canvas.PrintY += ReportLayout::GraphGap;
      graphTop = canvas.PrintY;
      first = false;
    }
    if (Curves)
      Curves->CalculatePrintZoom(kind, Provocation, Selected(UpperLimitEntry));
    bool underShutter = false;
    if (const auto placed = presentation.Placement(onPage, FvcBesideVolume)) {
      canvas.PrintY = graphTop + placed->Top;
      underShutter = placed->UnderShutter;
    }
    if (Curves)
      Curves->DrawAxes(canvas, kind, SecondDiagram(kind));
    DrawGraph(canvas, kind, underShutter);
    if (!presentation.OthersStandBeside(FvcBesideVolume))
      canvas.PrintY += presentation.PrintedHeight(FvcBesideVolume);
  }
  // The legend once the page's curves are known: a previous test's line
  // only when one was drawn.
  if (LegendAt) {
    Legend(canvas, *LegendAt);
    LegendAt.reset();
  }
  SendProgress();
  canvas.PrintY = graphTop;
  if (Curves)
    Curves->RestoreScreenState();
  canvas.PrintY += page == 1 ? GraphHeight1 : page == 2 ? GraphHeight2 : 0;
}

void TTestPrintout::Legend(TPrintCanvas& canvas, int y) {
  const auto sample = [&](int row, int x, int length, int pen, int dash, int period) {
    const int ly = y + 9 * row + 4;
    if (!DottedLines || dash == 0) {
      canvas.Line(x, ly, x + length, ly, 1, PenColour(pen));
      return;
    }
    for (int dx = 0; dx < length; dx += period)
      canvas.Line(x + dx, ly, x + std::min(dx + dash, length), ly, 1, PenColour(pen));
  };
  const auto label = [&](int row, std::string_view text) {
    canvas.Text(text, TPrintCanvas::Left, y + 9 * row, TPrintCanvas::Right, y + 9 * row + 9, TTextAlign::Right);
  };
  if (!Provocation) {
    label(0, "Act. ");
    sample(0, 681, 20, FirstCurvePen, 0, 0);
    if (PreviousDrawn) {
      label(1, "Pre. ");
      sample(1, 681, 20, ThirdCurvePen, 2, 4);
    }
    return;
  }
  label(0, "Act. ");
  sample(0, 621, 60, FirstCurvePen, 0, 0);
  label(1, "Prov. ");
  sample(1, 621, 60, ThirdCurvePen, 5, 10);
  if (Steps.SecondStage) {
    label(2, Texts.LoadStringA(299).substr(0, 3) + ". ");
    sample(2, 621, 60, SecondCurvePen, 10, 25);
  }
}

bool TTestPrintout::SecondDiagram(short kind) const {
  return KindPresentation(kind).SecondDiagram(FvcBesideVolume, Selected(SecondPlethyEntry));
}

void TTestPrintout::DrawGraph(TPrintCanvas& canvas, short kind, bool underShutter) {
  if (LegendDue) {
    LegendAt = Provocation ? canvas.PrintY - 32 : canvas.PrintY - 18 - (underShutter ? 226 : 0);
    PreviousDrawn = false;
    LegendDue = false;
  }
  const int top = Provocation ? canvas.PrintY - 21 : canvas.PrintY - 22;
  const int bottom = Provocation ? canvas.PrintY : canvas.PrintY - 11;
  const bool beside = SecondDiagram(kind);
  // A title under the block's top stands on a line of its own, one text
  // line high.
  for (const TPrintedTitle& title : KindPresentation(kind).Titles(beside))
    if (title.Below)
      canvas.Text(Texts.LoadStringA(title.Text), title.Left, canvas.PrintY + *title.Below, title.Right,
                  canvas.PrintY + *title.Below + 11, TTextAlign::Left);
    else
      canvas.Text(Texts.LoadStringA(title.Text), title.Left, top, title.Right, bottom, TTextAlign::Left);
  if (!Curves)
    return;
  const bool whole = Selected(WholeFvcEntry);
  if (Provocation) {
    const int pens[3] = {FirstCurvePen, ThirdCurvePen, SecondCurvePen};
    for (short slot = 0; slot < (Steps.SecondStage ? 3 : 2); ++slot) {
      SendProgress();
      Curves->DrawSlot(canvas, kind, slot, pens[slot], DottedLines && slot > 0, whole, beside);
    }
    return;
  }
  SendProgress();
  const short actual = static_cast<short>(std::as_const(Core).TrialSet().ActualSlot());
  Curves->DrawSlot(canvas, kind, actual, FirstCurvePen, false, whole, beside);
  SendProgress();
  Curves->DrawSlot(canvas, kind, 3, ThirdCurvePen, DottedLines, whole, beside);
  const TKindTrials* const trials = Core.TrialSet().Recorded(kind);
  PreviousDrawn = PreviousDrawn || (trials && trials->HoldsResult(TKindTrials::PreviousSlot));
}
