#include "measure/run/shutter/ShutterSequence.h"

#include "measure/core/MeasureView.h"
#include "measure/core/SlotIndex.h"
#include "measure/core/WindowTrials.h"
#include "measure/run/BreathingRate.h"
#include "measure/run/shutter/ShutterRecord.h"
#include "measure/run/shutter/ShutterScale.h"

#include "common/CommandNumbers.h"
#include "platform/basekit/Message.h"
#include "platform/portkit/MeasureInterrupt.h"
#include "platform/portkit/Protocol.h"
#include "platform/portkit/shutter/ClosureFit.h"

#include <algorithm>
#include <new>
#include <span>

namespace {

// The start button's picture while a shutter trial runs.
constexpr int ShutterRunningButton = 2153;
// The link sends the series byte once it finds this word armed.
constexpr unsigned short WordArmSeries = 1;

bool IsTrialStart(unsigned id) { return id >= CM_START && id <= CM_START + 2; }

}  // namespace

short TShutterSequence::Kind() const { return MEASURE_SHUTTER; }

int TShutterSequence::RunningButton() const { return ShutterRunningButton; }

bool TShutterSequence::Start(unsigned /*startId*/) {
  TMeasureData& data = Link.Data();
  // A demonstration's closures are in its file already, and nobody can arm
  // a series that was recorded: its points are taken from the start.
  Shutter.SeriesRequested = !data.HasInstrument;
  data.ShutterBreathingRate = 0;
  DisarmSeries();
  Metronome.StartMetronome();
  return ClearPressurePoints();
}

void TShutterSequence::Sample(std::size_t index, TParam2 sample) {
  const auto word = static_cast<std::uint32_t>(sample);
  ShutterSample(index, static_cast<std::int16_t>(word & 0xFFFF), static_cast<std::int16_t>((word >> 16) & 0xFFFF));
}

void TShutterSequence::Command(unsigned id) {
  if (id != CM_SHUTTER || !ClearPressurePoints())
    return;
  Link.Data().LastSentData = WordArmSeries;  // the link switches the series on with its next sample
  Shutter.SeriesRequested = true;
}

void TShutterSequence::Finish(unsigned startId) {
  if (IsTrialStart(startId))
    StopShutterTest();
}

bool TShutterSequence::ClearPressurePoints() {
  try {
    Shutter.FlowPoints.assign(shutter::PointCapacity, 0);
    Shutter.PressurePoints.assign(shutter::PointCapacity, 0);
    Shutter.Fitted.clear();
    Shutter.Fitted.reserve(shutter::PointCapacity);
  } catch (const std::bad_alloc&) {
    DeletePressurePoints();
    if (TMessage* texts = Display.Texts())
      texts->MessageBox(3, 0, TMessageIcon::Stop);
    return false;
  }
  Shutter.PointIndex = -1;
  Shutter.FallingEnd = {};
  Shutter.RisingEnd = {};
  TMeasureData& data = Link.Data();
  data.ShutterRunning = false;
  data.ShutterCount = 0;
  data.ShutterStep = 1;
  return true;
}

void TShutterSequence::DeletePressurePoints() {
  std::vector<std::int16_t>().swap(Shutter.FlowPoints);
  std::vector<std::int16_t>().swap(Shutter.PressurePoints);
}

void TShutterSequence::ShutterSample(std::size_t index, std::int16_t flowCounts, std::int16_t pressureCounts) {
  TMeasureData& data = Link.Data();
  FollowBreathingPhase(data, index);
  if (index % 10 == 0)
    WriteBreathingRate(data, Display.Screen(), Display.Texts());
  if (pressureCounts == shutter::NoPointPressure || !Shutter.Allocated())
    return;
  if (Shutter.PointIndex >= static_cast<short>(shutter::PointCapacity - 1)) {
    data.StopRequest = 1;  // the point buffers are full: the test ends
    return;
  }
  const auto n = static_cast<std::size_t>(++Shutter.PointIndex);
  Shutter.FlowPoints[n] = flowCounts;
  Shutter.PressurePoints[n] = pressureCounts;
  if (n > 0 && n % shutter::GroupSize == shutter::GroupSize - 1)
    ChangeShutterStateIfNeed(static_cast<short>(n));
}

