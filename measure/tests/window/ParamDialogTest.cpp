/*
 * Tests the dialog that chooses which parameters of a measurement kind are shown. Each test builds
 * a TParam over the fixture's shared flag array, one flag per parameter across all kinds. The
 * dialog writes every tick into that array while it is open. Cancel or Escape puts the opening
 * values back, and OK leaves them. Buttons and check boxes are found by object names that hold
 * their numeric ids. The help button forwards a message to the owner window, which records it.
 */
#include "measure/window/ParamDialog.h"

#include "common/CommandNumbers.h"
#include "platform/basekit/Message.h"
#include "platform/framework/EventHandler.h"
#include "testing/Artifacts.h"

#include <QCheckBox>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Stands in for the dialog's owner: each message it does not handle ends up here, recorded in
// arrival order, so a test can count exactly what the dialog sent.
class TMainWindow final : public QMainWindow, public TEventHandler {
public:
  std::vector<std::pair<unsigned, TParam1>> Received;

protected:
  TResult DefaultProcessing(unsigned msg, TParam1 wParam, TParam2) override {
    Received.emplace_back(msg, wParam);
    return 1;
  }
};

class ParamDialog : public ::testing::Test {
protected:
  // Every parameter starts shown, so any unticked box in a test comes from that test's own change.
  ParamDialog() { Flags.fill(1); }

  // Returns null when no button carries that id as its object name.
  QPushButton* Button(TParam& dialog, int id) { return dialog.findChild<QPushButton*>(QString::number(id)); }

  // The captions and parameter names compared below are read from the English files under the
  // source tree's resources.
  TMessage Texts{"English", std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources/lang"};
  TMainWindow Main;
  TParamFlags Flags{};
};

TEST_F(ParamDialog, OneCheckBoxPerParameterOfEachKindWithPictures) {
  std::filesystem::create_directories(Artifacts);
  const char* kinds[] = {"fvc", "vc", "mvv", "dfc", "plethy", "shutter"};
  const char* captions[] = {"FVC", "VC", "MVV", "Diffusion capacity", "Body plethysmography", "Shutter"};
  // Object name of each kind's first box; the other boxes of the kind follow at consecutive ids.
  // For example, the diffusion kind's third box is 5100.
  const int first[] = {5070, 5089, 5094, 5098, 5111, 5855};
  // Flag 3 is the fourth parameter of kind 0, so that one box alone must open unticked.
  Flags[3] = 0;
  for (short kind = 0; kind < 6; ++kind) {
    TParam dialog(Texts, &Main, kind, Flags);
    EXPECT_EQ(dialog.windowTitle(), QString("Parameters shown (%1)").arg(captions[kind]));
    const int count = ParameterCount(kind);
    EXPECT_EQ(dialog.findChildren<QCheckBox*>().size(), count);
    for (int i = 0; i < count; ++i) {
      QCheckBox* box = dialog.findChild<QCheckBox*>(QString::number(first[kind] + i));
      ASSERT_NE(box, nullptr) << kind << " " << i;
      EXPECT_EQ(box->text().toStdString(), ParameterNames(kind)[static_cast<std::size_t>(i)]);
      EXPECT_EQ(box->isChecked(), !(kind == 0 && i == 3));
    }
    EXPECT_NE(Button(dialog, TParamChoice::CheckAllId), nullptr);
    EXPECT_NE(Button(dialog, TParamChoice::ClearAllId), nullptr);
    EXPECT_TRUE(dialog.grab().save(
        QString::fromStdString((Artifacts / (std::string("param-dialog-") + kinds[kind] + ".png")).string())));
    EXPECT_LE(dialog.sizeHint().width(), 1280);
    EXPECT_LE(dialog.sizeHint().height(), 800);
  }
}

TEST_F(ParamDialog, ClearAllDisablesOkAndOneTickEnablesIt) {
  TParam dialog(Texts, &Main, 3, Flags);
  // Clear all zeroes kind 3's flags at once, 26 to 38 for its thirteen boxes, while flag 25 of the
  // kind before stays set.
  Button(dialog, TParamChoice::ClearAllId)->click();
  EXPECT_FALSE(dialog.GetOkButton()->isEnabled());
  for (int i = 26; i < 39; ++i)
    EXPECT_EQ(Flags[static_cast<std::size_t>(i)], 0u);
  EXPECT_EQ(Flags[25], 1u);
  // With no box ticked, accepting is refused and the result stays 0.
  dialog.accept();  // Enter with nothing chosen
  EXPECT_EQ(dialog.result(), 0);
  // Box 5 of kind 3 maps to flag 26 + 5 = 31.
  dialog.GetCheckBox(5)->click();
  EXPECT_TRUE(dialog.GetOkButton()->isEnabled());
  EXPECT_EQ(Flags[31], 1u);
  Button(dialog, TParamChoice::CheckAllId)->click();
  for (int i = 0; i < 13; ++i)
    EXPECT_TRUE(dialog.GetCheckBox(i)->isChecked());
}

TEST_F(ParamDialog, CancelRestoresAndOkKeeps) {
  // Copy taken at opening, to show that Cancel and Escape restore the values the dialog had
  // already overwritten.
  const TParamFlags opened = Flags;
  {
    TParam dialog(Texts, &Main, 0, Flags);
    Button(dialog, TParamChoice::ClearAllId)->click();
    dialog.GetCheckBox(7)->click();
    Button(dialog, IDCANCEL)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(Flags, opened);
  }
  {
    TParam dialog(Texts, &Main, 0, Flags);
    Button(dialog, TParamChoice::ClearAllId)->click();
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(Flags, opened);
  }
  {
    TParam dialog(Texts, &Main, 0, Flags);
    dialog.GetCheckBox(7)->click();
    // Every flag started at 1, so this click unticks box 7 and OK keeps flag 7 at 0.
    Button(dialog, IDOK)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Flags[7], 0u);
  }
}

TEST_F(ParamDialog, HelpAsksTheMainWindow) {
  TParam dialog(Texts, &Main, 1, Flags);
  // Button 9 is help; kind 1 asks the owner with 29 as wParam.
  Button(dialog, 9)->click();
  ASSERT_EQ(Main.Received.size(), 1u);
  EXPECT_EQ(Main.Received[0].first, WM_SHOW_HELP);
  EXPECT_EQ(Main.Received[0].second, 29u);
}

}  // namespace
