// Saves on the database server whose answer to COMMIT is lost: the link to
// the server breaks after the COMMIT left, and the server answers again
// at once or only later. Each set of results is one examination, and the
// program says so, however often Save is pressed; a patient, his note or a
// doctor saved on its own is stored once, and told as what happened to it.

#include "records/tests/RecordsFixture.h"

#include "common/CommandNumbers.h"
#include "patients/DoctorList.h"
#include "patients/PatientControls.h"
#include "patients/PatientSheet.h"
#include "patients/PatientTable.h"
#include "patients/SheetEngines.h"
#include "patients/tests/EnteringDoctorView.h"
#include "platform/dbkit/Engine.h"
#include "platform/dbkit/ServerSettings.h"
#include "testing/CommitCutProxy.h"
#include "testing/TestDatabase.h"
#include "testing/TestServer.h"

#include "common/ProvocationSeries.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace {

constexpr int OutcomeUnknownText = 8031;
constexpr int WereStoredText = 9625;
constexpr const char* IdentityStatement = "halvetra_saves (identity)";

class ServerLostAnswer : public TRecordsFixture {
protected:
  void SetUp() override {
    RequireTestServer();
    if (IsSkipped() || HasFatalFailure())
      return;
    Server = std::make_unique<TTestServerFolder>();
    Proxy = std::make_unique<TCommitCutProxy>();
    Tables.Close();
    for (const TMeasureTables::TTable& table : TMeasureTables::Tables) {
      std::uint32_t cursor = 0;
      ASSERT_EQ(OpenTestDatabase(Server->Location(), table.File, &Texts())->CreateTable(cursor, table.Kind, ""), 0);
    }
    for (std::size_t i = 0; i < TMeasureTables::Tables.size(); ++i)
      ASSERT_TRUE(Tables.Open(i, &Texts(), Server->Location(), Proxy->Settings(), [] {}));
  }
  void TearDown() override { Tables.Close(); }

  std::string Rows(std::string_view table) const {
    return ServerQuery("SELECT count(*) FROM \"" + ServerFolder::Name(Server->Location()) + "\".\"" +
                       std::string(table) + "\"");
  }
  std::vector<std::string> TakeTexts() {
    std::vector<std::string> texts;
    for (const TUserMessage& message : Sink.Messages)
      texts.push_back(message.Text);
    Sink.Messages.clear();
    return texts;
  }
  static bool Says(const std::vector<std::string>& texts, const std::string& text) {
    for (const std::string& said : texts)
      if (said.find(text) != std::string::npos)
        return true;
    return false;
  }

  std::unique_ptr<TTestServerFolder> Server;
  std::unique_ptr<TCommitCutProxy> Proxy;
};

