// Each kind's run and picture are its own: the window asks the factory for
// a kind's sequence and presentation by the kind's row, and a mode that is
// no kind (the calibration, zeroing, the service page, a port test) has no
// sequence and the shared presentation rather than some kind's.

#include "measure/tests/MeasureCoreFixture.h"

#include "measure/run/SequenceFactory.h"

#include "common/KindTraits.h"

#include <set>

namespace {

using SequenceFactory = MeasureCoreTest;

TEST_F(SequenceFactory, EveryKindRunsAndIsShownAsItself) {
  std::set<const TKindPresentation*> presentations;
  const TKindPresentation& shared = KindPresentation(MEASURE_CALIBRATION);
  for (short kind = 0; IsTestKind(kind); ++kind) {
    const TMeasureSequence* const sequence = Core.SequenceOf(kind);
    ASSERT_NE(sequence, nullptr) << "kind " << kind;
    EXPECT_EQ(sequence->Kind(), kind);
    EXPECT_NE(&KindPresentation(kind), &shared) << "kind " << kind;
    presentations.insert(&KindPresentation(kind));
  }
  EXPECT_EQ(presentations.size(), KindTable.size());
}

TEST_F(SequenceFactory, AModeThatIsNoKindHasNoSequenceAndTheSharedPresentation) {
  const TKindPresentation& shared = KindPresentation(MEASURE_CALIBRATION);
  for (const short mode : {MEASURE_CALIBRATION, MEASURE_ZERO, MEASURE_SERVICE, MEASURE_PORT_TEST, short{-2},
                           static_cast<short>(KindTable.size())}) {
    EXPECT_EQ(Core.SequenceOf(mode), nullptr) << "mode " << mode;
    EXPECT_EQ(&KindPresentation(mode), &shared) << "mode " << mode;
  }
}

}  // namespace
