// Making, opening and closing the tables.

#include "platform/dbkit/Database.h"
#include "platform/dbkit/tests/EngineTestSupport.h"

#include <sqlite3.h>

namespace {

using TEngineTables = TEngineTest;

struct TableFile {
  const char* Name;
  short Kind;
};
const TableFile Tables[] = {{"names.db", TableKind::Names},
                            {"fvc.db", TableKind::Fvc},
                            {"vc.db", TableKind::Vc},
                            {"mvv.db", KindTraits(MEASURE_MVV).Table},
                            {"doctor.db", TableKind::Doctor},
                            {"meet.db", TableKind::Meet},
                            {"audio.db", TableKind::Audio},
                            {"rhino.db", TableKind::Rhino},
                            {"dfc.db", KindTraits(MEASURE_DFC).Table},
                            {"sh.db", KindTraits(MEASURE_SHUTTER).Table},
                            {"pl.db", KindTraits(MEASURE_PLETHY).Table}};

// The library the program runs on must attach as many files to one
// connection as one save holds, or such a save is refused at the lab.
TEST(SqliteLibrary, AttachesAsManyFilesToOneConnectionAsOneSaveHolds) {
  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &handle), SQLITE_OK);
  EXPECT_GE(static_cast<std::size_t>(sqlite3_limit(handle, SQLITE_LIMIT_ATTACHED, -1)), MaxTablesInOneSave);
  sqlite3_close(handle);
}

TEST_F(TEngineTables, CreatesEveryKindAsAFileOfItsOwnAndOpensItAgain) {
  for (const TableFile& table : Tables) {
    auto engine = Table(table.Name, table.Kind);
    EXPECT_EQ(engine->GetTableKind(), table.Kind);
    long rows = -1;
    EXPECT_EQ(engine->GetNumberOfRecords(rows), 0);
    EXPECT_EQ(rows, 0);
  }
  for (const TableFile& table : Tables) {
    if (!OnServer()) {
      EXPECT_TRUE(std::filesystem::exists(Folder / table.Name)) << table.Name;
    }
    auto engine = Table(table.Name);
    EXPECT_EQ(engine->GetTableKind(), table.Kind) << table.Name;
  }
  // A table name without ".db", or in other letters, names the same file.
  auto engine = Engine("Names");
  std::uint32_t cursor = 0;
  EXPECT_EQ(engine->GetTable(cursor), 0);
  EXPECT_EQ(engine->GetTableKind(), TableKind::Names);
}

TEST_F(TEngineTables, CreateTableNeverReplacesATable) {
  auto first = Table("names.db", TableKind::Names);
  PatientRecordType patient = Patient("Kis Anna", "1");
  ASSERT_EQ(first->AddPatientRecord(patient, 1), 0);
  const std::string before = Checksum(Folder / "names.db");

  auto second = Engine("names.db");
  std::uint32_t cursor = 0;
  EXPECT_EQ(second->CreateTable(cursor, TableKind::Names, ""), DbResult::TableExists);
  EXPECT_EQ(cursor, 0u);
  const auto messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].Text.find("names.db exists already"), std::string::npos) << messages[0].Text;
  EXPECT_EQ(Checksum(Folder / "names.db"), before);
}

TEST_F(TEngineTables, RefusesAMissingTableAndAnUnknownKind) {
  auto engine = Engine("meet.db");
  std::uint32_t cursor = 0;
  EXPECT_EQ(engine->GetTable(cursor), DbResult::NoSuchTable);
  EXPECT_EQ(engine->CreateTable(cursor, TableKind::Count, ""), DbResult::InvalidRequest);
  EXPECT_EQ(TakeMessages().size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(Folder / "meet.db"));

  auto nowhere = std::make_unique<TEngine>();
  nowhere->SetMessages(&Texts);
  nowhere->SetFolder((Folder / "missing").string());
  std::uint32_t database = 0;
  EXPECT_EQ(nowhere->OpenDB(database), DbResult::NoSuchTable);
  EXPECT_EQ(database, 0u);
  EXPECT_EQ(TakeMessages().size(), 1u);
}

