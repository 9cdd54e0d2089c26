#pragma once

// TEngine: one table of the patient database, reached through SQLite. A
// class derives from it (the patient sheet, the doctors dialog) or makes
// one per table. Every operation answers 0 or a code of DbResult; the codes
// the callers handle themselves (start and end of the table, not found,
// duplicate key, held by another user) come silently, every other failure
// also shows the engine's error box through WinMsg.
//
// Use: set the folder, the table file's name and the text object; then
// DbInit, OpenDB, GetTable (or CreateTable), ..., CloseTable, CloseDb,
// DbExit.
//
// The cursor stands on a row or on the gap before the first row, after the
// last row, or where a deleted row was. AtBOF and AtEOF say that no row
// lies before or after it. A move that finds no row leaves the cursor on
// the gap at that end (so a previous-row move answering 8705 followed by a
// next-row move answering 8706 means the table is empty). An insert puts
// the cursor on the new row, a delete on the gap where the row was. The
// cursor and the bookmark follow a row, not a position, so inserts and
// deletes elsewhere (also by other users) do not move them.

#include "platform/dbkit/Records.h"
#include "platform/dbkit/ResultCodes.h"
#include "platform/dbkit/ServerSettings.h"
#include "platform/dbkit/LockSet.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class QSocketNotifier;
class TMessage;
class TStore;
class TRowNavigator;
struct TPosition;
class TStatement;
struct TTableSchema;
class TRowValues;
class TStatement;
struct TColumnValues;
struct TWriteMark;

// The lock a read asks for: none, or that no other user holds the row or
// the table (the read itself keeps no lock; LockRecord does).
enum DBILockType : short { dbiNOLOCK = 0, dbiWRITELOCK = 1, dbiREADLOCK = 2 };

// The conditions of TEngine::Search.
enum DBISearchCond : short { SearchEqual = 0, SearchGreaterOrEqual = 2 };

// A value given to TEngine::Search or TEngine::WriteRecordField: a number
// (keys; dates and times as SetDate and SetTime make them) or a text.
using TFieldValue = std::variant<std::monostate, long, std::string>;

class TEngine {
public:
  // The kind of change notice that RegisterCallBack takes: the table changed.
  static constexpr short CallbackTableChanged = 18;
  using TCallback = std::function<int(short kind)>;

  // The date and time pictures start as the user's settings give them
  // (win.ini [Intl] in the working folder, else "YYYY.MM.DD." and "HH:MM:SS").
  TEngine();
  virtual ~TEngine();
  TEngine(const TEngine&) = delete;
  TEngine& operator=(const TEngine&) = delete;

  // --- Set before use
  void SetFolder(std::string_view folder);  // up to 260 characters; backslashes allowed
  const std::string& GetFolder() const { return Folder; }
  void SetTableName(std::string_view name);  // "names.db"; ".db" is added when missing
  const std::string& GetTableName() const { return TableName; }
  void SetMessages(TMessage* messages) { Messages = messages; }
  TMessage* GetMessages() const { return Messages; }
  void SetDatePicture(std::string_view picture);  // 20 characters are kept
  const std::string& GetDatePicture() const { return DatePicture; }
  void SetDateSeparator(char separator) { DateSeparator = separator; }
  char GetDateSeparator() const { return DateSeparator; }
  void SetTimePicture(std::string_view picture);
  const std::string& GetTimePicture() const { return TimePicture; }
  // The database server of the network mode: a folder "server:<name>"
  // (ServerFolder) is a folder there, any other folder is a folder of
  // table files on this computer.
  // Every engine the program makes is given the server its settings name
  // (set here, or the settings file DbInit names). Only an engine made
  // without the program's settings (a tool, a test) falls back to the
  // section [Server] of the settings file in the working folder.
  void SetServer(const TServerSettings& server) { Server = server; }
  TServerSettings GetServer() const;
  // The window that owns the engine's boxes; the program's message sink
  // places them.
  void SetEngineHWND(std::uintptr_t owner) { Owner = owner; }
  std::uintptr_t GetEngineHWND() const { return Owner; }

