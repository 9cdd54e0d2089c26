// How many round trips to the database server the index's list and panel,
// the trend's lines and the patient list take: a patient of 1,000
// examinations costs as many as one of 10, a repainted list nothing more,
// and every line comes with its values. These count the calls named here
// on the program's session; the browser's own opening, with the moments
// its lines are named by, is counted in the server's log (BrowserTest.cpp).

#include "patients/MeasureIndex.h"
#include "patients/MeasureTables.h"
#include "patients/PatientTransfer.h"
#include "platform/basekit/Message.h"
#include "platform/dbkit/Engine.h"
#include "records/TrendReader.h"
#include "records/tests/FakeMeasure.h"
#include "records/window/PatientList.h"
#include "testing/RecordingSink.h"
#include "platform/dbkit/ServerSettings.h"
#include "testing/TestServer.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <filesystem>
#include <memory>
#include <tuple>
#include <vector>

namespace {

// A server folder whose patient 7 has `count` examinations, every second
// one with an FVC and a VC row and the others with an FVC row alone, the
// examinations of patient 8 between them. Examination i of patient 7 has
// the FVC values i, i + 1 ... and the VC values i + 10, i + 11 ...
class TServerHistory {
public:
  explicit TServerHistory(int count) {
    Texts.SetSink(&Sink);
    TFolderTables made;
    EXPECT_EQ(made.Open(Server.Location(), &Texts, TFolderTables::TMode::Create, TestServerSettings()), 0);
    made.Close();
    for (std::size_t i = 0; i < TMeasureTables::Tables.size(); ++i)
      EXPECT_TRUE(Tables.Open(i, &Texts, Server.Location(), TestServerSettings(), [] {}));
    // Written as the server's administrator would, at once: examination i
    // on day i after 2000-01-01.
    const std::string folder = "\"" + ServerFolder::Name(Server.Location()) + "\".";
    ServerQuery("INSERT INTO " + folder + "\"meet.db\" (patient_key, date, time, flags, agent, concentration, dose, "
                "note, version, algorithm) SELECT p, to_char(date '2000-01-01' + i, 'YYYY-MM-DD'), '08:0' || p || "
                "':00', CASE WHEN p = 7 AND i % 2 = 0 THEN 3 ELSE 1 END, '', 0, 0, '', '', 0 FROM generate_series(0, " +
                std::to_string(count - 1) + ") AS i, (VALUES (7), (8)) AS patients (p) ORDER BY i, p");
    const std::string lead = "CASE WHEN patient_key = 7 THEN date::date - date '2000-01-01' ELSE 100 END";
    for (const auto& [table, values, offset, flag] :
         {std::tuple{"fvc.db", 19, 0, 1}, std::tuple{"vc.db", 5, 10, 2}}) {
      std::string columns = "meet_key", rows = "key";
      for (const char* array : {"actual", "reference", "rsd"})
        for (int v = 0; v < values; ++v) {
          columns += std::string(", ") + array + "_" + std::to_string(v + 1);
          rows += ", " + lead + " + " + std::to_string(offset + v);
        }
      ServerQuery("INSERT INTO " + folder + "\"" + table + "\" (" + columns + ", curve) SELECT " + rows +
                  ", '\\x0000803f00000040'::bytea FROM " + folder + "\"meet.db\" WHERE flags & " +
                  std::to_string(flag) + " <> 0");
    }
  }
  ~TServerHistory() { Tables.Close(); }

  // The round trips of `read`.
  template <typename TRead>
  std::uint64_t RoundTrips(TRead read) {
    const std::uint64_t before = Index.Meet()->RoundTrips();
    read();
    return Index.Meet()->RoundTrips() - before;
  }

