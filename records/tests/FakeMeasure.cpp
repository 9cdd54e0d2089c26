/*
 * Implements a test double for the measurement window, plus the audiometer fake's date text. Curve
 * buffers are kept per slot and sized only by AllocateSpiroBuffer, so the buffer getters return
 * null until a slot's buffers are allocated. Per-kind trial sets hold the result, reference and
 * RSD arrays and each slot's date and time. Operations with no state to keep append a line to Log,
 * so a test can check which were requested and in what order. FillTrial chains the setters to
 * stage a complete trial.
 */
#include "records/tests/FakeMeasure.h"

#include "measure/core/MeasureCore.h"
#include "measure/run/CurveCompression.h"

#include <algorithm>

// Stamps each trial set with its own index as its kind, so a set fetched through Trials(kind)
// reports the kind it was fetched by.
TFakeMeasure::TFakeMeasure() {
  for (std::size_t kind = 0; kind < KindTrials.size(); ++kind)
    KindTrials[kind].Kind = static_cast<short>(kind);
}

float* TFakeMeasure::Buffer(TBufferKind which, short slot) {
  // at() throws std::out_of_range for a slot outside the four kept; a negative slot casts to a
  // huge index and throws as well.
  std::vector<float>& buffer = Buffers.at(static_cast<std::size_t>(slot))[which];
  // A buffer that AllocateSpiroBuffer never sized is empty and yields null, which the getters and
  // FillTrial treat as absent.
  return buffer.empty() ? nullptr : buffer.data();
}

// Chooses curves by kind: shutter and rhino get flow and pressure (plus volume on request),
// plethysmography gets flow, volume, box and mouth, and any other kind gets flow and volume. Each
// chosen buffer is reset to CurveSamples zeros, while buffers outside the set keep what an earlier
// allocation left. The method always reports success, and the log names the slot but not the kind.
bool TFakeMeasure::AllocateSpiroBuffer(short slot, short kind, bool withVolume) {
  std::vector<TBufferKind> set;
  if (kind == MEASURE_SHUTTER || kind == MEASURE_RHINO) {
    set = {Flow, Pressure};
    if (withVolume)
      set.push_back(Volume);
  } else if (kind == MEASURE_PLETHY) {
    set = {Flow, Volume, Box, Mouth};
  } else {
    set = {Flow, Volume};
  }
  for (TBufferKind which : set)
    Buffers.at(static_cast<std::size_t>(slot))[which].assign(MeasureLimits::CurveSamples, 0.0f);
  Log.push_back("Allocate " + std::to_string(slot));
  return true;
}

float* TFakeMeasure::GetActualBuffer(short kind, short slot) {
  // Kinds that are not stored have no trial arrays, so null is returned instead of indexing into
  // them.
  if (!IsStoredKind(kind))
    return nullptr;
  // A negative slot reads trial 0, and a slot past the stored records throws from at().
  return KindTrials[static_cast<std::size_t>(kind)].Records.at(static_cast<std::size_t>(slot < 0 ? 0 : slot)).data();
}

float* TFakeMeasure::GetRefBuffer(short kind, short slot) {
  if (!IsStoredKind(kind))
    return nullptr;
  return KindTrials[static_cast<std::size_t>(kind)].ReferenceOf(static_cast<std::size_t>(slot)).data();
}

float* TFakeMeasure::GetRsdBuffer(short kind) {
  return IsStoredKind(kind) ? KindTrials[static_cast<std::size_t>(kind)].Rsd.data() : nullptr;
}

void TFakeMeasure::GetMeasureDate(short kind, short slot, unsigned short* year, unsigned short* month,
                                  unsigned short* day) const {
  // The moment comes back as six numbers: year, month and day first, then hour, minute and second.
  const TSlotMoment moment = SlotMoment(Trials(kind), slot);
  *year = moment[0];
  *month = moment[1];
  *day = moment[2];
}

