// What only the server store has: how its tables look to the server's own
// tools, values bound rather than written into statements, a folder that
// is missing.

#include "platform/dbkit/ServerConnection.h"
#include "platform/dbkit/tests/EngineTestSupport.h"
#include "testing/TestServer.h"

#include <QDeadlineTimer>

#include <array>
#include <csignal>

namespace {

using TServerStoreTest = TEngineTest;

TEST_F(TServerStoreTest, PlaceholdersAreNumberedOutsideQuotedTexts) {
  const std::pair<const char*, const char*> cases[] = {
      {"SELECT a FROM t WHERE (b, key) > (?, ?)", "SELECT a FROM t WHERE (b, key) > ($1, $2)"},
      {"SELECT '?' , \"a?\" FROM t WHERE x = ?", "SELECT '?' , \"a?\" FROM t WHERE x = $1"},
      {"INSERT INTO t (a) VALUES (?) RETURNING key", "INSERT INTO t (a) VALUES ($1) RETURNING key"},
  };
  for (const auto& [engine, server] : cases)
    EXPECT_EQ(ServerPlaceholders(engine), server);
  EXPECT_EQ(ServerIdentifier("na\"mes.db"), "\"na\"\"mes.db\"");
  EXPECT_EQ(ServerText(TSqlBlob{std::string("\x00\xff", 2)}), "\\x00ff");
  EXPECT_EQ(ServerText(0.1), "0.10000000000000001");
}

TEST_F(TServerStoreTest, ANameThatLooksLikeSqlIsStoredAsItIs) {
  auto names = Table("names.db", TableKind::Names);
  const std::string hostile = "x'); DROP TABLE \"names.db\"; --";
  PatientRecordType patient = Patient(hostile, "1");
  ASSERT_EQ(names->AddPatientRecord(patient, 1), 0);
  EXPECT_EQ(names->Search(SearchEqual, 1, hostile), 0);
  PatientRecordType read;
  ASSERT_EQ(names->GetData(read), 0);
  EXPECT_EQ(FieldText(read.Name), hostile);
}

TEST_F(TServerStoreTest, AFolderTheServerLacksIsNamed) {
  TEngine engine;
  engine.SetMessages(&Texts);
  engine.SetFolder("server:no-such-folder-here");
  std::uint32_t database = 0;
  EXPECT_EQ(engine.OpenDB(database), DbResult::NoSuchTable);
  const auto messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].Text.find("does not exist on"), std::string::npos) << messages[0].Text;
}

TEST_F(TServerStoreTest, TheNetworkFolderIsTheServersOnceItAnswers) {
  TEngine engine;
  engine.SetMessages(&Texts);
  engine.SetServer(TestServerSettings());
  std::string folder;
  ASSERT_EQ(engine.GetNetDir(folder), 0);
  EXPECT_EQ(folder, "server:");
}

TEST_F(TServerStoreTest, TheServersSettingsKeepNoPasswordAndBoundTheirTimeout) {
  Folder.Write("Halvetra.ini", "[Server]\nHost=db.lab\nPort=5433\nDatabase=lung\nUser=halvetra\nSslMode=require\n"
                               "ConnectTimeout=0\nPassword=secret\n");
  const TServerSettings settings = TServerSettings::Read((Folder / "Halvetra.ini").string());
  EXPECT_EQ(settings.Describe(), "db.lab:5433/lung");
  EXPECT_EQ(settings.ConnectTimeoutS, 1) << "0 would wait for ever";
  for (const auto& [key, value] : settings.ConnectionKeys())
    EXPECT_NE(key, "password");
  const auto keys = settings.ConnectionKeys();
  EXPECT_NE(std::find(keys.begin(), keys.end(), std::pair<std::string, std::string>{"sslmode", "require"}), keys.end());
  EXPECT_EQ(ServerFolder::Name("server:DATABASE\\Data\\"), "database/data");
}

