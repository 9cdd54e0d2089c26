#include "records/RhinoWorkFile.h"

#include "common/BinaryStream.h"
#include "common/FileSeal.h"
#include "common/KindTraits.h"
#include "platform/basekit/Message.h"
#include "platform/framework/AtomicFile.h"
#include "platform/framework/WholeFile.h"
#include "records/RecordTexts.h"
#include "records/WorkFileMoment.h"
#include "records/WorkFileTexts.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint8_t ProvokedBit = 1, PosteriorBit = 2, AnteriorBit = 4;
// The provocation dialog takes 50 characters of an agent; room for a
// hand-typed one of the settings' 100.
constexpr std::size_t LongestAgent = 100;
constexpr std::int16_t LastAlgorithm = 2;

void CopyIn(const float* source, int count, std::vector<float>& values) {
  values.assign(static_cast<std::size_t>(count), 0.0f);
  if (source)
    std::copy_n(source, count, values.begin());
}

}  // namespace

bool TRhinoWorkImage::HoldsRecording() const {
  const auto first = static_cast<std::size_t>(FirstOfPair());
  return Slots[first].Count() > 0 || Slots[first + 1].Count() > 0;
}

std::array<unsigned, 6> TRhinoWorkImage::Measured() const {
  const auto first = static_cast<std::size_t>(FirstOfPair());
  const TSlot& slot = Slots[first].Count() > 0 ? Slots[first] : Slots[first + 1];
  if (slot.Count() == 0)
    return {};
  return {slot.Date[0], slot.Date[1], slot.Date[2], slot.Time[0], slot.Time[1], slot.Time[2]};
}

std::vector<float> TRhinoWorkImage::StoredPair() const {
  std::vector<float> pair;
  for (std::size_t s = FirstOfPair(); s < static_cast<std::size_t>(FirstOfPair() + 2); ++s) {
    pair.push_back(static_cast<float>(Slots[s].Count()));
    pair.insert(pair.end(), Slots[s].Flow.begin(), Slots[s].Flow.end());
    pair.insert(pair.end(), Slots[s].Pressure.begin(), Slots[s].Pressure.end());
  }
  return pair;
}

std::string TRhinoWorkImage::ToBytes() const {
  TBinaryWriter out;
  for (const TSlot& slot : Slots) {
    WorkFileMoment::Write(out, slot.Date, slot.Time);
    out.WriteInt32(slot.Count());
    for (const auto* channel : {&slot.Flow, &slot.Pressure})
      for (float value : *channel)
        out.WriteFloat32(value);
  }
  out.WriteUInt8(static_cast<std::uint8_t>((Provoked ? ProvokedBit : 0) | (Posterior ? PosteriorBit : 0) |
                                           (Anterior ? AnteriorBit : 0)));
  out.WriteInt16(Algorithm);
  const std::string_view agent = std::string_view(Agent).substr(0, LongestAgent);
  out.WriteUInt16(static_cast<std::uint16_t>(agent.size()));
  out.WriteBytes(agent);
  out.WriteFloat32(Concentration);
  out.WriteFloat32(Dose);
  return FileSeal::Sealed(out.Take());
}

std::optional<TRhinoWorkImage> TRhinoWorkImage::FromBytes(std::string_view bytes, std::string& error) {
  // A changed byte of a sealed file is refused whatever field it hit; a
  // file of the layout before the seal is read as it stands.
  const std::optional<std::string_view> body = FileSeal::Body(bytes, error);
  if (!body)
    return std::nullopt;
  TRhinoWorkImage image;
  TBinaryReader in(*body);
  for (TSlot& slot : image.Slots) {
    WorkFileMoment::Read(in, slot.Date, slot.Time);
    const std::int32_t count = in.ReadInt32("sample count");
    if (!in.Ok())
      break;
    // A count the window's buffers cannot hold, or more than the file has
    // room for, is damage, not a curve.
    if (count < 0 || count > MeasureLimits::CurveSamples || static_cast<std::size_t>(count) * 8 > in.Remaining()) {
      error = "a curve of " + std::to_string(count) + " samples at byte " + std::to_string(in.Position() - 4);
      return std::nullopt;
    }
    for (auto* channel : {&slot.Flow, &slot.Pressure}) {
      channel->resize(static_cast<std::size_t>(count));
      for (float& value : *channel) {
        value = in.ReadFloat32("samples");
        if (!std::isfinite(value)) {
          error = "a sample that is no number at byte " + std::to_string(in.Position() - 4);
          return std::nullopt;
        }
      }
    }
  }
  const std::uint8_t flags = in.ReadUInt8("flags");
  image.Algorithm = in.ReadInt16("algorithm");
  const std::uint16_t agentLength = in.ReadUInt16("agent");
  if (in.Ok() && agentLength > LongestAgent) {
    error = "an agent of " + std::to_string(agentLength) + " bytes";
    return std::nullopt;
  }
  image.Agent = std::string(in.ReadBytes(agentLength, "agent"));
  image.Concentration = in.ReadFloat32("concentration");
  image.Dose = in.ReadFloat32("dose");
  if (error = in.WholeLayoutError(); !error.empty())
    return std::nullopt;
  if ((flags & ~(ProvokedBit | PosteriorBit | AnteriorBit)) != 0) {
    error = "the flags " + std::to_string(flags);
    return std::nullopt;
  }
  if (image.Algorithm < 0 || image.Algorithm > LastAlgorithm) {
    error = "an algorithm " + std::to_string(image.Algorithm);
    return std::nullopt;
  }
  if (!std::isfinite(image.Concentration) || !std::isfinite(image.Dose)) {
    error = "a concentration or dose that is no number";
    return std::nullopt;
  }
  image.Provoked = (flags & ProvokedBit) != 0;
  image.Posterior = (flags & PosteriorBit) != 0;
  image.Anterior = (flags & AnteriorBit) != 0;
  return image;
}

