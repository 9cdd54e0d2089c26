// The provocation through the real program on a temporary database: the
// window opened by its command, set up and given its parameter by clicks on
// its areas, a baseline and three typed doses measured in the measurement
// window (the demonstration replay, with FEV1 set to the values of the
// test), and the stages stored as the window closes.

#include "shell/tests/MeasureRunFixture.h"
#include "shell/tests/BrowserPick.h"
#include "shell/tests/KilledRun.h"

#include "platform/basekit/CsvWorkbook.h"
#include "platform/basekit/Dde.h"
#include "platform/dbkit/Engine.h"
#include "platform/dbkit/Records.h"
#include "shell/app/MainFrame.h"
#include "shell/app/MdiChild.h"
#include "shell/app/MdiClient.h"
#include "shell/settings/WorkFiles.h"
#include "special/provocation/ProvocationStep.h"
#include "special/provocation/ui/Provocation.h"
#include "records/window/OwnPrinter.h"
#include "testing/FileSizeLimit.h"
#include "testing/ListViewRows.h"
#include "testing/PdfText.h"
#include "testing/Pictures.h"
#include "testing/TestDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <linux/capability.h>
#include <regex>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// A folder the program may not write into, as for a user without the
// right: read-only, and for the superuser, whom its mode does not stop,
// without the capabilities that pass it by (this thread's, given back as
// the object goes, with the folder's mode).
class TReadOnlyFolder {
public:
  explicit TReadOnlyFolder(std::filesystem::path folder) : Folder(std::move(folder)) {
    using std::filesystem::perms;
    std::filesystem::permissions(Folder, perms::owner_read | perms::owner_exec | perms::group_read |
                                             perms::group_exec | perms::others_read | perms::others_exec);
    if (::geteuid() != 0 || ::syscall(SYS_capget, &Header, Capabilities.data()) != 0)
      return;
    std::array<__user_cap_data_struct, 2> reduced = Capabilities;
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
      reduced[static_cast<std::size_t>(capability / 32)].effective &= ~(1u << (capability % 32));
    Reduced = ::syscall(SYS_capset, &Header, reduced.data()) == 0;
  }
  ~TReadOnlyFolder() {
    if (Reduced)
      ::syscall(SYS_capset, &Header, Capabilities.data());
    using std::filesystem::perms;
    std::filesystem::permissions(Folder, perms::owner_all | perms::group_read | perms::group_exec |
                                             perms::others_read | perms::others_exec);
  }
  TReadOnlyFolder(const TReadOnlyFolder&) = delete;
  TReadOnlyFolder& operator=(const TReadOnlyFolder&) = delete;

private:
  std::filesystem::path Folder;
  __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
  std::array<__user_cap_data_struct, 2> Capabilities{};
  bool Reduced = false;
};