// The link breaks after the COMMIT left and the server is down from then
// on: the save says the server did not confirm it and keeps the results
// unsaved (a provocation keeps its stages); the next Save, with the server
// back, finds them stored, says "The results were stored." and stores
// nothing again.
TEST_F(ServerLostAnswer, ResultsWhoseSaveWasNotConfirmedAreFoundStoredByTheNextSave) {
  struct TCase {
    const char* Name;
    const char* TestTable;
    const char* Rows;  // of the test table, once stored
    std::function<void()> Measure;
    std::function<short()> Save;
    std::function<bool()> Unsaved;  // none for a series, whose stages stay
  };
  TProvocationSeries series;
  series.Steps = {{"", 0.0f, 0.0f, false, {3.0f, 0.0f, 0.0f}, {}}, {"2.5", 0.1f, 0.1f, false, {2.5f, 0.0f, 0.0f}, {}}};
  const TClockReading filed{2026, 12, 11, 9, 0, 0};
  const TCase cases[] = {
      {"a measurement", "fvc.db", "1", [this] { TRecordsFixture::Measure(MEASURE_FVC, 3.0f, 40); },
       [this] { return Store.SaveMeasurement(); }, [this] { return Window.State().NewResult[MEASURE_FVC]; }},
      {"an audiogram", "audio.db", "1",
       [this] {
         Windows.AudioOpen = true;
         Windows.AudioWindow.State().NewAudiogram = true;
         Windows.AudioWindow.Tables[2][0] = 35;
       },
       [this] { return Store.SaveAudiogram(); }, [this] { return Windows.AudioWindow.State().NewAudiogram; }},
      {"a provocation series", "fvc.db", "3",
       [this] {
         // The baseline and the provoked stage filed, as the provocation files them.
         Windows.ProvocationOpen = true;
         for (const int set : {0, 1}) {
           TRecordsFixture::Measure(MEASURE_FVC, set == 0 ? 3.0f : 2.5f, 40);
           ASSERT_TRUE(WorkFiles.WriteMeasureFile(Window, MEASURE_FVC));
           std::filesystem::rename(WorkFiles.WorkFile(MEASURE_FVC), WorkFiles.StageFile(set, MEASURE_FVC));
         }
         Window.State().NewResult = {};
       },
       [&] { return Store.SaveProvocationSeries({{8, filed, 0}, {16, filed, 1}}, series); }, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Measure();
    Proxy->CutNextCommit(IdentityStatement, true);
    EXPECT_EQ(c.Save(), DbResult::SaveOutcomeUnknown);
    EXPECT_TRUE(!c.Unsaved || c.Unsaved()) << "kept as unsaved";
    std::vector<std::string> said = TakeTexts();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(Says(said, Texts().Format(OutcomeUnknownText, {"meet.db"}))) << said.front();
    EXPECT_EQ(Rows(c.TestTable), c.Rows) << "the server had kept it";

    // Save while the server is still down: it cannot be asked, and nothing
    // is stored.
    EXPECT_NE(c.Save(), 0);
    EXPECT_TRUE(!c.Unsaved || c.Unsaved());
    EXPECT_FALSE(TakeTexts().empty()) << "the failure is told";

    Proxy->SetDown(false);
    EXPECT_EQ(c.Save(), 0);
    EXPECT_TRUE(!c.Unsaved || !c.Unsaved());
    said = TakeTexts();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said.front(), Texts().LoadStringA(WereStoredText));
    EXPECT_EQ(Rows(c.TestTable), c.Rows) << "stored once";
    if (c.Unsaved) {
      EXPECT_EQ(c.Save(), 0) << "nothing new";
      EXPECT_EQ(Rows(c.TestTable), c.Rows);
    }
    TakeTexts();
  }
  EXPECT_EQ(Rows("meet.db"), "4") << "one examination each, the series' two stages two";
  EXPECT_EQ(Proxy->Cuts(), 3);
}

// The server answers again at once: the save finds its examination kept
// and counts as stored; the next Save stores nothing again.
TEST_F(ServerLostAnswer, AMeasurementWhoseAnswerWasLostIsStoredOnce) {
  Measure(MEASURE_FVC, 3.0f, 40);
  Proxy->CutNextCommit(IdentityStatement);
  EXPECT_EQ(Store.SaveMeasurement(), 0);
  EXPECT_EQ(Proxy->Cuts(), 1);
  EXPECT_FALSE(Window.State().NewResult[MEASURE_FVC]);
  EXPECT_TRUE(TakeTexts().empty());
  EXPECT_EQ(Store.SaveMeasurement(), 0);
  EXPECT_EQ(Rows("meet.db"), "1");
  EXPECT_EQ(Rows("fvc.db"), "1");
}

// A new trial measured while the first save's outcome was unknown: the
// first trial is found stored, the new one is stored as a test of its own.
TEST_F(ServerLostAnswer, ATrialMeasuredAfterAnUnconfirmedSaveIsStoredBesideTheKeptOne) {
  Measure(MEASURE_FVC, 3.0f, 40);
  Proxy->CutNextCommit(IdentityStatement, true);
  EXPECT_EQ(Store.SaveMeasurement(), DbResult::SaveOutcomeUnknown);
  TakeTexts();
  Proxy->SetDown(false);
  Measure(MEASURE_FVC, 3.4f, 40);
  EXPECT_EQ(Store.SaveMeasurement(), 0);
  EXPECT_FALSE(Window.State().NewResult[MEASURE_FVC]);
  EXPECT_TRUE(TakeTexts().empty()) << "the new trial was stored, not found";
  EXPECT_EQ(Rows("fvc.db"), "2");
  EXPECT_EQ(Rows("meet.db"), "2") << "a kind saved again starts an examination";
}

