// The scattering factor of a chemical species in a pattern as every structure-factor kernel takes it:
// linear interpolation in a user table (abscissae 2000 sin(theta)/lambda, end values held), or the
// analytic record with the anomalous terms, and the Mott-Bethe form for electron diffraction.
// The store is read through its members Scat_Npts(n, p), Scat_Abscissa(i, n, p), Scat_Coef(i, n, p),
// Scat_Val1(n, p) (f'), Scat_Val2(n, p) (f'') and Nsc(p), so any store with them serves.
#pragma once

#include <algorithm>
#include <cmath>
#include <span>

#include "refine/state/pattern_store.hpp"

namespace refine {

// Value of the table (X, Y) of n points at x: Y(1) at or below X(1), Y(n) at or above X(n), otherwise
// linear in the first interval X(k) <= x < X(k+1). When no interval holds x (abscissae not increasing,
// x not a number) y keeps the value the caller gave it.
void Interpol_Form_Factor(std::span<const float> X, std::span<const float> Y, int n, float x, float& y);

// The same on the scattering store: species n of pattern p, which must have a table (Scat_Npts > 0).
template <class Store> void Interpol_Form_Factor(const Store& s, int p, float x, int n, float& y) {
    const int npts = std::min<int>(s.Scat_Npts(n, p), s.Scat_Abscissa.extent(1));
    const auto X = std::span<const float>(&s.Scat_Abscissa(1, n, p), std::size_t(npts));
    const auto Y = std::span<const float>(&s.Scat_Coef(1, n, p), std::size_t(npts));
    Interpol_Form_Factor(X, Y, npts, x, y);
}

// The scattering factor of a species: real and imaginary parts.
struct Scattering_Factor {
    float re = 1.0f;
    float im = 0.0f;
};

// The analytic form: f' + C + sum A_i exp(-B_i s2) of the record A1 B1 ... A4 B4 C f(0) Z; with
// electrons (|jtyp| 4) the Mott-Bethe value 0.023934 (Z - f) / s2.
float Analytic_Form_Factor(std::span<const float> record, float fprime, float s2, int jtyp);

// f' and f'' of species n of pattern p at s2: those of the store.
template <class Store> void Species_Anomalous(const Store& s, int p, int n, float, float& fp, float& fpp) {
    fp = s.Scat_Val1(n, p);
    fpp = s.Scat_Val2(n, p);
}
// The engine's store: in an energy-dispersive X-ray pattern the species of the tables take xraylib's values
// at the reflection's energy, Dtt1 s + Dtt2 s^2 with s = 1/d (the user's species keep their own).
void Energy_Dispersive_Anomalous(const Pattern_Store& s, int p, int n, float s2, float& fp, float& fpp);
inline void Species_Anomalous(const Pattern_Store& s, int p, int n, float s2, float& fp, float& fpp) {
    fp = s.Scat_Val1(n, p);
    fpp = s.Scat_Val2(n, p);
    if (s.Uni(p) == 2) Energy_Dispersive_Anomalous(s, p, n, s2, fp, fpp);
}

// The rule of every kernel for species n of pattern p at s2 = (sin(theta)/lambda)^2: no species (n < 1)
// scatters with 1; a negative Nsc with n <= |Nsc| and a table takes the table (never converted);
// every other species its analytic record. jtyp is the phase's job type in the pattern.
template <class Store> Scattering_Factor Species_Form_Factor(const Store& s, int p, int n, int jtyp, float s2) {
    if (n < 1) return {};
    Scattering_Factor f;
    float fp = 0.0f;
    Species_Anomalous(s, p, n, s2, fp, f.im);
    const int nsc = s.Nsc(p);
    if (nsc < 0 && n <= -nsc && s.Scat_Npts(n, p) > 0) {
        float y = 0.0f;
        Interpol_Form_Factor(s, p, 2000.0f * std::sqrt(s2), n, y);
        f.re = y + fp;
        return f;
    }
    const int nrec = std::min(11, s.Scat_Coef.extent(1));
    f.re = Analytic_Form_Factor(std::span<const float>(&s.Scat_Coef(1, n, p), std::size_t(nrec)), fp, s2, jtyp);
    return f;
}

} // namespace refine
