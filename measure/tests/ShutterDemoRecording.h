#pragma once

// ShDemo.bin, made by the build, as the window replays it: each sample's
// flow count (with the replay's offset of 3 counts) and mouth-pressure
// count. Empty when the file is missing or too short.

#include "common/BinaryStream.h"
#include "testing/TemporaryFolder.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct TShutterDemoRecording {
  std::vector<int> Flows;
  std::vector<int> Pressures;
};

inline TShutterDemoRecording ReadShutterDemo() {
  const std::string bytes = TTemporaryFolder::Read(std::filesystem::path(HALVETRA_BINARY_DIR) / "bin" / "ShDemo.bin");
  TShutterDemoRecording recording;
  if (bytes.size() <= 4)
    return recording;
  TBinaryReader in(bytes);
  const std::uint32_t count = in.ReadUInt32();
  recording.Flows.resize(count);
  recording.Pressures.resize(count);
  for (int& flow : recording.Flows)
    flow = in.ReadInt16() + 3;
  for (int& pressure : recording.Pressures)
    pressure = in.ReadInt16();
  return recording;
}
