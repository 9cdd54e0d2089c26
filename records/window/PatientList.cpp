/*
 * Shows the patients of the names table in a list and the chosen patient's address beside it. The
 * model reads names through its own engine, counting rows in Reload and reading up to 128 names at
 * a time in ReadPage when the view asks for a row it does not hold. The dialog reads single
 * records through the same engine whenever a row becomes current. Delete first finds the chosen
 * patient again with the sheet's engine, then removes the measures and the record in one
 * transaction and reloads the model. Copy and print hand the chosen patient or the list's engine
 * to other parts.
 */
#include "records/window/PatientList.h"

#include "records/window/OwnPrinter.h"
#include "records/window/PatientListPrint.h"

#include "patients/DialogParts.h"
#include "patients/MeasureIndex.h"
#include "patients/PatientDatabase.h"
#include "patients/PatientTransfer.h"
#include "patients/SheetEngines.h"
#include "platform/basekit/Message.h"
#include "platform/dbkit/Engine.h"
#include "platform/framework/WindowMessages.h"
#include "records/PatientCopy.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

// Numbers the dialog passes to its text and message calls.
constexpr int ListCaptionText = 241;
constexpr int ListConfirmDeleteText = 265;
constexpr int ListQuestionCaption = 2;
constexpr int ListQuestionIcon = 32;
constexpr int TableInUseText = 249;
constexpr int ListDeleteText = 262;
constexpr int ListPrintText = 138;
constexpr int CopyText = 547;
constexpr int CloseText = 255;
constexpr int CopiedText = 9640, CopiedToKnownText = 9641, NotCopiedText = 9642;

}  // namespace

// --- The names ---------------------------------------------------------------------

TPatientNamesModel::TPatientNamesModel(const std::filesystem::path& folder, const TServerSettings& server, TMessage* texts,
                                       QObject* parent)
    : QAbstractListModel(parent), Names(std::make_unique<TEngine>()) {
  SheetEngines::Prepare(*Names, texts, folder.string(), "names.db", server);
  // The table is opened only when the database opened; if either fails, IsOpen is false and the
  // model shows zero rows.
  std::uint32_t database = 0, cursor = 0;
  if (Names->OpenDB(database) == 0)
    Names->GetTable(cursor);
  // Sets Count, so the view knows how many rows there are before any name is read.
  Reload();
}

TPatientNamesModel::~TPatientNamesModel() {
  std::uint32_t handle = 0;
  // The table is closed before the database, and each only if it is open; the handle value is not
  // used afterwards.
  if (Names->IsTableOpen())
    Names->CloseTable(handle);
  if (Names->IsDatabaseOpen())
    Names->CloseDb(handle);
}

bool TPatientNamesModel::IsOpen() const { return Names->IsTableOpen(); }

void TPatientNamesModel::Reload() {
  beginResetModel();
  Count = 0;
  // A PageFirst of -1 means no page is held, so the next data call reads one.
  PageFirst = -1;
  Page.clear();
  // A failed count leaves zero rows rather than a partial value.
  if (IsOpen() && Names->GetNumberOfRecords(Count) != 0)
    Count = 0;
  endResetModel();
}

int TPatientNamesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(Count);
}

QVariant TPatientNamesModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid())
    return {};
  const long row = index.row();
  if (PageFirst < 0 || row < PageFirst || row >= PageFirst + static_cast<long>(Page.size())) {
    // The wait for a slow server lets the window paint: a row painted then
    // shows empty rather than asking the table in the middle of that read.
    if (Reading)
      return {};
    // Pages start at multiples of PageRows: row 300 reads from 300 - 300 % 128 = 256, covering
    // rows 256 to 383.
    ReadPage(row - row % PageRows);
  }
  // The row can still fall outside the page when the walk stopped early; it then shows empty.
  if (row < PageFirst || row >= PageFirst + static_cast<long>(Page.size()))
    return {};
  return Page[static_cast<std::size_t>(row - PageFirst)];
}

void TPatientNamesModel::ReadPage(long first) const {
  // The list holds the table's lock while it is open, so a page stays true
  // until the list itself changes the table (Reload).
  PageFirst = first;
  Page.clear();
  if (!IsOpen())
    return;
  {
    // Reading is true for the whole read and returns to its former value when the block ends, even
    // on an early exit.
    const QScopedValueRollback reading(Reading, true);
    const std::shared_ptr<void> held = Names->HoldForReading();
    // Engine records count from 1, so row `first` is record first + 1.
    if (Names->GoToRecord(first + 1) == 0)
      do {
        // A row that cannot be read shows as an empty line: the rows after
        // it keep their places, so a click still picks the patient it shows.
        PatientRecordType patient;
        if (Names->GetData(patient) == 0)
          Page.emplace_back(QString::fromStdString(FieldText(patient.Name)));
        else
          Page.emplace_back();
      } while (static_cast<long>(Page.size()) < PageRows && Names->GetNextRec() == 0);
  }
  // The rows of a page that could not be read (the server did not answer)
  // show empty too, and are not asked for again at every paint: the list
  // asks again when it is reloaded.
  Page.resize(static_cast<std::size_t>(std::clamp(Count - first, 0L, PageRows)));
}

