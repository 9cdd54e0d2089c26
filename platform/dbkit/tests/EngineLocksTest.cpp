// Locks another process sees, locks that die with their holder, and the
// notice of another user's change.

#include "platform/dbkit/tests/EngineTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <csignal>

namespace {

class TEngineLocks : public TEngineTest {
protected:
  void SetUp() override {
    TEngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    auto names = Table("names.db", TableKind::Names);
    for (const char* name : {"Anna", "Béla"}) {
      PatientRecordType patient = Patient(name, "1");
      ASSERT_EQ(names->AddPatientRecord(patient, 1), 0);
    }
  }
  // The names table in a child process, on the row of a patient.
  std::unique_ptr<TEngine> ChildNames(const char* onPatient) {
    auto names = Engine("names.db");
    std::uint32_t cursor = 0;
    if (names->GetTable(cursor) != 0 || names->Search(SearchEqual, 1, std::string(onPatient), 2, std::string("1")) != 0)
      return nullptr;
    return names;
  }
};

TEST_F(TEngineLocks, AnotherProcessSeesTheTableAndRowLocksUntilItsHolderDies) {
  TChild child([this](TChild& self) {
    auto names = ChildNames("Anna");
    if (!names || names->LockTable(1) != 0)
      return 1;
    self.Tell('T');
    if (self.AwaitParent() != 'R')
      return 2;
    names->UnLockTable(1);
    if (names->LockRecord(1) != 0)
      return 3;
    self.Tell('R');
    self.AwaitParent();  // never answered: the parent kills this process
    return 4;
  });
  ASSERT_EQ(child.AwaitChild(), 'T');

  auto names = Table("names.db");
  ASSERT_EQ(names->Search(SearchEqual, 1, std::string("Anna"), 2, std::string("1")), 0);
  PatientRecordType patient;
  // The table is held: locks and writes are refused, a read without a lock is not.
  EXPECT_EQ(names->LockTable(1), DbResult::TableLocked);
  EXPECT_EQ(names->LockRecord(1), DbResult::TableInUse);
  EXPECT_EQ(names->GetData(patient, dbiREADLOCK), DbResult::TableInUse);
  EXPECT_EQ(names->GetData(patient, dbiNOLOCK), 0);
  EXPECT_EQ(FieldText(patient.Name), "Anna");
  PatientRecordType added = Patient("Cecil", "1");
  EXPECT_EQ(names->AddPatientRecord(added, 1), DbResult::TableInUse);
  EXPECT_EQ(names->DeleteRec(), DbResult::TableInUse);

  child.Answer('R');
  ASSERT_EQ(child.AwaitChild(), 'R');
  // Only Anna's row is held now.
  EXPECT_EQ(names->LockRecord(1), DbResult::RecordLocked);
  EXPECT_EQ(names->GetData(patient, dbiWRITELOCK), DbResult::RecordLocked);
  PatientRecordType changed = Patient("Anna", "1", "1960.01.01.");
  EXPECT_EQ(names->AddPatientRecord(changed, 0), DbResult::RecordLocked);
  EXPECT_EQ(names->DeleteRec(), DbResult::RecordLocked);
  EXPECT_EQ(names->LockTable(1), DbResult::TableLocked);
  EXPECT_EQ(names->AddPatientRecord(added, 1), 0);  // other rows stay free
  ASSERT_EQ(names->Search(SearchEqual, 1, std::string("Béla"), 2, std::string("1")), 0);
  EXPECT_EQ(names->LockRecord(1), 0);
  EXPECT_EQ(names->UnLockRecord(), 0);

  // The holder crashes: its locks go with it, as soon as the server has
  // seen its link close (a moment after the kill).
  child.Kill();
  EXPECT_EQ(child.Wait(), -SIGKILL);
  ASSERT_EQ(names->Search(SearchEqual, 1, std::string("Anna"), 2, std::string("1")), 0);
  short relocked = names->LockRecord(1);
  for (const QDeadlineTimer patience(10000); relocked == DbResult::RecordLocked && !patience.hasExpired();)
    relocked = names->LockRecord(1);
  EXPECT_EQ(relocked, 0);
  EXPECT_EQ(names->AddPatientRecord(changed, 0), 0);
  EXPECT_EQ(names->LockTable(1), 0);
  names->UnLockTable(1);
  names->UnLockRecord();
}

TEST_F(TEngineLocks, TwoEnginesOfOneProcessHoldTheirLocksApart) {
  // The doctors dialog holds its table while the patient sheet's doctor list reads it.
  auto dialog = Table("names.db");
  auto sheet = Table("names.db");
  ASSERT_EQ(dialog->GoTop(), 0);
  ASSERT_EQ(sheet->GoTop(), 0);
  ASSERT_EQ(dialog->LockTable(1), 0);
  PatientRecordType patient;
  EXPECT_EQ(sheet->GetData(patient, dbiWRITELOCK), DbResult::TableInUse);
  EXPECT_EQ(sheet->GetData(patient, dbiNOLOCK), 0);
  EXPECT_EQ(dialog->GetData(patient, dbiWRITELOCK), 0);  // its own lock does not stop it
  PatientRecordType added = Patient("Cecil", "1");
  EXPECT_EQ(dialog->AddPatientRecord(added, 1), 0);
  // Closing the dialog's table frees it, and the sheet's locks outlive the
  // closing of another engine's file.
  std::uint32_t cursor = 1;
  dialog->CloseTable(cursor);
  EXPECT_EQ(sheet->LockRecord(1), 0);
  auto third = Table("names.db");
  ASSERT_EQ(third->GoTop(), 0);
  std::uint32_t thirdCursor = 1;
  third->CloseTable(thirdCursor);
  auto fourth = Table("names.db");
  ASSERT_EQ(fourth->GoTop(), 0);
  EXPECT_EQ(fourth->LockRecord(1), DbResult::RecordLocked);
}

// A listing held for reading reads each row with a lock, and stops at the
// first row another user holds, whether that user took the row before the
// walk or while it ran (the doctors dialog, another window's engine).
TEST_F(TEngineLocks, AWalkHeldForReadingStopsAtARowAnotherUserHolds) {
  {
    auto names = Table("names.db");
    PatientRecordType patient = Patient("Cecil", "1");
    ASSERT_EQ(names->AddPatientRecord(patient, 1), 0);
  }
  enum class TWhen { Never, BeforeTheWalk, AfterTheFirstRow };
  struct TCase {
    TWhen When;
    const char* Held;  // the row the other engine holds; empty: the whole table
    short StoppedBy;
    std::vector<std::string> Listed;
  };
  const std::vector<TCase> cases{
      {TWhen::Never, "Béla", 0, {"Anna", "Béla", "Cecil"}},
      {TWhen::BeforeTheWalk, "Béla", DbResult::RecordLocked, {"Anna"}},
      {TWhen::BeforeTheWalk, "Anna", DbResult::RecordLocked, {}},
      {TWhen::BeforeTheWalk, "", DbResult::TableInUse, {}},
      {TWhen::AfterTheFirstRow, "Cecil", DbResult::RecordLocked, {"Anna", "Béla"}},
      {TWhen::AfterTheFirstRow, "", DbResult::TableInUse, {"Anna"}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(std::string(test.Held) + " " + std::to_string(static_cast<int>(test.When)));
    auto other = Table("names.db");
    const auto hold = [&] {
      if (*test.Held == 0) {
        ASSERT_EQ(other->LockTable(1), 0);
        return;
      }
      ASSERT_EQ(other->Search(SearchEqual, 1, std::string(test.Held), 2, std::string("1")), 0);
      ASSERT_EQ(other->LockRecord(1), 0);
    };
    if (test.When == TWhen::BeforeTheWalk)
      hold();
    auto names = Table("names.db");
    std::vector<std::string> listed;
    short stopped = 0;
    {
      const std::shared_ptr<void> holder = names->HoldForReading();
      ASSERT_EQ(names->GoTop(), 0);
      do {
        PatientRecordType patient;
        if ((stopped = names->GetData(patient, dbiWRITELOCK)) != 0)
          break;
        listed.push_back(FieldText(patient.Name));
        if (listed.size() == 1 && test.When == TWhen::AfterTheFirstRow)
          hold();
      } while (names->GetNextRec() == 0);
    }
    EXPECT_EQ(stopped, test.StoppedBy);
    EXPECT_EQ(listed, test.Listed);
  }
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(TEngineLocks, AnotherProcessesChangeIsNoticedAndBecomesVisible) {
  auto names = Table("names.db");
  ASSERT_EQ(names->GoBottom(), 0);  // on Béla
  std::vector<short> notices;
  ASSERT_EQ(names->RegisterCallBack(TEngine::CallbackTableChanged, [&](short kind) {
    notices.push_back(kind);
    return static_cast<int>(names->CheckRefresh());
  }), 0);
  EXPECT_EQ(names->SaveBufferToDiskWhenIdle(), 0);
  EXPECT_TRUE(notices.empty());

  // Our own change is no notice for us.
  PatientRecordType own = Patient("Cecil", "1");
  ASSERT_EQ(names->AddPatientRecord(own, 1), 0);
  ASSERT_EQ(names->Search(SearchEqual, 1, std::string("Béla"), 2, std::string("1")), 0);
  names->SaveBufferToDiskWhenIdle();
  EXPECT_TRUE(notices.empty());

  TChild child([this](TChild& self) {
    auto other = ChildNames("Béla");
    if (!other)
      return 1;
    PatientRecordType added = Patient("Dénes", "1");
    if (other->AddPatientRecord(added, 1) != 0)
      return 2;
    self.Tell('A');
    if (self.AwaitParent() != 'D')
      return 3;
    // Deletes the row the parent stands on.
    if (other->Search(SearchEqual, 1, std::string("Béla"), 2, std::string("1")) != 0 || other->DeleteRec() != 0)
      return 4;
    return 0;
  });
  // A local table is looked at on the first idle call; the server's notice
  // travels on its own and may come a moment after the change is committed.
  const auto idleUntilNoticed = [&](std::size_t count) {
    names->SaveBufferToDiskWhenIdle();
    const QDeadlineTimer deadline(10000);
    while (OnServer() && notices.size() < count && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
      names->SaveBufferToDiskWhenIdle();
    }
  };
  ASSERT_EQ(child.AwaitChild(), 'A');
  idleUntilNoticed(1);
  ASSERT_EQ(notices, std::vector<short>{TEngine::CallbackTableChanged});
  names->SaveBufferToDiskWhenIdle();  // once per change
  EXPECT_EQ(notices.size(), 1u);
  long rows = 0;
  names->GetNumberOfRecords(rows);
  EXPECT_EQ(rows, 4);

  child.Answer('D');
  ASSERT_EQ(child.Wait(), 0);
  idleUntilNoticed(2);
  EXPECT_EQ(notices.size(), 2u);
  PatientRecordType patient;
  EXPECT_EQ(names->GetData(patient), DbResult::NoCurrentRow);  // on the gap where Béla was
  ASSERT_EQ(names->GetNextRec(), 0);
  ASSERT_EQ(names->GetData(patient), 0);
  EXPECT_EQ(FieldText(patient.Name), "Cecil");
  names->UnregisterCallBack(TEngine::CallbackTableChanged);
}

// On the server another workstation's change is told as soon as its notice
// arrives, by the event loop alone, with no idle call in between; the
// callback may stop the watch from within.
TEST_F(TEngineLocks, AnotherWorkstationsNoticeOnTheServerArrivesThroughTheEventLoop) {
  if (!OnServer())
    GTEST_SKIP() << "A local table is looked at when the program is idle.";
  auto names = Table("names.db");
  ASSERT_EQ(names->GoBottom(), 0);
  int notices = 0;
  const auto await = [&](int count) {
    const QDeadlineTimer deadline(10000);
    while (notices < count && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  };
  ASSERT_EQ(names->RegisterCallBack(TEngine::CallbackTableChanged, [&](short) {
    ++notices;
    names->CheckRefresh();
    if (notices == 2)
      names->UnregisterCallBack(TEngine::CallbackTableChanged);
    return 0;
  }), 0);

  TChild child([this](TChild& self) {
    auto other = ChildNames("Anna");
    if (!other)
      return 1;
    for (const char* name : {"Dénes", "Edit", "Ferenc"}) {
      PatientRecordType added = Patient(name, "1");
      if (other->AddPatientRecord(added, 1) != 0)
        return 2;
      self.Tell('A');
      if (self.AwaitParent() != 'N')
        return 3;
    }
    return 0;
  });
  for (int change = 1; change <= 2; ++change) {
    ASSERT_EQ(child.AwaitChild(), 'A');
    await(change);
    ASSERT_EQ(notices, change);
    long rows = 0;
    names->GetNumberOfRecords(rows);
    EXPECT_EQ(rows, 2 + change);
    child.Answer('N');
  }
  // Unregistered from within: the third change is not told.
  ASSERT_EQ(child.AwaitChild(), 'A');
  child.Answer('N');
  ASSERT_EQ(child.Wait(), 0);
  QCoreApplication::processEvents();
  names->SaveBufferToDiskWhenIdle();
  EXPECT_EQ(notices, 2);
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(TEngineLocks, AnotherEngineOfTheProcessChangingTheTableIsNoticedToo) {
  auto sheet = Table("names.db");
  auto list = Table("names.db");
  int notices = 0;
  sheet->RegisterCallBack(TEngine::CallbackTableChanged, [&](short) { return ++notices, 0; });
  ASSERT_EQ(list->GoTop(), 0);
  ASSERT_EQ(list->DeleteRec(), 0);
  sheet->SaveBufferToDiskWhenIdle();
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(sheet->RegisterCallBack(3, [](short) { return 0; }), DbResult::InvalidRequest);
  EXPECT_EQ(TakeMessages().size(), 1u);
}

}  // namespace
