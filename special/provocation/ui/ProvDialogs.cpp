/*
 * Three Qt dialogs, for the set-up, a column's parameter and the next dose, each keep a model that
 * holds their state and rules. Each constructor builds the controls, names them by id and wires
 * user edits to the model's setters. After a change it asks the model again whether OK may be
 * enabled. The set-up dialog loads its model, copies the model back into the controls with
 * Refresh, and shows the load issues when it appears. Each accept() checks the model again and
 * only then stores the set-up or writes the caller's variables.
 */
#include "special/provocation/ui/ProvDialogs.h"

#include "common/CommandNumbers.h"
#include "platform/basekit/Message.h"
#include "platform/basekit/MessageSink.h"
#include "platform/basekit/ui/ScreenFont.h"
#include "platform/framework/EventHandler.h"
#include "platform/framework/ui/DialogCentring.h"
#include "special/provocation/ProvocationTexts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

using namespace ProvocationTexts;

// These are message-table numbers for the Cancel and Help captions and for the parameter dialog's
// label.
constexpr int CancelText = 87;
constexpr int HelpText = 88;
constexpr int ParamLabelText = 325;

QString Text(const TMessage& texts, int number) { return QString::fromStdString(texts.LoadStringA(number)); }

// The object name is the id in decimal, so 5874 becomes "5874". The function returns the same
// widget, so a control can be created and named in one expression.
template <class TWidget>
TWidget* Named(TWidget* widget, int id) {
  widget->setObjectName(QString::number(id));
  return widget;
}

// OK, Cancel and Help; Help sends the dialog's help id to the main window.
QDialogButtonBox* Buttons(QDialog* dialog, const TMessage& texts, TEventHandler* mainWindow, int helpId,
                          QPushButton*& ok) {
  // ok is an out-parameter: the caller receives the OK button so it can enable or disable it. Only
  // Cancel and Help get their captions from the message table.
  auto* buttons = new QDialogButtonBox(dialog);
  ok = Named(buttons->addButton(QDialogButtonBox::Ok), IDOK);
  ok->setDefault(true);
  auto* cancel = Named(buttons->addButton(QDialogButtonBox::Cancel), IDCANCEL);
  cancel->setText(Text(texts, CancelText));
  auto* help = Named(buttons->addButton(QDialogButtonBox::Help), 9);
  help->setText(Text(texts, HelpText));
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  TEventHandlerPtr main(mainWindow);
  // The lambda keeps its own handler pointer and checks it before sending, so a dialog built
  // without a main window has a Help button that does nothing.
  QObject::connect(help, &QPushButton::clicked, dialog, [main, helpId] {
    if (main)
      SendMessage(main, WM_SHOW_HELP, static_cast<TParam1>(helpId), 0);
  });
  return buttons;
}

QLineEdit* Edit(QWidget* parent, int id, int maxLength) {
  auto* edit = Named(new QLineEdit(parent), id);
  edit->setMaxLength(maxLength);
  return edit;
}

// NoInsert keeps typed names out of the item list. The list is filled only by Refresh from the
// model. The typed length is capped at one less than the record's NameSize.
QComboBox* NameCombo(QWidget* parent, int id) {
  auto* combo = Named(new QComboBox(parent), id);
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->lineEdit()->setMaxLength(static_cast<int>(TProvSetupRecord::NameSize) - 1);
  combo->setMinimumContentsLength(24);
  return combo;
}

// Leaving a control's focus: the set-up takes what was typed there.
class TFocusLeft final : public QObject {
public:
  TFocusLeft(QObject* parent, std::function<void()> left) : QObject(parent), Left(std::move(left)) {}
  // Left runs on every focus-out. Returning false lets the event still reach the line edit itself.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FocusOut)
      Left();
    return false;
  }

private:
  std::function<void()> Left;
};

}  // namespace

// --- Set-up --------------------------------------------------------------------------

