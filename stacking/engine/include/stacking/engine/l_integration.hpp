// Integration of a prepared row's intensity along l: the 16-point Gauss-Legendre rule with form factors
// exact at three nodes and interpolated at the others, and its adaptive bisection.
#pragma once

#include <array>

#include "stacking/engine/engine_state.hpp"

namespace stacking {

// The eight positive abscissae (descending) and their weights of the 16-point rule on [-1, 1].
extern const std::array<double, 8> glq16_x;
extern const std::array<double, 8> glq16_w;

// Integral over l in [a, b] of row (h, k); the row must be prepared (Set_HK_Phases, Set_HK_Matrix).
// a > b fails; a failing node fails the integral.
double GLQ16(Engine_State& s, int h, int k, double a, double b, bool& ok);
// Adaptive bisection (eps 5e-4). A stack overflow keeps the estimate of the interval being split.
double AGLQ16(Engine_State& s, int h, int k, double a, double b, bool& ok);

using Quadrature = double (*)(Engine_State&, int, int, double, double, bool&);

// The same integrals, adding the integral of I(l) theta(l) over [a, b] to theta_moment (theta the Bragg
// angle of (h, k, l), from the same nodes): where in theta the integral lies.
double GLQ16_Theta_Moment(Engine_State& s, int h, int k, double a, double b, bool& ok, double& theta_moment);
double AGLQ16_Theta_Moment(Engine_State& s, int h, int k, double a, double b, bool& ok, double& theta_moment);

} // namespace stacking
