// Two workstations across a restart of the database server, on a cluster of
// this test's own: A opens a patient for editing (reads and locks him), the
// server restarts (A's lock goes with its session), B saves a change of
// the same patient, then A saves. A is refused, and B's change is kept.

#include "platform/basekit/Message.h"
#include "platform/dbkit/Engine.h"
#include "platform/dbkit/ServerStore.h"
#include "testing/ChildProcess.h"
#include "testing/RecordingSink.h"
#include "testing/TestCluster.h"
#include "testing/TestServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view ServerFolderName = "server:restart";

std::unique_ptr<TEngine> NamesOn(const TServerSettings& settings, TMessage* texts) {
  auto names = std::make_unique<TEngine>();
  names->SetFolder(ServerFolderName);
  names->SetTableName("names.db");
  names->SetMessages(texts);
  names->SetServer(settings);
  std::uint32_t database = 0;
  EXPECT_EQ(names->OpenDB(database), 0);
  return names;
}

PatientRecordType Anna() {
  PatientRecordType anna;
  SetFieldText(anna.Name, "Anna Kovacs");
  SetFieldText(anna.Id, "1");
  SetFieldText(anna.Date[0], "1980.05.20.");
  anna.Height = 165;
  anna.Weight = 60;
  anna.Doctor = 1;
  return anna;
}

// Another workstation (its own process and session): 0 when its step went
// through, else the step that failed.
int OtherWorkstation(const TServerSettings& settings, const std::function<int(TEngine&)>& step) {
  TChild other([&](TChild&) {
    auto names = NamesOn(settings, nullptr);
    std::uint32_t cursor = 0;
    if (names->GetTable(cursor) != 0 || names->Search(SearchEqual, 1, std::string("Anna Kovacs"), 2,
                                                      std::string("1")) != 0)
      return 10;
    return step(*names);
  });
  return other.Wait();
}

TEST(TServerRestartEdit, AnEditAcrossARestartIsRefusedAndTheOtherWorkstationsSaveIsKept) {
  TTestCluster server;
  if (!server.Running()) {
    if (TestServerRequired())
      FAIL() << "No throwaway server could be started: " << server.Why();
    GTEST_SKIP() << "No throwaway server could be started: " << server.Why();
  }
  const TServerSettings settings = server.Settings();
  ASSERT_FALSE(TServerStore::CreateFolder(server.FixtureSettings(), ServerFolderName));
  TRecordingSink sink;
  TMessage texts("English", fs::path(HALVETRA_SOURCE_DIR) / "resources/lang");
  texts.SetSink(&sink);

  // A opens Anna for editing.
  const auto a = NamesOn(settings, &texts);
  std::uint32_t cursor = 0;
  ASSERT_EQ(a->CreateTable(cursor, TableKind::Names, ""), 0);
  PatientRecordType anna = Anna();
  ASSERT_EQ(a->AddPatientRecord(anna, 1), 0);
  PatientRecordType read;
  ASSERT_EQ(a->GetData(read, dbiREADLOCK), 0);
  ASSERT_EQ(a->LockRecord(1), 0);
  // While A holds her, B cannot change her.
  EXPECT_EQ(OtherWorkstation(settings, [](TEngine& b) { return b.LockRecord(1) == DbResult::RecordLocked ? 0 : 1; }),
            0);

  ASSERT_TRUE(server.Restart());

  // A's lock went with its session: B opens Anna, changes her height, saves.
  ASSERT_EQ(OtherWorkstation(settings,
                             [](TEngine& b) {
                               PatientRecordType row;
                               if (b.GetData(row, dbiREADLOCK) != 0 || b.LockRecord(1) != 0)
                                 return 1;
                               row.Height = 190;
                               return b.AddPatientRecord(row, 0) == 0 ? 0 : 2;
                             }),
            0);

  // A saves its edit: told that its lock is lost, or refused as changed
  // elsewhere; a link found broken may cost one attempt first.
  PatientRecordType edited = read;
  SetFieldText(edited.Name, "Anna Maria Kovacs");
  short result = a->VerifyLocks();
  if (result == DbResult::Ok)
    for (int attempt = 0; attempt < 3; ++attempt) {
      result = a->AddPatientRecord(edited, 0);
      if (result != DbResult::ServerLost && result != DbResult::ServerUnreachable)
        break;
    }
  EXPECT_TRUE(result == DbResult::ChangedElsewhere || result == DbResult::LockLost) << result;
  sink.Messages.clear();  // a broken link is told as it is found

  // B's change is there, A's values are not.
  EXPECT_EQ(OtherWorkstation(settings,
                             [](TEngine& b) {
                               PatientRecordType row;
                               if (b.GetData(row) != 0)
                                 return 1;
                               return row.Height == 190 && FieldText(row.Name) == "Anna Kovacs" ? 0 : 2;
                             }),
            0);
}

}  // namespace
