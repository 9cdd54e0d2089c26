/*
 * Lists a patient's examinations in a dialog and shows the details of a single chosen line in a
 * read-only panel. The list comes from TestMoment::Examinations under a read hold on the index;
 * each change of the selection refreshes the panel and the enabled commands. Accept and the trend
 * command store Plan and the series flags for the caller before closing, while print and mail hand
 * the choice to callbacks in Setup. The engine's table-changed notice queues a Refresh, and the
 * date order is read from the profile at start and written back on destruction.
 */
#include "records/window/PatientBrowseMeet.h"

#include "platform/basekit/ui/WaitCursor.h"

#include "common/KindTraits.h"
#include "patients/DialogParts.h"
#include "patients/MeasureIndex.h"
#include "patients/PatientDatabase.h"
#include "platform/basekit/Message.h"
#include "platform/dbkit/Engine.h"
#include "platform/framework/DoseUnitSetting.h"
#include "platform/framework/Profile.h"
#include "platform/framework/WindowMessages.h"
#include "records/MeetListModel.h"
#include "records/PatientCopy.h"
#include "records/TestMoment.h"
#include "records/TrendReader.h"
#include "records/window/MyInputDialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

namespace {

// Ids of the dialog's texts, passed to DialogParts and LoadStringA.
constexpr int CaptionText = 248;
constexpr int TestsText = 292;
constexpr int ProvocationText = 293;
constexpr int BaselineText = 294;
constexpr int ProvokedText = 295;
constexpr int AgentText = 296;
constexpr int ConcentrationText = 297;
constexpr int DoseText = 298;
constexpr int SolventText = 299;
constexpr int NoteText = 300;
constexpr int TrendText = 250;
constexpr int PrintText = 138;
constexpr int DeleteText = 262;
constexpr int MailText = 538;
constexpr int ConfirmDeleteText = 265;
// The counter's caption: it counts the chosen lines, which a reader would
// otherwise take for the position of the line in the list.
constexpr int CountCaptionText = 9741;
// The caption and icon arguments of the delete question sent through the engine's WinMsg.
constexpr int QuestionCaption = 2;
constexpr int QuestionIcon = 32;

// Formats a value seven characters wide with two decimals, so 12.5 becomes "  12.50" and the
// numbers line up; snprintf cuts anything longer than the buffer.
QString Number(double value) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%7.2f", value);
  return QString::fromLatin1(text.data());
}

}  // namespace

