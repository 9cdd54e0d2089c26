#include "shell/app/MeasureRecordAccess.h"

#include "common/CommandNumbers.h"
#include "measure/run/CurveCompression.h"
#include "measure/run/TrialRanking.h"
#include "measure/window/Measure.h"
#include "measure/results/BtpsRecord.h"
#include "common/BinaryStream.h"
#include "common/KindTraits.h"
#include "measure/run/shutter/ShutterScale.h"
#include "shell/app/RecordStateStep.h"
#include "measure/run/rhinomanometry/RhinoSequence.h"

#include <QMdiSubWindow>

#include <algorithm>
#include <utility>

using RecordState::Step;

TMeasureRecordAccess::TMeasureRecordAccess(TMeasure& window) : W(window) { Sync(); }

void TMeasureRecordAccess::Sync() const {
  TMeasure& w = W;
  TMeasureWindowState& state = w.WindowState();
  TProvocationState& provocation = w.ProvocationState();
  Step(Record.TrialOrder, Given.TrialOrder, [&] { return std::as_const(w).TrialOrder(); },
       [&](const std::array<std::int16_t, 3>& v) { w.TrialSet().TrialOrder = v; });
  Step(Record.NewResult, Given.NewResult, [&] { return state.NewResult; },
       [&](const std::array<bool, KindTable.size()>& v) { state.NewResult = v; });
  Step(Record.ChangedData, Given.ChangedData, [&] { return state.Dirty; }, [&](bool v) { state.Dirty = v; });
  Step(Record.LoadedTest, Given.LoadedTest, [&] { return state.StoredTest; }, [&](bool v) { state.StoredTest = v; });
  Step(Record.LoadedRoom, Given.LoadedRoom, [&] { return state.LoadedBtpsRecord; },
       [&](const std::string& v) { state.LoadedBtpsRecord = v; });
  Step(Record.Version, Given.Version, [&] { return state.StoredVersion[0]; },
       [&](const std::string& v) { state.StoredVersion[0] = v; });
  Step(Record.ComparisonVersion, Given.ComparisonVersion, [&] { return state.StoredVersion[1]; },
       [&](const std::string& v) { state.StoredVersion[1] = v; });
  Step(Record.ComparisonAlgorithm, Given.ComparisonAlgorithm, [&] { return state.PreAlgorithm; },
       [&](int v) { state.PreAlgorithm = static_cast<short>(v); });
  Step(Record.InspirationFlowConstant, Given.InspirationFlowConstant, [&] { return w.Data().InspFactor; },
       [&](float v) { w.Data().InspFactor = v; });
  Step(Record.ExpirationFlowConstant, Given.ExpirationFlowConstant, [&] { return w.Data().ExpFactor; },
       [&](float v) { w.Data().ExpFactor = v; });
  Step(Record.FlowZero, Given.FlowZero, [&] { return w.Data().FlowZero; }, [&](float v) { w.Data().FlowZero = v; });
  Step(Record.BoxPressureZero, Given.BoxPressureZero, [&] { return w.Data().BoxZero; },
       [&](float v) { w.Data().BoxZero = v; });
  Step(Record.MouthPressureZero, Given.MouthPressureZero, [&] { return w.Data().MouthZero; },
       [&](float v) { w.Data().MouthZero = v; });
  Step(Record.LogWriteEnable, Given.LogWriteEnable, [&] { return w.Data().LogWriteEnable; },
       [&](int v) { w.Data().LogWriteEnable = static_cast<short>(v); });
  Step(Record.LogMeasureMode, Given.LogMeasureMode, [&] { return w.Data().LogMeasureMode; },
       [&](int v) { w.Data().LogMeasureMode = static_cast<short>(v); });
  Step(Record.GasAnalysis, Given.GasAnalysis,
       [&] { return std::array<float, 2>{w.Data().MeasuredCo, w.Data().MeasuredHe}; },
       [&](const std::array<float, 2>& v) {
         w.Data().MeasuredCo = v[0];
         w.Data().MeasuredHe = v[1];
       });
  SyncRhino();
  Step(Record.OpenedWithProvocation, Given.OpenedWithProvocation, [&] { return provocation.ProvocationMode; },
       [&](bool v) { provocation.ProvocationMode = v; });
  // A provocation examination loaded from the database is shown as its
  // stages.
  Step(Record.ProvocationLoaded, Given.ProvocationLoaded, [&] { return provocation.StageView; },
       [&](bool v) { provocation.StageView = v; });
  // The stored provocation's step, which the window's result table shows;
  // a rhinomanometry window keeps its nasal provocation apart.
  const bool rhino = RunsOnRhinomanometer(w.GetShownKind());
  TProvocationBlock& step = provocation.ProvocationStep;
  std::string& agent = rhino ? w.RhinoState().ProvocationMaterial : step.Material;
  float& concentration = rhino ? w.RhinoState().ProvocationConcentration : step.ConcentrationMgPerMl;
  float& dose = rhino ? w.RhinoState().ProvocationDose : step.Dose;
  Step(Record.ProvokedAgent, Given.ProvokedAgent, [&] { return agent; }, [&](const std::string& v) { agent = v; });
  Step(Record.ProvokedConcentration, Given.ProvokedConcentration, [&] { return concentration; },
       [&](float v) { concentration = v; });
  Step(Record.ProvokedDose, Given.ProvokedDose, [&] { return dose; }, [&](float v) { dose = v; });
  Step(Record.ThirdStageAgent, Given.ThirdStageAgent, [&] { return step.SolutionMaterial; },
       [&](const std::string& v) { step.SolutionMaterial = v; });
  SyncPlethysmograph();
}

