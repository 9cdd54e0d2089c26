#include "patients/DoctorList.h"

#include "platform/basekit/Message.h"
#include "platform/framework/WindowMessages.h"

#include <algorithm>

namespace {

constexpr const char* TableFile = "doctor.db";
constexpr const char* NameOrder = "Field2";
constexpr short KeyField = 7;

constexpr int WarningCaption = 145;
constexpr int QuestionCaption = 2;
constexpr int TableHeldText = 249;
constexpr int ConfirmDeleteText = 265;
constexpr int TooManyText = 266;
constexpr int NameTakenText = 6104;
constexpr int ChangedText = 6246;
constexpr int DeletedText = 6247;
constexpr int LockLostText = 6248;
constexpr int NotDeletedText = 6249;

// Message-box flags of the engine's boxes.
constexpr int Question = 32;
constexpr int Exclamation = 48;
constexpr int Information = 64;
constexpr int YesNo = 4;
constexpr int SecondButtonDefault = 256;

}  // namespace

TDoctorList::TDoctorList(TMessage& texts, const TDoctorTableSettings& settings, TDoctorListView& view)
    : Texts(texts), Settings(settings), View(view) {
  Table.SetFolder(Settings.Folder);
  Table.SetTableName(TableFile);
  Table.SetMessages(&Texts);
  Started = Table.DbInit(Settings.PrivateFolder, Settings.SettingsFile) == DbResult::Ok;
  Closing = !Started;
}

TDoctorList::~TDoctorList() {
  CloseDoctorDatabase();
  if (Started)
    Table.DbExit();
}

bool TDoctorList::OpenDoctorDatabase() {
  if (!Started)
    return false;
  Closing = true;
  if (Table.OpenDB(Database) != DbResult::Ok)
    return false;
  // The store answers where the table is: a file here, or a table of a
  // folder on the database server.
  const short opened = Table.TableExists() ? Table.GetTable(Cursor)
                                           : Table.CreateTable(Cursor, TableKind::Doctor, Settings.LanguageDriver);
  if (opened != DbResult::Ok)
    return false;
  const short locked = Table.LockTable(dbiWRITELOCK);
  if (locked == DbResult::TableLocked || locked == DbResult::TableInUse) {
    Table.WinMsg(Texts.Format(TableHeldText, {"Doctor.db"}), Information);
    return false;
  }
  if (locked != DbResult::Ok || Table.SetIndex(NameOrder) != DbResult::Ok)
    return false;
  Closing = false;
  DisplayDoctorTable("");
  return true;
}

void TDoctorList::CloseDoctorDatabase() {
  if (Cursor != 0) {
    Table.UnLockTable(dbiWRITELOCK);
    Table.CloseTable(Cursor);
    Cursor = 0;
  }
  if (Database != 0) {
    Table.CloseDb(Database);
    Database = 0;
  }
}

void TDoctorList::DisplayDoctorTable(const std::string& nameToSelect) {
  Names.clear();
  Selection = -1;
  Shown = {};
  long count = 0;
  if (Table.GetNumberOfRecords(count) != DbResult::Ok || count == 0)
    return;
  View.ProgressBegin();
  short result = Table.GoTop(1);
  while (result == DbResult::Ok) {
    DoctorRecordType record;
    if (Table.GetData(record, dbiREADLOCK) != DbResult::Ok)
      break;
    Names.push_back(FieldText(record.Name));
    View.ProgressStep();
    result = Table.GetNextRec();
  }
  View.ProgressEnd();
  if (Names.empty())
    return;
  const auto found = std::find(Names.begin(), Names.end(), nameToSelect);
  ChangeDoctorName(found == Names.end() ? 0 : static_cast<int>(found - Names.begin()));
}

void TDoctorList::ChangeDoctorName(int index) {
  if (index < 0 || index >= static_cast<int>(Names.size()))
    return;
  DoctorRecordType record;
  if (Table.GoToRecord(index + 1) != DbResult::Ok || Table.GetData(record, dbiREADLOCK) != DbResult::Ok)
    return;
  Selection = index;
  Shown = TDoctorEntry::FromRecord(record);
  ShownKey = record.Key;
}

std::string TDoctorList::Counter() const {
  if (Names.empty())
    return "0/0";
  return std::to_string(Selection + 1) + "/" + std::to_string(Names.size());
}

