// The network mode as a lab meets it: the whole program on a folder of the
// database server, a second workstation beside it in a process of its own,
// the server's faults as they come (a save's connection killed, the
// server down at the start, the server hung on a cluster of the test's own). Every command is pressed as the menu presses
// it; no test waits for time to pass: the event loop runs until what it
// waits for happened, or a deadline says it never came.

#include "shell/tests/AppFixture.h"
#include "shell/tests/DemoPlay.h"
#include "shell/tests/ManOfForty.h"
#include "shell/tests/OtherWorkstation.h"
#include "shell/tests/ServerWorkstation.h"

#include "common/CommandNumbers.h"
#include "patients/Patient.h"
#include "patients/PatientControls.h"
#include "patients/PatientTransfer.h"
#include "records/window/PatientBrowseMeet.h"
#include "records/window/PatientList.h"
#include "platform/dbkit/ResultCodes.h"
#include "platform/dbkit/ServerSettings.h"
#include "platform/dbkit/ServerStore.h"
#include "shell/app/MainFrame.h"
#include "shell/app/ProgramWindows.h"
#include "shell/settings/WorkFolderSetup.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestCluster.h"
#include "testing/ListViewRows.h"
#include "testing/TestServer.h"

#include <QAction>
#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QListView>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <libpq-fe.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

// Runs the event loop until `done` holds, re-asked whenever `signal` of
// `sender` comes, or until the deadline.
template <class TSender, class TSignal>
bool RunUntil(TSender* sender, TSignal signal, const std::function<bool()>& done) {
  if (done())
    return true;
  QEventLoop loop;
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
  QObject::connect(sender, signal, &loop, [&] {
    if (done())
      loop.quit();
  });
  deadline.start(10000);
  loop.exec();
  return done();
}

