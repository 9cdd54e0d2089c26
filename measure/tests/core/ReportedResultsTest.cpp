// What a test reports from its trials, as the window's list, its printed
// and exported table and the provocation's step read it; and, in words,
// the trials the standards do not accept. The values are worked by hand
// from the standards' wording: ATS/ERS 2019 for the FVC (the largest FVC
// and FEV1, the flows of the best test), ATS/ERS 2017 for the diffusion
// manoeuvre's inspired volume.

#include "measure/tests/MeasureCoreFixture.h"

#include "measure/report/SpiroExport.h"
#include "measure/results/ParamList.h"
#include "platform/portkit/diffusion/DfcParameters.h"
#include "platform/portkit/plethysmography/Trial.h"
#include "platform/portkit/spirometry/FvcParameters.h"
#include "platform/portkit/spirometry/VcParameters.h"

#include <algorithm>
#include <sstream>

namespace {

namespace sp = spirometry;
namespace df = diffusion;
namespace pl = plethysmography;

class ReportedResults : public MeasureCoreTest {
protected:
  ReportedResults() { Core.CreateParamList(0, 1.0f); }

  std::vector<std::string> Listed(short kind) {
    Core.Commands().SetShownKind(kind);
    Core.TrialSlots().SearchTheBest(kind);
    Core.Tables().UpdateParamListBox();
    return Core.GetParamList()->GetLines();
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // Two box trials of TGV 3.18 L: the first whole (TLC 5.91 L, RV 1.52 L,
  // sGaw 2.0), the second with the larger sGaw 2.4 and an RV of `cutRv`.
  void WholeAndIncompleteBoxTrials(float cutRv) {
    auto& whole = Core.Trials(MEASURE_PLETHY).Records[0];
    auto& cut = Core.Trials(MEASURE_PLETHY).Records[1];
    whole[pl::TLC] = 5.91f;
    whole[pl::TGV] = 3.18f;
    whole[pl::RV] = 1.52f;
    whole[pl::sGaw] = 2.0f;
    cut[pl::TGV] = 3.18f;
    cut[pl::RV] = cutRv;
    cut[pl::sGaw] = 2.4f;
  }
  // The list's line of a parameter, its columns split at blanks.
  static std::vector<std::string> Line(const std::vector<std::string>& lines, std::string_view name) {
    for (const std::string& line : lines)
      if (line.rfind(std::string(name) + " ", 0) == 0) {
        std::vector<std::string> cells;
        std::istringstream words(line);
        for (std::string word; words >> word;)
          cells.push_back(word);
        return cells;
      }
    ADD_FAILURE() << name << " is not listed";
    return {};
  }

  void Blow(short slot, float fvc, float fev1, float pef) {
    auto& r = Core.Trials(MEASURE_FVC).Records[static_cast<std::size_t>(slot)];
    r[sp::FVC] = fvc;
    r[sp::FEV_1_0] = fev1;
    r[sp::FEV_1_0_FVC] = fev1 / fvc * 100.0f;
    r[sp::PEF] = pef;
  }
  // A diffusion manoeuvre: its VI, its TLC (VA + the 0.33 L of dead space)
  // and its Klco.
  void Breath(short slot, float vi, float tlc, float klco) {
    auto& r = Core.Trials(MEASURE_DFC).Records[static_cast<std::size_t>(slot)];
    r[df::TLC] = tlc;
    r[df::IVC] = vi;
    r[df::Klco] = klco;
    r[df::Tlco] = klco * (tlc - 0.33f);
  }
};

// Two blows of 4.6/3.3 L and 4.3/3.5 L: the first, with the larger sum
// (7.9 against 7.8), is the best test. Reported: FVC 4.60 (the first's),
// FEV1 3.50 (the second's), PEF 9.10 (the first's), FEV1/FVC 3.5 / 4.6 =
// 76 %; the second column keeps the second blow's own values.
TEST_F(ReportedResults, TheFvcListPrintoutAndProvocationReportTheLargestFvcAndFev1) {
  Blow(0, 4.6f, 3.3f, 9.1f);
  Blow(1, 4.3f, 3.5f, 9.6f);
  const std::vector<std::string> lines = Listed(MEASURE_FVC);
  EXPECT_EQ(Core.TrialSet().TrialOrder, (std::array<short, 3>{1, 2, 0}));
  EXPECT_EQ(Line(lines, "FVC"), (std::vector<std::string>{"FVC", "4.60", "4.30"}));
  EXPECT_EQ(Line(lines, "FEV*1,0"), (std::vector<std::string>{"FEV*1,0", "3.50", "3.50"}));
  EXPECT_EQ(Line(lines, "PEF"), (std::vector<std::string>{"PEF", "9.10", "9.60"}));
  EXPECT_EQ(Line(lines, "FEV*1,0/FVC"), (std::vector<std::string>{"FEV*1,0/FVC", "76", "81"}));

  const ResultCells::TResultTable printed = SpiroExport::CoreTable(Core, MEASURE_FVC, {});
  const auto row = [&](std::size_t parameter) {
    return *std::find_if(printed.Rows.begin(), printed.Rows.end(),
                         [&](const ResultCells::TResultRow& r) { return r.Parameter == static_cast<short>(parameter); });
  };
  EXPECT_FLOAT_EQ(row(sp::FVC).Actual, 4.6f);
  EXPECT_FLOAT_EQ(row(sp::FEV_1_0).Actual, 3.5f);
  EXPECT_FLOAT_EQ(row(sp::PEF).Actual, 9.1f);
  EXPECT_FLOAT_EQ(row(sp::FEV_1_0).Second, 3.5f);

  const TMeasureWindow& window = Core.Contract();
  EXPECT_FLOAT_EQ(window.GetReportedValue(MEASURE_FVC, sp::FEV_1_0), 3.5f);
  EXPECT_FLOAT_EQ(window.GetReportedValue(MEASURE_FVC, sp::FVC), 4.6f);

  // The stored stages of a provocation stand in the slots: each is its
  // own result, nothing of one taken into another.
  Core.ProvocationState().StageView = true;
  Core.TrialSet().TrialOrder = {1, 2, 0};
  EXPECT_FLOAT_EQ(window.GetReportedValue(MEASURE_FVC, sp::FEV_1_0), 3.3f);
  EXPECT_FLOAT_EQ(SpiroExport::CoreTable(Core, MEASURE_FVC, {}).Rows[0].Actual, 4.6f);
}

// A manoeuvre that inspired 3.61 L where the session's largest vital
// capacity is the other's 4.28 L (84 %) is not acceptable: its larger Klco
// does not make it the result, and the list names it. With a slow VC of
// 4.80 L in the session no manoeuvre reaches 90 % (4.28 / 4.80 = 89 %):
// the result says it is not valid.
TEST_F(ReportedResults, AShortDiffusionInspirationIsNamedAndNeverChosenOverAWholeOne) {
  Breath(0, 4.28f, 5.91f, 1.43f);
  Breath(1, 3.61f, 4.96f, 1.44f);
  std::vector<std::string> lines = Listed(MEASURE_DFC);
  EXPECT_EQ(Core.TrialSet().TrialOrder, (std::array<short, 3>{1, 2, 0}));
  EXPECT_FLOAT_EQ(Core.Reported().GetReportedValue(MEASURE_DFC, df::Klco), 1.43f);
  EXPECT_TRUE(Has(lines, "Trial 2: VI 84 % of VC 4.28 L: unacceptable"));
  EXPECT_FALSE(Has(lines, Texts.LoadStringA(9771)));

  Core.Trials(MEASURE_VC).Records[0][sp::IVC] = 4.80f;
  lines = Listed(MEASURE_DFC);
  EXPECT_EQ(Core.TrialSet().TrialOrder, (std::array<short, 3>{2, 1, 0})) << "none acceptable: by Klco";
  EXPECT_TRUE(Has(lines, "Trial 1: VI 89 % of VC 4.80 L: unacceptable"));
  EXPECT_TRUE(Has(lines, "Trial 2: VI 75 % of VC 4.80 L: unacceptable"));
  EXPECT_TRUE(Has(lines, Texts.LoadStringA(9771)));
}

// The session's largest vital capacity grows after the manoeuvres were
// ranked: a slow VC of 4.60 L. The first manoeuvre inspired 3.90 L: 97.5 %
// of the 4.00 L VC known before, 3.90 / 4.60 = 84.8 % now, under 85 % and
// so not acceptable whatever its VA. The second, 4.20 / 4.60 = 91.3 %,
// stays acceptable and becomes the result when the kind is shown again,
// though its Klco is the smaller. Alone, the first leaves no acceptable
// manoeuvre, and the result says so.
TEST_F(ReportedResults, DiffusionTrialsAreJudgedAgainWhenTheSessionsLargestVcGrows) {
  Core.Trials(MEASURE_VC).Records[0][sp::IVC] = 4.00f;
  Breath(0, 3.90f, 5.60f, 1.50f);
  Breath(1, 4.20f, 5.40f, 1.40f);
  std::vector<std::string> lines = Listed(MEASURE_DFC);
  EXPECT_EQ(Core.TrialSet().TrialOrder, (std::array<short, 3>{1, 2, 0}));
  EXPECT_FLOAT_EQ(Core.Reported().GetReportedValue(MEASURE_DFC, df::Klco), 1.50f);

  // A VC trial measured later: the window shows the diffusion test again
  // with the order it kept.
  Core.Commands().SetShownKind(MEASURE_VC);
  Core.Trials(MEASURE_VC).Records[1][sp::IVC] = 4.60f;
  Core.TrialSet().TrialOrder = {1, 2, 0};
  Core.Commands().SetShownKind(MEASURE_DFC);
  Core.Tables().UpdateParamListBox();
  lines = Core.GetParamList()->GetLines();
  EXPECT_EQ(Core.TrialSet().TrialOrder, (std::array<short, 3>{2, 1, 0}));
  EXPECT_FLOAT_EQ(Core.Reported().GetReportedValue(MEASURE_DFC, df::Klco), 1.40f);
  EXPECT_TRUE(Has(lines, "Trial 1: VI 85 % of VC 4.60 L: unacceptable"));
  EXPECT_FALSE(Has(lines, Texts.LoadStringA(9771)));

  Core.Trials(MEASURE_DFC).Records[1] = {};
  Core.Commands().SetShownKind(MEASURE_DFC);
  Core.Tables().UpdateParamListBox();
  EXPECT_EQ(Core.TrialSet().TrialOrder, (std::array<short, 3>{1, 0, 0}));
  EXPECT_TRUE(Has(Core.GetParamList()->GetLines(), Texts.LoadStringA(9771)));
}

// A box trial whose evaluation refused its TLC (its IVC cut by the trial's
// end) is named below the list and never shown first over a whole trial,
// whatever its sGaw; once the slot holds another result the reason is gone.
TEST_F(ReportedResults, ABoxTrialWithoutItsTlcIsNamedAndNotChosenOverAWholeOne) {
  WholeAndIncompleteBoxTrials(1.56f);
  auto& cut = Core.Trials(MEASURE_PLETHY).Records[1];
  TPlethySlot& slot = *Core.PlethysmographState().GetPlethySlot(1);
  slot.TlcRefusal = pl::TlcRefusal::InspirationCut;
  slot.TlcRefusedFor = {3.18f, 1.56f};
  std::vector<std::string> lines = Listed(MEASURE_PLETHY);
  EXPECT_EQ(Core.TrialSet().TrialOrder, (std::array<short, 3>{1, 2, 0}));
  EXPECT_TRUE(Has(lines, "Trial 2: no TLC, IVC cut by trial end"));

  slot.TlcRefusal = pl::TlcRefusal::BelowTgv;
  EXPECT_TRUE(Has(Listed(MEASURE_PLETHY), "Trial 2: no TLC, it lay under TGV"));

  slot.TlcRefusal = pl::TlcRefusal::NoIvc;
  EXPECT_TRUE(Has(Listed(MEASURE_PLETHY), "Trial 2: no TLC, no IVC from a VC trial or its own"));

  cut[pl::RV] = 1.60f;  // another trial's result in the slot
  lines = Listed(MEASURE_PLETHY);
  EXPECT_EQ(Core.TrialSet().TrialOrder, (std::array<short, 3>{2, 1, 0}));
  EXPECT_FALSE(Has(lines, "Trial 2: no TLC, it lay under TGV"));
}

// A box trial that ended before its expiration to RV did has no RV: it is
// named with what ended it and never shown first over a whole trial,
// whatever its sGaw; once the slot holds a trial of another moment, the
// mark is gone.
TEST_F(ReportedResults, ABoxTrialWhoseExpirationWasCutIsNamedWithWhatEndedIt) {
  WholeAndIncompleteBoxTrials(0.0f);
  TTrialMoments& moments = Core.Trials(MEASURE_PLETHY).Moments;
  moments.Dates[1] = {2026, 12, 11};
  moments.Times[1] = {30, 10, 0, 15};
  const TTrialStamp stamp = TTrialStamp::Of(Core.Trials(MEASURE_PLETHY), 1);
  struct Case {
    TTrialEnd end;
    const char* line;
  };
  for (const Case c : {Case{TTrialEnd::Stop, "Trial 2: no RV, the expiration was cut by Stop"},
                       Case{TTrialEnd::OwnEnd, "Trial 2: no RV, the expiration was cut by the trial's end"},
                       Case{TTrialEnd::DoorOpened, "Trial 2: no RV, the expiration was cut by the box's door opening"}}) {
    SCOPED_TRACE(c.line);
    Core.Run().State().ManoeuvreCuts.Record(MEASURE_PLETHY, 1, stamp, TManoeuvreCut{9913, c.end});
    EXPECT_TRUE(Has(Listed(MEASURE_PLETHY), c.line));
    EXPECT_EQ(Core.TrialSet().TrialOrder, (std::array<short, 3>{1, 2, 0}));
  }
  moments.Times[1].Second = 16;  // a trial of another moment in the slot
  EXPECT_FALSE(Has(Listed(MEASURE_PLETHY), "Trial 2: no RV, the expiration was cut by the box's door opening"));
  EXPECT_EQ(Core.TrialSet().TrialOrder, (std::array<short, 3>{2, 1, 0}));
}

}  // namespace
