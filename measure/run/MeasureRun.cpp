#include "measure/run/MeasureRun.h"

#include "measure/core/MeasureCore.h"
#include "measure/core/SlotIndex.h"
#include "measure/run/CalibrationStrokes.h"
#include "measure/run/LiveFlow.h"
#include "measure/run/MeasureLog.h"
#include "measure/screen/CakeTargets.h"
#include "measure/run/diffusion/DiffusionSequence.h"
#include "measure/run/plethysmograph/PlethysmographSequence.h"

#include "common/CommandNumbers.h"
#include "common/KindTraits.h"
#include "platform/basekit/Message.h"
#include "platform/portkit/LinkSteps.h"
#include "platform/portkit/Protocol.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <new>

namespace {

constexpr auto LinkStepMlps = static_cast<float>(InstrumentProtocol::FlowMlpsPerCount);  // one count of the link's flow channel
constexpr unsigned short WordStreamOn = 0xEF7D;
constexpr unsigned short WordStreamOnExtended = 0xEF7F;
constexpr int SettleMs = 200;  // the instrument settles after the start word before its queue is purged

}  // namespace

TMeasureRun::TMeasureRun(TMeasureCore& core) : Core(core), Link(core.Link()) {}

bool TMeasureRun::InstrumentAnswers() {
  if (!Link.HasInstrument || !Link.IsPortCheckDeferred())
    return true;
  const unsigned short type = Link.InstrumentType;
  if (!Link.CheckDeferredPort())
    return false;
  // The instrument that answered may be of another type than the window
  // assumed without it: its settings are read for it now.
  if (Link.InstrumentType != type)
    Core.Contract().SetMeasurementOfParameters();
  return true;
}

void TMeasureRun::CmStart(unsigned id) {
  if (!Core.IsIdle() || !InstrumentAnswers())
    return;
  if (Btps().BtpsDevice)
    Btps().BtpsTimerActive = false;
  Core.GetView().DropNotes();  // they belong to the picture the new trial replaces
  // The start runs the kind shown, with its sequence.
  Link.MeasureMode = Link.ShownKind;
  TMeasureSequence* const shown = Core.ShownSequence();
  if (Link.LogMeasureMode == Link.ShownKind && Link.LogWriteEnable != 0 && !Core.AllocateLogBuffers()) {
    FreeLogBuffers();
    if (Btps().BtpsDevice)
      Btps().BtpsTimerActive = true;
    if (Core.GetMessages())
      Core.GetMessages()->MessageBox(3, 0, TMessageIcon::Stop);
    return;
  }
  if (Core.Switches().MeasureScreen == 0)
    LeaveCalibrationScreen();
  // The copy keeps the picture for paints while the live curve is drawn
  // into it.
  if (shown && shown->DrawsLiveVolume())
    Core.GetView().ClearVolumeScreen();
  Core.GetView().CopyScreen();
  if (Link.HasInstrument && Link.InstrumentType == 0 && Core.Switches().ListVisible &&
      Core.CalibrationRecord().HaveToCalibration())
    Core.PostToSelf(WM_COMMAND, CM_CALIBRATION, 0);
  else
    Core.PostToSelf(WM_DO_START, id, 0);
}

