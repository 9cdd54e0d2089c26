// The patient sheet when its edit meets another workstation's: the patient
// changed or deleted since the sheet showed him, or the edit's lock lost
// with the link to the database server. What the user typed is never lost.

#include "patients/tests/PatientSheetFixture.h"

#include "common/CommandNumbers.h"
#include "platform/framework/WindowMessages.h"

#include <functional>
#include <ostream>

namespace {

using namespace PatientControl;

constexpr const char* Anna = "Anna Kovacs";
constexpr const char* Typed = "Anna Maria Kovacs";

class PatientConflictsTest : public PatientSheetTest {
protected:
  TPatientSheet& StartOnAnna() {
    Database.Add(Patient(Anna, "A-1", "1980.05.20."));
    Database.Add(Patient("Bela Nagy", "B-2", "1970.01.01."));
    TPatientSheet& sheet = StartSheet();
    EXPECT_EQ(sheet.GetText(Name), Anna);
    return sheet;
  }
  // The stored row of a name, or none.
  const TPatientFields* Stored(const std::string& name) const {
    for (const TPatientFields& row : Database.Rows)
      if (row.Name == name)
        return &row;
    return nullptr;
  }
  // Another workstation changes Anna's height.
  void ChangeElsewhere() { Database.Rows[0].Height = 190; }
  void Save() { Sheet->Dispatch(WM_COMMAND, CM_PATIENT_SAVE, 0); }
  std::vector<std::string> Told() const {
    std::vector<std::string> texts;
    for (const auto& shown : Database.Messages)
      texts.push_back(shown.Text);
    return texts;
  }
  std::string Named(int number) const { return Texts.Format(number, {Anna}); }
};

struct TSaveCase {
  const char* Name;
  bool Deleted;  // else changed
  int Answer;
  int Told;
  // Afterwards: the sheet still holds the typed name as an unsaved edit;
  // the stored rows of the typed name and of Anna (her height, 0: none).
  bool StillEditing;
  bool TypedStored;
  int AnnasHeight;
};

void PrintTo(const TSaveCase& saveCase, std::ostream* out) { *out << saveCase.Name; }

const TSaveCase SaveCases[] = {
    // No keeps the values typed; the stored patient, now seen, is their base.
    {"ChangedKeepTheValues", false, IDNO, 6240, true, false, 190},
    // Yes shows the other workstation's change instead.
    {"ChangedShowTheStoredPatient", false, IDYES, 6240, false, false, 190},
    {"DeletedStoreAsANewPatient", true, IDYES, 6241, false, true, 0},
    {"DeletedKeepTheValues", true, IDNO, 6241, true, false, 0},
};

class PatientSaveCases : public PatientConflictsTest, public ::testing::WithParamInterface<TSaveCase> {};

TEST_P(PatientSaveCases, ARefusedSaveKeepsTheTypedValuesAndNamesThePatient) {
  const TSaveCase& c = GetParam();
  TPatientSheet& sheet = StartOnAnna();
  Type(Name, Typed);
  ASSERT_TRUE(sheet.IsModified());
  // The lock went with a server restart, and another workstation saved.
  Database.Locked = false;
  if (c.Deleted)
    Database.DeleteElsewhere();
  else
    ChangeElsewhere();

  Database.Answer = c.Answer;
  Save();
  EXPECT_EQ(Told(), std::vector<std::string>{Named(c.Told)});
  EXPECT_EQ(sheet.IsModified(), c.StillEditing);
  EXPECT_EQ(sheet.GetText(Name), c.Answer == IDYES && !c.Deleted ? Anna : Typed);
  EXPECT_EQ(Stored(Typed) != nullptr, c.TypedStored);
  const TPatientFields* anna = Stored(Anna);
  EXPECT_EQ(anna ? anna->Height : 0, c.AnnasHeight);
}

INSTANTIATE_TEST_SUITE_P(Cases, PatientSaveCases, ::testing::ValuesIn(SaveCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PatientConflictsTest, AfterBeingToldTheUserMayStoreTheValuesOverTheOtherChange) {
  StartOnAnna();
  Type(Name, Typed);
  Database.Locked = false;
  ChangeElsewhere();
  Database.Answer = IDNO;
  Save();
  ASSERT_EQ(Told().size(), 1u);
  Database.Messages.clear();

  Save();
  EXPECT_TRUE(Told().empty());
  ASSERT_NE(Stored(Typed), nullptr);
  // The values shown, which the user saved knowingly, replace the other ones.
  EXPECT_EQ(Stored(Typed)->Height, 175);
  EXPECT_FALSE(Sheet->IsModified());
}

TEST_F(PatientConflictsTest, TheChangeNoticeTellsAtOnceThatThePatientChangedElsewhere) {
  StartOnAnna();
  Type(Name, Typed);
  // A notice of a change that is not this patient's says nothing.
  Database.Rows[1].Height = 160;
  Sheet->NoticeTableChanged();
  EXPECT_TRUE(Told().empty());

  ChangeElsewhere();
  Sheet->NoticeTableChanged();
  Sheet->NoticeTableChanged();
  // Said once, and the edit stays as typed.
  EXPECT_EQ(Told(), std::vector<std::string>{Named(6243)});
  EXPECT_EQ(Sheet->GetText(Name), Typed);
  EXPECT_TRUE(Sheet->IsModified());
}

TEST_F(PatientConflictsTest, TheChangeNoticeTellsAtOnceThatThePatientWasDeletedElsewhere) {
  StartOnAnna();
  Type(Name, Typed);
  Database.DeleteElsewhere();
  Sheet->NoticeTableChanged();
  EXPECT_EQ(Told(), std::vector<std::string>{Named(6244)});
  EXPECT_EQ(Sheet->GetText(Name), Typed);
}

TEST_F(PatientConflictsTest, ALostLockIsToldAtTheNextActionOnce) {
  StartOnAnna();
  Type(Name, "Anna M");
  Database.VerifyResult = PatientDb::LockLost;
  const int before = Database.LockChecks;
  Type(Name, "Anna Ma");
  Sheet->NoticeTableChanged();
  Type(Name, Typed);
  EXPECT_EQ(Told(), std::vector<std::string>{Named(6242)});
  EXPECT_EQ(Database.LockChecks - before, 3);
  EXPECT_EQ(Sheet->GetText(Name), Typed);

  // The save still goes where nobody changed the patient meanwhile.
  Save();
  EXPECT_NE(Stored(Typed), nullptr);
  EXPECT_EQ(Told().size(), 1u);
}

TEST_F(PatientConflictsTest, NoEditNoLookAtTheLocks) {
  StartOnAnna();
  Database.VerifyResult = PatientDb::LockLost;
  Sheet->NoticeTableChanged();
  EXPECT_EQ(Database.LockChecks, 0);
  EXPECT_TRUE(Told().empty());
}

}  // namespace