class ProvocationInProgram : public TMeasureRunFixture {
protected:
  // Runs `fill` on the modal dialog the next action opens, then presses OK.
  static void AnswerDialog(std::function<void(QWidget&)> fill) {
    QTimer::singleShot(0, [fill] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      fill(*dialog);
      auto* ok = dialog->findChild<QPushButton*>(QString::number(IDOK));
      ASSERT_NE(ok, nullptr);
      ASSERT_TRUE(ok->isEnabled());
      ok->click();
    });
  }
  template <class TWidget>
  static TWidget* Find(QWidget& dialog, int id) {
    return dialog.findChild<TWidget*>(QString::number(id));
  }
  static void Type(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }

  TProvocation* Provocation() { return dynamic_cast<TProvocation*>(Client().GetProvocation()); }
  void ActivateProvocation() {
    Client().setActiveSubWindow(Client().GetProvocationFrame());
    QApplication::processEvents();
  }

  // A replayed trial in the measurement the step opened.
  void ReplayTrial() {
    auto* window = dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
    ASSERT_NE(window, nullptr);
    window->Link().SetClock(LinkClock);
    window->TrialSlots().SeedRandom(Seed);
    // The window switched to the step's test waits for a zero.
    if (!Enabled(CM_START)) {
      ASSERT_TRUE(Route(CM_ZERO));
      QApplication::processEvents();
      EXPECT_TRUE(Shown(4));
    }
    RunTrial(*window);
  }
  // The measurement the step opened: a replayed trial whose FEV1 is `fev1`,
  // then the step command from the measurement window files it.
  void MeasureFev1(float fev1) {
    ASSERT_NO_FATAL_FAILURE(ReplayTrial());
    for (auto& trial : dynamic_cast<TMeasure*>(Client().GetMeasureWidget())->Trials(0).Records)
      trial[2] = fev1;
    ASSERT_TRUE(Enabled(CM_PROVOCATION_STEP));
    ASSERT_TRUE(Route(CM_PROVOCATION_STEP));
    QApplication::processEvents();
  }

  // The stages filed so far printed from the provocation's frame, its
  // options confirmed, into build/artifacts/<name>; the PDF's text.
  void PrintStages(const std::string& name, std::string& text) {
    ASSERT_TRUE(Enabled(CM_FILEPRINT));
    const std::filesystem::path pdf = std::filesystem::path(HALVETRA_BINARY_DIR) / "artifacts" / name;
    std::filesystem::remove(pdf);
    Client().PrintPrompt = false;
    TOwnPrinter& printer = Client().GetPrinter();
    printer.ShowAbortDialog = false;
    printer.Printer().setOutputFileName(QString::fromStdString(pdf.string()));
    QTimer::singleShot(0, [] {
      QWidget* options = QApplication::activeModalWidget();
      ASSERT_NE(options, nullptr);
      options->findChild<QPushButton*>("1")->click();
    });
    Route(CM_FILEPRINT);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    text = PdfText(pdf);
  }

  int Filed = 0;
  // Each stage filed ten minutes after the one before, from 09:10.
  void FileStagesTenMinutesApart() {
    StageClock = [this] {
      ++Filed;
      return TStageTime{2026, 12, 11, 9, 10 * Filed, 0, 0};
    };
  }

  // Metacholine of 2.5 mg/ml, doses typed in and accumulated, FEV1 with a
  // limit of -20 %; the program with the patient's provocation window.
  TProvocation* OpenSetUpProvocation() {
    Folder.Write("Halvetra.ini", "[Hardware]\nInstall=1\nMode=0\n"
                                 "[Provocation]\nMaterial=Metacholine\nParam1=FVC02\nLimit1=-20\nParam2=\nParam3=\n"
                                 "[Metacholine]\nMode=0\nType=0\nConcentration=2.5\nAccum=1\nMaximum=1.0\n");
    Start();
    CreateDatabase();
    AddTestPatient();
    EXPECT_TRUE(Route(CM_OPEN_PATIENT));
    EXPECT_TRUE(Route(CM_PROVOCATION));
    TProvocation* window = Provocation();
    EXPECT_NE(window, nullptr);
    if (window)
      window->show();
    return window;
  }
  // The baseline, then each dose typed and its measurement, every one
  // filed from the measurement window.
  void TakeSteps(float baseline, const std::vector<std::pair<const char*, float>>& doses) {
    ActivateProvocation();
    ASSERT_TRUE(Route(CM_PROVOCATION_STEP));
    MeasureFev1(baseline);
    for (const auto& [dose, fev1] : doses) {
      ActivateProvocation();
      Sink.Answer = IDYES;  // go on with the next dose
      AnswerDialog([dose = QString(dose)](QWidget& dialog) { Type(Find<QLineEdit>(dialog, 5940), dose); });
      ASSERT_TRUE(Route(CM_PROVOCATION_STEP)) << dose;
      Sink.Take(App->GetMessages().LoadStringA(358));
      MeasureFev1(fev1);
    }
  }
  static std::vector<std::string> ListLines(const TProvocation& window) {
    std::vector<std::string> lines;
    for (int row = 0; row < window.ListBox()->count(); ++row)
      lines.push_back(window.ListBox()->item(row)->text().toStdString());
    return lines;
  }
  long Rows(const char* table) {
    long count = 0;
    OpenTestTable(Folder / "Database/Data", table, &App->GetMessages())->GetNumberOfRecords(count);
    return count;
  }
  // The engine's own error boxes shown since, taken: how many.
  int TakeEngineBoxes() {
    const auto box = [](const TUserMessage& m) { return m.Text.find("Cat:Code") != std::string::npos; };
    const auto boxes = static_cast<int>(std::count_if(Sink.Messages.begin(), Sink.Messages.end(), box));
    std::erase_if(Sink.Messages, box);
    return boxes;
  }

  // How the user closes the provocation: its window, File > Exit, or the
  // main window.
  enum class TClosing { Window, FileExit, MainWindow };
  void Close(TClosing closing) {
    Sink.Answer = IDYES;
    switch (closing) {
    case TClosing::Window:
      Client().GetProvocationFrame()->close();
      break;
    case TClosing::FileExit:
      ASSERT_TRUE(Route(CM_EXIT));
      break;
    case TClosing::MainWindow:
      App->GetFrame()->close();
      break;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }

  // A series of a baseline and two doses whose store meets `fault` (made
  // just before the closing, gone after it), whose engine reason is text
  // `reason`: the window, the program and every stage and step stay, the
  // user is told why, nothing is stored; closing again the same way once
  // the cause is gone stores each stage once, with the series.
  void AStoreThatFailsKeepsTheSeries(const std::function<std::shared_ptr<void>()>& fault, int reason,
                                     TClosing closing) {
    StageClock = [this] {
      ++Filed;
      return TStageTime{2026, 12, 11, 9, 10 * Filed, 0, 0};
    };
    TProvocation* window = OpenSetUpProvocation();
    ASSERT_NE(window, nullptr);
    TakeSteps(3.00f, {{"0.10", 2.70f}, {"0.20", 2.35f}});
    ASSERT_FALSE(HasFailure());
    for (const std::string& text : Sink.Texts())
      ADD_FAILURE() << "shown: " << text;
    Sink.Messages.clear();
    const std::vector<std::string> lines = ListLines(*window);
    ASSERT_EQ(lines.size(), 3u);
    const TWorkFiles& files = App->GetWorkFiles();

    {
      const std::shared_ptr<void> cause = fault();
      Close(closing);
    }
    EXPECT_TRUE(Shown(288));
    const TMessage& texts = App->GetMessages();
    EXPECT_TRUE(Shown(9630, {texts.Format(reason, {texts.LoadStringA(9621)})})) << "the user hears why";
    // The engine names its own failures in its box too; a table another
    // workstation holds it leaves to the caller.
    EXPECT_EQ(TakeEngineBoxes(), reason == 8019 ? 0 : 1);
    for (const std::string& text : Sink.Texts())
      ADD_FAILURE() << "shown: " << text;
    Sink.Messages.clear();
    EXPECT_TRUE(App->GetFrame()->isVisible()) << "the program stays";
    ASSERT_EQ(Provocation(), window) << "and the provocation with it";
    EXPECT_TRUE(Client().GetProvocationFrame()->isVisible());
    EXPECT_NE(Client().GetMeasure(), nullptr);
    EXPECT_EQ(ListLines(*window), lines);
    for (int set : {0, 1})
      EXPECT_TRUE(std::filesystem::exists(Folder / files.StageFile(set, MEASURE_FVC))) << set;
    EXPECT_TRUE(MeetRows().empty());
    EXPECT_EQ(Rows("fvc.db"), 0);

    Close(closing);
    EXPECT_TRUE(Shown(288));
    for (const std::string& text : Sink.Texts())
      ADD_FAILURE() << "shown: " << text;
    Sink.Messages.clear();
    const std::vector<MeetRecordType> rows = MeetRows();
    ASSERT_EQ(rows.size(), 2u) << "each stage once";
    EXPECT_EQ(rows[0].Flags, 0x008 | 0x001);
    EXPECT_EQ(rows[1].Flags, 0x010 | 0x001);
    EXPECT_EQ(Rows("fvc.db"), 2);
    std::string error;
    const auto series = TProvocationSeries::FromBytes(rows[1].Series, error);
    ASSERT_TRUE(series) << error;
    ASSERT_EQ(series->Steps.size(), 3u);
    EXPECT_FLOAT_EQ(series->Steps[1].StepDose, 0.10f);
    EXPECT_FLOAT_EQ(series->Steps[2].StepDose, 0.20f);
    EXPECT_FLOAT_EQ(series->Steps[2].Dose, 0.30f);
    EXPECT_FLOAT_EQ(series->Steps[2].Values[0], 2.35f);
    for (const TSeriesStep& step : series->Steps)
      EXPECT_EQ(step.Trial.Kind, MEASURE_FVC) << "the test behind each step";
  }

  std::vector<MeetRecordType> MeetRows() { return StoredExaminations(Folder / "Database/Data", &App->GetMessages()); }

  // What a kill now would leave of the provocation: the run file, no longer
  // held, naming the stage files and the series file under names of their
  // own ("KILLED", the stage's letter, the kind's letter). Then the program
  // ends, its stages not stored.
  void LeaveAsAKillWould() {
    namespace fs = std::filesystem;
    const TWorkFiles& files = App->GetWorkFiles();
    const std::string patient = RunFilePatientLine(Folder.Path());
    ASSERT_FALSE(patient.empty()) << "the run names no patient";
    // A measurement of the next step not yet filed is in its work file.
    const auto workFile = [&files](short kind) { return files.WorkFile(kind); };
    std::string record = RunRecordLayoutLine + CopyAsKilled(Folder.Path(), workFile, "KILLEDW", ".~IN");
    for (int set = 0; set < TWorkFiles::StageSetCount; ++set)
      record += CopyAsKilled(Folder.Path(), [&files, set](short kind) { return files.StageFile(set, kind); },
                             std::string("KILLED") + static_cast<char>('A' + set), ".~0" + std::to_string(set));
    ASSERT_TRUE(fs::exists(Folder / files.SeriesFile())) << "the filed steps are kept for a restart";
    fs::copy_file(Folder / files.SeriesFile(), Folder / "KILLEDZZ.~PS");
    record += "series\tKILLEDZZ.~PS\n" + patient + "\n";
    Folder.Write(".halvetra-run-KILLEDAA", record);
    Sink.Answer = IDNO;
    ASSERT_TRUE(Route(CM_EXIT));
    while (Shown(288)) {
      // asked of the stages, and of a measurement not filed
    }
    App.reset();
  }

  // Stands for the argument a message is taken up to (what follows is the
  // program's own wording of a fault or a moment).
  static constexpr const char* Rest = "\x01";
  // Takes the one message that begins as `formatted` does up to Rest;
  // false when none was shown.
  bool ShownStarting(std::string formatted) {
    formatted.erase(formatted.find(Rest[0]));
    const auto found = std::find_if(Sink.Messages.begin(), Sink.Messages.end(),
                                    [&](const TUserMessage& m) { return m.Text.starts_with(formatted); });
    if (found == Sink.Messages.end())
      return false;
    Sink.Messages.erase(found);
    return true;
  }

  // The run after the kill, its patient opened: the offer of `what`
  // answered `answer`.
  void RestartAndOpenThePatient(const std::string& what, int answer) {
    Start();
    Sink.Answer = answer;
    ASSERT_TRUE(Route(CM_OPEN_PATIENT));
    QApplication::processEvents();
    EXPECT_TRUE(ShownStarting(App->GetMessages().Format(9860, {"Test Man", what, Rest}))) << "the offer names them";
  }
};

