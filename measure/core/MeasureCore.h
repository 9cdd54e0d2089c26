#pragma once

// TMeasureCore: the measurement window without its widgets. It holds the
// trials of every test kind (in the instrument link it owns), the settings
// kept in the ini file and the predicted values, and talks to its client
// through numbered messages. Everything the user must see goes through the
// message sink of the language texts.
//
// Its parts are classes of their own that it owns and hands out: the
// instrument link (Data(), Link()), the program's contract
// (MeasureContract.h), what the sequences and the calibration record see
// of it (MeasureSequenceHost.h, MeasureCalibrationSource.h), the
// commands (MeasureCommands.h), the parameter list's tables
// (ParamListTables.h), the notes (MeasureNotes.h), the reported results
// (ReportedResults.h), the trial slots (TrialSlots.h) and the test run
// (run/MeasureRun.h: start, samples, stop, zero, calibration and the
// timers a run starts); each test kind's own part of a run is its
// sequence's (run/Sequence.h). What the window over the core draws, shows
// and allocates stays here as virtual hooks, which the run calls.

#include "measure/results/CalibParams.h"
#include "measure/core/CalibrationRecord.h"
#include "measure/core/CommandEnablers.h"
#include "measure/core/DisplaySettings.h"
#include "measure/core/LinkDataSettings.h"
#include "measure/core/MeasureCalibrationSource.h"
#include "measure/core/MeasureCommands.h"
#include "measure/core/MeasureNotes.h"
#include "measure/core/ParamListTables.h"
#include "measure/core/ReportedResults.h"
#include "measure/core/ScreenSwitches.h"
#include "measure/core/MeasureClient.h"
#include "measure/core/MeasureContract.h"
#include "measure/core/MeasureSequenceHost.h"
#include "measure/core/MeasureStamp.h"
#include "measure/core/WindowTrials.h"
#include "measure/core/MeasureView.h"
#include "measure/core/MeasureWindow.h"
#include "measure/core/MeasureWindowState.h"
#include "measure/results/ParamsStruct.h"
#include "measure/core/PlethySlot.h"
#include "measure/core/SharedMeasureState.h"
#include "measure/core/SpreadsheetExport.h"
#include "measure/core/ShutterParams.h"
#include "measure/core/TrialBuffers.h"
#include "measure/core/TrialSlots.h"
#include "measure/core/ProvocationState.h"
#include "measure/run/MeasureMetronome.h"
#include "measure/run/MeasureRun.h"
#include "measure/run/Sequence.h"
#include "measure/run/diffusion/DiffusionState.h"
#include "measure/run/plethysmograph/PlethyEvaluation.h"
#include "measure/run/plethysmograph/PlethysmographState.h"
#include "measure/run/shutter/ShutterState.h"
#include "common/KindTraits.h"
#include "common/PushedSettings.h"
#include "platform/basekit/Convert.h"
#include "platform/framework/EventHandler.h"
#include "platform/portkit/MeasureInterrupt.h"
#include "measure/run/rhinomanometry/RhinoState.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TMessage;
class TParamList;
class TProfileBatch;
class TPredicted;
class TDiffusionSequence;
class TPlethysmographSequence;
class TRhinoSequence;
class TShutterSequence;

class TMeasureCore : public TEventHandler {
  // The instrument link, first of the members: the trials' curves and
  // counts, the zero and factors in use, and the acquisition, which the
  // other parts are made over.
  TMeasureInterrupt InstrumentLink;

public:
  using TParameterRecord = TMeasureData::TParameterRecord;
  using TCurve = TMeasureData::TCurve;

  static constexpr std::size_t IniPathLength = 254;
  static constexpr std::size_t NoteLength = 60;    // bytes, cut at a character boundary
  static constexpr std::size_t LinePressureSamples = 1510;

  // `shared` is what the program's measurement windows share; without it
  // the core keeps its own.
  TMeasureCore(TMessage* messages, TMeasureClient* client, unsigned short measureType = MEASURE_FVC,
               std::shared_ptr<TSharedMeasureState> shared = nullptr);
  ~TMeasureCore() override;

