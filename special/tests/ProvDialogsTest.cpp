/*
 * Drives the provocation set-up, parameter and dose dialogs through their widgets and checks what
 * they store, return and send. Each test builds a settings file in a temporary folder, opens a
 * dialog over a window that records the messages it receives, and then clicks and types as a user
 * would. Widgets are found by an object name that is their numeric id. The fixture's destructor
 * fails any test that leaves a recorded message text untaken.
 */
#include "special/provocation/ui/ProvDialogs.h"

#include "common/CommandNumbers.h"
#include "platform/basekit/Message.h"
#include "platform/framework/EventHandler.h"
#include "platform/framework/Profile.h"
#include "testing/Pictures.h"
#include "testing/RecordingSink.h"
#include "testing/TemporaryFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Stands in for the main window. Its default processing logs each message with its first
// parameter, so the help button's request can be checked by message and topic.
class TMainWindow final : public QMainWindow, public TEventHandler {
public:
  std::vector<std::pair<unsigned, TParam1>> Received;

protected:
  TResult DefaultProcessing(unsigned msg, TParam1 wParam, TParam2) override {
    Received.emplace_back(msg, wParam);
    return 1;
  }
};

class ProvDialogs : public ::testing::Test {
protected:
  // Message texts are routed to the recording sink rather than shown, so a dialog's warning can be
  // read and then taken by the test.
  ProvDialogs() { Texts.SetSink(&Sink); }
  ~ProvDialogs() override { Sink.ExpectAllTaken(); }

  template <class TWidget>
  static TWidget* Find(QWidget& dialog, int id) {
    // Relies on each dialog naming its child widgets with the decimal text of their ids. A missing
    // id yields null.
    return dialog.findChild<TWidget*>(QString::number(id));
  }
  static void Type(QLineEdit* edit, const QString& text) {
    // Selecting everything first makes the typed text replace the field's contents instead of
    // being inserted at the cursor.
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }

