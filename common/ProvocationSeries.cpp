#include "common/ProvocationSeries.h"

#include "common/BinaryStream.h"
#include "common/FileSeal.h"
#include "common/ProvocationDose.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::string_view Mark = "HPS";
// Version 1 series were stored without a seal; version 2 ends in one (the
// measure logs' seal over every byte before it), so that a changed byte
// anywhere, a value as much as a count, is refused rather than shown.
constexpr std::uint8_t UnsealedVersion = 1;
constexpr std::uint8_t Version = 2;

// What a series can hold at most: anything beyond is damage, not a series.
constexpr std::size_t MostStages = 3;
constexpr std::size_t MostSteps = 256;
constexpr std::size_t MostValues = 64;      // a kind's parameters
constexpr std::size_t MostCurve = 1 << 20;  // floats of a stored curve
constexpr std::size_t MostText = 1024;

void WriteText(TBinaryWriter& out, std::string_view text) {
  const std::size_t size = std::min(text.size(), MostText);
  out.WriteUInt16(static_cast<std::uint16_t>(size));
  out.WriteBytes(text.substr(0, size));
}

void WriteFloats(TBinaryWriter& out, const std::vector<float>& values) {
  out.WriteUInt32(static_cast<std::uint32_t>(values.size()));
  for (const float value : values)
    out.WriteFloat32(value);
}

class TSeriesReader {
public:
  explicit TSeriesReader(std::string_view bytes) : In(bytes) {}

  std::string Text(std::string_view field) {
    const std::size_t size = In.ReadUInt16(field);
    if (size <= MostText)
      return std::string(In.ReadBytes(size, field));
    Fail(std::string(field) + " is longer than a series holds");
    return {};
  }
  std::vector<float> Floats(std::string_view field, std::size_t most) {
    const std::size_t count = In.ReadUInt32(field);
    if (count > most || count * 4 > In.Remaining()) {
      Fail(std::string(field) + " holds more values than a series can");
      return {};
    }
    std::vector<float> values(count);
    for (float& value : values)
      value = In.ReadFloat32(field);
    return values;
  }
  std::size_t Count(std::string_view field, std::size_t most) {
    const std::size_t count = In.ReadUInt16(field);
    if (count > most)
      Fail(std::string(field) + ": " + std::to_string(count) + " is more than a series holds");
    return Ok() ? count : 0;
  }
  void Fail(const std::string& why) {
    if (Error.empty())
      Error = why;
  }
  bool Ok() const { return Error.empty() && In.Ok(); }
  std::string Why() const { return Error.empty() ? In.GetError() : Error; }

  TBinaryReader In;

private:
  std::string Error;
};

}  // namespace

std::string TProvocationSeries::ToBytes(bool withTrials) const {
  TBinaryWriter out;
  out.WriteBytes(Mark);
  out.WriteUInt8(Version);
  WriteText(out, Setup.Agent);
  out.WriteUInt16(Setup.Mode);
  out.WriteUInt16(Setup.Type);
  WriteText(out, Setup.Queue);
  WriteText(out, Setup.Concentration);
  out.WriteUInt16(Setup.Head);
  WriteText(out, Setup.Maximum);
  out.WriteUInt16(Setup.Accum);
  WriteText(out, Setup.SolventAgent);
  out.WriteInt16(Setup.DoseUnit);
  for (std::size_t i = 0; i < Codes.size(); ++i) {
    out.WriteInt16(Codes[i]);
    out.WriteInt16(Limits[i]);
  }
  const std::size_t stages = std::min(Stages.size(), MostStages);
  out.WriteUInt16(static_cast<std::uint16_t>(stages));
  for (std::size_t i = 0; i < stages; ++i) {
    const TSeriesStage& stage = Stages[i];
    out.WriteInt16(stage.Flag);
    for (const int part : {stage.Year, stage.Month, stage.Day, stage.Hour, stage.Minute, stage.Second})
      out.WriteInt32(part);
  }
  const std::size_t steps = std::min(Steps.size(), MostSteps);
  out.WriteUInt16(static_cast<std::uint16_t>(steps));
  for (std::size_t i = 0; i < steps; ++i) {
    const TSeriesStep& step = Steps[i];
    WriteText(out, step.Concentration);
    out.WriteFloat32(step.StepDose);
    out.WriteFloat32(step.Dose);
    out.WriteUInt8(step.Solvent ? 1 : 0);
    for (const float value : step.Values)
      out.WriteFloat32(value);
    const bool trial = withTrials && step.Trial.Kind >= 0;
    out.WriteInt16(trial ? step.Trial.Kind : short{-1});
    if (!trial)
      continue;
    WriteFloats(out, step.Trial.Actual);
    WriteFloats(out, step.Trial.Reference);
    WriteFloats(out, step.Trial.Rsd);
    WriteFloats(out, step.Trial.Curve);
  }
  return FileSeal::Sealed(out.Take());
}

