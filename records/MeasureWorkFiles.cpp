/*
 * Converts a spirometric kind's work or stage file between its bytes and a TWorkFileImage, and
 * moves images between the files and the measurement window. WriteMeasureFile copies the window's
 * slots, curves, actual trials and loop bounds into an image. WriteImage writes that image and
 * only afterwards records its trial order for GetSelection and FevPerIvc. Load reads a whole file
 * under a size cap, and FromBytes checks the seal, the layout, each count and each bound before
 * any value can reach the window. The Read functions then fill the window's slots through
 * PutTrial, ClearSlot and PutCurve.
 */
#include "records/MeasureWorkFiles.h"

#include "common/BinaryStream.h"
#include "common/FileSeal.h"
#include "common/ParameterBlocks.h"
#include "common/KindTraits.h"
#include "platform/basekit/Message.h"
#include "platform/framework/AtomicFile.h"
#include "platform/framework/WholeFile.h"
#include "platform/portkit/spirometry/ReportedResult.h"
#include "records/RecordTexts.h"
#include "records/RhinoWorkFile.h"
#include "records/WorkFileMoment.h"
#include "records/WorkFileTexts.h"

#include <algorithm>

namespace {

int Count(short kind) { return ParameterCount(kind); }

// Channels a curve block holds besides the flow.
int ExtraChannels(short kind) {
  // The shutter head adds its pressure and the body box adds two pressures. FromBytes sizes a
  // sample at 4 bytes for each channel.
  return RunsOnShutterHead(kind) ? 1 : RunsInBodyBox(kind) ? 2 : 0;
}

// The target must hold values.size() floats. A null target is skipped, so that buffer keeps what
// it had.
void CopyOut(const std::vector<float>& values, float* target) {
  if (target)
    std::copy(values.begin(), values.end(), target);
}

// Always leaves exactly count values, zeros where the source is null; a non-null source must hold
// count floats.
void CopyIn(const float* source, int count, std::vector<float>& values) {
  values.assign(static_cast<std::size_t>(count), 0.0f);
  if (source)
    std::copy_n(source, count, values.begin());
}


}  // namespace

std::size_t TWorkFileImage::TrialSectionSize(short kind) {
  // Four trial blocks, each with 24 bytes of date and time plus 12 bytes per parameter (actual,
  // reference, residual SD). For example, 19 parameters give 4 × (24 + 228) = 1,008.
  return 4 * (24 + 12 * static_cast<std::size_t>(Count(kind)));
}

TKindTrials TWorkFileImage::KindTrials() const {
  TKindTrials kind;
  kind.Kind = Kind;
  for (std::size_t slot = 0; slot < Trials.size(); ++slot) {
    const TTrial& trial = Trials[slot];
    // Values beyond the record's size are dropped; a short Actual fills only the start of the
    // record.
    std::copy_n(trial.Actual.begin(), std::min(trial.Actual.size(), kind.Records[slot].size()),
                kind.Records[slot].begin());
    // Date holds year, month, day and Time holds hour, minute, second; they are taken by index,
    // whatever order the fields are named in.
    kind.Moments.Dates[slot] = {.Year = static_cast<std::int32_t>(trial.Date[0]),
                                .Day = static_cast<std::uint8_t>(trial.Date[2]),
                                .Month = static_cast<std::uint8_t>(trial.Date[1])};
    kind.Moments.Times[slot] = {.Minute = static_cast<std::uint8_t>(trial.Time[1]),
                                .Hour = static_cast<std::uint8_t>(trial.Time[0]),
                                .Second = static_cast<std::uint8_t>(trial.Time[2])};
  }
  return kind;
}

