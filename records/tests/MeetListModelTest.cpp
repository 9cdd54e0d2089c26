#include "records/MeetListModel.h"

#include "platform/basekit/Message.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TMeetRow RowOf(std::int32_t flags, const char* time) {
  MeetRecordType meet;
  SetFieldText(meet.Date, "2026.10.01.");
  SetFieldText(meet.Time, time);
  meet.Flags = flags;
  return TMeetRow::Of(meet);
}

// The program's English texts, which head the columns.
class MeetListModel : public ::testing::Test {
protected:
  const TMessage Texts{"English", std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources/lang"};
};

// The cells of a row side by side, as the browser shows them.
std::string ShownRow(const TMeetListModel& model, int row) {
  std::string shown;
  for (int column = 0; column < model.columnCount(); ++column)
    shown += (column > 0 ? " " : "") + model.index(row, column).data().toString().toStdString();
  return shown;
}

// The line of the list: the kind in five places, the date, the time and
// the stage's mark; an examination of several kinds or stages shows the
// first of each order.
TEST_F(MeetListModel, ShowsEachExaminationAsItsLineAndItsParts) {
  struct TCase {
    std::int32_t Flags;
    const char* Line;
  };
  const TCase cases[] = {
      {MeetFlag::Rhino, "RINOA 2026.10.01. 08:00:00  "},
      {MeetFlag::Rhino | MeetFlag::PosteriorRhino, "RINOP 2026.10.01. 08:00:00  "},
      {MeetFlag::Audiogram | MeetFlag::Rhino, "AUDIO 2026.10.01. 08:00:00  "},
      {KindTraits(MEASURE_SHUTTER).MeetFlag | MeetFlag::Audiogram | MeetFlag::ThirdStage,
       "SPIRO 2026.10.01. 08:00:00 O"},
      {MeetFlag::Fvc | MeetFlag::Provoked | MeetFlag::ThirdStage, "SPIRO 2026.10.01. 08:00:00 P"},
      {KindTraits(MEASURE_PLETHY).MeetFlag | MeetFlag::Baseline | MeetFlag::Provoked, "SPIRO 2026.10.01. 08:00:00 B"},
      {0, "      2026.10.01. 08:00:00  "},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(RowOf(c.Flags, "08:00:00").Text(), c.Line) << c.Flags;

  TMeetListModel model(Texts);
  model.SetRows({RowOf(MeetFlag::Rhino | MeetFlag::ThirdStage, "08:00:00")});
  ASSERT_EQ(model.rowCount(), 1);
  const auto shown = [&model](int column) { return model.index(0, column).data().toString().toStdString(); };
  EXPECT_EQ(ShownRow(model, 0), "RINOA 2026.10.01. 08:00:00 O");
  EXPECT_EQ(shown(TMeetListModel::Kind), "RINOA");
  EXPECT_EQ(shown(TMeetListModel::Moment), "2026.10.01. 08:00:00");
  EXPECT_EQ(shown(TMeetListModel::Stage), "O");
}

// A row names its test by the moment it was measured where that is kept,
// in its line and in its column alike; a row stored before is named by
// the examination's.
TEST_F(MeetListModel, TheMomentIsTheTestsWhereKnown) {
  TMeetRow measured = RowOf(MeetFlag::Fvc, "08:00:00");
  measured.MeasuredDate = "2026.09.30.";
  measured.MeasuredTime = "17:45:10";
  TMeetRow dateOnly = RowOf(MeetFlag::Fvc, "09:00:00");
  dateOnly.MeasuredDate = "2026.09.30.";
  TMeetListModel model(Texts);
  model.SetRows({measured, dateOnly});
  EXPECT_EQ(measured.Text(), "SPIRO 2026.09.30. 17:45:10  ");
  EXPECT_EQ(ShownRow(model, 0), measured.Text());
  EXPECT_EQ(model.index(0, TMeetListModel::Moment).data().toString().toStdString(), "2026.09.30. 17:45:10");
  EXPECT_EQ(ShownRow(model, 1), "SPIRO 2026.10.01. 09:00:00  ");
  EXPECT_EQ(ShownRow(model, 1), dateOnly.Text());
}

// Each column is headed by its text ("Kind", "Date and time" in English);
// the stage's mark and the rows have no heading.
TEST_F(MeetListModel, HeadsItsColumnsWithTheirTexts) {
  const TMeetListModel model(Texts);
  const auto heading = [&model](int section, Qt::Orientation orientation = Qt::Horizontal) {
    return model.headerData(section, orientation).toString().toStdString();
  };
  EXPECT_EQ(heading(TMeetListModel::Kind), "Kind");
  EXPECT_EQ(heading(TMeetListModel::Moment), "Date and time");
  EXPECT_EQ(heading(TMeetListModel::Stage), "");
  EXPECT_FALSE(model.headerData(TMeetListModel::ColumnCount, Qt::Horizontal).isValid());
  EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
  EXPECT_FALSE(model.headerData(TMeetListModel::Kind, Qt::Horizontal, Qt::ToolTipRole).isValid());
}

// A load finds an examination by its key; one the list cannot name (no
// kind) has none.
TEST_F(MeetListModel, KeysAndRemovalGoByTheRowNotByItsText) {
  EXPECT_EQ(RowOf(MeetFlag::Vc, "09:30:00").Key(), "2026.10.01.@09:30:00");
  EXPECT_EQ(RowOf(0, "09:30:00").Key(), "");
  EXPECT_EQ((TMeetRow{TMeetKind::Spiro, "", "09:30:00"}).Key(), "");

  TMeetListModel model(Texts);
  const TMeetRow first = RowOf(MeetFlag::Fvc, "08:00:00"), second = RowOf(MeetFlag::Fvc, "09:00:00");
  model.SetRows({first, second, RowOf(MeetFlag::Audiogram, "10:00:00")});
  EXPECT_TRUE(model.Remove(second));
  EXPECT_FALSE(model.Remove(second));
  EXPECT_EQ(model.Rows(), (std::vector<TMeetRow>{first, RowOf(MeetFlag::Audiogram, "10:00:00")}));
}

}  // namespace
