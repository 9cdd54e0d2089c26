#include "measure/run/MeasureLog.h"

#include "measure/core/MeasureCore.h"

#include "common/BinaryStream.h"
#include "common/FileSeal.h"
#include "common/KindTraits.h"
#include "platform/framework/Paths.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

void AppendPlethyLog(const TMeasureCore& core, TBinaryWriter& out, std::size_t n) {
  // The box's log keeps its zeros and marks besides the three raw channels:
  // where the flow was held, the closure and the start of the loops.
  for (const auto& channel : core.Data().LogBuffer)
    n = std::min(n, channel.size());
  out.WriteFloat32(core.PlethysmographState().Shared);
  out.WriteInt32(core.Data().ResistanceEndMark);
  for (const float value : {core.Data().ConstantsOfBTPS[0], core.Data().InspFactor, core.Data().ExpFactor,
                            core.Data().FlowZero, core.Data().BoxZero, core.Data().MouthZero})
    out.WriteFloat32(value);
  for (const short mark : {core.Data().TGVStartMark, core.Data().EndMark, core.Data().ResistanceStartMark})
    out.WriteInt32(static_cast<std::uint16_t>(mark));
  out.WriteInt32(static_cast<std::int32_t>(n));
  for (const auto& channel : core.Data().LogBuffer)
    for (std::size_t k = 0; k < n; ++k)
      out.WriteInt16(channel[k]);
}

}  // namespace

std::filesystem::path measurelog::Write(const TMeasureCore& core) {
  const std::string pattern(KindTraits(core.Data().MeasureMode).WrittenLog);
  if (pattern.empty() || core.Data().TrialIndex < 0 || core.Data().TrialIndex > 3)
    return {};
  std::filesystem::path file;
  for (int n = 1; n < 1'000'000; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, pattern.c_str(), n);
    const std::optional<std::string> native = Paths::ToNative(name);
    if (!native)
      return {};
    const std::filesystem::path candidate = core.Run().HomeFolder() / *native;
    if (!std::filesystem::exists(candidate)) {
      file = candidate;
      break;
    }
  }
  if (file.empty())
    return {};
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);

  const short count = core.Data().SampleCount[core.Data().MeasureMode]
                                             [static_cast<std::size_t>(core.Data().TrialIndex)];
  const std::size_t n = std::min(static_cast<std::size_t>(std::max<short>(count, 0)), core.Data().LogBuffer[0].size());
  TBinaryWriter out;
  out.WriteBytes(core.Data().PredictedData.ToBytes());
  std::string btps = core.BtpsRecordBytes();
  btps.resize(17, '\0');
  out.WriteBytes(btps);
  // A kind with a log of its own (the box's three channels) keeps its zeros
  // and marks with them.
  if (const TMeasureSequence* const kind = core.SequenceOf(core.Data().MeasureMode); kind && kind->LogChannels() != 0) {
    AppendPlethyLog(core, out, n);
  } else {
    out.WriteFloat32(core.Data().ConstantsOfBTPS[0]);
    out.WriteFloat32(core.Data().InspFactor);
    out.WriteFloat32(core.Data().ExpFactor);
    out.WriteFloat32(core.Data().FlowZero);
    out.WriteInt32(static_cast<std::int32_t>(n));
    for (std::size_t k = 0; k < n; ++k)
      out.WriteInt16(core.Data().LogBuffer[0][k]);
  }

  // Sealed, so that a replay finds a byte changed since.
  const std::string bytes = FileSeal::Sealed(out.Take());
  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  if (!stream)
    return {};  // a log that cannot be created is skipped
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return stream ? file : std::filesystem::path{};
}
