// The measurement window printed through the program: the options first,
// then the preview or the printer; afterwards the window shows its test as
// before. Printed for real, the page of an FVC from the demonstration file
// carries the patient, the doctor, the institute, every shown value with
// its predicted value and percent, the note and the curves.

#include "shell/tests/MeasureRunFixture.h"
#include "shell/tests/PrintedPages.h"
#include "shell/tests/ProgramPrint.h"

#include "measure/core/CalibrationClock.h"
#include "measure/run/diffusion/DiffusionSequence.h"
#include "measure/window/MeasureFrameScreen.h"
#include "platform/basekit/CLocaleFormat.h"
#include "platform/basekit/ui/PrintOptionsDialog.h"
#include "records/MeasuredConditions.h"
#include "records/window/ApxPreviewWin.h"
#include "records/window/OwnPrinter.h"
#include "shell/app/MdiChild.h"
#include "shell/app/MdiClient.h"
#include "testing/FileReplacements.h"
#include "testing/ListViewRows.h"
#include "testing/PdfText.h"
#include "testing/TemporaryFolder.h"
#include "testing/Pictures.h"
#include "testing/RecordingSurface.h"
#include "measure/screen/MeasurePainter.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <iostream>
#include <sstream>

namespace {

// What must be as before once a run is over.
struct TWindowState {
  short Kind = 0;
  short GlobalMode = 0;
  short Zoom = 0;
  std::array<std::int16_t, 3> Trials{};
  short Samples = 0;
  std::vector<float> Results;
  std::vector<float> Flow;
  float XScale = 0.0f, YScale = 0.0f;
  bool Printing = false;
  int PrintLine = 0;
  short ScreenMode = 0;
  std::vector<TColor> PenColours;
  std::vector<int> PenWidths;
  bool ScreenCopy = false;

  bool operator==(const TWindowState&) const = default;
};

class MeasurePrint : public TMeasureRunFixture {
protected:
  void AddTestPatient() override {
    const auto doctors = OpenTestTable(Folder / "Database", "doctor.db", &App->GetMessages());
    DoctorRecordType doctor;
    SetFieldText(doctor.Name, "Dr. Szabo Peter");
    doctor.Treating = 1;
    EXPECT_EQ(doctors->AddDoctorRecord(doctor, 1), 0);
    PatientRecordType man = ManOfForty();
    man.Doctor = doctor.Key;
    EXPECT_EQ(Names()->AddPatientRecord(man, 1), 0);
  }

  // An FVC of the demonstration file in a window with a note.
  TMeasure& MeasuredFvc() {
    ExtraIni = "[Institute]\nName=Pulmonology Laboratory\nAddress=12 Lung Street\n";
    TMeasure& window = OpenTest(CM_MEASURE_FVC);
    RunTrial(window);
    // Typed into the note edit, as the user does.
    window.GetNoteEdit()->setText("Good cooperation.");
    return window;
  }

  TWindowState StateOf(TMeasure& window) {
    TWindowState s;
    s.Kind = window.GetShownKind();
    s.GlobalMode = window.Data().MeasureMode;
    s.Zoom = window.Data().ZoomLevel;
    s.Trials = window.TrialSet().TrialOrder;
    s.Samples = window.Data().SampleCount[MEASURE_FVC][0];
    const float* results = window.Buffers().GetActualBuffer(MEASURE_FVC, 0);
    s.Results.assign(results, results + 19);
    s.Flow.assign(window.Data().Flow[0].begin(), window.Data().Flow[0].begin() + std::min<std::size_t>(window.Data().Flow[0].size(), 600));
    auto& screen = dynamic_cast<TMeasureFrameScreen&>(window.GetScreen());
    const TMeasurePainter* painter = screen.GetPainter();
    if (painter != nullptr) {
      s.XScale = painter->Display.XScale;
      s.YScale = painter->Display.YScale;
      s.Printing = painter->Display.Printing;
      s.PrintLine = painter->Display.PrintLine;
      s.ScreenMode = painter->Display.ScreenMode;
      for (const TPen& pen : painter->Pens()) {
        s.PenColours.push_back(pen.Color);
        s.PenWidths.push_back(pen.Width);
      }
    }
    s.ScreenCopy = screen.HasScreenCopy();
    return s;
  }

  // Once the preview is up (after the options dialog), `act` on it, then
  // the preview closed from its tool bar.
  static void WhenThePreviewOpens(std::function<void(TApxPreviewWin&)> act) {
    QTimer::singleShot(0, [act = std::move(act)] {
      QTimer::singleShot(0, [act] {
        auto* preview = dynamic_cast<TApxPreviewWin*>(QApplication::activeModalWidget());
        if (preview == nullptr) {
          ADD_FAILURE() << "no preview";
          return;
        }
        act(*preview);
        preview->done(2);
      });
    });
  }