void TMeasureRecordAccess::SyncPlethysmograph() const {
  TMeasure& w = W;
  // The stored and replayed marks of the manoeuvre: the zero-flow stretch
  // is the closed shutter, from the end of the resistance loops to its
  // opening; index 1 the closure, index 2 the start of the loops.
  const auto mark = [](std::uint32_t v) { return static_cast<short>(std::min<std::uint32_t>(v, 0x7FFF)); };
  const auto index = [](short v) { return static_cast<std::uint32_t>(std::max<short>(v, 0)); };
  Step(Record.ZeroFlowFirst, Given.ZeroFlowFirst, [&] { return index(w.Data().ResistanceEndMark); },
       [&](std::uint32_t v) { w.Data().ResistanceEndMark = mark(v); });
  Step(Record.ZeroFlowLast, Given.ZeroFlowLast, [&] { return index(w.Data().EndMark); },
       [&](std::uint32_t v) { w.Data().EndMark = mark(v); });
  Step(Record.PlethyIndex1, Given.PlethyIndex1, [&] { return index(w.Data().TGVStartMark); },
       [&](std::uint32_t v) {
         w.Data().TGVStartMark = mark(v);
         // A trial that closed its shutter was asked to.
         if (v != 0)
           w.PlethysmographState().ShutterRequested = true;
       });
  Step(Record.PlethyIndex2, Given.PlethyIndex2, [&] { return index(w.Data().ResistanceStartMark); },
       [&](std::uint32_t v) { w.Data().ResistanceStartMark = mark(v); });
  TPlethyEvaluation& p = w.PlethyEvaluationState();
  Step(Record.PlethyValue, Given.PlethyValue, [&] { return p.LogValue; },
       [&](const std::array<char, 4>& v) { p.LogValue = v; });
  Step(Record.PlethyFlowFactor, Given.PlethyFlowFactor, [&] { return p.FlowFactor; },
       [&](float v) { p.FlowFactor = v; });
  Step(Record.RvCurrent, Given.RvCurrent, [&] { return p.RvCurrent; }, [&](float v) { p.RvCurrent = v; });
  Step(Record.RvComparison, Given.RvComparison, [&] { return p.RvComparison; },
       [&](float v) { p.RvComparison = v; });
  Step(Record.RvStage, Given.RvStage, [&] { return p.RvStage; },
       [&](const std::array<float, 3>& v) { p.RvStage = v; });
}

