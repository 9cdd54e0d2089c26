/*
 * Declares fakes of the measurement, audiometer, trend and provocation windows, plus a
 * TFakeWindows that hands them out to the record code. Each fake keeps what it is given in public
 * fields, which a test sets up beforehand and inspects afterwards. The trend fake collects every
 * line it is given, and the measurement fake logs its operations. TFakeWindows owns one of each
 * and returns a window only while that window's open flag is set, which its Open methods set from
 * CanOpen.
 */
#pragma once

// A measurement window for the record code's tests: the result arrays,
// curve buffers, counts, loop bounds, dates and times as the window keeps
// them, the window's own curve compression, and a log of every operation
// the record code asks of it.

#include "records/RecordWindows.h"

#include <array>
#include <map>
#include <string>
#include <vector>

// Slots index four sets of curve buffers, and kinds index the count table and the trial sets; the
// at() lookups throw on out-of-range indices instead of reading past the arrays.
class TFakeMeasure final : public TMeasureAccess {
public:
  TFakeMeasure();

  bool AllocateSpiroBuffer(short slot, short kind, bool withVolume) override;
  float* GetSpiroFlowBuffer(short slot) override { return Buffer(Flow, slot); }
  float* GetSpiroVolumeBuffer(short slot) override { return Buffer(Volume, slot); }
  float* GetSpiroPressureBuffer(short slot) override { return Buffer(Pressure, slot); }
  float* GetSpiroBoxPressureBuffer(short slot) override { return Buffer(Box, slot); }
  float* GetSpiroMouthPressureBuffer(short slot) override { return Buffer(Mouth, slot); }
  // Counts are indexed [kind][slot]: eight kinds by four slots.
  short GetBufferSize(short kind, short slot) override { return Counts.at(kind).at(slot); }
  void SetBufferSize(short kind, short slot, short count) override { Counts.at(kind).at(slot) = count; }
  // Per slot, entries 0 and 1 bound the resistance loop and entries 2 and 3 bound the TGV loop.
  short GetBeginResistanceLoop(short slot) override { return Loops.at(slot)[0]; }
  short GetEndResistanceLoop(short slot) override { return Loops.at(slot)[1]; }
  short GetBeginTGVLoop(short slot) override { return Loops.at(slot)[2]; }
  short GetEndTGVLoop(short slot) override { return Loops.at(slot)[3]; }
  void SetBeginResistanceLoop(short slot, short index) override { Loops.at(slot)[0] = index; }
  void SetEndResistanceLoop(short slot, short index) override { Loops.at(slot)[1] = index; }
  void SetBeginTGVLoop(short slot, short index) override { Loops.at(slot)[2] = index; }
  void SetEndTGVLoop(short slot, short index) override { Loops.at(slot)[3] = index; }
  // at() throws for a kind outside KindTable.
  const TKindTrials& Trials(short kind) const override { return KindTrials.at(static_cast<std::size_t>(kind)); }
  // The trials that hold a leading value, the largest first (a window's
  // ranking by its kind's first parameter); logged.
  std::array<std::int16_t, 3> RankedOrder(short kind, const TKindTrials& trials) const override;
  float* GetActualBuffer(short kind, short slot) override;
  float* GetRefBuffer(short kind, short slot) override;
  float* GetRsdBuffer(short kind) override;
  void SetMeasureDate(short kind, short slot, short year, unsigned short month, unsigned short day) override;
  void SetMeasureTime(short kind, short slot, unsigned short hour, unsigned short minute,
                      unsigned short second) override;
  // A slot's moment as the window shows it, for the tests' checks.
  void GetMeasureDate(short kind, short slot, unsigned short* year, unsigned short* month, unsigned short* day) const;
  void GetMeasureTime(short kind, short slot, unsigned short* hour, unsigned short* minute,
                      unsigned short* second) const;
  const std::string& GetDatePicture() const override { return DatePicture; }
  const std::string& GetTimePicture() const override { return TimePicture; }
  void CompressGraph(float* curve, int& count) override;
  void DeCompressGraph(float* curve, int& count) override;
  void ReIntegratedVolume(short kind, short slot, short count) override;
  void SetFirstBoxPressureForResistance(short slot, float value) override;
  void SetFirstBoxPressureForTGV(short slot, float value) override;
  void SetShownKind(short kind) override;
  short GetShownKind() const override { return Mode; }
  void CalculateFEVperIVC(short fvcSlot, short vcSlot) override;
  void CalculateRecordFEVperIVC(std::span<float> fvcRecord, short vcSlot) override;
  void SetMeasurementOfParameters() override { Log.push_back("SetMeasurementOfParameters"); }
  void ChangeButtonColor() override { Log.push_back("ChangeButtonColor"); }
  void CalculateRhinoParams() override;
  void ShowPrePost() override { Log.push_back("PrePost"); }
  void Repaint() override { Log.push_back("Repaint"); }
  void SetCaption(std::string_view caption) override { Caption = caption; }
  // index must be 0 to 2; at() throws beyond that.
  void SetNote(int index, std::string_view note) override { Notes.at(static_cast<std::size_t>(index)) = note; }
  // Only the second note is returned, whichever index SetNote wrote.
  std::string GetNote() const override { return Notes[1]; }
  std::string GetBtpsRecord() const override {
    // Until SetBTPSData is called the record is 17 zero bytes; after that it is the stored block.
    return Btps.empty() ? std::string(17, '\0') : std::string(Btps.begin(), Btps.end());
  }
  int GetPredictedAlgorithm() const override { return Algorithm; }
  // The flag argument is ignored.
  void SetPredictedAlgorithm(int algorithm, bool) override { Algorithm = algorithm; }
  void DoRandom(short slot) override { Log.push_back("DoRandom " + std::to_string(slot)); }
  void SetPredictedData(const PREDICTED_DATA& patient) override { Patient = patient; }
  void RedrawScreenBmp() override { Log.push_back("RedrawScreenBmp"); }
  void VerifyPredictedData() override { Log.push_back("VerifyPredictedData"); }
  void CalculatePredictedRSD() override { Log.push_back("CalculatePredictedRSD"); }
  void SetBTPSData(std::span<const char, 17> block) override { Btps.assign(block.begin(), block.end()); }
  void SetBtpsFactor(float factor) override { BtpsFactor = factor; }
  std::int16_t* GetRawSampleBuffer(int channel) override;
  // The state the record code reads and writes is kept as a plain field that tests can preset.
  TMeasureRecordState& State() override { return RecordState; }