std::optional<TProvocationSeries> TProvocationSeries::FromBytes(std::string_view bytes, std::string& error) {
  TSeriesReader head(bytes);
  if (head.In.ReadBytes(Mark.size(), "mark") != Mark) {
    error = "It is not a provocation series.";
    return std::nullopt;
  }
  const std::uint8_t version = head.In.ReadUInt8("version");
  if (!head.Ok()) {
    error = head.Why();
    return std::nullopt;
  }
  if (version != Version && version != UnsealedVersion) {
    error = "Its version " + std::to_string(version) + " is not one this program reads.";
    return std::nullopt;
  }
  // A sealed series is read only when its seal holds. An older one has
  // none and is read as it stands: a sealed series whose version byte was
  // changed to the older one still ends in its seal, which an older series
  // never holds, and is refused for the bytes that follow it.
  std::string_view body = bytes;
  if (version == Version) {
    const std::optional<FileSeal::TOpened> opened = FileSeal::Open(bytes);
    if (!opened || !opened->Sealed) {
      error = opened ? "Its check value is missing: the series is cut or damaged."
                     : "Its check value does not match its bytes: the series is damaged.";
      return std::nullopt;
    }
    body = opened->Body;
  }
  TSeriesReader in(body);
  in.In.Skip(Mark.size() + 1, "mark and version");
  TProvocationSeries series;
  TSeriesSetup& setup = series.Setup;
  setup.Agent = in.Text("agent");
  setup.Mode = in.In.ReadUInt16("mode");
  setup.Type = in.In.ReadUInt16("type");
  setup.Queue = in.Text("queue");
  setup.Concentration = in.Text("concentration");
  setup.Head = in.In.ReadUInt16("head");
  setup.Maximum = in.Text("maximum");
  setup.Accum = in.In.ReadUInt16("accumulation");
  setup.SolventAgent = in.Text("solvent");
  setup.DoseUnit = in.In.ReadInt16("dose unit");
  for (std::size_t i = 0; i < series.Codes.size(); ++i) {
    series.Codes[i] = in.In.ReadInt16("parameter");
    series.Limits[i] = in.In.ReadInt16("limit");
  }
  series.Stages.resize(in.Count("stages", MostStages));
  for (TSeriesStage& stage : series.Stages) {
    stage.Flag = in.In.ReadInt16("stage");
    for (int* part : {&stage.Year, &stage.Month, &stage.Day, &stage.Hour, &stage.Minute, &stage.Second})
      *part = in.In.ReadInt32("stage moment");
  }
  series.Steps.resize(in.Count("steps", MostSteps));
  for (TSeriesStep& step : series.Steps) {
    if (!in.Ok())
      break;
    step.Concentration = in.Text("step concentration");
    step.StepDose = in.In.ReadFloat32("step dose");
    step.Dose = in.In.ReadFloat32("dose");
    step.Solvent = in.In.ReadUInt8("solvent") != 0;
    for (float& value : step.Values)
      value = in.In.ReadFloat32("value");
    step.Trial.Kind = in.In.ReadInt16("test kind");
    if (step.Trial.Kind < 0)
      continue;
    step.Trial.Actual = in.Floats("actual values", MostValues);
    step.Trial.Reference = in.Floats("reference values", MostValues);
    step.Trial.Rsd = in.Floats("RSD values", MostValues);
    step.Trial.Curve = in.Floats("curve", MostCurve);
  }
  if (in.Ok() && !in.In.AtEnd())
    in.Fail(std::to_string(in.In.Remaining()) + " bytes follow the series.");
  if (!in.Ok()) {
    error = in.Why();
    return std::nullopt;
  }
  return series;
}

const TSeriesStage* TProvocationSeries::Stage(short flag) const {
  const auto found =
      std::find_if(Stages.begin(), Stages.end(), [flag](const TSeriesStage& s) { return s.Flag == flag; });
  return found == Stages.end() ? nullptr : &*found;
}

std::string TProvocationSeries::DoseStepsText() const {
  std::vector<float> doses;
  bool baseline = true;
  for (const TSeriesStep& step : Steps) {
    if (step.Solvent)
      continue;
    if (!std::exchange(baseline, false))
      doses.push_back(step.Dose);
  }
  return ProvocationDose::StepsText(doses);
}
