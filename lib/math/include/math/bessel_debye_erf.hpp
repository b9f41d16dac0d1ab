// Special functions of the maths toolbox: Bessel functions of the first kind, Debye functions,
// the Chebyshev-series evaluator behind them, and single-precision error functions.
// Only the Debye functions can fail; they report through TSML_Maths::Err_Maths and return 0.
// Error state: sets Err_Maths on failure and never resets it (reset it before the call to test it after).
#pragma once

#include <span>

namespace TSML_Maths {

// Bessel functions of the first kind in single precision (polynomials evaluated in double).
float Bessel_J0(float x);
float Bessel_J1(float x);
// Order n by upward recurrence (|x| > n) or Miller's downward recurrence; J_{-n} = (-1)^n J_n.
float Bessel_Jn(int n, float x);

// Debye function Dn(x) = (n / x^n) * integral_0^x t^n / (e^t - 1) dt, any order n >= 1.
double Debye_Function(int n, double x);
float Debye_Function(int n, float x);
// Orders 1 to 4 by Chebyshev series (x <= 4) and the asymptotic sums (x > 4); x >= 0.
double DEBYE1(double x);
double DEBYE2(double x);
double DEBYE3(double x);
double DEBYE4(double x);
// Dn(x) by its power series in Bernoulli numbers, |x| <= 2 pi.
double DEBYEN(int n, double x);

// a(0)/2 + sum_{k=1..n} a(k) T_k(t) by Clenshaw's recurrence (modified for |t| >= 0.6); n < 0 gives 0.
// n is cut to the coefficients the span holds.
double Chebyshev_Series(int n, std::span<const double> a, double t);

float Erf_Sp(float x);
// Complementary error function in single precision (from the double erfc).
float Erfc_Sp(float x);

namespace detail {
// The Chebyshev table of DEBYEm (m = 1..4; anything else gives the table of order 1).
std::span<const double, 19> Debye_Coefficients(int m);
} // namespace detail

} // namespace TSML_Maths