std::string TWorkFileImage::ToBytes() const {
  TBinaryWriter out;
  for (const TTrial& trial : Trials) {
    WorkFileMoment::Write(out, trial.Date, trial.Time);
    // Each array must hold Count(kind) values, because FromBytes reads back exactly that many.
    for (const auto* values : {&trial.Actual, &trial.Reference, &trial.Rsd})
      for (float value : *values)
        out.WriteFloat32(value);
  }
  for (const TCurve& curve : Curves) {
    // Only the flow's length is written, and every channel is read back with it, so the other
    // channels must be as long as Flow. Channels follow each other whole, not interleaved sample
    // by sample.
    out.WriteInt32(curve.Count());
    const std::vector<const std::vector<float>*> channels =
        RunsOnShutterHead(Kind) ? std::vector{&curve.Flow, &curve.Pressure}
        : RunsInBodyBox(Kind)   ? std::vector{&curve.Flow, &curve.BoxPressure, &curve.MouthPressure}
                                 : std::vector{&curve.Flow};
    for (const auto* channel : channels)
      for (float value : *channel)
        out.WriteFloat32(value);
  }
  for (std::int16_t value : TrialOrder)
    out.WriteInt16(value);
  // Loop bounds are stored only for the body box; other kinds read them back as zeros.
  if (RunsInBodyBox(Kind))
    for (const TLoops& loops : Loops)
      for (std::int32_t value : {loops.ResistanceBegin, loops.ResistanceEnd, loops.TgvBegin, loops.TgvEnd})
        out.WriteInt32(value);
  return FileSeal::Sealed(out.Take());
}

std::optional<TWorkFileImage> TWorkFileImage::FromBytes(short kind, std::string_view bytes, std::string& error) {
  if (!IsStoredKind(kind)) {
    error = "no test kind of its own";
    return std::nullopt;
  }
  // A changed byte of a sealed file is refused whatever field it hit; a
  // file of the layout before the seal is read as it stands.
  const std::optional<std::string_view> body = FileSeal::Body(bytes, error);
  if (!body)
    return std::nullopt;
  TWorkFileImage image;
  image.Kind = kind;
  const auto n = static_cast<std::size_t>(Count(kind));
  TBinaryReader in(*body);
  const auto readFloats = [&](std::vector<float>& values, std::size_t count, const char* field) {
    values.resize(count);
    for (float& value : values)
      value = in.ReadFloat32(field);
  };
  // All four trials come first, in slot order: each has its moment and then its three arrays of n
  // floats.
  for (TTrial& trial : image.Trials) {
    WorkFileMoment::Read(in, trial.Date, trial.Time);
    readFloats(trial.Actual, n, "actual values");
    readFloats(trial.Reference, n, "reference values");
    readFloats(trial.Rsd, n, "residual SDs");
  }
  for (TCurve& curve : image.Curves) {
    const std::int32_t count = in.ReadInt32("sample count");
    // A count that cannot be read ends the curves, and the layout check below then names the short
    // file.
    if (!in.Ok())
      break;
    // A count the window's buffers cannot hold, or more than the file has
    // room for, is damage, not a curve.
    const std::size_t perSample = 4 * static_cast<std::size_t>(1 + ExtraChannels(kind));
    // For example, a body-box curve takes 12 bytes a sample, so a count of 1,000 needs 12,000
    // unread bytes. Position() - 4 points back at the count itself.
    if (count < 0 || count > MeasureLimits::CurveSamples ||
        static_cast<std::size_t>(count) * perSample > in.Remaining()) {
      error = "a curve of " + std::to_string(count) + " samples at byte " + std::to_string(in.Position() - 4);
      return std::nullopt;
    }
    const auto samples = static_cast<std::size_t>(count);
    readFloats(curve.Flow, samples, "flow");
    if (RunsOnShutterHead(kind))
      readFloats(curve.Pressure, samples, "pressure");
    if (RunsInBodyBox(kind)) {
      readFloats(curve.BoxPressure, samples, "box pressure");
      readFloats(curve.MouthPressure, samples, "mouth pressure");
    }
  }
  for (std::int16_t& value : image.TrialOrder)
    value = in.ReadInt16("actual trials");
  if (RunsInBodyBox(kind))
    for (TLoops& loops : image.Loops)
      for (std::int32_t* value : {&loops.ResistanceBegin, &loops.ResistanceEnd, &loops.TgvBegin, &loops.TgvEnd})
        *value = in.ReadInt32("loop bounds");
  // The layout is judged as a whole before any value is, so a file whose bytes do not fit the
  // layout is named for that.
  if (error = in.WholeLayoutError(); !error.empty())
    return std::nullopt;
  // 0 means that no trial is chosen; 1 to Slots name a slot, and SelectedSlot reads that slot as
  // the number minus one.
  for (std::int16_t value : image.TrialOrder)
    if (value < 0 || value > MeasureLimits::Slots) {
      error = "an actual trial " + std::to_string(value);
      return std::nullopt;
    }
  // A bound may equal the curve's count, one past its last sample; ReadStageFiles reads 0.0 there.
  // Kinds without loops pass with their zeros.
  for (std::size_t slot = 0; slot < image.Loops.size(); ++slot) {
    const TLoops& loops = image.Loops[slot];
    for (std::int32_t value : {loops.ResistanceBegin, loops.ResistanceEnd, loops.TgvBegin, loops.TgvEnd})
      if (value < 0 || value > image.Curves[slot].Count()) {
        error = "a loop bound " + std::to_string(value) + " outside the curve of trial " + std::to_string(slot + 1);
        return std::nullopt;
      }
  }
  return image;
}