TEST_F(TEngineTables, TheLanguageDriverListOffersTheCollation) {
  auto engine = std::make_unique<TEngine>();
  std::vector<std::string> drivers;
  EXPECT_EQ(engine->GetLanguageDriverList(drivers), 0);
  ASSERT_EQ(drivers.size(), 1u);
  const std::string name = drivers[0].substr(drivers[0].find(',') + 1);
  EXPECT_EQ(name, "latin_ci");
  // A table made with it, and one made with a driver name of an older
  // database, both open.
  std::uint32_t cursor = 0;
  auto names = Engine("names.db");
  EXPECT_EQ(names->CreateTable(cursor, TableKind::Names, name), 0);
  auto meet = Engine("meet.db");
  EXPECT_EQ(meet->CreateTable(cursor, TableKind::Meet, "olddriver"), 0);
}

TEST_F(TEngineTables, ClosingInAnyOrderLeavesNothingOpen) {
  auto engine = Table("names.db", TableKind::Names);
  std::uint32_t cursor = 1, database = 1;
  EXPECT_EQ(engine->CloseTable(cursor), 0);
  EXPECT_EQ(cursor, 0u);
  EXPECT_FALSE(engine->IsTableOpen());
  long rows = 0;
  EXPECT_EQ(engine->GetNumberOfRecords(rows), DbResult::NotOpen);
  EXPECT_EQ(TakeMessages().size(), 1u);
  EXPECT_EQ(engine->CloseDb(database), 0);
  EXPECT_EQ(database, 0u);
  EXPECT_EQ(engine->DbExit(), 0);
  // The engine, and every other, may open the table again.
  EXPECT_EQ(engine->OpenDB(database), 0);
  EXPECT_EQ(engine->GetTable(cursor), 0);
}

// The examination table before it kept a provocation's series: it opens,
// reads every row with an empty series, stores an examination without one
// and refuses one with a series rather than drop it; brought to the
// current layout it keeps its rows and stores the series.
TEST_F(TEngineTables, AnOlderExaminationTableOpensAndIsBroughtToTheCurrentLayout) {
  {
    auto meet = Table("meet.db", TableKind::Meet);
    MeetRecordType stored = Meet(1, "2024.01.01.", "10:00:00");
    ASSERT_EQ(meet->AddMeetRecord(stored, 1), 0);
  }
  DropColumn("meet.db", "meet", "series");

  auto meet = Table("meet.db");
  ASSERT_EQ(meet->GoTop(), 0);
  MeetRecordType read;
  read.Series = "left over";
  ASSERT_EQ(meet->GetData(read), 0);
  EXPECT_EQ(FieldText(read.Time), "10:00:00");
  EXPECT_TRUE(read.Series.empty());
  MeetRecordType plain = Meet(1, "2024.01.02.", "10:00:00");
  EXPECT_EQ(meet->AddMeetRecord(plain, 1), 0);
  MeetRecordType provoked = Meet(1, "2024.01.03.", "10:00:00", MeetFlag::Fvc | MeetFlag::Provoked);
  provoked.Series = std::string("HPS\x01", 4);
  EXPECT_EQ(meet->AddMeetRecord(provoked, 1), DbResult::WrongStructure);
  const auto refused = TakeMessages();
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_NE(refused[0].Text.find("\"series\" is missing"), std::string::npos) << refused[0].Text;

  EXPECT_EQ(meet->AddMissingFields(), 0);
  EXPECT_EQ(meet->AddMeetRecord(provoked, 1), 0);
  EXPECT_EQ(meet->AddMissingFields(), 0) << "a table of the current layout is left as it is";
  auto again = Table("meet.db");
  long rows = 0;
  ASSERT_EQ(again->GetNumberOfRecords(rows), 0);
  EXPECT_EQ(rows, 3);
  MeetRecordType probe = Meet(1, "2024.01.03.", "10:00:00");
  ASSERT_EQ(again->GetMeetRecordWithKey(probe), 0);
  EXPECT_EQ(probe.Series, provoked.Series);
  probe = Meet(1, "2024.01.01.", "10:00:00");
  ASSERT_EQ(again->GetMeetRecordWithKey(probe), 0);
  EXPECT_TRUE(probe.Series.empty());
}

}  // namespace