  // Answers the options dialog once it is up: OK or Cancel.
  void AnswerOptions(bool accept, short& dialog) {
    QTimer::singleShot(0, [this, accept, &dialog] {
      auto* options = dynamic_cast<TPrintOptionsDialog*>(QApplication::activeModalWidget());
      if (options == nullptr) {
        ADD_FAILURE() << "no options dialog";
        return;
      }
      dialog = options->Box(7) != nullptr ? 1 : 0;
      SavePicture(*options, "measure-print-options.png");
      options->findChild<QPushButton*>(accept ? "1" : "2")->click();
    });
  }
};

TEST_F(MeasurePrint, PreviewAndARefusedDialogLeaveTheWindowAsItWas) {
  TMeasure& window = MeasuredFvc();
  ASSERT_FALSE(HasFailure());
  EXPECT_TRUE(Enabled(CM_FILEPRINT));
  EXPECT_TRUE(Enabled(CM_FILEPRINTPREVIEW));
  const TWindowState before = StateOf(window);
  ASSERT_FALSE(before.PenColours.empty());

  // The preview of the report, closed from its tool bar.
  short offered = -1;
  AnswerOptions(true, offered);
  bool previewSeen = false;
  int depth = 0;
  WhenThePreviewOpens([&](TApxPreviewWin& preview) {
    previewSeen = true;
    depth = Client().GetPrintingDepth();
    EXPECT_EQ(preview.PageCount(), 1);
    SavePicture(preview, "measure-print-preview.png");
  });
  Route(CM_FILEPRINTPREVIEW);
  EXPECT_EQ(offered, 1) << "the graphs and tables are offered";
  EXPECT_TRUE(previewSeen);
  EXPECT_EQ(depth, 1);
  EXPECT_EQ(Client().GetPrintingDepth(), 0);
  EXPECT_TRUE(StateOf(window) == before) << "after the preview";

  // Cancel in the options dialog: nothing printed, the window as before.
  AnswerOptions(false, offered);
  Route(CM_FILEPRINT);
  EXPECT_TRUE(StateOf(window) == before) << "after a refused dialog";
  EXPECT_EQ(Client().GetPrintingDepth(), 0);
}

TEST_F(MeasurePrint, AnFvcFromTheDemonstrationFilePrintedToAPdf) {
  TMeasure& window = MeasuredFvc();
  ASSERT_FALSE(HasFailure());
  // The room's conditions as the user typed them into the panel, not the
  // settings file's (which the panel writes only when the window closes):
  // the printout shows what the results were corrected with.
  window.GetBtps()->GetTemperatureField()->setText("21");
  window.GetBtps()->GetHumidityField()->setText("63");
  window.GetBtps()->GetPressureField()->setText("998");
  const TWindowState before = StateOf(window);
  const std::filesystem::path artifacts = std::filesystem::path(HALVETRA_BINARY_DIR) / "artifacts";
  std::filesystem::create_directories(artifacts);
  const std::filesystem::path pdf = artifacts / "program-fvc-printout.pdf";
  std::filesystem::remove(pdf);
  Client().PrintPrompt = false;
  TOwnPrinter& printer = Client().GetPrinter();
  printer.ShowAbortDialog = false;
  printer.Printer().setOutputFileName(QString::fromStdString(pdf.string()));
  short offered = -1;
  AnswerOptions(true, offered);
  QElapsedTimer timer;
  timer.start();
  Route(CM_FILEPRINT);
  std::cout << "[ figure ] the program's FVC printout to PDF (options dialog included): " << timer.elapsed()
            << " ms\n";
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_TRUE(StateOf(window) == before) << "after printing";

  EXPECT_NE(Poppler("pdfinfo", pdf).find("Pages:           1"), std::string::npos);
  const std::string text = Poppler("pdftotext", pdf, {"-layout"});
  for (const char* expected : {"Test Man", "M-40", "Pulmonology Laboratory", "Dr. Szabo Peter", "ECCS", "FVC",
                               "FEV*1,0", "Good cooperation.", "BTPS 21°C 63% 998hPa"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  // Each shown FVC parameter: its value, predicted value and percent as
  // the window holds them, in the printed table's formats.
  const float* actual = window.Buffers().GetActualBuffer(MEASURE_FVC, 0);
  const float* predicted = window.Buffers().GetRefBuffer(MEASURE_FVC, 0);
  const unsigned* shown = window.Tables().GetParamStruct(MEASURE_FVC);
  const auto names = TParamListTables::GetParamStr(MEASURE_FVC);
  int withPredicted = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (shown[i] == 0)
      continue;
    const std::string line = LineOf(text, std::string(names[i]));
    ASSERT_FALSE(line.empty()) << names[i] << "\n" << text;
    const char* format = (i >= 3 && i <= 6) ? "%.0f" : "%.2f";
    EXPECT_NE(line.find(CLocale::Format(format, static_cast<double>(actual[i]))), std::string::npos)
        << names[i] << ": " << line;
    if (predicted[i] == 0.0f)
      continue;
    ++withPredicted;
    EXPECT_NE(line.find(CLocale::Format(format, static_cast<double>(predicted[i]))), std::string::npos) << line;
    const double percent = static_cast<double>(actual[i]) / static_cast<double>(predicted[i]) * 100.0;
    std::string pct = CLocale::Format("%3.0f", percent);
    pct.erase(0, pct.find_first_not_of(' '));
    // The per cent stands alone; without a pre test it ends the line.
    EXPECT_TRUE(line.find(" " + pct + " ") != std::string::npos || line.ends_with(" " + pct))
        << names[i] << " " << percent << ": " << line;
  }
  EXPECT_GE(withPredicted, 3) << "the ECCS set predicts FVC, FEV1 and more";
  // The hand-worked ECCS FVC of a man of 40 and 1.80 m: 4.99 L.
  EXPECT_NE(LineOf(text, "FVC").find("4.99"), std::string::npos) << LineOf(text, "FVC");

  // The page in a picture: the first curve's light blue below the graph
  // titles, in the flow-volume and in the volume-time half of the block.
  const std::string boxes = Poppler("pdftotext", pdf, {"-bbox"});
  const std::size_t title = boxes.find(">Flow-volume<");
  ASSERT_NE(title, std::string::npos) << boxes;
  const std::size_t yMax = boxes.rfind("yMax=\"", title);
  const double titleBottom = std::stod(boxes.substr(yMax + 6));
  const std::filesystem::path png = artifacts / "program-fvc-printout";
  QProcess raster;
  raster.start("pdftoppm", {"-png", "-r", "144", "-aa", "no", "-aaVector", "no", "-singlefile",
                            QString::fromStdString(pdf.string()), QString::fromStdString(png.string())});
  ASSERT_TRUE(raster.waitForFinished(20000) && raster.exitCode() == 0);
  const QImage page(QString::fromStdString(png.string() + ".png"));
  ASSERT_FALSE(page.isNull());
  const int top = static_cast<int>(titleBottom * 2.0);  // points at 144 dpi
  const auto bluePixels = [&](int left, int right) {
    int found = 0;
    for (int y = top; y < page.height(); ++y)
      for (int x = left; x < right; ++x)
        found += page.pixel(x, y) == qRgb(0, 0, 255) ? 1 : 0;
    return found;
  };
  EXPECT_GT(bluePixels(0, page.width() / 2), 50);
  EXPECT_GT(bluePixels(page.width() / 2, page.width()), 50);
}

// The settings file as the disk sees it: the print options' OK, for a
// preview and for a print, replaces it once; closing the window, which
// keeps its BTPS panel, shown parameters, unit system and equation set
// for the next opening, once. Nothing about the file is taken from the
// code: the kernel counts the renames over it.
TEST_F(MeasurePrint, APrintAPreviewAndClosingTheWindowEachRewriteTheSettingsOnce) {
  TMeasure& window = MeasuredFvc();
  ASSERT_FALSE(HasFailure());
  window.GetBtps()->GetTemperatureField()->setText("21");
  const std::filesystem::path ini = Folder / "Halvetra.ini";
  TFileReplacements settings(ini);
  ASSERT_EQ(settings.Count(), 0);

  short offered = -1;
  AnswerOptions(true, offered);
  QTimer::singleShot(0, [] {
    QTimer::singleShot(0, [] {
      if (auto* preview = dynamic_cast<TApxPreviewWin*>(QApplication::activeModalWidget()))
        preview->done(2);
    });
  });
  Route(CM_FILEPRINTPREVIEW);
  EXPECT_EQ(offered, 1);
  EXPECT_EQ(settings.Count(), 1) << "a preview";

  settings.Reset();
  const std::filesystem::path artifacts = std::filesystem::path(HALVETRA_BINARY_DIR) / "artifacts";
  std::filesystem::create_directories(artifacts);
  const std::filesystem::path pdf = artifacts / "program-fvc-settings-printout.pdf";
  std::filesystem::remove(pdf);
  Client().PrintPrompt = false;
  Client().GetPrinter().ShowAbortDialog = false;
  Client().GetPrinter().Printer().setOutputFileName(QString::fromStdString(pdf.string()));
  AnswerOptions(true, offered);
  Route(CM_FILEPRINT);
  EXPECT_TRUE(std::filesystem::exists(pdf));
  EXPECT_EQ(settings.Count(), 1) << "a print";

  settings.Reset();
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  EXPECT_EQ(settings.Count(), 0) << "saving the test keeps no settings";
  Client().GetMeasureFrame()->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  EXPECT_EQ(Client().GetMeasure(), nullptr);
  EXPECT_EQ(settings.Count(), 1) << "closing the window";
  // What it kept, read back as the next opening reads it.
  const std::string text = TTemporaryFolder::Read(ini);
  for (const char* kept : {"[BTPS]", "TEMPERATURE=21", "[Params Struct]", "[Unit of Measurement]",
                           "[Predicted Algorithm]"})
    EXPECT_NE(text.find(kept), std::string::npos) << kept << "\n" << text;
}

// The page the preview's print button makes is the page File > Print
// makes: the same text, the test's date and time among it.
TEST_F(MeasurePrint, ThePreviewsPrintIsThePageFilePrintMakes) {
  TMeasure& window = MeasuredFvc();
  ASSERT_FALSE(HasFailure());
  const auto route = [this](unsigned id) { return Route(id); };
  const std::string printed = PrintThroughTheProgram(Client(), route, "file-print-page.pdf");
  std::string date, time, unused1, unused2;
  window.Notes().SetDateTimeStr(date, unused1, time, unused2, window.TrialSet().TrialOrder[0]);
  ASSERT_FALSE(date.empty());
  EXPECT_NE(printed.find(date), std::string::npos) << date << "\n" << printed;
  EXPECT_NE(printed.find(time), std::string::npos) << time << "\n" << printed;

  const std::filesystem::path pdf = std::filesystem::path(HALVETRA_BINARY_DIR) / "artifacts" / "preview-print-page.pdf";
  std::filesystem::remove(pdf);
  Client().GetPrinter().Printer().setOutputFileName(QString::fromStdString(pdf.string()));
  short offered = -1;
  AnswerOptions(true, offered);
  bool printedFromPreview = false;
  WhenThePreviewOpens([&](TApxPreviewWin& preview) {
    preview.Action(TApxPreviewWin::PrintId)->trigger();
    printedFromPreview = true;
  });
  Route(CM_FILEPRINTPREVIEW);
  ASSERT_TRUE(printedFromPreview);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_EQ(PdfText(pdf), printed);
}

// The menu's enablers build no printer: building one loads the print
// system and asks its server. The first preview builds it.
TEST_F(MeasurePrint, NoPrinterIsBuiltBeforeSomethingIsPrinted) {
  TMeasure& window = MeasuredFvc();
  ASSERT_FALSE(HasFailure());
  App->GetActions()->UpdateAll();
  for (const unsigned id : {CM_FILEPRINT, CM_FILEPRINTPREVIEW, CM_FILEPRINTERSETUP})
    EXPECT_TRUE(Enabled(id)) << id;
  EXPECT_FALSE(Client().HasPrinter());

  short offered = -1;
  AnswerOptions(true, offered);
  int pages = 0;
  QTimer::singleShot(0, [&] {
    QTimer::singleShot(0, [&] {
      if (auto* preview = dynamic_cast<TApxPreviewWin*>(QApplication::activeModalWidget())) {
        pages = preview->PageCount();
        preview->done(2);
      }
    });
  });
  Route(CM_FILEPRINTPREVIEW);
  EXPECT_EQ(pages, 1) << "the preview shows the report";
  EXPECT_TRUE(Client().HasPrinter());
  EXPECT_EQ(window.GetShownKind(), MEASURE_FVC);
}

// A diffusion unit's calibration as the window holds it once it was
// stored, printed with no options dialog to a real PDF.
TEST_F(MeasurePrint, TheCalibrationPageOfTheDiffusionUnit) {
  ExtraIni = "[Institute]\nName=Pulmonology Laboratory\nAddress=12 Lung Street\n";
  TMeasure& window = OpenTest(CM_MEASURE_FVC);
  ASSERT_FALSE(HasFailure());
  EXPECT_FALSE(Enabled(CM_FILEPRINT)) << "nothing measured yet";
  window.Data().MeasureMode = MEASURE_CALIBRATION;
  EXPECT_FALSE(Enabled(CM_FILEPRINT)) << "calibration mode, nothing stored";
  window.Data().InstrumentType = 0x70;
  window.Data().SyringeVolume = 3;
  window.Data().InspFactor = 0.95f;
  window.Data().ExpFactor = 1.04f;
  window.Data().InspGasFactor = 0.92f;
  window.Data().SyringeStrokeVolumes = {3.021f, 2.988f, 3.021f, 2.988f};
  window.KindSequence<TDiffusionSequence>().GasPathStrokeVolumes = {2.760f, 2.760f};
  window.Data().MeasuredCo = 0.288f;
  window.Data().MeasuredHe = 4.944f;
  window.Data().CoConstant = 0.96f;
  window.Data().HeConstant = 1.03f;
  window.Data().FleischPressureLoss = 4;
  window.Data().BalloonPressureLoss = 17;
  window.CalibrationRecord().Calibrated = true;
  ASSERT_TRUE(Enabled(CM_FILEPRINT));

  const std::filesystem::path artifacts = std::filesystem::path(HALVETRA_BINARY_DIR) / "artifacts";
  std::filesystem::create_directories(artifacts);
  const std::filesystem::path pdf = artifacts / "program-calibration-printout.pdf";
  std::filesystem::remove(pdf);
  Client().PrintPrompt = false;
  TOwnPrinter& printer = Client().GetPrinter();
  printer.ShowAbortDialog = false;
  printer.Printer().setOutputFileName(QString::fromStdString(pdf.string()));
  bool dialogSeen = false;
  QTimer::singleShot(0, [&] {
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr) {
      dialogSeen = true;
      modal->close();
    }
  });
  Route(CM_FILEPRINT);
  EXPECT_FALSE(dialogSeen) << "the calibration page asks for no options";
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_EQ(window.Data().MeasureMode, MEASURE_CALIBRATION) << "the window stays in its calibration";

  const std::string text = Poppler("pdftotext", pdf, {"-layout"});
  // Syringe 3000 ml; 3021 ml read is 0.7 % over it, 2988 ml 0.4 % under;
  // the gas path's 2760 ml over its constant 0.92 is 3000 ml, 0.0 % off.
  // The gas rows: each reading, its constant and their product
  // (0.288 × 0.96 = 0.28, 4.944 × 1.03 = 5.09).
  for (const char* expected : {"Pulmonology Laboratory", "3000 ml", "0.95", "1.04", "0.92", "3021 ml", "0.7 %",
                               "2988 ml", "-0.4 %", "0.0 %", "0.29 %", "0.96", "0.28 %", "4.94 %", "1.03", "5.09 %"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  std::istringstream lines(text);
  int losses = 0;
  for (std::string line; std::getline(lines, line);)
    if (line.find("Loss of the Fleisch line:") != std::string::npos)
      losses += line.find(" 4 %") != std::string::npos ? 1 : 100;
    else if (line.find("Loss of the balloon line:") != std::string::npos)
      losses += line.find(" 17 %") != std::string::npos ? 1 : 100;
  EXPECT_EQ(losses, 2) << text;
  // The pressure chart's axes: its unit and its top label, 1400 Pa.
  for (const char* label : {"[Pa]", "1400"})
    EXPECT_NE(text.find(label), std::string::npos) << label << "\n" << text;
  EXPECT_EQ(text.find("Dr. Szabo Peter"), std::string::npos) << "an instrument's page names no doctor";

  // The page as a picture beside the PDF, for the reviewer.
  const std::filesystem::path png = artifacts / "program-calibration-printout";
  QProcess raster;
  raster.start("pdftoppm", {"-png", "-r", "72", "-singlefile", QString::fromStdString(pdf.string()),
                            QString::fromStdString(png.string())});
  ASSERT_TRUE(raster.waitForFinished(20000) && raster.exitCode() == 0);
  EXPECT_FALSE(QImage(QString::fromStdString(png.string() + ".png")).isNull());
}

// The browser's print button: the stored tests chosen in the list are
// loaded, printed and their window closed again.
class BrowserPrint : public MeasurePrint {
protected:
  // Prints the chosen lines of the browser into `pdf`; `firstLine`, where
  // given, takes the text of the list's first line.
  void PrintFromBrowser(int lines, int chosen, const std::filesystem::path& pdf, std::string* firstLine = nullptr) {
    Client().PrintPrompt = false;
    TOwnPrinter& printer = Client().GetPrinter();
    printer.ShowAbortDialog = false;
    printer.Printer().setOutputFileName(QString::fromStdString(pdf.string()));
    bool printed = false;
    QTimer::singleShot(0, [&] {
      QWidget* browser = QApplication::activeModalWidget();
      auto* list = browser != nullptr ? browser->findChild<QTableView*>() : nullptr;
      if (list == nullptr) {
        ADD_FAILURE() << "no browser";
        return;
      }
      EXPECT_EQ(ListedRows(*list), lines);
      if (firstLine != nullptr && lines > 0)
        *firstLine = ListedText(*list, 0).toStdString();
      list->clearSelection();
      for (int row = 0; row < chosen; ++row)
        ChooseRow(*list, row);
      auto* print = browser->findChild<QPushButton*>("5729");
      EXPECT_TRUE(print != nullptr && print->isEnabled());
      short offered = -1;
      AnswerOptions(true, offered);
      print->click();
      printed = true;
      const THalvetraMDIChild* frame = Client().GetMeasureFrame();
      EXPECT_TRUE(frame == nullptr || !frame->isVisible()) << "the window loaded for the printout is closed";
      SavePicture(*browser, "browser-after-print.png");
      browser->close();
    });
    Route(CM_BROWSE_MEASUREMENTS);
    EXPECT_TRUE(printed);
  }
};

TEST_F(BrowserPrint, AStoredTestAndAPrePostPair) {
  // Two examinations of one window: a trial saved, another trial saved.
  TMeasure& window = MeasuredFvc();
  ASSERT_FALSE(HasFailure());
  const float first = window.Buffers().GetActualBuffer(MEASURE_FVC, 0)[0];
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  RunTrial(window);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  const std::filesystem::path artifacts = std::filesystem::path(HALVETRA_BINARY_DIR) / "artifacts";
  std::filesystem::create_directories(artifacts);

  // One of them alone: no pre test, so no previous column, no change and
  // no date picture in its place.
  const std::filesystem::path single = artifacts / "browser-fvc-printout.pdf";
  std::filesystem::remove(single);
  PrintFromBrowser(2, 1, single);
  ASSERT_TRUE(std::filesystem::exists(single));
  std::string text = Poppler("pdftotext", single, {"-layout"});
  EXPECT_EQ(text.find("YYYY.MM.DD."), std::string::npos) << text;
  EXPECT_EQ(text.find(App->GetMessages().LoadStringA(73)), std::string::npos) << text;
  EXPECT_EQ(text.find("Pre."), std::string::npos) << "no previous curve in the legend\n" << text;
  EXPECT_TRUE(PdfPageToPng(single));

  // Both: a pre/post pair, the earlier one as the pre test.
  const std::filesystem::path pair = artifacts / "browser-prepost-printout.pdf";
  std::filesystem::remove(pair);
  PrintFromBrowser(2, 2, pair);
  ASSERT_TRUE(std::filesystem::exists(pair));
  text = Poppler("pdftotext", pair, {"-layout"});
  EXPECT_EQ(text.find("YYYY.MM.DD."), std::string::npos) << "the pre test's date\n" << text;
  EXPECT_NE(text.find(App->GetMessages().LoadStringA(73)), std::string::npos) << "the change column\n" << text;
  EXPECT_NE(text.find("Pre."), std::string::npos) << "the previous curve in the legend\n" << text;
  EXPECT_TRUE(PdfPageToPng(pair));
  EXPECT_NE(LineOf(text, "FVC").find(CLocale::Format("%.2f", static_cast<double>(first))), std::string::npos)
      << LineOf(text, "FVC");
}

// An examination holding an FVC measured at 10:29:47 and a diffusion test
// measured at 10:25:16 (stored into it by another workstation's save):
// the browser's line names the FVC's moment, and the page printed from the
// browser names each test's own, the line's among them.
TEST_F(BrowserPrint, AnExaminationOfTwoTestsNamesEachTestsMomentOnItsPage) {
  TMeasure& window = OpenTest(CM_MEASURE_FVC);
  window.CalibrationRecord().SetClock([] { return TLocalMoment{2025, 3, 14, 10, 29, 47}; });
  RunTrial(window);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(Route(CM_SAVE_MEASUREMENT));
  {
    std::unique_ptr<TEngine> meet = OpenTestTable(Folder / "Database/Data", "meet.db", &App->GetMessages());
    MeetRecordType stored;
    ASSERT_EQ(meet->GoTop(), 0);
    ASSERT_EQ(meet->GetData(stored, dbiWRITELOCK), 0);
    stored.Flags |= KindTraits(MEASURE_DFC).MeetFlag;
    ASSERT_EQ(meet->AddMeetRecord(stored, 0), 0);
    const short count = ParameterCount(MEASURE_DFC);
    std::vector<float> values(static_cast<std::size_t>(count), 1.0f);
    values[0] = 5.91f;  // TLC
    values[1] = 4.28f;  // VI
    const std::vector<float> curve(40, 0.5f);
    const TMeasuredConditions measured{2025, 3, 14, 10, 25, 16, {}};
    ASSERT_EQ(OpenTestTable(Folder / "Database/Data", "dfc.db", &App->GetMessages())
                  ->AddSpiroRecord(values, values, values, count, curve, static_cast<long>(curve.size()),
                                   stored.MeetKey, 1, measured.ToBytes()),
              0);
  }
  const std::filesystem::path artifacts = std::filesystem::path(HALVETRA_BINARY_DIR) / "artifacts";
  std::filesystem::create_directories(artifacts);
  const std::filesystem::path pdf = artifacts / "browser-two-moments-printout.pdf";
  std::filesystem::remove(pdf);
  std::string line;
  PrintFromBrowser(1, 1, pdf, &line);
  EXPECT_EQ(line, "SPIRO 2025.03.14. 10:29:47  ");
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::string text = Poppler("pdftotext", pdf, {"-layout"});
  for (const char* own : {"FVC measured 2025.03.14. 10:29:47", "Diffusion capacity measured 2025.03.14. 10:25:16"})
    EXPECT_NE(text.find(own), std::string::npos) << own << "\n" << text;
  EXPECT_TRUE(PdfPageToPng(pdf));
}

// A provocation's baseline and provoked stages stored in the database
// print together as the provocation report.
TEST_F(BrowserPrint, AProvocationSeries) {
  Folder.Write("Halvetra.ini", "[Hardware]\nInstall=1\nMode=0\n");
  Start();
  CreateDatabase();
  PatientRecordType man = ManOfForty();
  ASSERT_EQ(Names()->AddPatientRecord(man, 1), 0);
  const std::filesystem::path data = Folder / "Database/Data";
  auto meet = OpenTestTable(data, "meet.db", &App->GetMessages());
  auto fvc = OpenTestTable(data, "fvc.db", &App->GetMessages());
  std::vector<float> curve(400);
  for (std::size_t i = 0; i < curve.size(); ++i)
    curve[i] = i < 100 ? 4.0f : i < 300 ? -2.0f : 0.0f;
  const struct {
    const char* Time;
    std::int32_t Flags;
    float Fvc;
  } stages[] = {{"09:00:00", MeetFlag::Fvc | MeetFlag::Baseline, 4.80f},
                {"09:20:00", MeetFlag::Fvc | MeetFlag::Provoked, 3.60f}};
  for (const auto& stage : stages) {
    MeetRecordType record;
    record.PatientKey = man.Key;
    SetFieldText(record.Date, "2026.12.01.");
    SetFieldText(record.Time, stage.Time);
    record.Flags = stage.Flags;
    SetFieldText(record.Agent, "Metacholin");
    record.Concentration = 2.5f;
    record.Dose = 1.0f;
    ASSERT_EQ(meet->AddMeetRecord(record, 1), 0);
    std::vector<float> actual(19, 1.0f), reference(19, 4.0f), rsd(19, 0.5f);
    actual[0] = stage.Fvc;
    ASSERT_EQ(fvc->AddSpiroRecord(actual, reference, rsd, 19, curve, static_cast<short>(curve.size()),
                                  record.MeetKey, 1), 0);
  }
  meet.reset();
  fvc.reset();
  ASSERT_TRUE(Route(CM_OPEN_PATIENT));

  const std::filesystem::path artifacts = std::filesystem::path(HALVETRA_BINARY_DIR) / "artifacts";
  std::filesystem::create_directories(artifacts);
  const std::filesystem::path pdf = artifacts / "browser-provocation-printout.pdf";
  std::filesystem::remove(pdf);
  PrintFromBrowser(2, 2, pdf);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::string text = Poppler("pdftotext", pdf, {"-layout"});
  // The provocation title, and FVC: the base 4.80 L, the provoked 3.60 L,
  // 25 % below it (3.60 / 4.80 - 1), the fall of 1.20 L.
  EXPECT_NE(text.find(App->GetMessages().LoadStringA(295)), std::string::npos) << text;
  const std::string line = LineOf(text, "FVC");
  for (const char* expected : {"4.80", "3.60", "-25", "-1.20"})
    EXPECT_NE(line.find(expected), std::string::npos) << expected << ": " << line;
}


// A provocation stored as three examinations: the baseline, the provoked
// and the solvent stage, each an FVC with a curve of its own height.
class StoredProvocation : public BrowserPrint {
protected:
  struct TStage {
    const char* Time;
    std::int32_t Flags;
    float Fvc;
    float PeakFlow;  // L/s of the stored curve's expiration
  };
  static constexpr std::array<TStage, 3> Stages{{{"09:00:00", MeetFlag::Fvc | MeetFlag::Baseline, 4.80f, 8.0f},
                                                 {"09:20:00", MeetFlag::Fvc | MeetFlag::Provoked, 3.60f, 6.0f},
                                                 {"09:40:00", MeetFlag::Fvc | MeetFlag::ThirdStage, 4.50f, 7.0f}}};

  // Two instruments are installed, so that a window opened for a new test
  // would ask which one measures; `Asked` counts the questions.
  void StoreProvocation() {
    Dialogs.SelectInstrument = [this](const std::string&, const std::array<std::string, 3>&) {
      ++Asked;
      return IDCANCEL;
    };
    Folder.Write("Halvetra.ini", "[Hardware]\nInstall=1\nMode=0\n[Hardware Diffusion Test]\nInstall=1\n");
    Start();
    CreateDatabase();
    PatientRecordType man = ManOfForty();
    ASSERT_EQ(Names()->AddPatientRecord(man, 1), 0);
    const std::filesystem::path data = Folder / "Database/Data";
    auto meet = OpenTestTable(data, "meet.db", &App->GetMessages());
    auto fvc = OpenTestTable(data, "fvc.db", &App->GetMessages());
    for (const TStage& stage : Stages) {
      // The expiration lasts as long as the stage's FVC asks of its flow.
      const auto expiration = static_cast<std::size_t>(100.0f * stage.Fvc / 4.8f);
      std::vector<float> curve(400);
      for (std::size_t i = 0; i < curve.size(); ++i)
        curve[i] = i < expiration ? stage.PeakFlow : i < expiration + 200 ? -2.0f : 0.0f;
      MeetRecordType record;
      record.PatientKey = man.Key;
      SetFieldText(record.Date, "2026.12.01.");
      SetFieldText(record.Time, stage.Time);
      record.Flags = stage.Flags;
      SetFieldText(record.Agent, (stage.Flags & MeetFlag::ThirdStage) ? "Salbutamol" : "Metacholin");
      record.Concentration = 2.5f;
      record.Dose = 1.0f;
      ASSERT_EQ(meet->AddMeetRecord(record, 1), 0);
      std::vector<float> actual(19, 1.0f), reference(19, 4.0f), rsd(19, 0.5f);
      actual[0] = stage.Fvc;
      ASSERT_EQ(fvc->AddSpiroRecord(actual, reference, rsd, 19, curve, static_cast<short>(curve.size()),
                                    record.MeetKey, 1), 0);
    }
    meet.reset();
    fvc.reset();
    ASSERT_TRUE(Route(CM_OPEN_PATIENT));
  }

  // All lines chosen in the browser and loaded with its OK button.
  void LoadAllFromBrowser() {
    bool loaded = false;
    QTimer::singleShot(0, [&] {
      QWidget* browser = QApplication::activeModalWidget();
      auto* list = browser != nullptr ? browser->findChild<QTableView*>() : nullptr;
      if (list == nullptr) {
        ADD_FAILURE() << "no browser";
        return;
      }
      list->selectAll();
      auto* ok = browser->findChild<QPushButton*>("1");
      EXPECT_TRUE(ok != nullptr && ok->isEnabled());
      if (ok != nullptr)
        ok->click();
      loaded = true;
    });
    Route(CM_BROWSE_MEASUREMENTS);
    EXPECT_TRUE(loaded);
  }

  // The texts a painter step writes, in drawing order.
  static std::vector<std::string> Texts(const TRecordingSurface& surface) {
    std::vector<std::string> texts;
    for (const auto& call : surface.OfKind(TRecordingSurface::TKind::TextInRect))
      texts.push_back(QString::fromStdString(call.Text).trimmed().toStdString());
    return texts;
  }

  int Asked = 0;
};

TEST_F(StoredProvocation, LoadedFromTheBrowserTheWindowShowsItsThreeStages) {
  StoreProvocation();
  ASSERT_FALSE(HasFailure());
  LoadAllFromBrowser();
  EXPECT_EQ(Asked, 0) << "a stored test opens without the instrument question";
  auto* window = dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->ProvocationState().StageView);
  EXPECT_EQ(window->TrialSet().TrialOrder, (std::array<short, 3>{1, 2, 3}));
  // Each stage in its slot, with its own curve: the highest flow of the
  // baseline's, then the solvent's, then the provoked stage's.
  std::array<float, 3> peaks{};
  for (std::size_t slot = 0; slot < Stages.size(); ++slot) {
    EXPECT_FLOAT_EQ(window->Buffers().GetActualBuffer(MEASURE_FVC, static_cast<short>(slot))[0], Stages[slot].Fvc)
        << slot;
    ASSERT_GT(window->Data().SampleCount[MEASURE_FVC][slot], 0) << slot;
    const auto& flow = window->Data().Flow[slot];
    peaks[slot] = *std::max_element(flow.begin(), flow.begin() + window->Data().SampleCount[MEASURE_FVC][slot]);
  }
  EXPECT_GT(peaks[0], peaks[2]);
  EXPECT_GT(peaks[2], peaks[1]);

  // The big table in provocation view: FVC as base 4.80 L, provoked 3.60 L,
  // 25 % below the base (3.60 / 4.80 - 1) with the fall of 1.20 L, the
  // solvent stage 4.50 L, 6 % below it (4.50 / 4.80 - 1 = -6.25 %): each
  // change as the provocation's step list gives it.
  auto& screen = dynamic_cast<TMeasureFrameScreen&>(window->GetScreen());
  TMeasurePainter* painter = screen.GetPainter();
  ASSERT_NE(painter, nullptr);
  painter->Display.StageView = window->ProvocationState().StageView;
  TRecordingSurface table;
  painter->DrawBigTable(table);
  const std::vector<std::string> texts = Texts(table);
  for (const char* head : {"Base", "Prov."})
    EXPECT_NE(std::find(texts.begin(), texts.end(), head), texts.end()) << head;
  const auto fvc = std::find(texts.begin(), texts.end(), "FVC");
  ASSERT_NE(fvc, texts.end());
  const std::vector<std::string> row(fvc, std::min(fvc + 13, texts.end()));
  for (const char* expected : {"4.80", "3.60", "-25", "-1.20", "4.50", "-6"})
    EXPECT_NE(std::find(row.begin(), row.end(), expected), row.end()) << expected;

  // The printout turns the window from kind to kind: each turn still finds
  // the three stages' curves.
  SendMessage(&Client(), WM_MEASURE_MODE_CHANGED, MEASURE_FVC, 1);
  for (std::size_t slot = 0; slot < Stages.size(); ++slot)
    EXPECT_GT(window->Data().SampleCount[MEASURE_FVC][slot], 0) << slot;
  window->GetView().RedrawScreenBmp();
  SavePicture(*window->window(), "stored-provocation-loaded.png");

  // Printed from the window as it is shown: the same three stages.
  const std::filesystem::path artifacts = std::filesystem::path(HALVETRA_BINARY_DIR) / "artifacts";
  std::filesystem::create_directories(artifacts);
  const std::filesystem::path pdf = artifacts / "stored-provocation-printed-from-its-window.pdf";
  std::filesystem::remove(pdf);
  ASSERT_TRUE(Enabled(CM_FILEPRINT));
  Client().PrintPrompt = false;
  Client().GetPrinter().ShowAbortDialog = false;
  Client().GetPrinter().Printer().setOutputFileName(QString::fromStdString(pdf.string()));
  short offered = -1;
  AnswerOptions(true, offered);
  Route(CM_FILEPRINT);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::string line = LineOf(PdfText(pdf), "FVC");
  for (const char* expected : {"4.80", "3.60", "-25", "4.50", " -6"})
    EXPECT_NE(line.find(expected), std::string::npos) << expected << ": " << line;
  EXPECT_TRUE(window->ProvocationState().StageView) << "the window shows the stages again";
  EXPECT_EQ(window->TrialSet().TrialOrder, (std::array<short, 3>{1, 2, 3}));
}

// The stages' page as the reader holds it: each stage's date and time
// whole under its head, no text cut or on a rule.
TEST_F(StoredProvocation, ThePrintedStagesPageShowsItsTextsWholeAndClearOfTheRules) {
  StoreProvocation();
  ASSERT_FALSE(HasFailure());
  LoadAllFromBrowser();
  ASSERT_NE(Client().GetMeasure(), nullptr);
  const std::vector<TRecordingSurface> pages =
      RecordPrintedPages(Client().GetPrinter().Printer(), [this](unsigned id) { return Route(id); });
  ASSERT_FALSE(pages.empty());
  const std::vector<std::string> texts = pages.front().Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "2026.12.01. 09:40:00"), texts.end()) << "the solvent stage's";
  for (std::size_t page = 0; page < pages.size(); ++page)
    for (const std::string& fault : PrintedPageFaults(pages[page]))
      ADD_FAILURE() << "page " << page + 1 << ": " << fault;
}