TMeasureWorkFiles::TMeasureWorkFiles(TWorkName workName, TStageName stageName, TMessage* texts)
    : WorkName(std::move(workName)), StageName(std::move(stageName)), Texts(texts) {}

const std::array<std::int16_t, 3>& TMeasureWorkFiles::GetSelection(short kind) const {
  static const std::array<std::int16_t, 3> none{};
  // A kind without stored files gets a shared array of zeros, so the returned reference stays
  // valid and reads as "no trial chosen".
  return IsStoredKind(kind) ? TrialOrders[StoredIndex(kind)] : none;
}

short TMeasureWorkFiles::GetStoredTrial(short kind) const { return GetSelection(kind)[0]; }

bool TMeasureWorkFiles::WriteMeasureFile(TMeasureAccess& window, short kind) {
  if (RunsOnRhinomanometer(kind))
    return RhinoWorkFile::Write(window, WorkName(kind), Texts);
  // A kind with no result returns true without writing, so its earlier file stays the one that
  // later reads find.
  if (!IsStoredKind(kind) || !window.Trials(kind).HoldsAnyResult())
    return true;
  const TKindTrials& trials = window.Trials(kind);
  TWorkFileImage image;
  image.Kind = kind;
  const int n = Count(kind);
  for (short slot = 0; slot < MeasureLimits::Slots; ++slot) {
    const auto at = static_cast<std::size_t>(slot);
    TWorkFileImage::TTrial& trial = image.Trials[at];
    const TSlotMoment moment = SlotMoment(trials, slot);
    trial.Date = {moment[0], moment[1], moment[2]};
    trial.Time = {moment[3], moment[4], moment[5]};
    CopyIn(trials.Records[at].data(), n, trial.Actual);
    CopyIn(trials.ReferenceOf(at).data(), n, trial.Reference);
    // The residual SDs are a single set for the kind, so every slot gets the same copy.
    CopyIn(trials.Rsd.data(), n, trial.Rsd);

    // A missing channel is written as zeros, so that the file keeps the
    // layout its readers walk.
    TWorkFileImage::TCurve& curve = image.Curves[static_cast<std::size_t>(slot)];
    // Clamped so that a written curve never exceeds the count FromBytes accepts; a negative buffer
    // size writes an empty curve.
    const int count = std::clamp<int>(window.GetBufferSize(kind, slot), 0, MeasureLimits::CurveSamples);
    CopyIn(window.GetSpiroFlowBuffer(slot), count, curve.Flow);
    if (RunsOnShutterHead(kind))
      CopyIn(window.GetSpiroPressureBuffer(slot), count, curve.Pressure);
    if (RunsInBodyBox(kind)) {
      CopyIn(window.GetSpiroBoxPressureBuffer(slot), count, curve.BoxPressure);
      CopyIn(window.GetSpiroMouthPressureBuffer(slot), count, curve.MouthPressure);
    }
  }
  image.TrialOrder = window.State().TrialOrder;
  // Loop bounds belong to the three trials only, not to the comparison slot.
  for (short slot = 0; slot < 3; ++slot)
    image.Loops[static_cast<std::size_t>(slot)] = {window.GetBeginResistanceLoop(slot), window.GetEndResistanceLoop(slot),
                                                   window.GetBeginTGVLoop(slot), window.GetEndTGVLoop(slot)};
  return WriteImage(image);
}