TEST_F(ProvocationInProgram, TypedDosesGiveStepsAndStoreTheStages) {
  StageClock = [this] {
    ++Filed;
    return TStageTime{2026, 12, 11, 9, 10 * Filed, 0, 0};
  };
  Folder.Write("Halvetra.ini", "[Hardware]\nInstall=1\nMode=0\n[Provocation]\nParam1=\nParam2=\nParam3=\n");
  Start();
  CreateDatabase();
  AddTestPatient();
  ASSERT_TRUE(Route(CM_OPEN_PATIENT));
  ASSERT_TRUE(Enabled(CM_PROVOCATION));
  ASSERT_TRUE(Route(CM_PROVOCATION));
  TProvocation* window = Provocation();
  ASSERT_NE(window, nullptr);
  window->show();
  QApplication::processEvents();
  // The window's pixels of a point of its 800 x 600 design.
  const auto at = [window](double x, double y) {
    return QPoint(static_cast<int>(x * window->width() / 750.0), static_cast<int>(y * window->height() / 465.0));
  };

  // The set-up by a click on its panel.
  AnswerDialog([](QWidget& dialog) {
    auto* material = Find<QComboBox>(dialog, 5874);
    material->lineEdit()->setFocus();
    QTest::keyClicks(material->lineEdit(), "Histamine");
    Find<QRadioButton>(dialog, 5870)->click();
    Find<QRadioButton>(dialog, 5872)->click();
    Type(Find<QLineEdit>(dialog, 5891), "2.5");
    Type(Find<QLineEdit>(dialog, 5894), "0");
    Find<QCheckBox>(dialog, 5900)->setChecked(true);
  });
  QTest::mouseClick(window, Qt::LeftButton, {}, at(100, 150));
  EXPECT_EQ(window->GetAgent(), "Histamine");

  // FEV1 in the first column, -20 %, by a click on its head (above the
  // step list, which keeps its pixels at any scale).
  AnswerDialog([](QWidget& dialog) {
    Find<QComboBox>(dialog, 5910)->setCurrentIndex(3);
    Type(Find<QLineEdit>(dialog, 5912), "-20");
  });
  QMouseEvent move(QEvent::MouseMove, QPointF(at(460, 72)), window->mapToGlobal(QPointF(at(460, 72))), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(window, &move);
  QTest::mouseClick(window, Qt::LeftButton, {}, at(460, 72));
  EXPECT_EQ(window->GetModel().ParamCode(0), 2);
  ASSERT_TRUE(window->CheckProvocationOK());

  // Baseline, then 0.10, 0.20 and 0.40 ml typed: FEV1 3.00, 2.70, 2.50, 2.35 L.
  ActivateProvocation();
  ASSERT_TRUE(Route(CM_PROVOCATION_STEP));
  MeasureFev1(3.00f);
  // Next measurement ends the doses once the baseline and two dose steps
  // are in the list, as its help pages say.
  const std::filesystem::path help = std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources/help/English";
  for (const char* page : {"2134.html", "2157.html"})
    EXPECT_NE(TTemporaryFolder::Read(help / page).find("the baseline and two dose steps"), std::string::npos) << page;
  int doses = 0;
  for (const auto& [dose, fev1] : {std::pair{"0.10", 2.70f}, {"0.20", 2.50f}, {"0.40", 2.35f}}) {
    ActivateProvocation();
    EXPECT_EQ(Enabled(CM_PROVOCATION_MEASURE), doses >= 2) << "after " << doses << " doses";
    ASSERT_TRUE(Enabled(CM_PROVOCATION_STEP)) << dose;
    Sink.Answer = IDYES;  // go on with the next dose
    AnswerDialog([dose = QString(dose)](QWidget& dialog) { Type(Find<QLineEdit>(dialog, 5940), dose); });
    ASSERT_TRUE(Route(CM_PROVOCATION_STEP));
    Sink.Take(App->GetMessages().LoadStringA(358));
    MeasureFev1(fev1);
    ++doses;
  }
  ASSERT_EQ(window->ListBox()->count(), 4);
  // Changes by hand: 2.70 / 3.00 -> -10 %, 2.50 / 3.00 -> -16.7 %, 2.35 / 3.00 -> -21.7 %.
  EXPECT_EQ(window->ListBox()->item(1)->text().toStdString(), " 2.5  0.10  2.70  -10  0.00    0  0.00    0");
  EXPECT_EQ(window->ListBox()->item(2)->text().toStdString(), " 2.5  0.30  2.50  -17  0.00    0  0.00    0");
  EXPECT_EQ(window->ListBox()->item(3)->text().toStdString(), " 2.5  0.70  2.35  -22  0.00    0  0.00    0");
  EXPECT_TRUE(window->GetModel().LimitHit(0));
  ActivateProvocation();
  SavePicture(*window, "provocation-in-program.png");

  // The sheet into the workbook.
  window->RunDdeDialog = [](TTDdeDialogStruct&) { return true; };
  window->WorkbookFolder = Folder.Path().string();
  ASSERT_TRUE(Route(CM_DDE));
  const auto book = TCsvWorkbook::Parse(TTemporaryFolder::Read(Folder / "Halvetra.csv"));
  ASSERT_TRUE(book.has_value());
  EXPECT_EQ(book->Get(10, 4), " -22");
  std::filesystem::create_directories(std::filesystem::path(HALVETRA_BINARY_DIR) / "artifacts");
  std::filesystem::copy_file(Folder / "Halvetra.csv",
                             std::filesystem::path(HALVETRA_BINARY_DIR) / "artifacts" / "provocation-program.csv",
                             std::filesystem::copy_options::overwrite_existing);

  // The stages filed so far print from the provocation's frame.
  ActivateProvocation();
  std::string text;
  ASSERT_NO_FATAL_FAILURE(PrintStages("provocation-stages.pdf", text));
  for (const char* expected : {"Histamine", "2.50 mg/ml", "FEV*1,0"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

  // The end of the doses, then closing stores the stages.
  ASSERT_TRUE(Route(CM_PROVOCATION_MEASURE));
  EXPECT_TRUE(Shown(543));
  Sink.Answer = IDYES;
  Client().GetProvocationFrame()->close();
  QApplication::processEvents();
  EXPECT_TRUE(Shown(288));  // store the stages?
  for (const std::string& text : Sink.Texts())
    ADD_FAILURE() << "shown: " << text;
  const std::vector<MeetRecordType> rows = MeetRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Flags & 0x038, 0x008);
  EXPECT_EQ(FieldText(rows[0].Time), "09:10:00");
  EXPECT_EQ(rows[1].Flags & 0x038, 0x010);
  EXPECT_EQ(FieldText(rows[1].Agent), "Histamine");
  EXPECT_FLOAT_EQ(rows[1].Concentration, 2.5f);
  EXPECT_FLOAT_EQ(rows[1].Dose, 0.70f);
}

// The series ended by its limit, as a technician meets it: a dosimeter's
// small doses typed as they are (0.025 and 0.05 ml of 2.5 mg/ml), the
// second crossing the -20 % limit (FEV1 2.25 / 3.00 -> -25 %), then the
// next step warns, the question whether to go on is answered No and the
// provocation ends. Both stages were filed, so closing asks only whether to
// store them, and says nothing of a measurement left out.
TEST_F(ProvocationInProgram, TheSeriesEndedByItsLimitClosesWithoutAFalseMessage) {
  int filed = 0;
  StageClock = [&filed] {
    ++filed;
    return TStageTime{2026, 12, 11, 10, 5 * filed, 0, 0};
  };
  TProvocation* window = OpenSetUpProvocation();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->CheckProvocationOK());

  TakeSteps(3.00f, {{"0.025", 2.85f}, {"0.05", 2.25f}});
  ASSERT_FALSE(HasFailure());
  // 0.025 + 0.05 = 0.075 ml; 2.85 / 3.00 -> -5 %, 2.25 / 3.00 -> -25 %.
  ASSERT_EQ(window->GetModel().StepList().size(), 3u);
  EXPECT_EQ(ProvocationStep::Cells(window->GetModel().StepList()[1])[1], "0.025");
  EXPECT_EQ(ProvocationStep::Cells(window->GetModel().StepList()[2])[1], "0.075");
  EXPECT_TRUE(window->GetModel().LimitHit(0));
  ActivateProvocation();
  SavePicture(*window, "provocation-ended-by-its-limit.png");

  // The stages' report: the provoked stage under its head with the date and
  // time of its measurement, the last dose as given (0.075, not 0.08) and
  // the dose of each step.
  std::string printed;
  ASSERT_NO_FATAL_FAILURE(PrintStages("provocation-small-doses.pdf", printed));
  const std::size_t provoked = printed.find("Provoked");
  ASSERT_NE(provoked, std::string::npos) << printed;
  // The head's line and the one under it, however wide the text's columns
  // are laid out.
  const std::size_t headEnd = printed.find('\n', provoked);
  const std::size_t underEnd = headEnd == std::string::npos ? headEnd : printed.find('\n', headEnd + 1);
  const std::string under =
      printed.substr(provoked, underEnd == std::string::npos ? std::string::npos : underEnd - provoked);
  EXPECT_TRUE(std::regex_search(under, std::regex(R"(\d{4}\.\d\d\.\d\d\. \d\d:\d\d:\d\d)")))
      << "no date and time under the provoked stage's head:\n" << printed;
  EXPECT_NE(printed.find("0.025, 0.075 ml"), std::string::npos) << printed;
  EXPECT_NE(printed.find("0.075    ml"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("0.08 "), std::string::npos) << printed;

  // The next step: the crossed limit is named, No to a further dose, the end.
  const std::string crossed = window->LimitCrossedText();
  ASSERT_FALSE(crossed.empty());
  Sink.Answer = IDNO;
  ASSERT_TRUE(Route(CM_PROVOCATION_STEP));
  EXPECT_TRUE(Sink.Take(crossed));
  EXPECT_TRUE(Shown(358));
  EXPECT_TRUE(Shown(543));
  for (const std::string& text : Sink.Texts())
    ADD_FAILURE() << "shown: " << text;

  Sink.Answer = IDYES;
  Client().GetProvocationFrame()->close();
  QApplication::processEvents();
  EXPECT_TRUE(Shown(288));  // store the stages?
  EXPECT_FALSE(Shown(554)) << "every measurement was filed";
  for (const std::string& text : Sink.Texts())
    ADD_FAILURE() << "shown: " << text;
  const std::vector<MeetRecordType> rows = MeetRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Flags & 0x038, 0x008);
  EXPECT_EQ(rows[1].Flags & 0x038, 0x010);
  EXPECT_EQ(FieldText(rows[1].Time), "10:15:00");  // the last provoked step filed
  EXPECT_FLOAT_EQ(rows[1].Concentration, 2.5f);
  EXPECT_FLOAT_EQ(rows[1].Dose, 0.075f);  // as typed, not 0.02 + 0.05
}

// Leaving the program during a provocation asks about its filed stages as
// closing its window asks: Cancel (what Escape answers) keeps the program,
// the provocation and its stages; Yes stores them, once, and the program
// ends.
TEST_F(ProvocationInProgram, ExitAsksAboutTheFiledStagesStoresThemOnYesAndStaysOnCancel) {
  StageClock = [] { return TStageTime{2026, 12, 11, 9, 0, 0, 0}; };
  TProvocation* window = OpenSetUpProvocation();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->CheckProvocationOK());
  TakeSteps(3.00f, {});  // the baseline, filed
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(MeetRows().empty());

  Sink.Answer = IDCANCEL;
  ASSERT_TRUE(Route(CM_EXIT));
  EXPECT_TRUE(Shown(288));  // store the stages?
  for (const std::string& text : Sink.Texts())
    ADD_FAILURE() << "shown: " << text;
  Sink.Messages.clear();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  EXPECT_TRUE(App->GetFrame()->isVisible()) << "Cancel keeps the program";
  ASSERT_EQ(Provocation(), window) << "and the provocation";
  EXPECT_NE(Client().GetMeasure(), nullptr);
  EXPECT_TRUE(MeetRows().empty());

  Sink.Answer = IDYES;
  ASSERT_TRUE(Route(CM_EXIT));
  EXPECT_TRUE(Shown(288));
  for (const std::string& text : Sink.Texts())
    ADD_FAILURE() << "asked again or told: " << text;
  Sink.Messages.clear();
  EXPECT_FALSE(App->GetFrame()->isVisible()) << "Yes stores and the program ends";
  const std::vector<MeetRecordType> rows = MeetRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Flags & 0x038, 0x008);  // the baseline stage
}