TRhinoWorkImage TRhinoWorkImage::FromWindow(TMeasureAccess& window) {
  TRhinoWorkImage image;
  const TKindTrials& trials = window.Trials(MEASURE_RHINO);
  for (short s = 0; s < MeasureLimits::Slots; ++s) {
    TSlot& slot = image.Slots[static_cast<std::size_t>(s)];
    const TSlotMoment moment = SlotMoment(trials, s);
    slot.Date = {moment[0], moment[1], moment[2]};
    slot.Time = {moment[3], moment[4], moment[5]};
    const int count = std::clamp<int>(window.GetBufferSize(MEASURE_RHINO, s), 0, MeasureLimits::CurveSamples);
    CopyIn(window.GetSpiroFlowBuffer(s), count, slot.Flow);
    CopyIn(window.GetSpiroPressureBuffer(s), count, slot.Pressure);
  }
  const TMeasureRecordState& state = window.State();
  image.Provoked = state.RhinoProvoked;
  image.Posterior = state.RhinoPosterior;
  image.Anterior = state.RhinoAnterior;
  image.Algorithm = static_cast<std::int16_t>(std::clamp(state.RhinoAlgorithm, 0, int{LastAlgorithm}));
  if (image.Provoked) {
    image.Agent = state.ProvokedAgent;
    image.Concentration = state.ProvokedConcentration;
    image.Dose = state.ProvokedDose;
  }
  return image;
}

void TRhinoWorkImage::PutInto(TMeasureAccess& window) const {
  for (short s = 0; s < MeasureLimits::Slots; ++s) {
    const TSlot& slot = Slots[static_cast<std::size_t>(s)];
    window.SetBufferSize(MEASURE_RHINO, s, 0);
    window.SetMeasureDate(MEASURE_RHINO, s, static_cast<short>(slot.Date[0]),
                          static_cast<unsigned short>(slot.Date[1]), static_cast<unsigned short>(slot.Date[2]));
    window.SetMeasureTime(MEASURE_RHINO, s, static_cast<unsigned short>(slot.Time[0]),
                          static_cast<unsigned short>(slot.Time[1]), static_cast<unsigned short>(slot.Time[2]));
    if (slot.Count() == 0 || !window.AllocateSpiroBuffer(s, MEASURE_RHINO, false))
      continue;
    float* flow = window.GetSpiroFlowBuffer(s);
    float* pressure = window.GetSpiroPressureBuffer(s);
    if (!flow || !pressure)
      continue;
    std::copy(slot.Flow.begin(), slot.Flow.end(), flow);
    std::copy(slot.Pressure.begin(), slot.Pressure.end(), pressure);
    window.SetBufferSize(MEASURE_RHINO, s, static_cast<short>(slot.Count()));
  }
  TMeasureRecordState& state = window.State();
  state.RhinoProvoked = Provoked;
  state.RhinoPosterior = Posterior;
  state.RhinoAnterior = Anterior;
  state.RhinoAlgorithm = Algorithm;
  if (Provoked) {
    state.ProvokedAgent = Agent;
    state.ProvokedConcentration = Concentration;
    state.ProvokedDose = Dose;
  }
  // Each slot's flows from its curve, as after a load; an empty slot
  // leaves its column empty. Then the window shows them, as after a load:
  // its table is filled from the flows only when it is shown.
  for (short s = 0; s < MeasureLimits::Slots; ++s) {
    TMeasureRecordState& current = window.State();
    current.RhinoCurveIndex = s;
    current.RhinoSide = static_cast<short>(s % 2);
    window.CalculateRhinoParams();
  }
  window.SetShownKind(MEASURE_RHINO);
}

bool RhinoWorkFile::Write(TMeasureAccess& window, const std::filesystem::path& file, TMessage* texts) {
  const TRhinoWorkImage image = TRhinoWorkImage::FromWindow(window);
  if (std::all_of(image.Slots.begin(), image.Slots.end(), [](const auto& slot) { return slot.Count() == 0; }))
    return true;
  std::string error;
  if (AtomicFile::Write(file, image.ToBytes(), &error))
    return true;
  // The cause is named with the file: a full disk, a folder that cannot be
  // written.
  if (texts)
    texts->MessageBoxText(texts->LoadStringA(RecordText::WorkFileNotWritten) +
                              std::string(KindTraits(MEASURE_RHINO).WorkFileSuffix) + ": " + error, 0,
                          TMessageIcon::Stop);
  return false;
}

std::optional<TRhinoWorkImage> RhinoWorkFile::Read(const std::filesystem::path& file, std::string& error) {
  error.clear();
  std::error_code missing;
  if (!std::filesystem::exists(file, missing))
    return std::nullopt;
  // Four slots of the longest curve and the agent, with room to spare.
  constexpr std::size_t LargestFile = 1u << 20;
  const std::optional<std::string> bytes = WholeFile::Read(file, LargestFile, error);
  return bytes ? TRhinoWorkImage::FromBytes(*bytes, error) : std::nullopt;
}

std::optional<TRhinoWorkImage> RhinoWorkFile::Load(const std::filesystem::path& file, TMessage* texts) {
  std::string error;
  std::optional<TRhinoWorkImage> image = Read(file, error);
  if (!image && !error.empty() && texts)
    texts->MessageBoxText(WorkFileTexts::Damaged(*texts, MEASURE_RHINO, std::nullopt, file, error), 0,
                          TMessageIcon::Stop);
  return image;
}
