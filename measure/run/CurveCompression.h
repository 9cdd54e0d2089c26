#pragma once

// Curves are stored at a quarter of their sampling rate and restored by
// Lagrange interpolation (CurveCompression.cpp): the form the records keep.

namespace StoredCurve {

// Keeps every fourth sample; count becomes count / 4.
void CompressGraph(float* curve, int& count);
// Restores 4 x count samples into a buffer of `capacity` floats. Only the
// stored samples whose expansion fits are used; false when the curve had to
// be cut to fit.
bool DeCompressGraph(float* curve, int& count, int capacity);
void LagrangeExtrapolation(float* curve, int& count);
// The Lagrange polynomial through n points at `at`; 1 (result untouched)
// when two abscissae are equal.
int Lagrange(const float* x, const float* y, int n, float at, float* result);

}  // namespace StoredCurve