void TShutterSequence::ChangeShutterStateIfNeed(short index) {
  TMeasureData& data = Link.Data();
  if (!Link.Data().FlagBegin || !Shutter.SeriesRequested ||
      index < static_cast<short>(shutter::GroupSize - 1) ||
      static_cast<std::size_t>(index) >= Shutter.FlowPoints.size())
    return;
  if (Shutter.Fitted.size() >= shutter::PointCapacity) {
    data.StopRequest = 1;
    return;
  }
  const std::size_t first = static_cast<std::size_t>(index) + 1 - shutter::GroupSize;
  const std::span<const std::int16_t, shutter::GroupSize> flows(Shutter.FlowPoints.data() + first,
                                                                shutter::GroupSize);
  const std::span<const std::int16_t, shutter::GroupSize> pressures(Shutter.PressurePoints.data() + first,
                                                                    shutter::GroupSize);
  shutter::Calibration calibration;
  calibration.flowZeroMlps = data.FlowZero;
  calibration.pressureZeroPa = data.MouthZero;
  calibration.btpsFactor = Link.Data().ConstantsOfBTPS[0];
  calibration.inspirationFactor = data.InspFactor;
  calibration.expirationFactor = data.ExpFactor;
  const std::optional<shutter::Point> point = shutter::ClosurePoint(flows, pressures, calibration);
  if (!point)
    return;
  const std::size_t count = Shutter.Fitted.size();
  Shutter.Fitted.push_back(*point);
  if (ValidSlot(data.TrialIndex)) {
    const auto t = static_cast<std::size_t>(data.TrialIndex);
    if (count < data.Flow[t].size() && count < data.Third[t].size()) {
      data.Flow[t][count] = static_cast<float>(point->flowLps);
      data.Third[t][count] = static_cast<float>(point->pressureKpa);
    }
  }
  Display.Screen().DrawShutterPoint(static_cast<short>(count));
}

void TShutterSequence::CalculateShutterCurve() {
  TMeasureData& data = Link.Data();
  const std::optional<shutter::Curve> curve =
      shutter::BuildCurve(Shutter.Fitted, Settings.ShutterFlowCorrection(), Settings.ShutterPressureCorrection());
  if (!curve || !ValidSlot(data.TrialIndex)) {
    Shutter.Fitted.clear();
    return;
  }
  const auto t = static_cast<std::size_t>(data.TrialIndex);
  const std::size_t room = std::min({curve->points.size(), data.Flow[t].size(), data.Third[t].size()});
  for (std::size_t k = 0; k < room; ++k) {
    data.Flow[t][k] = static_cast<float>(curve->points[k].flowLps);
    data.Third[t][k] = static_cast<float>(curve->points[k].pressureKpa);
  }
  Shutter.Fitted.assign(room, {});
  Shutter.FallingEnd = curve->fallingEnd;
  Shutter.RisingEnd = curve->risingEnd;
}

void TShutterSequence::DisarmSeries() {
  TMeasureData& data = Link.Data();
  if (data.LastSentData == WordArmSeries)
    data.LastSentData = InstrumentProtocol::WordIdle;
}

void TShutterSequence::StopShutterTest() {
  DisarmSeries();
  Metronome.StopMetronome();
  CalculateShutterCurve();
  DeletePressurePoints();
  TMeasureData& data = Link.Data();
  if (!ValidSlot(data.TrialIndex))
    return;
  const auto t = static_cast<std::size_t>(data.TrialIndex);
  data.SampleCount[MEASURE_SHUTTER][t] = static_cast<short>(Shutter.Fitted.size());
  if (data.SampleCount[MEASURE_SHUTTER][t] > 0) {
    CalculateShutterRecord(data, Results.TrialSet().Trials(MEASURE_SHUTTER).Records);
    FitShutterScale(data, Display.Screen());
  }
  Results.RankTrials(MEASURE_SHUTTER);
  // A curve is a result the user must save or be asked about.
  Results.SetDirtyFlag();
}
