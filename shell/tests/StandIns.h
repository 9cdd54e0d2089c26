/*
 * Test versions of the component windows that the program opens, plus a recorder for storage calls
 * and factories that build them. Each TStandIn is a QWidget that also implements one window
 * contract. It logs every message that reaches default processing and answers WM_GET_IS_START with
 * Busy. When it closes, it sends its closed command to the client and then refuses that one close
 * if KeepOpen was called first. TStoreRecorder logs each storage call by name and fails the call
 * when told to. TStandInWindows builds the windows through TComponentFactories and keeps a pointer
 * to the latest of each kind.
 */
#pragma once

// Stand-ins of the component windows that other parts of the system build:
// small widgets that implement the windows' contracts and record what the
// program asks of them, and a recorder of the storage calls. Each window
// tells the program as it closes, as the real ones do, and records every
// message and command the program or a bar sends it.

#include "audiometry/AudioMeterWindow.h"
#include "common/CommandNumbers.h"
#include "measure/core/MeasureWindow.h"
#include "platform/portkit/MeasureInterrupt.h"
#include "records/ExaminationStore.h"
#include "shell/client/ComponentFactories.h"
#include "special/ProvocationWindow.h"
#include "trend/TrendWindow.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// What a stand-in heard: messages (by number and wParam) and the program's
// calls by name.
struct TStandInLog {
  // Messages are kept in arrival order with their wParam only; the lParam is dropped, so tests can
  // check a message's number and wParam but nothing more.
  std::vector<std::pair<unsigned, TParam1>> Messages;
  std::vector<std::string> Calls;

  // Counts how often a message number arrived, whatever its wParam; a message never sent counts 0.
  int CountOf(unsigned msg) const {
    int n = 0;
    for (const auto& m : Messages)
      n += m.first == msg;
    return n;
  }
  // Counts only WM_COMMAND messages whose wParam is the command id; a command routed twice counts
  // 2.
  int CountCommand(unsigned id) const {
    int n = 0;
    for (const auto& m : Messages)
      n += m.first == WM_COMMAND && m.second == id;
    return n;
  }
};

// GetResponseTable and DefaultProcessing are marked override, so TContract or one of its bases
// must declare them virtual; QWidget does not.
template <class TContract>
class TStandIn : public QWidget, public TContract {
public:
  // A null client or a closedCommand of 0 makes closing send nothing.
  TStandIn(QWidget* parent, TEventHandler* client, unsigned closedCommand)
      : QWidget(parent), Client(client), ClosedCommand(closedCommand) {
    setMinimumSize(320, 200);
  }

  TStandInLog Log;
  // The answer given to WM_GET_IS_START; tests set it directly to make the window look busy.
  bool Busy = false;