short TDoctorList::AddRecordToDatabase(const TDoctorEntry& entry, bool insert) {
  DoctorRecordType record = entry.ToRecord();
  return Table.AddDoctorRecord(record, insert ? 1 : 0);
}

short TDoctorList::RewriteShown(const TDoctorEntry& entry) {
  // The row to rewrite is the chosen doctor, wherever the cursor went since
  // and wherever other workstations moved him in the list.
  const short found = Table.Search(SearchEqual, KeyField, long{ShownKey});
  if (found == DbResult::NotFound)
    return DbResult::ChangedElsewhere;
  if (found != DbResult::Ok)
    return found;
  return AddRecordToDatabase(entry, false);
}

bool TDoctorList::TellChanged(const std::string& name) {
  DoctorRecordType stored;
  const bool gone = Table.Search(SearchEqual, KeyField, long{ShownKey}) != DbResult::Ok ||
                    Table.GetData(stored, dbiNOLOCK) != DbResult::Ok;
  Table.WinMsg(Texts.Format(gone ? DeletedText : ChangedText, {name}), Exclamation);
  DisplayDoctorTable(gone ? std::string() : FieldText(stored.Name));
  return gone;
}

void TDoctorList::CheckLocks() {
  if (LockLostTold || Table.VerifyLocks() != DbResult::LockLost)
    return;
  LockLostTold = true;
  Table.WinMsg(Texts.LoadStringA(LockLostText), Exclamation);
}

void TDoctorList::Edit(TDoctorEntry entry, bool insert) {
  const TDoctorEntry before = entry;
  while (View.EditDoctor(entry)) {
    if (!insert && entry == before)
      return;
    CheckLocks();
    const short result = insert ? AddRecordToDatabase(entry, true) : RewriteShown(entry);
    if (result == DbResult::DuplicateKey) {
      Texts.MessageBoxText(Texts.Format(NameTakenText, {entry.Name}), 0, TMessageIcon::Warning);
      continue;
    }
    if (result == DbResult::ChangedElsewhere) {
      // The input dialog opens again with the values typed: over the doctor
      // as stored now, or as a new doctor when it is gone.
      insert = TellChanged(before.Name);
      continue;
    }
    if (result != DbResult::Ok) {
      // The engine has told the user why.
      WriteFailed = true;
      return;
    }
    if (!insert && entry.Name == before.Name)
      Shown = entry;
    else
      DisplayDoctorTable(entry.Name);
    return;
  }
}

void TDoctorList::AddNewDoctor() {
  CheckLocks();
  if (static_cast<int>(Names.size()) >= MaxDoctors) {
    Texts.MessageBoxText(Texts.Format(TooManyText, {std::to_string(MaxDoctors)}), WarningCaption,
                         TMessageIcon::Warning);
    return;
  }
  Edit({}, true);
}

void TDoctorList::ModifyDoctor() {
  if (Selection < 0)
    return;
  CheckLocks();
  TDoctorEntry entry = Shown;
  entry.Name = Names[static_cast<std::size_t>(Selection)];
  Edit(entry, false);
}

void TDoctorList::DeleteDoctor() {
  if (Selection < 0)
    return;
  CheckLocks();
  if (Table.WinMsg(Texts.LoadStringA(ConfirmDeleteText), Question | YesNo | SecondButtonDefault, QuestionCaption) !=
      IDYES)
    return;
  short result = Table.Search(SearchEqual, KeyField, long{ShownKey});
  if (result == DbResult::NotFound) {
    // Deleted elsewhere already: the list shows the doctors as they are.
    DisplayDoctorTable("");
    return;
  }
  if (result == DbResult::Ok)
    result = Table.DeleteRec();
  if (result == DbResult::ChangedElsewhere) {
    // Changed since it was shown: it stays, shown as stored now.
    const std::string name = Names[static_cast<std::size_t>(Selection)];
    Table.WinMsg(Texts.Format(NotDeletedText, {name}), Exclamation);
    DisplayDoctorTable(name);
    return;
  }
  if (result != DbResult::Ok) {
    WriteFailed = true;
    return;
  }
  Names.erase(Names.begin() + Selection);
  Selection = -1;
  Shown = {};
  Table.GoTop(1);
  ChangeDoctorName(0);
}
