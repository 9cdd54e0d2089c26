/*
 * Gives a program's table calls a database engine: most calls return a short result code, and
 * Report shows each failure that is not silent in a message box through Messages, or on standard
 * error without them. OpenDB picks the store for the folder, a server store for a server folder
 * and otherwise the shared TDatabase, and later table, transaction and lock calls all go through
 * that store. GetTable and CreateTable open one table at a time, check its structure against a
 * known schema, qualify its name and take its lock set, and CloseTableQuietly undoes every one of
 * these steps. Changes are noticed by comparing the store's data version and local change count
 * with the values last seen, at idle calls or when a socket notifier on the store's notice
 * descriptor fires.
 */
#include "platform/dbkit/Engine.h"

#include "common/Utf8.h"
#include "platform/basekit/Message.h"
#include "platform/dbkit/ConnectionName.h"
#include "platform/dbkit/Database.h"
#include "platform/dbkit/DateColumns.h"
#include "platform/dbkit/EngineState.h"
#include "platform/dbkit/LogFile.h"
#include "platform/dbkit/NameCollation.h"
#include "platform/dbkit/ServerConnection.h"
#include "platform/dbkit/ServerStore.h"
#include "platform/dbkit/TableSchema.h"
#include "platform/framework/IntlSettings.h"
#include "platform/framework/Paths.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The byte limit SetFolder and SetTableName cut the folder and table names to.
constexpr std::size_t PathSize = 260;

// Lowercase hexadecimal of the value taken as unsigned, without leading zeros: 26 gives "1a" and
// -1 gives "ffffffff", which is eight digits and fits the buffer with its terminator.
std::string Hex(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%x", static_cast<unsigned>(value));
  return buffer;
}

}  // namespace

// The date, separator and time pictures start from the system's international settings;
// SetDatePicture and SetTimePicture replace them later.
TEngine::TEngine() : State(std::make_unique<TState>()) {
  const TIntlSettings intl = TIntlSettings::Read();
  DatePicture = intl.DatePicture;
  DateSeparator = intl.DateSeparator;
  TimePicture = intl.TimePicture;
}

// The notice watch goes first, so its handler, which captures this, is disabled before the engine
// is torn down; the table is closed while the database is still held, because CloseTableQuietly
// releases the table through it.
TEngine::~TEngine() {
  NoticeWatch.reset();
  CloseTableQuietly();
  Database.reset();
}

void TEngine::SetFolder(std::string_view folder) { Folder = std::string(Utf8::Truncate(folder, PathSize)); }

// A name without a dot gets ".db", so "meet" becomes "meet.db" while "meet.old" stays as given; an
// empty name stays empty, and OpenTable then refuses it.
void TEngine::SetTableName(std::string_view name) {
  TableName = std::string(Utf8::Truncate(name, PathSize));
  if (!TableName.empty() && TableName.find('.') == std::string::npos)
    TableName += ".db";
}

void TEngine::SetDatePicture(std::string_view picture) {
  DatePicture = std::string(Utf8::Truncate(picture, TIntlSettings::PictureSize));
}

void TEngine::SetTimePicture(std::string_view picture) {
  TimePicture = std::string(Utf8::Truncate(picture, TIntlSettings::PictureSize));
}

// --- Reporting

std::string TEngine::Subject() const { return TableName.empty() ? Folder : TableName; }

// A zero code is success and comes back without a box, as does a silent code unless showAlways is
// set; the code is always returned, so callers can write return Report(...).
short TEngine::Report(const TDbError& error, bool showAlways) {
  if (!error.Code || (!showAlways && DbResult::IsSilent(error.Code)))
    return error.Code;
  const std::string meaning =
      Meaning(DbResult::TextNumber(error.Code), error.File.empty() ? Subject() : error.File);
  // The database-engine error box of the system: meaning, category and
  // code, and SQLite's own words on the second line.
  const std::string text = "        ERROR - " + meaning + "  Cat:Code [" + Hex(DbResult::Category(error.Code)) +
                           "h:" + Hex(DbResult::CodeInCategory(error.Code)) + "h]\r\n                " +
                           error.Detail;
  // A command given up when the server did not answer is told once; its
  // other calls, refused at once, say nothing more.
  TWaitPolicy::Tell(Messages ? Messages->GetWaitPolicy().get() : nullptr, error.Code == DbResult::ServerNoAnswer,
                    [&] { WinMsg(text, 16); });
  return error.Code;
}