  // The window's own commands are enabled, as a window's enablers would.
  static const TResponseTable& ResponseTable() {
    using S = TStandIn;
    // Seventeen commands are listed here, and all of them are enabled. Any other command falls
    // through to the chained base table.
    static constexpr TResponseEntry entries[] = {
        Response::Enabler<&S::EnableOwn>(CM_PREPOST),     Response::Enabler<&S::EnableOwn>(CM_CAKE),
        Response::Enabler<&S::EnableOwn>(CM_GRID),        Response::Enabler<&S::EnableOwn>(CM_TABLE1),
        Response::Enabler<&S::EnableOwn>(CM_TABLE2),      Response::Enabler<&S::EnableOwn>(CM_TABLE3),
        Response::Enabler<&S::EnableOwn>(CM_MICROPHONE),  Response::Enabler<&S::EnableOwn>(CM_ALGORITHM1),
        Response::Enabler<&S::EnableOwn>(CM_ALGORITHM2),  Response::Enabler<&S::EnableOwn>(CM_ALGORITHM3),
        Response::Enabler<&S::EnableOwn>(CM_ALGORITHM4),  Response::Enabler<&S::EnableOwn>(CM_SIGNAL_MODE1),
        Response::Enabler<&S::EnableOwn>(CM_SIGNAL_MODE2), Response::Enabler<&S::EnableOwn>(CM_SIGNAL_MODE3),
        Response::Enabler<&S::EnableOwn>(CM_NORMREL),     Response::Enabler<&S::EnableOwn>(CM_PREDICTED),
        Response::Enabler<&S::EnableOwn>(CM_ZOOM),
    };
    // These are function-local statics, so they are built once for each TStandIn<TContract>
    // instantiation. Each contract's class therefore has its own table, and lookups that miss
    // continue in TEventHandler's table.
    static const TResponseTable table{entries, &TEventHandler::ResponseTable()};
    return table;
  }
  const TResponseTable& GetResponseTable() const override { return ResponseTable(); }
  // Enables regardless of Busy or any other state.
  void EnableOwn(TCommandEnabler& ce) { ce.Enable(true); }
  // Whether the window was asked to stay as it was closing.
  bool KeptOpen() const { return StayOpen; }
  // Drops a pending KeepOpen without closing, so the next close is accepted.
  void ForgetKeptOpen() { StayOpen = false; }

protected:
  // Everything that arrives here is logged, including WM_COMMAND ids that the table does not
  // handle. WM_GET_IS_START returns Busy (true as 1); every other message returns 0.
  TResult DefaultProcessing(unsigned msg, TParam1 wParam, TParam2) override {
    Log.Messages.emplace_back(msg, wParam);
    return msg == WM_GET_IS_START ? Busy : 0;
  }
  void paintEvent(QPaintEvent*) override {
    // Draws the objectName centred, so saved pictures show which window sits where.
    QPainter painter(this);
    painter.drawText(rect(), Qt::AlignCenter, objectName());
  }
  // The closed command is sent before the keep-open decision, so the client hears of a refused
  // close too. std::exchange resets StayOpen, so one KeepOpen refuses exactly one close.
  void closeEvent(QCloseEvent* event) override {
    if (Client && ClosedCommand)
      SendMessage(Client, WM_COMMAND, ClosedCommand, 0);
    if (std::exchange(StayOpen, false))
      event->ignore();
    else
      event->accept();
  }

  // Receives the closed command; the window does not own it.
  TEventHandler* Client;
  unsigned ClosedCommand;
  bool StayOpen = false;
};

// Records the program's calls in Log.Calls as strings such as "SetBRate 5". The window's state
// lives in public fields that tests read and set directly.
class TStandInMeasure final : public TStandIn<TMeasureWindow> {
public:
 // Mode starts at the opened kind, so the shown kind equals the opened kind until SetShownKind is
 // called.
 TStandInMeasure(const TMeasureWindowArgs& args, QWidget* parent, TEventHandler* client)
     : TStandIn(parent, client, CM_MEASURE_CLOSED),
       Args(args),
       Interrupt(static_cast<unsigned short>(args.OpenedKind), nullptr),
       Mode(args.OpenedKind) {
   setObjectName("StandInMeasure");
 }