class ServerWorkstations : public TAppFixture {
protected:
  void SetUp() override {
    RequireTestServer();
    if (IsSkipped() || HasFatalFailure())
      return;
    Server.emplace();
    Windows = ProgramWindows();
    constexpr int Spirometer = 5881;
    Dialogs.SelectInstrument = [](const std::string&, const std::array<std::string, 3>&) { return Spirometer; };
    TMessage texts("English", std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources/lang");
    TRecordingSink prepareSink;
    texts.SetSink(&prepareSink);
    const std::vector<std::string> failures = PrepareServerWorkstation(Server->Location(), texts);
    ASSERT_TRUE(failures.empty()) << failures.front();
    // The folder's tables on the server, the patient in them.
    TFolderTables tables;
    ASSERT_EQ(tables.Open(Server->Location(), &texts, TFolderTables::TMode::Create, TestServerSettings()), 0);
    std::uint32_t cursor = 0;
    ASSERT_EQ(OpenTestDatabase(Server->Location(), "doctor.db", &texts)->CreateTable(cursor, TableKind::Doctor, ""), 0);
    PatientRecordType man = ManOfForty();
    ASSERT_EQ(tables.Set().Names->AddPatientRecord(man, 1), 0);
  }

  void TearDown() override {
    Other.reset();
    TAppFixture::TearDown();
    Server.reset();
  }

  // This workstation started on the server, the patient open.
  void StartHere() {
    Start("-d");
    ASSERT_TRUE(Route(CM_OPEN_PATIENT));
  }
  // The other workstation started on the same folder, the patient open.
  void StartTheOther() {
    Other.emplace();
    ASSERT_TRUE(Other->Start(Server->Location())) << "the other workstation came up";
  }

  TMeasure* Window() { return dynamic_cast<TMeasure*>(Client().GetMeasureWidget()); }
  // An FVC measured here (its demonstration recording), not yet saved;
  // its window, or null and the test failed.
  TMeasure* MeasureAnFvc() {
    EXPECT_TRUE(Route(CM_MEASURE_FVC));
    TMeasure* window = Window();
    EXPECT_NE(window, nullptr);
    if (window) {
      const TDemoControls controls{[this](unsigned id) { return Route(id); }, [this](unsigned id) { return Enabled(id); },
                                   [this](int answer) { Sink.Answer = answer; }};
      EXPECT_GT(PlayDemonstration(*window, MEASURE_FVC, 100000, controls), 50) << "the recording played";
      EXPECT_TRUE(window->HasUnsavedResults());
    }
    for (const std::string& message : Sink.Texts())
      ADD_FAILURE() << "unexpected message: " << message;
    Sink.Messages.clear();
    return HasFailure() ? nullptr : window;
  }

  // A table of the folder as the server's own tools count its rows.
  std::string Rows(std::string_view table) const {
    return ServerQuery("SELECT count(*) FROM \"" + ServerFolder::Name(Server->Location()) + "\".\"" +
                       std::string(table) + "\"");
  }
  // FVC rows whose examination row is missing, and examinations without
  // their FVC row: a save half-written.
  std::string HalfWritten() const {
    const std::string schema = "\"" + ServerFolder::Name(Server->Location()) + "\"";
    return ServerQuery("SELECT (SELECT count(*) FROM " + schema + ".\"fvc.db\" f WHERE NOT EXISTS (SELECT 1 FROM " +
                       schema + ".\"meet.db\" m WHERE m.key = f.meet_key)) + (SELECT count(*) FROM " +
                       schema + ".\"meet.db\" m WHERE NOT EXISTS (SELECT 1 FROM " + schema +
                       ".\"fvc.db\" f WHERE f.meet_key = m.key))");
  }


  std::optional<TTestServerFolder> Server;
  std::optional<TOtherWorkstation> Other;
};

// Two workstations save the same patient's tests at the same moment: each
// examination is stored whole, or the workstation that could not store its
// own says why and keeps its results on the screen, and a second Save
// stores them.
TEST_F(ServerWorkstations, TwoSavingThePatientsTestsAtOnceStoreBothOrTellOne) {
  StartTheOther();
  StartHere();
  ASSERT_FALSE(HasFailure());
  const TOtherWorkstation::TAnswer otherMeasured = Other->Command("fvc");
  ASSERT_TRUE(otherMeasured.Answered);
  EXPECT_TRUE(otherMeasured.Messages.empty()) << otherMeasured.Messages.front();
  TMeasure* measured = MeasureAnFvc();
  ASSERT_NE(measured, nullptr);
  TMeasure& window = *measured;

  Other->Give("save");
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  TOtherWorkstation::TAnswer there = Other->Answer();
  ASSERT_TRUE(there.Answered);

  // A refused save says that the results were not stored and stay.
  constexpr int ResultsNotStoredText = 9620;
  const std::string refusal = App->GetMessages().Format(ResultsNotStoredText, {"\x01"});
  const auto toldNotStored = [&refusal](const std::vector<std::string>& said) {
    return said.size() == 1 && said[0].starts_with(refusal.substr(0, refusal.find('\x01'))) &&
           said[0].ends_with(refusal.substr(refusal.find('\x01') + 1));
  };
  if (window.HasUnsavedResults()) {
    EXPECT_TRUE(toldNotStored(Sink.Texts())) << ::testing::PrintToString(Sink.Texts());
    Sink.Messages.clear();
    ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  }
  EXPECT_FALSE(window.HasUnsavedResults());
  if (!there.Saved) {
    EXPECT_TRUE(toldNotStored(there.Messages)) << ::testing::PrintToString(there.Messages);
    there = Other->Command("save");
  }
  EXPECT_TRUE(there.Saved);
  EXPECT_TRUE(there.Messages.empty()) << there.Messages.front();
  EXPECT_EQ(Rows("meet.db"), "2");
  EXPECT_EQ(Rows("fvc.db"), "2");
  EXPECT_EQ(HalfWritten(), "0");
}

// The other workstation stores a test of the patient whose examinations
// this one has open in its browser: the browser lists it when the server's
// notice arrives, without a look of its own.
TEST_F(ServerWorkstations, AnotherWorkstationsNewTestAppearsInTheOpenBrowser) {
  StartTheOther();
  StartHere();
  ASSERT_FALSE(HasFailure());
  int before = -1, after = -1;
  QTimer::singleShot(0, [&] {
    auto* browser = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(browser, nullptr);
    auto* list = browser->findChild<QTableView*>();
    ASSERT_NE(list, nullptr);
    before = ListedRows(*list);
    EXPECT_TRUE(Other->Command("fvc").Answered);
    const TOtherWorkstation::TAnswer saved = Other->Command("save");
    EXPECT_TRUE(saved.Saved);
    EXPECT_TRUE(saved.Messages.empty()) << saved.Messages.front();
    RunUntil(list->model(), &QAbstractItemModel::modelReset, [list] { return ListedRows(*list) > 0; });
    after = ListedRows(*list);
    browser->reject();
  });
  ASSERT_TRUE(Route(CM_BROWSE_MEASUREMENTS));
  EXPECT_EQ(before, 0);
  EXPECT_EQ(after, 1) << "the other workstation's test is listed";
}

// The save's connection is killed after the examination row went to the
// server and before the FVC row did (the server ends the session the
// moment the FVC row arrives, as a server that stops would): the server
// keeps nothing of it, a message says what failed, the results stay on the
// screen unsaved; the next Save, on a new session, stores the examination
// whole.
TEST_F(ServerWorkstations, ASaveWhoseConnectionDiesKeepsItsResultsAndIsStoredLater) {
  StartHere();
  ASSERT_FALSE(HasFailure());
  TMeasure* measured = MeasureAnFvc();
  ASSERT_NE(measured, nullptr);
  TMeasure& window = *measured;
  // The trigger and its function live in the test's folder and go with it.
  const std::string schema = "\"" + ServerFolder::Name(Server->Location()) + "\"";
  const std::string table = schema + ".\"fvc.db\"", endSession = schema + ".end_session()";
  ServerQuery("CREATE FUNCTION " + endSession + " RETURNS trigger LANGUAGE plpgsql AS "
              "$$BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END$$");
  ServerQuery("CREATE TRIGGER end_session BEFORE INSERT ON " + table +
              " FOR EACH ROW EXECUTE FUNCTION " + endSession);

  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  EXPECT_TRUE(window.HasUnsavedResults()) << "the results stay, unsaved";
  EXPECT_EQ(Window(), &window) << "on the screen";
  EXPECT_EQ(Rows("meet.db"), "0") << "nothing half-written";
  EXPECT_EQ(Rows("fvc.db"), "0");
  ASSERT_EQ(Sink.Messages.size(), 1u) << "one message names the fault";
  const std::string said = Sink.Messages.front().Text;
  constexpr int LinkBrokeText = 8027;
  EXPECT_NE(said.find(App->GetMessages().Format(LinkBrokeText, {"fvc.db"})), std::string::npos) << said;
  Sink.Messages.clear();

  ServerQuery("DROP TRIGGER end_session ON " + table);
  ServerQuery("DROP FUNCTION " + endSession);
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  EXPECT_FALSE(window.HasUnsavedResults());
  EXPECT_EQ(Rows("meet.db"), "1");
  EXPECT_EQ(Rows("fvc.db"), "1");
  EXPECT_EQ(HalfWritten(), "0");
}

// The program started with another settings file ("-i") finds the server
// that file names for every table it opens: the patient's sheet, its
// doctors and tests, the browser and the patient list. The working
// folder's own settings file names a socket folder where no server listens,
// so a table looked for by that file would not open.
TEST_F(ServerWorkstations, AnotherSettingsFileNamesTheServerOfEveryTable) {
  const std::filesystem::path own = Folder / "Halvetra.ini";
  const std::filesystem::path other = Folder / "lab2.ini";
  ASSERT_TRUE(std::filesystem::copy_file(own, other));
  TServerSettings named;
  named.Host = std::getenv("PGHOST");
  ASSERT_TRUE(named.Write(other.string()));
  TTemporaryFolder silent;
  TServerSettings nowhere;
  nowhere.Host = silent.Path().string();
  nowhere.ConnectTimeoutS = 2;
  ASSERT_TRUE(nowhere.Write(own.string()));

  Start("-d -ilab2.ini");
  ASSERT_TRUE(Route(CM_OPEN_PATIENT));
  ASSERT_TRUE(ServerFolder::IsServerFolder(App->GetSettings().DatabaseDir)) << App->GetSettings().DatabaseDir;
  TMeasure* measured = MeasureAnFvc();
  ASSERT_NE(measured, nullptr);
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  EXPECT_FALSE(measured->HasUnsavedResults());
  EXPECT_EQ(Rows("meet.db"), "1");
  EXPECT_EQ(Rows("fvc.db"), "1");

  int browsed = -1, listed = -1;
  const auto countRows = [](int& rows) {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    // The browser's table or the patient list's list: the dialog's own view.
    auto* list = dialog->findChild<QAbstractItemView*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(list, nullptr);
    rows = ListedRows(*list);
    dialog->reject();
  };
  QTimer::singleShot(0, [&] { countRows(browsed); });
  ASSERT_TRUE(Route(CM_BROWSE_MEASUREMENTS));
  QTimer::singleShot(0, [&] { countRows(listed); });
  ASSERT_TRUE(Route(CM_PATIENT_LIST));
  EXPECT_EQ(browsed, 1) << "the saved test in the browser";
  EXPECT_EQ(listed, 1) << "the patient in the list";
  EXPECT_TRUE(Sink.Texts().empty()) << ::testing::PrintToString(Sink.Texts());
}

// The server does not answer when the program starts: the user is told,
// with the server's name and the fault, and chooses. Retry, once the
// server answers, works on the server; Cancel works on the local database
// for this session and writes nothing to the settings.
TEST_F(ServerWorkstations, TheServerDownAtStartOffersRetryOrTheLocalDatabase) {
  const std::string ini = (Folder / "Halvetra.ini").string();
  for (const bool retry : {true, false}) {
    SCOPED_TRACE(retry ? "Retry" : "Cancel");
    // The settings name a socket folder where no server listens yet.
    TTemporaryFolder silent;
    TServerSettings settings;
    settings.Host = silent.Path().string();
    settings.ConnectTimeoutS = 3;
    ASSERT_TRUE(settings.Write(ini));
    const char* port = std::getenv("PGPORT");
    const std::filesystem::path socket =
        std::filesystem::path(std::getenv("PGHOST")) / (std::string(".s.PGSQL.") + (port && *port ? port : "5432"));
    int asked = 0;
    Sink.Answering = [&](const TUserMessage& message) {
      ++asked;
      EXPECT_EQ(message.Buttons, TMessageButtons::RetryCancel);
      if (!retry)
        return IDCANCEL;
      // The server is back: its socket where the settings look for it.
      std::filesystem::create_symlink(socket, silent.Path() / socket.filename());
      return IDRETRY;
    };
    Construct("-d");
    Sink.Answering = nullptr;
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(Sink.Messages.size(), 1u);
    const std::string said = Sink.Messages.front().Text;
    constexpr int NotReachableText = 8024;
    EXPECT_NE(said.find(App->GetMessages().Format(NotReachableText, {settings.Describe()})), std::string::npos)
        << said;
    Sink.Messages.clear();
    App->InitMainWindow();
    ASSERT_TRUE(Route(CM_OPEN_PATIENT));
    const std::string database = App->GetSettings().DatabaseDir;
    EXPECT_EQ(ServerFolder::IsServerFolder(database), retry) << database;
    EXPECT_EQ(TProfile("Path", ini).GetInt("LocalNet", 0), 1) << "the settings stay";
    App.reset();
  }
}

// A link setting the lab mistyped is named at the start, with the value
// used in its place, and the program starts on the server all the same.
TEST_F(ServerWorkstations, ALinkSettingNoLinkCanHaveIsNamedAtStart) {
  const std::string ini = (Folder / "Halvetra.ini").string();
  ASSERT_TRUE(TProfile("Server", ini).WriteString("AnswerTimeout", "forever"));
  Construct("-d");
  ASSERT_EQ(Sink.Messages.size(), 1u);
  constexpr int ServerKeyReplacedText = 9791;
  EXPECT_EQ(Sink.Messages.front().Text,
            App->GetMessages().Format(ServerKeyReplacedText, {"AnswerTimeout", "Server", "forever", "5"}));
  Sink.Messages.clear();
  App->InitMainWindow();
  ASSERT_TRUE(Route(CM_OPEN_PATIENT));
  EXPECT_TRUE(ServerFolder::IsServerFolder(App->GetSettings().DatabaseDir));
}

// A workstation on a database server of the test's own, whose connections
// the test may take up to the server's limit; its folder is made there as
// the first workstation makes one: the tables and the example doctor.
class WorkstationOnItsServer : public TAppFixture {
protected:
  static constexpr int Connections = 6;
  static void SetUpTestSuite() { Cluster = std::make_unique<TTestCluster>(Connections); }
  static void TearDownTestSuite() { Cluster.reset(); }