TResult TMeasureRun::CmDoStart(unsigned id, TParam2) {
  short trial = static_cast<short>(std::clamp<unsigned>(id, CM_START, CM_START + 2) - CM_START);
  // A kind whose starts fill slots of their own chooses the slot itself.
  TMeasureSequence* const shown = Core.ShownSequence();
  if (const std::optional<short> slot = shown ? shown->StartSlot(id) : std::nullopt) {
    if (*slot < 0)
      return 1;
    trial = *slot;
    Link.TrialIndex = trial;
  } else {
    Core.TrialSlots().WatchHaveToCopyActualToPre();
  }
  Link.pThis = &Core;
  // The kinds whose sequence says so (the shutter test, rhinomanometry)
  // draw their live volume strips from a volume curve too.
  const bool withVolume = shown && shown->DrawsLiveVolume();
  const bool started = Link.HasInstrument ? Core.TrialSlots().AllocateBuffers(trial, Link.MeasureMode, withVolume)
                                          : Core.TrialSlots().Send(WM_LOAD_DEMO_DATA, Link.MeasureMode, trial) &&
                                                RunState.DemoAnswer == DemoDataAnswer::Replayed;
  if (!started || (!Link.HasInstrument && RunState.DemoLimit <= 0)) {
    // Nothing to measure: the start is undone, and without an instrument
    // the user learns that the demonstration data are missing, unless the
    // damaged file has been named already. An earlier curve in the slot is
    // never replayed as a new trial.
    UndoStart();
    if (!Link.HasInstrument && RunState.DemoAnswer != DemoDataAnswer::Damaged && Core.GetMessages())
      Core.GetMessages()->MessageBox(10, 0, TMessageIcon::Stop);
    return 1;
  }
  if (Link.HasInstrument) {
    // A live start records into the slot its command names, as a replay
    // does: the other trials stay for the best-trial choice.
    Link.TrialIndex = trial;
    // The allocation zeroed the live trial's curves: its count and the
    // result of the trial it replaces go with them.
    if (HasModeRow(Link.MeasureMode))
      Link.SampleCount[Link.MeasureMode][Index(trial)] = 0;
    Core.TrialSet().ClearRecord(Link.MeasureMode, trial);
  }
  RunState.StartId = id;
  Core.WindowState().Stored = false;
  ElapsedCounter = 0;
  SamplesWithoutBreath = 0;
  const TMeasureSequence* const running = Core.RunningSequence();
  Core.Switches().DirectionFlag =
      Link.MeasureMode == MEASURE_CALIBRATION || (running && running->LargeParameterOnExpiration()) ? 1 : 0;
  if (shown && shown->RunningButton() != 0)
    Core.ChangeCommandButton(static_cast<int>(id), shown->RunningButton());
  // Every trial waits for its own breath, and measures it against its own
  // turning points.
  Link.FlagBegin = false;
  Link.IsBreathIn = false;
  Link.Extremes.Clear();
  Core.Commands().InitCake();
  Link.InitHandler();
  if (shown && !shown->Start(id)) {
    if (shown->RunningButton() != 0)
      Core.ChangeCommandButton(shown->RunningButton(), static_cast<int>(id));
    KillMetronomeTimer();
    UndoStart();
    return 1;
  }
  // A plain spirometer streams once the acquisition starts; the extended
  // instruments are told which stream to send. The diffusion and
  // plethysmograph sequences start their instruments themselves.
  if (Link.HasInstrument && Link.InstrumentType != 0 && !(shown && shown->StartsInstrument())) {
    const unsigned short word = (Link.InstrumentType & 0xE0) != 0 ? WordStreamOnExtended : WordStreamOn;
    Link.CmSendToSerialPort(word, 2);
    Link.LastSentData = word;
    SettleThenPurge();
  }
  RunningDelayCounter = Link.PortConfig.DelayCounter;
  return 1;
}

void TMeasureRun::SettleThenPurge() {
  if (!Link.LinkClock())
    return;
  // What the instrument sends while it settles is thrown away. A serial
  // port's queues are purged once it has settled; a USB device's cannot be,
  // so the link drops what arrives until then, and takes what follows.
  const bool usb = Link.PortConfig.Port == PORT_USB;
  if (usb)
    Link.ReceiveFlag = false;
  Settle = Link.LinkClock()->Every(SettleMs, [this, usb] { EndSettle(usb); });
}

void TMeasureRun::EndSettle(bool usb) {
  if (usb)
    Link.ReceiveFlag = true;
  else
    Link.ClearQueues(Link.IdCommDev);
  Settle.reset();
}

void TMeasureRun::UndoStart() {
  if (Settle)
    EndSettle(Link.PortConfig.Port == PORT_USB);
  RunState.StartId = 0;
  Link.KillHandler();
  FreeLogBuffers();
  if (Btps().BtpsDevice)
    Btps().BtpsTimerActive = true;
}

bool TMeasureRun::SampleEndsRun() {
  if (RunState.StartId == 0)
    return true;
  if (Link.StopRequest == 0)
    return false;
  if (RunState.StartId >= CM_CALIBRATION && RunState.StartId <= CM_START + 2)
    CmStop();
  return true;
}

