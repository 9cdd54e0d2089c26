#pragma once

// The work file of rhinomanometry: the window's four curve slots with their
// moments, and what a save of its pair needs besides (the pair a save
// takes, posterior or anterior, the evaluation algorithm, the provocation's
// agent, concentration and dose). A finished recording is written here as
// it ends, so that a program that ends before Save leaves it for the next
// start to offer back; the file is written whole or not at all, as the
// other kinds' work files are.
//
// Layout (little-endian, no header): four slot blocks of date and time (six
// 32-bit words), a 32-bit sample count and that many flow, then that many
// pressure floats (the averaged curve as the window keeps it); one byte of
// flags (1 provoked: the second pair is the one a save stores, 2 posterior,
// 4 anterior); the 16-bit algorithm (0 to 2); the agent as a 16-bit length
// and its bytes; concentration and dose as floats; then the seal of
// common/FileSeal.h, as the other kinds' work files end (files written
// before the seal end at the dose and are read as they stand).
//
// A file is checked whole before anything of it reaches the window; a
// short or damaged one is named with its kind and read as missing.

#include "records/MeasureAccess.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TMessage;

struct TRhinoWorkImage {
  struct TSlot {
    std::array<std::uint32_t, 3> Date{};  // year, month, day
    std::array<std::uint32_t, 3> Time{};  // hour, minute, second
    std::vector<float> Flow, Pressure;
    int Count() const { return static_cast<int>(Flow.size()); }
  };

  std::array<TSlot, 4> Slots;
  bool Provoked = false;
  bool Posterior = false;
  bool Anterior = false;
  std::int16_t Algorithm = 1;
  std::string Agent;
  float Concentration = 0.0f;
  float Dose = 0.0f;

  // The first slot of the pair a save stores: the second pair after a
  // provocation.
  short FirstOfPair() const { return Provoked ? 2 : 0; }
  // A recording of the pair a save stores is there.
  bool HoldsRecording() const;
  // When the pair was measured: year, month, day, hour, minute, second of
  // its first nostril recorded, as a save dates it (zeros without one).
  std::array<unsigned, 6> Measured() const;
  // The pair as its row keeps it: [c1, flow, pressure, c2, flow, pressure].
  std::vector<float> StoredPair() const;

  std::string ToBytes() const;
  // Nothing, with `error` naming the fault, when the bytes are not a whole
  // work file of rhinomanometry.
  static std::optional<TRhinoWorkImage> FromBytes(std::string_view bytes, std::string& error);

  // The window's rhinomanometry as it stands, and back into a window in
  // rhinomanometry (each slot's flows worked out again and shown).
  static TRhinoWorkImage FromWindow(TMeasureAccess& window);
  void PutInto(TMeasureAccess& window) const;
};

namespace RhinoWorkFile {

// Writes the window's rhinomanometry to `file`; a window without a
// recording leaves the file as it was (true). False, after a message naming
// the cause, when it cannot be written: the older file is untouched.
bool Write(TMeasureAccess& window, const std::filesystem::path& file, TMessage* texts);
// The file taken apart; nothing when it is missing (`error` empty), or
// cannot be read whole (`error` names the fault).
std::optional<TRhinoWorkImage> Read(const std::filesystem::path& file, std::string& error);
// The same, a file that cannot be read named in a message.
std::optional<TRhinoWorkImage> Load(const std::filesystem::path& file, TMessage* texts);

}  // namespace RhinoWorkFile