TPatientBrowseMeet::TPatientBrowseMeet(TMessage& texts, TMeasureIndex& index, TSetup setup, QWidget* parent)
    : QDialog(parent), Texts(texts), Index(index), Setup(std::move(setup)) {
  using DialogParts::Named;
  setObjectName(QString::number(DialogId));
  setWindowTitle(DialogParts::Caption(texts, CaptionText));
  const TProfile program("Program", Setup.IniPath);
  // Any stored value other than 0 reads as 1, so DateOrder is always 0 or 1, which CmToggleOrder
  // relies on.
  DateOrder = program.GetInt("DateOrder", 0) != 0 ? 1 : 0;
  DoseUnit = DoseUnitSetting::Read(Setup.IniPath);

  Rows = new TMeetListModel(texts, this);
  ListBox = Named(new QTableView(this), ListId);
  ListBox->setModel(Rows);
  // Lines of a list: chosen whole, one or several, under the columns'
  // headings; every column as wide as its widest line.
  ListBox->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListBox->setShowGrid(false);
  ListBox->setWordWrap(false);
  ListBox->verticalHeader()->hide();
  QHeaderView* headings = ListBox->horizontalHeader();
  headings->setSectionResizeMode(QHeaderView::ResizeToContents);
  headings->setStretchLastSection(true);
  headings->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  headings->setSectionsClickable(true);
  headings->setSortIndicatorShown(true);
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setPointSize(10);
  fixed.setBold(true);
  ListBox->setFont(fixed);
  ListBox->verticalHeader()->setDefaultSectionSize(QFontMetrics(fixed).height() + 4);
  ListBox->setMinimumSize(380, 320);
  ShowOrder();
  Count = Named(new QLabel(this), CountId);

  auto* tests = Named(new QGroupBox(DialogParts::Text(texts, TestsText), this), 5742);
  auto* testGrid = new QGridLayout(tests);
  // The stored kinds' boxes, in the order of the stored kinds: their ids in
  // the dialog.
  constexpr std::array<int, StoredKindCount> kinds{5741, 5740, 5739, 5748, 5750, 5749};
  // With six ids and no zero among them, this check also holds StoredKindCount at six: a larger
  // count would leave zero-filled ids, and a smaller one would not compile.
  static_assert(std::find(kinds.begin(), kinds.end(), 0) == kinds.end(), "every stored kind has its box");
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const std::string_view name = KindTraits(StoredKinds[i]).ShortName;
    auto* box = Named(new QCheckBox(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())), tests),
                      kinds[i]);
    // Three boxes go to a row, so the fifth kind (i = 4) goes to row 1, column 1.
    testGrid->addWidget(box, static_cast<int>(i / 3), static_cast<int>(i % 3));
    KindBoxes.push_back(box);
  }
  auto* provocation = Named(new QGroupBox(DialogParts::Text(texts, ProvocationText), this), 5738);
  auto* provocationGrid = new QGridLayout(provocation);
  for (const auto& [id, text] : {std::pair{5737, BaselineText}, std::pair{5736, ProvokedText}}) {
    auto* box = Named(new QCheckBox(DialogParts::Text(texts, text), provocation), id);
    // The column is the number of boxes added after the stored kinds, so the baseline box takes
    // column 0 and the provoked box column 1.
    provocationGrid->addWidget(box, 0, static_cast<int>(KindBoxes.size() - StoredKindCount));
    KindBoxes.push_back(box);
  }
  Agent = DialogParts::LineEdit(*this, 5727, 30);
  Concentration = DialogParts::LineEdit(*this, 5734, 10);
  Dose = DialogParts::LineEdit(*this, 5733, 10);
  auto* solvent = Named(new QCheckBox(DialogParts::Text(texts, SolventText), this), 5735);
  // KindBoxes keeps the order stored kinds, baseline, provoked, solvent. ShowInformation ticks the
  // boxes by index against flags in that same order, so the solvent box shows the third-stage
  // flag.
  KindBoxes.push_back(solvent);
  Note = DialogParts::LineEdit(*this, NoteId, 60);
  for (QWidget* field : std::initializer_list<QWidget*>{Agent, Concentration, Dose})
    static_cast<QLineEdit*>(field)->setReadOnly(true);
  // The boxes only show the flags of the chosen examination; none of them can be changed here.
  for (QCheckBox* box : KindBoxes)
    box->setEnabled(false);
  auto* fields = new QGridLayout;
  fields->addWidget(DialogParts::Label(*this, texts, 5726, AgentText, Agent), 0, 0);
  fields->addWidget(Agent, 0, 1);
  fields->addWidget(DialogParts::Label(*this, texts, 5747, ConcentrationText, Concentration), 1, 0);
  fields->addWidget(Concentration, 1, 1);
  fields->addWidget(DialogParts::Label(*this, texts, 5746, DoseText, Dose), 2, 0);
  fields->addWidget(Dose, 2, 1);
  fields->addWidget(solvent, 3, 1);
  fields->addWidget(DialogParts::Label(*this, texts, 5731, NoteText, Note), 4, 0);
  fields->addWidget(Note, 4, 1);

  Trend = Named(new QPushButton(DialogParts::Text(texts, TrendText), this), TrendId);
  Print = Named(new QPushButton(DialogParts::Text(texts, PrintText), this), PrintId);
  Delete = Named(new QPushButton(DialogParts::Text(texts, DeleteText), this), DeleteId);
  MailButton = Named(new QPushButton(DialogParts::Text(texts, MailText), this), MailId);
  auto* commands = new QHBoxLayout;
  for (QPushButton* button : {Trend, Print, Delete, MailButton})
    commands->addWidget(button);
  const DialogParts::TButtons buttons = DialogParts::Buttons(*this, texts, HelpId, true, 0);
  // The dialog's OK button is the load command, and Enable decides when it is on.
  Load = buttons.Ok;

  auto* left = new QVBoxLayout;
  left->addWidget(ListBox, 1);
  auto* counter = new QHBoxLayout;
  counter->addWidget(new QLabel(DialogParts::Text(texts, CountCaptionText), this));
  counter->addWidget(Count, 1);
  left->addLayout(counter);
  auto* right = new QVBoxLayout;
  right->addWidget(tests);
  right->addWidget(provocation);
  right->addLayout(fields);
  right->addStretch(1);
  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 3);
  columns->addLayout(right, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns, 1);
  layout->addLayout(commands);
  layout->addWidget(buttons.Box);

  connect(ListBox->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    ShowInformation();
    Enable();
  });
  connect(headings, &QHeaderView::sectionClicked, this, [this](int column) {
    if (column == TMeetListModel::Moment)
      CmToggleOrder();
    else
      ShowOrder();  // the other headings do not sort: the order stays shown where it is
  });
  connect(Delete, &QPushButton::clicked, this, [this] { CmDelete(); });
  connect(MailButton, &QPushButton::clicked, this, [this] { CmMail(); });
  connect(Trend, &QPushButton::clicked, this, [this] { CmTrend(); });
  connect(Print, &QPushButton::clicked, this, [this] { CmPrint(); });
  // The note is edited in its own input window when the edit gets the focus.
  Note->setReadOnly(true);
  Note->installEventFilter(this);
  Fill();
  // The notice comes in the middle of the engine's look at its table; the
  // list is read again once that look is over.
  if (TEngine* meet = Index.Meet())
    meet->RegisterCallBack(TEngine::CallbackTableChanged, [this](short kind) {
      // Only the table-changed kind leads to a refresh; the callback returns 0 in every case.
      if (kind == TEngine::CallbackTableChanged)
        QMetaObject::invokeMethod(this, [this] { Refresh(); }, Qt::QueuedConnection);
      return 0;
    });
}

