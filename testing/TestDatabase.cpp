#include "testing/TestDatabase.h"

#include "common/KindTraits.h"
#include "platform/dbkit/Engine.h"

#include <gtest/gtest.h>

#include <string_view>

std::unique_ptr<TEngine> OpenTestDatabase(const std::filesystem::path& folder, std::string_view table,
                                          TMessage* texts) {
  auto engine = std::make_unique<TEngine>();
  engine->SetFolder(folder.string());
  engine->SetTableName(table);
  engine->SetMessages(texts);
  std::uint32_t database = 0;
  EXPECT_EQ(engine->OpenDB(database), 0) << folder;
  return engine;
}

std::unique_ptr<TEngine> OpenTestTable(const std::filesystem::path& folder, std::string_view table, TMessage* texts) {
  auto engine = OpenTestDatabase(folder, table, texts);
  std::uint32_t cursor = 0;
  EXPECT_EQ(engine->GetTable(cursor), 0) << table;
  return engine;
}

std::vector<MeetRecordType> StoredExaminations(const std::filesystem::path& folder, TMessage* texts) {
  std::vector<MeetRecordType> rows;
  auto meet = OpenTestTable(folder, "meet.db", texts);
  if (meet->GoTop() != 0)
    return rows;
  do {
    MeetRecordType row;
    if (meet->GetData(row) == 0)
      rows.push_back(row);
  } while (meet->GetNextRec() == 0);
  return rows;
}

void CreateTestDatabase(const std::filesystem::path& commonFolder, const std::filesystem::path& databaseFolder,
                        TMessage* texts) {
  const auto create = [texts](const std::filesystem::path& folder, std::string_view table, short kind) {
    std::filesystem::create_directories(folder);
    std::uint32_t cursor = 0;
    EXPECT_EQ(OpenTestDatabase(folder, table, texts)->CreateTable(cursor, kind, ""), 0) << table;
  };
  create(commonFolder, "doctor.db", TableKind::Doctor);
  create(databaseFolder, "names.db", TableKind::Names);
  create(databaseFolder, "meet.db", TableKind::Meet);
  // Each test kind's table, as the registry names it.
  for (const TKindTraits& kind : KindTable)
    create(databaseFolder, kind.TableFile, kind.Table);
  create(databaseFolder, "audio.db", TableKind::Audio);
}