// --- The dialog --------------------------------------------------------------------

TPatientList::TPatientList(TMessage& texts, TSetup setup, QWidget* parent)
    : QDialog(parent), Texts(texts), Setup(std::move(setup)) {
  using DialogParts::Named;
  setObjectName(QString::number(DialogId));
  setWindowTitle(DialogParts::Caption(texts, ListCaptionText));
  Model = new TPatientNamesModel(Setup.Folder, Setup.Server, &texts, this);
  View = Named(new QListView(this), ListId);
  View->setModel(Model);
  View->setUniformItemSizes(true);
  View->setSelectionMode(QAbstractItemView::SingleSelection);
  View->setMinimumSize(300, 360);
  Count = Named(new QLabel(this), CountId);

  auto* address = new QGridLayout;
  struct TField {
    int Id, LabelId, Text;
  };
  // Each entry holds the value label's id, its caption label's id and its caption text. The order
  // must match the values array in ShowRecord.
  const std::array<TField, 6> fields{{{5564, 5563, 203}, {5566, 5565, 204}, {5568, 5567, 205}, {5569, 5570, 206},
                                      {5572, 5571, 207}, {5574, 5573, 218}}};
  int row = 0;
  for (const TField& field : fields) {
    auto* value = Named(new QLabel(this), field.Id);
    value->setMinimumWidth(220);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    address->addWidget(DialogParts::Label(*this, texts, field.LabelId, field.Text), row, 0);
    address->addWidget(value, row++, 1);
    Address.push_back(value);
  }
  // The stretch under the last row keeps the fields at the top.
  address->setRowStretch(row, 1);

  Delete = Named(new QPushButton(DialogParts::Text(texts, ListDeleteText), this), DeleteId);
  Print = Named(new QPushButton(DialogParts::Text(texts, ListPrintText) + "...", this), PrintId);
  Copy = Named(new QPushButton(DialogParts::Text(texts, CopyText) + "...", this), CopyId);
  Ok = Named(new QPushButton(QStringLiteral("OK"), this), 1);
  Ok->setDefault(true);
  auto* close = Named(new QPushButton(DialogParts::Text(texts, CloseText), this), 2);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {Delete, Print, Copy})
    buttons->addWidget(button);
  buttons->addStretch(1);
  buttons->addWidget(Ok);
  buttons->addWidget(close);

  auto* left = new QVBoxLayout;
  left->addWidget(View, 1);
  left->addWidget(Count);
  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 1);
  columns->addLayout(address, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns, 1);
  layout->addLayout(buttons);

  // Every change of the current row shows that patient and makes it the sheet's current one.
  connect(View->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { ShowRecord(current.row()); });
  connect(Delete, &QPushButton::clicked, this, [this] { CmDelete(); });
  connect(Copy, &QPushButton::clicked, this, [this] { CmCopy(); });
  connect(Print, &QPushButton::clicked, this, [this] { CmPrint(); });
  connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);

  ShowCount();
  // The list starts on the sheet's patient.
  long position = 0;
  // The sheet's position counts from 1, like GoToRecord, so position 5 is row 4. A position of 0
  // or a failed call leaves no row current.
  if (Setup.SheetNames && Setup.SheetNames->GetRecordIndex(position) == 0 && position > 0)
    View->setCurrentIndex(Model->index(static_cast<int>(position - 1)));
  Enable();
}

// Returns -1 when no row is current.
int TPatientList::CurrentRow() const { return View->currentIndex().isValid() ? View->currentIndex().row() : -1; }

void TPatientList::ShowCount() {
  // If the table did not open, text 0 is shown instead of a count.
  Count->setText(Model->IsOpen() ? QString::number(Model->rowCount()) : DialogParts::Text(Texts, 0));
}

void TPatientList::Enable() {
  // Delete and copy need a current row; OK and print only need the list to have rows.
  const bool chosen = CurrentRow() >= 0 && Model->rowCount() > 0;
  Delete->setEnabled(chosen);
  Copy->setEnabled(chosen);
  Ok->setEnabled(Model->rowCount() > 0);
  Print->setEnabled(Model->rowCount() > 0);
}

TPatientList::~TPatientList() = default;

void TPatientList::CmPrint() {
  // The dialog's own printer is made on the first print when the program gave none, and is kept
  // for later prints.
  if (!Setup.Printer && !OwnPrinter)
    OwnPrinter = std::make_unique<TOwnPrinter>(Texts);
  TPatientListPrint dialog(Texts, this, Model->Engine(), Setup.Printer ? *Setup.Printer : *OwnPrinter);
  // When PrintRunner is set, it runs the dialog in place of exec.
  if (PrintRunner)
    PrintRunner(dialog);
  else
    dialog.exec();
}