  void SetUp() override {
    if (!Cluster->Running()) {
      if (TestServerRequired())
        FAIL() << "No cluster of the test's own: " << Cluster->Why();
      GTEST_SKIP() << "No cluster of the test's own: " << Cluster->Why();
    }
    static int folders = 0;
    Location = "server:lab" + std::to_string(++folders);
    TMessage texts("English", std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources/lang");
    TRecordingSink prepareSink;
    texts.SetSink(&prepareSink);
    const std::vector<std::string> failures = PrepareServerWorkstation(Location, texts);
    ASSERT_TRUE(failures.empty()) << failures.front();
    ASSERT_TRUE(Cluster->Settings().Write((Folder / "Halvetra.ini").string()));
    ASSERT_FALSE(TServerStore::CreateFolder(Cluster->FixtureSettings(), Location));
    const WorkFolderSetup::TReport made =
        WorkFolderSetup::MakeDatabase(Location, Location, "", Cluster->FixtureSettings(), texts);
    ASSERT_TRUE(made.Failures.empty()) << made.Failures.front();
  }
  void TearDown() override {
    for (PGconn* connection : Others)
      PQfinish(connection);
    TAppFixture::TearDown();
  }

  // The first value of a query on a table of the folder.
  std::string Query(std::string_view table, const std::string& what) const {
    return Cluster->Query("SELECT " + what + " FROM \"" + ServerFolder::Name(Location) + "\".\"" +
                          std::string(table) + "\"");
  }
  // Takes the server's connections that are free, as other programs do.
  void TakeTheFreeConnections() {
    const int held = std::stoi(Cluster->Query("SELECT count(*) FROM pg_stat_activity WHERE backend_type = "
                                              "'client backend' AND pid <> pg_backend_pid()"));
    const std::string keys = "host=" + Cluster->Folder() + " user=halvetra dbname=halvetra";
    // A session that just ended may hold its slot a moment longer.
    const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (static_cast<int>(Others.size()) + held < Connections && std::chrono::steady_clock::now() < patience) {
      PGconn* connection = PQconnectdb(keys.c_str());
      if (PQstatus(connection) == CONNECTION_OK)
        Others.push_back(connection);
      else
        PQfinish(connection);
    }
    ASSERT_EQ(static_cast<int>(Others.size()) + held, Connections);
  }
  void GiveTheConnectionsBack() {
    for (PGconn* connection : Others)
      PQfinish(connection);
    Others.clear();
  }

  static std::unique_ptr<TTestCluster> Cluster;
  std::string Location;
  std::vector<PGconn*> Others;
};

std::unique_ptr<TTestCluster> WorkstationOnItsServer::Cluster;

// Started as a workstation starts with another program's patient (no
// "-d"), the doctor the file names chosen: Save is offered as soon as the
// sheet shows him, with nothing typed, and stores him on the server.
TEST_F(WorkstationOnItsServer, AHandedOverPatientIsSavedAsOnALocalFolder) {
  Folder.Write("Patient.ini", "[Patient]\nName=Szabo Odon\nID=SZ-1950\nBorn=1950-3-7\nHeight=172\nWeight=250\n"
                              "Sex=1\n[Institute]\nDoctor=Dr. Example\n");
  Construct("-pPatient.ini");
  App->InitMainWindow();
  QAction* save = nullptr;
  for (QAction* action : App->GetFrame()->findChildren<QAction*>())
    if (TCommandActions::CommandOf(action) == CM_PATIENT_SAVE)
      save = action;
  ASSERT_NE(save, nullptr);
  // The greyed state the user sees, once the posted open has run.
  EXPECT_TRUE(RunUntil(save, &QAction::changed, [&] { return Client().GetPatient() && save->isEnabled(); }))
      << "File > Examination > Save is offered";
  TPatient* sheet = Client().GetPatient();
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->IsNewRecord());
  EXPECT_EQ(sheet->GetDoctorName(), "Dr. Example");
  ASSERT_TRUE(Route(CM_PATIENT_SAVE));
  EXPECT_FALSE(sheet->IsModified());
  EXPECT_EQ(Query("names.db", "name || ' ' || weight"), "Szabo Odon 250");
  EXPECT_FALSE(std::filesystem::exists(Folder / "Patient.ini"));
  EXPECT_TRUE(Sink.Texts().empty()) << ::testing::PrintToString(Sink.Texts());
}

// The server has no free connection when the user opens the patient: the
// message names the patients' table he asked for, and the sheet opens once
// connections are free again.
TEST_F(WorkstationOnItsServer, OpenedAtTheServersLimitThePatientsTableIsNamed) {
  Start("");
  TakeTheFreeConnections();
  ASSERT_FALSE(HasFatalFailure());
  Route(CM_OPEN_PATIENT);
  EXPECT_EQ(Client().GetPatient(), nullptr);
  ASSERT_EQ(Sink.Messages.size(), 1u) << ::testing::PrintToString(Sink.Texts());
  const std::string said = Sink.Messages.front().Text;
  const std::string full = App->GetMessages().Format(8030, {"names.db"});
  EXPECT_NE(said.find(full), std::string::npos) << said;
  EXPECT_EQ(said.find("vc.db"), std::string::npos) << said;
  Sink.Messages.clear();

  GiveTheConnectionsBack();
  ASSERT_TRUE(Route(CM_OPEN_PATIENT));
  EXPECT_NE(Client().GetPatient(), nullptr);
  EXPECT_TRUE(Sink.Texts().empty()) << ::testing::PrintToString(Sink.Texts());
}

}  // namespace

