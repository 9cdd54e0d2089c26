// The switches of the screen: the big result table, the incentive
// animation and the grid. The last two are kept in the ini file and
// reported to the client, so that its tool-bar buttons follow them. Also
// the cake's part in a test run, and the comparison view brought back.

#include "common/CommandNumbers.h"
#include "common/KindTraits.h"
#include "measure/screen/CakeTargets.h"
#include "measure/screen/MeasureAnimations.h"
#include "measure/core/MeasureCommands.h"
#include "measure/core/MeasureCore.h"

#include <algorithm>
#include <cmath>

void TMeasureCommands::ReadAnimationSettings() {
  const TCakeSettings cake = AnimationSettings::ReadCake(Core.GetIniFile());
  CakeEnable = cake.Enable;
  Core.Switches().AnimationSwitch = cake.State != 0;
  Core.Switches().GridOn = AnimationSettings::ReadGrid(Core.GetIniFile()) != 0;
}

void TMeasureCommands::CmZoomTable() {
  Core.GetView().DeleteScreenBmp();
  Core.GetView().DropNotes();
  if (!Core.Switches().TableZoomed) {
    Core.Switches().TableZoomed = true;
    Core.GetView().ShowParamList(false);
    Core.GetView().InvalidateScreen();
  } else {
    Core.Switches().TableZoomed = false;
    Core.GetView().ShowParamList(true);
    Core.GetView().SetCursor(0);
    Core.GetView().RefreshParamList();
    Core.GetView().MeasurePaint();
  }
  Core.GetView().RebuildToolTipObjects();
}

TResult TMeasureCommands::CmCake(TParam1, TParam2) {
  if (GetHelpContext())
    return 0;
  Core.Switches().AnimationSwitch = !Core.Switches().AnimationSwitch;
  AnimationSettings::WriteCakeState(Core.GetIniFile(), Core.Switches().AnimationSwitch ? 1 : 0);
  return 1;
}

void TMeasureCommands::CmCakeCommand() {
  if (GetHelpContext())
    return;
  CmCake();
  TellButtons(WM_CAKE_CHANGED, Core.Switches().AnimationSwitch);
}

TResult TMeasureCommands::CmGrid(TParam1, TParam2) {
  if (GetHelpContext())
    return 0;
  Core.Switches().GridOn = !Core.Switches().GridOn;
  AnimationSettings::WriteGrid(Core.GetIniFile(), Core.Switches().GridOn ? 1 : 0);
  Core.GetView().DeleteScreenBmp();
  Core.GetView().InvalidateScreen();
  return 1;
}

void TMeasureCommands::CmGridCommand() {
  if (GetHelpContext())
    return;
  CmGrid();
  TellButtons(WM_GRID_CHANGED, Core.Switches().GridOn);
}

void TMeasureCommands::TellButtons(unsigned message, bool on) const {
  if (Core.GetClient() && Core.GetClient()->SendToClient(message, on ? 1 : 0, 0) == 0)
    Core.GetClient()->SendToMainWindow(message, on ? 1 : 0, 0);
}

void TMeasureCommands::LoadCake() {
  // The window may not have worked out its predicted values yet when it is
  // set up: they are taken from the equations then, without keeping them.
  bool anyPredicted = false;
  for (const short kind : {short{MEASURE_FVC}, short{MEASURE_VC}, short{MEASURE_MVV}}) {
    TMeasureData::TParameterRecord ref{};
    TMeasureData::TParameterRecord rsd{};
    if (CakePredicted(Core.TrialSet(), kind) == 0.0f)
      Core.FillPredictedRSD(ref.data(), rsd.data(), kind);
    anyPredicted =
        anyPredicted || CakePredicted(Core.TrialSet(), kind) != 0.0f || (std::isfinite(ref[0]) && ref[0] != 0.0f);
  }
  Core.GetView().LoadCake(CakeAge(Core.Data()), anyPredicted);
}

void TMeasureCommands::InitCake() {
  if (Core.KindAnswers(Core.Data().MeasureMode, &TMeasureSequence::ShowsNoAnimation) || !Core.Switches().ListVisible)
    return;
  Core.GetView().InitCake(CakeAge(Core.Data()), CakePredicted(Core.TrialSet(), Core.Data().MeasureMode));
}

void TMeasureCommands::RestorePrePost() {
  if (Core.ProvocationState().StageView || Core.WindowState().PrePostMode || !Core.Shared().PrePostShown ||
      !IsStoredKind(Core.Data().ShownKind))
    return;
  const auto& counts = Core.Data().SampleCount[Core.Data().ShownKind];
  const bool actual = std::any_of(counts.begin(), counts.begin() + 3, [](short count) { return count > 0; });
  if (actual && counts[3] > 0)
    CmPrePost();
}

void TMeasureCore::ChangeButtonColor() {
  if (Client && Client->SendToClient(WM_CHANGE_BUTTON_COLOR, 0, 0) == 0)
    Client->SendToClient(WM_CHANGE_BUTTON_COLOR, 0, 0);
}