  TMeasureInterrupt& Link() override { return Interrupt; }
  short GetOpenedKind() const override { return Args.OpenedKind; }
  short GetShownKind() const override { return Mode; }
  // Stores the kind and logs it; for example, kind 3 logs "SetShownKind 3".
  void SetShownKind(short mode) override { Mode = mode; Log.Calls.push_back("SetShownKind " + std::to_string(mode)); }
  bool IsStageView() const override { return Args.StageView; }
  short GetInstrumentKind() const override { return Kind; }
  void SetInstrumentKind(short kind) override { Kind = kind; }
  bool GetCakeStatus() const override { return Cake; }
  bool GetGridStatus() const override { return Grid; }
  // Trial 0 means no trial has been chosen; otherwise it is the chosen trial counted from 1.
  short GetFirstOfTrialOrder() const override { return Trial; }
  // Only Trial is reset here; the values in Actual stay.
  void ClearTrialOrder() override { Trial = 0; Log.Calls.push_back("ClearTrialOrder"); }
  bool HasUnsavedResults() const override { return Unsaved; }
  void SetUnsavedResults(bool unsaved) override { Unsaved = unsaved; }
  void KeepOpen() override { StayOpen = true; }
  void SetNote(short index, std::string_view note) override {
    Log.Calls.push_back("SetNote " + std::to_string(index) + " " + std::string(note));
  }
  void SetMeasurementOfParameters() override { Log.Calls.push_back("SetMeasurementOfParameters"); }
  void ChangeButtonColor() override { Log.Calls.push_back("ChangeButtonColor"); }
  void SetZeroPending() override { Log.Calls.push_back("SetZeroPending"); }
  void RestorePrePost() override { Log.Calls.push_back("RestorePrePost"); }
  void SetProvocationMode(bool on) override { ProvocationMode = on; }
  void SetBRate(short rate) override { Log.Calls.push_back("SetBRate " + std::to_string(rate)); }
  void ApplySettings(const TMeasureSettings& settings) override {
    Settings = settings;
    Log.Calls.push_back("ApplySettings");
  }
  void SetDisplayFormats(const TDisplayFormats& formats) override { Formats = formats; }
  void Repaint() override { update(); }
  TProvocationResults& ProvocationResults() override { return Results; }
  // Any type, trial and index with no entry in Actual reads 0.
  float GetActualValue(short type, short trial, short index) const override {
    const auto found = Actual.find({type, trial, index});
    return found != Actual.end() ? found->second : 0.0f;
  }
  // What a test reports: here the value of the chosen trial (the first
  // without a choice).
  float GetReportedValue(short type, short index) const override {
    // Trial 2 reads trial index 1. Trial 0 and Trial 1 both read index 0, so they give the same
    // value.
    return GetActualValue(type, Trial > 0 ? static_cast<short>(Trial - 1) : short{0}, index);
  }
  // Clears the values but not Trial, so a chosen trial still selects an index afterwards.
  void ClearAllTrials() override {
    Actual.clear();
    Log.Calls.push_back("ClearAllTrials");
  }
  void SetChanged(short type) override { Log.Calls.push_back("SetChanged " + std::to_string(type)); }

  TMeasureWindowArgs Args;
  TProvocationResults Results;
  // The actual values by test type, trial and parameter index.
  std::map<std::tuple<short, short, short>, float> Actual;
  TMeasureInterrupt Interrupt;
  short Mode;
  short Kind = 0;
  bool Cake = true;
  bool Grid = true;
  short Trial = 0;
  bool Unsaved = false;
  bool ProvocationMode = false;
  TMeasureSettings Settings;
  TDisplayFormats Formats;
};

// A provocation window whose flags live in State; rows added by the program drive BaselineDone and
// ProvokedRow.
class TStandInProvocation final : public TStandIn<TProvocationWindow> {
public:
  TStandInProvocation(QWidget* parent, TEventHandler* client) : TStandIn(parent, client, CM_PROVOCATION_CLOSED) {
    setObjectName("StandInProvocation");
  }
  bool GetGridStatus() const override { return true; }
  bool IsNebulizerRunning() const override { return State.NebulizerRunning; }
  bool IsEnd() const override { return State.End; }
  bool HasProvokedRow() const override { return State.ProvokedRow; }
  int GetNumberOfListBoxItem() const override { return static_cast<int>(Rows.size()); }
  // Always answers false, whatever the rows.
  bool CheckProvocationOK() override { return false; }
  void KeepOpen() override { StayOpen = true; }
  void ApplyNebulizerSettings(const TNebulizerSettings& settings) override { Nebulizer = settings; }
  // Logs "SetNebulizerReady 1" or "SetNebulizerReady 0".
  void SetNebulizerReady(bool ready) override {
    NebulizerReady = ready;
    Log.Calls.push_back(std::string("SetNebulizerReady ") + (ready ? "1" : "0"));
  }
  void Repaint() override { update(); }
  TProvocationSteps& Steps() override { return State; }
  // The first row is the baseline, every later one a provoked step.
  void AddDataToProvListBox(const std::array<float, 3>& values) override {
    (Rows.empty() ? State.BaselineDone : State.ProvokedRow) = true;
    // The row is appended only after the emptiness test above. So the first call sets
    // BaselineDone, and only the second and later calls set ProvokedRow.
    Rows.push_back(values);
  }
  bool IsThereEndOfQueue() const override { return QueueUsedUp; }
  std::string LimitCrossedText() const override { return Crossed; }
  std::string GivenDoseText() const override { return Given; }
  // Sets NebulizerRunning to NextDoseStartsNebulizer and returns NextDoseTaken. Both are test-set
  // fields, and by default a dose is taken without starting the nebulizer.
  bool GetNextDose() override {
    Log.Calls.push_back("GetNextDose");
    State.NebulizerRunning = NextDoseStartsNebulizer;
    return NextDoseTaken;
  }
  void StartNebulizer() override {
    Log.Calls.push_back("StartNebulizer");
    State.NebulizerRunning = true;
  }
  // The rows as the series' steps.
  TProvocationSeries Series() const override {
    TProvocationSeries series;
    // The codes are copied from State.Columns. Each row becomes a step with empty text, zero
    // numbers, false, its three values and an empty last member.
    series.Codes = State.Columns;
    for (const auto& values : Rows)
      series.Steps.push_back({"", 0.0f, 0.0f, false, values, {}});
    return series;
  }

