// Which options dialog a test printout asks with, by the installed
// instruments, and what the print commands print.

#include "shell/client/PrintChoice.h"

#include "common/MeasureMode.h"

#include <gtest/gtest.h>

namespace {

using PrintChoice::TPrintable;

// The case names read a mode of 4 as a shutter and a mode of 1 as none; a diffusion mode counts
// only with diffusion installed, so "plethysmograph, a diffusion mode not installed" expects the
// same values as the plain plethysmograph case.
TEST(PrintChoice, OptionsDialogAndExtraTestsByTheInstalledInstruments) {
  struct Case {
    const char* name;
    bool diffusion, plethysmograph;
    short hardwareMode, diffusionMode, plethysmographMode;
    short kind;
    short dialog;
    unsigned short extra;
  };
  // Where the shutter sits doesn't change the expectation: with both instruments, a shutter in the
  // diffusion unit and one on the spirometer both expect 20153 and 7. Rhinomanometry expects 20137
  // and 0 even with every instrument and shutter present.
  const Case cases[] = {
      {"plain spirometer", false, false, 0, 0, 0, MEASURE_FVC, 20103, 0},
      {"shutter on the spirometer", false, false, 4, 0, 0, MEASURE_FVC, 20148, 2},
      {"rhinomanometer bit is no shutter", false, false, 1, 0, 0, MEASURE_VC, 20103, 0},
      {"diffusion", true, false, 0, 0, 0, MEASURE_FVC, 20146, 1},
      {"diffusion with its shutter", true, false, 0, 4, 0, MEASURE_DFC, 20149, 3},
      {"diffusion, shutter on the spirometer", true, false, 4, 0, 0, MEASURE_FVC, 20149, 3},
      {"plethysmograph", false, true, 0, 0, 0, MEASURE_FVC, 20150, 4},
      {"plethysmograph with its shutter", false, true, 0, 0, 4, MEASURE_FVC, 20152, 6},
      {"plethysmograph, a diffusion mode not installed", false, true, 0, 4, 0, MEASURE_FVC, 20150, 4},
      {"both", true, true, 0, 0, 0, MEASURE_FVC, 20151, 5},
      {"both, shutter in the diffusion unit", true, true, 0, 4, 0, MEASURE_FVC, 20153, 7},
      {"both, shutter on the spirometer", true, true, 4, 0, 0, MEASURE_MVV, 20153, 7},
      {"rhinomanometry", true, true, 4, 4, 4, MEASURE_RHINO, 20137, 0},
  };
  for (const Case& c : cases) {
    // A fresh TInstallFlags for each case, so no setting carries over from the row before; only
    // these five fields are set.
    TInstallFlags install;
    install.DiffusionInstalled = c.diffusion;
    install.PlethysmographInstalled = c.plethysmograph;
    install.HardwareMode = c.hardwareMode;
    install.DiffusionMode = c.diffusionMode;
    install.PlethysmographMode = c.plethysmographMode;
    const PrintChoice::TTestOptions options = PrintChoice::ForMeasurement(install, c.kind);
    // The case name streamed after each check tells which row failed, since every row runs inside
    // this one test.
    EXPECT_EQ(options.Dialog, c.dialog) << c.name;
    EXPECT_EQ(options.ExtraTests, c.extra) << c.name;
  }
}

// A view with some window in front, changed by `change`.
template <typename TChange>
PrintChoice::TPrintView with(TChange change) {
  // Default-constructed apart from AnyActive, so each case lists only the flags it turns on; a
  // bare V{} stands for no window in front.
  PrintChoice::TPrintView view;
  view.AnyActive = true;
  // change runs after AnyActive is set, so a case could still clear it.
  change(view);
  return view;
}

// Traced through the table: a running test, a test without results, or calibration mode without
// Calibrated all give None. A trend prints only when TrendActive. An open audiometer gives None
// unless AudiometerPrintable, even over a test with results.
TEST(PrintChoice, WhatThePrintCommandsPrint) {
  using V = PrintChoice::TPrintView;
  struct Case {
    const char* name;
    V view;
    TPrintable printable;
  };
  const Case cases[] = {
      {"no active child", V{}, TPrintable::None},
      {"a test with results", with([](V& v) { v.MeasurementOpen = v.HasResults = true; }), TPrintable::Measurement},
      {"a test without results", with([](V& v) { v.MeasurementOpen = true; }), TPrintable::None},
      {"while a test runs", with([](V& v) { v.MeasurementOpen = v.HasResults = v.MeasurementBusy = true; }),
       TPrintable::None},
      {"calibration mode", with([](V& v) {
         v.MeasurementOpen = v.HasResults = true;
         // Calibration mode ignores HasResults: this case has results but no stored calibration
         // and prints nothing.
         v.MeasureMode = MEASURE_CALIBRATION;
       }),
       TPrintable::None},
      {"a stored calibration", with([](V& v) {
         // Calibrated, not HasResults, is what lets a calibration print.
         v.MeasurementOpen = v.Calibrated = true;
         v.MeasureMode = MEASURE_CALIBRATION;
       }),
       TPrintable::Calibration},
      {"a calibration running", with([](V& v) {
         v.MeasurementOpen = v.Calibrated = v.MeasurementBusy = true;
         v.MeasureMode = MEASURE_CALIBRATION;
       }),
       TPrintable::None},
      {"rhinomanometry", with([](V& v) {
         v.MeasurementOpen = v.HasResults = true;
         // Kind, not MeasureMode, marks rhinomanometry here, and it prints as a measurement once
         // it has results.
         v.Kind = MEASURE_RHINO;
       }),
       TPrintable::Measurement},
      {"rhinomanometry without a result", with([](V& v) {
         v.MeasurementOpen = true;
         v.Kind = MEASURE_RHINO;
       }),
       TPrintable::None},
      {"the note beside a test", with([](V& v) { v.MeasurementOpen = v.HasResults = v.NoteActive = true; }),
       TPrintable::Measurement},
      {"the note alone", with([](V& v) { v.NoteActive = true; }), TPrintable::NoteOnly},
      {"the sheet alone", with([](V&) {}), TPrintable::None},
      {"the active trend", with([](V& v) { v.TrendOpen = v.TrendActive = v.MeasurementOpen = v.HasResults = true; }),
       TPrintable::Trend},
      {"a trend behind a test", with([](V& v) { v.TrendOpen = v.MeasurementOpen = v.HasResults = true; }),
       TPrintable::Measurement},
      {"an audiogram to print", with([](V& v) { v.AudiometerOpen = v.AudiometerPrintable = true; }),
       TPrintable::Audiogram},
      {"an audiometer without one", with([](V& v) { v.AudiometerOpen = v.MeasurementOpen = v.HasResults = true; }),
       TPrintable::None},
      {"a provocation open, the measurement active", with([](V& v) {
         // With a provocation open, a test with results prints nothing on its own. The stages
         // print only with ProvocationActive or NoteActive, after BaselineFiled, and not while
         // NebulizerRunning.
         v.ProvocationOpen = v.MeasurementOpen = v.HasResults = v.BaselineFiled = true;
       }),
       TPrintable::None},
      {"a provocation's stages from its frame", with([](V& v) {
         v.ProvocationOpen = v.ProvocationActive = v.MeasurementOpen = v.BaselineFiled = true;
       }),
       TPrintable::ProvocationStages},
      {"a provocation's stages from the note", with([](V& v) {
         // The note in front is enough for the stages here, while without a provocation the note
         // alone gives NoteOnly.
         v.ProvocationOpen = v.NoteActive = v.MeasurementOpen = v.BaselineFiled = true;
       }),
       TPrintable::ProvocationStages},
      {"a provocation without its baseline", with([](V& v) {
         v.ProvocationOpen = v.ProvocationActive = v.MeasurementOpen = true;
       }),
       TPrintable::None},
      {"a provocation spraying", with([](V& v) {
         v.ProvocationOpen = v.ProvocationActive = v.MeasurementOpen = v.BaselineFiled = v.NebulizerRunning = true;
       }),
       TPrintable::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PrintChoice::Printable(c.view), c.printable) << c.name;
}

// Greyed print commands say why: the first thing that keeps the window in
// front from printing.
TEST(PrintChoice, NothingPrintableSaysWhy) {
  using V = PrintChoice::TPrintView;
  struct Case {
    const char* name;
    // The sheet with nothing open and no window at all expect the same reason.
    V view;
    // nullopt when something prints; otherwise the expected value for the first thing that blocks
    // printing.
    std::optional<int> reason;
  };
  // Several obstacles share a value: a test without results and an audiometer without an audiogram
  // both expect 9891. A running test and a testing audiometer expect different values.
  const Case cases[] = {
      {"a test with results", with([](V& v) { v.MeasurementOpen = v.HasResults = true; }), std::nullopt},
      {"no window in front", V{}, 9890},
      {"the sheet alone", with([](V&) {}), 9890},
      {"a test without results", with([](V& v) { v.MeasurementOpen = true; }), 9891},
      {"while a test runs", with([](V& v) { v.MeasurementOpen = v.HasResults = v.MeasurementBusy = true; }), 9802},
      {"an audiometer without an audiogram", with([](V& v) { v.AudiometerOpen = true; }), 9891},
      {"an audiometer testing", with([](V& v) { v.AudiometerOpen = v.AudiometerBusy = true; }), 9803},
      {"a provocation without its baseline",
       with([](V& v) { v.ProvocationOpen = v.ProvocationActive = v.MeasurementOpen = true; }), 9892},
      {"a provocation spraying", with([](V& v) {
         // The baseline is filed here, so the spraying nebulizer is what blocks printing, not the
         // missing baseline that gives 9892 above.
         v.ProvocationOpen = v.ProvocationActive = v.MeasurementOpen = v.BaselineFiled = v.NebulizerRunning = true;
       }),
       9809},
  };
  // Each result is compared as an optional, so a reason returned where nullopt is expected fails
  // as well.
  for (const Case& c : cases)
    EXPECT_EQ(PrintChoice::NothingPrintable(c.view), c.reason) << c.name;
}

}  // namespace