  TMeasureClient* GetClient() const { return Client; }
  TMessage* GetMessages() const { return Messages; }

  // The screen the logic draws on; a core without one draws nothing.
  // Borrowed: the view outlives the core or is taken away first.
  void SetView(TMeasureView* view) { View = view ? view : &NoView; }
  TMeasureView& GetView() const { return *View; }

  // --- The sequences of the special kinds (SequenceAccess.cpp) -------------

  // The sequence of the kind shown; null for a kind without one.
  TMeasureSequence* ShownSequence() const { return SequenceOf(InstrumentLink.ShownKind); }
  // The sequence of the kind that runs: null during a calibration, which
  // runs in the window of any kind.
  TMeasureSequence* RunningSequence() const { return SequenceOf(InstrumentLink.MeasureMode); }
  // The sequence of `kind` (MEASURE_FVC to MEASURE_RHINO), made the first
  // time it is asked for and kept, with its kind's state, while the window
  // lives: a kind shown again finds its trial as it left it, and a reader
  // asking for it changes nothing it sees. Null for a kind without one.
  TMeasureSequence* SequenceOf(short kind) const;
  // The answer of `kind`'s sequence to a yes-or-no question about the kind
  // (SequenceAccess.cpp); no for a kind without one, as every question's
  // default answers.
  bool KindAnswers(short kind, bool (TMeasureSequence::*question)() const) const;
  // Every sequence made so far starts its kind's state again.
  void ResetMadeSequences();
  // Each special kind's sequence and state, whatever kind is shown, for
  // the screens, printouts, records and dialogs. The body box's is asked
  // too by the zero, the calibration and the BTPS readings of a box
  // instrument, which are the box's whatever the window shows; the
  // diffusion unit's runs the DFC trial and the unit's steps in its
  // calibration, with its gas sequence and pressure lines. The factory
  // makes the sequence of the type of its kind's row.
  template <class TSequence>
  TSequence& KindSequence() const {
    return static_cast<TSequence&>(*SequenceOf(TSequence::OwnKind));
  }
  // The diffusion unit's pressure lines, for the screen.
  const TPressureLines& PressureLinesState() const;
  TShutterState& ShutterState();
  const TShutterState& ShutterState() const;
  TRhinoState& RhinoState();
  const TRhinoState& RhinoState() const;
  TPlethysmographState& PlethysmographState();
  const TPlethysmographState& PlethysmographState() const;
  TPlethyEvaluation& PlethyEvaluationState();
  const TPlethyEvaluation& PlethyEvaluationState() const;

  // The instrument link's data: the trials' curves and counts, the zero
  // and factors in use.
  TMeasureData& Data() { return InstrumentLink; }
  const TMeasureData& Data() const { return InstrumentLink; }

  // --- The program's contract (MeasureContract.h) ------------------------

  // What the program holds the window by.
  TMeasureContract& Contract() { return ProgramContract; }
  TMeasureInterrupt& Link() { return InstrumentLink; }
  const TMeasureInterrupt& Link() const { return InstrumentLink; }
  // The test kind shown (0 to 7): the measure mode of the link and the
  // kind whose calibration section the record uses (set through
  // Commands(), which stops a running test first).
  short GetShownKind() const { return InstrumentLink.ShownKind; }
  // What the technician does next, for the status line (TMeasureWindow).
  std::string NextStepText() const;
  // Idle: no test runs and the link is not lent to the provocation.
  bool IsIdle() const { return !IsRunning() && !Provocation.LinkLent; }
  // Results of a trial wait to be stored.
  bool HasUnsavedResults() const { return WindowFlags.Dirty; }
  // The program's settings push: the values it holds, and a message for
  // each one the settings could not give as it stood.
  void ApplySettings(const TMeasureSettings& settings);
  void ChangeButtonColor();
  const TMeasureSettings& GetSettings() const { return Settings; }

