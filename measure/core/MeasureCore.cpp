#include "measure/core/MeasureCore.h"

#include "measure/core/RhinoSettings.h"
#include "measure/results/ParamList.h"

#include "common/CommandNumbers.h"
#include "platform/basekit/Message.h"

#include <chrono>

TMeasureCore::TMeasureCore(TMessage* messages, TMeasureClient* client, unsigned short measureType,
                           std::shared_ptr<TSharedMeasureState> shared)
    : InstrumentLink(measureType, messages),
      Messages(messages),
      Client(client),
      ProgramContract(*this, static_cast<short>(measureType)),
      SharedState(shared ? std::move(shared) : std::make_shared<TSharedMeasureState>()),
      Slots(*this, static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count())) {
  InstrumentLink.SetOwner(this);
  Stamp().SetDateFormatStr("YYYY.MM.DD.");
  Stamp().SetTimeFormatStr("HH:MM:SS");
}

TMeasureCore::~TMeasureCore() {
  // A window closed mid-trial stops the acquisition before its buffers go.
  if (IsRunning()) {
    TestRun.State().StartId = 0;
    InstrumentLink.KillHandler();
  }
  Display.WriteUnitIfRead();
  // The algorithm chosen in the window goes back to the ini file. The
  // state is the rhinomanometry sequence's, which the members' destruction
  // ends after this body; it reaches nothing of the window on its way.
  if (const TRhinoState& rhino = RhinoState(); rhino.SettingsRead)
    WriteRhinoAlgorithm(IniFile, rhino.Algorithm);
}

void TMeasureCore::CreateParamList(short language, float factor) {
  ParamList = std::make_unique<TParamList>(IniFile, language, this, InstrumentLink.ShownKind, factor);
  Predicted = &ParamList->Predicted();
}

bool TMeasureCore::IsPlethysmographInstrument() const {
  return InstrumentLink.InstrumentType != 0 && (InstrumentLink.InstrumentType & 0xE0) == 0;
}

void TMeasureCore::BtpsConditions(float& temperatureC, float& pressureHpa) const {
  if (const auto& s = PlethysmographState().Sensors) {
    temperatureC = static_cast<float>(s->temperatureC);
    pressureHpa = static_cast<float>(s->pressureHpa);
    return;
  }
  temperatureC = 20.0f;
  pressureHpa = 1013.25f;
}

float TMeasureCore::BtpsHumidityPercent() const {
  const auto& sensors = PlethysmographState().Sensors;
  return sensors ? static_cast<float>(sensors->humidityPercent) : 50.0f;
}

void TMeasureCore::ReadIndexOfParams() {
  if (ParamList)
    ParamList->ReadIndexOfParams();
}

void TMeasureCore::NotAvailableYet() const {
  if (Messages)
    Messages->MessageBox(9000, 1, TMessageIcon::Information);
}