// Without Messages the text is the number and subject, so 12 and "meet.db" give "#12 meet.db";
// otherwise the loaded string is formatted with the subject only when it holds "%1".
std::string TEngine::Meaning(int number, const std::string& subject) const {
  if (!Messages)
    return "#" + std::to_string(number) + " " + subject;
  const std::string meaning = Messages->LoadStringA(number);
  return meaning.find("%1") == std::string::npos ? meaning : Messages->Format(number, {subject});
}

// The flags are read as message-box style bits: 0xF0 picks the icon, 0x0F the buttons, 0x100 and
// 0x200 the default button. For example 0x124 gives Question, Yes/No and the second button as
// default. Report passes 16, which is Stop with Ok.
int TEngine::WinMsg(std::string_view text, int flags, int captionNumber) {
  TUserMessage message;
  message.Text = std::string(text);
  switch (flags & 0xF0) {
  case 0x10: message.Icon = TMessageIcon::Stop; break;
  case 0x20: message.Icon = TMessageIcon::Question; break;
  case 0x30: message.Icon = TMessageIcon::Warning; break;
  default: message.Icon = TMessageIcon::Information; break;
  }
  switch (flags & 0x0F) {
  case 1: message.Buttons = TMessageButtons::OkCancel; break;
  case 3: message.Buttons = TMessageButtons::YesNoCancel; break;
  case 4: message.Buttons = TMessageButtons::YesNo; break;
  case 5: message.Buttons = TMessageButtons::RetryCancel; break;
  default: message.Buttons = TMessageButtons::Ok; break;
  }
  message.DefaultButton = (flags & 0x200) ? 3 : (flags & 0x100) ? 2 : 1;
  const bool question = message.Buttons == TMessageButtons::YesNo || message.Buttons == TMessageButtons::YesNoCancel;
  // Without a caption number, a yes/no question takes caption string 2 and any other message takes
  // string 0.
  const int caption = captionNumber != 0 ? captionNumber : question ? 2 : 0;
  if (!Messages) {
    TStandardErrorSink sink;
    message.Caption = "Halvetra";
    return sink.Show(message);
  }
  message.Caption = Messages->LoadStringA(caption);
  return Messages->GetSink().Show(message);
}

// --- The engine and the database

TServerSettings TEngine::GetServer() const {
  // Settings given to DbInit win; otherwise the file in the working folder is read again on each
  // call.
  return Server ? *Server : TServerSettings::Read(".\\Halvetra.ini");
}

// The first argument is not used, and the settings are read only once. SQLite numbers its versions
// as major times 1,000,000 plus minor times 1,000 plus patch, so 3037000 is 3.37.0.
short TEngine::DbInit(std::string_view, std::string_view settingsFile) {
  if (!Server && !settingsFile.empty())
    Server = TServerSettings::Read(settingsFile);
  // The tables are STRICT tables, which SQLite knows from 3.37 on.
  if (sqlite3_libversion_number() < 3037000)
    return Report({DbResult::IoError, std::string("SQLite 3.37 or newer is needed; this is ") + sqlite3_libversion()});
  if (const int result = sqlite3_initialize(); result != SQLITE_OK)
    return Report({DbResult::OutOfMemory, sqlite3_errstr(result)});
  return DbResult::Ok;
}

// The same as CloseDb without the caller's handle.
short TEngine::DbExit() {
  CloseTableQuietly();
  Database.reset();
  DatabaseHandle = 0;
  return DbResult::Ok;
}

