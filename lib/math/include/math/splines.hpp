// Cubic-spline interpolation of tabulated single-precision data (second derivatives at the knots,
// values, first derivatives at the knots) and the fixed-weight smoothing filter for equally spaced data.
// Counts above the arrays given are cut to them; the abscissae must increase (not checked).
// Error state: nothing here resets an error state of the module.
#pragma once

#include <span>

namespace TSML_Maths {

// Second derivatives y2 of the spline through (x, y); an end slope above 1.0e30 gives a natural end.
void Spline_Setup(std::span<const float> x, std::span<const float> y, int n, float slope_first, float slope_last,
                  std::span<float> y2);
// The same with the end slopes fixed to those of the first and last chords (not a natural spline).
void Spline_Setup_Chord_Slopes(std::span<const float> x, std::span<const float> y, int n, std::span<float> y2);
// The spline's value at xv, stored in yv and returned; outside the table the end cubic is extrapolated.
float Spline_Value(std::span<const float> x, std::span<const float> y, std::span<const float> y2, int n, float xv,
                   float& yv);
float Spline_Value(std::span<const float> x, std::span<const float> y, std::span<const float> y2, int n, float xv);
// Central-difference estimate of the first derivative at every knot.
void Spline_Derivative(std::span<const float> x, std::span<const float> y, int n, std::span<const float> y2,
                       std::span<float> dydx);

// Smooth the n values of y `passes` times in place (weights 10, 5, 1 at distances 1, 2, 3).
void Smooth_Array(std::span<float> y, int n, int passes);
// The same into ys, y unchanged.
void Smooth_Array(std::span<const float> y, int n, int passes, std::span<float> ys);

} // namespace TSML_Maths