void TFakeMeasure::SetMeasureDate(short kind, short slot, short year, unsigned short month, unsigned short day) {
  // Month and day are narrowed to 8 bits, so values above 255 wrap.
  TMeasureDate& date = KindTrials.at(static_cast<std::size_t>(kind)).Moments.Dates.at(static_cast<std::size_t>(slot));
  date.Year = year;
  date.Month = static_cast<std::uint8_t>(month);
  date.Day = static_cast<std::uint8_t>(day);
}

void TFakeMeasure::GetMeasureTime(short kind, short slot, unsigned short* hour, unsigned short* minute,
                                  unsigned short* second) const {
  const TSlotMoment moment = SlotMoment(Trials(kind), slot);
  *hour = moment[3];
  *minute = moment[4];
  *second = moment[5];
}

void TFakeMeasure::SetMeasureTime(short kind, short slot, unsigned short hour, unsigned short minute,
                                  unsigned short second) {
  TMeasureTime& time = KindTrials.at(static_cast<std::size_t>(kind)).Moments.Times.at(static_cast<std::size_t>(slot));
  time.Hour = static_cast<std::uint8_t>(hour);
  time.Minute = static_cast<std::uint8_t>(minute);
  time.Second = static_cast<std::uint8_t>(second);
}

std::array<std::int16_t, 3> TFakeMeasure::RankedOrder(short kind, const TKindTrials& trials) const {
  Log.push_back("Rank " + std::to_string(kind));
  // Trial numbers are 1-based while Records is 0-based; records 0 to 2 are indexed without a
  // bounds check, so the set must hold at least three.
  const auto lead = [&](std::int16_t trial) { return trials.Records[static_cast<std::size_t>(trial - 1)][0]; };
  std::array<std::int16_t, 3> order{};
  std::size_t next = 0;
  // A trial whose first value is exactly 0 counts as empty and is left out; the unused tail of the
  // array stays 0.
  for (std::int16_t trial = 1; trial <= 3; ++trial)
    if (lead(trial) != 0.0f)
      order[next++] = trial;
  // Sorts by first value, largest first, and stable_sort keeps equal leads in trial order. For
  // leads 2, 0 and 5 the result is {3, 1, 0}.
  std::stable_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(next),
                   [&](std::int16_t a, std::int16_t b) { return lead(a) > lead(b); });
  return order;
}

void TFakeMeasure::CompressGraph(float* curve, int& count) { StoredCurve::CompressGraph(curve, count); }
void TFakeMeasure::DeCompressGraph(float* curve, int& count) {
  // The fake windows hold 4 x count floats, as the records size them.
  StoredCurve::DeCompressGraph(curve, count, 4 * count);
}

// Records the request only; no volume curve is computed.
void TFakeMeasure::ReIntegratedVolume(short kind, short slot, short count) {
  Log.push_back("Volume " + std::to_string(kind) + " " + std::to_string(slot) + " " + std::to_string(count));
}

void TFakeMeasure::SetFirstBoxPressureForResistance(short slot, float value) {
  // Column 0 holds the resistance value and column 1 the TGV value, one row per slot.
  FirstBoxPressure.at(static_cast<std::size_t>(slot))[0] = value;
}

void TFakeMeasure::SetFirstBoxPressureForTGV(short slot, float value) {
  FirstBoxPressure.at(static_cast<std::size_t>(slot))[1] = value;
}

void TFakeMeasure::SetShownKind(short kind) {
  Mode = kind;
  Log.push_back("Mode " + std::to_string(kind));
}

void TFakeMeasure::CalculateFEVperIVC(short fvcSlot, short vcSlot) {
  Log.push_back("FEV/IVC " + std::to_string(fvcSlot) + " " + std::to_string(vcSlot));
  // Views the FVC slot's actual values as FVC_PARAMETER_COUNT floats and updates them in place.
  FevPerIvc(std::span<float>(GetActualBuffer(MEASURE_FVC, fvcSlot), FVC_PARAMETER_COUNT), vcSlot);
}

void TFakeMeasure::CalculateRecordFEVperIVC(std::span<float> fvcRecord, short vcSlot) {
  Log.push_back("FEV/IVC of a record " + std::to_string(vcSlot));
  FevPerIvc(fvcRecord, vcSlot);
}