// A second call keeps the open store and gives the same handle, which is always 1 while a store is
// open. A folder that Paths cannot turn into a native path is reported as NoSuchTable, and a
// failed open is shown even when its code is silent.
short TEngine::OpenDB(std::uint32_t& database) {
  if (Database) {
    database = DatabaseHandle;
    return DbResult::Ok;
  }
  TDbError error;
  if (ServerFolder::IsServerFolder(Folder)) {
    const std::shared_ptr<TWaitPolicy> policy = Messages ? Messages->GetWaitPolicy() : nullptr;
    std::shared_ptr<TServerStore> store = TServerStore::Open(GetServer(), Folder, error, policy);
    if (store)
      store->UseWaitPolicy(policy);
    Database = std::move(store);
  } else {
    std::string reason;
    const auto folder = Paths::ToNative(Folder, &reason);
    if (!folder)
      return Report({DbResult::NoSuchTable, reason});
    Database = TDatabase::Open(*folder, error);
  }
  if (!Database)
    return Report(error, true);
  DatabaseHandle = 1;
  database = DatabaseHandle;
  return DbResult::Ok;
}

short TEngine::CloseDb(std::uint32_t& database) {
  CloseTableQuietly();
  Database.reset();
  DatabaseHandle = 0;
  database = 0;
  return DbResult::Ok;
}

// Needs an open database: Database is not checked here.
std::string TEngine::TablePath() const { return Database->TableLocation(TableName); }

bool TEngine::TableExists() const { return Database && Database->TableExists(TableName); }

short TEngine::GetTable(std::uint32_t& cursor) { return OpenTable(cursor, false, -1, {}); }

short TEngine::CreateTable(std::uint32_t& cursor, short kind, std::string_view languageDriver) {
  return OpenTable(cursor, true, kind, languageDriver);
}

// Any open table is closed first, so an engine holds at most one. GetTable passes kind -1, which
// is ignored because create is false.
short TEngine::OpenTable(std::uint32_t& cursor, bool create, short kind, std::string_view driver) {
  if (!Database)
    return Report({DbResult::NotOpen, "OpenDB comes before the table."});
  CloseTableQuietly();
  if (TableName.empty() || TableName.find('/') != std::string::npos)
    return Report({DbResult::InvalidRequest, "The table name \"" + TableName + "\" is not a file name."});
  const TTableSchema* created = create ? TTableSchema::ForKind(kind) : nullptr;
  if (create && !created)
    return Report({DbResult::InvalidRequest, "There is no table kind " + std::to_string(kind) + "."});
  // An unknown driver (one named by an older database) takes the default:
  // the engine has one collation.
  const std::string collation(NameCollation::IsKnownDriver(driver) ? driver : NameCollation::DefaultDriver);
  TDbError error;
  State->Table = Database->OpenTable(TableName, created, collation, error);
  if (error)
    return Report(error, true);
  // A newly created table is checked as well, and every failure after the table was opened closes
  // it quietly, so its attachment is given back.
  if ((error = CheckStructure())) {
    CloseTableQuietly();
    return Report(error, true);
  }
  // Qualified needs the schema that CheckStructure has just set.
  State->Table.Name = Database->Qualified(State->Table, *Schema);
  ReadOnlyTable = !Database->TableWritable(State->Table);
  Locks = Database->Locks(State->Table, TableName, !ReadOnlyTable, error);
  if (error) {
    CloseTableQuietly();
    return Report(error, true);
  }
  // The cursor starts before the first row, in the schema's first order.
  State->Order = &Schema->Orders.front();
  State->Position = TPosition::Before();
  State->BookMark.reset();
  // Changes made before the table was opened do not count as new for the callback.
  NoteChangesSeen();
  CursorHandle = 1;
  cursor = CursorHandle;
  return DbResult::Ok;
}