// Writes that are saves of their own, on the same proxy: the patient
// sheet's new patient, edit and deletion, the patient's note, and a new
// doctor of the doctors' list.
class ServerLostWriteOfItsOwn : public ServerLostAnswer {
protected:
  void SetUp() override {
    ServerLostAnswer::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    std::uint32_t cursor = 0;
    ASSERT_EQ(OpenTestDatabase(Server->Location(), "names.db", &Texts())->CreateTable(cursor, TableKind::Names, ""), 0);
    const auto doctors = OpenTestDatabase(Server->Location(), "doctor.db", &Texts());
    ASSERT_EQ(doctors->CreateTable(cursor, TableKind::Doctor, ""), 0);
    DoctorRecordType weiss;
    SetFieldText(weiss.Name, "Dr. Weiss");
    SetFieldText(weiss.Code, "W");
    weiss.Treating = 1;
    ASSERT_EQ(doctors->AddDoctorRecord(weiss, 1), 0);
    // The doctors' list finds the server in the settings file, as the program's does.
    ASSERT_TRUE(Proxy->Settings().Write((Folder / "Halvetra.ini").string()));
    OpenSheet();
  }
  void TearDown() override {
    Doctors.reset();
    Sheet.reset();
    Patients.reset();
    Names.reset();
    ServerLostAnswer::TearDown();
  }

  // The patient sheet on the folder's patient table, through the proxy,
  // with its one treating doctor.
  void OpenSheet() {
    Names = std::make_unique<TEngine>();
    SheetEngines::Prepare(*Names, &Texts(), Server->Location(), "names.db", Proxy->Settings());
    std::uint32_t database = 0, cursor = 0;
    ASSERT_EQ(Names->OpenDB(database), 0);
    ASSERT_EQ(Names->GetTable(cursor), 0);
    Patients = std::make_unique<TPatientTable>(*Names);
    const auto doctors = Patients->OpenDoctorDatabase(&Texts(), Server->Location(), [] {});
    ASSERT_TRUE(doctors);
    Sheet = std::make_unique<TPatientSheet>(Texts(), TPatientSheetSettings{});
    Sheet->SetDatabase(Patients.get());
    Sheet->SetClock([] { return TCalendarDate{2026, 12, 10}; });
    Sheet->FillDoctorTable(*doctors);
    Patients->GoTop();
    Sheet->CheckButtons();
    Sheet->UpdateDisplay();
    Sheet->Activate();
  }
  // A patient stored as another program stores him, shown on the sheet.
  void ShowStoredPatient(const std::string& name) {
    const auto names = OpenTestTable(Server->Location(), "names.db", &Texts());
    PatientRecordType patient;
    SetFieldText(patient.Name, name);
    SetFieldText(patient.Id, "ID-1");
    SetFieldText(patient.Date[0], "1970.01.01.");
    patient.Height = 170;
    patient.Weight = 60;
    patient.Doctor = 1;
    ASSERT_EQ(names->AddPatientRecord(patient, 1), 0);
    ASSERT_EQ(Names->Search(SearchEqual, 1, name, 2, std::string("ID-1")), 0);
    Sheet->UpdateDisplay();
    ASSERT_EQ(Sheet->GetText(PatientControl::Name), name);
  }
  void Type(int controlId, const std::string& text) {
    Sheet->EditChanged(controlId, text);
    Sheet->EvKillFocus(controlId);
  }
  // Save on the sheet: whether the sheet holds no unsaved edit after it.
  bool SaveSheet() {
    Sheet->CmPatientSave();
    return !Sheet->IsModified();
  }
  // The first value of a query on the folder's table, as the server's own tools read it.
  std::string Query(std::string_view table, const std::string& what, const std::string& where) const {
    return ServerQuery("SELECT " + what + " FROM \"" + ServerFolder::Name(Server->Location()) + "\".\"" +
                       std::string(table) + "\" WHERE " + where);
  }
  static std::string Quoted(const std::string& text) { return "'" + text + "'"; }

