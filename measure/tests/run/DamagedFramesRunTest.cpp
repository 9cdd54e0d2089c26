// Live FVC trials on a line that damages some of the instrument's frames,
// on the simulator in process on the link's manual clock. A trial kept
// whole while a few of its frames failed their check says so once, below
// the list, with the counts; a clean trial says nothing, and a line bad
// enough for the link's own warning is not named twice.

#include "measure/tests/SimulatedCoreFixture.h"

#include "common/CommandNumbers.h"
#include "measure/core/ParamListTables.h"
#include "measure/results/ParamList.h"
#include "platform/portkit/LinkTexts.h"

#include <algorithm>
#include <string>

namespace {

class DamagedFramesRun : public SimulatedCoreTest {
protected:
  DamagedFramesRun() {
    Core.CreateParamList(0, 1.0f);
    Core.Data().CalibrationInterval = 0;
    Core.Data().FlowZero = 0.0f;
  }

  // The lines below the list that speak of damaged frames.
  std::vector<std::string> RepairLines() const {
    const std::string marker = "failed their check";
    std::vector<std::string> found;
    for (const std::string& line : Core.GetParamList()->GetLines())
      if (line.find(marker) != std::string::npos)
        found.push_back(line);
    return found;
  }
};

TEST_F(DamagedFramesRun, AWholeTrialNamesTheFramesItsLineDamagedOnce) {
  struct Case {
    const char* what;
    int corruptEvery;  // every n-th sample frame the instrument sends is damaged
    bool warned;       // the link's own warning of a bad line comes
  };
  // One frame in 140 stays far below the 5 of 100 a second the link fills
  // in quietly; one in 16 is a bad line, which the link warns of itself.
  const Case cases[] = {
      {"a clean line", 0, false},
      {"one frame in 140 damaged", 140, false},
      {"one frame in 16 damaged", 16, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Core.TrialSlots().ClearActualBuffer(MEASURE_FVC, 0);
    TSimulatorOptions options;
    options.Manoeuvre = "fvc";
    options.StartOnStream = true;
    options.NoiseCounts = 0;
    options.CorruptEvery = c.corruptEvery;
    Attach(options);
    Core.DispatchCommand(CM_START);
    ASSERT_EQ(Core.Run().State().StartId, CM_START);
    const long sentAtStart = Rig.Instrument()->SamplesSent();
    PlayUntilIdle(3000);
    if (Core.IsRunning())
      Core.DispatchCommand(CM_STOP);
    ASSERT_FALSE(Core.IsRunning());
    const long sentAtStop = Rig.Instrument()->SamplesSent();
    if (c.warned) {
      EXPECT_EQ(TakeMessage(), Texts.Format(TEXT_LINK_NOISY, {"COM1", "5"}));
    }
    EXPECT_GT(Core.Trials(MEASURE_FVC).Records[0][0], 0.0f) << "the trial is a result";

    if (c.corruptEvery == 0 || c.warned) {
      EXPECT_TRUE(RepairLines().empty());
      continue;
    }
    // The frames the instrument damaged while the trial ran, counted from
    // its own numbering: the n-th, 2n-th, ... frame it sent. None of them
    // falls into the first 200 ms the link throws away, nor among the last
    // frames, so that each was taken in and its gap closed.
    const long n = c.corruptEvery;
    ASSERT_LT(sentAtStart % n + 20, n) << "a damaged frame within the start's purge";
    ASSERT_GE(sentAtStop % n, 5) << "a damaged frame among the last ones";
    const long damaged = sentAtStop / n - sentAtStart / n;
    ASSERT_GT(damaged, 0);
    const std::string count = std::to_string(damaged);
    EXPECT_EQ(RepairLines(), (std::vector<std::string>{
                                 Texts.Format(TParamListTables::TrialRepairedText, {"1", count, count})}));
  }
}

}  // namespace