  // --- The engine, the database of the folder, the table
  // SQLite keeps no private folder: DbInit checks that the SQLite library
  // is one the tables need, and takes the database server's settings from
  // the settings file when one is named.
  short DbInit(std::string_view privateFolder, std::string_view settingsFile);
  short DbExit();
  // The database of the folder; `database` becomes its handle (0 = closed).
  short OpenDB(std::uint32_t& database);
  short CloseDb(std::uint32_t& database);
  // Opens the table file named by the table name; `cursor` becomes its handle.
  short GetTable(std::uint32_t& cursor);
  // Makes a new, empty table of a kind (TableKind) and opens it. An
  // existing file is never replaced. The language driver is the name after
  // the comma of a GetLanguageDriverList entry; empty means the default.
  short CreateTable(std::uint32_t& cursor, short kind, std::string_view languageDriver);
  short CloseTable(std::uint32_t& cursor);
  // Whether the folder holds the table named by the table name: its file,
  // or its table on the database server. OpenDB comes first.
  bool TableExists() const;
  bool IsDatabaseOpen() const { return Database != nullptr; }
  bool IsTableOpen() const { return Schema != nullptr; }
  // The kind of the open table, or -1.
  short GetTableKind() const;
  // The order of the rows: "" the primary order, or a secondary index
  // named by its field ("Field2", "Field7").
  short SetIndex(std::string_view indexName);

  // --- A save that spans tables: every write of every engine of the same
  // folder between Begin and Commit is kept together or not at all. Open
  // the tables of a save before it begins: a table opened during the save,
  // or beyond the ten that one connection attaches, cannot join it; its
  // write fails, and so does the commit.
  short BeginTransaction();
  // A save with the identity the workstation made for it: when the link
  // breaks as it is committed, the store finds out whether it was kept
  // (CommitTransaction then answers 0, or DbResult::SaveOutcomeUnknown
  // when the server cannot be asked), and WasSaved tells it later.
  short BeginTransaction(std::string_view saveIdentity);
  short CommitTransaction();
  short RollbackTransaction();
  short WasSaved(std::string_view saveIdentity, bool& saved);

  // --- A walk over many rows (a listing) read under one shared lock of the
  // table's file instead of one per step; other users cannot write the table
  // while the returned holder lives, so keep it to the walk. Nothing is held
  // while a transaction is open.
  std::shared_ptr<void> HoldForReading();
  // The same number while a hold lasts unbroken and nothing the engine
  // read can have changed (TStore::ReadStamp); 0 outside a hold. What was
  // read at once under one stamp answers later reads of the same stamp.
  std::uint64_t ReadStamp() const;
  // The round trips the engine's store made to the database server so far
  // (shared by the engines of one server folder); 0 on a local folder.
  std::uint64_t RoundTrips() const;
  // The attempts its store made to open the session with the database
  // server so far (the first one included); 0 on a local folder.
  std::uint64_t ServerConnects() const;

  // --- Locks another user sees (lock type 1 is the only one the system uses)
  short LockTable(short lockType = dbiWRITELOCK);
  short UnLockTable(short lockType = dbiWRITELOCK);
  short LockRecord(short lockType = dbiWRITELOCK);  // the row under the cursor
  short UnLockRecord();  // every row this engine locked
  // Whether the locks this engine took are still its own: Ok, or LockLost
  // (silently, for the caller to tell) when the link to the database
  // server broke and another workstation took one of them meanwhile. A
  // server that went away is reached again first, and the engine's locks
  // taken again; when it cannot be reached, its failure is shown and
  // answered.
  short VerifyLocks();

  // --- Moving (row numbers count from 1)
  short GoTop(short fetch = 1);
  short GoBottom(short fetch = 1);
  short GetNextRec();
  short GetPrevRec();
  bool AtBOF();
  bool AtEOF();
  short GoToRecord(long number);
  short GetRecordIndex(long& number);
  short GetNumberOfRecords(long& count);
  // Remembers the cursor; SetToBookMark(1) goes back there, SetToBookMark(0)
  // only forgets it.
  short GetBookMark();
  short SetToBookMark(int goBack);
  // Up to three fields and values (a field number of 0 ends the list). Text
  // keys compare without trailing blanks and without case. SearchGreaterOrEqual
  // needs the leading fields of the active order. 0 puts the cursor on the
  // first match; 8710 leaves it where it was.
  short Search(DBISearchCond condition, short field1, const TFieldValue& value1, short field2 = 0,
               const TFieldValue& value2 = {}, short field3 = 0, const TFieldValue& value3 = {});

