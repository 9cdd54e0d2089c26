#pragma once

// The test tables of the database that the patient sheet keeps open while
// it lives, one engine each, for the rest of the program to reach the
// current patient's examinations through it.

#include "platform/dbkit/Records.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class TEngine;
struct TServerSettings;
class TMessage;

class TMeasureTables {
public:
  struct TTable {
    std::string_view File;
    short Kind;  // TableKind, as TEngine::CreateTable takes it
  };
  // In the order they are opened: the examinations, the tables of the
  // stored test kinds (by their stored index), the audiograms and the rhinomanometries.
  static constexpr std::array<TTable, 1 + StoredKindCount + 2> Tables = [] {
    std::array<TTable, 1 + StoredKindCount + 2> tables{};
    std::size_t i = 0;
    tables[i++] = {"meet.db", TableKind::Meet};
    for (const short kind : StoredKinds)
      tables[i++] = {KindTraits(kind).TableFile, KindTraits(kind).Table};
    tables[i++] = {"audio.db", TableKind::Audio};
    tables[i++] = {KindTraits(MEASURE_RHINO).TableFile, TableKind::Rhino};
    return tables;
  }();
  // How the progress window names a table: its file's name, capitalised
  // ("Meet", "Fvc").
  static std::string Label(std::size_t index);

  TMeasureTables();
  ~TMeasureTables();
  TMeasureTables(const TMeasureTables&) = delete;
  TMeasureTables& operator=(const TMeasureTables&) = delete;

  // Opens the table of that index in the database folder and goes to its
  // first row, with a progress step between the stages. False when a stage
  // failed (the engine has said why); the engine is kept until Close.
  bool Open(std::size_t index, TMessage* texts, std::string_view folder, const TServerSettings& server,
            const std::function<void()>& step);
  // Closes and drops every engine.
  void Close();
  // The engine of a table; null while it is not open.
  TEngine* Get(std::size_t index) const;
  bool AllOpen() const;

private:
  std::array<std::unique_ptr<TEngine>, Tables.size()> Engines;
  std::array<bool, Tables.size()> Opened{};
};
