// Stored rows damaged behind the program's back (by SQL on the real table
// files, as another program or a broken disk might leave them): each one is
// named when it is loaded, and nothing of it reaches the window.

#include "records/tests/RecordsFixture.h"

#include "common/ParameterBlocks.h"
#include "platform/dbkit/Engine.h"
#include "testing/TestDatabase.h"
#include "records/ExaminationLoader.h"
#include "records/RecordTexts.h"

#include <sqlite3.h>

#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <limits>

namespace {

// The float32 bytes of a NaN, little-endian.
std::string NanBytes() {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::string bytes(sizeof nan, '\0');
  std::memcpy(bytes.data(), &nan, sizeof nan);
  return bytes;
}

class DamagedRows : public TRecordsFixture {
public:
  // Runs SQL on a table's own file.
  void Sql(std::string_view file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((Folder.Path() / file).string().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }

  // Changes the bytes of a BLOB column in the newest row of a table (or
  // the row of a rowid).
  void Blob(std::string_view file, const std::string& table, const std::string& column,
            const std::function<void(std::string&)>& change, std::optional<std::int64_t> rowid = std::nullopt) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((Folder.Path() / file).string().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* read = nullptr;
    const std::string which = rowid ? " WHERE rowid = " + std::to_string(*rowid) : " ORDER BY rowid DESC LIMIT 1";
    ASSERT_EQ(sqlite3_prepare_v2(db, ("SELECT rowid, " + column + " FROM " + table + which).c_str(), -1, &read,
                                 nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(read), SQLITE_ROW);
    const sqlite3_int64 row = sqlite3_column_int64(read, 0);
    std::string bytes(static_cast<const char*>(sqlite3_column_blob(read, 1)),
                      static_cast<std::size_t>(sqlite3_column_bytes(read, 1)));
    sqlite3_finalize(read);
    change(bytes);
    sqlite3_stmt* write = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, ("UPDATE " + table + " SET " + column + " = ? WHERE rowid = ?").c_str(), -1,
                                 &write, nullptr),
              SQLITE_OK);
    sqlite3_bind_blob64(write, 1, bytes.empty() ? "" : bytes.data(), bytes.size(), SQLITE_TRANSIENT);
    sqlite3_bind_int64(write, 2, row);
    EXPECT_EQ(sqlite3_step(write), SQLITE_DONE) << sqlite3_errmsg(db);
    sqlite3_finalize(write);
    sqlite3_close(db);
  }

protected:
  // A new result of `kind` in an examination of its own; its date and time.
  // The body box and rhinomanometry are saved as the program saves them,
  // the others written as another program would write them (a shutter
  // trial of 100 flows, then 100 pressures).
  std::pair<std::string, std::string> Save(short kind) {
    ++Now.Second;
    Windows.MeasureWindow = TFakeMeasure();
    if (kind != MEASURE_PLETHY && kind != MEASURE_RHINO) {
      const std::string time = "10:00:" + std::string(Now.Second < 10 ? "0" : "") + std::to_string(Now.Second);
      StoreRows(KindTraits(kind).MeetFlag, Index.Test(kind)->GetTableName(),
                ParameterCounts[static_cast<std::size_t>(kind)],
                std::vector<float>(kind == MEASURE_SHUTTER ? 200 : 25, 2.0f), time);
      return {"2026.11.02.", time};
    }
    Store.ClearMeetRecordKey();
    if (kind == MEASURE_PLETHY)
      MeasurePlethy();
    else
      MeasureRhinoBaseline();
    EXPECT_EQ(Store.SaveMeasurement(), 0);
    // The newest examination is the last in the table's order.
    auto meet = OpenTestTable(Folder.Path(), "meet.db", &Texts());
    MeetRecordType stored;
    EXPECT_EQ(meet->GoBottom(), 0);
    EXPECT_EQ(meet->GetData(stored), 0);
    return {FieldText(stored.Date), FieldText(stored.Time)};
  }

