// Form factors of user objects: atoms whose species index is negative stand for a shell, a sphere,
// two coaxial cylinders, two boxes, three concentric ellipsoids, an atom with refinable anomalous
// terms, or (SASH) a spherical shell whose density is a sum of real or cubic harmonics. Every kernel
// multiplies the object's complex factor into the atom's term for each operator, with the rotated
// indices of that operator, and folds its derivatives by atom parameter into its own sums.
// The shaped objects are oriented by three angles; their orientation is built once per object and
// cycle (listed under "Form factor option") and kept in the state's object cache, one row per atom.
#pragma once

#include <array>

#include "refine/state/engine_state.hpp"

namespace refine {

// Derivatives of the factor by atom parameter: element k - 1 for parameter k (19..31 for the shaped
// kinds, 19..20 + n for SASH).
using Object_Derivs = std::array<float, 64>;

// p pattern, ph phase, n the atom's species index (negative: species -n), ia atom row, s2 =
// (sin theta / lambda)^2, hr the indices rotated by the operator. o_re, o_im receive the factor;
// Dre, Dim (either may be nullptr) are cleared and receive its derivatives when derivatives are
// wanted (refined parameters, |Cry| < 2, phase not fixed).
void Object_Form_Factor(Engine_State& st, int p, int ph, int n, int ia, float s2, const std::array<float, 3>& hr,
                        float& o_re, float& o_im, Object_Derivs* Dre, Object_Derivs* Dim);
void Sph_Harmonic_Form_Factor(Engine_State& st, int p, int ph, int n, int ia, float s2,
                              const std::array<float, 3>& hr, float& o_re, float& o_im, Object_Derivs* Dre,
                              Object_Derivs* Dim);
// The one the atom's code asks for: SASH the harmonic factor, every other code the object factors.
void Atom_Object_Factor(Engine_State& st, int p, int ph, int n, int ia, float s2, const std::array<float, 3>& hr,
                        float& o_re, float& o_im, Object_Derivs* Dre, Object_Derivs* Dim);

// Whether the atom's factor depends on the direction of the rotated indices (CYLI, PARA, ELLI,
// SASH) or only on s2, so that a kernel may take it once for all operators; and the last atom
// parameter the factor may have a derivative for.
bool Object_Factor_Oriented(const Engine_State& st, int ia);
int Object_Last_Parameter(const Engine_State& st, int ia);

// The regular closed forms the factors use, with their limits at 0: sin(x)/x, the uniform sphere
// 3 (sin x - x cos x)/x^3, the second sphere profile 60 (2x + x cos x - 3 sin x)/x^5 and the disc
// 2 J1(x)/x; each with its derivative.
struct Shape_Value {
    double f = 0.0, df = 0.0;
};
Shape_Value Sinc_Form(double x);
Shape_Value Sphere_Form(double x);
Shape_Value Sphere2_Form(double x);
Shape_Value Disc_Form(double x);

// Value and derivatives of a shaped kind (CYLI, PARA, ELLI) for unit direction nv in the object's
// frame and modulus Q: f, df/dn (3, the gradient along the frame's axes) and df by the kind's
// parameters in the order 19, 20, 21, 22, 23, 24, 29, 30, 31 of the cached values par[0..12]
// (parameters 19..31); without derivs only f is sure to be formed. Unknown codes give 1 and zeros.
struct Shape_Result {
    double f = 1.0;
    std::array<double, 3> dn{};
    std::array<double, 9> dp{}; // parameters 19..24, 29..31
};
Shape_Result Shape_Form_Factor(std::string_view code, double Q, const std::array<double, 3>& nv,
                               const std::array<float, 13>& par, bool derivs = true);

// The orientation matrix of the angles A, B, C (radians), and its derivatives by each angle.
using Mat3d = std::array<std::array<double, 3>, 3>;
Mat3d Object_Rotation(double A, double B, double C);
std::array<Mat3d, 3> Object_Rotation_Derivs(double A, double B, double C);

} // namespace refine
