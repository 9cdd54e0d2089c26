/*
 * Tests the instrument choice as plain function calls on flags from one helper, so no window or
 * dialog runs. The first test gives the kind expected from the installed sections, the command,
 * the kind chosen before and a quiet flag. The second test gives the texts on the dialog's three
 * buttons and the kind each button id yields.
 */
#include "shell/client/InstrumentChoice.h"

#include "common/CommandNumbers.h"

#include <gtest/gtest.h>

namespace {

// Sets only the three installed sections and the hardware mode. Every other TInstallFlags field
// keeps its default. The cases pair mode 1 with kind 2.
TInstallFlags ChoiceFlags(bool h, bool d, bool p, short mode = 0) {
  TInstallFlags f;
  f.HardwareInstalled = h;
  f.DiffusionInstalled = d;
  f.PlethysmographInstalled = p;
  f.HardwareMode = mode;
  return f;
}

TEST(InstrumentChoice, KindFollowsTheInstalledSections) {
  using InstrumentChoice::KindWithoutAsking;
  struct Case {
    const char* what;
    TInstallFlags flags;
    unsigned command;
    short current;
    bool quiet;
    // No kind is expected when the choice cannot be made without asking: two sections installed
    // with none chosen before, or the box test with no plethysmograph installed.
    std::optional<short> kind;
  };
  const Case cases[] = {
      {"spirometer", ChoiceFlags(true, false, false), CM_MEASURE_FVC, 0, false, 1},
      {"rhinomanometer bit, FVC: no dialog", ChoiceFlags(true, false, false, 1), CM_MEASURE_FVC, 0, false, 2},
      {"plethysmograph alone", ChoiceFlags(false, false, true), CM_MEASURE_VC, 0, false, 4},
      {"diffusion alone", ChoiceFlags(false, true, false), CM_MEASURE_VC, 0, false, 3},
      {"two sections ask", ChoiceFlags(true, false, true), CM_MEASURE_FVC, 0, false, std::nullopt},
      {"two sections, chosen before", ChoiceFlags(true, false, true), CM_MEASURE_FVC, 1, false, 4},
      {"two sections, quiet load", ChoiceFlags(true, false, true), CM_MEASURE_FVC, 0, true, 1},
      {"rhinomanometry never asks", ChoiceFlags(true, true, true, 1), CM_MEASURE_RHINO, 0, false, 2},
      {"nothing installed", ChoiceFlags(false, false, false), CM_MEASURE_FVC, 0, false, 1},
      // Only one instrument runs these: no question offers the others.
      {"diffusion test: its unit", ChoiceFlags(true, true, true), CM_MEASURE_DFC, 0, false, 3},
      {"box test: the box", ChoiceFlags(true, true, true), CM_MEASURE_PLETHY, 0, false, 4},
      {"box test without its box", ChoiceFlags(true, true, false), CM_MEASURE_PLETHY, 0, false, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KindWithoutAsking(c.flags, c.command, c.current, c.quiet), c.kind) << c.what;
}

TEST(InstrumentChoice, DialogButtonsAndTheirKinds) {
  using InstrumentChoice::ButtonTexts;
  using InstrumentChoice::KindOfButton;
  // With all three sections the texts come in a fixed order. With only two, the remaining texts
  // move up and the last slot holds 0.
  EXPECT_EQ(ButtonTexts(ChoiceFlags(true, true, true)), (std::array<int, 3>{501, 426, 475}));
  EXPECT_EQ(ButtonTexts(ChoiceFlags(true, true, true, 1)), (std::array<int, 3>{501, 426, 475}))
      << "the spirometer with its rhinomanometer head is still the spirometer";
  EXPECT_EQ(ButtonTexts(ChoiceFlags(true, true, false)), (std::array<int, 3>{501, 426, 0}));
  EXPECT_EQ(ButtonTexts(ChoiceFlags(true, false, true)), (std::array<int, 3>{501, 475, 0}));
  EXPECT_EQ(ButtonTexts(ChoiceFlags(false, true, true)), (std::array<int, 3>{475, 426, 0}));

  // Button ids 5881 to 5883 pick the first to third slot, and mode 1 turns the first slot's kind 1
  // into 2. Any other id, such as 2, gives 0.
  EXPECT_EQ(KindOfButton(ChoiceFlags(true, false, true), 5881, 0), 1);
  EXPECT_EQ(KindOfButton(ChoiceFlags(true, false, true, 1), 5881, 0), 2);
  EXPECT_EQ(KindOfButton(ChoiceFlags(false, true, true), 5881, 0), 4);
  EXPECT_EQ(KindOfButton(ChoiceFlags(true, false, true), 5882, 0), 4);  // the second button is the plethysmograph's
  EXPECT_EQ(KindOfButton(ChoiceFlags(true, true, false), 5882, 0), 3);
  EXPECT_EQ(KindOfButton(ChoiceFlags(true, true, true), 5883, 0), 4);
  EXPECT_EQ(KindOfButton(ChoiceFlags(true, true, true), 2, 0), 0);  // cancelled
}

}  // namespace
