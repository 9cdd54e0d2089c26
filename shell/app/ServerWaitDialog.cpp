#include "shell/app/ServerWaitDialog.h"

#include "platform/basekit/Message.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QSocketNotifier>

#include <memory>

TWaitPolicy::TAnswer TServerWaitDialog::Late(const TLate& late) {
  QMessageBox box(QMessageBox::Warning, QString::fromStdString(Texts.LoadStringA(0)),
                  QString::fromStdString(Texts.LoadStringA(NoAnswerText)), QMessageBox::NoButton,
                  QApplication::activeWindow());
  QPushButton* const wait = box.addButton(QString::fromStdString(Texts.LoadStringA(WaitText)), QMessageBox::AcceptRole);
  QPushButton* const cancel =
      box.addButton(QString::fromStdString(Texts.LoadStringA(CancelText)), QMessageBox::RejectRole);
  box.setDefaultButton(wait);
  box.setEscapeButton(cancel);
  box.setWindowModality(Qt::ApplicationModal);

  QEventLoop loop;
  TAnswer answer = TAnswer::Wait;
  QObject::connect(&box, &QMessageBox::buttonClicked, &loop, [&](QAbstractButton* button) {
    answer = button == cancel ? TAnswer::Cancel : TAnswer::Wait;
    loop.quit();
  });
  // The answer came while the box stood: waiting goes on without a word.
  std::unique_ptr<QSocketNotifier> answered;
  if (late.Descriptor >= 0) {
    answered = std::make_unique<QSocketNotifier>(late.Descriptor, QSocketNotifier::Read);
    QObject::connect(answered.get(), &QSocketNotifier::activated, &loop, [&loop] { loop.quit(); });
  }
  box.show();
  loop.exec();
  if (answered)
    answered->setEnabled(false);
  return answer;
}