// The store of a provocation on a full disk (no file may grow past a page),
// in a database folder the program may not write, and with the examination
// table held by another workstation; closed by its window, by File > Exit
// and by the main window's close.
TEST_F(ProvocationInProgram, OnAFullDiskTheSeriesStaysAndIsStoredOnceTheDiskHasRoom) {
  AStoreThatFailsKeepsTheSeries([] { return std::make_shared<TFileSizeLimit>(4096); }, 8002, TClosing::Window);
}

TEST_F(ProvocationInProgram, InAReadOnlyFolderTheSeriesStaysThroughFileExit) {
  AStoreThatFailsKeepsTheSeries(
      [this] { return std::make_shared<TReadOnlyFolder>(Folder / "Database/Data"); }, 8003, TClosing::FileExit);
}

TEST_F(ProvocationInProgram, WithTheExaminationsHeldElsewhereTheSeriesStaysThroughTheMainWindowsClose) {
  AStoreThatFailsKeepsTheSeries(
      [this]() -> std::shared_ptr<void> {
        std::shared_ptr<TEngine> other = OpenTestTable(Folder / "Database/Data", "meet.db", &App->GetMessages());
        EXPECT_EQ(other->LockTable(), 0);
        return other;
      },
      8019, TClosing::MainWindow);
}