// The checks run in order: kind, layout, collation, then required columns. Every missing required
// column is named in one message, as "A, B". Optional columns that are absent are only recorded in
// AbsentColumns, and Schema stays null unless every check passes.
TDbError TEngine::CheckStructure() {
  Schema = nullptr;
  TTableDescription description;
  if (TDbError error = Database->Describe(State->Table, description))
    return error;
  const TTableSchema* schema = TTableSchema::ForKindName(description.Kind);
  if (!schema)
    return {DbResult::WrongStructure, "The table's kind \"" + description.Kind + "\" is unknown."};
  if (description.Layout != std::to_string(TTableSchema::LayoutVersion))
    return {DbResult::WrongStructure, "The table's layout \"" + description.Layout +
                                          "\" is not the one this program reads (" +
                                          std::to_string(TTableSchema::LayoutVersion) + ")."};
  if (!NameCollation::IsKnownDriver(description.Collation))
    return {DbResult::WrongStructure, "The table's collation \"" + description.Collation + "\" is unknown."};
  const std::vector<std::string>& present = description.Columns;
  std::string missing;
  for (const std::string& column : schema->RequiredColumns())
    if (std::find(present.begin(), present.end(), column) == present.end())
      missing += (missing.empty() ? "" : ", ") + column;
  if (!missing.empty())
    return {DbResult::WrongStructure, "Fields missing in \"" + schema->KindName + "\": " + missing};
  State->AbsentColumns.clear();
  for (const TTableColumn& column : schema->OptionalColumns())
    if (std::find(present.begin(), present.end(), column.Name) == present.end())
      State->AbsentColumns.push_back(column.Name);
  Schema = schema;
  return {};
}

// Also works when nothing is open. Dropping the lock set can give up a lock of another user's
// kind, so NoteLockChange follows it and a read stamp taken before no longer matches.
void TEngine::CloseTableQuietly() {
  Locks.reset();
  if (Database)
    Database->NoteLockChange();
  if (Database && State->Table)
    Database->Release(State->Table);
  State->Table = {};
  State->Order = nullptr;
  State->Position = TPosition::Before();
  State->BookMark.reset();
  State->ValueColumns.clear();
  State->RowAsRead.reset();
  Schema = nullptr;
  CursorHandle = 0;
  ReadOnlyTable = false;
}

short TEngine::CloseTable(std::uint32_t& cursor) {
  CloseTableQuietly();
  cursor = 0;
  return DbResult::Ok;
}

short TEngine::GetTableKind() const { return Schema ? Schema->Kind : -1; }

// Returns 0 when a table is open, so callers write if (code = NeedTable()) return code.
short TEngine::NeedTable() {
  if (Schema && Database)
    return DbResult::Ok;
  return Report({DbResult::NotOpen, "GetTable or CreateTable comes first."});
}

// --- Transactions

std::shared_ptr<void> TEngine::HoldForReading() {
  // The scope lasts as long as the caller keeps the returned pointer; with no table open it is
  // null and nothing is held.
  if (!Database || !Schema)
    return nullptr;
  return std::make_shared<TStore::TReadScope>(*Database, State->Table);
}

std::uint64_t TEngine::ReadStamp() const {
  return Database && Schema ? Database->ReadStamp(State->Table) : 0;
}

std::uint64_t TEngine::RoundTrips() const { return Database ? Database->RoundTrips() : 0; }

std::uint64_t TEngine::ServerConnects() const { return Database ? Database->ServerConnects() : 0; }

short TEngine::BeginTransaction() { return BeginTransaction({}); }

// Silent codes pass here without a box; WasSaved and CommitTransaction show every failure.
short TEngine::BeginTransaction(std::string_view saveIdentity) {
  if (!Database)
    return Report({DbResult::NotOpen, "OpenDB comes first."});
  return Report(Database->BeginTransaction(saveIdentity));
}

short TEngine::WasSaved(std::string_view saveIdentity, bool& saved) {
  // Set first, so it is false after any failure.
  saved = false;
  if (!Database)
    return Report({DbResult::NotOpen, "OpenDB comes first."});
  return Report(Database->WasSaved(saveIdentity, saved), true);
}

short TEngine::CommitTransaction() {
  if (!Database)
    return Report({DbResult::NotOpen, "OpenDB comes first."});
  return Report(Database->CommitTransaction(), true);
}

short TEngine::RollbackTransaction() {
  if (!Database)
    return Report({DbResult::NotOpen, "OpenDB comes first."});
  // Always Ok: a rollback reports no error.
  Database->RollbackTransaction();
  return DbResult::Ok;
}

// --- Locks