bool TPatientBrowseMeet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Note && event->type() == QEvent::FocusIn)
    EditNote();
  return QDialog::eventFilter(watched, event);
}

// The engine's callback captures this, so it is unregistered before the dialog goes; the date
// order is saved for the next opening.
TPatientBrowseMeet::~TPatientBrowseMeet() {
  if (TEngine* meet = Index.Meet())
    meet->UnregisterCallBack(TEngine::CallbackTableChanged);
  TProfile("Program", Setup.IniPath).WriteInt("DateOrder", DateOrder);
}

void TPatientBrowseMeet::Fill() {
  // The list and the panel of its first line from one look at the tables.
  const std::shared_ptr<void> held = Index.HoldForReading();
  ListExaminations();
  // The first line is chosen so the panel and commands start with one examination; an empty list
  // leaves nothing chosen.
  if (Rows->rowCount() > 0)
    ListBox->selectionModel()->select(Rows->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  ShowInformation();
  Enable();
}

void TPatientBrowseMeet::Refresh() {
  // The chosen rows are taken before the list is read again, then chosen anew by equality. Rows
  // that no longer come back, such as deleted ones, drop out of the choice.
  const std::vector<TMeetRow> chosen = SelectedRows();
  if (TEngine* meet = Index.Meet())
    meet->CheckRefresh();
  const std::shared_ptr<void> held = Index.HoldForReading();
  ListExaminations();
  for (int i = 0; i < Rows->rowCount(); ++i)
    if (std::find(chosen.begin(), chosen.end(), Rows->Rows()[static_cast<std::size_t>(i)]) != chosen.end())
      ListBox->selectionModel()->select(Rows->index(i, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  ShowInformation();
  Enable();
}

void TPatientBrowseMeet::ListExaminations() {
  // Each line names its test by the moment it was measured.
  std::vector<TMeetRow> rows = TestMoment::Examinations(Index, DateOrder != 0);
  // A list the server did not give whole is no list of the patient's
  // tests: the list shown stays as it was.
  if (const std::shared_ptr<TWaitPolicy>& policy = Texts.GetWaitPolicy(); policy && policy->CommandGivenUp())
    return;
  Rows->SetRows(std::move(rows));
  ListRead = true;
}

std::vector<BrowsePlan::TLine> TPatientBrowseMeet::Lines() const {
  std::vector<BrowsePlan::TLine> lines;
  const QItemSelectionModel& chosen = *ListBox->selectionModel();
  // Each row of the model is paired with whether any part of it is chosen; BrowsePlan works from
  // these lines.
  for (std::size_t i = 0; i < Rows->Rows().size(); ++i)
    lines.push_back({Rows->Rows()[i], chosen.rowIntersectsSelection(static_cast<int>(i))});
  return lines;
}

std::vector<TMeetRow> TPatientBrowseMeet::SelectedRows() const {
  std::vector<TMeetRow> selected;
  for (const BrowsePlan::TLine& line : Lines())
    if (line.Selected)
      selected.push_back(line.Row);
  return selected;
}

void TPatientBrowseMeet::ShowInformation() {
  const std::vector<TMeetRow> selected = SelectedRows();
  // The counter shows the chosen lines over the total, for example "2 / 17".
  Count->setText(QString("%1 / %2").arg(selected.size()).arg(Rows->rowCount()));
  for (QCheckBox* box : KindBoxes)
    box->setChecked(false);
  for (QLineEdit* edit : {Agent, Concentration, Dose, Note})
    edit->clear();
  // The panel is cleared first and stays empty unless exactly one line with a key is chosen.
  if (selected.size() != 1 || selected[0].Key().empty())
    return;
  std::string date = selected[0].Date, time = selected[0].Time;
  MEET_INFORMATION information;
  Index.ReadExamination(date, time, &information);
  std::vector<std::int32_t> bits;
  for (const short kind : StoredKinds)
    bits.push_back(KindTraits(kind).MeetFlag);
  bits.insert(bits.end(), {MeetFlag::Baseline, MeetFlag::Provoked, MeetFlag::ThirdStage});
  // Each flag ticks the box at the same index. bits holds the stored kinds' flags, then baseline,
  // provoked and third stage, nine in all, matching KindBoxes.
  for (std::size_t i = 0; i < bits.size(); ++i)
    KindBoxes[i]->setChecked((information.Flags & bits[i]) != 0);
  Agent->setText(QString::fromStdString(FieldText(information.Agent)));
  Concentration->setText(Number(information.Concentration));
  // With the dose unit setting, the dose shown is dose times concentration, so 2 at 0.5 shows as "
  // 1.00"; otherwise it is the stored dose.
  Dose->setText(Number(double(information.Dose) * (DoseUnit ? double(information.Concentration) : 1.0)));
  Note->setText(QString::fromStdString(FieldText(information.Note)));
}

void TPatientBrowseMeet::Enable() {
  // Load needs a choice BrowsePlan takes as one load, and print also needs no print in progress.
  // Trend and print need their callbacks from Setup; mail needs its callback and mail being
  // available.
  const bool any = !SelectedRows().empty();
  const BrowsePlan::TKinds kinds = BrowsePlan::Kinds(Lines(), Setup.AudioInstalled);
  Load->setEnabled(kinds.One());
  Delete->setEnabled(any);
  Trend->setEnabled(kinds.Trend() && Setup.TrendFilter);
  Print->setEnabled(kinds.One() && Setup.Print && !Printing);
  MailButton->setEnabled(any && Setup.Mail && PatientCopy::MailAvailable());
}

// Closes the dialog only for a choice BrowsePlan takes as one load, after storing the plan for the
// caller.
void TPatientBrowseMeet::accept() {
  const std::vector<BrowsePlan::TLine> lines = Lines();
  const BrowsePlan::TKinds kinds = BrowsePlan::Kinds(lines, Setup.AudioInstalled);
  if (!kinds.One())
    return;
  // Two or three tests of a baseline and a provoked stage load as a series.
  const TStages stages = ChosenStages(kinds);
  // A series needs both a baseline and a provoked stage among the chosen tests; the solvent flag
  // counts only inside a series.
  PlanSeries = stages.Baseline && stages.Provoked;
  PlanSolvent = PlanSeries && stages.Solvent;
  Plan = PlanSeries ? BrowsePlan::SeriesLoad(lines, DateOrder)
                    : BrowsePlan::SelectionLoad(lines, kinds, DateOrder, false, 0);
  QDialog::accept();
}

TPatientBrowseMeet::TStages TPatientBrowseMeet::ChosenStages(const BrowsePlan::TKinds& kinds) const {
  TStages stages;
  // Stages are looked at only when two or three spirometry tests are chosen; any other choice
  // gives no stage.
  if (kinds.Spiro != 2 && kinds.Spiro != 3)
    return stages;
  for (const TMeetRow& row : SelectedRows())
    if (!row.Key().empty()) {
      std::string date = row.Date, time = row.Time;
      MEET_INFORMATION information;
      Index.GetMeetInformation(date, time, &information, MeetStep::KeepTexts);
      // Flags are or-ed over every chosen line with a key, so one line marked baseline and another
      // marked provoked give both.
      stages.Baseline = stages.Baseline || (information.Flags & MeetFlag::Baseline);
      stages.Provoked = stages.Provoked || (information.Flags & MeetFlag::Provoked);
      stages.Solvent = stages.Solvent || (information.Flags & MeetFlag::ThirdStage);
    }
  return stages;
}

void TPatientBrowseMeet::CmPrint() {
  const std::vector<BrowsePlan::TLine> lines = Lines();
  const BrowsePlan::TKinds kinds = BrowsePlan::Kinds(lines, Setup.AudioInstalled);
  if (Printing || !Setup.Print || !kinds.One())
    return;
  const TWaitCursor wait;
  // A baseline with a provoked or a solvent stage prints as a provocation.
  const TStages stages = ChosenStages(kinds);
  // Unlike loading, a baseline with only a solvent stage already prints as a series.
  const bool series = stages.Baseline && (stages.Provoked || stages.Solvent);
  const std::vector<BrowsePlan::TMessage> plan =
      series ? BrowsePlan::SeriesLoad(lines, DateOrder) : BrowsePlan::SelectionLoad(lines, kinds, DateOrder, false, 0);
  // Printing stays set while the print callback runs. Through Enable this turns off the print
  // button, and a second CmPrint returns at once.
  Printing = true;
  Enable();
  Setup.Print(plan, series, series && stages.Solvent);
  Printing = false;
  Enable();
}

void TPatientBrowseMeet::CmDelete() {
  const std::vector<TMeetRow> selected = SelectedRows();
  TEngine* meet = Index.Meet();
  if (selected.empty() || !meet)
    return;
  // Nothing is deleted unless the answer is yes; the default is the second button.
  if (meet->WinMsg(Texts.LoadStringA(ConfirmDeleteText),
                   QuestionIcon | PatientDb::YesNo | PatientDb::SecondButtonDefault, QuestionCaption) != IDYES)
    return;
  for (const TMeetRow& row : selected) {
    if (row.Key().empty())
      continue;
    std::array<char, 160> log{};
    std::snprintf(log.data(), log.size(), "BROWSE MEASURE: CmDelete(), Date: %s, Time: %s", row.Date.c_str(),
                  row.Time.c_str());
    // A line leaves the list only when its deletion returned 0. Lines without a key are skipped,
    // and the log line is cut to 160 characters.
    if (Index.DeleteExamination(row.Date, row.Time, log.data()) == 0)
      Rows->Remove(row);
  }
  ShowInformation();
  Enable();
}

void TPatientBrowseMeet::CmToggleOrder() {
  // Flips between 0 and 1. Fill then reads the list in the new order and chooses its first line,
  // so the earlier choice is lost.
  DateOrder = 1 - DateOrder;
  ShowOrder();
  Fill();
}

void TPatientBrowseMeet::ShowOrder() {
  // Down for the oldest first, up for the newest first.
  ListBox->horizontalHeader()->setSortIndicator(TMeetListModel::Moment,
                                                DateOrder == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TPatientBrowseMeet::CmTrend() {
  const std::vector<BrowsePlan::TLine> lines = Lines();
  const BrowsePlan::TKinds kinds = BrowsePlan::Kinds(lines, Setup.AudioInstalled);
  bool provoked = false, lysis = false;
  // The trend filter callback asks for the provoked and third-stage choices. Its refusal, or a
  // choice that allows no trend, leaves the dialog open.
  if (!kinds.Trend() || !Setup.TrendFilter || !Setup.TrendFilter(provoked, lysis))
    return;
  const unsigned filter = (provoked ? TrendFilter::Provoked : 0u) | (lysis ? TrendFilter::ThirdStage : 0u);
  Plan = BrowsePlan::SelectionLoad(lines, kinds, DateOrder, true, filter);
  // QDialog::accept is called directly, because the dialog's own accept would require one load and
  // overwrite the trend plan.
  QDialog::accept();
}

void TPatientBrowseMeet::CmMail() {
  const std::vector<TMeetRow> selected = SelectedRows();
  if (!selected.empty() && Setup.Mail)
    Setup.Mail(selected);
}

void TPatientBrowseMeet::EditNote() {
  const std::vector<TMeetRow> selected = SelectedRows();
  if (selected.size() != 1 || selected[0].Key().empty())
    return;
  const TMeetRow& row = selected[0];
  // Focus moves to the list first, so the focus coming back when the input window closes does not
  // land in the note and open it again.
  ListBox->setFocus();
  TMyInputDialog dialog(Texts, this, DialogParts::Caption(Texts, CaptionText).toStdString(),
                        Texts.LoadStringA(NoteText), Note->text().toStdString(), 60);
  if (dialog.exec() != QDialog::Accepted)
    return;
  const std::string note = dialog.textValue().toStdString();
  // The note is stored first, and the panel then shows the text as entered.
  Index.ModifyMeasureNote(row.Date, row.Time, note);
  Note->setText(QString::fromStdString(note));
}