// A series whose provoked stage was deleted since: opening what is left
// names the stage that is missing, and shows the steps the series stored.
TEST_F(ProvocationInProgram, ASeriesWithAStageGoneSaysWhichWhenOpened) {
  StageClock = [this] {
    ++Filed;
    return TStageTime{2026, 12, 11, 9, 10 * Filed, 0, 0};
  };
  TProvocation* window = OpenSetUpProvocation();
  ASSERT_NE(window, nullptr);
  TakeSteps(3.00f, {{"0.10", 2.70f}});
  ASSERT_FALSE(HasFailure());
  Close(TClosing::Window);
  EXPECT_TRUE(Shown(288));
  ASSERT_EQ(MeetRows().size(), 2u);

  // The browser: the provoked stage deleted.
  QTimer::singleShot(0, [this] {
    QWidget* browser = QApplication::activeModalWidget();
    ASSERT_NE(browser, nullptr);
    auto* list = browser->findChild<QTableView*>();
    ASSERT_EQ(ListedRows(*list), 2);
    list->clearSelection();
    for (int row = 0; row < ListedRows(*list); ++row)
      ChooseRow(*list, row, ListedText(*list, row).endsWith('P'));  // the provoked stage's mark
    Sink.Answer = IDYES;
    browser->findChild<QPushButton*>("5728")->click();
    EXPECT_EQ(ListedRows(*list), 1);
    browser->close();
  });
  ASSERT_TRUE(Route(CM_BROWSE_MEASUREMENTS));
  EXPECT_TRUE(Shown(265));  // delete it?
  ASSERT_EQ(MeetRows().size(), 1u);

  // The baseline opened: the provoked stage is named as missing.
  PickExaminationsWhenTheBrowserOpens(1, {0});
  ASSERT_TRUE(Route(CM_BROWSE_MEASUREMENTS));
  const TMessage& texts = App->GetMessages();
  EXPECT_TRUE(Shown(9632, {"2026.12.11. 09:10:00", texts.LoadStringA(295)}));
  for (const std::string& text : Sink.Texts())
    ADD_FAILURE() << "shown: " << text;
  Sink.Messages.clear();
  TProvocation* series = Provocation();
  ASSERT_NE(series, nullptr);
  EXPECT_TRUE(series->IsStoredSeries());
  EXPECT_EQ(series->ListBox()->count(), 2);
}