void TMeasureRecordAccess::SyncRhino() const {
  TRhinoState& r = W.RhinoState();
  const auto flag = [](bool& record, bool& given, bool& window) {
    Step(record, given, [&] { return window; }, [&](bool v) { window = v; });
  };
  // The record code's "baseline" is the window's base being saved or just
  // loaded; its "provoked" the window's provocation state.
  flag(Record.RhinoBaseline, Given.RhinoBaseline, r.SavingBase);
  flag(Record.RhinoProvoked, Given.RhinoProvoked, r.Provoked);
  flag(Record.RhinoPosterior, Given.RhinoPosterior, r.Posterior);
  flag(Record.RhinoAnterior, Given.RhinoAnterior, r.Anterior);
  flag(Record.RhinoBaselineHeld, Given.RhinoBaselineHeld, r.BaseHeld);
  // A result loaded as the current one moves aside at the next start.
  Step(Record.RhinoLoadedCurrent, Given.RhinoLoadedCurrent, [&] { return r.LoadedActual; }, [&](bool v) {
    r.LoadedActual = v;
    r.MoveToPrevious = r.MoveToPrevious || v;
  });
  flag(Record.RhinoLoadedComparison, Given.RhinoLoadedComparison, r.LoadedPre);
  Step(Record.RhinoCurveIndex, Given.RhinoCurveIndex, [&] { return W.Data().TrialIndex; },
       [&](short v) { W.Data().TrialIndex = v; });
  Step(Record.RhinoSide, Given.RhinoSide, [&] { return r.Side; }, [&](short v) { r.Side = v; });
  Step(Record.RhinoAlgorithm, Given.RhinoAlgorithm, [&] { return int{r.Algorithm}; },
       [&](int v) { r.Algorithm = static_cast<short>(v); });
  Step(Record.RhinoComparisonAlgorithm, Given.RhinoComparisonAlgorithm, [&] { return int{r.AlgorithmPre}; },
       [&](int v) { r.AlgorithmPre = static_cast<short>(v); });
}

void TMeasureRecordAccess::CalculateRhinoParams() {
  Sync();
  W.KindSequence<TRhinoSequence>().CalculateParams();
}

TMeasureRecordState& TMeasureRecordAccess::State() {
  Sync();
  return Record;
}

bool TMeasureRecordAccess::AllocateSpiroBuffer(short slot, short kind, bool withVolume) {
  return W.TrialSlots().AllocateSpiroBuffer(slot, kind, withVolume);
}
float* TMeasureRecordAccess::GetSpiroFlowBuffer(short slot) { return W.Buffers().GetSpiroFlowBuffer(slot); }
float* TMeasureRecordAccess::GetSpiroVolumeBuffer(short slot) { return W.Buffers().GetSpiroVolumeBuffer(slot); }
float* TMeasureRecordAccess::GetSpiroPressureBuffer(short slot) { return W.Buffers().GetSpiroPressureBuffer(slot); }
float* TMeasureRecordAccess::GetSpiroBoxPressureBuffer(short slot) {
  return W.Buffers().GetSpiroBoxPressureBuffer(slot);
}
float* TMeasureRecordAccess::GetSpiroMouthPressureBuffer(short slot) {
  return W.Buffers().GetSpiroMouthPressureBuffer(slot);
}
short TMeasureRecordAccess::GetBufferSize(short kind, short slot) { return W.Buffers().GetBufferSize(kind, slot); }
void TMeasureRecordAccess::SetBufferSize(short kind, short slot, short count) {
  W.Buffers().SetBufferSize(kind, slot, count);
}
short TMeasureRecordAccess::GetBeginResistanceLoop(short slot) {
  return W.PlethysmographState().GetBeginResistanceLoop(slot);
}
short TMeasureRecordAccess::GetEndResistanceLoop(short slot) {
  return W.PlethysmographState().GetEndResistanceLoop(slot);
}
short TMeasureRecordAccess::GetBeginTGVLoop(short slot) { return W.PlethysmographState().GetBeginTGVLoop(slot); }
short TMeasureRecordAccess::GetEndTGVLoop(short slot) { return W.PlethysmographState().GetEndTGVLoop(slot); }
void TMeasureRecordAccess::SetBeginResistanceLoop(short slot, short index) {
  W.PlethysmographState().SetBeginResistanceLoop(slot, index);
}
void TMeasureRecordAccess::SetEndResistanceLoop(short slot, short index) {
  W.PlethysmographState().SetEndResistanceLoop(slot, index);
}
void TMeasureRecordAccess::SetBeginTGVLoop(short slot, short index) {
  W.PlethysmographState().SetBeginTGVLoop(slot, index);
}
void TMeasureRecordAccess::SetEndTGVLoop(short slot, short index) {
  W.PlethysmographState().SetEndTGVLoop(slot, index);
}
const TKindTrials& TMeasureRecordAccess::Trials(short kind) const { return std::as_const(W).Trials(kind); }

