// The box the program shows when the database server is late: the user
// waits on or cancels; an answer that arrives meanwhile closes it by
// itself. The event loop runs while it stands, so the windows stay painted.

#include "shell/app/ServerWaitDialog.h"

#include "platform/basekit/Message.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

const std::filesystem::path WaitTextsFolder = std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources/lang";

// A pipe standing for the server's socket: readable once the answer came.
struct TPipe {
  TPipe() { EXPECT_EQ(::pipe(Ends), 0); }
  ~TPipe() {
    ::close(Ends[0]);
    ::close(Ends[1]);
  }
  void Answer() const { EXPECT_EQ(::write(Ends[1], "x", 1), 1); }
  int Ends[2] = {-1, -1};
};

QMessageBox* ShownBox() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }

QAbstractButton* ButtonOf(QMessageBox& box, const QString& text) {
  for (QAbstractButton* button : box.buttons())
    if (button->text() == text)
      return button;
  return nullptr;
}

TEST(ServerWaitDialog, TheUserWaitsOrCancelsAndAnAnswerThatArrivesClosesTheBox) {
  const TMessage texts("English", WaitTextsFolder);
  struct TCase {
    const char* What;
    std::function<void(QMessageBox&, const TPipe&)> User;
    TWaitPolicy::TAnswer Expected;
  };
  const TCase cases[] = {
      {"Wait", [](QMessageBox& box, const TPipe&) { QTest::mouseClick(ButtonOf(box, "&Wait"), Qt::LeftButton); },
       TWaitPolicy::TAnswer::Wait},
      {"Cancel", [](QMessageBox& box, const TPipe&) { QTest::mouseClick(ButtonOf(box, "&Cancel"), Qt::LeftButton); },
       TWaitPolicy::TAnswer::Cancel},
      {"Escape", [](QMessageBox& box, const TPipe&) { QTest::keyClick(&box, Qt::Key_Escape); },
       TWaitPolicy::TAnswer::Cancel},
      {"the answer arrives", [](QMessageBox&, const TPipe& pipe) { pipe.Answer(); }, TWaitPolicy::TAnswer::Wait},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const TPipe pipe;
    TServerWaitDialog dialog(texts);
    bool seen = false;
    // Runs inside the box's event loop: the loop turns while the box stands.
    QTimer::singleShot(0, [&] {
      QMessageBox* box = ShownBox();
      ASSERT_NE(box, nullptr);
      seen = true;
      EXPECT_TRUE(box->isVisible());
      EXPECT_EQ(box->text().toStdString(), "The database server does not answer.");
      ASSERT_NE(ButtonOf(*box, "&Wait"), nullptr);
      ASSERT_NE(ButtonOf(*box, "&Cancel"), nullptr);
      EXPECT_LE(box->frameGeometry().width(), 1280);
      EXPECT_LE(box->frameGeometry().height(), 800);
      c.User(*box, pipe);
    });
    const TWaitPolicy::TAnswer answer =
        dialog.Late({pipe.Ends[0], std::chrono::milliseconds(5000), std::chrono::milliseconds(5000)});
    EXPECT_TRUE(seen);
    EXPECT_EQ(answer, c.Expected);
    EXPECT_EQ(ShownBox(), nullptr) << "the box is gone";
  }
}

}  // namespace
