// Saves on the database server whose answer to COMMIT is lost: the link to
// the server breaks after the COMMIT left, and the server answers again
// at once or only later. Each set of results is one examination, and the
// program says so, however often Save is pressed.

#include "records/tests/RecordsFixture.h"

#include "platform/dbkit/Engine.h"
#include "platform/dbkit/ServerSettings.h"
#include "testing/CommitCutProxy.h"
#include "testing/TestDatabase.h"
#include "testing/TestServer.h"

#include "common/ProvocationSeries.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace {

constexpr int OutcomeUnknownText = 8031;
constexpr int WereStoredText = 9625;
constexpr const char* IdentityStatement = "halvetra_saves (identity)";

class ServerLostAnswer : public TRecordsFixture {
protected:
  void SetUp() override {
    RequireTestServer();
    if (IsSkipped() || HasFatalFailure())
      return;
    Server = std::make_unique<TTestServerFolder>();
    Proxy = std::make_unique<TCommitCutProxy>();
    Tables.Close();
    for (const TMeasureTables::TTable& table : TMeasureTables::Tables) {
      std::uint32_t cursor = 0;
      ASSERT_EQ(OpenTestDatabase(Server->Location(), table.File, &Texts())->CreateTable(cursor, table.Kind, ""), 0);
    }
    for (std::size_t i = 0; i < TMeasureTables::Tables.size(); ++i)
      ASSERT_TRUE(Tables.Open(i, &Texts(), Server->Location(), Proxy->Settings(), [] {}));
  }
  void TearDown() override { Tables.Close(); }

  std::string Rows(std::string_view table) const {
    return ServerQuery("SELECT count(*) FROM \"" + ServerFolder::Name(Server->Location()) + "\".\"" +
                       std::string(table) + "\"");
  }
  std::vector<std::string> TakeTexts() {
    std::vector<std::string> texts;
    for (const TUserMessage& message : Sink.Messages)
      texts.push_back(message.Text);
    Sink.Messages.clear();
    return texts;
  }
  static bool Says(const std::vector<std::string>& texts, const std::string& text) {
    for (const std::string& said : texts)
      if (said.find(text) != std::string::npos)
        return true;
    return false;
  }

  std::unique_ptr<TTestServerFolder> Server;
  std::unique_ptr<TCommitCutProxy> Proxy;
};

