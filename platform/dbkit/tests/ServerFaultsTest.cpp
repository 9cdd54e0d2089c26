// The faults a database server meets on a working day, each on a cluster of
// the test's own: a routine restart and a crash during an edit and during a
// save, a hung server, a server whose connections are all taken; and the
// sessions a workstation keeps.

#include "platform/basekit/Message.h"
#include "platform/dbkit/Engine.h"
#include "platform/dbkit/ServerLocks.h"
#include "platform/dbkit/ServerStore.h"
#include "platform/dbkit/tests/EngineTestSupport.h"
#include "testing/RecordingSink.h"
#include "testing/TestCluster.h"
#include "testing/TestServer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <libpq-fe.h>

#include <chrono>

namespace {

const std::filesystem::path FaultTextsFolder = std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources/lang";

enum class TFault { Restart, Crash };
const char* Named(TFault fault) { return fault == TFault::Restart ? "restart" : "crash"; }

// Answers the late server as a test chooses, and counts the questions.
class TTestWaitPolicy final : public TWaitPolicy {
public:
  TAnswer Late(const TLate& late) override {
    Asked.push_back(late);
    return Asked.size() < static_cast<std::size_t>(WaitsBeforeCancel + 1) ? TAnswer::Wait : TAnswer::Cancel;
  }
  int WaitsBeforeCancel = 0;
  std::vector<TLate> Asked;
};

class TServerFaults : public ::testing::Test {
protected:
  explicit TServerFaults(int maxConnections = 40) : Cluster(maxConnections), Texts("English", FaultTextsFolder) {
    Texts.SetSink(&Sink);
  }
  void SetUp() override {
    if (!Cluster.Running()) {
      if (TestServerRequired())
        FAIL() << "No cluster of the test's own: " << Cluster.Why();
      GTEST_SKIP() << "No cluster of the test's own: " << Cluster.Why();
    }
    for (const char* folder : {"server:lab", "server:other"})
      ASSERT_FALSE(TServerStore::CreateFolder(Cluster.FixtureSettings(), folder));
  }
  void TearDown() override { Sink.ExpectAllTaken(); }

  // An engine of this workstation (or of another one: a session of its own)
  // on a table of a folder, open.
  std::unique_ptr<TEngine> Open(std::string_view table, short kind = -1, bool otherWorkstation = false,
                                std::string_view folder = "server:lab") {
    auto engine = std::make_unique<TEngine>();
    TServerSettings settings = Cluster.Settings();
    settings.AnswerTimeoutMs = AnswerTimeoutMs;
    // Settings that differ make a session of their own, as another
    // workstation has.
    if (otherWorkstation)
      settings.ConnectTimeoutS += 1;
    engine->SetServer(settings);
    engine->SetFolder(folder);
    engine->SetTableName(table);
    engine->SetMessages(&Texts);
    std::uint32_t database = 0, cursor = 0;
    EXPECT_EQ(engine->OpenDB(database), 0);
    EXPECT_EQ(kind >= 0 ? engine->CreateTable(cursor, kind, "") : engine->GetTable(cursor), 0) << table;
    return engine;
  }
  // The patients Anna and Béla, with the cursor on Anna.
  std::unique_ptr<TEngine> Patients() {
    auto names = Open("names.db", TableKind::Names);
    for (const char* name : {"Anna", "Béla"}) {
      PatientRecordType patient = Patient(name, "1");
      EXPECT_EQ(names->AddPatientRecord(patient, 1), 0);
    }
    EXPECT_EQ(names->Search(SearchEqual, 1, std::string("Anna")), 0);
    return names;
  }
  // One examination with its FVC row, as one save.
  short Save(TEngine& meets, TEngine& fvc, std::string_view time) {
    const std::vector<float> values(TestRow::FvcValues, 3.5f);
    const std::vector<float> curve = FlowCurve(200);
    MeetRecordType meet = Meet(1, "2026.12.13.", time);
    if (const short code = meets.BeginTransaction())
      return code;
    short code = meets.AddMeetRecord(meet, 1);
    if (!code)
      code = fvc.AddSpiroRecord(values, values, values, TestRow::FvcValues, curve, static_cast<long>(curve.size()),
                                meet.MeetKey, 1);
    if (!code)
      return meets.CommitTransaction();
    meets.RollbackTransaction();
    return code;
  }
  std::string Count(const std::string& table) {
    return Cluster.Query("SELECT count(*) FROM lab.\"" + table + "\"");
  }
  bool Fault(TFault fault) { return fault == TFault::Restart ? Cluster.Restart() : Cluster.Crash(); }
  // The texts of the messages shown, taken.
  std::vector<std::string> Shown() {
    std::vector<std::string> texts = Sink.Texts();
    Sink.Messages.clear();
    return texts;
  }

