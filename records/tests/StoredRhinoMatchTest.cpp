// Whether a rhinomanometry of a work file is in the database already: only
// a row of the patient that holds the very pair a save stores, measured at
// the moment the pair was. A row of one nostril of it is the examination
// the restored pair completes, as the run's own save would have.

#include "records/StoredRhinoMatch.h"
#include "records/tests/RecordsFixture.h"

namespace {

class StoredRhino : public TRecordsFixture {
protected:
  // The base pair of MeasureRhinoBaseline as its work file holds it.
  TRhinoWorkImage Filed() {
    MeasureRhinoBaseline();
    Window.State().RhinoBaseline = false;
    EXPECT_TRUE(WorkFiles.WriteMeasureFile(Window, MEASURE_RHINO));
    std::optional<TRhinoWorkImage> image = RhinoWorkFile::Load(WorkFiles.WorkFile(MEASURE_RHINO), &Texts());
    EXPECT_TRUE(image);
    return image.value_or(TRhinoWorkImage{});
  }
};

TEST_F(StoredRhino, OnlyThePatientsRowOfThePairAndItsMomentHoldsIt) {
  const TRhinoWorkImage image = Filed();
  EXPECT_FALSE(StoredRhinoMatch::IsStored(Index, image)) << "nothing is stored yet";
  ASSERT_EQ(Store.SaveMeasurement(), 0);
  EXPECT_TRUE(StoredRhinoMatch::IsStored(Index, image));

  TRhinoWorkImage later = image;  // the same curves recorded again a second later
  later.Slots[0].Time[2] += 1;
  TRhinoWorkImage changed = image;  // one sample of the left nostril otherwise
  changed.Slots[1].Flow[3] += 0.5f;
  TRhinoWorkImage provoked = image;  // the second pair, empty, is the one a save would store
  provoked.Provoked = true;
  for (const TRhinoWorkImage* other : {&later, &changed, &provoked})
    EXPECT_FALSE(StoredRhinoMatch::IsStored(Index, *other));

  PatientKey = 8;  // another patient has no such row
  EXPECT_FALSE(StoredRhinoMatch::IsStored(Index, image));
}

TEST_F(StoredRhino, APairWhoseOneNostrilARunStoredCompletesThatExamination) {
  // The run stores the right nostril, records the left, and ends.
  Window.Mode = MEASURE_RHINO;
  Window.FillTrial(MEASURE_RHINO, 0, 1.0f, 30);
  Window.State().NewResult[MEASURE_RHINO] = true;
  ASSERT_EQ(Store.SaveMeasurement(), 0);
  Window.FillTrial(MEASURE_RHINO, 1, 2.0f, 20);
  Window.State().NewResult[MEASURE_RHINO] = true;
  ASSERT_TRUE(WorkFiles.WriteMeasureFile(Window, MEASURE_RHINO));
  const std::optional<TRhinoWorkImage> image = RhinoWorkFile::Load(WorkFiles.WorkFile(MEASURE_RHINO), &Texts());
  ASSERT_TRUE(image);
  EXPECT_FALSE(StoredRhinoMatch::IsStored(Index, *image));
  TRhinoWorkImage changed = *image;  // the stored nostril recorded anew: no examination of it
  changed.Slots[0].Flow[3] += 0.5f;
  EXPECT_FALSE(StoredRhinoMatch::Completes(Index, changed));
  std::optional<TExaminationSaver::TStoredRhino> stored = StoredRhinoMatch::Completes(Index, *image);
  ASSERT_TRUE(stored);

  // The next run restores the pair and saves it into that examination.
  Windows.MeasureWindow = TFakeMeasure();
  Window.Mode = MEASURE_RHINO;
  ASSERT_TRUE(WorkFiles.ReadRhinoFile(Window));
  Window.State().NewResult[MEASURE_RHINO] = true;
  Window.State().ChangedData = true;
  TExaminationSaver next{Index, WorkFiles, Windows, &Texts(), [this] { return Now; }};
  next.KeepStoredRhino(std::move(*stored));
  ASSERT_EQ(next.SaveMeasurement(), 0);
  EXPECT_EQ(RowCount("meet.db"), 1);
  EXPECT_EQ(RowCount("rhino.db"), 1);
  EXPECT_TRUE(StoredRhinoMatch::IsStored(Index, *image)) << "the row holds both nostrils now";
}

}  // namespace
