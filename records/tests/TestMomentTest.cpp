// The moment a list names an examination by: that of the trial its test
// keeps, as the row keeps it beside its results; an examination whose rows
// were stored before the moment was kept is named by its own (its save's).

#include "records/tests/RecordsFixture.h"

#include "patients/MeetRow.h"
#include "platform/dbkit/Records.h"
#include "records/TestMoment.h"
#include "records/TrendReader.h"

#include <algorithm>
#include <memory>

namespace {

class TestMoments : public TRecordsFixture {
protected:
  // The listed row of the examination of the date and time, its moment filled.
  TMeetRow Listed(const std::string& date, const std::string& time) {
    const std::vector<TMeetRow> rows = Index.GetAllMeasure(false);
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [&](const TMeetRow& row) { return row.Date == date && row.Time == time; });
    if (found == rows.end()) {
      ADD_FAILURE() << date << " " << time << " is not listed";
      return {};
    }
    TMeetRow row = *found;
    TestMoment::Fill(Index, row);
    return row;
  }
};

// The fake window dates trial slot s 2026-12-(10 + s) at 09:(30 + s):15.
TEST_F(TestMoments, EachKindIsNamedByItsKeptTrialsMoment) {
  const struct {
    const char* Case;
    short Kind;
    short KeptSlot;
    const char* Date;
    const char* Time;
  } cases[] = {
      {"an FVC, its second trial kept", MEASURE_FVC, 1, "2026.12.11.", "09:31:15"},
      {"a VC of five values, its third kept", MEASURE_VC, 2, "2026.12.12.", "09:32:15"},
      {"an MVV of two values", MEASURE_MVV, 0, "2026.12.10.", "09:30:15"},
      {"a shutter test", MEASURE_SHUTTER, 0, "2026.12.10.", "09:30:15"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    Window.FillTrial(c.Kind, 0, 3.0f, 40);
    Window.FillTrial(c.Kind, c.KeptSlot, 2.5f, 40);
    Window.State().TrialOrder = {static_cast<std::int16_t>(c.KeptSlot + 1), 0, 0};
    Window.State().NewResult[static_cast<std::size_t>(c.Kind)] = true;
    Window.State().ChangedData = true;
    Window.Mode = c.Kind;
    Store.ClearMeetRecordKey();
    ++Now.Second;
    ASSERT_EQ(Store.SaveMeasurement(), 0);
    const std::string date = Store.GetCurrent().Date, time = Store.GetCurrent().Time;
    ASSERT_NE(time, c.Time) << "the save came later";
    const TMeetRow row = Listed(date, time);
    EXPECT_EQ(row.MeasuredDate, c.Date);
    EXPECT_EQ(row.MeasuredTime, c.Time);
    EXPECT_EQ(row.Text(), std::string("SPIRO ") + c.Date + " " + c.Time + "  ");
    EXPECT_EQ(row.Key(), date + "@" + time) << "loaded by its examination's moment";
  }
  Sink.ExpectAllTaken();
}

// The trend's line of an FVC whose second trial was kept is dated by that
// trial and read again by its examination; an older row's by its own.
TEST_F(TestMoments, ATrendLineIsDatedByItsTestAndReadAgainByItsExamination) {
  Window.FillTrial(MEASURE_FVC, 0, 3.0f, 40);
  Window.FillTrial(MEASURE_FVC, 1, 2.5f, 40);
  Window.State().TrialOrder = {2, 0, 0};
  Window.State().NewResult[MEASURE_FVC] = true;
  Window.State().ChangedData = true;
  Window.Mode = MEASURE_FVC;
  ASSERT_EQ(Store.SaveMeasurement(), 0);
  const std::string date = Store.GetCurrent().Date, time = Store.GetCurrent().Time;
  StoreRows(MeetFlag::Fvc, "fvc.db", 19, std::vector<float>(10, 2.0f), "08:15:00");
  Windows.TrendOpen = false;
  Windows.TrendWindow.State().Codes = {0, -1, -1, -1, -1};
  ASSERT_EQ(TrendReader::FillTrendList(Index, Windows, date, time, 0), 0);
  ASSERT_EQ(TrendReader::FillTrendList(Index, Windows, "2026.11.02.", "08:15:00", 0), 0);
  const std::vector<TFakeTrend::TLine>& lines = Windows.TrendWindow.Lines;
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Date, "2026.12.11.");
  EXPECT_EQ(lines[0].Time, "09:31:15");
  EXPECT_EQ(lines[0].Examination, date + "@" + time);
  EXPECT_EQ(lines[1].Date, "2026.11.02.");
  EXPECT_EQ(lines[1].Time, "08:15:00");
  EXPECT_EQ(lines[1].Examination, "");
  Sink.ExpectAllTaken();
}

TEST_F(TestMoments, AnOlderRowIsNamedByItsExaminationsMoment) {
  StoreRows(MeetFlag::Vc, "vc.db", 5, std::vector<float>(10, 2.0f), "08:15:00");
  const TMeetRow row = Listed("2026.11.02.", "08:15:00");
  EXPECT_TRUE(row.MeasuredDate.empty());
  EXPECT_TRUE(row.MeasuredTime.empty());
  EXPECT_EQ(row.Text(), "SPIRO 2026.11.02. 08:15:00  ");
  Sink.ExpectAllTaken();
}

// A nasal test and an audiogram are named by their own moments, and every
// line is named alike whether the index's tables are held (each table
// read once for the whole history) or each line is looked up alone.
TEST_F(TestMoments, EveryKindOfTestIsNamedAlikeWithTheTablesHeldOrNot) {
  StoreRows(MeetFlag::Vc, "vc.db", 5, std::vector<float>(10, 2.0f), "08:15:00");
  MeasureRhinoBaseline();
  Window.SetMeasureDate(MEASURE_RHINO, 0, 2026, 12, 10);
  Window.SetMeasureTime(MEASURE_RHINO, 0, 9, 30, 15);
  Window.SetMeasureDate(MEASURE_RHINO, 1, 2026, 12, 10);
  Window.SetMeasureTime(MEASURE_RHINO, 1, 9, 31, 40);
  ASSERT_EQ(Store.SaveMeasurement(), 0);
  // An audiogram run at 18:58:36, saved later.
  Now.Hour = 19;
  Windows.AudioOpen = true;
  Windows.AudioWindow.State().NewAudiogram = true;
  Windows.AudioWindow.Measured[0] = TMeasuredConditions{2026, 12, 10, 18, 58, 36, {}};
  ASSERT_EQ(Store.SaveAudiogram(), 0);

  const std::vector<TMeetRow> alone = TestMoment::Examinations(Index, false);
  std::vector<TMeetRow> held;
  {
    const std::shared_ptr<void> hold = Index.HoldForReading();
    held = TestMoment::Examinations(Index, false);
  }
  std::vector<std::string> lines;
  for (const TMeetRow& row : held)
    lines.push_back(row.Text());
  EXPECT_EQ(lines, (std::vector<std::string>{"SPIRO 2026.11.02. 08:15:00  ", "RINOA 2026.12.10. 09:30:15 B",
                                             "AUDIO 2026.12.10. 18:58:36  "}));
  EXPECT_EQ(held, alone);
  Sink.ExpectAllTaken();
}

}  // namespace
