#include "platform/portkit/plethysmography/LungVolumes.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace plethysmography {
namespace {

// A composed volume curve (L above its lowest point): 2.0 at the shutter
// closure (sample 10), breathing out to 0.8 after the shutter opened
// (sample 20), in to 4.8, and out again to 1.0.
std::vector<float> Composed() {
  std::vector<float> v(40, 2.0f);
  const float tail[] = {1.6f, 1.2f, 0.8f, 1.5f, 3.0f, 4.8f, 3.0f, 1.0f};
  std::copy(std::begin(tail), std::end(tail), v.begin() + 22);
  std::fill(v.begin() + 30, v.end(), 1.0f);
  return v;
}

TEST(LungVolumes, RvTlcAndTheirRatio) {
  // TGV 3.0, ERV = 2.0 - 0.8 = 1.2, RV = 1.8. With the IVC after RV:
  // 4.8 - 0.8 = 4.0, TLC 5.8, RV/TLC 31.03 %. With a reference IVC of 4.5:
  // TLC 6.3, 28.57 %. Neither: TLC and the ratio are not written.
  struct Case {
    const char* name;
    VolumeSettings settings;
    float tlc;
    float ratio;
    TlcRefusal refusal;
  };
  const Case cases[] = {
      {"IVC after RV", {true, 4.5}, 5.8f, 31.034f, TlcRefusal::None},
      {"reference IVC", {false, 4.5}, 6.3f, 28.571f, TlcRefusal::None},
      {"no IVC", {false, 0.0}, 0.0f, 0.0f, TlcRefusal::NoIvc},
  };
  const std::vector<float> volume = Composed();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<float, PLETHY_PARAMETER_COUNT> record{};
    record[TGV] = 3.0f;
    const LungVolumeResult result = CalculatePlethyParams(volume, {5, 8, 10, 20}, c.settings, record);
    ASSERT_TRUE(result);
    EXPECT_NEAR(record[RV], 1.8f, 1e-5);
    EXPECT_NEAR(record[TLC], c.tlc, 1e-5);
    EXPECT_NEAR(record[RV_TLC], c.ratio, 1e-3);
    EXPECT_EQ(result.tlc, c.refusal);
  }
}

