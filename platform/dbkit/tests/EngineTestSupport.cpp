/*
 * Supplies the fixture and record builders the engine tests share. The fixture's message catalog
 * sends user messages to Sink, and TearDown checks that sink, so a test drains the messages it
 * provokes with TakeMessages. When OnServer() holds, SetUp requires the test server and makes a
 * server folder; DropColumn and Location then use that folder instead of the local one. Engine
 * opens a test database and points it at the test server settings, and Table creates or opens one
 * table on it.
 */
#include "platform/dbkit/tests/EngineTestSupport.h"

#include "testing/TestDatabase.h"

#include <QCryptographicHash>

#include <cmath>
#include <sqlite3.h>
#include <cstdlib>
#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::filesystem::path LanguageFolder = std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources/lang";

}  // namespace

TEngineTest::TEngineTest() : Texts("English", LanguageFolder) { Texts.SetSink(&Sink); }

void TEngineTest::SetUp() {
  // Without a server nothing is prepared; a skip or fatal failure from RequireTestServer leaves
  // ServerTestFolder null, so later helpers use the local folder.
  if (!OnServer())
    return;
  RequireTestServer();
  if (IsSkipped() || HasFatalFailure())
    return;
  ServerTestFolder = std::make_unique<TTestServerFolder>();
}

void TEngineTest::DropColumn(std::string_view table, std::string_view kindName, std::string_view column) {
  if (ServerTestFolder) {
    // On the server the table is named by its file name inside the folder's schema; in a local
    // file it is named by kindName.
    ServerQuery("ALTER TABLE \"" + ServerFolder::Name(ServerTestFolder->Location()) + "\".\"" + std::string(table) +
                "\" DROP COLUMN " + std::string(column));
    return;
  }
  sqlite3* file = nullptr;
  ASSERT_EQ(sqlite3_open((Folder / std::string(table)).c_str(), &file), SQLITE_OK);
  const std::string sql = "ALTER TABLE " + std::string(kindName) + " DROP COLUMN " + std::string(column);
  EXPECT_EQ(sqlite3_exec(file, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(file);
  sqlite3_close(file);
}

std::string TEngineTest::Location() const {
  return ServerTestFolder ? ServerTestFolder->Location() : Folder.Path().string();
}

void TEngineTest::TearDown() {
  Sink.ExpectAllTaken();
}

std::vector<TUserMessage> TEngineTest::TakeMessages() {
  std::vector<TUserMessage> messages;
  // Swapping empties the sink, so a later call returns only newer messages.
  messages.swap(Sink.Messages);
  return messages;
}

std::unique_ptr<TEngine> TEngineTest::Engine(std::string_view table, const std::filesystem::path& folder) {
  auto engine = OpenTestDatabase(folder, table, &Texts);
  engine->SetServer(TestServerSettings());
  return engine;
}

std::unique_ptr<TEngine> TEngineTest::Table(std::string_view table, short kind) {
  auto engine = Engine(table);
  std::uint32_t cursor = 0;
  // A negative kind opens an existing table; zero or more creates one of that kind. A failure is
  // reported, yet the engine is still returned.
  const short result = kind >= 0 ? engine->CreateTable(cursor, kind, "") : engine->GetTable(cursor);
  EXPECT_EQ(result, 0) << table;
  EXPECT_NE(cursor, 0u);
  return engine;
}

std::vector<std::int32_t> TEngineTest::AnnaAndBela() {
  auto names = Table("names.db", TableKind::Names);
  std::vector<std::int32_t> keys;
  for (const char* name : {"Anna", "Béla"}) {
    PatientRecordType patient = Patient(name, "1");
    EXPECT_EQ(names->AddPatientRecord(patient, 1), 0);
    // The key is read after the add, so it holds what AddPatientRecord stored; index 0 is Anna,
    // index 1 Béla.
    keys.push_back(patient.Key);
  }
  return keys;
}

PatientRecordType Patient(std::string_view name, std::string_view id, std::string_view birthDate) {
  PatientRecordType record;
  SetFieldText(record.Name, name);
  SetFieldText(record.Id, id);
  SetFieldText(record.Date[0], birthDate);
  record.Sex = 1;
  // The row tests expect this height, 175, wherever Anna's row is left unchanged.
  record.Height = 175;
  record.Weight = 70;
  record.Doctor = 1;
  return record;
}

MeetRecordType Meet(std::int32_t patientKey, std::string_view date, std::string_view time, std::int32_t flags) {
  MeetRecordType record;
  record.PatientKey = patientKey;
  SetFieldText(record.Date, date);
  SetFieldText(record.Time, time);
  record.Flags = flags;
  SetFieldText(record.Version, "V1.000");
  return record;
}

DoctorRecordType Doctor(std::string_view name, std::string_view code) {
  DoctorRecordType record;
  SetFieldText(record.Name, name);
  SetFieldText(record.Code, code);
  record.Treating = 1;
  return record;
}

std::vector<float> FlowCurve(std::size_t samples) {
  std::vector<float> flow(samples);
  for (std::size_t i = 0; i < samples; ++i) {
    // Samples are 10 ms apart: i=10 gives t=0.1 and flow 9·1·e⁰·e^-0.1 ≈ 8.1, near the peak; i=0
    // gives 0.
    const double t = static_cast<double>(i) / 100.0;
    flow[i] = static_cast<float>(9.0 * t / 0.1 * std::exp(1.0 - t / 0.1) * std::exp(-t));
  }
  return flow;
}

std::string Checksum(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  char buffer[65536];
  // A final short read fails the stream but leaves gcount above zero, so the last partial block is
  // hashed too.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    hash.addData(QByteArrayView(buffer, in.gcount()));
  return hash.result().toHex().toStdString();
}

std::map<std::string, std::string> FolderChecksums(const std::filesystem::path& folder) {
  std::map<std::string, std::string> sums;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file())
      sums[entry.path().filename().string()] = Checksum(entry.path());
  return sums;
}
