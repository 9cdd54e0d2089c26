// The database server's client library is loaded on the first use of a
// server folder, never by a workstation that keeps to its local folder,
// and a missing one is named when a server folder is opened. This program
// links nothing that loads libpq itself, and runs its cases in order in
// one process.

#include "platform/basekit/Message.h"
#include "platform/dbkit/Engine.h"
#include "platform/dbkit/Libpq.h"
#include "platform/dbkit/ServerSettings.h"
#include "testing/RecordingSink.h"
#include "testing/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <link.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

bool LibpqLoaded() {
  bool loaded = false;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* found) {
        if (info->dlpi_name && std::string(info->dlpi_name).find("libpq.so") != std::string::npos)
          *static_cast<bool*>(found) = true;
        return 0;
      },
      &loaded);
  return loaded;
}

TEST(LibpqLoading, TheServersClientIsLoadedOnTheFirstUseOfAServerFolderAndAMissingOneIsNamedThen) {
  TMessage texts("English", std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources/lang");
  TRecordingSink sink;
  texts.SetSink(&sink);
  ASSERT_FALSE(LibpqLoaded()) << "loaded at start";

  // A workstation on its local folder: a table made, a row written and read.
  TTemporaryFolder local;
  {
    TEngine names;
    names.SetMessages(&texts);
    names.SetFolder(local.Path().string());
    names.SetTableName("names.db");
    std::uint32_t database = 0, cursor = 0;
    ASSERT_EQ(names.OpenDB(database), 0);
    ASSERT_EQ(names.CreateTable(cursor, TableKind::Names, ""), 0);
    PatientRecordType patient;
    SetFieldText(patient.Name, "Nagy Ilona");
    ASSERT_EQ(names.AddPatientRecord(patient, 1), 0);
    ASSERT_EQ(names.GoTop(), 0);
    PatientRecordType read;
    ASSERT_EQ(names.GetData(read), 0);
    EXPECT_EQ(FieldText(read.Name), "Nagy Ilona");
  }
  EXPECT_FALSE(LibpqLoaded()) << "a local folder loads no server client";

  // A server folder; no server listens in the socket folder given, so
  // every opening fails, after loading the library or not.
  TTemporaryFolder silent;
  TServerSettings nowhere;
  nowhere.Host = silent.Path().string();
  nowhere.ConnectTimeoutS = 2;
  const auto openServerFolder = [&] {
    TEngine engine;
    engine.SetMessages(&texts);
    engine.SetServer(nowhere);
    engine.SetFolder("server:lab");
    engine.SetTableName("names.db");
    std::uint32_t database = 0;
    const short result = engine.OpenDB(database);
    std::string said;
    for (const TUserMessage& message : sink.Messages)
      said += message.Text;
    sink.Messages.clear();
    return std::pair{result, said};
  };

  ASSERT_EQ(::setenv(Libpq::FileOverride, "libpq-not-installed.so.5", 1), 0);
  const auto [missingResult, missingSaid] = openServerFolder();
  EXPECT_EQ(missingResult, DbResult::ServerUnreachable);
  EXPECT_NE(missingSaid.find("The PostgreSQL client library libpq-not-installed.so.5 could not be loaded: "),
            std::string::npos)
      << missingSaid;
  EXPECT_FALSE(LibpqLoaded());

  ASSERT_EQ(::unsetenv(Libpq::FileOverride), 0);
  const auto [result, said] = openServerFolder();
  EXPECT_EQ(result, DbResult::ServerUnreachable);
  EXPECT_EQ(said.find("client library"), std::string::npos) << said;
  EXPECT_NE(said.find(silent.Path().string()), std::string::npos) << "the server's own failure: " << said;
  EXPECT_TRUE(LibpqLoaded()) << "loaded on the first use of a server folder";
}

}  // namespace
