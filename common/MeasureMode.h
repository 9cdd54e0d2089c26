#pragma once

// The kind of test in the link's MeasureMode. The kinds' numbers are kept in
// the work files, the tables and the settings; the modes that are no kind
// have numbers below them.

inline constexpr short MEASURE_FVC = 0;
inline constexpr short MEASURE_VC = 1;
inline constexpr short MEASURE_MVV = 2;
inline constexpr short MEASURE_DFC = 3;
inline constexpr short MEASURE_PLETHY = 4;
inline constexpr short MEASURE_SHUTTER = 5;
inline constexpr short MEASURE_RHINO = 6;

// The kinds whose trials are volume curves set on the base line of their
// lowest turning point: FVC to the body box.
inline constexpr bool IsVolumeKind(short kind) { return kind >= MEASURE_FVC && kind <= MEASURE_PLETHY; }

// The calibration, run in any kind's window; it keeps its strokes as the
// kinds keep their trials.
inline constexpr short MEASURE_CALIBRATION = -5;

// Transient modes besides the tests.
inline constexpr short MEASURE_ZERO = -4;          // while zeroing
inline constexpr short MEASURE_SERVICE = -3;       // while the service page runs
inline constexpr short MEASURE_PORT_TEST = -1;     // while a configuration page tests a port

// Equation sets of the predicted values (the ini key "Algorithm").
inline constexpr short PREDICTED_ECCS = 0;
inline constexpr short PREDICTED_KNUDSON = 1;
inline constexpr short PREDICTED_COTTON_DUST = 2;
inline constexpr short PREDICTED_CRAPO_HSU = 3;
inline constexpr short PREDICTED_AUSTRIAN = 4;
inline constexpr short PREDICTED_FINNISH = 5;
inline constexpr short PREDICTED_NONE = 6;
