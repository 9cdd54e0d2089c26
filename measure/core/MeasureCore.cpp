#include "measure/core/MeasureCore.h"

#include "measure/core/RhinoSettings.h"
#include "measure/results/ParamList.h"

#include "common/CommandNumbers.h"

#include <chrono>

TMeasureCore::TMeasureCore(TMessage* messages, TMeasureClient* client, unsigned short measureType)
    : TMeasureInterrupt(measureType, messages),
      Messages(messages),
      Client(client),
      OpenedType(static_cast<short>(measureType)),
      Slots(*this, static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count())) {
  Stamp().SetDateFormatStr("YYYY.MM.DD.");
  Stamp().SetTimeFormatStr("HH:MM:SS");
}

TMeasureCore::~TMeasureCore() {
  // A window closed mid-trial stops the acquisition before its buffers go.
  if (StartId != 0) {
    StartId = 0;
    KillHandler();
  }
  Display.WriteUnitIfRead();
  // The algorithm chosen in the window goes back to the ini file. The
  // state is the rhinomanometry sequence's, which the members' destruction
  // ends after this body; it reaches nothing of the window on its way.
  if (const TRhinoState& rhino = RhinoState(); rhino.SettingsRead)
    WriteRhinoAlgorithm(IniFile, rhino.Algorithm);
}

void TMeasureCore::CreateParamList(short language, float factor) {
  ParamList = std::make_unique<TParamList>(IniFile, language, this, MeasureType, factor);
  Predicted = ParamList.get();
}

void TMeasureCore::ReadIndexOfParams() {
  if (ParamList)
    ParamList->ReadIndexOfParams();
}