short TEngine::LockTable(short) {
  if (const short code = NeedTable())
    return code;
  if (ReadOnlyTable)
    return Report({DbResult::ReadOnly, TablePath()}, true);
  Database->NoteLockChange();
  return LockAnswer(Locks->LockTable());
}

// Works without an open table and always answers Ok.
short TEngine::UnLockTable(short) {
  if (Locks)
    Locks->UnlockTable();
  if (Database)
    Database->NoteLockChange();
  return DbResult::Ok;
}

short TEngine::LockRecord(short) {
  std::int64_t key = 0;
  // NeedRow gives the key of the current row, which is the row that gets locked.
  if (const short code = NeedRow(key))
    return code;
  if (ReadOnlyTable)
    return Report({DbResult::ReadOnly, TablePath()}, true);
  Database->NoteLockChange();
  return LockAnswer(Locks->LockRow(key));
}

short TEngine::UnLockRecord() {
  if (Locks)
    Locks->UnlockRows();
  if (Database)
    Database->NoteLockChange();
  return DbResult::Ok;
}

short TEngine::VerifyLocks() {
  if (!Locks)
    return DbResult::Ok;
  return LockAnswer(Locks->Verify());
}

// The lock outcomes a caller expects come back without a box. Any other code is shown with the
// lock set's last failure only when that failure has the same code; otherwise the code is returned
// without a message.
short TEngine::LockAnswer(short code) {
  switch (code) {
  case DbResult::Ok:
  case DbResult::RecordLocked:
  case DbResult::TableLocked:
  case DbResult::TableInUse:
  case DbResult::LockLost:
    return code;
  default: {
    const TDbError failure = Locks ? Locks->LastFailure() : TDbError{};
    return failure.Code == code ? Report(failure, true) : code;
  }
  }
}

// --- Dates and times

short TEngine::SetDate(long& value, std::string_view dateText) const {
  const auto date = DateColumns::DateValue(dateText, DatePicture);
  if (!date)
    return DbResult::InvalidDate;
  value = *date;
  return DbResult::Ok;
}

short TEngine::SetTime(long& value, std::string_view timeText) const {
  const auto time = DateColumns::TimeValue(timeText, TimePicture);
  if (!time)
    return DbResult::InvalidDate;
  value = *time;
  return DbResult::Ok;
}

// The letter is read against the picture it is given, so 'M' is the month in a date and the minute
// in a time.
int TEngine::GetYear(std::string_view dateText) const { return DateColumns::Part(dateText, DatePicture, 'Y'); }
int TEngine::GetMonth(std::string_view dateText) const { return DateColumns::Part(dateText, DatePicture, 'M'); }
int TEngine::GetDay(std::string_view dateText) const { return DateColumns::Part(dateText, DatePicture, 'D'); }
int TEngine::GetHour(std::string_view timeText) const { return DateColumns::Part(timeText, TimePicture, 'H'); }
int TEngine::GetMinute(std::string_view timeText) const { return DateColumns::Part(timeText, TimePicture, 'M'); }
int TEngine::GetSecond(std::string_view timeText) const { return DateColumns::Part(timeText, TimePicture, 'S'); }

// --- The rest

short TEngine::GetLanguageDriverList(std::vector<std::string>& entries) {
  entries = NameCollation::DriverList();
  return DbResult::Ok;
}

short TEngine::GetNetDir(std::string& folder) {
  folder.clear();
  TDbError error;
  const TServerSettings server = GetServer();
  // The connection is opened only to learn whether the server answers; on success the folder is
  // the server folder prefix.
  if (!TServerConnection::Open(server, error, Messages ? Messages->GetWaitPolicy() : nullptr)) {
    // No table or folder is chosen yet: the message names the server as
    // the settings reach it.
    error.File = ConnectionName(server);
    return Report(error, true);
  }
  folder = ServerFolder::Prefix;
  return DbResult::Ok;
}