TResult TMeasureRun::CmReady(TParam1 index, TParam2 sample) {
  if (SampleEndsRun())
    return 1;
  const auto i = static_cast<std::size_t>(index);
  switch (Link.TestMode) {
  case StepPlain:
  case StepPlainBetweenLines:
  case StepPlainAfterWashOut:
  case StepGasSampling:
    break;
  default:
    // The pressure probes, pumps and gas steps of the diffusion unit and
    // the calibration sequences drive these steps.
    if (!Core.KindSequence<TDiffusionSequence>().RunGasStep(Link.TestMode, i, sample))
      return 1;
  }

  if (Link.FlagBegin && --Link.SamplesLeft <= 0) {
    Link.StopRequest = 1;
    return 1;
  }
  // Never past the curve buffers, whatever the source of the samples; a
  // replay ends with the last sample of its slot.
  if ((!Link.HasInstrument && static_cast<long>(i) >= RunState.DemoLimit) || i >= TMeasureData::CurveBufferSamples) {
    Link.StopRequest = 1;
    return 1;
  }
  const short mode = Link.MeasureMode;
  // The sequence takes part in its kind's trials, not in a calibration run
  // in its window.
  TMeasureSequence* const own = Core.RunningSequence();
  const bool flowTest = own && own->TakesFlowSamples();
  const bool lowWord = own && own->FlowInLowWord();
  float s = static_cast<float>(lowWord ? static_cast<std::int16_t>(sample & 0xFFFF) : sample) * LinkStepMlps;
  const std::size_t t = Index(Link.TrialIndex);
  if (flowTest && t < 4 && !Link.Flow[t].empty() && !Link.Volume[t].empty()) {
    if (!Link.HasInstrument) {
      Link.FlagBegin = true;  // the flow curve already holds the demonstration trial
      // A replayed trial of packed samples holds raw counts: the volume
      // strip needs L/s.
      if (lowWord)
        Link.Flow[t][i] = s * 0.001f;
    } else {
      s -= Link.FlowZero;
      liveflow::DetectBreathStart(Link, s, own->BreathBeginsWithInspiration());
      if (Link.FlagBegin)
        Link.Flow[t][i] = liveflow::ScaledFlow(Link, s, Core.KindSequence<TDiffusionSequence>().DryGasBtpsFactor);
    }
    if (Link.FlagBegin)
      Link.Volume[t][i] = Link.Flow[t][i] * 0.01f + (i > 0 ? Link.Volume[t][i - 1] : 0.0f);
  } else if (mode == MEASURE_CALIBRATION && !Link.CalFlow.empty() && !Link.CalVolume.empty()) {
    if (!Link.HasInstrument) {
      Link.FlagBegin = true;
    } else {
      s -= Link.FlowZero;
      liveflow::DetectBreathStart(Link, s, true);
      if (Link.FlagBegin) {
        if (CalibrationState.CalDoneIndex != 0) {
          const float factor = s <= 0.0f ? CalFactorNeg : CalFactorPos;
          if (factor != 0.0f)
            s /= factor;
        }
        Link.CalFlow[i] = s * 0.001f;
      }
    }
    if (Link.FlagBegin)
      Link.CalVolume[i] = Link.CalFlow[i] * 0.01f + (i > 0 ? Link.CalVolume[i - 1] : 0.0f);
  }
  if (!Link.FlagBegin) {
    if (WaitedTooLongForTheBreath(mode))
      return 1;
    Core.GetView().MoveFlame(CakeAge(Link));
    // The stick shows the operator what to do until the strokes begin.
    if (mode == MEASURE_CALIBRATION)
      Core.MoveCalibAnimation();
    return 1;
  }

  if (mode == MEASURE_CALIBRATION &&
      (CalibrationState.StrokeCount >= calibrationstrokes::Needed(CalibrationState.CalStrokes, Link.InstrumentType) ||
       CalibrationState.SkipMark)) {
    // A spirometer is done; the diffusion unit goes on to its pressure
    // lines, the body box to its door, settling and box tests.
    if (Link.InstrumentType == 0) {
      Link.StopRequest = 1;
    } else if (Core.IsPlethysmographInstrument()) {
      Core.KindSequence<TPlethysmographSequence>().StrokesCounted();
    } else if (!CalibrationState.SkipMark) {
      Core.KindSequence<TDiffusionSequence>().PressureProbe(StepFleischPumpUp);
    }
    return 1;
  }
  // The count covers every sample stored, the one just in included: the
  // turning points already know it, and the evaluation must see it too.
  Link.SampleCount[mode][t] = static_cast<short>(i + 1);
  Core.DrawSample(static_cast<short>(i));
  if (flowTest && t < 4 && !Link.Flow[t].empty()) {
    Link.LocalMaxMin(Link.Flow[t][i], Link.Volume[t][i], static_cast<unsigned short>(i));
    const auto turn =
        static_cast<std::size_t>(std::clamp<int>(Link.Extremes.count - 1, 0, spirometry::Extremes::Capacity - 1));
    Core.GetView().FlameOff(CakeAge(Link), Link.Extremes.points[turn].volumeL, Link.Volume[t][i]);
    if (own)
      own->Sample(i, sample);
    const bool onExpirations = own->LargeParameterOnExpiration();
    if ((onExpirations && Link.Flow[t][i] < 0.0f && Core.Switches().DirectionFlag == 1) ||
        (!onExpirations && Link.Flow[t][i] > 0.0f && Core.Switches().DirectionFlag == 0))
      Core.WriteLargeParam();
  } else if (mode == MEASURE_CALIBRATION && !Link.CalFlow.empty()) {
    if (calibrationstrokes::OnDiffusionUnit(Link.InstrumentType))
      Core.KindSequence<TDiffusionSequence>().RouteGasStrokes(i);
    Link.LocalMaxMin(Link.CalFlow[i], Link.CalVolume[i], static_cast<unsigned short>(i));
    CountStroke(i);
  }
  return 1;
}

