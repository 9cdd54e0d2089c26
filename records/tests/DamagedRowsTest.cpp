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

  // Changes the bytes of a BLOB column in the newest row of a table.
  void Blob(std::string_view file, const std::string& table, const std::string& column,
            const std::function<void(std::string&)>& change) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((Folder.Path() / file).string().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* read = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, ("SELECT rowid, " + column + " FROM " + table + " ORDER BY rowid DESC LIMIT 1").c_str(),
                                 -1, &read, nullptr),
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
        EXPECT_EQ(window->GetAktBuffer(damaged.Kind, 0)[0], 0.0f) << "no result of the row";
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

}  // namespace