  TExaminationLoader Loader{Index, WorkFiles, Windows, &Texts()};
};

std::string Newest(const std::string& table) {
  return " WHERE rowid = (SELECT max(rowid) FROM " + table + ")";
}

TEST_F(DamagedRows, EachDamageIsNamedWhenTheRowIsLoaded) {
  const struct {
    const char* Case;
    short Kind;
    const char* File;
    std::function<void(DamagedRows&)> Damage;
    const char* Named;  // a word of the message
  } cases[] = {
      {"an empty FVC curve", MEASURE_FVC, "fvc.db",
       [](DamagedRows& t) { t.Blob("fvc.db", "fvc", "curve", [](std::string& b) { b.clear(); }); }, "empty"},
      {"a shutter curve one float short", MEASURE_SHUTTER, "sh.db",
       [](DamagedRows& t) { t.Blob("sh.db", "sh", "curve", [](std::string& b) { b.resize(b.size() - 4); }); },
       "199 values"},
      {"a NaN in a shutter curve", MEASURE_SHUTTER, "sh.db",
       [](DamagedRows& t) { t.Blob("sh.db", "sh", "curve", [](std::string& b) { b.replace(4 * 150, 4, NanBytes()); }); },
       "value 151"},
      {"a NaN among the box's loop samples", MEASURE_PLETHY, "pl.db",
       [](DamagedRows& t) { t.Blob("pl.db", "pl", "curve", [](std::string& b) { b.replace(4 * 6, 4, NanBytes()); }); },
       "value 7"},
      {"a NaN in the nasal curves", MEASURE_RHINO, "rhino.db",
       [](DamagedRows& t) { t.Blob("rhino.db", "rhino", "data", [](std::string& b) { b.replace(4 * 3, 4, NanBytes()); }); },
       "value 4"},
      {"an empty nasal row", MEASURE_RHINO, "rhino.db",
       [](DamagedRows& t) { t.Blob("rhino.db", "rhino", "data", [](std::string& b) { b.clear(); }); }, "empty"},
      {"a result that is NULL", MEASURE_FVC, "fvc.db",
       [](DamagedRows& t) { t.Sql("fvc.db", "UPDATE fvc SET actual_1 = NULL" + Newest("fvc")); }, "result 1"},
      {"an infinite result", MEASURE_VC, "vc.db",
       [](DamagedRows& t) { t.Sql("vc.db", "UPDATE vc SET actual_2 = 9e999" + Newest("vc")); }, "result 2 is inf"},
      {"a predicted value of 1e30", MEASURE_SHUTTER, "sh.db",
       [](DamagedRows& t) { t.Sql("sh.db", "UPDATE sh SET reference_3 = 1e30" + Newest("sh")); },
       "predicted value 3 is 1e+30"},
      {"an RSD of -1e30", MEASURE_PLETHY, "pl.db",
       [](DamagedRows& t) { t.Sql("pl.db", "UPDATE pl SET rsd_4 = -1e30" + Newest("pl")); }, "RSD 4 is -1e+30"},
  };
  for (const auto& damaged : cases) {
    SCOPED_TRACE(damaged.Case);
    const auto [date, time] = Save(damaged.Kind);
    damaged.Damage(*this);
    Windows.MeasureWindow = TFakeMeasure();
    Windows.MeasureOpen = false;
    EXPECT_EQ(Loader.LoadMeasurement(date, time, TExaminationLoader::AsCurrent), DbResult::DamagedValue);
    ASSERT_EQ(Sink.Messages.size(), 1u) << "the damage is named, once";
    const std::string& text = Sink.Messages[0].Text;
    std::string named = Texts().Format(RecordText::DamagedFile, {damaged.File, ""});
    named.pop_back();  // the full stop after what is wrong
    EXPECT_TRUE(text.starts_with(named)) << text;
    EXPECT_NE(text.find(damaged.Named), std::string::npos) << text;
    if (TMeasureAccess* window = Windows.Measure()) {
      EXPECT_LE(window->GetBufferSize(damaged.Kind, 0), 0) << "no curve of the row";
      if (damaged.Kind != MEASURE_RHINO) {
        EXPECT_EQ(window->GetActualBuffer(damaged.Kind, 0)[0], 0.0f) << "no result of the row";
      }
    }
    Sink.Messages.clear();
  }
}

// An examination whose date and time are no date and time is found by
// nothing; loading it says so instead of loading nothing without a word.
TEST_F(DamagedRows, AnExaminationWithoutADateIsNamed) {
  Save(MEASURE_FVC);
  Sql("meet.db", "UPDATE meet SET date = 'garbage', time = '99:99:99'" + Newest("meet"));
  Windows.MeasureWindow = TFakeMeasure();
  Windows.MeasureOpen = false;
  for (const bool audiogram : {false, true}) {
    SCOPED_TRACE(audiogram);
    const short result = audiogram ? Loader.LoadAudioRecord("garbage", "99:99:99", 0)
                                   : Loader.LoadMeasurement("garbage", "99:99:99", TExaminationLoader::AsCurrent);
    EXPECT_EQ(result, DbResult::DamagedValue);
    ASSERT_EQ(Sink.Messages.size(), 1u);
    EXPECT_NE(Sink.Messages[0].Text.find("meet.db"), std::string::npos) << Sink.Messages[0].Text;
    EXPECT_NE(Sink.Messages[0].Text.find("\"garbage\" at \"99:99:99\""), std::string::npos) << Sink.Messages[0].Text;
    EXPECT_TRUE(Windows.Opened.empty()) << "no window opened for it";
    Sink.Messages.clear();
  }
}

// A provocation series stored with both its stages (the baseline's copy
// the list, the provoked one's the trials too): FEV1 5.41 L at the
// baseline, 4.11 (-24 %) and 3.90 (-28 %) after the doses. Whatever byte of
// a stage's copy is changed, that copy is refused with a message naming its
// stage and is never shown; with both copies changed nothing is.
class DamagedSeries : public DamagedRows {
protected:
  void SetUp() override {
    Windows.ProvocationOpen = true;
    for (int set : {0, 1}) {
      Measure(MEASURE_FVC, set == 0 ? 5.41f : 3.9f, 40);
      ASSERT_TRUE(WorkFiles.WriteMeasureFile(Window, MEASURE_FVC));
      std::filesystem::rename(WorkFiles.WorkFile(MEASURE_FVC), WorkFiles.StageFile(set, MEASURE_FVC));
    }
    Window.State().NewResult = {};
    Series.Codes = {1, -1, -1};
    Series.Limits = {-20, 0, 0};
    // One trial behind the last step, kept short: every byte is changed in turn.
    Series.Steps = {{"", 0.0f, 0.0f, false, {5.41f, 0.0f, 0.0f}, {}},
                    {"2.5", 0.1f, 0.1f, false, {4.11f, 0.0f, 0.0f}, {}},
                    {"2.5", 0.1f, 0.2f, false, {3.9f, 0.0f, 0.0f}, {0, {3.9f}, {4.4f}, {0.5f}, {0.5f, 1.0f}}}};
    ASSERT_EQ(Store.SaveProvocationSeries({{8, {2026, 12, 11, 9, 0, 0}, 0}, {16, {2026, 12, 11, 9, 30, 0}, 1}}, Series),
              0);
    Windows.ProvocationOpen = false;
    for (const std::int64_t row : {1, 2})
      Blob("meet.db", "meet", "series", [&](std::string& bytes) { Stored.push_back(bytes); }, row);
    ASSERT_EQ(Stored.size(), 2u);
  }