TProvSetup::TProvSetup(const TMessage& texts, QWidget* parent, const std::string& iniPath, bool nebulizerAvailable,
                       TEventHandler* mainWindow)
    : QDialog(parent), Texts(texts), Setup(iniPath, nebulizerAvailable) {
  // The model is built from the settings path before any control exists. The controls only mirror
  // it: user edits go into the model, and Refresh copies the model back out.
  setWindowTitle(Text(texts, SetupTitle));
  auto* layout = new QVBoxLayout(this);

  auto* names = new QGridLayout;
  names->addWidget(Named(new QLabel(Text(texts, MaterialLabel), this), 5899), 0, 0);
  Material = NameCombo(this, 5874);
  names->addWidget(Material, 0, 1);
  names->addWidget(Named(new QLabel(Text(texts, SolutionLabel), this), 5903), 1, 0);
  Solution = NameCombo(this, 5902);
  names->addWidget(Solution, 1, 1);
  layout->addLayout(names);

  auto* choices = new QHBoxLayout;
  // Each radio button's id in the group is its position, so idClicked reports 0, 1 or 2. The same
  // position indexes the store array. For example, the target-dose button with id 5904 is number 2
  // in TypeRadio.
  const auto radioGroup = [&](int groupId, int title, std::initializer_list<std::pair<int, int>> radios,
                              auto& store) {
    auto* box = Named(new QGroupBox(Text(texts, title), this), groupId);
    auto* column = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    std::size_t k = 0;
    for (const auto& [id, text] : radios) {
      auto* radio = Named(new QRadioButton(Text(texts, text), box), id);
      group->addButton(radio, static_cast<int>(k));
      column->addWidget(radio);
      store[k++] = radio;
    }
    column->addStretch();
    choices->addWidget(box);
    return group;
  };
  auto* modes = radioGroup(5895, ModeLabel, {{5870, ModeTyped}, {5871, ModeNebulised}}, ModeRadio);
  auto* types = radioGroup(5896, TypeLabel, {{5872, ConcentrationLabel}, {5873, TypeQueue}, {5904, TypeTargetDose}},
                           TypeRadio);
  auto* heads = radioGroup(5897, HeadLabel, {{5892, HeadPurple}, {5893, HeadGreen}}, HeadRadio);
  layout->addLayout(choices);

  auto* doses = new QGridLayout;
  ConcentrationCaption = Named(new QLabel(Text(texts, ConcentrationLabel) + QLatin1Char(':'), this), 5901);
  Concentration = Edit(this, 5891, static_cast<int>(TProvSetupRecord::TypedNumberSize));
  doses->addWidget(ConcentrationCaption, 0, 0);
  doses->addWidget(Concentration, 0, 1);
  doses->addWidget(new QLabel(Text(texts, MaximumLabel) + QLatin1Char(':'), this), 0, 2);
  Maximum = Edit(this, 5894, static_cast<int>(TProvSetupRecord::TypedNumberSize));
  doses->addWidget(Maximum, 0, 3);
  Unit = Named(new QLabel(this), 5905);
  doses->addWidget(Unit, 0, 4);
  Accum = Named(new QCheckBox(Text(texts, Accumulated), this), 5900);
  doses->addWidget(Accum, 0, 5);
  layout->addLayout(doses);

  QueueCaption = Named(new QLabel(Text(texts, QueueLabel) + QLatin1Char(':'), this), 5898);
  layout->addWidget(QueueCaption);
  auto* queue = new QGridLayout;
  // The queue boxes are laid out eight to a row, so box 11 sits in row 1, column 3, with id 5886.
  // Each box is as wide as five zeros plus 12 pixels.
  for (std::size_t k = 0; k < QueueEdit.size(); ++k) {
    QueueEdit[k] = Edit(this, 5875 + static_cast<int>(k), static_cast<int>(TProvSetupRecord::EntrySize));
    QueueEdit[k]->setMaximumWidth(QueueEdit[k]->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    queue->addWidget(QueueEdit[k], static_cast<int>(k / 8), static_cast<int>(k % 8));
    // textEdited fires only for the user's typing, not for setText, so Refresh filling these boxes
    // does not write back into the model.
    connect(QueueEdit[k], &QLineEdit::textEdited, this, [this, k](const QString& text) {
      Setup.SetQueueBox(k, text.toStdString());
      UpdateOk();
    });
  }
  layout->addLayout(queue);
  layout->addWidget(Buttons(this, texts, mainWindow, ResourceId, Ok));

  // Mode and head clicks only set the model. A type click also refreshes, because the type decides
  // whether the queue and the concentration are enabled.
  connect(modes, &QButtonGroup::idClicked, this, [this](int id) { Setup.SetMode(id); });
  connect(types, &QButtonGroup::idClicked, this, [this](int id) {
    Setup.SetType(id);
    Refresh();
  });
  connect(heads, &QButtonGroup::idClicked, this, [this](int id) { Setup.SetHead(id); });
  // Only the concentration, material and solution edits re-check OK. Changes to the maximum, mode,
  // head and the accumulate box do not.
  connect(Concentration, &QLineEdit::textEdited, this, [this](const QString& text) {
    Setup.SetConcentration(text.toStdString());
    UpdateOk();
  });
  connect(Maximum, &QLineEdit::textEdited, this, [this](const QString& text) { Setup.SetMaximum(text.toStdString()); });
  connect(Accum, &QCheckBox::toggled, this, [this](bool on) { Setup.SetAccum(on); });
  // Picking a material reloads its values. Clearing IssuesShown lets that material's load issues
  // be shown at once.
  connect(Material, &QComboBox::activated, this, [this](int index) {
    Setup.SelectMaterial(index);
    IssuesShown = false;
    ShowLoadIssues();
    Refresh();
  });
  connect(Material->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    Setup.EditMaterial(text.toStdString());
    UpdateOk();
  });
  // Picking a solution from the list counts as typing it and leaving the field. Unlike leaving the
  // focus, it does not refresh.
  connect(Solution, &QComboBox::activated, this, [this](int index) {
    Setup.EditSolution(Solution->itemText(index).toStdString());
    Setup.SolutionLeft();
  });
  connect(Solution->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    Setup.EditSolution(text.toStdString());
    UpdateOk();
  });
  // When either name field loses focus, its text is committed. Refresh then fills both combos from
  // the model again, with their signals blocked.
  Material->lineEdit()->installEventFilter(new TFocusLeft(this, [this] {
    Setup.MaterialLeft();
    Refresh();
  }));
  Solution->lineEdit()->installEventFilter(new TFocusLeft(this, [this] {
    Setup.SolutionLeft();
    Refresh();
  }));

  // Load comes before Refresh, so the controls open on the stored values. The load issues wait for
  // showEvent, so they appear over the dialog rather than before it.
  Setup.Load();
  Refresh();
  CenterOnShow(*this);
}