  TTestCluster Cluster;
  TRecordingSink Sink;
  TMessage Texts;
  int AnswerTimeoutMs = 5000;
};

bool Says(const std::vector<std::string>& texts, std::string_view words) {
  for (const std::string& text : texts)
    if (text.find(words) != std::string::npos)
      return true;
  return false;
}

// A patient is being edited (its row locked) when the server restarts or
// crashes. The next statement opens the session again without a word and
// takes the lock again; only where another workstation took the row
// meanwhile is the lock lost, and the engine's writes of it are refused as
// held by that workstation, which is then true.
TEST_F(TServerFaults, AnEditLockIsTakenAgainAfterARestartOrLostWhereAnotherTookIt) {
  struct TCase {
    TFault Fault;
    bool OtherTakesTheRow;
  };
  for (const TCase& c : {TCase{TFault::Restart, false}, TCase{TFault::Crash, false}, TCase{TFault::Restart, true},
                         TCase{TFault::Crash, true}}) {
    SCOPED_TRACE(std::string(Named(c.Fault)) + (c.OtherTakesTheRow ? ", another takes the row" : ""));
    Cluster.Query("DROP TABLE IF EXISTS lab.\"names.db\"; DELETE FROM lab.halvetra_tables");
    auto names = Patients();
    ASSERT_EQ(names->LockRecord(), 0);
    ASSERT_TRUE(Fault(c.Fault));
    auto other = Open("names.db", -1, true);
    ASSERT_EQ(other->Search(SearchEqual, 1, std::string("Anna")), 0);
    if (c.OtherTakesTheRow) {
      ASSERT_EQ(other->LockRecord(), 0);
    }

    PatientRecordType read;
    EXPECT_EQ(names->GetData(read), 0);
    EXPECT_EQ(FieldText(read.Name), "Anna");
    EXPECT_EQ(names->VerifyLocks(), c.OtherTakesTheRow ? DbResult::LockLost : DbResult::Ok);
    PatientRecordType changed = Patient("Anna", "1", "1961.02.03.");
    if (c.OtherTakesTheRow) {
      EXPECT_EQ(names->AddPatientRecord(changed, 0), DbResult::RecordLocked);
      other->UnLockRecord();
    } else {
      EXPECT_EQ(other->LockRecord(), DbResult::RecordLocked) << "the lock was taken again";
      EXPECT_EQ(names->AddPatientRecord(changed, 0), 0);
    }
    // Béla's row is nobody's: no "another user holds".
    ASSERT_EQ(names->Search(SearchEqual, 1, std::string("Béla")), 0);
    EXPECT_EQ(names->LockRecord(), 0);
    names->UnLockRecord();
    EXPECT_EQ(names->VerifyLocks(), DbResult::Ok) << "a lost lock is forgotten once given up";
    EXPECT_EQ(Shown(), std::vector<std::string>{});
  }
}

// The server restarts or crashes before a save or in its middle: before,
// the save goes through without a word; in its middle, it is refused once,
// saying that the link broke, and the next save goes through. Either way
// the examination is stored once, whole.
TEST_F(TServerFaults, ASaveAcrossARestartIsRefusedOnceTrulyOrGoesThrough) {
  struct TCase {
    TFault Fault;
    bool MidSave;
  };
  int stored = 0;
  int second = 0;
  for (const TCase& c : {TCase{TFault::Restart, false}, TCase{TFault::Crash, false}, TCase{TFault::Restart, true},
                         TCase{TFault::Crash, true}}) {
    SCOPED_TRACE(std::string(Named(c.Fault)) + (c.MidSave ? " in the middle of the save" : " before the save"));
    auto names = Patients();
    ASSERT_EQ(names->LockRecord(), 0);
    auto meets = Open("meet.db", stored == 0 ? TableKind::Meet : -1);
    auto fvc = Open("fvc.db", stored == 0 ? TableKind::Fvc : -1);
    const std::string time = "10:00:" + std::to_string(10 + ++second);
    if (!c.MidSave) {
      ASSERT_TRUE(Fault(c.Fault));
      EXPECT_EQ(Save(*meets, *fvc, time), 0);
      EXPECT_EQ(Shown(), std::vector<std::string>{});
    } else {
      const std::vector<float> values(TestRow::FvcValues, 3.5f);
      const std::vector<float> curve = FlowCurve(200);
      MeetRecordType meet = Meet(1, "2026.12.13.", time);
      ASSERT_EQ(meets->BeginTransaction(), 0);
      ASSERT_EQ(meets->AddMeetRecord(meet, 1), 0);
      ASSERT_TRUE(Fault(c.Fault));
      EXPECT_EQ(fvc->AddSpiroRecord(values, values, values, TestRow::FvcValues, curve,
                                    static_cast<long>(curve.size()), meet.MeetKey, 1),
                DbResult::ServerLost);
      meets->RollbackTransaction();
      const auto shown = Shown();
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_TRUE(Says(shown, "The link to the database server broke")) << shown[0];
      EXPECT_EQ(Save(*meets, *fvc, time), 0);
      EXPECT_EQ(Shown(), std::vector<std::string>{});
    }
    ++stored;
    EXPECT_EQ(Count("meet.db"), std::to_string(stored));
    EXPECT_EQ(Count("fvc.db"), std::to_string(stored));
    EXPECT_EQ(names->VerifyLocks(), DbResult::Ok);
    Cluster.Query("DROP TABLE lab.\"names.db\"; DELETE FROM lab.halvetra_tables WHERE name = 'names.db'");
  }
}

// A hung server (its processes stopped) answers nothing: a read, or a save's
// step, gives up after the answer timeout once the wait policy says so,
// tells that the server does not answer, and the store works again when
// the server does. The timeout is short here; the policy answers at once.
// What the same command asks after the Cancel is refused at once and
// silently, reaching the server no more (not even to connect); the
// command ends when the event loop turns.
TEST_F(TServerFaults, AHungServerIsGivenUpWithinTheDeadlineAndTheStoreWorksAfterIt) {
  AnswerTimeoutMs = 200;
  auto policy = std::make_shared<TTestWaitPolicy>();
  policy->WaitsBeforeCancel = 1;
  Texts.SetWaitPolicy(policy);
  auto names = Patients();
  auto meets = Open("meet.db", TableKind::Meet);
  auto fvc = Open("fvc.db", TableKind::Fvc);
  for (const bool inSave : {false, true}) {
    SCOPED_TRACE(inSave ? "a save's step" : "a read");
    policy->Asked.clear();
    MeetRecordType meet = Meet(1, "2026.12.13.", "11:00:00");
    if (inSave) {
      ASSERT_EQ(meets->BeginTransaction(), 0);
    }
    ASSERT_TRUE(Cluster.Hang());
    const auto begun = std::chrono::steady_clock::now();
    const short code = inSave ? meets->AddMeetRecord(meet, 1) : names->GoBottom();
    const auto took = std::chrono::steady_clock::now() - begun;
    const std::uint64_t statements = names->RoundTrips(), connects = names->ServerConnects();
    EXPECT_EQ(names->GoTop(), DbResult::ServerNoAnswer) << "the rest of the command is refused";
    EXPECT_EQ(fvc->Search(SearchEqual, 1, 1L), DbResult::ServerNoAnswer);
    EXPECT_EQ(names->RoundTrips(), statements);
    EXPECT_EQ(names->ServerConnects(), connects);
    Cluster.Resume();
    QCoreApplication::processEvents();
    if (inSave)
      meets->RollbackTransaction();
    EXPECT_EQ(code, DbResult::ServerNoAnswer);
    // Two periods (one Wait, then Cancel), far from the headless default.
    EXPECT_LT(took, std::chrono::seconds(20));
    ASSERT_EQ(policy->Asked.size(), 2u);
    EXPECT_EQ(policy->Asked[0].Period, std::chrono::milliseconds(200));
    EXPECT_GE(policy->Asked[1].Waited, std::chrono::milliseconds(400));
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(Says(shown, "The database server does not answer;")) << shown[0];

    EXPECT_EQ(names->GoTop(), 0);
    EXPECT_EQ(Save(*meets, *fvc, inSave ? "11:00:02" : "11:00:01"), 0);
    EXPECT_EQ(names->VerifyLocks(), DbResult::Ok);
    EXPECT_EQ(Shown(), std::vector<std::string>{});
  }
  EXPECT_EQ(Count("meet.db"), "2");
}

// The change notice after a restart or a crash: the notices sent while the
// notice session was down are not heard, so the first look after it tells
// of a change, and the edit lock is taken again then, before another
// workstation can; another workstation's save after it is heard again.
TEST_F(TServerFaults, TheChangeNoticeIsHeardAgainAfterARestartOrACrash) {
  auto names = Patients();
  ASSERT_EQ(names->LockRecord(), 0);
  int told = 0;
  names->RegisterCallBack(TEngine::CallbackTableChanged, [&told](short) {
    ++told;
    return 0;
  });
  const auto heard = [&] {
    const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (told == 0 && std::chrono::steady_clock::now() < patience) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      names->SaveBufferToDiskWhenIdle();
    }
    const bool was = told > 0;
    told = 0;
    return was;
  };
  int added = 0;
  for (const TFault fault : {TFault::Restart, TFault::Crash}) {
    SCOPED_TRACE(Named(fault));
    ASSERT_TRUE(Fault(fault));
    EXPECT_TRUE(heard()) << "what was missed is told";
    auto other = Open("names.db", -1, true);
    ASSERT_EQ(other->Search(SearchEqual, 1, std::string("Anna")), 0);
    EXPECT_EQ(other->LockRecord(), DbResult::RecordLocked) << "taken again at the notice";
    ASSERT_EQ(other->Search(SearchEqual, 1, std::string("Béla")), 0);
    PatientRecordType patient = Patient("Cecil " + std::to_string(++added), "1");
    ASSERT_EQ(other->AddPatientRecord(patient, 1), 0);
    EXPECT_TRUE(heard()) << "another workstation's save is heard";
  }
  names->UnregisterCallBack(TEngine::CallbackTableChanged);
  EXPECT_EQ(names->VerifyLocks(), DbResult::Ok);
  EXPECT_EQ(Shown(), std::vector<std::string>{});
}

