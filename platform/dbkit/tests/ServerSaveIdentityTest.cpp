// A save whose COMMIT answer is lost on the way back: the link breaks after
// the COMMIT left (or just before), with the server up or down afterwards.
// The store finds out what the server kept and never says "nothing kept"
// of a save that is there.

#include "platform/dbkit/ServerSettings.h"
#include "platform/dbkit/tests/EngineTestSupport.h"
#include "testing/CommitCutProxy.h"
#include "testing/TestServer.h"

namespace {

class TServerSaveIdentity : public TEngineTest {
protected:
  void SetUp() override {
    TEngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    Table("meet.db", TableKind::Meet);
    Table("fvc.db", TableKind::Fvc);
  }

  // A table of the test's folder reached through the proxy.
  std::unique_ptr<TEngine> Proxied(std::string_view table) {
    auto engine = std::make_unique<TEngine>();
    engine->SetServer(Proxy.Settings());
    engine->SetFolder(Location());
    engine->SetTableName(table);
    engine->SetMessages(&Texts);
    std::uint32_t database = 0, cursor = 0;
    EXPECT_EQ(engine->OpenDB(database), 0);
    EXPECT_EQ(engine->GetTable(cursor), 0) << table;
    return engine;
  }

  // The rows of a table as the server's administrator counts them.
  std::string Rows(std::string_view table) const {
    return ServerQuery("SELECT count(*) FROM \"" + ServerFolder::Name(Location()) + "\".\"" + std::string(table) +
                       "\"");
  }

  TCommitCutProxy Proxy;
};

TEST_F(TServerSaveIdentity, ASaveWhoseCommitAnswerIsLostIsFoundKeptOrNamedUnknownNeverKeptTwice) {
  struct TCase {
    const char* Name;
    bool CommitReachesServer;
    bool ServerDownAfter;
    short Result;       // of the commit
    const char* Rows;   // examinations kept
    bool Saved;         // what WasSaved answers once the server answers
  };
  const TCase cases[] = {
      {"answer lost, server up", true, false, DbResult::Ok, "1", true},
      {"answer lost, server down", true, true, DbResult::SaveOutcomeUnknown, "1", true},
      {"link broke before the commit", false, false, DbResult::ServerLost, "0", false},
  };
  const std::vector<float> values(TestRow::FvcValues, 3.5f);
  const std::vector<float> curve = FlowCurve(200);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ServerQuery("DELETE FROM \"" + ServerFolder::Name(Location()) + "\".\"meet.db\"");
    ServerQuery("DELETE FROM \"" + ServerFolder::Name(Location()) + "\".\"fvc.db\"");
    // Fresh sessions: the identity's statement is prepared in each.
    auto meets = Proxied("meet.db");
    auto fvc = Proxied("fvc.db");
    const std::string identity = std::string("save-") + c.Name;
    Proxy.CutNextCommit("halvetra_saves (identity)", c.ServerDownAfter, c.CommitReachesServer);
    const int cutsBefore = Proxy.Cuts();

    ASSERT_EQ(meets->BeginTransaction(identity), 0);
    MeetRecordType meet = Meet(1, "2025.01.20.", "09:30:00");
    ASSERT_EQ(meets->AddMeetRecord(meet, 1), 0);
    ASSERT_EQ(fvc->AddSpiroRecord(values, values, values, TestRow::FvcValues, curve,
                                  static_cast<long>(curve.size()), meet.MeetKey, 1),
              0);
    EXPECT_EQ(meets->CommitTransaction(), c.Result);
    EXPECT_EQ(Proxy.Cuts(), cutsBefore + 1) << "the proxy cut the commit";
    const auto messages = TakeMessages();
    if (c.Result == DbResult::Ok) {
      EXPECT_TRUE(messages.empty()) << messages.front().Text;
    } else {
      ASSERT_EQ(messages.size(), 1u);
      const std::string said = messages.front().Text;
      const int text = c.Result == DbResult::SaveOutcomeUnknown ? 8031 : 8027;
      EXPECT_NE(said.find(Texts.Format(text, {"meet.db"})), std::string::npos) << said;
    }
    EXPECT_EQ(Rows("meet.db"), c.Rows);
    EXPECT_EQ(Rows("fvc.db"), c.Rows);

    Proxy.SetDown(false);
    bool saved = !c.Saved;
    EXPECT_EQ(meets->WasSaved(identity, saved), 0);
    EXPECT_EQ(saved, c.Saved);
    bool other = true;
    EXPECT_EQ(meets->WasSaved("never-used", other), 0);
    EXPECT_FALSE(other);
  }
}

}  // namespace