  TTemporaryFolder Folder;
  std::string Ini = (Folder / "Halvetra.ini").string();
  TMessage Texts{"English", std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources/lang"};
  TRecordingSink Sink;
  TMainWindow Main;
};

TEST_F(ProvDialogs, SetupLoadsTheStoredMaterialAndStoresWhatIsShown) {
  Folder.Write("Halvetra.ini",
               "[Material of Provocation]\nMaterial1=Metacholine\n[Material of Solution]\nMaterial1=Salbutamol\n"
               "[Provocation]\nMaterial=Metacholine\n[Metacholine]\nMode=1\nType=2\nQueue=0.5,1,2\nHead=1\n"
               "Maximum=4.0\nAccum=1\nMaterialOfSolution=Salbutamol\n");
  // The fourth argument is true here. With false, the cancel test below expects radio 5871 to be
  // disabled.
  TProvSetup dialog(Texts, &Main, Ini, true, &Main);
  dialog.show();
  EXPECT_EQ(Find<QComboBox>(dialog, 5874)->currentText(), "Metacholine");
  EXPECT_EQ(Find<QComboBox>(dialog, 5902)->currentText(), "Salbutamol");
  EXPECT_TRUE(Find<QRadioButton>(dialog, 5871)->isChecked());
  EXPECT_TRUE(Find<QRadioButton>(dialog, 5904)->isChecked());
  EXPECT_TRUE(Find<QRadioButton>(dialog, 5893)->isChecked());
  EXPECT_EQ(Find<QLineEdit>(dialog, 5875)->text(), "0.5");
  EXPECT_EQ(Find<QLineEdit>(dialog, 5877)->text(), "2");
  EXPECT_TRUE(Find<QLineEdit>(dialog, 5875)->isEnabled());
  EXPECT_FALSE(Find<QLineEdit>(dialog, 5891)->isEnabled());
  EXPECT_TRUE(Find<QCheckBox>(dialog, 5900)->isChecked());
  EXPECT_EQ(Find<QLabel>(dialog, 5905)->text(), "ml");
  SavePicture(dialog, "provocation-setup.png");

  // Type 0 wants a concentration; the queue is disabled.
  Find<QRadioButton>(dialog, 5872)->click();
  EXPECT_FALSE(Find<QLineEdit>(dialog, 5875)->isEnabled());
  // With type 0 chosen and the concentration field still empty, OK stays disabled until a
  // concentration is typed.
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  Type(Find<QLineEdit>(dialog, 5891), "2.5");
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
  Find<QPushButton>(dialog, 9)->click();
  // Button 9 is the help button. It is expected to send exactly one WM_SHOW_HELP to the owner,
  // with topic 20125 for this dialog.
  ASSERT_EQ(Main.Received.size(), 1u);
  EXPECT_EQ(Main.Received[0], (std::pair<unsigned, TParam1>{WM_SHOW_HELP, 20125}));
  dialog.OkButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  const TProfile section("Metacholine", Ini);
  EXPECT_EQ(section.GetInt("Type", 9), 0);
  EXPECT_EQ(section.GetString("Concentration"), "2.5");
  // The queue field was disabled but not cleared, so its stored value is written back unchanged.
  EXPECT_EQ(section.GetString("Queue"), "0.5,1,2");
}

TEST_F(ProvDialogs, CancelWritesNothing) {
  Folder.Write("Halvetra.ini", "[Provocation]\nMaterial=Histamine\n[Histamine]\nConcentration=1\n");
  const std::string before = TTemporaryFolder::Read(Ini);
  TProvSetup dialog(Texts, &Main, Ini, false, &Main);
  dialog.show();
  EXPECT_FALSE(Find<QRadioButton>(dialog, 5871)->isEnabled());
  // The file is read back whole, so any write on cancel would show up as a difference.
  Find<QPushButton>(dialog, IDCANCEL)->click();
  EXPECT_EQ(TTemporaryFolder::Read(Ini), before);
}

TEST_F(ProvDialogs, AHandEditedSetupIsNamedWhenTheDialogOpens) {
  Folder.Write("Halvetra.ini", "[Provocation]\nMaterial=a]b\n");
  TProvSetup dialog(Texts, &Main, Ini, true, &Main);
  dialog.show();
  // The unreadable material line produces exactly one message naming it. Taking that message keeps
  // the destructor's check from failing.
  ASSERT_EQ(Sink.Texts().size(), 1u);
  EXPECT_NE(Sink.Texts()[0].find("Material=a]b"), std::string::npos) << Sink.Texts()[0];
  Sink.Take(Sink.Texts()[0]);
  Find<QRadioButton>(dialog, 5872)->click();
  Type(Find<QLineEdit>(dialog, 5891), "1");
  // OK stays disabled while the combo still holds "a]b". It is enabled once a usable name is
  // typed.
  EXPECT_FALSE(dialog.OkButton()->isEnabled());  // "a]b" cannot name the section
  Find<QComboBox>(dialog, 5874)->lineEdit()->selectAll();
  QTest::keyClicks(Find<QComboBox>(dialog, 5874)->lineEdit(), "Histamine");
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
}

TEST_F(ProvDialogs, ParamListsFiftyParametersAndTakesALimit) {
  // Code 418 is expected at list index 45 of the 51 items, one more than the fifty parameters.
  short code = 418;
  short limit = -20;
  TProvParam dialog(Texts, &code, &limit, &Main, &Main);
  dialog.show();
  auto* combo = Find<QComboBox>(dialog, 5910);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->count(), 51);
  EXPECT_EQ(combo->currentIndex(), 45);
  EXPECT_TRUE(combo->font().bold());
  EXPECT_EQ(Find<QLineEdit>(dialog, 5912)->text(), "-20");
  SavePicture(dialog, "provocation-param.png");
  Type(Find<QLineEdit>(dialog, 5912), "100");
  // A limit of 100 disables OK, while -15 is accepted.
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  Type(Find<QLineEdit>(dialog, 5912), "-15");
  // Index 3 is expected to come back as code 2.
  combo->setCurrentIndex(3);  // FEV*1,0
  Find<QPushButton>(dialog, 9)->click();
  EXPECT_EQ(Main.Received.back(), (std::pair<unsigned, TParam1>{WM_SHOW_HELP, 20126}));
  dialog.OkButton()->click();
  EXPECT_EQ(code, 2);
  EXPECT_EQ(limit, -15);
}