  // The window's part in a provocation: opened by it, showing its stored
  // stages, its link lent to the nebulizer, the results a step carries and
  // the provoked stage shown.
  TProvocationState& ProvocationState() { return Provocation; }
  const TProvocationState& ProvocationState() const { return Provocation; }

  // The instrument the user chose (1 to 4; 3 the diffusion unit, 4 the
  // plethysmograph), set by the client.
  void SetInstrument(short instrument) { Instrument = instrument; }
  short GetInstrument() const { return Instrument; }

  // The predicted values of the window: the parameter list's equations.
  // Borrowed; null until the list exists.
  void SetPredicted(TPredicted* predicted) { Predicted = predicted; }
  TPredicted* GetPredicted() const { return Predicted; }

  // --- Trial slots and their curves -------------------------------------

  // The trial slots: allocated, cleared, copied into the previous result
  // and ranked (TrialSlots.h).
  TTrialSlots& TrialSlots() { return Slots; }
  const TTrialSlots& TrialSlots() const { return Slots; }
  // The trials' curves, counts and result records by kind and slot, and
  // their dates and times with the pictures they are shown in (the body
  // box's loop marks are its state's, PlethysmographState()).
  TTrialBuffers& Buffers() { return TrialBuffers; }
  const TTrialBuffers& Buffers() const { return TrialBuffers; }
  TMeasureStamp& Stamp() { return TrialStamps; }
  const TMeasureStamp& Stamp() const { return TrialStamps; }
  // The window's trials: each kind's result records, moments and reference
  // records, the order of the shown kind's trials and the slot drawn. The
  // run writes them (and the load of a stored test); readers take them
  // through a const reference.
  TWindowTrials& TrialSet() { return KindTrials; }
  const TWindowTrials& TrialSet() const { return KindTrials; }
  // The order of the shown kind's trials, for its readers.
  const std::array<short, 3>& TrialOrder() const { return KindTrials.TrialOrder; }
  TKindTrials& Trials(short kind) { return KindTrials.Trials(kind); }
  const TKindTrials& Trials(short kind) const { return KindTrials.Trials(kind); }

  // The BTPS panel's values are not written on their own: the printout
  // and the stored test take them from the panel as typed, and the window
  // writes them to the settings file with the rest of what it keeps, in
  // its one write when it closes.
  // The BTPS record of the window's panel (17 zero bytes without one): the
  // conditions its results were corrected with, as the measure log keeps
  // them.
  virtual std::string BtpsRecordBytes() const { return std::string(17, '\0'); }
  // The parameter list's tables and each kind's parameters
  // (MeasureTables.h), the notes (MeasureNotes.h) and what a test reports
  // (ReportedResults.h).
  TParamListTables& Tables() { return ListTables; }
  const TParamListTables& Tables() const { return ListTables; }
  TMeasureNotes& Notes() { return WindowNotes; }
  const TMeasureNotes& Notes() const { return WindowNotes; }
  const TReportedResults& Reported() const { return ReportedResult; }

  // --- Commands of the window (MeasureResponses.cpp, MeasureCommands.h) ---

  static const TResponseTable& ResponseTable();
  const TResponseTable& GetResponseTable() const override { return ResponseTable(); }
  // The window's commands and the screen's switches, which the response
  // table reaches.
  TMeasureCommands& Commands() { return WindowCommands; }
  const TMeasureCommands& Commands() const { return WindowCommands; }
  // How the screen stands: its picture, list, zoom and switches.
  TScreenSwitches& Switches() { return ScreenSwitches; }
  const TScreenSwitches& Switches() const { return ScreenSwitches; }
  // The shown test's cells into the spreadsheet workbook, after the
  // settings dialog (MeasureDde.cpp); the dialog it asks and the
  // workbook's folder are the export's own.
  void CmDde();
  TSpreadsheetExport& SpreadsheetExport() { return Spreadsheet; }

  // --- The parameter list (MeasureCore.cpp; its tables ParamListTables.h) -