// The link's times: the defaults a lab gets, values a lab may set, and
// values no link can have, each named and replaced by its default.
TEST_F(TServerStoreTest, TheLinksTimesAreReadWithinBoundsAndABadOneIsNamed) {
  struct TCase {
    const char* Keys;
    std::array<const char*, 4> Libpq;  // keepalives_idle, _interval, _count, tcp_user_timeout
    int AnswerMs;
    std::vector<std::string> Replaced;
  };
  const TCase cases[] = {
      {"", {"10", "5", "3", "15000"}, 5000, {}},
      {"KeepalivesIdle=30\nKeepalivesInterval=2\nKeepalivesCount=5\nTcpUserTimeout=20000\nAnswerTimeout=0.2\n",
       {"30", "2", "5", "20000"}, 200, {}},
      {"KeepalivesIdle=0\nKeepalivesCount=1.5\nTcpUserTimeout=abc\nAnswerTimeout=-1\n",
       {"10", "5", "3", "15000"}, 5000, {"KeepalivesIdle", "KeepalivesCount", "TcpUserTimeout", "AnswerTimeout"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Keys);
    Folder.Write("Halvetra.ini", std::string("[Server]\nHost=db.lab\nConnectTimeout=7\n") + c.Keys);
    const TServerSettings settings = TServerSettings::Read((Folder / "Halvetra.ini").string());
    const auto keys = settings.ConnectionKeys();
    const auto value = [&keys](const std::string& name) {
      for (const auto& [key, text] : keys)
        if (key == name)
          return text;
      return std::string("(none)");
    };
    EXPECT_EQ(value("keepalives"), "1");
    EXPECT_EQ(value("keepalives_idle"), c.Libpq[0]);
    EXPECT_EQ(value("keepalives_interval"), c.Libpq[1]);
    EXPECT_EQ(value("keepalives_count"), c.Libpq[2]);
    EXPECT_EQ(value("tcp_user_timeout"), c.Libpq[3]);
    EXPECT_EQ(value("connect_timeout"), "7");
    EXPECT_EQ(settings.AnswerTimeoutMs, c.AnswerMs);
    std::vector<std::string> replaced;
    for (const TReplacedSetting& setting : settings.Replaced)
      replaced.push_back(setting.Key);
    EXPECT_EQ(replaced, c.Replaced);
  }
}

TEST_F(TServerStoreTest, KeysAreNotGivenAgainAfterTheHighestRowIsDeleted) {
  auto names = Table("names.db", TableKind::Names);
  PatientRecordType first = Patient("Első", "1"), second = Patient("Második", "2");
  ASSERT_EQ(names->AddPatientRecord(first, 1), 0);
  ASSERT_EQ(names->AddPatientRecord(second, 1), 0);
  ASSERT_EQ(names->Search(SearchEqual, 1, std::string("Második")), 0);
  ASSERT_EQ(names->DeleteRec(), 0);
  PatientRecordType third = Patient("Harmadik", "3");
  ASSERT_EQ(names->AddPatientRecord(third, 1), 0);
  EXPECT_GT(third.Key, second.Key);
}

// A workstation killed in the middle of its save, 20 times at different
// steps: the server rolls each save back and drops the workstation's
// locks, so every examination is whole (its FVC row with it) or absent,
// and the patient it had locked is free again.
TEST_F(TServerStoreTest, AProgramKilledMidSaveLeavesEveryExaminationWholeOrAbsentAndNoLock) {
  {
    auto names = Table("names.db", TableKind::Names);
    PatientRecordType patient = Patient("Kovács Éva", "1");
    ASSERT_EQ(names->AddPatientRecord(patient, 1), 0);
    Table("meet.db", TableKind::Meet);
    Table("fvc.db", TableKind::Fvc);
  }
  const std::vector<float> values(TestRow::FvcValues, 4.25f);
  const std::vector<float> curve = FlowCurve(300);
  int committed = 0;
  for (int round = 0; round < 20; ++round) {
    // 'M': the examination's row is written; 'F': its FVC row too; 'C':
    // committed. Rounds 0, 5, 10 ... run to the end.
    const char killAt = round % 5 == 0 ? 0 : round % 2 ? 'M' : 'F';
    TChild child([&, round](TChild& self) {
      auto names = Engine("names.db"), meets = Engine("meet.db"), fvc = Engine("fvc.db");
      std::uint32_t cursor = 0;
      if (names->GetTable(cursor) || meets->GetTable(cursor) || fvc->GetTable(cursor))
        return 1;
      if (names->GoTop() || names->LockRecord(1))
        return 2;
      MeetRecordType meet = Meet(1, "2024.03." + std::to_string(10 + round) + ".", "10:00:00");
      if (meets->BeginTransaction() || meets->AddMeetRecord(meet, 1))
        return 3;
      self.Tell('M');
      if (self.AwaitParent() != 'G')
        return 4;
      if (fvc->AddSpiroRecord(values, values, values, TestRow::FvcValues, curve, static_cast<long>(curve.size()),
                              meet.MeetKey, 1))
        return 5;
      self.Tell('F');
      if (self.AwaitParent() != 'G')
        return 6;
      if (meets->CommitTransaction())
        return 7;
      self.Tell('C');
      self.AwaitParent();
      return 0;
    });
    for (const char step : {'M', 'F', 'C'}) {
      ASSERT_EQ(child.AwaitChild(), step) << "round " << round;
      if (step == killAt || step == 'C')
        break;
      child.Answer('G');
    }
    child.Kill();
    EXPECT_EQ(child.Wait(), -SIGKILL);
    if (!killAt)
      ++committed;

    // What the server kept: whole examinations only, the patient free.
    auto names = Table("names.db"), meets = Table("meet.db"), fvc = Table("fvc.db");
    long meetRows = -1, fvcRows = -1;
    ASSERT_EQ(meets->GetNumberOfRecords(meetRows), 0);
    ASSERT_EQ(fvc->GetNumberOfRecords(fvcRows), 0);
    EXPECT_EQ(meetRows, committed) << "round " << round;
    EXPECT_EQ(fvcRows, committed) << "round " << round;
    ASSERT_EQ(names->GoTop(), 0);
    // Free as soon as the server has seen the killed program's link close.
    short relocked = names->LockRecord(1);
    for (const QDeadlineTimer patience(10000); relocked == DbResult::RecordLocked && !patience.hasExpired();)
      relocked = names->LockRecord(1);
    EXPECT_EQ(relocked, 0) << "round " << round;
    EXPECT_EQ(names->UnLockRecord(), 0);
  }
  EXPECT_EQ(committed, 4);
}

// A walk held for reading steps through rows fetched in batches; it must
// meet every row once, in the order a walk row by row meets them, across
// the batches' seams and in both directions.
TEST_F(TServerStoreTest, AHeldWalkOverManyBatchesMeetsTheRowsOfAWalkRowByRow) {
  auto names = Table("names.db", TableKind::Names);
  constexpr int Count = 300;  // more than two batches
  for (int i = 0; i < Count; ++i) {
    const int n = (i * 7) % Count;
    PatientRecordType patient = Patient("P" + std::to_string(1000 + n), std::to_string(n));
    ASSERT_EQ(names->AddPatientRecord(patient, 1), 0);
  }
  const auto walk = [&](bool forward) {
    std::vector<std::string> seen;
    EXPECT_EQ(forward ? names->GoTop(0) : names->GoBottom(0), 0);
    for (;;) {
      PatientRecordType read;
      EXPECT_EQ(names->GetData(read), 0);
      seen.push_back(FieldText(read.Name));
      const short step = forward ? names->GetNextRec() : names->GetPrevRec();
      if (step != 0) {
        EXPECT_EQ(step, forward ? DbResult::EndOfTable : DbResult::BeginOfTable);
        return seen;
      }
    }
  };
  const std::vector<std::string> rowByRow = walk(true);
  ASSERT_EQ(rowByRow.size(), static_cast<std::size_t>(Count));
  const std::shared_ptr<void> holder = names->HoldForReading();
  EXPECT_EQ(walk(true), rowByRow);
  std::vector<std::string> backward = walk(false);
  std::reverse(backward.begin(), backward.end());
  EXPECT_EQ(backward, rowByRow);
}

// Another workstation deletes every row while a walk is held: the walk
// finishes on the rows as they stood when it began; the next walk sees the
// table as it is.
TEST_F(TServerStoreTest, AHeldWalkSeesTheTableAsItStoodWhenItBegan) {
  auto names = Table("names.db", TableKind::Names);
  for (const char* name : {"Anna", "Béla", "Csaba"}) {
    PatientRecordType patient = Patient(name, "1");
    ASSERT_EQ(names->AddPatientRecord(patient, 1), 0);
  }
  {
    const std::shared_ptr<void> holder = names->HoldForReading();
    ASSERT_EQ(names->GoTop(0), 0);
    PatientRecordType read;
    ASSERT_EQ(names->GetData(read), 0);
    ServerQuery("DELETE FROM \"" + ServerFolder::Name(ServerTestFolder->Location()) + "\".\"names.db\"");
    int rows = 1;
    while (names->GetNextRec() == 0) {
      ASSERT_EQ(names->GetData(read), 0);
      ++rows;
    }
    EXPECT_EQ(rows, 3);
  }
  long count = -1;
  ASSERT_EQ(names->GetNumberOfRecords(count), 0);
  EXPECT_EQ(count, 0);
}

}  // namespace