TEST_F(ProvDialogs, ParamCancelledKeepsTheColumn) {
  short code = 2;
  short limit = -20;
  TProvParam dialog(Texts, &code, &limit, &Main, &Main);
  // The dialog is never shown. Cancelling must leave both output values untouched even after the
  // selection has changed.
  Find<QComboBox>(dialog, 5910)->setCurrentIndex(0);
  Find<QPushButton>(dialog, IDCANCEL)->click();
  EXPECT_EQ(code, 2);
  EXPECT_EQ(limit, -20);
}

TEST_F(ProvDialogs, InputGivesTheTypedDoseWithinTheMaximum) {
  float dose = 0.8f;
  // The starting dose is 0.8 and the maximum 1.0. Typing 0.25 would make 1.05, past the maximum,
  // so it is refused; 0.2 makes exactly 1.0 and is accepted. Only the typed 0.2 is returned.
  TProvInput dialog(Texts, &dose, 1.0f, 1, 1, &Main, &Main);
  dialog.show();
  EXPECT_EQ(Find<QLabel>(dialog, 5905)->text(), "mg");
  EXPECT_EQ(Find<QLineEdit>(dialog, 5940)->text(), "0.00");
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  SavePicture(dialog, "provocation-input.png");
  Type(Find<QLineEdit>(dialog, 5940), "0.25");
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  Type(Find<QLineEdit>(dialog, 5940), "0.2");
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
  Find<QPushButton>(dialog, 9)->click();
  EXPECT_EQ(Main.Received.back(), (std::pair<unsigned, TParam1>{WM_SHOW_HELP, 20127}));
  dialog.OkButton()->click();
  EXPECT_FLOAT_EQ(dose, 0.2f);
}

// The thousandths of a dosimeter protocol are typed whole: 0.025 is not
// cut to 0.02 (a dose 20 % short), and 0.0125 keeps its last figure.
TEST_F(ProvDialogs, ASmallDoseIsTypedWhole) {
  for (const char* typed : {"0.025", "0.0125"}) {
    float dose = 0.0f;
    // The maximum here is 0.0, yet OK must still be enabled for these small doses.
    TProvInput dialog(Texts, &dose, 0.0f, 1, 0, &Main, &Main);
    dialog.show();
    auto* edit = Find<QLineEdit>(dialog, 5940);
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    // The field has to keep every typed figure, so a shorter input limit would cut "0.0125" short.
    EXPECT_EQ(edit->text().toStdString(), typed);
    ASSERT_TRUE(dialog.OkButton()->isEnabled());
    dialog.OkButton()->click();
    EXPECT_FLOAT_EQ(dose, std::strtof(typed, nullptr));
  }
}

// The dialog opens in the dose field with its "0.00" selected, so the dose
// typed at once replaces it, as a typist expects.
TEST_F(ProvDialogs, TheDoseTypedAtOnceReplacesTheStartingText) {
  float dose = 0.0f;
  TProvInput dialog(Texts, &dose, 0.0f, 1, 0, &Main, &Main);
  dialog.show();
  // The dialog has to be the active window before the focus widget means anything.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  auto* edit = Find<QLineEdit>(dialog, 5940);
  ASSERT_EQ(QApplication::focusWidget(), edit);
  // Typing into whatever holds focus, rather than into the edit directly, proves that the starting
  // "0.00" was selected and is replaced.
  QTest::keyClicks(QApplication::focusWidget(), "0.10");
  EXPECT_EQ(edit->text().toStdString(), "0.10");
  dialog.OkButton()->click();
  EXPECT_FLOAT_EQ(dose, 0.1f);
}

}  // namespace