std::array<std::int16_t, 3> TMeasureRecordAccess::RankedOrder(short kind, const TKindTrials& trials) const {
  // A copy of the window's set with the kind's records in place, ranked as
  // the window's kind change ranks it.
  TWindowTrials session = W.TrialSet();
  session.Trials(kind).Records = trials.Records;
  return RankedTrials(kind, session, W.Data(), W.Reported().WholeTrials(kind));
}
float* TMeasureRecordAccess::GetActualBuffer(short kind, short slot) { return W.Buffers().GetActualBuffer(kind, slot); }
float* TMeasureRecordAccess::GetRefBuffer(short kind, short slot) { return W.Buffers().GetRefBuffer(kind, slot); }
float* TMeasureRecordAccess::GetRsdBuffer(short kind) { return W.Buffers().GetRsdBuffer(kind); }

void TMeasureRecordAccess::SetMeasureDate(short kind, short slot, short year, unsigned short month,
                                          unsigned short day) {
  W.Stamp().SetMeasureDate(kind, slot, year, month, day);
}
void TMeasureRecordAccess::SetMeasureTime(short kind, short slot, unsigned short hour, unsigned short minute,
                                          unsigned short second) {
  W.Stamp().SetMeasureTime(kind, slot, hour, minute, second);
}

const std::string& TMeasureRecordAccess::GetDatePicture() const { return DatePicture = W.Stamp().GetDateFormatStr(); }
const std::string& TMeasureRecordAccess::GetTimePicture() const { return TimePicture = W.Stamp().GetTimeFormatStr(); }

void TMeasureRecordAccess::CompressGraph(float* curve, int& count) { StoredCurve::CompressGraph(curve, count); }
void TMeasureRecordAccess::DeCompressGraph(float* curve, int& count) {
  // Every curve buffer of the window holds a whole slot.
  StoredCurve::DeCompressGraph(curve, count, MeasureLimits::CurveSamples);
}

void TMeasureRecordAccess::ReIntegratedVolume(short kind, short slot, short count) {
  Sync();
  W.Run().ReIntegratedVolume(kind, slot, static_cast<unsigned long>(count < 0 ? 0 : count));
}

void TMeasureRecordAccess::SetFirstBoxPressureForResistance(short slot, float value) {
  if (TPlethySlot* s = W.PlethysmographState().GetPlethySlot(slot))
    s->Values[0] = value;
}
void TMeasureRecordAccess::SetFirstBoxPressureForTGV(short slot, float value) {
  if (TPlethySlot* s = W.PlethysmographState().GetPlethySlot(slot))
    s->Values[1] = value;
}