// Engines of two folders, locks held and a save made: the workstation
// keeps one session for the stores and their locks and one for the
// notices. Two engines of the program still hold their locks apart.
TEST_F(TServerFaults, AWorkstationKeepsTwoSessionsWhateverItHasOpen) {
  auto names = Patients();
  ASSERT_EQ(names->LockRecord(), 0);
  auto meets = Open("meet.db", TableKind::Meet);
  auto fvc = Open("fvc.db", TableKind::Fvc);
  auto doctors = Open("doctor.db", TableKind::Doctor, false, "server:other");
  auto otherNames = Open("names.db", TableKind::Names, false, "server:other");
  ASSERT_EQ(doctors->LockTable(), 0);
  meets->RegisterCallBack(TEngine::CallbackTableChanged, [](short) { return 0; });
  ASSERT_EQ(Save(*meets, *fvc, "12:00:00"), 0);
  auto sheet = Open("names.db");
  ASSERT_EQ(sheet->Search(SearchEqual, 1, std::string("Anna")), 0);
  EXPECT_EQ(sheet->LockRecord(), DbResult::RecordLocked) << "another engine of the program holds it";
  auto otherDoctors = Open("doctor.db", -1, false, "server:other");
  EXPECT_EQ(otherDoctors->LockTable(), DbResult::TableLocked);

  const std::string sessions =
      Cluster.Query("SELECT count(*) FROM pg_stat_activity WHERE application_name = 'halvetra'");
  EXPECT_GE(std::stoi(sessions), 1);
  EXPECT_LE(std::stoi(sessions), 2);
  meets->UnregisterCallBack(TEngine::CallbackTableChanged);
}