  TRecordingSink Sink;
  TMessage Texts{"English", std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources/lang"};
  TTestServerFolder Server;
  TMeasureTables Tables;
  TMeasureIndex Index{Tables, [] { return 7; }};
  TFakeWindows Windows;

};

struct TCounts {
  std::uint64_t Browser = 0, Trend = 0;
};

// The browser's open: the list and the panel of its first line; the trend
// of every examination of the list, as the trend window reads its lines.
TCounts CountRoundTrips(int examinations) {
  TServerHistory history(examinations);
  TCounts counts;
  std::vector<TMeetRow> rows;
  counts.Browser = history.RoundTrips([&] {
    const std::shared_ptr<void> held = history.Index.HoldForReading();
    rows = history.Index.GetAllMeasure(true);
    if (rows.empty())
      return;
    std::string date = rows[0].Date, time = rows[0].Time;
    MEET_INFORMATION information;
    history.Index.ReadExamination(date, time, &information);
    EXPECT_EQ(information.Flags, MeetFlag::Fvc | (rows.size() % 2 == 1 ? MeetFlag::Vc : 0));
  });
  EXPECT_EQ(rows.size(), static_cast<std::size_t>(examinations));

  history.Windows.TrendWindow.State().Codes = {0, 100, 18, -1, 104};
  counts.Trend = history.RoundTrips([&] {
    const std::shared_ptr<void> held = history.Index.HoldForReading();
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
      TrendReader::FillTrendList(history.Index, history.Windows, row->Date, row->Time, 0);
  });
  const std::vector<TFakeTrend::TLine>& lines = history.Windows.TrendWindow.Lines;
  EXPECT_EQ(lines.size(), static_cast<std::size_t>(examinations));
  // Examination i of patient 7: FVC i, i + 18; VC i + 10, i + 14 on every second.
  for (std::size_t i = 0; i < lines.size(); i += lines.size() / 5 + 1) {
    const float lead = static_cast<float>(i);
    const std::array<float, 5> expected =
        i % 2 == 0 ? std::array<float, 5>{lead, lead + 10, lead + 18, 0, lead + 14}
                   : std::array<float, 5>{lead, 0, lead + 18, 0, 0};
    EXPECT_EQ(lines[i].Actual, expected) << "examination " << i;
    EXPECT_EQ(lines[i].Reference, expected) << "examination " << i;
  }
  return counts;
}

class ServerRoundTrips : public ::testing::Test {
protected:
  void SetUp() override { RequireTestServer(); }
};

TEST_F(ServerRoundTrips, TheBrowserAndTheTrendAskAsOftenForALongHistoryAsForAShortOne) {
  if (IsSkipped() || HasFatalFailure())
    return;
  const TCounts shortHistory = CountRoundTrips(10);
  const TCounts longHistory = CountRoundTrips(1000);
  EXPECT_EQ(longHistory.Browser, shortHistory.Browser);
  EXPECT_EQ(longHistory.Trend, shortHistory.Trend);
  // A handful, whatever the history: the examinations and each kind's
  // values at once, with the look at other workstations' locks of the
  // tables read (asked on the same session as the rows).
  EXPECT_LE(shortHistory.Browser, 4u);
  EXPECT_LE(shortHistory.Trend, 8u);
  RecordProperty("BrowserRoundTrips", static_cast<int>(longHistory.Browser));
  RecordProperty("TrendRoundTrips", static_cast<int>(longHistory.Trend));
}

TEST_F(ServerRoundTrips, ThePatientListAsksOncePerPageHoweverOftenTheViewPaints) {
  if (IsSkipped() || HasFatalFailure())
    return;
  TServerHistory history(10);
  const std::string folder = "\"" + ServerFolder::Name(history.Server.Location()) + "\".";
  ServerQuery("INSERT INTO " + folder + "\"names.db\" (name, identifier, name_key, identifier_key) SELECT "
              "'Patient ' || lpad(i::text, 4, '0'), i::text, 'patient ' || lpad(i::text, 4, '0'), i::text "
              "FROM generate_series(1, 300) AS i");
  TPatientNamesModel names(history.Server.Location(), TestServerSettings(), &history.Texts, nullptr);
  ASSERT_EQ(names.rowCount(), 300);
  // A view of 30 rows painted three times, then scrolled to the end.
  const auto paint = [&names](int first) {
    for (int row = first; row < first + 30; ++row)
      EXPECT_EQ(names.data(names.index(row), Qt::DisplayRole).toString().toStdString(),
                "Patient " + std::string(row < 9 ? "000" : row < 99 ? "00" : "0") + std::to_string(row + 1));
  };
  const std::uint64_t firstPaint = history.RoundTrips([&] { paint(0); });
  EXPECT_EQ(history.RoundTrips([&] {
              paint(0);
              paint(0);
            }),
            0u);
  EXPECT_EQ(history.RoundTrips([&] { paint(270); }), firstPaint);
  EXPECT_LE(firstPaint, 6u);
}

}  // namespace