void TMeasureRecordAccess::SetShownKind(short kind) {
  Sync();
  W.Commands().SetShownKind(kind);
  Sync();
}
short TMeasureRecordAccess::GetShownKind() const { return W.GetShownKind(); }
void TMeasureRecordAccess::CalculateFEVperIVC(short fvcSlot, short vcSlot) {
  W.TrialSet().CalculateFEVperIVC(fvcSlot, vcSlot);
}
void TMeasureRecordAccess::CalculateRecordFEVperIVC(std::span<float> fvcRecord, short vcSlot) {
  if (fvcRecord.size() >= static_cast<std::size_t>(FVC_PARAMETER_COUNT))
    TMeasureData::CalculateFEVperIVC(fvcRecord.first<FVC_PARAMETER_COUNT>(), W.Trials(MEASURE_VC).RecordAt(vcSlot));
}
void TMeasureRecordAccess::SetMeasurementOfParameters() { W.Contract().SetMeasurementOfParameters(); }
void TMeasureRecordAccess::ChangeButtonColor() { W.ChangeButtonColor(); }

void TMeasureRecordAccess::ShowPrePost() {
  Sync();
  FitLoadedScale();
  W.DispatchCommand(CM_PREPOST);
}

void TMeasureRecordAccess::Repaint() {
  Sync();
  FitLoadedScale();
  W.Tables().UpdateParamListBox();
  W.Contract().Repaint();
}

void TMeasureRecordAccess::FitLoadedScale() {
  // A loaded shutter trial is shown as its stop showed it.
  if (RunsOnShutterHead(W.GetShownKind()))
    FitShutterScale(W.Data(), W.GetView());
}

void TMeasureRecordAccess::SetCaption(std::string_view caption) {
  // The captions are the menu's texts: their accelerator mark is no letter.
  const QString text = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())).remove('&');
  for (QWidget* up = W.parentWidget(); up; up = up->parentWidget())
    if (auto* frame = qobject_cast<QMdiSubWindow*>(up)) {
      frame->setWindowTitle(text);
      return;
    }
  W.setWindowTitle(text);
}

void TMeasureRecordAccess::SetNote(int index, std::string_view note) {
  W.Notes().SetNote(static_cast<short>(index), note);
}
std::string TMeasureRecordAccess::GetNote() const { return W.Commands().GetNote(); }
std::string TMeasureRecordAccess::GetBtpsRecord() const { return W.BtpsRecordBytes(); }
int TMeasureRecordAccess::GetPredictedAlgorithm() const { return W.GetPredictedAlgorithm(); }
void TMeasureRecordAccess::SetPredictedAlgorithm(int algorithm, bool recalculate) {
  W.SetPredictedAlgorithm(algorithm, recalculate);
}
void TMeasureRecordAccess::DoRandom(short slot) {
  // The replay has just read the trial, with a diffusion trial's readings.
  Sync();
  W.TrialSlots().DoRandom(slot);
}
void TMeasureRecordAccess::SetPredictedData(const PREDICTED_DATA& patient) { W.Data().SetPredictedData(patient); }
void TMeasureRecordAccess::RedrawScreenBmp() { W.GetView().RedrawScreenBmp(); }
void TMeasureRecordAccess::VerifyPredictedData() { W.VerifyPredictedData(); }
void TMeasureRecordAccess::CalculatePredictedRSD() { W.CalculatePredictedRSD(); }

void TMeasureRecordAccess::SetBTPSData(std::span<const char, 17> block) {
  TBTPS* panel = W.GetBtps();
  if (!panel)
    return;
  TBinaryReader reader(std::string_view(block.data(), block.size()));
  panel->GetRecord() = ReadBtpsRecord(reader);
  panel->SetBTPSData();
}

void TMeasureRecordAccess::SetBtpsFactor(float factor) { W.Data().ConstantsOfBTPS[0] = factor; }

std::int16_t* TMeasureRecordAccess::GetRawSampleBuffer(int channel) {
  if (channel < 0 || channel > 2)
    return nullptr;
  auto& buffer = W.Data().LogBuffer[static_cast<std::size_t>(channel)];
  return buffer.size() >= static_cast<std::size_t>(MeasureLimits::CurveSamples) ? buffer.data() : nullptr;
}
