// A lab that sets up its database server from the README and the program
// alone: a server of its own that takes only encrypted connections (SSL
// with a self-signed certificate) and password logins (scram-sha-256), a
// role that only owns its database, the workstation's settings as the
// README writes them and the password in a password file. From the empty
// server to the first saved patient and test, every command pressed as
// the menu presses it.

#include "shell/tests/AppFixture.h"
#include "shell/tests/DemoPlay.h"
#include "shell/tests/ReadmeRoad.h"
#include "shell/tests/SheetTyping.h"

#include "common/CommandNumbers.h"
#include "patients/DoctorDialog.h"
#include "patients/LocationDatabase.h"
#include "patients/Patient.h"
#include "patients/PatientControls.h"
#include "patients/tests/DialogTesting.h"
#include "patients/tests/StoredRows.h"
#include "platform/framework/Profile.h"
#include "shell/app/MainFrame.h"
#include "shell/app/ProgramWindows.h"
#include "shell/settings/WorkFolderSetup.h"
#include "testing/TestServer.h"

#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <optional>

namespace {

using namespace PatientControl;

constexpr const char* Password = "lab's s3cret: \\ x";
const std::string Script = std::string(HALVETRA_SOURCE_DIR) + "/scripts/throwaway-server.sh";

// A TCP port of the loopback that nothing listens on now.
int FreePort() {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (socket >= 0 && ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  if (socket >= 0)
    ::close(socket);
  return port;
}

// Runs the throwaway server's script; its output, or nothing when it failed.
std::optional<std::string> RunScript(const QStringList& arguments, std::string& errors) {
  QProcess process;
  process.start("sh", QStringList{QString::fromStdString(Script)} + arguments);
  const bool done = process.waitForFinished(120000);
  errors = process.readAllStandardError().toStdString();
  if (!done || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return std::nullopt;
  return process.readAllStandardOutput().toStdString();
}

// The lab's server: its own cluster, stopped and removed when this goes.
class TLabServer {
public:
  TLabServer() : Port(FreePort()) {
    const auto output = RunScript({"start-lab", QString::number(Port), Password}, Errors);
    if (!output)
      return;
    const std::size_t at = output->find("FOLDER=");
    if (at != std::string::npos)
      Folder = output->substr(at + 7, output->find('\n', at) - at - 7);
  }
  ~TLabServer() {
    std::string errors;
    if (!Folder.empty())
      RunScript({"stop", QString::fromStdString(Folder)}, errors);
  }
  TLabServer(const TLabServer&) = delete;
  TLabServer& operator=(const TLabServer&) = delete;

  bool Running() const { return !Folder.empty(); }

  const int Port;
  std::string Folder;
  std::string Errors;
};

// An environment variable set for the test's life, then as it was.
class TScopedVariable {
public:
  TScopedVariable(const char* name, const std::string& value) : Name(name), Previous(qgetenv(name)) {
    Had = qEnvironmentVariableIsSet(name);
    qputenv(name, QByteArray::fromStdString(value));
  }
  ~TScopedVariable() {
    if (Had)
      qputenv(Name, Previous);
    else
      qunsetenv(Name);
  }
  TScopedVariable(const TScopedVariable&) = delete;
  TScopedVariable& operator=(const TScopedVariable&) = delete;

private:
  const char* Name;
  QByteArray Previous;
  bool Had = false;
};

class LabServer : public TAppFixture {
protected:
  void SetUp() override {
    Server.emplace();
    if (!Server->Running()) {
      if (TestServerRequired())
        FAIL() << "The lab's server did not start: " << Server->Errors;
      GTEST_SKIP() << "No PostgreSQL server programs or openssl to start a lab's server: " << Server->Errors;
    }
    Windows = ProgramWindows();
    constexpr int Spirometer = 5881;
    Dialogs.SelectInstrument = [](const std::string&, const std::array<std::string, 3>&) { return Spirometer; };
    // The working folder as scripts/start.sh leaves it on each workstation.
    TMessage texts("English", std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources/lang");
    TRecordingSink prepareSink;
    texts.SetSink(&prepareSink);
    const auto report = WorkFolderSetup::Prepare(TCommandLine::Parse("-d"), texts);
    ASSERT_TRUE(report.Failures.empty()) << report.Failures.front();
  }
  void TearDown() override {
    TAppFixture::TearDown();
    PasswordFile.reset();
    Server.reset();
  }

  // Step 2 of the README: its [Server] lines, with this server's address
  // in place of the example's, and the password in a password file.
  void WriteTheReadmesSettings(const std::string& passwordLine) {
    const auto block = ReadmeRoad::BlockAfter(ReadmeRoad::Section("## Several workstations"), "Halvetra.ini");
    ASSERT_FALSE(block.empty()) << "the README shows the settings";
    EXPECT_NE(std::find(block.begin(), block.end(), "SslMode=require"), block.end());
    std::ofstream ini(Folder / "Halvetra.ini", std::ios::app);
    for (const std::string& line : block)
      ini << (line.starts_with("Host=")   ? "Host=127.0.0.1"
              : line.starts_with("Port=") ? "Port=" + std::to_string(Server->Port)
                                          : line)
          << '\n';
    ini.close();
    const std::filesystem::path file = Folder / "pgpass";
    std::ofstream(file) << passwordLine << '\n';
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    PasswordFile.emplace("PGPASSFILE", file.string());
  }
  std::string PasswordLine(const std::string& database = "halvetra") const {
    // The password file escapes its separator and the backslash.
    std::string escaped;
    for (const char c : std::string(Password))
      escaped += (c == ':' || c == '\\') ? std::string{'\\', c} : std::string{c};
    return "127.0.0.1:" + std::to_string(Server->Port) + ":" + database + ":halvetra:" + escaped;
  }

  // Acts on the modal dialog of that class once it is up: a dialog that
  // lets events run while it is made (its progress window) is not yet the
  // modal one when the command starts.
  template <typename TDialog, typename TAct>
  void WhenUp(TAct act) {
    Poll.disconnect();
    Poll.setInterval(0);
    QObject::connect(&Poll, &QTimer::timeout, [this, act] {
      if (auto* dialog = dynamic_cast<TDialog*>(QApplication::activeModalWidget())) {
        Poll.stop();
        act(*dialog);
      }
    });
    Poll.start();
  }

  // Settings > Database location > Network drive, OK.
  bool ChooseTheNetwork() {
    WhenUp<TLocationDatabase>([](QWidget& location) {
      Click(location, TLocationDatabase::NetworkId);
      Click(location, 1);
    });
    return Route(CM_DATABASE_LOCATION);
  }

  // Whether the menu bar has the item of a path ("File > Settings > Doctors"),
  // as a text names it: without the dots of an item that opens a dialog.
  bool MenuHas(const std::string& path) {
    QList<QAction*> items = App->GetFrame()->menuBar()->actions();
    std::size_t from = 0;
    const auto named = [](const QAction* action) {
      QString text = action->text().remove('&');
      while (text.endsWith('.') || text.endsWith(QChar(0x2026)))
        text.chop(1);
      return text;
    };
    for (;;) {
      const std::size_t end = path.find(" > ", from);
      const QString part = QString::fromStdString(path.substr(from, end - from));
      const auto item = std::find_if(items.begin(), items.end(),
                                     [&](const QAction* action) { return named(action) == part; });
      if (item == items.end())
        return false;
      if (end == std::string::npos)
        return true;
      if (!(*item)->menu())
        return false;
      items = (*item)->menu()->actions();
      from = end + 3;
    }
  }

  std::string ServerName() const {
    return "host 127.0.0.1, port " + std::to_string(Server->Port) + ", database halvetra, user halvetra";
  }

  std::optional<TLabServer> Server;
  std::optional<TScopedVariable> PasswordFile;
  QTimer Poll;
};

TEST_F(LabServer, FromAnEmptyServerByTheReadmesStepsToTheFirstSavedPatientAndTest) {
  WriteTheReadmesSettings(PasswordLine());
  Start("-d");
  // The menu items the steps name are the program's.
  std::string steps;
  for (const std::string& line : ReadmeRoad::Section("## Several workstations"))
    steps += line.substr(std::min(line.find_first_not_of(' '), line.size())) + " ";
  for (const char* path : {"File > Settings > Database location", "File > Settings > Doctors", "File > Open patient",
                           "File > Examination > Save", "File > Database > New database"}) {
    EXPECT_NE(steps.find(path), std::string::npos) << path;
    EXPECT_TRUE(MenuHas(path)) << path;
  }

  // Step 3: the network; the server's new folders lack every table, and
  // the offer to make them is accepted.
  Sink.Answer = IDYES;
  ASSERT_TRUE(ChooseTheNetwork());
  EXPECT_EQ(TProfile("Path", (Folder / "Halvetra.ini").string()).GetString("NetDatabase", ""),
            "server:DATABASE\\DATA");
  const TMessage& texts = App->GetMessages();
  // As a person reads them, in the order they are made: the doctors, the
  // patients, the examinations, then the tests by their kind.
  const std::string tables =
      "server:DATABASE/doctor.db\nserver:DATABASE/DATA/names.db\nserver:DATABASE/DATA/meet.db\n"
      "server:DATABASE/DATA/fvc.db\nserver:DATABASE/DATA/vc.db\nserver:DATABASE/DATA/mvv.db\n"
      "server:DATABASE/DATA/audio.db\nserver:DATABASE/DATA/rhino.db\nserver:DATABASE/DATA/dfc.db\n"
      "server:DATABASE/DATA/sh.db\nserver:DATABASE/DATA/pl.db";
  EXPECT_TRUE(Sink.Take(texts.Format(9794, {ServerName(), tables}) + "\n\n" + texts.Format(9795, {"Dr. Example"}) +
                        "\n\n" + texts.LoadStringA(9796)))
      << ::testing::PrintToString(Sink.Texts());

  // Settings > Doctors lists the example doctor.
  std::vector<std::string> doctors;
  WhenUp<TDoctor>([&doctors](QWidget& dialog) {
    doctors = Items(dialog, TDoctor::ListId);
    Click(dialog, 1);
  });
  ASSERT_TRUE(Route(CM_DOCTORS));
  EXPECT_EQ(doctors, std::vector<std::string>{"Dr. Example"});

  // File > Open patient: a patient typed and saved with that doctor.
  ASSERT_TRUE(Route(CM_OPEN_PATIENT));
  TPatient* sheet = Client().GetPatient();
  ASSERT_NE(sheet, nullptr);
  TypeTheFirstPatient(*sheet);
  auto* treating = Control<QComboBox>(*sheet, TreatingDoctor);
  ASSERT_NE(treating, nullptr);
  const int example = treating->findText("Dr. Example");
  ASSERT_GE(example, 0);
  treating->setCurrentIndex(example);
  emit treating->activated(example);
  ASSERT_TRUE(Route(CM_PATIENT_SAVE));

  // An FVC measured on the demonstration recording and saved.
  ASSERT_TRUE(Route(CM_MEASURE_FVC));
  auto* window = dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
  ASSERT_NE(window, nullptr);
  const TDemoControls controls{[this](unsigned id) { return Route(id); }, [this](unsigned id) { return Enabled(id); },
                               [this](int answer) { Sink.Answer = answer; }};
  EXPECT_GT(PlayDemonstration(*window, MEASURE_FVC, 100000, controls), 50) << "the recording played";
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  EXPECT_FALSE(window->HasUnsavedResults());
  EXPECT_TRUE(Sink.Messages.empty()) << ::testing::PrintToString(Sink.Texts());

  // On the server: the doctor, the patient treated by him, the test.
  TMessage& reader = App->GetMessages();
  const auto stored = StoredDoctors("server:DATABASE", reader);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(FieldText(stored[0].Name), "Dr. Example");
  const auto patients = StoredPatients("server:DATABASE\\DATA", reader);
  ASSERT_EQ(patients.size(), 1u);
  EXPECT_EQ(FieldText(patients[0].Name), "Kiss Anna");
  EXPECT_EQ(patients[0].Doctor, stored[0].Key);
  const auto examinations = StoredExaminations("server:DATABASE\\DATA", &reader);
  ASSERT_EQ(examinations.size(), 1u);
  EXPECT_EQ(examinations[0].PatientKey, patients[0].Key);
  EXPECT_EQ(examinations[0].Flags & MeetFlag::Fvc, MeetFlag::Fvc);
}

// Declined, the tables stay unmade: Open patient is off and the status
// line names what the server's folders lack, until the network is chosen
// again and the tables are made.
TEST_F(LabServer, DeclinedTablesKeepOpenPatientOffWithThemNamed) {
  WriteTheReadmesSettings(PasswordLine());
  Start("-d");
  EXPECT_TRUE(Enabled(CM_OPEN_PATIENT));  // the local folders scripts/start.sh made
  Sink.Answer = IDNO;
  ASSERT_TRUE(ChooseTheNetwork());
  ASSERT_EQ(Sink.Messages.size(), 1u) << ::testing::PrintToString(Sink.Texts());
  Sink.Messages.clear();
  EXPECT_FALSE(Enabled(CM_OPEN_PATIENT));
  const std::string lacks = App->GetMessages().Format(
      9009, {"server:DATABASE/doctor.db, server:DATABASE/DATA/names.db, server:DATABASE/DATA/meet.db, "
             "server:DATABASE/DATA/fvc.db, server:DATABASE/DATA/vc.db, server:DATABASE/DATA/mvv.db, "
             "server:DATABASE/DATA/audio.db, server:DATABASE/DATA/rhino.db, server:DATABASE/DATA/dfc.db, "
             "server:DATABASE/DATA/sh.db, server:DATABASE/DATA/pl.db"});
  EXPECT_EQ(Client().GetStatusLine(), lacks);

  Sink.Answer = IDYES;
  ASSERT_TRUE(ChooseTheNetwork());
  ASSERT_EQ(Sink.Messages.size(), 1u) << ::testing::PrintToString(Sink.Texts());
  Sink.Messages.clear();
  EXPECT_TRUE(Enabled(CM_OPEN_PATIENT));
  EXPECT_EQ(Client().GetStatusLine(), "");
  ASSERT_TRUE(Route(CM_OPEN_PATIENT));
  EXPECT_NE(Client().GetPatient(), nullptr);
  EXPECT_TRUE(Sink.Messages.empty()) << ::testing::PrintToString(Sink.Texts());
}

// The connection test of the location dialog names the server it tried in
// each of its three failures, and writes nothing.
TEST_F(LabServer, TheLocationsFailedConnectionNamesTheServer) {
  const struct {
    const char* Case;
    std::string PasswordLine;
    std::string Database;
    bool ClosedPort;
    int Text;
  } cases[] = {
      {"not reachable", PasswordLine(), "halvetra", true, 8024},
      {"a wrong password", PasswordLine() + "x", "halvetra", false, 8025},
      {"no such database", PasswordLine("*"), "nosuch", false, 8026},
  };
  WriteTheReadmesSettings(PasswordLine());
  Start("-d");
  const std::string ini = (Folder / "Halvetra.ini").string();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    const int port = c.ClosedPort ? FreePort() : Server->Port;
    TProfile server("Server", ini);
    ASSERT_TRUE(server.WriteString("Port", std::to_string(port)));
    ASSERT_TRUE(server.WriteString("Database", c.Database));
    std::ofstream(Folder / "pgpass") << c.PasswordLine << '\n';
    ASSERT_TRUE(ChooseTheNetwork());
    const std::string name =
        "host 127.0.0.1, port " + std::to_string(port) + ", database " + c.Database + ", user halvetra";
    const std::string meaning = App->GetMessages().Format(c.Text, {name});
    ASSERT_EQ(Sink.Messages.size(), 1u) << ::testing::PrintToString(Sink.Texts());
    EXPECT_NE(Sink.Messages[0].Text.find("ERROR - " + meaning), std::string::npos) << Sink.Messages[0].Text;
    Sink.Messages.clear();
    EXPECT_EQ(TProfile("Path", ini).GetInt("LocalNet", 0), 0);
    EXPECT_EQ(TProfile("Path", ini).GetString("NetCommon", ""), "");
  }

  // The server's certificate checked as the README says: refused without
  // the lab's root certificate (here the server's own, which signed
  // itself), the network chosen with it.
  TProfile server("Server", ini);
  ASSERT_TRUE(server.WriteString("Port", std::to_string(Server->Port)));
  ASSERT_TRUE(server.WriteString("Database", "halvetra"));
  ASSERT_TRUE(server.WriteString("SslMode", "verify-full"));
  std::ofstream(Folder / "pgpass") << PasswordLine() << '\n';
  {
    const TScopedVariable root("PGSSLROOTCERT", (Folder / "no-root.crt").string());
    ASSERT_TRUE(ChooseTheNetwork());
    ASSERT_EQ(Sink.Messages.size(), 1u) << ::testing::PrintToString(Sink.Texts());
    const std::string& said = Sink.Messages[0].Text;
    EXPECT_NE(said.find("ERROR - " + App->GetMessages().Format(8024, {ServerName()})), std::string::npos) << said;
    EXPECT_NE(said.find("root certificate file"), std::string::npos) << said;
    Sink.Messages.clear();
    EXPECT_EQ(TProfile("Path", ini).GetInt("LocalNet", 0), 0);
  }
  const TScopedVariable root("PGSSLROOTCERT", Server->Folder + "/data/server.crt");
  Sink.Answer = IDNO;  // the empty server's tables are not made here
  ASSERT_TRUE(ChooseTheNetwork());
  ASSERT_EQ(Sink.Messages.size(), 1u) << ::testing::PrintToString(Sink.Texts());
  Sink.Messages.clear();
  EXPECT_EQ(TProfile("Path", ini).GetInt("LocalNet", 0), 1);
}

}  // namespace
