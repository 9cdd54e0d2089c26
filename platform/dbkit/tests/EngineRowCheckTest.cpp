// An edit never overwrites a change it did not see: a change of a row read
// with a lock test is written only while the stored row is still the one
// read. Workstation A's lock is given up to stand for a lock lost with its
// link to the server; workstation B is another engine on the same table.

#include "platform/dbkit/tests/EngineTestSupport.h"

#include <functional>
#include <ostream>

namespace {

constexpr std::string_view AnnasNote = "Asthma since childhood.";

class TEngineRowCheck : public TEngineTest {
protected:
  void SetUp() override {
    TEngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    AnnasKey = AnnaAndBela().at(0);
    ASSERT_EQ(OnAnna()->SaveBlob(AnnasNote), 0);
  }
  // The names table on Anna's row, as a workstation opens it.
  std::unique_ptr<TEngine> OnAnna() {
    auto names = Table("names.db");
    EXPECT_EQ(names->Search(SearchEqual, 1, std::string("Anna"), 2, std::string("1")), 0);
    return names;
  }
  // Anna's row (found by her key, whatever her name) as stored now; her
  // name empty when she is gone.
  PatientRecordType StoredAnna(std::string* note = nullptr) {
    auto names = Table("names.db");
    PatientRecordType stored;
    for (short moved = names->GoTop(1); moved == 0; moved = names->GetNextRec()) {
      PatientRecordType row;
      if (names->GetData(row) == 0 && row.Key == AnnasKey) {
        stored = row;
        if (note) {
          EXPECT_EQ(names->GetBlob(*note), 0);
        }
      }
    }
    return stored;
  }
  // A's edit of Anna's row as read: her name changed.
  static PatientRecordType Renamed(const PatientRecordType& read) {
    PatientRecordType edited = read;
    SetFieldText(edited.Name, "Anna Maria");
    return edited;
  }

