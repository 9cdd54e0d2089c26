// The print options' OK, which every print and preview passes: the
// choices written to the settings file on the disk. Beside it, in the same
// run, one key written the way every settings write reaches the disk (a
// new file flushed and renamed over the old): the options should cost
// about one such write.

#include "platform/basekit/PrintHeader.h"
#include "platform/framework/Profile.h"
#include "testing/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A settings file of the size a working program keeps.
std::string SettingsFile(const TTemporaryFolder& folder) {
  std::string text;
  for (int section = 0; section < 40; ++section) {
    text += "[Section " + std::to_string(section) + "]\n";
    for (int key = 0; key < 8; ++key)
      text += "Key" + std::to_string(key) + "=" + std::to_string(section * key) + "\n";
  }
  folder.Write("Halvetra.ini", text);
  return (folder / "Halvetra.ini").string();
}

void OneSettingsWrite(benchmark::State& state) {
  const TTemporaryFolder folder;
  const std::string ini = SettingsFile(folder);
  int value = 0;
  for (auto _ : state)
    TProfile("Print Struct", ini).WriteInt("Note", ++value % 2);
}
BENCHMARK(OneSettingsWrite)->Unit(benchmark::kMillisecond);

void PrintOptionsWritten(benchmark::State& state) {
  const TTemporaryFolder folder;
  const std::string ini = SettingsFile(folder);
  TPrintHeader header(nullptr, 1.0f, 1.0f, ini);
  for (auto _ : state) {
    header.NoteFlag = header.NoteFlag != 0 ? 0 : 1;
    if (!header.WritePrintStruct()) {
      state.SkipWithError("the settings file did not take the options");
      break;
    }
  }
}
BENCHMARK(PrintOptionsWritten)->Unit(benchmark::kMillisecond);

}  // namespace