bool TMeasureRun::WaitedTooLongForTheBreath(short mode) {
  // A patient who never comes (a mouthpiece off, a simulator run whose
  // patient has breathed already) must not keep the window waiting without
  // end: the trial stops as the operator's Stop would, cleared, and the
  // operator learns why.
  const TMeasureSequence* const own = Core.SequenceOf(mode);
  const bool started = RunState.StartId >= CM_START && RunState.StartId <= CM_START + 2;
  const bool liveTrial = Link.HasInstrument && started && own && own->WaitsForBreath();
  if (!liveTrial || ++SamplesWithoutBreath < NoBreathLimitSamples)
    return false;
  const short trial = static_cast<short>(Link.TrialIndex + 1);
  Link.StopRequest = 1;
  CmStop();
  if (TMessage* const messages = Core.GetMessages())
    messages->MessageBoxText(
        messages->Format(NoBreathEndedText, {std::to_string(NoBreathLimitSamples / 100), std::to_string(trial)}), 1,
        TMessageIcon::Information);
  return true;
}

void TMeasureRun::CountStroke(std::size_t i) {
  if (i == 0)
    return;
  const bool turned = (Link.CalFlow[i] < 0.0f) != (Link.CalFlow[i - 1] < 0.0f);
  if (!turned || std::abs(Link.CalVolume[i] - LastTurnVolume) <= 0.7f * static_cast<float>(Link.SyringeVolume))
    return;
  LastTurnVolume = Link.CalVolume[i];
  ++CalibrationState.StrokeCount;
  // A body box's calibration steps are its sequence's, whatever kind the
  // window shows.
  if (Core.IsPlethysmographInstrument())
    Core.KindSequence<TPlethysmographSequence>().CalibrationStroke(Link.CalVolume[i]);
  if (CalibrationState.StrokeCount == calibrationstrokes::Needed(CalibrationState.CalStrokes, Link.InstrumentType) / 2 +
                              (calibrationstrokes::OnDiffusionUnit(Link.InstrumentType) ? 2 : 0)) {
    CalibrationState.CalDoneIndex = static_cast<short>(i + 3);
    float positive = 1.0f;
    float negative = 1.0f;
    if (Core.CalculateCalibrationFactors(positive, negative)) {
      CalFactorPos = positive;
      CalFactorNeg = negative;
    } else {
      Link.StopRequest = 1;
    }
  }
}