  // Makes the window's list with its equations; `factor` scales the
  // patient's predicted values.
  void CreateParamList(short language, float factor);
  TParamList* GetParamList() const { return ParamList.get(); }

  // --- Settings of the ini file -----------------------------------------

  // Until a path is set nothing is read or written: every value keeps its
  // default. The window writes its unit system when it closes.
  void SetIniFile(std::string_view path);
  // What the window reads when it opens: units, delay counter, limit, pen
  // width and dose unit.
  void ReadWindowSettings();
  // What it reads when a test's parameters are set up: the metronome and
  // breathing set of the instrument, and whether its calibration holds.
  void ReadParameterSettings();
  const std::string& GetIniFile() const { return IniFile; }
  // The groups of settings, each read (and written) by its own class.
  TDisplaySettings& DisplaySettings() { return Display; }
  const TDisplaySettings& DisplaySettings() const { return Display; }
  TShutterParams& ShutterParams() { return BreathingSet; }
  const TShutterParams& ShutterParams() const { return BreathingSet; }
  TLinkDataSettings& LinkDataSettings() { return LinkDataSet; }
  // What the core keeps for the next opening (the unit system, the nasal
  // algorithm, the equation set), into the window's one closing write; the
  // core and its list then write nothing more when they go.
  void WriteClosingSettings(TProfileBatch& settings);

  // --- The body box (run/plethysmograph) ----------------------------------

  bool IsPlethysmographInstrument() const;

  // What the program's measurement windows share: the comparison shown
  // last and the metronome's tone.
  TSharedMeasureState& Shared() const { return *SharedState; }

  // --- Calibration record and reminder (core/CalibrationRecord.h) -------

  TCalibrationRecord& CalibrationRecord() { return Record; }
  const TCalibrationRecord& CalibrationRecord() const { return Record; }

  short GetPredictedAlgorithm() const;

  // --- Evaluation of a finished trial (MeasureEvaluation.cpp; the run's
  // evaluation is Run().CurveMove()) ----------------------------------------

  // Whether a result of the actual trials waits to be stored.
  void SetDirtyFlag();
  // A new result of a kind goes to the kind's work file at once, so that a
  // program that ends before Save (a crash, a kill, a power cut) leaves it
  // behind for the next start to offer back.
  void KeepInWorkFile(short kind);
  // Asks the client to show a tool-bar button in a state.
  void ChangeCommandButton(int button, int state);

  // --- The test run (run/MeasureRun.h) -------------------------------------

  // The start, the samples and the stop of a trial, the zero, the
  // calibration and the timers a run starts (TMeasureRun), which the
  // response table reaches, with what the screens, the parts and the
  // sequences read of a run: its state, the calibration's strokes, whether
  // the zero holds, the BTPS sensor's readings.
  TMeasureRun& Run() { return TestRun; }
  const TMeasureRun& Run() const { return TestRun; }
  bool IsRunning() const { return TestRun.State().StartId != 0; }

  // --- Timers (run/ZeroAge, BtpsReadings, MeasureMetronome; the run starts
  // them) ------------------------------------------------------------------

  int MetronomePeriodMs() const { return MetronomeBeat.PeriodMs(); }
  TMeasureMetronome& Metronome() { return MetronomeBeat; }

  // --- Predicted values -------------------------------------------------

  void VerifyPredictedData();
  void CalculatePredictedRSD();

  // --- State the window and the storage subsystem set --------------------

  TMeasureWindowState& WindowState() { return WindowFlags; }
  const TMeasureWindowState& WindowState() const { return WindowFlags; }

  // --- What the window over the core supplies ---------------------------

