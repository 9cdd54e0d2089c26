#include "records/MeetListModel.h"

#include <gtest/gtest.h>

namespace {

TMeetRow RowOf(std::int32_t flags, const char* time) {
  MeetRecordType meet;
  SetFieldText(meet.Date, "2026.10.01.");
  SetFieldText(meet.Time, time);
  meet.Flags = flags;
  return TMeetRow::Of(meet);
}

// The line of the list: the kind in five places, the date, the time and
// the stage's mark; an examination of several kinds or stages shows the
// first of each order.
TEST(MeetListModel, ShowsEachExaminationAsItsLineAndItsParts) {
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

  TMeetListModel model;
  model.SetRows({RowOf(MeetFlag::Rhino | MeetFlag::ThirdStage, "08:00:00")});
  ASSERT_EQ(model.rowCount(), 1);
  const auto shown = [&model](int column) { return model.index(0, column).data().toString().toStdString(); };
  EXPECT_EQ(shown(TMeetListModel::Line), "RINOA 2026.10.01. 08:00:00 O");
  EXPECT_EQ(shown(TMeetListModel::Kind), "RINOA");
  EXPECT_EQ(shown(TMeetListModel::Date), "2026.10.01.");
  EXPECT_EQ(shown(TMeetListModel::Time), "08:00:00");
  EXPECT_EQ(shown(TMeetListModel::Stage), "O");
}

// A load finds an examination by its key; one the list cannot name (no
// kind) has none.
TEST(MeetListModel, KeysAndRemovalGoByTheRowNotByItsText) {
  EXPECT_EQ(RowOf(MeetFlag::Vc, "09:30:00").Key(), "2026.10.01.@09:30:00");
  EXPECT_EQ(RowOf(0, "09:30:00").Key(), "");
  EXPECT_EQ((TMeetRow{TMeetKind::Spiro, "", "09:30:00"}).Key(), "");

  TMeetListModel model;
  const TMeetRow first = RowOf(MeetFlag::Fvc, "08:00:00"), second = RowOf(MeetFlag::Fvc, "09:00:00");
  model.SetRows({first, second, RowOf(MeetFlag::Audiogram, "10:00:00")});
  EXPECT_TRUE(model.Remove(second));
  EXPECT_FALSE(model.Remove(second));
  EXPECT_EQ(model.Rows(), (std::vector<TMeetRow>{first, RowOf(MeetFlag::Audiogram, "10:00:00")}));
}

}  // namespace