// A series whose baseline examination's copy was changed on the disk (one
// byte amid it): opened from the browser with both stages, that copy is
// refused with a message naming its stage and never shown; the provoked
// stage's copy is, and the provocation window's status line says which
// copy it shows and which was refused.
TEST_F(ProvocationInProgram, ADamagedStageCopyIsRefusedAndTheCopyShownSaysSo) {
  StageClock = [this] {
    ++Filed;
    return TStageTime{2026, 12, 11, 9, 10 * Filed, 0, 0};
  };
  ASSERT_NE(OpenSetUpProvocation(), nullptr);
  TakeSteps(3.00f, {{"0.10", 2.70f}});
  ASSERT_FALSE(HasFailure());
  Close(TClosing::Window);
  EXPECT_TRUE(Shown(288));
  ASSERT_EQ(MeetRows().size(), 2u);
  ASSERT_EQ(FieldText(MeetRows()[0].Time), "09:10:00");  // the baseline's row

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((Folder / "Database/Data/meet.db").string().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* read = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT series FROM meet WHERE rowid = 1", -1, &read, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(read), SQLITE_ROW);
  std::string copy(static_cast<const char*>(sqlite3_column_blob(read, 0)),
                   static_cast<std::size_t>(sqlite3_column_bytes(read, 0)));
  sqlite3_finalize(read);
  ASSERT_GT(copy.size(), 16u);
  copy[copy.size() / 2] = static_cast<char>(~static_cast<unsigned char>(copy[copy.size() / 2]));
  sqlite3_stmt* write = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE meet SET series = ? WHERE rowid = 1", -1, &write, nullptr), SQLITE_OK);
  sqlite3_bind_blob64(write, 1, copy.data(), copy.size(), SQLITE_TRANSIENT);
  EXPECT_EQ(sqlite3_step(write), SQLITE_DONE);
  sqlite3_finalize(write);
  sqlite3_close(db);

  PickExaminationsWhenTheBrowserOpens(2, {0, 1});
  ASSERT_TRUE(Route(CM_BROWSE_MEASUREMENTS));
  const TMessage& texts = App->GetMessages();
  const std::string baseline = "\"" + texts.LoadStringA(294) + "\" examination saved 2026.12.11. 09:10:00";
  const std::string provoked = "\"" + texts.LoadStringA(295) + "\" examination saved 2026.12.11. 09:20:00";
  const std::vector<std::string> shown = Sink.Texts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find(baseline + " is not shown"), std::string::npos) << shown[0];
  Sink.Messages.clear();
  TProvocation* series = Provocation();
  ASSERT_NE(series, nullptr);
  EXPECT_TRUE(series->IsStoredSeries());
  ASSERT_EQ(series->ListBox()->count(), 2);
  EXPECT_EQ(series->GetModel().StepList()[1].Values[0], 2.70f);
  ActivateProvocation();
  Enabled(CM_OPEN_PATIENT);  // an enabler pass, as the idle loop runs it
  const std::string status = Client().GetStatusLine();
  EXPECT_NE(status.find(texts.LoadStringA(9635)), std::string::npos) << status;
  EXPECT_NE(status.find(provoked + "; the copy stored with the " + baseline),
            std::string::npos)
      << status;
}

