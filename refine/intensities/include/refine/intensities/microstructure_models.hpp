// The micro-structure models of a powder phase: the strain variance added to the Gaussian width
// (STRAIN), the size width added to the Lorentzian width (Size_Broadening) and the extra peak
// displacement (Hkl_Shift) of one reflection, each with its derivatives by the model's coefficients.
// Every pattern kind's reflection step, the reflection generation and the micro-structure files call
// the same three routines.
#pragma once

#include <array>
#include <span>

#include "refine/state/engine_state.hpp"

namespace refine {

using Micro_Vec3 = std::array<float, 3>;

// The reciprocal-metric coefficients of profile slots 6..11:
// 1/d^2 = A h^2 + B k^2 + C l^2 + D kl + E hl + F hk.
struct Metric_Coefficients {
    float A = 0, B = 0, C = 0, D = 0, E = 0, F = 0;
};
Metric_Coefficients Metric_Coefficients_Of(const Engine_State& st, int phase, int pattern);
float Inverse_D2(const Metric_Coefficients& g, const Micro_Vec3& h);
// Whether propagation-vector number kv names one of phase ph's vectors (a satellite); 0 is none.
bool Names_Propagation_Vector(const Engine_State& st, int ph, int kv);
// The scattering vector of reflection (h, k, l) of phase ph with propagation-vector number kv: the
// indices, plus that vector when kv names one of the phase's.
Micro_Vec3 Scattering_Vector(const Engine_State& st, int ph, int h, int k, int l, int kv);
// The reciprocal scalar product of h and u (cross terms halved: Inverse_D2(g, h) = Reciprocal_Dot(g, h, h)).
float Reciprocal_Dot(const Metric_Coefficients& g, const Micro_Vec3& h, const Micro_Vec3& u);

// The factor of the axis models (platelet and needle, shift along or across an axis): |cos phi|
// for along (1) and sqrt|1 - cos^2 phi| for across (-1), phi the angle between the reflection h
// (1/d^2 = inv_d2) and the phase's axis axis(phase, 1..3) of squared length axis(phase, 4); 0 for a
// zero axis.
float Axis_Factor(const Array<float, 2>& axis, int phase, int along, const Metric_Coefficients& g,
                  const Micro_Vec3& h, float inv_d2);

// Derivative record: element j - 1 holds d(result)/d(C_j), every element 0 on entry.
inline constexpr int Micro_Derivative_Count = 21;
using Micro_Derivatives = std::array<float, Micro_Derivative_Count>;

// Profile slot of coefficient C_j of each model (the derivative record's element j - 1).
inline constexpr int Strain_Slot(int j) { return 17 + j; }   // C1..C15 at 18..32
inline constexpr int Size_Slot(int j) { return 50 + j; }     // C1 = LorSiz at 51, ..59
inline constexpr int Shift_Slot(int mods, int j) {            // Shift1..3 at 38..40, others 64..84
    return (mods == 1 || mods == -1 || mods == 2) ? 37 + j : 63 + j;
}

// Conversion factors by the pattern's kind (Uni 0, 1, 2; any other kind 0).
float Strain_Factor(const Engine_State& st, int pattern);
float Size_Factor(const Engine_State& st, int pattern, int w);

// STRAIN: the strain variance of reflection h (real indices) of phase in pattern, in the units of U
// for constant wavelength; inv_d2 = 1/d^2 of the reflection. nref above MaxREFLX stops the run with
// "  Too many reflections passed to STRAIN!". The Laue class or model number outside the lists
// gives 0 with the derivatives 0.
float STRAIN(const Engine_State& st, int pattern, int nref, const Micro_Vec3& h, int phase, float inv_d2,
             const Metric_Coefficients& g, Micro_Derivatives* deriv = nullptr);

// Size_Broadening: the Lorentzian size width of reflection refl (w its wavelength index) before the
// 1/cos(theta) factor (constant wavelength), with its derivatives by C1..C9.
float Size_Broadening(const Engine_State& st, int pattern, int refl, int w, const Micro_Vec3& h, int phase,
                      float inv_d2, const Metric_Coefficients& g, Micro_Derivatives* deriv = nullptr);

// Hkl_Shift: the extra displacement of reflection refl in the pattern's variable (degrees 2theta,
// microseconds, keV). arg is tan(theta) (constant wavelength) or d (time of flight, energy).
// The derivative record's element j - 1 belongs to profile slot Shift_Slot(ModS, j).
float Hkl_Shift(const Engine_State& st, int pattern, int refl, int w, const Micro_Vec3& h, int phase, float arg,
                float inv_d2, const Metric_Coefficients& g, Micro_Derivatives* deriv = nullptr);

// The pure forms, for the tests, the diagrams and the listings.

// Quartic strain (Str 1) and the quartic part of the shift models: the monomials of the Laue class
// code (1, 2, -2, 3 .. 14) in coefficient order; the count, 0 for a code outside the list.
int Quartic_Monomials(int laue, const Micro_Vec3& h, std::span<float, 15> m);
// The quadratic monomials of the shift model's Laue class (same codes); the count.
int Quadratic_Shift_Monomials(int laue, const Micro_Vec3& h, std::span<float, 6> m);

// The symmetry-adapted harmonics of a strain Laue class (Str 4) at the unit direction (x, y, z) of
// the Cartesian reciprocal frame; the count (up to nine), 0 outside the list.
int Strain_Harmonics(int laue, const Micro_Vec3& u, std::span<float, 9> y);
// The same for the size models 15..22; the count, 0 outside.
int Size_Harmonics(int size_model, const Micro_Vec3& u, std::span<float, 9> y);
// The Laue class whose harmonic set size model 15..22 uses (0 outside).
int Size_Model_Laue(int size_model);

// The frame of the harmonic sets for a phase of Laue class phase_laue and a set of class set_laue: the
// phase's own class when it is trigonal (6 to 10), else the set's, else 0 (the cell's Cartesian frame).
int Harmonic_Frame(int phase_laue, int set_laue);
// The unit direction of the reciprocal vector h in the phase's cell for the pattern, in the frame in
// which the harmonic set of Laue class set_laue is invariant (Harmonic_Frame): for the trigonal classes
// z along the threefold axis and x along a mirror normal of -3m; otherwise z along c, x along a*.
Micro_Vec3 Reciprocal_Direction(const Engine_State& st, int phase, int pattern, const Micro_Vec3& h, int set_laue = 0);

// The harmonic values and direction of the last evaluation in the calling thread, for the
// micro-structure reports.
struct Harmonic_Values {
    int Count = 0;
    std::array<float, 9> Y{};
    Micro_Vec3 Direction{};
};
const Harmonic_Values& Last_Strain_Harmonics();
const Harmonic_Values& Last_Size_Harmonics();

// sqrt(max(0, g^T V g) p) for the symmetric 6x6 V (upper triangle used): the standard deviation of a
// quadratic-form size from its covariance matrix.
float Size_Quadratic_Sigma(const std::array<std::array<float, 6>, 6>& V, const std::array<float, 6>& g, float p);

} // namespace refine