  // Fills slot's trial of a kind: the first value `lead` (0 = empty), the
  // others lead + index / 100, a curve of `samples` samples.
  void FillTrial(short kind, short slot, float lead, int samples);

  // Starts as FVC; SetShownKind changes it and logs the change.
  short Mode = MEASURE_FVC;
  // These are the date and time pictures the record code reads; a test may replace them.
  std::string DatePicture = "YYYY.MM.DD.";
  std::string TimePicture = "HH:MM:SS";
  std::string Caption;
  std::array<std::string, 3> Notes;
  int Algorithm = 0;
  PREDICTED_DATA Patient;
  std::vector<char> Btps;
  float BtpsFactor = 0.0f;
  // GetRawSampleBuffer returns null while this is false.
  bool KeepRawSamples = false;
  // One sample vector per channel (0 to 2), sized on the first request.
  std::array<std::vector<std::int16_t>, 3> Raw;
  // Per slot, [0] holds the first box pressure for resistance and [1] the one for TGV.
  std::array<std::array<float, 2>, 4> FirstBoxPressure{};
  // mutable so that const members such as RankedOrder can append to it.
  mutable std::vector<std::string> Log;
  TMeasureRecordState RecordState;

private:
  // Indexes the second dimension of Buffers.
  enum TBufferKind { Flow, Volume, Pressure, Box, Mouth };
  float* Buffer(TBufferKind which, short slot);
  // FEV0.5/IVC and FEV1/IVC (values 3 and 5) of an FVC record from its
  // FEV0.5 and FEV1 (1 and 2) over the IVC (value 0) of a VC slot.
  void FevPerIvc(std::span<float> fvc, short vcSlot);

  // Each vector stays empty until AllocateSpiroBuffer sizes it.
  std::array<std::array<std::vector<float>, 5>, 4> Buffers;  // slot, buffer
  // Sample counts indexed [kind][slot]; each is zero until SetBufferSize.
  std::array<std::array<short, 4>, 8> Counts{};
  std::array<std::array<short, 4>, 4> Loops{};
  // One trial set per KindTable entry, indexed by kind; the constructor sets each one's Kind.
  std::array<TKindTrials, KindTable.size()> KindTrials{};
};