void TMeasureRun::CmStop() {
  // Nothing runs: a stop now (a second one the link posted, a menu entry
  // not yet greyed) would evaluate the finished trial again, on signals
  // its evaluation has already converted.
  if (RunState.StartId == 0)
    return;
  const unsigned id = RunState.StartId;
  RunState.StartId = 0;
  // A hang-up, a silent or garbled line, lost samples, a fault or a flow at
  // the end of the sensor's range end the run before the manoeuvre ends:
  // read before the link is released.
  const bool endedByLink = Link.AnyEndFlag();
  const TLinkCutTrials::TCause cause = !endedByLink        ? TLinkCutTrials::TCause::None
                                       : Link.EndSaturated ? TLinkCutTrials::TCause::Sensor
                                                           : TLinkCutTrials::TCause::Line;
  // What ended the trial, should it have cut a manoeuvre short: the
  // operator's Stop, or the trial itself (its samples or its recording ran
  // out, or the box's door opened while the patient breathed).
  const TTrialEnd trialEnd = Link.StopRequest == 0 ? TTrialEnd::Stop
                             : RunsInBodyBox(Link.MeasureMode) && Link.HasInstrument && CalibrationState.DoorFlag
                                 ? TTrialEnd::DoorOpened
                                 : TTrialEnd::OwnEnd;
  const bool dirtyBefore = Core.WindowState().Dirty;
  std::filesystem::path log;
  const short mode = Link.MeasureMode;
  // The sequence of the kind that runs (none for a calibration, which the
  // instrument's own sequence stops).
  TMeasureSequence* const own = Core.RunningSequence();
  const bool logged = Link.LogMeasureMode == mode && Link.LogWriteEnable != 0 && own && own->KeepsFlowLog();
  // The instrument is told to stop (the box's BTPS sensors read once more,
  // after its trial or its calibration); a kind's own log keeps the raw
  // samples of the trial for a replay.
  if (mode == MEASURE_CALIBRATION)
    if (Core.IsPlethysmographInstrument())
      Core.KindSequence<TPlethysmographSequence>().StopCalibration();
  if (own)
    own->StopInstrument(id);
  const bool kindLogged = own && own->LogChannels() != 0 && Link.LogMeasureMode == mode && Link.LogWriteEnable != 0;
  if (logged || kindLogged)
    log = measurelog::Write(Core);
  if (own && own->RunningButton() != 0)
    Core.ChangeCommandButton(own->RunningButton(), static_cast<int>(id));
  if (Settle)
    EndSettle(Link.PortConfig.Port == PORT_USB);
  Link.KillHandler();
  const TMeasureInterrupt::TRepairs repairs = Link.AcquisitionRepairs();
  if (own)
    own->Finish(id);
  const bool trial = id >= CM_START && id <= CM_START + 2;
  bool noResult = false;
  // On an instrument the window's own start rules decide whether a breath
  // came; a trial they never saw begin holds nothing to evaluate, and an
  // empty trial must not stand in the list as a result.
  const bool noBreath = trial && Link.HasInstrument && !Link.FlagBegin && own && own->EmptyWithoutBreath();
  // A trial the link ended holds less than its manoeuvre, or values that
  // were not measured: it is no result, unless each of its points was
  // measured whole before the end. Its samples stay in its slot, its values
  // go (so that nothing ranks, shows, prints, files or stores them), and
  // what was unsaved before it stays unsaved.
  const bool cut = trial && endedByLink && !noBreath && ValidKind(mode) && !(own && own->EvaluatesOwnTrial());
  const bool discarded = cut && !(own && own->KeepsCutTrial());
  if (noBreath) {
    Core.TrialSlots().ClearActualBuffer(mode, Link.TrialIndex);
    Core.TrialSlots().SearchTheBest(mode);
  } else if (!(own && own->EvaluatesOwnTrial())) {
    CurveMove();
  }
  if (discarded) {
    Core.TrialSlots().ClearActualParams(mode, Link.TrialIndex);
    Core.TrialSlots().SearchTheBest(mode);
    Core.WindowState().Dirty = dirtyBefore;
  }
  if (id == CM_CALIBRATION)
    StopCalibration();
  // A manoeuvre the trial's end cut short, found by the trial's evaluation
  // here; a trial the link ended is named for that instead.
  const int manoeuvreCut =
      trial && !noBreath && !endedByLink && own && !own->EvaluatesOwnTrial() ? own->ManoeuvreCutText() : 0;
  if (trial) {
    if (!noBreath)
      SetActualMeasureDate(Link.TrialIndex);
    if (Link.TrialIndex >= 0 && Link.TrialIndex < 3 && IsStoredKind(mode)) {
      const TTrialStamp stamp = TTrialStamp::Of(Core.Trials(mode), Index(Link.TrialIndex));
      RunState.LinkCut.Record(mode, Link.TrialIndex, stamp, cut ? cause : TLinkCutTrials::TCause::None);
      RunState.ManoeuvreCuts.Record(
          mode, Link.TrialIndex, stamp,
          manoeuvreCut != 0 ? std::optional<TManoeuvreCut>({manoeuvreCut, trialEnd}) : std::nullopt);
    }
    const bool ownEvaluation = own && own->EvaluatesOwnTrial();
    if (!ownEvaluation)
      Core.GetView().CloseCake();
    if (ownEvaluation) {
      // A trial without a result the sequence could evaluate leaves nothing
      // new to save.
      if (own->TrialStopped()) {
        TMeasureWindowState& window = Core.WindowState();
        window.Dirty = window.NewResult[Index(mode)] = true;
      }
    } else if (IsStoredKind(mode) && !noBreath && !discarded) {
      // A slot without a result (for most kinds its leading value is 0):
      // a trial the window could not evaluate leaves nothing to store.
      noResult = Link.TrialIndex >= 0 && Link.TrialIndex < 3 &&
                 !Core.Trials(mode).HoldsResult(Index(Link.TrialIndex));
      if (!noResult)
        Core.WindowState().NewResult[Index(mode)] = true;
    }
    if (!noBreath && !discarded && !noResult)
      Core.KeepInWorkFile(mode);
  }
  if ((logged || kindLogged) && Link.LogSaveAll == 0 && !log.empty()) {
    std::error_code ignored;
    std::filesystem::remove(log, ignored);
  }
  FreeLogBuffers();
  Core.Tables().UpdateParamListBox();
  // The screen copy of the run (the cake, the gas sequence's count-downs)
  // gives way to the trial's curves.
  Core.GetView().RedrawScreenBmp();
  if (Btps().BtpsDevice)
    Btps().BtpsTimerActive = true;
  // A breath the link never let arrive is the link's fault, not the
  // patient's: the trial is named for what ended it.
  RunState.NoBreathTrial = noBreath && !endedByLink ? static_cast<short>(Link.TrialIndex + 1) : 0;
  RunState.NoResultTrial = noResult ? static_cast<short>(Link.TrialIndex + 1) : 0;
  RunState.NoResultText = own && own->NoResultText() != 0 ? own->NoResultText() : TParamListTables::TrialNoResultText;
  if (noBreath && endedByLink)
    Core.Tables().ListTrialLine(TParamListTables::CutTextNumber(cause, false), static_cast<short>(Link.TrialIndex + 1));
  else if (noBreath)
    Core.Tables().ListTrialLine(TParamListTables::TrialNoBreathText, RunState.NoBreathTrial);
  else if (noResult && manoeuvreCut == 0)
    Core.Tables().ListTrialLine(TParamListTables::TrialNoResultText, static_cast<short>(Link.TrialIndex + 1));
  // A trial kept whole on a line that damaged a few of its frames, below
  // the share the link warns of: some of its samples are the link's.
  else if (trial && !endedByLink && repairs.Untold())
    Core.Tables().ListRepairedTrial(static_cast<short>(Link.TrialIndex + 1), repairs.RejectedFrames,
                                    repairs.FilledInSamples);
}

