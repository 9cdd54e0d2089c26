// The sheet's tables opened on the database server while another
// workstation holds one of them beyond the wait the connection allows
// (a restructure of that table, say): the engine answers "held by another
// user" silently and leaves it to its caller, so the sheet must say why it
// does not open.

#include "patients/MeasureTables.h"
#include "platform/basekit/Message.h"
#include "platform/dbkit/Engine.h"
#include "testing/RecordingSink.h"
#include "testing/TestServer.h"
#include "testing/TestDatabase.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <memory>

namespace {

// Another workstation's session holding a table of a server folder in its
// open transaction until it goes.
class THeldTable {
public:
  THeldTable(const std::string& folder, std::string_view table)
      : Connection(PQconnectdb(("connect_timeout=" + std::to_string(FixtureConnectTimeoutS)).c_str())) {
    Run("BEGIN");
    Run("LOCK TABLE \"" + ServerFolder::Name(folder) + "\".\"" + std::string(table) + "\" IN ACCESS EXCLUSIVE MODE");
  }
  ~THeldTable() {
    Run("ROLLBACK");
    PQfinish(Connection);
  }
  THeldTable(const THeldTable&) = delete;
  THeldTable& operator=(const THeldTable&) = delete;

private:
  void Run(const std::string& sql) {
    PGresult* result = PQexec(Connection, sql.c_str());
    EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << sql << ": " << PQerrorMessage(Connection);
    PQclear(result);
  }
  PGconn* Connection;
};

class HeldTables : public ::testing::Test {
protected:
  HeldTables() : Texts("English", std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources/lang") {
    Texts.SetSink(&Sink);
  }
  void SetUp() override {
    RequireTestServer();
    if (IsSkipped() || HasFatalFailure())
      return;
    Server = std::make_unique<TTestServerFolder>();
    // The examinations and the FVC tests: the first two tables the sheet opens.
    OpenTestDatabase(Server->Location(), "meet.db", &Texts)->CreateTable(Cursor, TableKind::Meet, "");
    OpenTestDatabase(Server->Location(), "fvc.db", &Texts)->CreateTable(Cursor, TableKind::Fvc, "");
  }
  void TearDown() override { Sink.ExpectAllTaken(); }

  TRecordingSink Sink;
  TMessage Texts;
  std::unique_ptr<TTestServerFolder> Server;
  std::uint32_t Cursor = 0;
};

TEST_F(HeldTables, ATestTableHeldByAnotherWorkstationStopsTheSheetWithAMessage) {
  TMeasureTables tables;
  {
    const THeldTable held(Server->Location(), "fvc.db");
    EXPECT_TRUE(tables.Open(0, &Texts, Server->Location(), TestServerSettings(), [] {}));
    EXPECT_FALSE(tables.Open(1, &Texts, Server->Location(), TestServerSettings(), [] {}));
    EXPECT_TRUE(Sink.Take("Another user holds fvc.db."));
  }
  // Once the other workstation lets go, the table opens as ever.
  EXPECT_TRUE(tables.Open(1, &Texts, Server->Location(), TestServerSettings(), [] {}));
}

}  // namespace
