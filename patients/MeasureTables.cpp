#include "patients/MeasureTables.h"

#include "patients/SheetEngines.h"
#include "platform/dbkit/Engine.h"

#include <cctype>

TMeasureTables::TMeasureTables() = default;
TMeasureTables::~TMeasureTables() { Close(); }

bool TMeasureTables::Open(std::size_t index, TMessage* texts, std::string_view folder, const TServerSettings& server,
                          const std::function<void()>& step) {
  auto& engine = Engines.at(index);
  engine = std::make_unique<TEngine>();
  SheetEngines::Prepare(*engine, texts, folder, Tables[index].File, server);
  step();
  std::uint32_t database = 0, cursor = 0;
  if (engine->OpenDB(database) != 0 || engine->GetTable(cursor) != 0)
    return false;
  // A table of an older layout is brought to the current one where it may
  // be written; one that cannot be (the engine has said why) is still read.
  engine->AddMissingFields();
  step();
  if (const short result = engine->GoTop(1); result != 0) {
    SheetEngines::TellSilentFailure(texts, result, Tables[index].File);
    return false;
  }
  step();
  Opened[index] = true;
  return true;
}

void TMeasureTables::Close() {
  for (std::size_t i = 0; i < Engines.size(); ++i) {
    if (!Engines[i])
      continue;
    std::uint32_t handle = 0;
    if (Engines[i]->IsTableOpen())
      Engines[i]->CloseTable(handle);
    if (Engines[i]->IsDatabaseOpen())
      Engines[i]->CloseDb(handle);
    Engines[i].reset();
    Opened[i] = false;
  }
}

TEngine* TMeasureTables::Get(std::size_t index) const { return Opened.at(index) ? Engines[index].get() : nullptr; }

bool TMeasureTables::AllOpen() const {
  for (const bool opened : Opened)
    if (!opened)
      return false;
  return true;
}

std::string TMeasureTables::Label(std::size_t index) {
  const std::string_view file = Tables.at(index).File;
  std::string label(file.substr(0, file.find('.')));
  if (!label.empty())
    label.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(label.front())));
  return label;
}