void TFakeMeasure::FevPerIvc(std::span<float> fvc, short vcSlot) {
  const float ivc = GetActualBuffer(MEASURE_VC, vcSlot)[0];
  // A zero IVC leaves the ratios untouched rather than dividing by zero. With an FEV1 of 3 and an
  // IVC of 4, value 5 becomes 75.
  if (ivc != 0.0f) {
    fvc[3] = 100.0f * fvc[1] / ivc;
    fvc[5] = 100.0f * fvc[2] / ivc;
  }
}

void TFakeMeasure::CalculateRhinoParams() {
  Log.push_back("Rhino " + std::to_string(RecordState.RhinoCurveIndex) + " " + std::to_string(RecordState.RhinoSide));
}

std::int16_t* TFakeMeasure::GetRawSampleBuffer(int channel) {
  // Raw samples exist only when a test sets KeepRawSamples; otherwise the result is null.
  if (!KeepRawSamples)
    return nullptr;
  auto& raw = Raw.at(static_cast<std::size_t>(channel));
  // resize keeps samples already written, so repeated requests for a channel see the same
  // contents.
  raw.resize(MeasureLimits::CurveSamples);
  return raw.data();
}

void TFakeMeasure::FillTrial(short kind, short slot, float lead, int samples) {
  float* actualParams = GetActualBuffer(kind, slot);
  // Without a result array (an unstored kind), n is 0 and parameters, references and RSDs are
  // skipped. Otherwise the kind is stored, so the reference and RSD arrays used below exist too.
  const std::size_t n = actualParams ? static_cast<std::size_t>(ParameterCount(kind)) : 0;
  for (std::size_t i = 0; i < n; ++i) {
    // A zero lead gives all-zero results, which RankedOrder treats as an empty trial; lead 4 gives
    // 4, 4.01, 4.02 and so on.
    actualParams[i] = lead == 0.0f ? 0.0f : lead + static_cast<float>(i) / 100.0f;
    GetRefBuffer(kind, slot)[i] = 3.0f + static_cast<float>(i);
    GetRsdBuffer(kind)[i] = 0.5f + static_cast<float>(i) / 10.0f;
  }
  // Day and minute follow the slot, so slot 2 gets day 12 and minute 32 and each slot's moment
  // differs.
  SetMeasureDate(kind, slot, 2026, 12, static_cast<unsigned short>(10 + slot));
  SetMeasureTime(kind, slot, 9, static_cast<unsigned short>(30 + slot), 15);
  // Allocates without volume, so shutter and rhino trials get no volume curve; other kinds get one
  // that stays zero.
  AllocateSpiroBuffer(slot, kind, false);
  // Each curve rises by 1/8 per sample from the lead and is scaled per buffer; a null buffer is
  // skipped.
  const auto fill = [&](float* buffer, float scale) {
    for (int i = 0; buffer && i < samples; ++i)
      buffer[i] = scale * (lead + static_cast<float>(i) / 8.0f);
  };
  fill(GetSpiroFlowBuffer(slot), 1.0f);
  if (kind == MEASURE_SHUTTER || kind == MEASURE_RHINO)
    fill(GetSpiroPressureBuffer(slot), -2.0f);
  if (kind == MEASURE_PLETHY) {
    fill(GetSpiroBoxPressureBuffer(slot), 3.0f);
    fill(GetSpiroMouthPressureBuffer(slot), -4.0f);
  }
  SetBufferSize(kind, slot, static_cast<short>(samples));
}

void TFakeAudio::SetMeasureDate(int slot, int year, unsigned month, unsigned day) {
  // Replaces the slot's text with year-month-day, unpadded, so month 3 shows as 3.
  Dates.at(static_cast<std::size_t>(slot)) =
      std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day);
}

void TFakeAudio::SetMeasureTime(int slot, unsigned hour, unsigned minute, unsigned second) {
  // Appends to the date text, so SetMeasureDate must be called first; a second time call appends
  // again.
  Dates.at(static_cast<std::size_t>(slot)) +=
      " " + std::to_string(hour) + ":" + std::to_string(minute) + ":" + std::to_string(second);
}
