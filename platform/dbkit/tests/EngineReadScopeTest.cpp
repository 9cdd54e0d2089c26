// A walk held for reading: the rows it reads are one state of the file,
// the file is free again however the walk ends, and a save never runs
// inside it (neither committed by its end nor refused because of it).

#include "platform/dbkit/tests/EngineTestSupport.h"

#include <sqlite3.h>

#include <stdexcept>

namespace {

class TEngineReadScope : public TEngineTest {
protected:
  std::unique_ptr<TEngine> Names(std::initializer_list<const char*> patients) {
    auto names = Table("names.db", TableKind::Names);
    for (const char* name : patients) {
      PatientRecordType patient = Patient(name, "1");
      EXPECT_EQ(names->AddPatientRecord(patient, 1), 0);
    }
    return names;
  }
  // Another program on the same file: a write of its own (SQLITE_BUSY
  // while a reader holds the file), and the rows it counts.
  int OtherUserWrites() const {
    sqlite3* handle = nullptr;
    EXPECT_EQ(sqlite3_open((Folder.Path() / "names.db").c_str(), &handle), SQLITE_OK);
    const int result = sqlite3_exec(handle, "CREATE TABLE other_user (x INTEGER); DROP TABLE other_user;", nullptr,
                                    nullptr, nullptr);
    sqlite3_close(handle);
    return result;
  }
  int OtherUserCounts() const {
    sqlite3* handle = nullptr;
    EXPECT_EQ(sqlite3_open_v2((Folder.Path() / "names.db").c_str(), &handle, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    int count = -1;
    if (sqlite3_prepare_v2(handle, "SELECT count(*) FROM patient", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
      count = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    return count;
  }
  static std::vector<std::string> Walk(TEngine& names) {
    std::vector<std::string> walked;
    if (names.GoTop() != 0)
      return walked;
    do {
      PatientRecordType patient;
      if (names.GetData(patient) != 0)
        break;
      walked.push_back(FieldText(patient.Name));
    } while (names.GetNextRec() == 0);
    return walked;
  }
};

TEST_F(TEngineReadScope, AWalkSeesOneStateOfTheFileWhileOthersWait) {
  auto names = Names({"Anna", "Béla"});
  const std::vector<std::string> both{"Anna", "Béla"};
  {
    const std::shared_ptr<void> holder = names->HoldForReading();
    EXPECT_EQ(Walk(*names), both);
    // Between two walks of the same scope nobody changes the file.
    EXPECT_EQ(OtherUserWrites(), SQLITE_BUSY);
    EXPECT_EQ(Walk(*names), both);
    // Nested scopes share the outer one's hold, and its end does not end it.
    { const std::shared_ptr<void> inner = names->HoldForReading(); }
    EXPECT_EQ(OtherUserWrites(), SQLITE_BUSY);
  }
  EXPECT_EQ(OtherUserWrites(), SQLITE_OK);
}

TEST_F(TEngineReadScope, TheFileIsFreeHoweverTheWalkEnds) {
  auto names = Names({"Anna", "Béla", "Cecil"});
  const auto walkUntil = [&names](std::string_view stop) {
    const std::shared_ptr<void> holder = names->HoldForReading();
    for (const std::string& name : Walk(*names)) {
      if (name == stop)
        return name;  // an early return
    }
    throw std::runtime_error("not found");  // an exception
  };
  EXPECT_EQ(walkUntil("Béla"), "Béla");
  EXPECT_EQ(OtherUserWrites(), SQLITE_OK);
  EXPECT_THROW(walkUntil("Dora"), std::runtime_error);
  EXPECT_EQ(OtherUserWrites(), SQLITE_OK);
}

TEST_F(TEngineReadScope, ASaveInsideAWalkIsStoredWholeOnItsOwn) {
  auto names = Names({"Anna"});
  {
    const std::shared_ptr<void> holder = names->HoldForReading();
    EXPECT_EQ(Walk(*names), (std::vector<std::string>{"Anna"}));
    // The save is neither refused nor taken into the walk's transaction:
    // it is on disk before the walk ends.
    PatientRecordType patient = Patient("Béla", "2");
    ASSERT_EQ(names->AddPatientRecord(patient, 1), 0);
    EXPECT_EQ(OtherUserCounts(), 2);
    EXPECT_EQ(Walk(*names), (std::vector<std::string>{"Anna", "Béla"}));
  }
  EXPECT_EQ(OtherUserWrites(), SQLITE_OK);

  // A save begun inside a walk that ends before the save does: the walk's
  // end neither commits the save's first half nor ends it.
  {
    const std::shared_ptr<void> holder = names->HoldForReading();
    EXPECT_EQ(Walk(*names).size(), 2u);
    ASSERT_EQ(names->BeginTransaction(), 0);
    PatientRecordType patient = Patient("Cecil", "3");
    ASSERT_EQ(names->AddPatientRecord(patient, 1), 0);
  }
  EXPECT_EQ(OtherUserCounts(), 2);
  PatientRecordType patient = Patient("Dora", "4");
  ASSERT_EQ(names->AddPatientRecord(patient, 1), 0);
  names->RollbackTransaction();
  EXPECT_EQ(Walk(*names), (std::vector<std::string>{"Anna", "Béla"}));
  EXPECT_EQ(OtherUserCounts(), 2);
  EXPECT_TRUE(TakeMessages().empty());
}

// Another engine of this program deletes and adds rows under a walk's
// cursor: the walk goes on from where its row was, through the table as
// it is now.
TEST_F(TEngineReadScope, AWalkGoesOnAfterAnotherEngineChangedItsTable) {
  auto names = Names({"Anna", "Béla", "Dora"});
  auto other = Table("names.db");
  std::vector<std::string> walked;
  {
    const std::shared_ptr<void> holder = names->HoldForReading();
    ASSERT_EQ(names->GoTop(), 0);
    ASSERT_EQ(names->GetNextRec(), 0);
    PatientRecordType patient;
    ASSERT_EQ(names->GetData(patient), 0);
    ASSERT_EQ(FieldText(patient.Name), "Béla");
    // Béla goes, Cecil comes in after him.
    ASSERT_EQ(other->Search(SearchEqual, 1, std::string("Béla"), 2, std::string("1")), 0);
    ASSERT_EQ(other->DeleteRec(), 0);
    PatientRecordType cecil = Patient("Cecil", "1");
    ASSERT_EQ(other->AddPatientRecord(cecil, 1), 0);
    EXPECT_EQ(names->GetData(patient), DbResult::NoCurrentRow);
    while (names->GetNextRec() == 0 && names->GetData(patient) == 0)
      walked.push_back(FieldText(patient.Name));
  }
  EXPECT_EQ(walked, (std::vector<std::string>{"Cecil", "Dora"}));
  EXPECT_TRUE(TakeMessages().empty());
}

}  // namespace