  // The core's parts call these; the window (or a test) overrides them.
  // Defaults: BTPS factors always valid; predicted values from Predicted.
  virtual bool CalculatedBTPS(short /*kind*/) { return true; }
  virtual void FillPredictedRSD(float* ref, float* rsd, short kind);
  // The parameter order changed with a new previous result.
  virtual void ReadIndexOfParams();
  // Allocates a curve once and zeroes it on every call; a curve never
  // changes size afterwards, so a pointer handed out stays valid. False
  // when memory runs out.
  virtual bool AllocateCurve(TCurve& curve, std::size_t samples);
  // What the run asks of the window over the core.
  virtual void PostToSelf(unsigned msg, TParam1 wParam, TParam2 lParam);
  virtual void DrawSample(short index) { View->DrawCurve(InstrumentLink.TrialIndex, index, false); }
  virtual void WriteLargeParam();
  // The calibration's factors once half its strokes are in (the syringe
  // strokes tested silently); false stops it.
  virtual bool CalculateCalibrationFactors(float& positive, float& negative);
  virtual bool AllocateLogBuffers();
  virtual void InvalidateScreen() { View->InvalidateScreen(); }
  virtual void Beep() { View->Beep(); }
  virtual void DrawMetronome(short state) { View->DrawMetronome(state); }
  // A BTPS reading of the box's sensors reached the panel; `written` when
  // the "BTPS" section was written with it (the panel reads it back).
  virtual void ShowBtpsReading(const plethysmography::SensorReading& /*reading*/, bool /*written*/) {}
  // Note 0 goes into the note edit.
  virtual void ShowNote(const std::string& /*note*/) {}
  // Lets waiting events other than user input through during a zero read.
  virtual void LetWaitingEventsThrough() {}
  // The zero hand (played once, frame by frame) and the calibration stick
  // over the parameter list; the window over the core draws them.
  virtual void ShowZeroAnimation() {}
  virtual void RemoveZeroAnimation() {}
  virtual void ShowCalibAnimation() {}
  virtual void MoveCalibAnimation() {}
  virtual void RemoveCalibAnimation() {}
  // An extended instrument whose sequence this version cannot run.
  void NotAvailableYet() const;
  // The room temperature and barometric pressure of the BTPS panel; without
  // one, the box sensors' last reading, else 20 °C and 1013.25 hPa.
  virtual void BtpsConditions(float& temperatureC, float& pressureHpa) const;
  // The relative humidity, per cent, from the same source: the panel, else
  // the sensors' last reading, else 50 %.
  virtual float BtpsHumidityPercent() const;

protected:
  TMessage* Messages;
  TMeasureClient* Client;
  TNoMeasureView NoView;
  TMeasureView* View = &NoView;
  TMeasureSettings Settings;
  TPredicted* Predicted = nullptr;
  std::unique_ptr<TParamList> ParamList;
  short Instrument = 1;
  mutable std::array<std::unique_ptr<TMeasureSequence>, KindTable.size()> Sequences;

private:
  // The test run, with the timers it owns, and the metronome it starts.
  TMeasureRun TestRun{*this};
  TMeasureMetronome MetronomeBeat{*this};

  // The program's hold on the window; messages it is sent come here.
  TMeasureContract ProgramContract;
  const std::shared_ptr<TSharedMeasureState> SharedState;
  TMeasureCommands WindowCommands{*this};
  TParamListTables ListTables{*this};
  TMeasureNotes WindowNotes{*this};
  TReportedResults ReportedResult{*this};
  TTrialSlots Slots;
  TWindowTrials KindTrials;
  TTrialBuffers TrialBuffers{InstrumentLink, KindTrials};
  TMeasureStamp TrialStamps{KindTrials};
  std::string IniFile;
  TMeasureWindowState WindowFlags;
  TProvocationState Provocation;
  TScreenSwitches ScreenSwitches;
  TSpreadsheetExport Spreadsheet;
  TDisplaySettings Display{IniFile, WindowFlags.Printing};
  TShutterParams BreathingSet{IniFile, InstrumentLink.BreathingRate, SharedState->SoundFrequency,
                              SharedState->SoundTime};
  TLinkDataSettings LinkDataSet{IniFile, InstrumentLink};
  TMeasureSequenceHost SequenceHostPart{*this};
  TMeasureCalibrationSource CalibrationSource{*this};
  TCalibrationRecord Record{CalibrationSource};
};