// The link breaks after the COMMIT left and the server is down from then
// on: the save says the server did not confirm it and keeps the results
// unsaved (a provocation keeps its stages); the next Save, with the server
// back, finds them stored, says "The results were stored." and stores
// nothing again.
TEST_F(ServerLostAnswer, ResultsWhoseSaveWasNotConfirmedAreFoundStoredByTheNextSave) {
  struct TCase {
    const char* Name;
    const char* TestTable;
    const char* Rows;  // of the test table, once stored
    std::function<void()> Measure;
    std::function<short()> Save;
    std::function<bool()> Unsaved;  // none for a series, whose stages stay
  };
  TProvocationSeries series;
  series.Steps = {{"", 0.0f, 0.0f, false, {3.0f, 0.0f, 0.0f}, {}}, {"2.5", 0.1f, 0.1f, false, {2.5f, 0.0f, 0.0f}, {}}};
  const TClockReading filed{2026, 12, 11, 9, 0, 0};
  const TCase cases[] = {
      {"a measurement", "fvc.db", "1", [this] { TRecordsFixture::Measure(MEASURE_FVC, 3.0f, 40); },
       [this] { return Store.SaveMeasurement(); }, [this] { return Window.State().NewResult[MEASURE_FVC]; }},
      {"an audiogram", "audio.db", "1",
       [this] {
         Windows.AudioOpen = true;
         Windows.AudioWindow.State().NewAudiogram = true;
         Windows.AudioWindow.Tables[2][0] = 35;
       },
       [this] { return Store.SaveAudiogram(); }, [this] { return Windows.AudioWindow.State().NewAudiogram; }},
      {"a provocation series", "fvc.db", "3",
       [this] {
         // The baseline and the provoked stage filed, as the provocation files them.
         Windows.ProvocationOpen = true;
         for (const int set : {0, 1}) {
           TRecordsFixture::Measure(MEASURE_FVC, set == 0 ? 3.0f : 2.5f, 40);
           ASSERT_TRUE(WorkFiles.WriteMeasureFile(Window, MEASURE_FVC));
           std::filesystem::rename(WorkFiles.WorkFile(MEASURE_FVC), WorkFiles.StageFile(set, MEASURE_FVC));
         }
         Window.State().NewResult = {};
       },
       [&] { return Store.SaveProvocationSeries({{8, filed, 0}, {16, filed, 1}}, series); }, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Measure();
    Proxy->CutNextCommit(IdentityStatement, true);
    EXPECT_EQ(c.Save(), DbResult::SaveOutcomeUnknown);
    EXPECT_TRUE(!c.Unsaved || c.Unsaved()) << "kept as unsaved";
    std::vector<std::string> said = TakeTexts();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(Says(said, Texts().Format(OutcomeUnknownText, {"meet.db"}))) << said.front();
    EXPECT_EQ(Rows(c.TestTable), c.Rows) << "the server had kept it";

    // Save while the server is still down: it cannot be asked, and nothing
    // is stored.
    EXPECT_NE(c.Save(), 0);
    EXPECT_TRUE(!c.Unsaved || c.Unsaved());
    EXPECT_FALSE(TakeTexts().empty()) << "the failure is told";

    Proxy->SetDown(false);
    EXPECT_EQ(c.Save(), 0);
    EXPECT_TRUE(!c.Unsaved || !c.Unsaved());
    said = TakeTexts();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said.front(), Texts().LoadStringA(WereStoredText));
    EXPECT_EQ(Rows(c.TestTable), c.Rows) << "stored once";
    if (c.Unsaved) {
      EXPECT_EQ(c.Save(), 0) << "nothing new";
      EXPECT_EQ(Rows(c.TestTable), c.Rows);
    }
    TakeTexts();
  }
  EXPECT_EQ(Rows("meet.db"), "4") << "one examination each, the series' two stages two";
  EXPECT_EQ(Proxy->Cuts(), 3);
}

// The server answers again at once: the save finds its examination kept
// and counts as stored; the next Save stores nothing again.
TEST_F(ServerLostAnswer, AMeasurementWhoseAnswerWasLostIsStoredOnce) {
  Measure(MEASURE_FVC, 3.0f, 40);
  Proxy->CutNextCommit(IdentityStatement);
  EXPECT_EQ(Store.SaveMeasurement(), 0);
  EXPECT_EQ(Proxy->Cuts(), 1);
  EXPECT_FALSE(Window.State().NewResult[MEASURE_FVC]);
  EXPECT_TRUE(TakeTexts().empty());
  EXPECT_EQ(Store.SaveMeasurement(), 0);
  EXPECT_EQ(Rows("meet.db"), "1");
  EXPECT_EQ(Rows("fvc.db"), "1");
}

// A new trial measured while the first save's outcome was unknown: the
// first trial is found stored, the new one is stored as a test of its own.
TEST_F(ServerLostAnswer, ATrialMeasuredAfterAnUnconfirmedSaveIsStoredBesideTheKeptOne) {
  Measure(MEASURE_FVC, 3.0f, 40);
  Proxy->CutNextCommit(IdentityStatement, true);
  EXPECT_EQ(Store.SaveMeasurement(), DbResult::SaveOutcomeUnknown);
  TakeTexts();
  Proxy->SetDown(false);
  Measure(MEASURE_FVC, 3.4f, 40);
  EXPECT_EQ(Store.SaveMeasurement(), 0);
  EXPECT_FALSE(Window.State().NewResult[MEASURE_FVC]);
  EXPECT_TRUE(TakeTexts().empty()) << "the new trial was stored, not found";
  EXPECT_EQ(Rows("fvc.db"), "2");
  EXPECT_EQ(Rows("meet.db"), "2") << "a kind saved again starts an examination";
}

}  // namespace