void TProvSetup::Refresh() {
  // The blocker keeps clear, addItem and setCurrentIndex from reaching the model's slots.
  // setEditText comes last, so the model's text replaces the chosen item's text.
  const auto fill = [](QComboBox* combo, const std::vector<std::string>& items, int index, const std::string& text) {
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (const std::string& item : items)
      combo->addItem(QString::fromStdString(item));
    combo->setCurrentIndex(index);
    combo->setEditText(QString::fromStdString(text));
  };
  fill(Material, Setup.Materials(), Setup.MaterialIndex(), Setup.MaterialText());
  fill(Solution, Setup.Solutions(), Setup.SolutionIndex(), Setup.SolutionText());
  // A button is checked only where its position equals the model's choice. setChecked does not
  // emit clicked, so idClicked does not send the value back to the model.
  const auto check = [](auto& radios, int chosen) {
    for (std::size_t k = 0; k < radios.size(); ++k) {
      radios[k]->setAutoExclusive(false);
      radios[k]->setChecked(static_cast<int>(k) == chosen);
      radios[k]->setAutoExclusive(true);
    }
  };
  check(ModeRadio, Setup.GetMode());
  check(TypeRadio, Setup.GetType());
  check(HeadRadio, Setup.GetHead());
  // The nebulised radio button is the only one the model can disable.
  ModeRadio[1]->setEnabled(Setup.ModeNebulisedEnabled());
  for (std::size_t k = 0; k < QueueEdit.size(); ++k) {
    QueueEdit[k]->setText(QString::fromStdString(Setup.QueueBoxes()[k]));
    QueueEdit[k]->setEnabled(Setup.QueueEnabled());
  }
  QueueCaption->setEnabled(Setup.QueueEnabled());
  Concentration->setText(QString::fromStdString(Setup.GetConcentration()));
  Concentration->setEnabled(Setup.ConcentrationEnabled());
  ConcentrationCaption->setEnabled(Setup.ConcentrationEnabled());
  Maximum->setText(QString::fromStdString(Setup.GetMaximum()));
  {
    const QSignalBlocker quiet(Accum);
    Accum->setChecked(Setup.GetAccum());
  }
  Unit->setText(QString::fromStdString(Setup.UnitLabel()));
  UpdateOk();
}

void TProvSetup::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ShowLoadIssues();
}

// The flag is set before the loop. A call made while one of the modal boxes is open returns at
// once instead of showing the issues again.
void TProvSetup::ShowLoadIssues() {
  if (IssuesShown)
    return;
  IssuesShown = true;
  for (const TSetupIssue& issue : Setup.LoadIssues())
    Texts.MessageBoxText(IssueText(Texts, issue, Setup.MaterialText()), 0, TMessageIcon::Stop);
}

void TProvSetup::UpdateOk() { Ok->setEnabled(Setup.IsOkEnabled()); }

// Nothing is stored while the model refuses OK, whichever way accept was reached. Store runs after
// the result is set but before exec() returns to the caller.
void TProvSetup::accept() {
  if (!Setup.IsOkEnabled())
    return;
  QDialog::accept();
  Setup.Store();
}

// --- Parameter of a column -----------------------------------------------------------