bool TMeasureWorkFiles::WriteImage(const TWorkFileImage& image) {
  const short kind = image.Kind;
  std::string error;
  if (!AtomicFile::Write(WorkName(kind), image.ToBytes(), &error)) {
    // The cause is named with the file: a full disk, a folder that cannot
    // be written.
    const std::string text = (Texts ? Texts->LoadStringA(RecordText::WorkFileNotWritten) : std::string("#27")) +
                             std::string(KindTraits(kind).WorkFileSuffix) + ": " + error;
    if (Texts)
      Texts->MessageBoxText(text, 0, TMessageIcon::Stop);
    return false;
  }
  // StoredIndex needs the image's kind to be a stored one; WriteMeasureFile checks this before
  // calling. The selection is recorded only after a successful write, so it matches the file on
  // disk.
  TrialOrders[StoredIndex(kind)] = image.TrialOrder;
  return true;
}

bool TMeasureWorkFiles::ReadRhinoFile(TMeasureAccess& window) {
  const std::optional<TRhinoWorkImage> image = RhinoWorkFile::Load(WorkName(MEASURE_RHINO), Texts);
  if (image)
    image->PutInto(window);
  return image.has_value();
}

std::optional<TWorkFileImage> TMeasureWorkFiles::Peek(short kind) const {
  if (!IsStoredKind(kind))
    return std::nullopt;
  return Load(kind, std::nullopt, false);
}

std::optional<TWorkFileImage> TMeasureWorkFiles::Load(short kind, std::optional<int> stage, bool report) const {
  // No work file is an empty trial; one that cannot be read whole is named.
  const std::filesystem::path file = stage ? StageName(*stage, kind) : WorkName(kind);
  std::error_code missing;
  // A failed existence check counts as a missing file and gives no message.
  if (!std::filesystem::exists(file, missing))
    return std::nullopt;
  // 64 MiB is the most that WholeFile::Read is asked to take in.
  constexpr std::size_t LargestWorkFile = 64u << 20;
  std::string error;
  const std::optional<std::string> bytes = WholeFile::Read(file, LargestWorkFile, error);
  if (!bytes) {
    if (Texts && report)
      Texts->MessageBoxText(Texts->Format(RecordText::FileNotRead, {file.string(), error}), 0, TMessageIcon::Stop);
    return std::nullopt;
  }
  std::optional<TWorkFileImage> image = TWorkFileImage::FromBytes(kind, *bytes, error);
  if (!image && Texts && report)
    Texts->MessageBoxText(WorkFileTexts::Damaged(*Texts, kind, stage, file, error), 0, TMessageIcon::Stop);
  return image;
}

namespace {

// A trial into a slot with its moment: a slot's values and its moment are
// always those of one trial, so that the moment a stored test keeps (its
// slot's) is that of the trial it reports.
void PutTrial(TMeasureAccess& window, short kind, short slot, const TWorkFileImage::TTrial& trial) {
  window.SetMeasureDate(kind, slot, static_cast<short>(trial.Date[0]), static_cast<unsigned short>(trial.Date[1]),
                        static_cast<unsigned short>(trial.Date[2]));
  window.SetMeasureTime(kind, slot, static_cast<unsigned short>(trial.Time[0]),
                        static_cast<unsigned short>(trial.Time[1]), static_cast<unsigned short>(trial.Time[2]));
  CopyOut(trial.Actual, window.GetActualBuffer(kind, slot));
  CopyOut(trial.Reference, window.GetRefBuffer(kind, slot));
  // The residual-SD buffer is one per kind, so when several slots are put in, the last one wins.
  CopyOut(trial.Rsd, window.GetRsdBuffer(kind));
}

// The curve into a slot whose buffers were allocated and cleared; the
// volume is rebuilt on request. Leaves the slot's count set.
void PutCurve(TMeasureAccess& window, short kind, short slot, const TWorkFileImage::TCurve& curve, bool volume) {
  const auto count = static_cast<short>(curve.Count());
  // An empty curve leaves the size of 0 that ClearSlot set.
  if (count == 0)
    return;
  CopyOut(curve.Flow, window.GetSpiroFlowBuffer(slot));
  // The shutter head stores its pressure. Other kinds rebuild volume from flow only when asked:
  // ReadMeasureFile and ReadStageFiles ask, but the single-curve reads do not.
  if (RunsOnShutterHead(kind))
    CopyOut(curve.Pressure, window.GetSpiroPressureBuffer(slot));
  else if (volume)
    window.ReIntegratedVolume(kind, slot, count);
  if (RunsInBodyBox(kind)) {
    CopyOut(curve.BoxPressure, window.GetSpiroBoxPressureBuffer(slot));
    CopyOut(curve.MouthPressure, window.GetSpiroMouthPressureBuffer(slot));
  }
  window.SetBufferSize(kind, slot, count);
}

// The values the test of the file reports from its trials, in their order.
std::vector<float> ReportedValues(short kind, const TWorkFileImage& image) {
  // Only slots 0 to 2 take part; the comparison slot never feeds the reported values.
  std::array<spirometry::ResultRecord, 3> trials{};
  for (std::size_t t = 0; t < trials.size(); ++t) {
    const std::vector<float>& values = image.Trials[t].Actual;
    std::copy_n(values.begin(), std::min(values.size(), trials[t].size()), trials[t].begin());
  }
  const spirometry::ResultRecord reported = spirometry::ReportedRecord(kind, trials, image.TrialOrder);
  // Cut to the kind's parameter count, the length that Actual has everywhere else.
  return {reported.begin(), reported.begin() + Count(kind)};
}

bool ClearSlot(TMeasureAccess& window, short kind, short slot) {
  // The size is set to 0 even when allocation fails; callers put a curve only into a slot that was
  // allocated.
  const bool allocated = window.AllocateSpiroBuffer(slot, kind, false);
  window.SetBufferSize(kind, slot, 0);
  return allocated;
}

}  // namespace