  bool IsStoredSeries() const override { return StoredSeries; }

  TNebulizerSettings Nebulizer;
  bool NebulizerReady = false;
  bool StoredSeries = false;
  TProvocationSteps State;
  std::vector<std::array<float, 3>> Rows;
  bool QueueUsedUp = false;
  std::string Crossed;  // the crossed-limit warning
  std::string Given;    // a dose given whose measurement is not filed yet
  bool NextDoseTaken = true;
  bool NextDoseStartsNebulizer = false;
};

// Reports fixed values: algorithm 1, signal mode 2 and microphone volume 40. Only the link
// settings and the demo flag are kept; the third argument is ignored.
class TStandInAudioMeter final : public TStandIn<TAudioMeterWindow> {
public:
  TStandInAudioMeter(QWidget* parent, TEventHandler* client) : TStandIn(parent, client, CM_AUDIOMETER_CLOSED) {
    setObjectName("StandInAudioMeter");
  }
  int GetAlgorithm() const override { return 1; }
  int GetSignalMode() const override { return 2; }
  int GetMicrophoneVolume() const override { return 40; }
  bool HasUnsavedAudiogram() const override { return Unsaved; }
  void KeepOpen() override { StayOpen = true; }
  bool IsLinkUsable() const override { return true; }
  void ApplyLinkSettings(const TAudioLinkSettings& settings, bool demo, bool) override {
    Link = settings;
    Demo = demo;
  }
  void SetDisplayFormats(const TDisplayFormats&) override {}
  void ReadAutomaticSequence() override { Log.Calls.push_back("ReadAutomaticSequence"); }
  void Repaint() override { update(); }

  bool Unsaved = false;
  TAudioLinkSettings Link;
  bool Demo = false;
};

// Factors are 1, and heights and page counts are 0. A row logs as "AddDataToTrendListBox "
// followed by date, "@" and time.
class TStandInTrend final : public TStandIn<TTrendWindow> {
public:
  TStandInTrend(QWidget* parent, TEventHandler* client) : TStandIn(parent, client, CM_TREND_CLOSED) {
    setObjectName("StandInTrend");
  }
  bool GetGridStatus() const override { return false; }
  void Repaint() override { update(); }
  void AddDataToTrendListBox(const char* date, const char* time, const float*, const float*, char, short,
                             const char*) override {
    Log.Calls.push_back(std::string("AddDataToTrendListBox ") + date + "@" + time);
  }
  TTrendModel& Model() override { return TrendModel; }
  void GetFactors(float& x, float& y) const override { x = y = 1.0f; }
  int CalculateTrendHeight(short, short, short, bool) override { return 0; }
  void PrintTrend(QPainter&, short) override { Log.Calls.push_back("PrintTrend"); }
  int GetPageCount() const override { return 0; }
  int GetGraphPage() const override { return 0; }

  TTrendModel TrendModel;
};

