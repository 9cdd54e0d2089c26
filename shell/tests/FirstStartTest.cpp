// A lab that starts from nothing: the working folder that halvetra-prepare
// leaves lets a patient be entered and saved at once.

#include "shell/tests/AppFixture.h"
#include "shell/tests/SheetTyping.h"

#include "common/CommandNumbers.h"
#include "patients/DoctorDialog.h"
#include "patients/DoctorInput.h"
#include "patients/Patient.h"
#include "patients/PatientControls.h"
#include "patients/PatientSearch.h"
#include "patients/tests/DialogTesting.h"
#include "patients/tests/StoredRows.h"
#include "platform/framework/ui/CommandActions.h"
#include "shell/app/MdiClient.h"
#include "shell/settings/WorkFolderSetup.h"
#include "testing/TestDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace PatientControl;

// Each test either prepares the working folder with WorkFolderSetup::Prepare or writes its own ini
// before Start(). It then drives the patient sheet only through routed commands and its controls.
class FirstStart : public TAppFixture {
protected:
  // Controls are found by object name, which is the control id in decimal. A missing one records a
  // non-fatal failure naming the id and returns null, so callers must still check the pointer.
  QWidget* Control(TPatient& sheet, int id) {
    QWidget* control = sheet.findChild<QWidget*>(QString::number(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
  }
  // The example doctor chosen as the treating doctor, the sheet saved, and
  // the first stored patient read back.
  PatientRecordType ChooseTheExampleDoctorAndSave(TPatient& sheet, TMessage& texts) {
    // Value-initialised so that an early return hands back an all-empty record. Callers check
    // HasFailure() instead of trusting it.
    PatientRecordType patient{};
    auto* doctors = qobject_cast<QComboBox*>(Control(sheet, TreatingDoctor));
    EXPECT_NE(doctors, nullptr);
    // EXPECT_NE only records the failure; this return keeps the null combo box from being used.
    if (!doctors)
      return patient;
    const std::string_view name = WorkFolderSetup::ExampleDoctorName;
    // findText returns -1 if the example doctor is not listed, which EXPECT_GE records.
    const int example = doctors->findText(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    EXPECT_GE(example, 0);
    doctors->setCurrentIndex(example);
    // setCurrentIndex does not emit activated, which Qt raises only for a user's choice. The
    // signal is emitted by hand so the sheet reacts as if the doctor had been picked.
    emit doctors->activated(example);
    EXPECT_TRUE(Enabled(CM_PATIENT_SAVE));
    EXPECT_TRUE(Route(CM_PATIENT_SAVE));
    // The patient table is opened directly from the working folder's data directory, so the
    // read-back does not depend on what the sheet shows.
    const auto engine = OpenTestTable(".\\Database\\Data", "names.db", &texts);
    // GoTop(1) moves to the first row; 0 means success for it and for GetData.
    EXPECT_EQ(engine->GoTop(1), 0);
    EXPECT_EQ(engine->GetData(patient), 0);
    return patient;
  }
};

TEST_F(FirstStart, APatientIsSavedInThePreparedWorkingFolder) {
  // Prepare's messages go to this sink, kept apart from the fixture's Sink, so each phase can be
  // checked for silence on its own.
  TRecordingSink prepareSink;
  TMessage texts("English", std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources/lang");
  texts.SetSink(&prepareSink);
  // The front() after << is evaluated only when the assertion fails, that is when Failures is not
  // empty.
  const auto report = WorkFolderSetup::Prepare(TCommandLine::Parse("-d"), texts);
  ASSERT_TRUE(report.Failures.empty()) << report.Failures.front();

  // Start comes after Prepare, so the app opens the folder just prepared.
  Start();
  ASSERT_TRUE(Route(CM_OPEN_PATIENT));
  // Null here means CM_OPEN_PATIENT routed but no sheet reached the client window.
  TPatient* sheet = App->GetClient()->GetPatient();
  ASSERT_NE(sheet, nullptr);
  TypeTheFirstPatient(*sheet);
  const PatientRecordType patient = ChooseTheExampleDoctorAndSave(*sheet, texts);
  // Stops here if the helper recorded a non-fatal failure, since its record may then be empty.
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(FieldText(patient.Name), "Kiss Anna");
  EXPECT_EQ(FieldText(patient.Id), "A-1");
  // The prepared folder must hold exactly one doctor, and the saved patient's Doctor must be that
  // doctor's key.
  const auto stored = StoredDoctors(".\\Database", texts);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(patient.Doctor, stored[0].Key);
  // front() is reached only on failure, so an empty sink is never indexed.
  EXPECT_TRUE(Sink.Messages.empty()) << Sink.Messages.front().Text;
  EXPECT_TRUE(prepareSink.Messages.empty());
}

// The dialog version of Control, with the same id-as-object-name lookup and the same non-fatal
// failure when nothing is found.
template <typename TWidget>
TWidget* Find(const QWidget& dialog, int id) {
  auto* control = dialog.findChild<TWidget*>(QString::number(id));
  EXPECT_NE(control, nullptr) << id;
  return control;
}

QStringList Entries(const QComboBox& list) {
  QStringList entries;
  for (int i = 0; i < list.count(); ++i)
    entries << list.itemText(i);
  return entries;
}

TEST_F(FirstStart, ADoctorEnteredInTheDialogServesAPatientWhoIsFoundAgainInOtherLetters) {
  // Written before Start so the app reads this language driver; the capital-letter search later is
  // expected to match under it.
  Folder.Write("Halvetra.ini", "[Databases]\nLanguageDriver=latin_ci\n");
  Start();
  // An empty database in place of the prepared folder, so the doctor table holds only what the
  // dialog adds.
  CreateDatabase();

  // The lab enters its doctor.
  WhenModal([](QWidget& doctors) {
    WhenModal([](QWidget& input) {
      Find<QLineEdit>(input, TDoctorInput::NameId)->setText("Dr. Nagy Éva");
      Find<QLineEdit>(input, TDoctorInput::CodeId)->setText("NE");
      Find<QCheckBox>(input, TDoctorInput::TreatingId)->setChecked(true);
      Find<QPushButton>(input, 1)->click();
    });
    Find<QPushButton>(doctors, TDoctor::NewId)->click();
    Find<QPushButton>(doctors, 1)->click();
  });
  ASSERT_TRUE(Route(CM_DOCTORS));

  // The sheet lists her as a treating doctor (not as a home doctor).
  ASSERT_TRUE(Route(CM_OPEN_PATIENT));
  TPatient* sheet = App->GetClient()->GetPatient();
  ASSERT_NE(sheet, nullptr);
  auto* treating = qobject_cast<QComboBox*>(Control(*sheet, TreatingDoctor));
  ASSERT_NE(treating, nullptr);
  EXPECT_TRUE(Entries(*treating).contains("Dr. Nagy Éva"));
  auto* home = qobject_cast<QComboBox*>(Control(*sheet, HomeDoctor));
  ASSERT_NE(home, nullptr);
  // She is marked only as treating, so the home doctor box must not offer her.
  EXPECT_FALSE(Entries(*home).contains("Dr. Nagy Éva"));

  // Two patients saved with her.
  TypeAndLeave(*sheet, Name, "Kovács Ödön");
  TypeAndLeave(*sheet, Identifier, "K-1");
  TypeAndLeave(*sheet, Date, "1950.03.07.");
  TypeAndLeave(*sheet, Height, "172 cm");
  TypeAndLeave(*sheet, Weight, "81 kg");
  const int doctor = treating->findText("Dr. Nagy Éva");
  treating->setCurrentIndex(doctor);
  emit treating->activated(doctor);
  ASSERT_TRUE(Enabled(CM_PATIENT_SAVE));
  ASSERT_TRUE(Route(CM_PATIENT_SAVE));
  // After the new-patient command the treating doctor stays chosen because she is the only entry.
  // The second save therefore needs no choice by hand.
  ASSERT_TRUE(Route(CM_PATIENT_NEW));
  EXPECT_EQ(treating->currentText(), "Dr. Nagy Éva");  // the only doctor, chosen already
  TypeAndLeave(*sheet, Name, "Szabó Anna");
  TypeAndLeave(*sheet, Identifier, "S-2");
  TypeAndLeave(*sheet, Date, "1961.11.30.");
  TypeAndLeave(*sheet, Height, "160 cm");
  TypeAndLeave(*sheet, Weight, "55 kg");
  ASSERT_TRUE(Route(CM_PATIENT_SAVE));
  // The sheet still shows the second patient, so the search below must really move it to the first
  // one.
  ASSERT_EQ(sheet->GetText(Name), "Szabó Anna");

  // A beginning of the name in capitals finds him; the sheet shows him with his doctor.
  WhenModal([](QWidget& search) {
    Find<QLineEdit>(search, TPatientSearch::NameId)->setText("KOVÁCS Ö");
    Find<QPushButton>(search, TPatientSearch::SearchId)->click();
  });
  ASSERT_TRUE(Enabled(CM_PATIENT_SEARCH));
  ASSERT_TRUE(Route(CM_PATIENT_SEARCH));
  EXPECT_EQ(sheet->GetText(Name), "Kovács Ödön");
  EXPECT_EQ(sheet->GetText(Identifier), "K-1");
  EXPECT_EQ(treating->currentText(), "Dr. Nagy Éva");
  const auto names = OpenTestTable(".\\Database\\Data", "names.db", &App->GetMessages());
  // This looks up the row whose fields 1 and 2 equal the first patient's name and identifier; 0 is
  // success.
  ASSERT_EQ(names->Search(SearchEqual, 1, std::string("Kovács Ödön"), 2, std::string("K-1")), 0);
  PatientRecordType stored;
  ASSERT_EQ(names->GetData(stored), 0);
  // The sheet must hold that row's key, which shows the search loaded the stored patient.
  EXPECT_EQ(sheet->GetPatientKey(), stored.Key);
  // at(0) throws if no doctor is stored, so the test fails instead of reading past the end.
  EXPECT_EQ(stored.Doctor, StoredDoctors(".\\Database", App->GetMessages()).at(0).Key);
  EXPECT_TRUE(Sink.Messages.empty()) << Sink.Messages.front().Text;
}

// The new patient's sheet in the prepared folder: no field holds the
// placeholder as a value, a required field left empty is named in its
// message, and a date of birth typed without its last dot is taken in the
// sheet's own form.
TEST_F(FirstStart, TheSheetNamesTheFieldItNeedsAndTakesADateWithoutItsLastDot) {
  TMessage texts("English", std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources/lang");
  TRecordingSink prepareSink;
  texts.SetSink(&prepareSink);
  ASSERT_TRUE(WorkFolderSetup::Prepare(TCommandLine::Parse("-d"), texts).Failures.empty());
  Start();
  ASSERT_TRUE(Route(CM_OPEN_PATIENT));
  TPatient* sheet = App->GetClient()->GetPatient();
  ASSERT_NE(sheet, nullptr);
  // The placeholder is text 394 of the app's messages. The edits may show it as placeholderText
  // but must never hold it as their value.
  const QString placeholder = QString::fromStdString(App->GetMessages().LoadStringA(394));
  for (const int id : {Name, Identifier, Date}) {
    auto* edit = qobject_cast<QLineEdit*>(Control(*sheet, id));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "") << id;
  }
  EXPECT_EQ(qobject_cast<QLineEdit*>(Control(*sheet, Name))->placeholderText(), placeholder);
  auto* doctors = qobject_cast<QComboBox*>(Control(*sheet, TreatingDoctor));
  ASSERT_NE(doctors, nullptr);
  // No doctor entry may equal the placeholder either, so it can never be chosen and saved as a
  // doctor.
  for (int i = 0; i < doctors->count(); ++i)
    EXPECT_NE(doctors->itemText(i), placeholder) << i;

  TypeAndLeave(*sheet, Name, "Kiss Anna");
  // Leaving the identifier empty must show message 272 with the field's name as its argument.
  TypeAndLeave(*sheet, Identifier, "");
  EXPECT_TRUE(Shown(272, {"Identifier"})) << "the message names the field";
  TypeAndLeave(*sheet, Identifier, "A-1");
  // Typed without its final dot; leaving the field must rewrite it to the sheet's form, checked on
  // the next line.
  TypeAndLeave(*sheet, Date, "1975.05.12");
  EXPECT_EQ(qobject_cast<QLineEdit*>(Control(*sheet, Date))->text(), "1975.05.12.");
  TypeAndLeave(*sheet, Height, "165 cm");
  TypeAndLeave(*sheet, Weight, "58 kg");
  const PatientRecordType patient = ChooseTheExampleDoctorAndSave(*sheet, texts);
  ASSERT_FALSE(HasFailure());
  // The stored date matches the rewritten form, so the rewrite reaches the table and not only the
  // screen.
  EXPECT_EQ(FieldText(patient.Date[0]), "1975.05.12.");
  EXPECT_TRUE(Sink.Messages.empty()) << Sink.Messages.front().Text;
}

}  // namespace