TEST_F(StoredProvocation, PrintedFromTheBrowserThePageShowsTheThreeStages) {
  StoreProvocation();
  ASSERT_FALSE(HasFailure());
  const std::filesystem::path artifacts = std::filesystem::path(HALVETRA_BINARY_DIR) / "artifacts";
  std::filesystem::create_directories(artifacts);
  const std::filesystem::path pdf = artifacts / "browser-provocation-three-stages.pdf";
  std::filesystem::remove(pdf);
  PrintFromBrowser(3, 3, pdf);
  EXPECT_EQ(Asked, 0);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::string text = PdfText(pdf);
  // The base, the provoked stage 25 % below it (3.60 / 4.80 - 1) and the
  // solvent stage (4.50 L, 4.50 / 4.80 - 1 = -6.25 %) on the FVC line, each
  // change as the provocation's step list gives it.
  const std::string line = LineOf(text, "FVC");
  for (const char* expected : {"4.80", "3.60", "-25", "4.50", " -6"})
    EXPECT_NE(line.find(expected), std::string::npos) << expected << ": " << line;
  // The provoked and the solvent stages' curves are drawn in the colours of
  // their columns, in the diagrams below the tables and the legend.
  ASSERT_TRUE(PdfPageToPng(pdf));
  std::filesystem::path png = pdf;
  png.replace_extension(".png");
  const QImage page(QString::fromStdString(png.string()));
  ASSERT_FALSE(page.isNull());
  const auto count = [&](QColor colour) {
    int n = 0;
    for (int y = page.height() * 56 / 100; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x)
        n += page.pixelColor(x, y) == colour;
    return n;
  };
  EXPECT_GT(count(QColor(128, 0, 0)), 50) << "the provoked stage's curve";
  EXPECT_GT(count(QColor(255, 0, 255)), 50) << "the solvent stage's curve";
}

}  // namespace
