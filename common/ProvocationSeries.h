#pragma once

// A bronchial provocation series as it is stored with each of its stage
// examinations (the meet table's "series" field): the set-up it ran with,
// the three compared parameters and their limits, the stages it stored
// (with the moment each examination is stored under, so that a stage gone
// from the database can be named), and every line of its step list with
// the concentration, the dose given, the dose the list shows, the values
// of the chosen parameters and the chosen trial of the test behind it.
//
// The bytes are little-endian, field by field, behind a mark and a
// version, and end in a seal (common/FileSeal.h) over all of them; a
// reader refuses anything that is not a whole series of a version it
// knows, or whose seal does not hold, so a damaged field never passes for
// a series. Series stored before the seal (version 1) are read unsealed.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The trial a step's test kept (its chosen one), as a test row holds it.
struct TSeriesTrial {
  short Kind = -1;  // FVC 0 ... SHUTTER 5; -1: none kept
  std::vector<float> Actual, Reference, Rsd;  // the kind's parameter values
  std::vector<float> Curve;  // the curve in the stored form of the kind's test table

  bool operator==(const TSeriesTrial&) const = default;
};

struct TSeriesStep {
  std::string Concentration;  // as the list shows it: a queue item, the set-up's, "0.00" or empty
  float StepDose = 0.0f;      // the dose given for this step (0 for the baseline and the solvent)
  float Dose = 0.0f;          // the dose the list shows: accumulated, or the step's alone
  bool Solvent = false;       // the solvent's measurement after the end
  std::array<float, 3> Values{};  // the three compared parameters' values
  TSeriesTrial Trial;

  bool operator==(const TSeriesStep&) const = default;
};

// A stage of the series and the moment its examination is stored under.
struct TSeriesStage {
  short Flag = 0;  // 8 baseline, 16 provoked, 32 third stage
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;

  bool operator==(const TSeriesStage&) const = default;
};

// The set-up as the provocation window's panel shows it.
struct TSeriesSetup {
  std::string Agent;
  unsigned short Mode = 0;  // 0 doses typed in, 1 nebulised
  unsigned short Type = 0;  // 0 one concentration, 1 queue of 120 s runs, 2 queue to a typed dose
  std::string Queue;
  std::string Concentration;
  unsigned short Head = 0;
  std::string Maximum;
  unsigned short Accum = 0;
  std::string SolventAgent;
  short DoseUnit = 0;  // 0 ml, otherwise mg

  bool operator==(const TSeriesSetup&) const = default;
};

struct TProvocationSeries {
  TSeriesSetup Setup;
  std::array<short, 3> Codes{-1, -1, -1};  // 100 x test kind + parameter index; -1 none
  std::array<short, 3> Limits{};           // in per cent of the baseline
  std::vector<TSeriesStage> Stages;
  std::vector<TSeriesStep> Steps;

  bool operator==(const TProvocationSeries&) const = default;

  // The bytes of the series; without `withTrials` the steps' trials are
  // left out (every stage carries the list, one stage the tests behind it).
  std::string ToBytes(bool withTrials = true) const;
  // Nothing, with `error` naming the fault, when the bytes are not a whole
  // series or fail their seal.
  static std::optional<TProvocationSeries> FromBytes(std::string_view bytes, std::string& error);

  // The stage of a flag, if the series stored one.
  const TSeriesStage* Stage(short flag) const;
  // The dose of each step after the baseline, as the list shows it, joined
  // by ", " (the solvent's left out); empty before the first.
  std::string DoseStepsText() const;
};