TProvParam::TProvParam(const TMessage& texts, short* code, short* limit, QWidget* parent, TEventHandler* mainWindow)
    : QDialog(parent), CodeResult(code), LimitResult(limit), Param(code ? *code : short{-1}, limit ? *limit : short{0}) {
  // When a pointer is null, the model starts from code -1 and limit 0 instead of the pointee.
  setWindowTitle(Text(texts, ParamTitle));
  auto* layout = new QVBoxLayout(this);
  auto* label = Named(new QLabel(Text(texts, ParamLabelText), this), 5911);
  layout->addWidget(label);
  auto* row = new QHBoxLayout;
  Combo = Named(new QComboBox(this), 5910);
  label->setBuddy(Combo);
  Combo->setFont(ScreenFont("Courier New", 10, 700));
  const QScreen* screen = QGuiApplication::primaryScreen();
  // The combo's items are built for the primary screen's width, or for 800 pixels when no screen
  // is reported.
  const int width = screen ? screen->geometry().width() : 800;
  for (const std::string& item : TProvParamModel::Items(width))
    Combo->addItem(QString::fromStdString(item));
  Combo->setMaxVisibleItems(20);
  Combo->setCurrentIndex(Param.Selection());
  row->addWidget(Combo, 1);
  // The limit field takes at most three characters and is as wide as "-0000" plus 12 pixels.
  Limit = Edit(this, 5912, 3);
  Limit->setText(QString::fromStdString(Param.LimitText()));
  Limit->setMaximumWidth(Limit->fontMetrics().horizontalAdvance(QStringLiteral("-0000")) + 12);
  row->addWidget(Limit);
  row->addWidget(new QLabel(QStringLiteral("%"), this));
  layout->addLayout(row);
  layout->addWidget(Buttons(this, texts, mainWindow, ResourceId, Ok));
  // Both signals are connected after the initial selection and text are set. The starting values
  // are therefore not sent back into the model as if they were edits.
  connect(Combo, &QComboBox::currentIndexChanged, this, [this](int index) {
    Param.Select(index);
    UpdateOk();
  });
  connect(Limit, &QLineEdit::textChanged, this, [this](const QString& text) {
    Param.SetLimitText(text.toStdString());
    UpdateOk();
  });
  UpdateOk();
  CenterOnShow(*this);
}

void TProvParam::UpdateOk() { Ok->setEnabled(Param.IsOkEnabled()); }

// Each result is written only on OK, and only through a pointer that is not null.
void TProvParam::accept() {
  if (!Param.IsOkEnabled())
    return;
  QDialog::accept();
  if (CodeResult)
    *CodeResult = Param.Code();
  if (LimitResult)
    *LimitResult = Param.LimitValue();
}

// --- Dose of the next step ----------------------------------------------------------

TProvInput::TProvInput(const TMessage& texts, float* dose, float maximum, unsigned short accumulate,
                       unsigned short unit, QWidget* parent, TEventHandler* mainWindow)
    : QDialog(parent), DoseResult(dose), Input(dose ? *dose : 0.0f, maximum, accumulate != 0, unit) {
  setWindowTitle(Text(texts, DoseCaption));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto* label = Named(new QLabel(Text(texts, DoseLabel), this), 5941);
  row->addWidget(label);
  // Room for the thousandths of a dosimeter protocol's doses: "0.0125".
  Edit = ::Edit(this, 5940, TProvInputModel::DoseTextSize);
  // setText runs before textChanged is connected, so the model is not told its own starting text.
  Edit->setText(QString::fromStdString(Input.DoseText()));
  // The dialog opens in the field with its text selected: the dose typed
  // replaces the "0.00" it starts with.
  Edit->selectAll();
  Edit->setFocus();
  label->setBuddy(Edit);
  row->addWidget(Edit);
  row->addWidget(Named(new QLabel(QString::fromStdString(Input.UnitLabel()), this), 5905));
  layout->addLayout(row);
  layout->addWidget(Buttons(this, texts, mainWindow, HelpId, Ok));
  connect(Edit, &QLineEdit::textChanged, this, [this](const QString& text) {
    Input.SetDoseText(text.toStdString());
    Ok->setEnabled(Input.IsOkEnabled());
  });
  // This sets OK's state for the starting text, which the textChanged handler has not seen.
  Ok->setEnabled(Input.IsOkEnabled());
  CenterOnShow(*this);
}

// The caller's float is overwritten only on OK. After Cancel it still holds the starting dose.
void TProvInput::accept() {
  if (!Input.IsOkEnabled())
    return;
  QDialog::accept();
  if (DoseResult)
    *DoseResult = Input.Dose();
}