// Records the storage calls; a call fails when told to.
class TStoreRecorder final : public TExaminationStore {
public:
  // Each call logs its name and type, for example "write 3". Reads and stage reads never fail,
  // writes fail on FailWrite, and the saves fail on FailSave.
  bool WriteMeasureFile(TMeasureWindow&, short type) override { return Record("write " + std::to_string(type), FailWrite); }
  bool ReadMeasureFile(TMeasureWindow&, short type, bool) override { return Record("read " + std::to_string(type), false); }
  bool ReadStageSets(TMeasureWindow&, short type) override { return Record("stages " + std::to_string(type), false); }
  bool SaveMeasurement(TMeasureWindow&) override { return Record("save", FailSave); }
  bool SaveAudiogram(TAudioMeterWindow&) override { return Record("save audiogram", FailSave); }
  // Says which of each stage's files hold what ("series 8: 0 1, 16: 0"
  // names the types whose stage file is there) and keeps the series.
  bool SaveProvocationSeries(TMeasureWindow&, const std::vector<TProvocationStage>& stages,
                             const TProvocationSeries& series) override {
    std::string call = "series";
    for (const TProvocationStage& stage : stages) {
      // The first stage is preceded by a space and each later one by ", ". For example, flags 8
      // and 16 give "series 8: 0 1, 16: 0".
      call += (&stage == &stages.front() ? " " : ", ") + std::to_string(stage.Flag) + ":";
      // Only types 0 to 5 are asked about. With StageFileThere unset, no type is listed after a
      // stage's colon.
      for (short type = 0; type < 6; ++type)
        if (StageFileThere && StageFileThere(stage.Set, type))
          call += " " + std::to_string(type);
      // Filed times pile up in stage order across every series call.
      StageTimes.push_back(stage.Filed);
    }
    // The series is kept even when the save is made to fail.
    Series.push_back(series);
    return Record(std::move(call), FailSave);
  }
  // A trial of the type, its curve one value: the type's number.
  std::optional<TSeriesTrial> StepTrial(TMeasureWindow&, short type) override {
    // The last curve holds just the type's number, so type 4 gives {4.0f}.
    return TSeriesTrial{type, {1.0f}, {2.0f}, {3.0f}, {static_cast<float>(type)}};
  }

  std::vector<std::string> Calls;
  std::vector<TStageTime> StageTimes;
  std::vector<TProvocationSeries> Series;
  std::function<bool(int set, short type)> StageFileThere;
  bool FailWrite = false;
  bool FailSave = false;

private:
  // The call is logged whether it fails or not; the result is !fail.
  bool Record(std::string call, bool fail) {
    Calls.push_back(std::move(call));
    return !fail;
  }
};

// Factories that make the stand-ins and keep the last of each.
struct TStandInWindows {
  // QPointer becomes null once the widget is deleted, so a window that was closed and destroyed
  // reads null here.
  QPointer<TStandInMeasure> Measure;
  QPointer<TStandInProvocation> Provocation;
  QPointer<TStandInAudioMeter> AudioMeter;
  QPointer<TStandInTrend> Trend;
  // The arguments of every measure window made so far, in order of creation.
  std::vector<TMeasureWindowArgs> MeasureArgs;

  // `client` is where the windows report their closing.
  TComponentFactories Factories(std::function<TEventHandler*()> client) {
    TComponentFactories f;
    // client() is called at each creation rather than when Factories runs, so the client may be
    // set after the factories are made. The lambdas capture this, so the TStandInWindows object
    // must outlive them.
    f.Measure = [this, client](const TMeasureWindowArgs& args, QWidget* parent) {
      MeasureArgs.push_back(args);
      auto* window = new TStandInMeasure(args, parent, client());
      Measure = window;
      // The same object is passed both as the widget and as the contract.
      return TMadeWindow<TMeasureWindow>{window, window};
    };
    f.Provocation = [this, client](const TWindowArgs&, QWidget* parent) {
      auto* window = new TStandInProvocation(parent, client());
      Provocation = window;
      return TMadeWindow<TProvocationWindow>{window, window};
    };
    f.AudioMeter = [this, client](const TWindowArgs&, QWidget* parent) {
      auto* window = new TStandInAudioMeter(parent, client());
      AudioMeter = window;
      return TMadeWindow<TAudioMeterWindow>{window, window};
    };
    f.Trend = [this, client](const TWindowArgs&, QWidget* parent) {
      auto* window = new TStandInTrend(parent, client());
      Trend = window;
      return TMadeWindow<TTrendWindow>{window, window};
    };
    return f;
  }
};