void TMeasureWorkFiles::KeepStoredFevPerIvc(const TMeasureAccess& window) {
  // FevPerIvc later compares this slot-0 moment against each slot to tell the stored test from the
  // window's own trials.
  StoredFvc = SlotMoment(window.Trials(MEASURE_FVC), 0);
}

void TMeasureWorkFiles::FevPerIvc(TMeasureAccess& window) const {
  // TrialOrders is filled only by WriteImage, so until a VC file has been written through this
  // object there is no VC trial and nothing is computed.
  const std::int16_t vc = TrialOrders[StoredIndex(MEASURE_VC)][0];
  if (vc == 0)
    return;
  for (std::int16_t trial : window.State().TrialOrder) {
    const auto slot = static_cast<short>(trial - 1);
    // trial != 0 is tested first, so slot -1 is never looked up. For example, FVC order {2, 0, 0}
    // with VC order {3, …} computes FVC slot 1 over VC slot 2, unless slot 1 carries the stored
    // FVC moment.
    if (trial != 0 && !(StoredFvc && *StoredFvc == SlotMoment(window.Trials(MEASURE_FVC), slot)))
      window.CalculateFEVperIVC(slot, static_cast<short>(vc - 1));
  }
}

void TMeasureWorkFiles::ReadMeasureFile(TMeasureAccess& window, short kind, bool full) {
  if (IsStoredKind(kind))
    if (const std::optional<TWorkFileImage> image = Load(kind)) {
      for (short slot = 0; slot < MeasureLimits::Slots; ++slot)
        PutTrial(window, kind, slot, image->Trials[static_cast<std::size_t>(slot)]);
      for (short slot = 0; slot < MeasureLimits::Slots; ++slot)
        if (ClearSlot(window, kind, slot))
          PutCurve(window, kind, slot, image->Curves[static_cast<std::size_t>(slot)], true);
      // Set before the FevPerIvc call below, which walks the window's actual trials.
      if (full)
        window.State().TrialOrder = image->TrialOrder;
    }
  if (!full)
    return;
  if (IsForcedExpiration(kind))
    FevPerIvc(window);
  window.SetShownKind(kind);
}

void TMeasureWorkFiles::ReadMeasureFileForMode(TMeasureAccess& window, short kind, short part) {
  // Any other part loads nothing and only switches the shown kind.
  if (IsStoredKind(kind) && (part == 0 || part == 1))
    if (const std::optional<TWorkFileImage> image = Load(kind)) {
      window.State().TrialOrder = image->TrialOrder;
      if (part == 0) {
        for (short slot = 0; slot < MeasureLimits::Slots; ++slot)
          PutTrial(window, kind, slot, image->Trials[static_cast<std::size_t>(slot)]);
        if (IsForcedExpiration(kind))
          FevPerIvc(window);
      } else {
        const int selected = image->SelectedSlot();
        // ClearSlot runs for every slot before the && test, so every slot is emptied. Only the
        // selected slot and the comparison slot 3 get their curves back, without rebuilt volume.
        for (short slot = 0; slot < MeasureLimits::Slots; ++slot)
          if (ClearSlot(window, kind, slot) && (slot == selected || slot == 3))
            PutCurve(window, kind, slot, image->Curves[static_cast<std::size_t>(slot)], false);
      }
    }
  window.SetShownKind(kind);
}

