#pragma once

// What the program asks of the provocation window, without its widgets.
// The window answers its commands and messages through its response table.

#include "common/ProvocationSeries.h"
#include "common/ProvocationState.h"
#include "common/PushedSettings.h"
#include "platform/framework/EventHandler.h"

#include <string>

class TProvocationWindow : public TEventHandler {
public:
  // The window's size in the 800 x 600 layout; the scale factors it is
  // made with multiply it.
  static constexpr int DesignWidth = 750;
  static constexpr int DesignHeight = 465;

  virtual bool GetGridStatus() const = 0;
  virtual bool IsNebulizerRunning() const = 0;
  virtual bool IsEnd() const = 0;
  virtual bool HasProvokedRow() const = 0;
  virtual int GetNumberOfListBoxItem() const = 0;
  // True when a step may be taken now.
  virtual bool CheckProvocationOK() = 0;

  virtual void ApplyNebulizerSettings(const TNebulizerSettings& settings) = 0;
  // Whether the nebulizer answered its port check.
  virtual void SetNebulizerReady(bool ready) = 0;
  virtual void Repaint() = 0;
  // The window stays open as it was closing (the user kept its stages).
  virtual void KeepOpen() {}

  // --- What the program's provocation driver reads and sets.
  virtual TProvocationSteps& Steps() = 0;
  // Adds a row of the three columns' values to the list of steps.
  virtual void AddDataToProvListBox(const std::array<float, 3>& values) = 0;
  // True when the dose schedule is used up.
  virtual bool IsThereEndOfQueue() const = 0;
  // Gives the next dose; false when no further dose is taken.
  virtual bool GetNextDose() = 0;
  virtual void StartNebulizer() = 0;
  // The warning the program gives before a further dose once a parameter
  // has crossed its limit, naming each and its limit; empty while none has.
  virtual std::string LimitCrossedText() const { return {}; }

  // --- What a stored stage and its printout carry.
  // The last step's concentration and dose (in ml); unchanged without a step.
  virtual void GetConcAndDose(double& /*concentration*/, double& /*dose*/) {}
  // The provocation agent; the second agent is Steps().ThirdAgent.
  virtual std::string GetAgent() const { return {}; }
  // The doses given step by step as the list shows them, joined by ", "
  // ("0.025, 0.075"); empty before the first.
  virtual std::string DoseStepsText() const { return {}; }
  // The dose given since the last line of the list, whose measurement is
  // not filed yet, with its unit ("0.13 ml"); empty while none awaits it.
  virtual std::string GivenDoseText() const { return {}; }

  // --- The series stored, and a stored one shown again.
  // The set-up, the parameters with their limits and every line of the
  // step list (the program adds the stages and the trials behind the steps).
  virtual TProvocationSeries Series() const { return {}; }
  // The series as a restart after a crash takes it back: Series() and a
  // dose given since its last line.
  virtual TProvocationSeries KeptSeries() const { return Series(); }
  // Shows a stored series: its set-up, steps, graph and limits as they
  // were; no step is taken in it, and closing it stores nothing.
  virtual void ShowStoredSeries(const TProvocationSeries& /*series*/) {}
  virtual bool IsStoredSeries() const { return false; }
  // Goes on with the series of a run that ended without closing: its
  // set-up, steps, doses and limits as far as its stages were filed, the
  // next step to be taken in it and closing it storing it.
  virtual void ResumeSeries(const TProvocationSeries& /*series*/) {}
};
