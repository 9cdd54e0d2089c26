#pragma once

// The program on an instrument the simulator plays on a pseudo-terminal:
// a man of forty on the sheet, the measurement window a command opens, and
// the event loop run until the instrument has done something or the
// program has stood still for a while (the simulator keeps its own clock).

#include "common/CommandNumbers.h"
#include "measure/window/Measure.h"
#include "shell/tests/AppFixture.h"
#include "shell/tests/BrowserPick.h"
#include "shell/tests/ManOfForty.h"
#include "testing/ProgressDeadline.h"

#include <QApplication>

#include <cstdint>
#include <functional>
#include <string>

class TInstrumentAppFixture : public TAppFixture {
protected:
  // A new database holding the man of forty, his sheet open.
  void OpenManOfForty() {
    CreateDatabase();
    PatientRecordType man = ManOfForty();
    EXPECT_EQ(Names()->AddPatientRecord(man, 1), 0);
    EXPECT_TRUE(Route(CM_OPEN_PATIENT));
  }

  TMeasure* OpenForManOfForty(unsigned command, short mode) {
    OpenManOfForty();
    EXPECT_TRUE(Enabled(command)) << "the instrument of command " << command << " is installed";
    EXPECT_TRUE(Route(command));
    auto* window = dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
    EXPECT_NE(window, nullptr);
    if (window) {
      EXPECT_EQ(window->GetShownKind(), mode);
    }
    return window;
  }

  // The window's test saved as the tool button saves it (one row in
  // `table`), then picked in the browser and loaded: the window showing it.
  TMeasure* StoreAndLoadBack(TMeasure& window, const std::string& table, short mode) {
    EXPECT_TRUE(Route(CM_SAVE_MEASUREMENT));
    long rows = 0;
    OpenTestTable(Folder / "Database/Data", table, &App->GetMessages())->GetNumberOfRecords(rows);
    EXPECT_EQ(rows, 1);
    EXPECT_FALSE(window.HasUnsavedResults());
    bool listed = false;
    PickTheOnlyExaminationWhenTheBrowserOpens(listed);
    EXPECT_TRUE(Route(CM_BROWSE_MEASUREMENTS));
    EXPECT_TRUE(listed);
    QApplication::processEvents();
    auto* loaded = dynamic_cast<TMeasure*>(Client().GetMeasureWidget());
    if (loaded) {
      EXPECT_EQ(loaded->GetShownKind(), mode);
    }
    return loaded;
  }

  // Events until `done`. `ms` bounds only the time in which the program
  // does not advance at all (no byte from the instrument, no new status
  // line), so that a loaded machine only makes the wait longer.
  bool WaitFor(const std::function<bool()>& done, int ms) {
    return WaitWhileProgressing(done, [this] { return Progress(); }, ms);
  }

  // What advances while the program works on the instrument: the bytes its
  // measurement window's link has read, and the status line.
  std::uint64_t Progress() {
    std::uint64_t progress = std::hash<std::string>{}(Client().GetStatusLine());
    if (TMeasureWindow* window = Client().GetMeasure())
      progress += window->Link().ReceivedBytes();
    return progress;
  }
};
