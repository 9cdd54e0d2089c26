/*
 * Tests the two rhinomanometry dialogs, each with a parent window that records help requests, an
 * English text catalogue and a temporary folder for the settings file. The provocation tests write
 * an ini file, build the dialog, type materials, press help and accept. They then check the
 * returned entry and the keys written back to the file, and that with no materials OK stays
 * disabled and accept yields no entry. The row test clicks check boxes and follows the OK button
 * against the limit of three rows a group.
 */
#include "measure/window/RhinoDialogs.h"

#include "common/CommandNumbers.h"
#include "platform/basekit/Message.h"
#include "platform/framework/EventHandler.h"
#include "testing/Pictures.h"
#include "testing/TemporaryFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Parent of the dialogs under test: it keeps the wParam of each WM_SHOW_HELP it receives, so a
// test can see which help number a dialog sent, and answers every message with 1.
class THelpWindow final : public QMainWindow, public TEventHandler {
public:
  std::vector<TParam1> Help;

protected:
  TResult DefaultProcessing(unsigned msg, TParam1 wParam, TParam2) override {
    if (msg == WM_SHOW_HELP)
      Help.push_back(wParam);
    return 1;
  }
};

class RhinoDialogs : public ::testing::Test {
protected:
  TMessage Texts{"English", std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources/lang"};
  THelpWindow Main;
  TTemporaryFolder Folder;
};

TEST_F(RhinoDialogs, TheProvocationDialogKeepsItsMaterials) {
  // SelectedMaterial names no listed material, yet the box is expected to show the second one,
  // "Allergen mix", with OK enabled.
  const auto ini = Folder.Write("Halvetra.ini", "[Material of Rhinomanometer Provocation]\n"
                                                "Material1=Histamine\nMaterial2=Allergen mix\nSelectedMaterial=all\n");
  TRhinoProv dialog(Texts, &Main, ini.string());
  EXPECT_EQ(dialog.GetMaterialBox()->currentText(), "Allergen mix");
  EXPECT_TRUE(dialog.GetOkButton()->isEnabled());
  SavePicture(dialog, "dialog-20136-rhino-provocation.png");

  // A beginning of a known material adds nothing; a new one is added.
  dialog.GetMaterialBox()->setEditText("hist");
  dialog.TakeTypedMaterial();
  EXPECT_EQ(dialog.GetMaterialBox()->count(), 2);
  dialog.GetMaterialBox()->setEditText("Capsaicin");
  dialog.TakeTypedMaterial();
  EXPECT_EQ(dialog.GetMaterialBox()->count(), 3);

  dialog.GetConcentrationEdit()->setText("2.5");
  dialog.GetDoseEdit()->setText("0.1");
  // The button named "9" is the help button; one click is expected to send exactly one
  // WM_SHOW_HELP carrying 20136.
  QTest::mouseClick(dialog.findChild<QPushButton*>(QString::number(9)), Qt::LeftButton);
  EXPECT_EQ(Main.Help, std::vector<TParam1>{20136});
  dialog.accept();
  ASSERT_TRUE(dialog.Entry());
  EXPECT_EQ(dialog.Entry()->Material, "Capsaicin");
  EXPECT_EQ(dialog.Entry()->Concentration, "2.5");
  // Accepting appends the typed material as the third key, after the two read in, and stores it as
  // the selected material.
  const std::string stored = TTemporaryFolder::Read(ini);
  EXPECT_NE(stored.find("Material3=Capsaicin"), std::string::npos);
  EXPECT_NE(stored.find("SelectedMaterial=Capsaicin"), std::string::npos);
}

TEST_F(RhinoDialogs, NoMaterialNoOk) {
  // A path in the folder that is never written, so the dialog starts with no materials at all.
  TRhinoProv dialog(Texts, &Main, (Folder / "Empty.ini").string());
  EXPECT_FALSE(dialog.GetOkButton()->isEnabled());
  dialog.accept();
  EXPECT_FALSE(dialog.Entry());
}

TEST_F(RhinoDialogs, TheRowDialogAllowsThreeRowsAGroup) {
  TRhinoRows anterior{1, 1, 1, 1, 0};  // four, as a hand-edited file may hold
  TRhinoRows posterior = DefaultPosteriorRows;
  TRhinoParam dialog(Texts, &Main, anterior, posterior);
  SavePicture(dialog, "dialog-20138-rhino-rows.png");
  EXPECT_TRUE(dialog.GetOkButton()->isEnabled()) << "judged on clicks only";
  QTest::mouseClick(dialog.GetCheckBox(9), Qt::LeftButton);  // a fourth posterior row
  EXPECT_FALSE(dialog.GetOkButton()->isEnabled());
  QTest::mouseClick(dialog.GetCheckBox(9), Qt::LeftButton);
  EXPECT_FALSE(dialog.GetOkButton()->isEnabled()) << "the anterior group still has four";
  // Unchecking the first anterior box brings that group from four rows to three, so OK comes back.
  QTest::mouseClick(dialog.GetCheckBox(0), Qt::LeftButton);
  EXPECT_TRUE(dialog.GetOkButton()->isEnabled());
  dialog.accept();
  // Accept copies the boxes back into both groups; the posterior box was clicked twice, so that
  // group ends as its default.
  EXPECT_EQ(anterior, (TRhinoRows{0, 1, 1, 1, 0}));
  EXPECT_EQ(posterior, DefaultPosteriorRows);
}

}  // namespace