  // Loads both stages as the browser loads a series, with each copy's
  // bytes as given; the messages shown.
  std::vector<std::string> Load(const std::string& baseline, const std::string& provoked) {
    WriteSeries({baseline, provoked});
    Loader.ForgetSeries();
    Windows.ProvocationFromDatabase = true;
    for (const char* time : {"09:00:00", "09:30:00"})
      Loader.LoadMeasurement("2026.12.11.", time, TExaminationLoader::AsCurrent);
    Windows.ProvocationFromDatabase = false;
    std::vector<std::string> shown = Sink.Texts();
    Sink.Messages.clear();
    return shown;
  }

  // The two copies written in one go, as another program would (no wait
  // for the disk: the test's folder is thrown away).
  void WriteSeries(const std::array<std::string, 2>& copies) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((Folder.Path() / "meet.db").string().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA synchronous = OFF; BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt* write = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "UPDATE meet SET series = ? WHERE rowid = ?", -1, &write, nullptr), SQLITE_OK);
    for (std::size_t i = 0; i < copies.size(); ++i) {
      sqlite3_bind_blob64(write, 1, copies[i].data(), copies[i].size(), SQLITE_TRANSIENT);
      sqlite3_bind_int64(write, 2, static_cast<sqlite3_int64>(i + 1));
      EXPECT_EQ(sqlite3_step(write), SQLITE_DONE) << sqlite3_errmsg(db);
      sqlite3_reset(write);
    }
    sqlite3_finalize(write);
    EXPECT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }

  static std::string Flipped(std::string bytes, std::size_t at) {
    bytes[at] = static_cast<char>(~static_cast<unsigned char>(bytes[at]));
    return bytes;
  }

  TProvocationSeries Series;
  std::vector<std::string> Stored;  // the baseline's copy, the provoked stage's
};

