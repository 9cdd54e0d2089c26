#pragma once

// What the program asks of the measurement window, answered from the core
// it belongs to. The core owns it and hands it to the program, which holds
// the window by this contract alone. It keeps only what is the program's:
// the kind the window was opened for and the request to stay open once;
// everything else is the core's state, read and set here. A message sent
// to it is the window's: it goes on to the core's own table, so that the
// program and the instrument link may address either.

#include "measure/core/MeasureWindow.h"

class TMeasureCore;

class TMeasureContract final : public TMeasureWindow {
public:
  TMeasureContract(TMeasureCore& core, short openedKind) : Core(core), OpenedKind(openedKind) {}

  TMeasureInterrupt& Link() override;

  short GetOpenedKind() const override { return OpenedKind; }
  short GetShownKind() const override;
  // A running test stops first.
  void SetShownKind(short mode) override;
  bool IsStageView() const override;
  short GetInstrumentKind() const override;
  void SetInstrumentKind(short kind) override;

  bool GetCakeStatus() const override;
  bool GetGridStatus() const override;
  short GetFirstOfTrialOrder() const override;
  void ClearTrialOrder() override;

  bool HasUnsavedResults() const override;
  void SetUnsavedResults(bool unsaved) override;
  void ResultsStored() override;
  void KeepOpen() override { StayOpenOnce = true; }
  // Whether the next close is refused (once).
  bool TakeKeepOpen();

  void SetNote(short index, std::string_view note) override;
  void SetMeasurementOfParameters() override;
  void ChangeButtonColor() override;
  void SetZeroPending() override;
  std::string NextStepText() const override;
  void SetProvocationMode(bool on) override;
  bool IsIdle() const override;
  void SetIdle(bool idle) override;
  void SetBRate(short rate) override;

  void RestorePrePost() override;

  void ApplySettings(const TMeasureSettings& settings) override;
  void SetDisplayFormats(const TDisplayFormats& formats) override;
  void Repaint() override;

  TProvocationResults& ProvocationResults() override;
  float GetActualValue(short type, short trial, short index) const override;
  float GetReportedValue(short type, short index) const override;
  void ClearAllTrials() override;
  void SetChanged(short type) override;

protected:
  TResult DefaultProcessing(unsigned msg, TParam1 wParam, TParam2 lParam) override;

private:
  TMeasureCore& Core;
  const short OpenedKind;
  bool StayOpenOnce = false;
};