  std::int32_t AnnasKey = 0;
};

struct TRowCase {
  const char* Name;
  // What workstation B does on Anna's row while A's edit is open.
  std::function<short(TEngine& b)> Elsewhere;
  // A's change, on its row as read.
  std::function<short(TEngine& a, const PatientRecordType& read)> Change;
  short Expected;
  // Anna as stored afterwards: name, height and note; no name when gone.
  std::string StoredName;
  int StoredHeight;
  std::string StoredNote;
};

void PrintTo(const TRowCase& rowCase, std::ostream* out) { *out << rowCase.Name; }

short ChangeHeight(TEngine& b) {
  PatientRecordType read;
  if (const short result = b.GetData(read, dbiREADLOCK))
    return result;
  read.Height = 190;
  return b.AddPatientRecord(read, 0);
}

short RewriteRenamed(TEngine& a, const PatientRecordType& read) {
  PatientRecordType edited = read;
  SetFieldText(edited.Name, "Anna Maria");
  return a.AddPatientRecord(edited, 0);
}

const TRowCase RowCases[] = {
    {"AnotherChangedAField", ChangeHeight, RewriteRenamed, DbResult::ChangedElsewhere, "Anna", 190,
     std::string(AnnasNote)},
    // Written as it is stored now, the other change loses nothing.
    {"AnotherChangedAFieldTheSaveWritesAsStored", ChangeHeight,
     [](TEngine& a, const PatientRecordType& read) {
       PatientRecordType edited = read;
       SetFieldText(edited.Name, "Anna Maria");
       edited.Height = 190;
       return a.AddPatientRecord(edited, 0);
     },
     DbResult::Ok, "Anna Maria", 190, std::string(AnnasNote)},
    {"AnotherDeletedTheRow", [](TEngine& b) { return b.DeleteRec(); }, RewriteRenamed, DbResult::ChangedElsewhere, "",
     0, ""},
    {"NothingChanged",
     [](TEngine& b) {
       PatientRecordType read;
       return b.GetData(read, dbiREADLOCK);
     },
     RewriteRenamed, DbResult::Ok, "Anna Maria", 175, std::string(AnnasNote)},
    // B's note is in a column A's save does not write: both are kept.
    {"AnotherChangedTheNoteOnly", [](TEngine& b) { return b.SaveBlob("Allergic to latex."); }, RewriteRenamed,
     DbResult::Ok, "Anna Maria", 175, "Allergic to latex."},
    {"BothChangedTheNote", [](TEngine& b) { return b.SaveBlob("Allergic to latex."); },
     [](TEngine& a, const PatientRecordType&) { return a.SaveBlob("Smoker."); }, DbResult::ChangedElsewhere, "Anna",
     175, "Allergic to latex."},
    {"OneFieldOverAChangedField",
     [](TEngine& b) { return b.WriteRecordField(std::string("Anne"), 1); },
     [](TEngine& a, const PatientRecordType&) { return a.WriteRecordField(std::string("Anna Maria"), 1); },
     DbResult::ChangedElsewhere, "Anne", 175, std::string(AnnasNote)},
    {"DeleteOfAChangedRow", ChangeHeight, [](TEngine& a, const PatientRecordType&) { return a.DeleteRec(); },
     DbResult::ChangedElsewhere, "Anna", 190, std::string(AnnasNote)},
    {"DeleteOfAnUnchangedRow", [](TEngine&) { return short{DbResult::Ok}; },
     [](TEngine& a, const PatientRecordType&) { return a.DeleteRec(); }, DbResult::Ok, "", 0, ""},
};

class TEngineRowCases : public TEngineRowCheck, public ::testing::WithParamInterface<TRowCase> {};

TEST_P(TEngineRowCases, AChangeGoesOnlyOverTheRowAsRead) {
  const TRowCase& c = GetParam();
  auto a = OnAnna();
  PatientRecordType read;
  ASSERT_EQ(a->GetData(read, dbiREADLOCK), 0);
  ASSERT_EQ(a->LockRecord(1), 0);
  // A's lock is lost (its session went with a server restart).
  ASSERT_EQ(a->UnLockRecord(), 0);

  auto b = OnAnna();
  ASSERT_EQ(c.Elsewhere(*b), 0);
  b.reset();

  EXPECT_EQ(c.Change(*a, read), c.Expected);
  std::string note;
  const PatientRecordType stored = StoredAnna(&note);
  EXPECT_EQ(FieldText(stored.Name), c.StoredName);
  EXPECT_EQ(stored.Height, c.StoredHeight);
  EXPECT_EQ(note, c.StoredNote);
}

INSTANTIATE_TEST_SUITE_P(Cases, TEngineRowCases, ::testing::ValuesIn(RowCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TEngineRowCheck, TheEnginesOwnSavesCountAsSeen) {
  auto a = OnAnna();
  PatientRecordType read;
  ASSERT_EQ(a->GetData(read, dbiREADLOCK), 0);
  ASSERT_EQ(a->LockRecord(1), 0);
  PatientRecordType edited = Renamed(read);
  ASSERT_EQ(a->AddPatientRecord(edited, 0), 0);
  edited.Height = 181;
  EXPECT_EQ(a->AddPatientRecord(edited, 0), 0);
  EXPECT_EQ(a->SaveBlob("Smoker."), 0);
  EXPECT_EQ(a->WriteRecordField(std::string("Anna Maria Kovács"), 1), 0);
  edited.Weight = 72;
  SetFieldText(edited.Name, "Anna Maria Kovács");
  EXPECT_EQ(a->AddPatientRecord(edited, 0), 0);
  a->UnLockRecord();

  std::string note;
  const PatientRecordType stored = StoredAnna(&note);
  EXPECT_EQ(FieldText(stored.Name), "Anna Maria Kovács");
  EXPECT_EQ(stored.Height, 181);
  EXPECT_EQ(stored.Weight, 72);
  EXPECT_EQ(note, "Smoker.");
}

TEST_F(TEngineRowCheck, AReadDuringTheEditKeepsTheRowTheEditBeganFrom) {
  auto a = OnAnna();
  PatientRecordType read;
  ASSERT_EQ(a->GetData(read, dbiREADLOCK), 0);
  ASSERT_EQ(a->LockRecord(1), 0);
  // While A holds the row, its own reads (the note window opening) do not
  // move the row the edit began from; after a change elsewhere the edit is
  // still refused.
  a->UnLockRecord();
  auto b = OnAnna();
  ASSERT_EQ(ChangeHeight(*b), 0);
  ASSERT_EQ(a->LockRecord(1), 0);
  std::string note;
  ASSERT_EQ(a->GetBlob(note, dbiWRITELOCK), 0);
  EXPECT_EQ(RewriteRenamed(*a, read), DbResult::ChangedElsewhere);
  // Once the lock is given up, a new read is the base of a new edit.
  a->UnLockRecord();
  ASSERT_EQ(a->GetData(read, dbiREADLOCK), 0);
  EXPECT_EQ(read.Height, 190);
  EXPECT_EQ(RewriteRenamed(*a, read), 0);
  EXPECT_EQ(FieldText(StoredAnna().Name), "Anna Maria");
  EXPECT_EQ(StoredAnna().Height, 190);
}

TEST_F(TEngineRowCheck, ARowReadWithoutALockIsWrittenAsBefore) {
  // A caller that asked for no lock test edits nothing of its own: its
  // rewrite is not compared.
  auto a = OnAnna();
  PatientRecordType read;
  ASSERT_EQ(a->GetData(read, dbiNOLOCK), 0);
  auto b = OnAnna();
  ASSERT_EQ(ChangeHeight(*b), 0);
  EXPECT_EQ(RewriteRenamed(*a, read), 0);
  EXPECT_EQ(FieldText(StoredAnna().Name), "Anna Maria");
  EXPECT_EQ(StoredAnna().Height, 175);
}

TEST_F(TEngineRowCheck, ADoctorChangedElsewhereIsNotOverwritten) {
  auto doctors = Table("doctor.db", TableKind::Doctor);
  DoctorRecordType doctor = Doctor("Dr. Kovács", "K1");
  ASSERT_EQ(doctors->AddDoctorRecord(doctor, 1), 0);
  DoctorRecordType read;
  ASSERT_EQ(doctors->GetData(read, dbiREADLOCK), 0);

  auto b = Table("doctor.db");
  ASSERT_EQ(b->GoTop(1), 0);
  DoctorRecordType other;
  ASSERT_EQ(b->GetData(other, dbiREADLOCK), 0);
  SetFieldText(other.Address, "Fő utca 1.");
  ASSERT_EQ(b->AddDoctorRecord(other, 0), 0);

  DoctorRecordType edited = read;
  SetFieldText(edited.Code, "K2");
  EXPECT_EQ(doctors->AddDoctorRecord(edited, 0), DbResult::ChangedElsewhere);
  DoctorRecordType stored;
  ASSERT_EQ(b->GetData(stored), 0);
  EXPECT_EQ(FieldText(stored.Code), "K1");
  EXPECT_EQ(FieldText(stored.Address), "Fő utca 1.");
}

}  // namespace