bool TMeasureCore::AllocateLogBuffers() {
  try {
    const TMeasureSequence* const shown = ShownSequence();
    const std::size_t buffers = std::max<std::size_t>(shown ? shown->LogChannels() : 0, 1);
    for (std::size_t k = 0; k < buffers; ++k)
      InstrumentLink.LogBuffer[k].assign(TMeasureData::LogBufferSamples, 0);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void TMeasureRun::FreeLogBuffers() {
  for (auto& buffer : Link.LogBuffer)
    std::vector<std::int16_t>().swap(buffer);
}

void TMeasureCore::PostToSelf(unsigned msg, TParam1 wParam, TParam2 lParam) { Post(msg, wParam, lParam); }

void TMeasureCore::WriteLargeParam() {
  const std::size_t t = static_cast<std::size_t>(InstrumentLink.TrialIndex);
  const short mode = InstrumentLink.MeasureMode;
  if (!HasModeRow(mode) || t >= 4)
    return;
  const short count = InstrumentLink.SampleCount[mode][t];
  if (count <= 0)
    return;
  const std::size_t i = static_cast<std::size_t>(count - 1);
  const TCurve& volume = mode == MEASURE_CALIBRATION ? InstrumentLink.CalVolume : InstrumentLink.Volume[t];
  if (i < volume.size())
    View->WriteLargeParam(std::fabs(volume[i]));
}