bool TPatientList::ChosenPatient(PatientRecordType& patient) const {
  const int row = CurrentRow();
  // Returns false when no row is current or the record cannot be reached or read.
  return row >= 0 && Model->Engine().GoToRecord(row + 1) == 0 && Model->Engine().GetData(patient) == 0;
}

void TPatientList::ShowRecord(int row) {
  PatientRecordType patient;
  // A failed read clears the fields, so no earlier patient's address stays on screen.
  if (row < 0 || Model->Engine().GoToRecord(row + 1) != 0 || Model->Engine().GetData(patient) != 0) {
    for (QLabel* label : Address)
      label->clear();
    Enable();
    return;
  }
  const std::array<std::string, 6> values{FieldText(patient.Postcode[0]), FieldText(patient.County[0]),
                                          FieldText(patient.City[0]),     FieldText(patient.Street[0]),
                                          FieldText(patient.Phone[0]),    FieldText(patient.Id)};
  for (std::size_t i = 0; i < values.size(); ++i)
    Address[i]->setText(QString::fromStdString(values[i]));
  if (Setup.SetPatientKey)
    Setup.SetPatientKey(patient.Key);
  Enable();
}

void TPatientList::CmDelete() {
  PatientRecordType patient;
  TEngine* names = Setup.SheetNames;
  // Nothing happens without the sheet's engine, the measure index and a readable chosen patient.
  if (!names || !Setup.Index || !ChosenPatient(patient))
    return;
  if (names->WinMsg(Texts.LoadStringA(ListConfirmDeleteText),
                    ListQuestionIcon | PatientDb::YesNo | PatientDb::SecondButtonDefault, ListQuestionCaption) != IDYES)
    return;
  // The row is saved before the delete so the neighbouring row can be chosen afterwards.
  const int row = CurrentRow();
  // The row the sheet's cursor deletes must be the patient chosen.
  PatientRecordType sheetRow;
  // The search uses name and identifier on the sheet's cursor; the key check refuses a different
  // patient who shares both.
  if (names->Search(SearchEqual, 1, FieldText(patient.Name), 2, FieldText(patient.Id)) != 0 ||
      names->GetData(sheetRow) != 0 || sheetRow.Key != patient.Key)
    return;
  // The sheet's current patient is set to the one being deleted before its measures are deleted.
  if (Setup.SetPatientKey)
    Setup.SetPatientKey(patient.Key);
  if (names->BeginTransaction() != 0)
    return;
  // The record is deleted only after the measures, and the commit happens only after both succeed;
  // any failure rolls the transaction back.
  const bool deleted = Setup.Index->DeleteAllMeasure() && names->DeleteRec() == 0 && names->CommitTransaction() == 0;
  if (!deleted) {
    names->RollbackTransaction();
    return;
  }
  // After the delete, the sheet's cursor is moved to the top.
  names->GoTop(1);
  // Reload drops the held page and counts the rows again.
  Model->Reload();
  ShowCount();
  const int count = Model->rowCount();
  if (count > 0) {
    // The same row index is kept, or the last row when the deleted patient was last: with row 9
    // and 9 rows left, row 8 is chosen.
    const int next = std::min(row, count - 1);
    View->setCurrentIndex(Model->index(next));
    ShowRecord(next);
  } else {
    // With no rows left, the address fields are cleared.
    ShowRecord(-1);
  }
}

void TPatientList::CmCopy() {
  PatientRecordType patient;
  if (!Setup.Tables || !Setup.ChooseFolder || !ChosenPatient(patient))
    return;
  const std::filesystem::path folder = Setup.ChooseFolder();
  // An empty path means the user cancelled.
  if (folder.empty())
    return;
  PatientTransfer::TCount added;
  const short result = PatientCopy::CopyPatient(Setup.Tables(), patient, folder, &Texts, Setup.LanguageDriver, &added);
  // The user learns what the target received, or that it received nothing
  // of the patient (the engine has named the failure itself).
  const std::string name = FieldText(patient.Name);
  // A non-zero result means nothing was copied. Otherwise, added.Patients tells whether the
  // patient was new to the target or already known there, and the message gives the number of
  // examinations added.
  if (result != 0)
    Texts.MessageBoxText(Texts.Format(NotCopiedText, {name, folder.string()}), 0, TMessageIcon::Stop);
  else
    Texts.MessageBoxText(Texts.Format(added.Patients > 0 ? CopiedText : CopiedToKnownText,
                                      {name, folder.string(), std::to_string(added.Examinations)}),
                         0, TMessageIcon::Information);
}

bool TPatientList::LockForList(TEngine& names, TMessage& texts) {
  // A lock held by another user gives a message and false; any other failure gives false without a
  // message.
  const short result = names.LockTable(dbiWRITELOCK);
  if (result == DbResult::RecordLocked || result == DbResult::TableLocked) {
    names.WinMsg(texts.Format(TableInUseText, {"Names.db"}), PatientDb::Information);
    return false;
  }
  return result == 0;
}