short TEngine::WriteLogFile(std::string_view line) {
  std::string reason;
  // A folder on the database server has no file beside its tables: each
  // workstation keeps its log in its working folder.
  const bool here = Folder.empty() || ServerFolder::IsServerFolder(Folder);
  const auto folder = Paths::ToNative(here ? std::string(".") : Folder, &reason);
  if (!folder)
    return Report({DbResult::IoError, reason}, true);
  return Report(LogFile::Append(std::filesystem::path(*folder) / std::string(LogFile::Name), line), true);
}

short TEngine::RegisterCallBack(short kind, TCallback callback) {
  // Only the table-changed kind is accepted; a new callback replaces the old one, and WatchNotices
  // then starts or stops the notifier to match.
  if (kind != CallbackTableChanged)
    return Report({DbResult::InvalidRequest, "No change notice of kind " + std::to_string(kind) + "."});
  TableChanged = std::move(callback);
  WatchNotices();
  return DbResult::Ok;
}

short TEngine::UnregisterCallBack(short kind) {
  // An unknown kind is ignored and still answers Ok.
  if (kind == CallbackTableChanged)
    TableChanged = nullptr;
  WatchNotices();
  return DbResult::Ok;
}

short TEngine::CheckRefresh() {
  if (!Schema || !Database)
    return DbResult::Ok;
  // The position is brought up to date, and the current counts are then marked as seen, so the
  // next idle call does not raise the callback for the same changes.
  SyncPosition();
  NoteChangesSeen();
  return DbResult::Ok;
}

void TEngine::NoteChangesSeen() {
  State->SeenDataVersion = Database->DataVersion(State->Table);
  State->SeenLocalChanges = Database->LocalChanges(State->Table);
}

// A change this engine made is counted for the other engines of the process, but not for itself.
// With the count at 5 and seen at 5, both become 6 and no callback follows. If seen was 4, because
// another engine's change was still unseen, it stays 4, so that change is still noticed.
void TEngine::NoteOwnChange() {
  const std::uint64_t seen = Database->LocalChanges(State->Table);
  Database->NoteLocalChange(State->Table);
  if (State->SeenLocalChanges == seen)
    State->SeenLocalChanges = seen + 1;
}

// The watch is checked again after noticing, because the descriptor follows the callback and the
// store.
short TEngine::SaveBufferToDiskWhenIdle() {
  const short result = NoticeChanges();
  WatchNotices();
  return result;
}

// The notifier can be replaced from inside its own activated handler, through
// SaveBufferToDiskWhenIdle and WatchNotices. It is therefore disabled at once and deleted only
// when the event loop comes back.
void TEngine::TLaterDelete::operator()(QSocketNotifier* notifier) const {
  notifier->setEnabled(false);
  notifier->deleteLater();
}

void TEngine::WatchNotices() {
  // -1 when there is no callback or no store; a negative descriptor leaves nothing to watch.
  const int descriptor = TableChanged && Database ? Database->NoticeDescriptor() : -1;
  // A watch on the same descriptor is kept, so repeated idle calls do not rebuild it.
  if (NoticeWatch && NoticeWatch->socket() == descriptor)
    return;
  NoticeWatch.reset();
  // Without an event loop the idle calls are the only look.
  if (descriptor < 0 || !QCoreApplication::instance())
    return;
  // The notifier is its own context for the connection, so the handler goes away with it.
  NoticeWatch.reset(new QSocketNotifier(descriptor, QSocketNotifier::Read));
  QObject::connect(NoticeWatch.get(), &QSocketNotifier::activated, NoticeWatch.get(),
                   [this] { SaveBufferToDiskWhenIdle(); });
}

short TEngine::NoticeChanges() {
  // Every save is on the disk already when it returns; what is left for an
  // idle moment is to notice the changes other users made.
  if (!Schema || !Database)
    return DbResult::Ok;
  // A change counts when either the store's data version or its local change count differs from
  // the value last seen.
  const bool changed = Database->DataVersion(State->Table) != State->SeenDataVersion ||
                       Database->LocalChanges(State->Table) != State->SeenLocalChanges;
  if (!changed)
    return DbResult::Ok;
  if (TableChanged)
    TableChanged(CallbackTableChanged);
  // Noticed once, whether or not the callback refreshed.
  NoteChangesSeen();
  return DbResult::Ok;
}