namespace {

// Answers a late server as the user does in the Wait/Cancel box: the event
// loop runs while it is asked; Cancel, then what the counters read at that
// moment is kept.
class TCancellingUser final : public TWaitPolicy {
public:
  TAnswer Late(const TLate&) override {
    ++Asked;
    QCoreApplication::processEvents();
    if (AtCancel)
      AtCancel();
    return TAnswer::Cancel;
  }
  int Asked = 0;
  std::function<void()> AtCancel;
};

// A workstation on a server of the test's own, which hangs (every process
// stopped) while the user works. The wait is given up (the user's Cancel)
// once, after one short answer timeout: the command ends there with one
// message, asks the server nothing more (its statements and connections
// counted), and, once the server goes on, the same command works. One
// cluster serves the roads, one after the other.
class HungServerWorkstation : public TAppFixture {
protected:
  void SetUp() override {
    if (!Cluster.Running()) {
      if (TestServerRequired())
        FAIL() << "No cluster of the test's own: " << Cluster.Why();
      GTEST_SKIP() << "No cluster of the test's own: " << Cluster.Why();
    }
    Windows = ProgramWindows();
    WaitPolicy = User;
    TMessage texts("English", std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources/lang");
    TRecordingSink prepareSink;
    texts.SetSink(&prepareSink);
    ASSERT_FALSE(TServerStore::CreateFolder(Cluster.FixtureSettings(), Location));
    const std::vector<std::string> failures = PrepareServerWorkstation(Location, texts);
    ASSERT_TRUE(failures.empty()) << failures.front();
    const std::string ini = (Folder / "Halvetra.ini").string();
    ASSERT_TRUE(Cluster.Settings().Write(ini));
    ASSERT_TRUE(TProfile("Server", ini).WriteString("AnswerTimeout", "0.2"));
    // The patient with one examination, and the doctors' table.
    TFolderTables tables;
    ASSERT_EQ(tables.Open(Location, &texts, TFolderTables::TMode::Create, Cluster.FixtureSettings()), 0);
    PatientRecordType man = ManOfForty();
    ASSERT_EQ(tables.Set().Names->AddPatientRecord(man, 1), 0);
    MeetRecordType examination;
    examination.PatientKey = man.Key;
    SetFieldText(examination.Date, "2026.12.13.");
    SetFieldText(examination.Time, "10:00:00");
    SetFieldText(examination.Version, "V1.000");
    examination.Flags = MeetFlag::Fvc;
    ASSERT_EQ(tables.Set().Meet->AddMeetRecord(examination, 1), 0);
    TEngine doctors;
    doctors.SetServer(Cluster.FixtureSettings());
    doctors.SetFolder(Location);
    doctors.SetTableName("doctor.db");
    doctors.SetMessages(&texts);
    std::uint32_t database = 0, cursor = 0;
    ASSERT_EQ(doctors.OpenDB(database), 0);
    ASSERT_EQ(doctors.CreateTable(cursor, TableKind::Doctor, ""), 0);
  }
  void TearDown() override {
    TAppFixture::TearDown();
    Cluster.Resume();
  }

  TEngine& Sheet() { return *Client().GetPatient(); }
  // The statements and connection attempts of the workstation's session
  // when the user cancelled, and the same now.
  struct TCalls {
    std::uint64_t Statements = 0, Connects = 0;
    friend bool operator==(const TCalls&, const TCalls&) = default;
  };
  TCalls Now() { return {Sheet().RoundTrips(), Sheet().ServerConnects()}; }
  // A road begins: the user has not been asked yet, the server hangs.
  void Hang() {
    User->Asked = 0;
    User->AtCancel = [this] {
      if (App && App->GetClient() && App->GetClient()->GetPatient())
        AtCancel = Now();
    };
    ASSERT_TRUE(Cluster.Hang());
  }
  // The command is over: the event loop turns.
  static void EventLoopTurns() { QCoreApplication::processEvents(); }
  // The one message a given-up command shows.
  void ExpectOneNoAnswerMessage() {
    ASSERT_EQ(Sink.Messages.size(), 1u) << ::testing::PrintToString(Sink.Texts());
    const std::string said = Sink.Messages.front().Text;
    EXPECT_NE(said.find("The database server does not answer;"), std::string::npos) << said;
    Sink.Messages.clear();
  }

  // The program starts while the server hangs: its check of the server is
  // waited for under the same deadline and given up once; the box names
  // the fault in words (no text number), and Retry, once the server goes
  // on, starts on the server. The patient is opened there.
  void Starting() {
    Hang();
    int boxes = 0;
    Sink.Answering = [&](const TUserMessage& message) {
      ++boxes;
      EXPECT_EQ(message.Buttons, TMessageButtons::RetryCancel);
      EXPECT_NE(message.Text.find("The database server does not answer;"), std::string::npos) << message.Text;
      EXPECT_EQ(User->Asked, 1) << "the check's one wait";
      // The box's own event loop turns while it stands.
      EventLoopTurns();
      Cluster.Resume();
      return IDRETRY;
    };
    Construct("-d");
    Sink.Answering = nullptr;
    EXPECT_EQ(boxes, 1);
    Sink.Messages.clear();
    EXPECT_EQ(User->Asked, 1);
    App->InitMainWindow();
    ASSERT_TRUE(Route(CM_OPEN_PATIENT));
    EXPECT_TRUE(ServerFolder::IsServerFolder(App->GetSettings().DatabaseDir)) << App->GetSettings().DatabaseDir;
    EXPECT_TRUE(Sink.Messages.empty()) << Sink.Messages.front().Text;
  }

  // The browser opens while the server hangs: its list is given up as a
  // whole, and the browser does not open on a list the server did not
  // give (it would read "0 / 0", as if the patient had no tests).
  void OpeningTheBrowser() {
    // Whatever browser opens is looked at and closed.
    int opened = 0, listed = -1;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
      auto* browser = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!browser || browser->objectName() != QString::number(TPatientBrowseMeet::DialogId))
        return;
      ++opened;
      if (auto* list = browser->findChild<QTableView*>())
        listed = ListedRows(*list);
      browser->reject();
    });
    look.start(0);
    Hang();
    bool loopRan = false;
    QTimer::singleShot(0, [&] { loopRan = true; });
    ASSERT_TRUE(Route(CM_BROWSE_MEASUREMENTS));
    EXPECT_TRUE(loopRan) << "the event loop ran while the server was waited for";
    EXPECT_EQ(User->Asked, 1);
    EXPECT_EQ(Now(), AtCancel) << "nothing more was asked of the server";
    ExpectOneNoAnswerMessage();
    EventLoopTurns();
    EXPECT_EQ(opened, 0) << "no browser on a list not given";

