// Every greyed item of every menu says why, in each state a technician
// meets the program in: the item pointed at in its open menu, the status
// line read as the user reads it, and the item's tool tip (its button's)
// saying the same.

#include "shell/tests/DemoLaboratory.h"
#include "shell/tests/MenuPointer.h"

#include "patients/Patient.h"
#include "patients/PatientControls.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include <string>
#include <utility>
#include <vector>

namespace {

class EveryGreyedItem : public TDemoLaboratoryFixture {
protected:
  // The greyed items of the main window's menus, with the menu holding each.
  std::vector<std::pair<QMenu*, QAction*>> GreyedItems() {
    App->GetActions()->UpdateAll();
    std::vector<std::pair<QMenu*, QAction*>> greyed;
    const std::function<void(QMenu&)> walk = [&](QMenu& menu) {
      emit menu.aboutToShow();  // as the menu updates its items when it opens
      for (QAction* action : menu.actions()) {
        if (action->isSeparator() || !action->isVisible())
          continue;
        if (!action->isEnabled())
          greyed.emplace_back(&menu, action);
        else if (action->menu())
          walk(*action->menu());
      }
    };
    for (QAction* top : App->GetFrame()->menuBar()->actions())
      if (top->menu() && top->isVisible())
        walk(*top->menu());
    return greyed;
  }

  // Each greyed item pointed at in turn: its reason on the status line,
  // not empty, and the same as its tool tip.
  void EachSaysWhy(const char* state) {
    SCOPED_TRACE(state);
    const std::vector<std::pair<QMenu*, QAction*>> greyed = GreyedItems();
    EXPECT_FALSE(greyed.empty()) << "something is greyed in every state";
    for (const auto& [menu, item] : greyed) {
      const std::string name = item->text().remove('&').toStdString();
      const std::string shown = MenuPointer::StatusOn(*App->GetFrame(), *menu, *item);
      if (shown.empty()) {
        ADD_FAILURE() << state << ": \"" << name << "\" (" << TCommandActions::CommandOf(item)
                      << ") is greyed and says not why";
        continue;
      }
      EXPECT_EQ(item->toolTip().toStdString(), shown) << name;
    }
  }

  void CloseFrame(QWidget* frame) {
    Sink.Answer = IDNO;
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->close());
    Settle();
    Sink.Messages.clear();
  }
};

TEST_F(EveryGreyedItem, InEachStateOfTheProgramSaysWhyWhenPointedAt) {
  EachSaysWhy("a patient open");

  ASSERT_TRUE(Route(CM_PATIENT_NEW));
  auto* name = Client().GetPatient()->findChild<QLineEdit*>(QString::number(PatientControl::Name));
  ASSERT_NE(name, nullptr);
  QTest::keyClicks(name, "Bela");
  ASSERT_TRUE(Client().GetPatient()->IsModified());
  EachSaysWhy("a patient being typed");
  Client().GetPatient()->DispatchCommand(CM_PATIENT_CANCEL);
  Sink.Messages.clear();

  const std::pair<unsigned, const char*> windows[] = {
      {CM_MEASURE_FVC, "a test window on FVC"},
      {CM_MEASURE_RHINO, "a test window on rhinomanometry"},
      {CM_PROVOCATION, "the provocation window"},
      {CM_AUDIOMETER, "the audiometer window"},
  };
  for (const auto& [command, state] : windows) {
    ASSERT_TRUE(Route(command)) << state;
    Settle();
    EachSaysWhy(state);
    for (QWidget* frame : {static_cast<QWidget*>(Client().GetMeasureFrame()),
                           static_cast<QWidget*>(Client().GetProvocationFrame()),
                           static_cast<QWidget*>(Client().GetAudioMeterFrame())})
      if (frame)
        CloseFrame(frame);
  }

  CloseFrame(Client().GetPatientFrame());
  ASSERT_EQ(Client().GetPatient(), nullptr);
  EachSaysWhy("no patient");
}

}  // namespace