// Every connection the server allows is taken by others: the program says
// that the server has no free connection, not that it cannot be reached.
class TServerAtItsLimit : public TServerFaults {
protected:
  TServerAtItsLimit() : TServerFaults(5) {}
};

TEST_F(TServerAtItsLimit, TheMessageSaysThatTheServerHasNoFreeConnection) {
  std::vector<PGconn*> others;
  const std::string keys = "host=" + Cluster.Folder() + " user=halvetra dbname=halvetra";
  // A session that just ended may hold its slot a moment longer: the
  // slots are taken until all five are.
  const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (others.size() < 5 && std::chrono::steady_clock::now() < patience) {
    PGconn* connection = PQconnectdb(keys.c_str());
    if (PQstatus(connection) == CONNECTION_OK)
      others.push_back(connection);
    else
      PQfinish(connection);
  }
  ASSERT_EQ(others.size(), 5u);
  auto engine = std::make_unique<TEngine>();
  engine->SetServer(Cluster.Settings());
  engine->SetFolder("server:lab");
  engine->SetMessages(&Texts);
  std::uint32_t database = 0;
  EXPECT_EQ(engine->OpenDB(database), DbResult::ServerFull);
  const auto shown = Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(Says(shown, "has no free connection (max_connections)")) << shown[0];
  EXPECT_FALSE(Says(shown, "not reachable")) << shown[0];
  for (PGconn* connection : others)
    PQfinish(connection);
}

}  // namespace