// The trial ended while the patient breathed in from RV: the composed
// curve cut after 3.0 L of its inspiration (0.8 up to 3.0, still rising).
// Its top is no TLC; RV stays, TLC and RV/TLC are left unmeasured and the
// result names the cut, as it does when the trial ended at RV before the
// inspiration began. An inspiration whose volume came back from its top
// by a turn (0.06 L), or that rested at its top over the trial's last
// 0.1 s, had ended: IVC 3.0 - 0.8 = 2.2, TLC = 1.8 + 2.2 = 4.0.
TEST(LungVolumes, AnInspirationTheTrialCutGivesNoTlc) {
  struct Case {
    const char* name;
    std::vector<float> volume;
    TlcRefusal refusal;
    float tlc;
  };
  std::vector<float> cut = Composed();
  cut.resize(27);  // ..., 0.8, 1.5, 3.0
  std::vector<float> turned = cut;
  turned.push_back(2.94f);
  std::vector<float> rested = cut;
  rested.insert(rested.end(), 10, 3.0f);
  std::vector<float> atRv = Composed();
  atRv.resize(25);  // ..., 1.2, 0.8
  atRv.insert(atRv.end(), 10, 0.8f);
  const Case cases[] = {
      {"cut while rising", cut, TlcRefusal::InspirationCut, 0.0f},
      {"cut before it began", atRv, TlcRefusal::InspirationCut, 0.0f},
      {"came back 0.06 L", turned, TlcRefusal::None, 4.0f},
      {"rested at its top", rested, TlcRefusal::None, 4.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<float, PLETHY_PARAMETER_COUNT> record{};
    record[TGV] = 3.0f;
    const LungVolumeResult result = CalculatePlethyParams(c.volume, {5, 8, 10, 20}, {true, 0.0}, record);
    ASSERT_TRUE(result.computed);
    EXPECT_EQ(result.tlc, c.refusal);
    EXPECT_NEAR(record[RV], 1.8f, 1e-5);
    EXPECT_NEAR(record[TLC], c.tlc, 1e-5);
    EXPECT_EQ(record[RV_TLC] == 0.0f, c.tlc == 0.0f);
  }
}

// The trial ended before the expiration after the shutter opened reached
// RV: the patient still at rest at the closure's 2.0 L, or still breathing
// out (1.2 L, or 0.8 L and falling). Its lowest point is no RV: RV, TLC and
// RV/TLC are left unmeasured and the result says the expiration was cut.
// An expiration that came back 0.06 L from its lowest point, or that rested
// there over the trial's last 0.1 s, had ended at RV: by hand, ERV = 2.0 -
// 0.8 = 1.2 L below the closure and RV = TGV - ERV = 3.0 - 1.2 = 1.8 L, with
// the reference IVC 4.5 L TLC = 6.3 L. One creeping out at 30 mL/s, below
// the breath threshold, rested too: 0.3 mL a sample for 0.1 s to 0.797 L,
// RV = 3.0 - (2.0 - 0.797) = 1.797 L.
TEST(LungVolumes, AnExpirationTheTrialCutGivesNoRv) {
  struct Case {
    const char* name;
    std::size_t kept;         // samples of the composed curve
    std::vector<float> more;  // then these
    float rv;                 // 0: the expiration was cut
  };
  std::vector<float> creeping;
  for (int k = 1; k <= 10; ++k)
    creeping.push_back(0.8f - 0.0003f * static_cast<float>(k));
  const Case cases[] = {
      {"at rest after the opening", 22, {}, 0.0f},
      {"half way out", 24, {}, 0.0f},
      {"at its lowest, still falling", 25, {}, 0.0f},
      {"came back 0.06 L", 25, {0.86f}, 1.8f},
      {"rested at RV", 25, std::vector<float>(10, 0.8f), 1.8f},
      {"creeping out below the breath threshold", 25, creeping, 1.797f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> volume = Composed();
    volume.resize(c.kept);
    volume.insert(volume.end(), c.more.begin(), c.more.end());
    std::array<float, PLETHY_PARAMETER_COUNT> record{};
    record[TGV] = 3.0f;
    const LungVolumeResult result = CalculatePlethyParams(volume, {5, 8, 10, 20}, {false, 4.5}, record);
    ASSERT_TRUE(result.computed);
    EXPECT_EQ(result.expirationCut, c.rv == 0.0f);
    EXPECT_NEAR(record[RV], c.rv, 1e-5);
    EXPECT_NEAR(record[TLC], c.rv == 0.0f ? 0.0f : c.rv + 4.5f, 1e-5);
    EXPECT_EQ(record[RV_TLC] == 0.0f, c.rv == 0.0f);
    EXPECT_EQ(result.tlc, TlcRefusal::None);
  }
}

// TGV 3.0 with ERV 1.2: RV 1.8. A reference IVC of 1.0 L would give TLC
// 2.8 L, under the 3.0 L the lung held at the closure: no TLC.
TEST(LungVolumes, ATlcUnderTgvIsNoTlc) {
  std::array<float, PLETHY_PARAMETER_COUNT> record{};
  record[TGV] = 3.0f;
  const LungVolumeResult result = CalculatePlethyParams(Composed(), {5, 8, 10, 20}, {false, 1.0}, record);
  ASSERT_TRUE(result.computed);
  EXPECT_EQ(result.tlc, TlcRefusal::BelowTgv);
  EXPECT_NEAR(record[RV], 1.8f, 1e-5);
  EXPECT_EQ(record[TLC], 0.0f);
  EXPECT_EQ(record[RV_TLC], 0.0f);
}

TEST(LungVolumes, NothingWithoutTgvOrMarks) {
  const std::vector<float> volume = Composed();
  std::array<float, PLETHY_PARAMETER_COUNT> record{};
  EXPECT_FALSE(CalculatePlethyParams(volume, {5, 8, 10, 20}, {}, record));
  record[TGV] = 3.0f;
  EXPECT_FALSE(CalculatePlethyParams(volume, {5, 8, 10, 40}, {}, record));
  EXPECT_FALSE(CalculatePlethyParams(volume, {5, 8, 0, 20}, {}, record));
  EXPECT_EQ(record[RV], 0.0f);
}

TEST(LungVolumes, RvBelowZeroIsWrittenForTheCallerToRefuse) {
  // TGV 1.0 with ERV 1.2: RV = -0.2.
  std::array<float, PLETHY_PARAMETER_COUNT> record{};
  record[TGV] = 1.0f;
  ASSERT_TRUE(CalculatePlethyParams(Composed(), {5, 8, 10, 20}, {}, record));
  EXPECT_NEAR(record[RV], -0.2f, 1e-5);
}

}  // namespace
}  // namespace plethysmography