  // --- Records of the row under the cursor
  short GetData(PatientRecordType& record, short lockType = dbiNOLOCK);
  short GetData(MeetRecordType& record, short lockType = dbiNOLOCK);
  short GetData(DoctorRecordType& record, short lockType = dbiNOLOCK);
  // insert 1 adds a row and puts the new key into the record; insert 0
  // rewrites the row under the cursor (the record's key is not used).
  // A read with a lock test (1 or 2) keeps the row as it was read; a change
  // of that row (a rewrite, WriteRecordField, SaveBlob, DeleteRec) is then
  // written only while the stored row is still that one, and otherwise
  // refused with ChangedElsewhere: no edit overwrites a change it did not
  // see. While the engine holds the row's lock a later read keeps the row
  // first read, the one the edit began from; the engine's own changes
  // count as seen.
  short AddPatientRecord(PatientRecordType& record, int insert);
  short AddMeetRecord(MeetRecordType& record, int insert);
  short AddDoctorRecord(DoctorRecordType& record, int insert);
  // Every examination of a patient in the active order, read in one
  // statement, so that a view of a long history asks the server once. On a
  // refusal (a lock, a damaged row) the rows before it come back with its
  // code. The cursor stays where it is.
  short GetMeetRecords(long patientKey, std::vector<MeetRecordType>& records, short lockType = dbiNOLOCK);
  // Finds the examination of the record's patient key, date and time, puts
  // the cursor on it and fills the whole record.
  short GetMeetRecordWithKey(MeetRecordType& record);
  short DeleteRec();
  // One field of the row under the cursor, numbered as Search numbers them.
  short WriteRecordField(const TFieldValue& value, short field);
  // Brings a table of an older layout to the current one: the optional
  // fields it lacks (TTableColumn::Optional) are added, its rows keep
  // their values and take the empty one. A table that cannot be written
  // is left as it is (0): it is read as it stands.
  short AddMissingFields();

  // --- Test rows, keyed by the meet key. A spirometric row holds `count`
  // actual, reference and residual-SD values (the table's count) and a curve.
  // A row with a curve length (or rhinomanometry length) of 0 is not written.
  // `measured` is kept as it is given (empty: nothing).
  short AddSpiroRecord(std::span<const float> actual, std::span<const float> reference, std::span<const float> rsd,
                       short count, std::span<const float> curve, long curveLength, long meetKey, int insert,
                       std::string_view measured = {});
  // The curve is read into `curve`; a stored curve longer than it is refused
  // (CurveTooLong) rather than cut. `measured`, when given, takes what the
  // row keeps of it (empty for a row of an older layout).
  short GetSpiroRec(std::span<float> actual, std::span<float> reference, std::span<float> rsd, short count,
                    std::span<float> curve, long& curveLength, short lockType = dbiNOLOCK,
                    std::string* measured = nullptr);
  short GetSpiroRecOnlyData(std::span<float> actual, std::span<float> reference, short count,
                            short lockType = dbiNOLOCK);
  // The actual and reference values of the rows of many meet keys, in one
  // statement (a few for more keys than one statement binds), so that a
  // view of a patient's history asks the server once per table; `take`
  // gets each row found, keys without a row are left out. On a refusal
  // (a lock) the call stops with its code. `measured` is the row's moment
  // and room as stored beside its values (empty where the table's layout
  // has none).
  using TSpiroValuesTaker = std::function<void(std::int32_t meetKey, std::span<const float> actual,
                                               std::span<const float> reference, std::string_view measured)>;
  short GetSpiroValues(std::span<const std::int32_t> meetKeys, short count, const TSpiroValuesTaker& take,
                       short lockType = dbiNOLOCK);
  // What the rows of many meet keys of a test table (a spirometric kind's,
  // the audiograms', the rhinomanometries') keep of when they were
  // measured (`measured` as stored; empty where the row keeps none), read
  // as GetSpiroValues reads, without the values and the curves: a list
  // that names each test by its moment reads its table once. A table of an
  // older layout keeps none: `take` is never called.
  using TMomentTaker = std::function<void(std::int32_t meetKey, std::string_view measured)>;
  short GetMoments(std::span<const std::int32_t> meetKeys, const TMomentTaker& take, short lockType = dbiNOLOCK);
  short AddAudioRecord(std::span<const int> firstThresholds, std::span<const int> secondThresholds,
                       std::span<const bool> firstFlags, std::span<const bool> secondFlags, short count, long meetKey,
                       int insert, std::string_view measured = {});
  short GetAudioRec(std::span<int> firstThresholds, std::span<int> secondThresholds, std::span<bool> firstFlags,
                    std::span<bool> secondFlags, short count, short lockType = dbiNOLOCK,
                    std::string* measured = nullptr);
  short AddRhinoRecord(std::span<const float> data, long length, long meetKey, int insert,
                       std::string_view measured = {});
  // The engine hands back the row's array in `data`; `measured` as for a
  // spirometric row.
  short GetRhinoRec(std::vector<float>& data, long& length, short lockType = dbiNOLOCK,
                    std::string* measured = nullptr);

