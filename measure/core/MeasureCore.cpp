#include "measure/core/MeasureCore.h"
#include "measure/run/SequenceFactory.h"
#include "measure/run/shutter/ShutterSequence.h"

#include "measure/core/RhinoSettings.h"
#include "measure/results/ParamList.h"

#include "common/CommandNumbers.h"

#include <chrono>

TMeasureCore::TMeasureCore(TMessage* messages, TMeasureClient* client, unsigned short measureType)
    : TMeasureInterrupt(measureType, messages),
      Messages(messages),
      Client(client),
      OpenedType(static_cast<short>(measureType)),
      Now(LocalNow),
      Random(static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count())) {
  SetDateFormatStr("YYYY.MM.DD.");
  SetTimeFormatStr("HH:MM:SS");
  ParamsStruct.fill(1);
  Sequence = SequenceOf(MeasureType);
}

TMeasureSequence* TMeasureCore::SequenceOf(short kind) {
  if (kind < 0 || kind >= static_cast<short>(Sequences.size()))
    return nullptr;
  std::unique_ptr<TMeasureSequence>& sequence = Sequences[static_cast<std::size_t>(kind)];
  if (!sequence)
    sequence = MakeSequence(kind, *this);
  return sequence.get();
}

// The factory makes the shutter's sequence of its kind.
TShutterState& TMeasureCore::ShutterState() {
  return static_cast<TShutterSequence&>(*SequenceOf(MEASURE_SHUTTER)).State();
}

const TShutterState& TMeasureCore::ShutterState() const {
  const auto* shutter = static_cast<const TShutterSequence*>(Sequences[static_cast<std::size_t>(MEASURE_SHUTTER)].get());
  return shutter ? shutter->State() : NoShutterState;
}

bool TMeasureCore::SendToInstrument(unsigned short word) { return CmSendToSerialPort(word, 2); }

void TMeasureCore::SaveMeasurement() {
  if (Client)
    Client->SendToClient(WM_COMMAND, CM_SAVE_MEASUREMENT, 0);
}

TMeasureCore::~TMeasureCore() {
  // A window closed mid-trial stops the acquisition before its buffers go.
  if (StartId != 0) {
    StartId = 0;
    KillHandler();
  }
  if (UnitRead)
    WriteUnitConstans();
  // The algorithm chosen in the window goes back to the ini file. The
  // state is the rhinomanometry sequence's, which the members' destruction
  // ends after this body; it reaches nothing of the window on its way.
  if (const TRhinoState& rhino = RhinoState(); rhino.SettingsRead)
    WriteRhinoAlgorithm(IniFile, rhino.Algorithm);
}