TEST_F(DamagedSeries, NoCopyWithAChangedByteIsShown) {
  const std::string& baseline = Stored[0];
  const std::string& provoked = Stored[1];
  ASSERT_LT(baseline.size(), provoked.size());
  for (std::size_t at = 0; at < provoked.size(); ++at) {
    SCOPED_TRACE("byte " + std::to_string(at));
    const std::vector<std::string> shown = Load(Flipped(baseline, at % baseline.size()), Flipped(provoked, at));
    EXPECT_FALSE(Loader.LoadedSeries) << "a series shown";
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].find("\"Baseline\" examination saved 2026.12.11. 09:00:00 is not shown"), std::string::npos)
        << shown[0];
    EXPECT_NE(shown[1].find("\"Provoked\" examination saved 2026.12.11. 09:30:00 is not shown"), std::string::npos)
        << shown[1];
    if (HasFailure())
      break;
  }
}

// One stage's copy refused: the other's is the series, named as the copy
// it is, with the values as measured.
TEST_F(DamagedSeries, WithOneCopyRefusedTheOtherIsShownAndNamed) {
  const struct {
    const char* Case;
    bool BaselineDamaged;
    const char* Refused;
    const char* Read;
  } cases[] = {
      {"the baseline's copy damaged", true, "\"Baseline\" examination saved 2026.12.11. 09:00:00",
       "\"Provoked\" examination saved 2026.12.11. 09:30:00"},
      {"the provoked stage's copy damaged", false, "\"Provoked\" examination saved 2026.12.11. 09:30:00",
       "\"Baseline\" examination saved 2026.12.11. 09:00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    // A byte amid the copy changed.
    const std::vector<std::string> shown =
        c.BaselineDamaged ? Load(Flipped(Stored[0], Stored[0].size() / 2), Stored[1])
                          : Load(Stored[0], Flipped(Stored[1], Stored[1].size() / 2));
    if (c.BaselineDamaged) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_NE(shown[0].find(c.Refused), std::string::npos) << shown[0];
      ASSERT_EQ(Loader.RefusedSeriesCopies.size(), 1u);
      EXPECT_NE(Loader.RefusedSeriesCopies[0].find(c.Refused), std::string::npos);
    } else {
      // The baseline's copy holds, and is the one read: the provoked
      // stage's is not needed.
      EXPECT_TRUE(shown.empty());
      EXPECT_TRUE(Loader.RefusedSeriesCopies.empty());
    }
    ASSERT_TRUE(Loader.LoadedSeries);
    EXPECT_NE(Loader.LoadedSeriesCopy.find(c.Read), std::string::npos) << Loader.LoadedSeriesCopy;
    ASSERT_EQ(Loader.LoadedSeries->Steps.size(), 3u);
    EXPECT_EQ(Loader.LoadedSeries->Steps[0].Values[0], 5.41f);
    EXPECT_EQ(Loader.LoadedSeries->Steps[1].Values[0], 4.11f);
    EXPECT_EQ(Loader.LoadedSeries->Steps[2].Values[0], 3.9f);
  }
}

}  // namespace