  // --- The memo of the row: the patient's note in names.db, the curve
  // (bytes) of a test row.
  short GetBlob(std::string& blob, short lockType = dbiNOLOCK);
  short SaveBlob(std::string_view blob);
  short GetBlobSize(long& bytes, short lockType = dbiNOLOCK);

  // --- Dates and times in the engine's pictures. SetDate gives the value
  // YYYYMMDD (Search takes it for a date field), SetTime HHMMSS; no calendar
  // check is made (a 31st of February is kept as written). The parts of a
  // text that the picture does not read are -1.
  short SetDate(long& value, std::string_view dateText) const;
  short SetTime(long& value, std::string_view timeText) const;
  int GetYear(std::string_view dateText) const;
  int GetMonth(std::string_view dateText) const;
  int GetDay(std::string_view dateText) const;
  int GetHour(std::string_view timeText) const;
  int GetMinute(std::string_view timeText) const;
  int GetSecond(std::string_view timeText) const;

  // --- The rest
  // Entries "description,name" of the collations CreateTable takes.
  short GetLanguageDriverList(std::vector<std::string>& entries);
  // The network folder of the engine: "server:", the database server's
  // folders, once the server answered; its failure (not reachable,
  // refused, no database) reported otherwise.
  short GetNetDir(std::string& folder);
  // A message box in the system's style: flags 16 stop, 48 exclamation,
  // 64 information, plus 4 Yes/No and 256 for the second button as default.
  // Answers the button chosen (IDOK, IDYES, IDNO ...). The caption is the
  // language text given, or text 0 (text 2 for a question) when it is 0.
  int WinMsg(std::string_view text, int flags, int captionNumber = 0);
  // The engine's error box for a failure that the caller tells itself (a
  // result the engine answers silently, or one of the caller's own).
  short ShowError(const TDbError& error) { return Report(error, true); }
  // Appends one line (time, workstation, the text) to "halvetra.log" in the
  // engine's folder and flushes it to disk.
  short WriteLogFile(std::string_view line);
  // The change notice: SaveBufferToDiskWhenIdle, which the program calls
  // when idle, looks for changes that another user or another engine made
  // to the table and calls the callback with CallbackTableChanged;
  // CheckRefresh brings the cursor up to date with them. On the database
  // server another workstation's notice is looked at as soon as it arrives
  // (the event loop watches the connection while a callback is registered).
  short RegisterCallBack(short kind, TCallback callback);
  short UnregisterCallBack(short kind);
  short CheckRefresh();
  short SaveBufferToDiskWhenIdle();

private:
  struct TState;  // the open table and the cursor (EngineState.h)

  // Shows the error box unless the code is one the callers handle (or
  // `showAlways`), and answers the code.
  short Report(const TDbError& error, bool showAlways = false);
  // The language text of that number, naming `subject` where it takes one.
  std::string Meaning(int number, const std::string& subject) const;
  std::string Subject() const;
  // Where the open table is, as the messages name it.
  std::string TablePath() const;
  short OpenTable(std::uint32_t& cursor, bool create, short kind, std::string_view driver);
  TDbError CheckStructure();
  void CloseTableQuietly();
  // Ok when a table is open (of the kind asked for), else the reported error.
  short NeedTable();
  short NeedKind(short kind, std::string_view operation);
  // Reports that an operation does not fit the open table's kind.
  short Refuse(std::string_view operation);
  // Ok for a spirometric table whose value count the call and its arrays match.
  short NeedSpirometric(short count, std::initializer_list<std::size_t> arraySizes);
  // The rows of many meet keys of a test table, each once, in statements
  // of at most some thousand keys under one read scope; `take` gets each
  // row found (the key in column 0, `columns` after it). A refused lock
  // test stops the read with its code.
  short ReadByMeetKeys(std::span<const std::int32_t> meetKeys, std::string_view columns, short lockType,
                       const std::function<void(std::int32_t meetKey, const TStatement& row)>& take);
  // Whether the open table keeps the test's moment (a layout from before it was kept does not).
  bool HasMeasured() const;
  // The change notice: every change made so far counts as seen; a write of
  // this engine is noted for the other engines but is no news to this one.
  void NoteChangesSeen();
  void NoteOwnChange();
  // Runs `statements` as one write of the open table under the lease of
  // the row it changes (the mark's key; 0: the table): committed whole or
  // not at all, a failure reported, a success noted for the other engines.
  short WriteUnderLease(const TWriteMark& write, const std::function<TDbError()>& statements);
  // A write outside a transaction is a save of its own, with an identity
  // (EngineWriteOutcome.cpp): when its commit's answer is lost and the
  // server cannot be asked then whether it kept it, the engine keeps the
  // write as unsettled, and its next write asks first. Nothing when the
  // write goes on; otherwise what it answers: the failure to ask, or Ok
  // when the earlier write was kept and is this very one (an insert's key
  // in `key`, the cursor on its row).
  std::string WriteIdentity() const;
  std::optional<short> SettleEarlierWrite(const TWriteMark& write, std::int64_t& key);
  void KeepUnsettledWrite(std::string identity, const TWriteMark& write, std::int64_t written, TRowValues stored);
  // Whether the unsettled write deletes the row of that key.
  bool UnsettledDeleteOf(std::int64_t key) const;
  // The answer of a lock call: another user's lock and success as they
  // are; a lock that could not be asked for (the server's link is down) is
  // reported as what it is, never as another user's.
  short LockAnswer(short code);