  // The doctors' list of the folder, through the proxy, entering the
  // doctors given to it as the input dialog would.
  TDoctorList& OpenDoctors() {
    if (!Doctors) {
      Doctors = std::make_unique<TDoctorList>(
          Texts(), TDoctorTableSettings{Server->Location(), "", (Folder / "Halvetra.ini").string(), ""}, Entering);
      EXPECT_TRUE(Doctors->OpenDoctorDatabase());
    }
    return *Doctors;
  }

  TTemporaryFolder Folder;
  std::unique_ptr<TEngine> Names;
  std::unique_ptr<TPatientTable> Patients;
  std::unique_ptr<TPatientSheet> Sheet;
  TEnteringView Entering;
  std::unique_ptr<TDoctorList> Doctors;
};

// A write whose commit's answer is lost: kept by the server (and found so
// at once), not kept (the COMMIT never reached it), or not known (the
// server is down from then on, and found kept by the next Save). Whatever
// happened, the user is told what did, the sheet, the note and the
// doctors' list go on as after a save that answered, and nothing is
// stored twice.
TEST_F(ServerLostWriteOfItsOwn, AWriteWhoseAnswerWasLostIsToldAsWhatHappenedAndStoredOnce) {
  using namespace PatientControl;
  struct TCase {
    const char* Name;
    const char* Table;
    // Each outcome (`tag`) writes a patient or a doctor of its own.
    std::function<void(const std::string& tag)> Prepare;  // up to Save
    std::function<bool(const std::string& tag)> Save;     // whether it counts as saved
    std::function<std::string(const std::string& tag)> Stored;
    const char* Before;
    std::function<std::string(const std::string& tag)> After;
    // After the write counted as saved: what the user does next works as
    // after any save.
    std::function<void(const std::string& tag)> Next;
  };
  const auto is = [](const char* value) { return [value](const std::string&) { return std::string(value); }; };
  const TCase cases[] = {
      {"a new patient", "names.db",
       [&](const std::string& tag) {
         Sheet->CmPatientNew();
         Type(Name, "New " + tag);
         Type(Identifier, "N-1");
         Type(Date, "1970.01.01.");
         Type(Height, "170 cm");
         Type(Weight, "60 kg");
       },
       [&](const std::string&) { return SaveSheet(); },
       [&](const std::string& tag) { return Query("names.db", "count(*)", "name = " + Quoted("New " + tag)); }, "0",
       is("1"),
       // The sheet shows the stored patient; his next edit is stored.
       [&](const std::string& tag) {
         EXPECT_EQ(Sheet->GetText(Name), "New " + tag);
         Type(Occupation, "Miner");
         EXPECT_TRUE(SaveSheet());
         EXPECT_EQ(Query("names.db", "occupation", "name = " + Quoted("New " + tag)), "Miner");
       }},
      {"a patient's edit", "names.db",
       [&](const std::string& tag) {
         ShowStoredPatient("Shown " + tag);
         Type(Occupation, "Edited " + tag);
       },
       [&](const std::string&) { return SaveSheet(); },
       [&](const std::string& tag) { return Query("names.db", "occupation", "name = " + Quoted("Shown " + tag)); },
       "", [](const std::string& tag) { return "Edited " + tag; },
       // Not "changed on another workstation": the change was the sheet's own.
       [&](const std::string& tag) {
         Type(Occupation, "Again " + tag);
         EXPECT_TRUE(SaveSheet());
         EXPECT_EQ(Query("names.db", "occupation", "name = " + Quoted("Shown " + tag)), "Again " + tag);
       }},
      {"a patient's deletion", "names.db", [&](const std::string& tag) { ShowStoredPatient("Gone " + tag); },
       [&](const std::string&) { return Sheet->DeletePatientRecord(); },
       [&](const std::string& tag) { return Query("names.db", "count(*)", "name = " + Quoted("Gone " + tag)); },
       "1", is("0"), [](const std::string&) {}},
      {"a patient's note", "names.db", [&](const std::string& tag) { ShowStoredPatient("Noted " + tag); },
       [&](const std::string& tag) { return Names->SaveBlob("Note " + tag) == 0; },
       [&](const std::string& tag) { return Query("names.db", "convert_from(note, 'UTF8')", "name = " + Quoted("Noted " + tag)); }, "",
       [](const std::string& tag) { return "Note " + tag; },
       [&](const std::string& tag) { EXPECT_EQ(Names->SaveBlob("Note again " + tag), 0); }},
      {"a new doctor", "doctor.db", [&](const std::string&) { OpenDoctors(); },
       // The doctor typed into the input window (again when Save is pressed again).
       [&](const std::string& tag) {
         TDoctorEntry doctor;
         doctor.Name = "Dr. " + tag;
         doctor.Code = "D";
         doctor.Treating = true;
         Entering.Entries = {doctor};
         TDoctorList& doctors = OpenDoctors();
         doctors.AddNewDoctor();
         const auto& names = doctors.GetNames();
         return std::find(names.begin(), names.end(), "Dr. " + tag) != names.end();
       },
       [&](const std::string& tag) { return Query("doctor.db", "count(*)", "name = " + Quoted("Dr. " + tag)); },
       "0", is("1"),
       // The list shows him chosen, as the doctor just entered.
       [&](const std::string& tag) { EXPECT_EQ(OpenDoctors().GetShown().Name, "Dr. " + tag); }},
  };
  const TMessage& texts = Texts();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The notice of the write, sent with its commit: the proxy cuts that commit.
    const std::string written = ServerFolder::Name(Server->Location()) + "/" + c.Table;
    {
      SCOPED_TRACE("kept, found so at once");
      const std::string tag = "kept";
      c.Prepare(tag);
      ASSERT_EQ(c.Stored(tag), c.Before);
      Proxy->CutNextCommit(written);
      EXPECT_TRUE(c.Save(tag)) << "told as saved";
      EXPECT_TRUE(TakeTexts().empty()) << "nothing to tell";
      EXPECT_EQ(c.Stored(tag), c.After(tag));
      c.Next(tag);
      EXPECT_TRUE(TakeTexts().empty());
    }
    {
      SCOPED_TRACE("not kept");
      const std::string tag = "lost";
      c.Prepare(tag);
      Proxy->CutNextCommit(written, false, false);
      EXPECT_FALSE(c.Save(tag));
      EXPECT_TRUE(Says(TakeTexts(), texts.Format(8027, {c.Table}))) << "nothing of it was kept";
      EXPECT_EQ(c.Stored(tag), c.Before);
      EXPECT_TRUE(c.Save(tag)) << "saved again";
      EXPECT_TRUE(TakeTexts().empty());
      EXPECT_EQ(c.Stored(tag), c.After(tag));
      c.Next(tag);
      EXPECT_TRUE(TakeTexts().empty());
    }
    {
      SCOPED_TRACE("not known, the server down");
      const std::string tag = "unknown";
      c.Prepare(tag);
      Proxy->CutNextCommit(written, true);
      EXPECT_FALSE(c.Save(tag));
      EXPECT_TRUE(Says(TakeTexts(), texts.Format(8031, {c.Table}))) << "not confirmed";
      EXPECT_EQ(c.Stored(tag), c.After(tag)) << "the server had kept it";
      // Saved while the server is still down: it cannot be asked, and nothing is written.
      EXPECT_FALSE(c.Save(tag));
      EXPECT_FALSE(TakeTexts().empty()) << "the failure is told";
      Proxy->SetDown(false);
      EXPECT_TRUE(c.Save(tag)) << "found kept";
      EXPECT_EQ(TakeTexts(), std::vector<std::string>{texts.Format(8040, {c.Table})});
      EXPECT_EQ(c.Stored(tag), c.After(tag)) << "stored once";
      c.Next(tag);
      EXPECT_TRUE(TakeTexts().empty());
    }
  }
  EXPECT_EQ(Query("names.db", "count(*)", "true"), "9") << "a patient of each outcome of three cases, none twice";
  EXPECT_EQ(Proxy->Cuts(), 15);
}

}  // namespace