    Cluster.Resume();
    ASSERT_TRUE(Route(CM_BROWSE_MEASUREMENTS));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(listed, 1) << "the examination is listed";
    EXPECT_EQ(User->Asked, 1);
  }

  // A field of the open patient is typed while the server hangs: the lock
  // the first change takes is given up, the field goes back to the stored
  // value without another look at the server, and once the server goes on
  // the same keystroke starts the edit.
  void TypingInTheSheet() {
    auto* name = Client().GetPatient()->findChild<QLineEdit*>(QString::number(PatientControl::Name));
    ASSERT_NE(name, nullptr);
    const QString stored = name->text();
    Hang();
    bool loopRan = false;
    QTimer::singleShot(0, [&] { loopRan = true; });
    QTest::keyClick(name, Qt::Key_X);
    EXPECT_TRUE(loopRan);
    EXPECT_EQ(User->Asked, 1);
    EXPECT_EQ(Now(), AtCancel) << "nothing more was asked of the server";
    ExpectOneNoAnswerMessage();
    EXPECT_EQ(name->text(), stored) << "the stored value is back";
    EXPECT_FALSE(Client().GetPatient()->IsModified());
    EventLoopTurns();

    Cluster.Resume();
    QTest::keyClick(name, Qt::Key_X);
    EXPECT_TRUE(Client().GetPatient()->IsModified()) << "the edit began";
    EXPECT_EQ(User->Asked, 1);
    EXPECT_TRUE(Sink.Messages.empty()) << Sink.Messages.front().Text;
    // The edit is dropped again (the question whether to is answered Yes).
    Sink.Answer = IDYES;
    ASSERT_TRUE(Route(CM_PATIENT_CANCEL));
    Sink.Messages.clear();
  }

  // The patient list turns to its first page while the server hangs (it
  // opens at the sheet's patient, on its second page): that page is given
  // up as a whole with one message, its rows show empty and are not asked
  // for again at the next paint, and the list opened once the server goes
  // on shows them.
  void PagingThePatientList() {
    {
      // More patients than one page holds; "Test Man" sorts after them.
      TMessage texts("English", std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources/lang");
      TRecordingSink sink;
      texts.SetSink(&sink);
      TFolderTables tables;
      ASSERT_EQ(tables.Open(Location, &texts, TFolderTables::TMode::Existing, Cluster.FixtureSettings()), 0);
      for (long i = 0; i < TPatientNamesModel::PageRows + 12; ++i) {
        PatientRecordType patient;
        SetFieldText(patient.Name, "Patient " + std::to_string(1000 + i));
        SetFieldText(patient.Id, std::to_string(500000 + i));
        ASSERT_EQ(tables.Set().Names->AddPatientRecord(patient, 1), 0) << i;
      }
    }
    const int patients = static_cast<int>(TPatientNamesModel::PageRows) + 13;
    const int row = 5;
    int opened = 0;
    bool looking = false;
    QVariant shownWhileHung, shownOnceMore, shownAfter;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
      auto* list = dynamic_cast<TPatientList*>(QApplication::activeModalWidget());
      if (!list || looking)
        return;
      looking = true;
      const QAbstractItemModel* names = list->findChild<QListView*>()->model();
      if (opened++ == 0) {
        EXPECT_EQ(names->rowCount(), patients);
        Hang();
        shownWhileHung = names->data(names->index(row, 0));
        EXPECT_EQ(User->Asked, 1);
        EXPECT_EQ(Now(), AtCancel) << "nothing more was asked of the server";
        shownOnceMore = names->data(names->index(row + 1, 0));
        EXPECT_EQ(Now(), AtCancel) << "the page given up is not asked for again";
        EXPECT_EQ(User->Asked, 1);
        ExpectOneNoAnswerMessage();
        Cluster.Resume();
        // The user acts anew in the list's window.
        EventLoopTurns();
      } else {
        shownAfter = names->data(names->index(row, 0));
      }
      list->reject();
      looking = false;
    });
    look.start(0);
    ASSERT_TRUE(Route(CM_PATIENT_LIST));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(shownWhileHung.toString(), "");
    EXPECT_EQ(shownOnceMore.toString(), "");
    EXPECT_TRUE(Sink.Messages.empty()) << Sink.Messages.front().Text;
    EventLoopTurns();

    ASSERT_TRUE(Route(CM_PATIENT_LIST));
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(shownAfter.toString(), QString("Patient %1").arg(1000 + row));
    EXPECT_EQ(User->Asked, 1);
    EXPECT_TRUE(Sink.Messages.empty()) << Sink.Messages.front().Text;
  }

  // The database location is confirmed while the server hangs: its
  // folders are made on the server after one wait for the first of them;
  // the second is not waited for, and the failures say that the server
  // did not answer.
  void ConfirmingTheLocation() {
    Dialogs.DatabaseLocation = [] { return IDOK; };
    Start("-d");
    Hang();
    ASSERT_TRUE(Route(CM_DATABASE_LOCATION));
    EXPECT_EQ(User->Asked, 1);
    ASSERT_EQ(Sink.Messages.size(), 1u) << ::testing::PrintToString(Sink.Texts());
    // The workstation's common and data folders are the one folder.
    const std::string said = Sink.Messages.front().Text;
    const std::string failed = "\"" + Location + "\" on the database server: " + Cluster.Settings().Describe() +
                               " did not answer";
    const std::size_t first = said.find(failed);
    ASSERT_NE(first, std::string::npos) << said;
    EXPECT_NE(said.find(failed, first + 1), std::string::npos) << said;
    Sink.Messages.clear();
    EventLoopTurns();

    Cluster.Resume();
    ASSERT_TRUE(Route(CM_DATABASE_LOCATION));
    EXPECT_TRUE(Sink.Messages.empty()) << Sink.Messages.front().Text;
    EXPECT_EQ(User->Asked, 1);
  }

  TTestCluster Cluster;
  const std::string Location = "server:lab";
  std::shared_ptr<TCancellingUser> User = std::make_shared<TCancellingUser>();
  TCalls AtCancel;
};

TEST_F(HungServerWorkstation, EachRoadGivesUpItsWholeCommandAtCancelAndWorksOnceTheServerGoesOn) {
  {
    SCOPED_TRACE("the start");
    Starting();
  }
  if (HasFatalFailure())
    return;
  {
    SCOPED_TRACE("the browser opening");
    OpeningTheBrowser();
  }
  {
    SCOPED_TRACE("typing in the patient's field");
    TypingInTheSheet();
  }
  {
    SCOPED_TRACE("paging the patient list");
    PagingThePatientList();
  }
  // The location is chosen with no window open, in a program started anew.
  App.reset();
  {
    SCOPED_TRACE("the database location");
    ConfirmingTheLocation();
  }
}

}  // namespace