class TFakeAudio final : public TAudioAccess {
public:
  // Four tables of eleven values, indexed set * 2 + slot, so set and slot each run from 0 to 1.
  int* GetTable(int set, int slot) override { return Tables.at(set * 2 + slot).data(); }
  bool* GetFlagTable(int set, int slot) override { return Flags.at(set * 2 + slot).data(); }
  int GetAlgorithm() const override { return Algorithm; }
  void SetAlgorithm(int algorithm) override { Algorithm = algorithm; }
  void SetMeasureDate(int slot, int year, unsigned month, unsigned day) override;
  void SetMeasureTime(int slot, unsigned hour, unsigned minute, unsigned second) override;
  // Empty unless a test fills Measured for the slot; slot is 0 or 1.
  std::optional<TMeasuredConditions> MeasuredAt(int slot) override { return Measured.at(static_cast<std::size_t>(slot)); }
  // Counts redraws instead of drawing.
  void RedrawScreenBmp() override { ++Redraws; }
  TState& State() override { return AudioState; }

  std::array<std::optional<TMeasuredConditions>, 2> Measured;
  std::array<std::array<int, 11>, 4> Tables{};
  std::array<std::array<bool, 11>, 4> Flags{};
  int Algorithm = 0;
  int Redraws = 0;
  // Per-slot text, built by SetMeasureDate and extended by SetMeasureTime.
  std::array<std::string, 2> Dates;
  TState AudioState;
};

class TFakeTrend final : public TTrendAccess {
public:
  struct TLine {
    std::string Date, Time;
    std::array<float, Columns> Actual{}, Reference{};
    char Mark = ' ';
    std::string Examination;
  };
  void AddDataToTrendListBox(std::string_view date, std::string_view time, const std::array<float, Columns>& actual,
                             const std::array<float, Columns>& reference, char mark, short,
                             std::string_view examination) override {
    // Every call appends one line; the short argument is dropped.
    Lines.push_back({std::string(date), std::string(time), actual, reference, mark, std::string(examination)});
  }
  TState& State() override { return TrendState; }
  std::vector<TLine> Lines;
  TState TrendState;
};

// The provocation window's stage as the record code reads it.
class TFakeProvocation final : public TProvocationAccess {
public:
  // Hands back whatever the test stored in Concentration and Dose.
  void GetConcAndDose(double& concentration, double& dose) override {
    concentration = Concentration;
    dose = Dose;
  }
  TState& State() override { return StageState; }
  TState StageState;
  double Concentration = 0.0;
  double Dose = 0.0;
};

// The windows as the client would hand them over; a window opens when the
// record code asks for it, unless `CanOpen` says no.
class TFakeWindows final : public TRecordWindows {
public:
  // Each accessor returns null while its window's flag is false, as for a closed window.
  TMeasureAccess* Measure() override { return MeasureOpen ? &MeasureWindow : nullptr; }
  TAudioAccess* Audiometer() override { return AudioOpen ? &AudioWindow : nullptr; }
  TTrendAccess* Trend() override { return TrendOpen ? &TrendWindow : nullptr; }
  TProvocationAccess* Provocation() override { return ProvocationOpen ? &ProvocationWindow : nullptr; }
  void OpenMeasure(short kind) override {
    // A refused open (CanOpen false) leaves the window closed but still records the kind that was
    // asked for.
    MeasureOpen = CanOpen;
    Opened.push_back(kind);
  }
  // Opening the audiometer or the trend window only sets its flag; nothing is recorded.
  void OpenAudiometer() override { AudioOpen = CanOpen; }
  void OpenTrend() override { TrendOpen = CanOpen; }

  // The windows are held by value, so the pointers returned above stay valid as long as this
  // object lives.
  TFakeMeasure MeasureWindow;
  TFakeAudio AudioWindow;
  TFakeTrend TrendWindow;
  TFakeProvocation ProvocationWindow;
  // Only the measurement window starts open, and CanOpen starts true so every Open succeeds.
  bool MeasureOpen = true, AudioOpen = false, TrendOpen = false, ProvocationOpen = false, CanOpen = true;
  // Kinds passed to OpenMeasure in call order, refused ones included.
  std::vector<short> Opened;
};