  // The cursor (EngineCursor.cpp).
  TRowNavigator Navigator() const;
  void SyncPosition();
  // Ok and the row's key when the cursor stands on a row, else the code of
  // where it stands.
  short NeedRow(std::int64_t& key);
  short Move(bool forward);
  // The row next to the cursor in a direction, or nothing at the end;
  // inside a read scope of a store that reads ahead, from rows fetched in
  // batches.
  std::optional<TPosition> Neighbour(bool forward, TDbError& error);
  // The row of a key fetched ahead with the rows that follow the cursor
  // (inside a read scope of a store that reads ahead), or nothing.
  std::optional<TStatement> FetchedRow(std::int64_t key, std::string_view columns);

  // Rows (EngineRecords.cpp). ReadCurrent reads the row under the cursor (or
  // the columns named, comma-separated)
  // after the lock test; WriteRow inserts a row (key: the caller's key, or
  // 0 for one the engine gives; the new key comes back) or rewrites the row
  // under the cursor, and leaves the cursor on it.
  short ReadCurrent(short lockType, TRowValues& row, std::string_view columns = "*");
  // The same, handing the statement standing on the row to `take`, which
  // reads the columns by their place in `columns`.
  short ReadCurrent(short lockType, std::string_view columns, const std::function<void(const TStatement&)>& take);
  short WriteRow(const TColumnValues& values, bool insert, std::int64_t& key);
  // A record of a kind read from the row under the cursor (fill decodes
  // the row), or written as a new row or over it (columns encodes it; the
  // key the row has comes back into the record's key member).
  template <typename TRecord, typename TFill>
  short ReadRecord(TRecord& record, short lockType, short kind, std::string_view what, TFill fill);
  // The row as read (EngineRowCheck.cpp): kept after a read with a lock
  // test, checked inside a write of that row (the columns it writes, each
  // unchanged or written as now stored; none: every column, for a delete),
  // and brought up to the engine's own write once it committed (read back
  // inside the write, kept after it).
  void KeepRowAsRead(short lockType, TRowValues&& row);
  TDbError CheckRowAsRead(std::int64_t key, const TColumnValues* written);
  TDbError ReadRowWritten(std::int64_t key, const TColumnValues& written, TRowValues& stored);
  void KeepRowWritten(std::int64_t key, const TRowValues& written);
  void ForgetRowAsRead(std::int64_t key);
  // The cursor stands where the row as read was, deleted since.
  bool RowAsReadIsGone() const;
  template <typename TRecord, typename TColumns>
  short AddRecord(TRecord& record, int insert, short kind, std::string_view what, std::int32_t TRecord::*key,
                  TColumns columns);

  std::unique_ptr<TState> State;

  std::string Folder;
  std::string TableName;
  TMessage* Messages = nullptr;
  std::string DatePicture;
  char DateSeparator = '.';
  std::string TimePicture;
  std::uintptr_t Owner = 0;

  std::optional<TServerSettings> Server;
  std::shared_ptr<TStore> Database;
  std::uint32_t DatabaseHandle = 0;
  const TTableSchema* Schema = nullptr;
  std::uint32_t CursorHandle = 0;
  bool ReadOnlyTable = false;
  std::unique_ptr<TLockSet> Locks;  // while a table is open
  TCallback TableChanged;
  // Watches the store's notice descriptor while TableChanged is set. The
  // callback may unregister itself from within the notifier's signal, so
  // the notifier is let go of through deleteLater.
  struct TLaterDelete {
    void operator()(QSocketNotifier* notifier) const;
  };
  std::unique_ptr<QSocketNotifier, TLaterDelete> NoticeWatch;
  // Watches the descriptor the store names now (none, or another after a
  // reconnection) or stops watching.
  void WatchNotices();
  short NoticeChanges();
};
