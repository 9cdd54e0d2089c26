// The window's response table: which command or message reaches which
// handler, the window's own, its commands' (MeasureCommands.h) or its
// run's (run/MeasureRun.h). The rows keep the order the program knows.

#include "measure/core/MeasureCommands.h"
#include "measure/core/MeasureCore.h"

#include "common/CommandNumbers.h"

#include <iterator>

namespace {

// Each of these rows carries the number of the standard window message its name gives, written out
// here. All six go to CmNotYet, so the table keeps a row for them without doing anything.
constexpr unsigned WM_DESTROY_ROW = 0x0002;
constexpr unsigned WM_LBUTTONDOWN_ROW = 0x0201;
constexpr unsigned WM_MOUSEMOVE_ROW = 0x0200;
constexpr unsigned WM_SIZE_ROW = 0x0005;
constexpr unsigned WM_CTLCOLOR_ROW = 0x0019;
constexpr unsigned WM_TIMER_ROW = 0x0113;
// Command number of the note button; its row below routes it to CmShowNote as a command.
constexpr unsigned NoteButton = 5401;

}  // namespace

// The table is built on the first call and kept in function-local statics, so every later call
// returns the same object. Its second argument chains it to TEventHandler's own table.
const TResponseTable& TMeasureCore::ResponseTable() {
  using C = TMeasureCore;
  using M = TMeasureCommands;
  // The rows of the commands reach them through the window's accessor
  // (its non-const overload).
  using Commands = Response::Through<static_cast<M& (C::*)()>(&C::Commands)>;
  // The test run's rows reach it the same way.
  using R = TMeasureRun;
  using Run = Response::Through<static_cast<R& (C::*)()>(&C::Run)>;
  // Rows of the form Commands:: and Run:: reach their handlers through the window's non-const
  // Commands() and Run() accessors. The one Response::Command row, CM_DDE, calls the core
  // directly. Several numbers have more than one row. CM_PREPOST, CM_CAKE and CM_GRID each get a
  // command row, a message row and an enabler row. CM_START, CM_START2 and CM_START3 all go to
  // CmStart. Enablers all use CommandEnable except CM_GAS, which has CmGasEnable. Rows must stay
  // in the given order, so add new ones without reordering the rest.
  static constexpr TResponseEntry entries[] = {
      // Window messages the widget handles itself keep their rows, so that
      // the order stays the one the program knows.
      Commands::Message<&M::CmNotYet>(WM_DESTROY_ROW),
      Commands::Message<&M::CmNotYet>(WM_LBUTTONDOWN_ROW),
      Commands::Message<&M::CmNotYet>(WM_MOUSEMOVE_ROW),
      Commands::Message<&M::CmNotYet>(WM_SIZE_ROW),
      Commands::Message<&M::CmNotYet>(WM_CTLCOLOR_ROW),
      Run::Command<&R::CmStart>(CM_START),
      Run::Command<&R::CmStart>(CM_START2),
      Run::Command<&R::CmStart>(CM_START3),
      Run::Message<&R::CmDoStart>(WM_DO_START),
      Commands::Enabler<&M::CommandEnable>(CM_START),
      Commands::Enabler<&M::CommandEnable>(CM_START2),
      Commands::Enabler<&M::CommandEnable>(CM_START3),
      Run::Command<&R::CmStop>(CM_STOP),
      Commands::Enabler<&M::CommandEnable>(CM_STOP),
      Commands::Command<&M::CmChangeActual>(CM_TABLE1),
      Commands::Command<&M::CmChangeActual>(CM_TABLE2),
      Commands::Command<&M::CmChangeActual>(CM_TABLE3),
      Commands::Enabler<&M::CommandEnable>(CM_TABLE1),
      Commands::Enabler<&M::CommandEnable>(CM_TABLE2),
      Commands::Enabler<&M::CommandEnable>(CM_TABLE3),
      Run::Command<&R::CmCalibration>(CM_CALIBRATION),
      Commands::Enabler<&M::CommandEnable>(CM_CALIBRATION),
      Commands::Command<&M::CmZoom>(CM_ZOOM),
      Commands::Enabler<&M::CommandEnable>(CM_ZOOM),
      Run::Command<&R::CmZero>(CM_ZERO),
      Commands::Enabler<&M::CommandEnable>(CM_ZERO),
      Commands::Command<&M::CmPrePostCommand>(CM_PREPOST),
      Commands::Command<&M::CmCancelProv>(CM_CANCEL_PROV),
      Commands::Enabler<&M::CommandEnable>(CM_CANCEL_PROV),
      Commands::Message<&M::CmPrePost>(CM_PREPOST),
      Commands::Enabler<&M::CommandEnable>(CM_PREPOST),
      Commands::Command<&M::CmCakeCommand>(CM_CAKE),
      Commands::Message<&M::CmCake>(CM_CAKE),
      Commands::Enabler<&M::CommandEnable>(CM_CAKE),
      Run::Message<&R::CmReady>(WM_DATA_READY),
      Commands::Message<&M::CmSequenceDataMessage>(WM_RHINO_DATA_READY),
      Commands::Message<&M::CmPlethyReadyMessage>(WM_PLETHY_DATA_READY),
      Commands::Command<&M::CmScreen>(CM_SCREEN),
      Commands::Command<&M::CmUnit>(CM_UNIT),
      Commands::Message<&M::CmNotYet>(WM_TIMER_ROW),
      Commands::Message<&M::TChangePredictedList>(M::ControlNotify(M::PredictedListId, M::CBN_SELCHANGE)),
      Commands::Message<&M::CmSetFocusPredictedList>(M::ControlNotify(M::PredictedListId, M::CBN_SETFOCUS)),
      Commands::Command<&M::CmZoomTable>(CM_ZOOM_TABLE),
      Commands::Message<&M::GetIsStart>(WM_GET_IS_START),
      Commands::Command<&M::CmShowNote>(NoteButton),
      Commands::Message<&M::EnChangeComment>(M::ControlNotify(M::NoteEditId, M::EN_CHANGE)),
      Run::Message<&R::EvCommNotify>(WM_COMMNOTIFY),
      Commands::Command<&M::CmGridCommand>(CM_GRID),
      Commands::Message<&M::CmGrid>(CM_GRID),
      Commands::Enabler<&M::CommandEnable>(CM_GRID),
      Commands::Message<&M::CmAskHelpContext>(WM_ASK_HELP_CONTEXT),
      Response::Command<&C::CmDde>(CM_DDE),
      Commands::Enabler<&M::CommandEnable>(CM_DDE),
      Commands::Command<&M::CmEscButton>(CM_ESC_BUTTON),
      Commands::Command<&M::CmSequenceCommand>(CM_RHINO_PROVOCATION),
      Commands::Enabler<&M::CommandEnable>(CM_RHINO_PROVOCATION),
      Commands::Command<&M::CmSequenceCommand>(CM_GAS),
      Commands::Enabler<&M::CmGasEnable>(CM_GAS),
      Commands::Command<&M::CmShutter>(CM_SHUTTER),
      Commands::Enabler<&M::CommandEnable>(CM_SHUTTER),
      Commands::Message<&M::CmMetronomeMessage>(WM_METRONOME),
      Commands::Command<&M::CmSequenceCommand>(CM_RESISTANCE_LOOP1),
      Commands::Command<&M::CmSequenceCommand>(CM_RESISTANCE_LOOP2),
      Commands::Command<&M::CmSequenceCommand>(CM_RESISTANCE_LOOP3),
      Commands::Enabler<&M::CommandEnable>(CM_RESISTANCE_LOOP1),
      Commands::Enabler<&M::CommandEnable>(CM_RESISTANCE_LOOP2),
      Commands::Enabler<&M::CommandEnable>(CM_RESISTANCE_LOOP3),
      Run::Command<&R::CmSkipNextPoint>(CM_SKIP_NEXT_POINT),
  };
  // The row count is fixed at 68, so adding or dropping a row fails to compile until this number
  // is changed with it.
  static_assert(std::size(entries) == 68);
  // The entries array is static constexpr, so the pointer the table holds stays valid for the
  // program's lifetime.
  static const TResponseTable table{entries, &TEventHandler::ResponseTable()};
  return table;
}
