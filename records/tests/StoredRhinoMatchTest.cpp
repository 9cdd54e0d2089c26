// Whether a rhinomanometry of a work file is in the database already: only
// a row of the patient that holds the very pair a save stores, measured at
// the moment the pair was.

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

}  // namespace