TWorkFileImage::TTrial TMeasureWorkFiles::ReportedTrial(short kind, const TWorkFileImage& image) {
  // With no trial chosen this is slot 0 as stored. Otherwise its values are replaced by those the
  // test reports across slots 0 to 2.
  TWorkFileImage::TTrial reported = image.Trials[static_cast<std::size_t>(image.SelectedSlot())];
  if (image.TrialOrder[0] > 0)
    reported.Actual = ReportedValues(kind, image);
  return reported;
}

TKeptTrial TMeasureWorkFiles::KeptTrial(short kind, const TWorkFileImage& image) {
  const auto selected = static_cast<std::size_t>(image.SelectedSlot());
  // A selected slot of 3 gets zero loop bounds from LoopsOf.
  return {ReportedTrial(kind, image), image.Curves[selected], image.LoopsOf(selected)};
}

std::optional<TKeptTrial> TMeasureWorkFiles::SelectedTrial(short kind, std::optional<int> stage) const {
  if (!IsStoredKind(kind))
    return std::nullopt;
  const std::optional<TWorkFileImage> image = Load(kind, stage);
  if (!image)
    return std::nullopt;
  return KeptTrial(kind, *image);
}

void TMeasureWorkFiles::ReadSelectedTrial(TMeasureAccess& window, short kind, std::optional<int> stage) {
  if (!IsStoredKind(kind))
    return;
  const std::optional<TWorkFileImage> image = Load(kind, stage);
  if (!image)
    return;
  window.State().TrialOrder = image->TrialOrder;
  const TKeptTrial kept = KeptTrial(kind, *image);
  PutTrial(window, kind, 0, kept.Trial);
  if (ClearSlot(window, kind, 0))
    PutCurve(window, kind, 0, kept.Curve, false);
}

void TMeasureWorkFiles::ReadStageFiles(TMeasureAccess& window, short kind) {
  // Kinds on the diffusion unit load nothing and only get their shown kind set.
  if (IsStoredKind(kind) && !RunsOnDiffusionUnit(kind))
    for (short stage = 0; stage < 3; ++stage) {
      // A missing or damaged stage leaves its slot as it was. The window's trial order ends up as
      // that of the last stage read.
      const std::optional<TWorkFileImage> image = Load(kind, stage);
      if (!image)
        continue;
      window.State().TrialOrder = image->TrialOrder;
      const auto selected = static_cast<std::size_t>(image->SelectedSlot());
      // The loop section has entries for the three trials only.
      const TWorkFileImage::TLoops loops = image->LoopsOf(selected);
      if (RunsInBodyBox(kind)) {
        window.SetBeginResistanceLoop(stage, static_cast<short>(loops.ResistanceBegin));
        window.SetEndResistanceLoop(stage, static_cast<short>(loops.ResistanceEnd));
        window.SetBeginTGVLoop(stage, static_cast<short>(loops.TgvBegin));
        window.SetEndTGVLoop(stage, static_cast<short>(loops.TgvEnd));
      }
      // The selected trial's raw values, not the reported ones that ReadSelectedTrial puts in.
      PutTrial(window, kind, stage, image->Trials[selected]);
      if (!ClearSlot(window, kind, stage))
        continue;
      const TWorkFileImage::TCurve& curve = image->Curves[selected];
      PutCurve(window, kind, stage, curve, true);
      if (RunsInBodyBox(kind)) {
        // Bounds were checked against the count; a bound at the very end
        // of the curve has no sample of its own.
        const auto at = [&](std::int32_t index) {
          // For example, on a 500-sample curve a begin of 0 reads sample 0, while a begin of 500
          // reads 0.0.
          return index < curve.Count() ? curve.BoxPressure[static_cast<std::size_t>(index)] : 0.0f;
        };
        window.SetFirstBoxPressureForResistance(stage, at(loops.ResistanceBegin));
        window.SetFirstBoxPressureForTGV(stage, at(loops.TgvBegin));
      }
    }
  window.SetShownKind(kind);
}
