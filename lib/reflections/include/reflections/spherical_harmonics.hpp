// Real spherical harmonics (unit- and density-normalised), associated Legendre functions,
// Fourier-Bessel integrals of Slater radial functions and spherical Bessel arrays: the angular
// and radial parts of aspherical form factors.
// Error state: Reset_Harmonics_Error clears Err_Harmonics; the Bessel functions only set it, nothing else resets it.
#pragma once

#include <array>
#include <span>

#include "math/error_state.hpp"

namespace TSML_Harmonics {

inline thread_local Tessera::Error_State Err_Harmonics;
inline void Reset_Harmonics_Error() { Err_Harmonics.reset(); }

// The last unit direction used by Real_Harmonic and Real_Harmonic_Norm in the calling thread (the
// forms taking a direction record write it there instead).
inline thread_local std::array<float, 3> Last_Direction{};

// Density normalisation D(l, m, c), l and m 0..10, c = 1 (cosine) or 2 (sine): the integral of
// |D y(l,m)| over the sphere is 1 for l = 0 and 2 otherwise. 0 outside the table and for m > l.
double Density_Norm(int l, int m, int c);

// P(l,m)(x) with the Condon-Shortley phase; 0 for m < 0, m > l or |x| > 1.
float Assoc_Legendre(int l, int m, float x);

// y(l,m,kind) in the direction of u; kind >= 1 cosine, below 1 sine. A null u gives 0 except for
// l = m = 0. Angles in degrees for Real_Harmonic_Angles.
float Real_Harmonic(int l, int m, int kind, const std::array<float, 3>& u);
float Real_Harmonic_Angles(int l, int m, int kind, float theta, float phi);
float Real_Harmonic_Norm(int l, int m, int kind, const std::array<float, 3>& u);
float Real_Harmonic(int l, int m, int kind, const std::array<float, 3>& u, std::array<float, 3>& last_direction);
float Real_Harmonic_Norm(int l, int m, int kind, const std::array<float, 3>& u,
                         std::array<float, 3>& last_direction);

// Integral over r of r^(n+2) exp(-alpha r) j_l(k r); 0 for n < -1, l < 0 or l > n + 1.
// alpha must be positive (else Err_Harmonics is set and 0 returned).
float Slater_Bessel_Integral(int n, int l, float alpha, float k);

// sj[i] = j_i(x), dj[i] = j_i'(x) for i = 0..nm, nm = n or less where the higher orders vanish
// numerically. Both arrays need max(n, 1) + 1 entries; n < 0 or shorter arrays set
// Err_Harmonics and give nm = -1 with the arrays untouched.
void Sph_Bessel_Array(int n, double x, int& nm, std::span<double> sj, std::span<double> dj);

// Starting orders of the backward Bessel recursion (Zhang and Jin, 1996).
double Bessel_Magnitude_Log(int n, double x);
int Start_Order_Magnitude(double x, int mp);
int Start_Order_Precision(double x, int n, int mp);

} // namespace TSML_Harmonics