// A database whose examination table was made before the series existed
// opens as before and is brought to the current layout as the patient's
// tables open.
TEST_F(ProvocationInProgram, AnOlderExaminationTableOpensAndTakesTheSeriesField) {
  Folder.Write("Halvetra.ini", "[Hardware]\nInstall=1\nMode=0\n");
  Start();
  CreateDatabase();
  AddTestPatient();
  const auto columns = [this] {
    sqlite3* file = nullptr;
    std::vector<std::string> names;
    EXPECT_EQ(sqlite3_open((Folder / "Database/Data/meet.db").c_str(), &file), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(file, "SELECT name FROM pragma_table_info('meet')", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW)
      names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_close(file);
    return names;
  };
  {
    sqlite3* file = nullptr;
    ASSERT_EQ(sqlite3_open((Folder / "Database/Data/meet.db").c_str(), &file), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(file, "ALTER TABLE meet DROP COLUMN series", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(file);
  }
  const std::vector<std::string> before = columns();
  ASSERT_EQ(std::count(before.begin(), before.end(), "series"), 0);
  ASSERT_TRUE(Route(CM_OPEN_PATIENT));
  EXPECT_TRUE(Sink.Messages.empty()) << Sink.Messages.front().Text;
  const std::vector<std::string> after = columns();
  EXPECT_EQ(std::count(after.begin(), after.end(), "series"), 1);
}

// The status line follows the window in front: in the provocation's, what
// comes next there, not what the measurement window asked for last.
TEST_F(ProvocationInProgram, TheStatusLineSaysTheProvocationsNextStep) {
  TProvocation* window = OpenSetUpProvocation();
  ASSERT_NE(window, nullptr);
  const TMessage& texts = App->GetMessages();
  const auto status = [this] {
    Enabled(CM_OPEN_PATIENT);  // an enabler pass, as the idle loop runs it
    return Client().GetStatusLine();
  };
  ActivateProvocation();
  EXPECT_EQ(status(), texts.LoadStringA(9633));
  TakeSteps(3.00f, {});
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(Client().activeSubWindow(), Client().GetProvocationFrame());
  EXPECT_EQ(status(), texts.LoadStringA(9634)) << "not: " << texts.LoadStringA(9451);
  Client().setActiveSubWindow(Client().GetMeasureFrame());
  QApplication::processEvents();
  EXPECT_NE(status(), texts.LoadStringA(9634)) << "the measurement window in front says its own";
}

// A kill after a baseline and a dose: the next opening of the patient
// offers the stages, Yes brings the series back into the provocation window
// unsaved, the next dose is taken in it, and closing it stores each stage
// once with the whole series, the baseline under the moment it was filed
// before the kill; nothing is offered after.
TEST_F(ProvocationInProgram, AKilledSeriesComesBackIntoItsWindowAndIsStoredOnce) {
  FileStagesTenMinutesApart();
  ASSERT_NE(OpenSetUpProvocation(), nullptr);
  TakeSteps(3.00f, {{"0.10", 2.70f}});
  ASSERT_FALSE(HasFailure());
  const std::vector<std::string> lines = ListLines(*Provocation());
  ASSERT_EQ(lines.size(), 2u);
  LeaveAsAKillWould();

  RestartAndOpenThePatient("provocation stage 1, provocation stage 2", IDYES);
  TProvocation* window = Provocation();
  ASSERT_NE(window, nullptr) << "Yes opens the provocation window";
  EXPECT_FALSE(window->IsStoredSeries());
  EXPECT_EQ(ListLines(*window), lines);
  EXPECT_NE(Client().GetMeasure(), nullptr) << "the next step's measurement window is open";
  EXPECT_TRUE(App->GetWorkFiles().LeftRuns().empty());
  for (const std::string& text : Sink.Texts())
    ADD_FAILURE() << "shown: " << text;
  Sink.Messages.clear();

  // The next dose, 0.20 ml, in the window brought back: 0.30 ml in all.
  ActivateProvocation();
  Sink.Answer = IDYES;
  AnswerDialog([](QWidget& dialog) { Type(Find<QLineEdit>(dialog, 5940), "0.20"); });
  ASSERT_TRUE(Route(CM_PROVOCATION_STEP));
  Sink.Take(App->GetMessages().LoadStringA(358));
  MeasureFev1(2.35f);
  ASSERT_EQ(window->ListBox()->count(), 3);
  Close(TClosing::Window);
  EXPECT_TRUE(Shown(288));
  for (const std::string& text : Sink.Texts())
    ADD_FAILURE() << "shown: " << text;
  Sink.Messages.clear();

  const std::vector<MeetRecordType> rows = MeetRows();
  ASSERT_EQ(rows.size(), 2u) << "each stage once";
  EXPECT_EQ(rows[0].Flags, 0x008 | 0x001);
  EXPECT_EQ(FieldText(rows[0].Time), "09:10:00") << "filed before the kill";
  EXPECT_EQ(rows[1].Flags, 0x010 | 0x001);
  EXPECT_EQ(FieldText(rows[1].Time), "09:30:00");
  EXPECT_EQ(Rows("fvc.db"), 2);
  std::string error;
  const auto series = TProvocationSeries::FromBytes(rows[1].Series, error);
  ASSERT_TRUE(series) << error;
  ASSERT_EQ(series->Steps.size(), 3u);
  EXPECT_FLOAT_EQ(series->Steps[0].Values[0], 3.00f);
  EXPECT_FLOAT_EQ(series->Steps[1].StepDose, 0.10f);
  EXPECT_FLOAT_EQ(series->Steps[2].StepDose, 0.20f);
  EXPECT_FLOAT_EQ(series->Steps[2].Dose, 0.30f);
  for (const TSeriesStep& step : series->Steps)
    EXPECT_EQ(step.Trial.Kind, MEASURE_FVC) << "the test behind each step, those before the kill too";

  // Stored once: the next opening offers nothing.
  Sink.Answer = IDNO;
  ASSERT_TRUE(Route(CM_EXIT));
  App.reset();
  Start();
  ASSERT_TRUE(Route(CM_OPEN_PATIENT));
  QApplication::processEvents();
  EXPECT_EQ(Provocation(), nullptr);
  EXPECT_EQ(MeetRows().size(), 2u);
}

// No at the offer asks again before anything goes; Yes to that deletes the
// stages and the series, and nothing is stored.
TEST_F(ProvocationInProgram, DiscardingAKilledSeriesAsksAgainThenDeletesIt) {
  ASSERT_NE(OpenSetUpProvocation(), nullptr);
  TakeSteps(3.00f, {{"0.10", 2.70f}});
  ASSERT_FALSE(HasFailure());
  LeaveAsAKillWould();

  Sink.Answering = [](const TUserMessage& message) { return message.Buttons == TMessageButtons::YesNo ? IDYES : IDNO; };
  RestartAndOpenThePatient("provocation stage 1, provocation stage 2", IDNO);
  EXPECT_TRUE(ShownStarting(
      App->GetMessages().Format(9861, {"Test Man", "provocation stage 1, provocation stage 2", Rest})));
  Sink.Answering = nullptr;
  EXPECT_EQ(Provocation(), nullptr);
  EXPECT_TRUE(App->GetWorkFiles().LeftRuns().empty());
  for (const char* name : {"KILLEDAA.~00", "KILLEDBA.~01", "KILLEDZZ.~PS"})
    EXPECT_FALSE(std::filesystem::exists(Folder / name)) << name;
  EXPECT_TRUE(MeetRows().empty());
}

// The baseline's stage file damaged after the kill (its last byte gone):
// the offer names that stage and its file, and the provoked stage comes
// back with the whole series and is stored alone.
TEST_F(ProvocationInProgram, ADamagedStageOfAKilledSeriesIsNamedAndTheRestComesBack) {
  ASSERT_NE(OpenSetUpProvocation(), nullptr);
  TakeSteps(3.00f, {{"0.10", 2.70f}});
  ASSERT_FALSE(HasFailure());
  const std::vector<std::string> lines = ListLines(*Provocation());
  LeaveAsAKillWould();
  std::string baseline = TTemporaryFolder::Read(Folder / "KILLEDAA.~00");
  baseline.pop_back();
  Folder.Write("KILLEDAA.~00", baseline);

  RestartAndOpenThePatient("provocation stage 2", IDYES);
  // Named with its kind and stage, and kept aside, never deleted.
  EXPECT_TRUE(ShownStarting(App->GetMessages().Format(9938, {"FVC", "1", "./KILLEDAA.~00", Rest, "", ""})));
  EXPECT_EQ(TTemporaryFolder::Read(Folder / "KILLEDAA.~00.kept"), baseline);
  TProvocation* window = Provocation();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(ListLines(*window), lines);
  for (const std::string& text : Sink.Texts())
    ADD_FAILURE() << "shown: " << text;
  Sink.Messages.clear();

  Close(TClosing::Window);
  EXPECT_TRUE(Shown(288));
  const std::vector<MeetRecordType> rows = MeetRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Flags, 0x010 | 0x001);
  EXPECT_EQ(Rows("fvc.db"), 1);
}

// A kill while the next dose's measurement waits to be filed: one offer
// names both, Yes brings back the provocation, its list showing that dose
// given (0.10 + 0.20 = 0.30 ml) and not yet measured, and, in the
// measurement window, that measurement unsaved; the step files it as the
// third line in the dose's place, with the value it had before the kill,
// and closing stores both stages.
TEST_F(ProvocationInProgram, AKilledSeriesAndItsPendingMeasurementComeBackTogether) {
  ASSERT_NE(OpenSetUpProvocation(), nullptr);
  TakeSteps(3.00f, {{"0.10", 2.70f}});
  ActivateProvocation();
  Sink.Answer = IDYES;
  AnswerDialog([](QWidget& dialog) { Type(Find<QLineEdit>(dialog, 5940), "0.20"); });
  ASSERT_TRUE(Route(CM_PROVOCATION_STEP));
  Sink.Take(App->GetMessages().LoadStringA(358));
  ASSERT_NO_FATAL_FAILURE(ReplayTrial());
  ASSERT_FALSE(HasFailure());
  const float pending = Client().GetMeasure()->GetReportedValue(MEASURE_FVC, 2);
  ASSERT_GT(pending, 0.0f);
  LeaveAsAKillWould();

  RestartAndOpenThePatient("FVC, provocation stage 1, provocation stage 2", IDYES);
  TProvocation* window = Provocation();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->ListBox()->count(), 3);
  EXPECT_EQ(window->ListBox()->item(2)->text().toStdString(),
            " 2.5  0.30 " + App->GetMessages().LoadStringA(9926));
  TMeasureWindow* measure = Client().GetMeasure();
  ASSERT_NE(measure, nullptr);
  EXPECT_TRUE(measure->HasUnsavedResults()) << "the pending measurement waits to be filed";
  EXPECT_FLOAT_EQ(measure->GetReportedValue(MEASURE_FVC, 2), pending);
  ActivateProvocation();
  EXPECT_FALSE(Enabled(CM_PROVOCATION_STEP)) << "no further dose from the provocation before it is filed";
  for (const std::string& text : Sink.Texts())
    ADD_FAILURE() << "shown: " << text;
  Sink.Messages.clear();

  Client().setActiveSubWindow(Client().GetMeasureFrame());
  QApplication::processEvents();
  ASSERT_TRUE(Route(CM_PROVOCATION_STEP));
  QApplication::processEvents();
  ASSERT_EQ(window->ListBox()->count(), 3);
  EXPECT_FLOAT_EQ(window->GetModel().StepList().back().Values[0], pending);
  EXPECT_NEAR(window->GetModel().StepList().back().Dose, 0.30f, 1e-6f);
  Close(TClosing::Window);
  EXPECT_TRUE(Shown(288));
  ASSERT_EQ(MeetRows().size(), 2u);
}

}  // namespace
