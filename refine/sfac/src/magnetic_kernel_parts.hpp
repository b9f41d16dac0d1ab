// What the magnetic structure-factor kernels share: the reflection's frame (domain, rotated indices,
// unit metric), the conventions of the propagation vector, the atom selection by N_t and Vek, the
// magnetic form factor, the moment images of the magnetic matrices, |M_perp|^2 with its gradient and
// the accumulation of one parameter's derivative. Sums run in double; values are stored as floats.
#pragma once

#include <array>
#include <complex>
#include <optional>
#include <vector>

#include "refine/sfac/sfac_dispatch.hpp"

namespace refine::mag_kernel {

using Cx = std::complex<double>;
using V3 = std::array<double, 3>;
using CV3 = std::array<Cx, 3>;
using M3 = std::array<V3, 3>;    // [row][column]
using CM3 = std::array<CV3, 3>;

inline constexpr double Two_Pi = 6.2831855;
inline constexpr double Deg = 0.017453292;
inline constexpr double Q_Full = 0.269542;
inline constexpr double Q_Half = 0.134771;
inline constexpr float Null_S2 = 1.0e-12f;

// Operator s of the sum: the rotated index vector H R_s and H . t_s.
struct Operator_Term {
    V3 Hs{};
    double tau = 0.0;
};

// The frame of one reflection.
struct Frame {
    V3 H{};                      // after a twin domain
    double s2 = 0.0;
    double a = 1, b = 1, c = 1;  // cell lengths of the pattern
    M3 G{};                      // unit metric
    V3 u{};                      // H / (a, b, c)
    std::vector<Operator_Term> ops;
    std::optional<M3> D;         // the domain matrix as reals
    bool rotate_moments = false; // D acts on the moments (any letter but T)
};

// An atom's position in a domain with a translation: D x + t.
inline V3 Domain_Position(const M3& D, const std::array<float, 3>& t, const V3& x) {
    V3 y{};
    for (std::size_t r = 0; r < 3; ++r) y[r] = D[r][0] * x[0] + D[r][1] * x[1] + D[r][2] * x[2] + t[r];
    return y;
}

// Cell and domain of the call; operators 1..nsym of the phase.
void Build_Frame(const Engine_State& st, const Sfac_Call& c, const Sfac_Mag_Options& o, int nsym, Frame& f);

// The vector of the reflection: the option's index, else IHKL(ir, p).
int Reflection_Vector(const Engine_State& st, const Sfac_Call& c, const Sfac_Mag_Options& o);
// k equivalent to -k (no vector counts as equivalent).
bool K_Equivalent(const Engine_State& st, int ph, int k);
// eps = +1 for a vector of the second half of the list not equivalent to -k, -1 otherwise.
int Eps_Sign(const Engine_State& st, int ph, int k);
// The centre of symmetry carries time reversal in a phase of |Jbt| 10 or 15.
bool Time_Reversed_Centre(const Engine_State& st, int ph, int nsym);
// Whether atom i contributes to reflections of vector k.
bool Atom_Selected(const Engine_State& st, int ph, int i, int k);
// The magnetic form factor of atom i in pattern p; false when the atom has no magnetic species there.
bool Mag_Form_Factor(const Engine_State& st, int p, int i, double s2, double& f);
// Whether derivatives are formed for the phase.
bool Derivatives_Wanted(const Engine_State& st, int ph, const float* deriv);

// Step 3 of every magnetic kernel, once per cycle and phase: while the phase is not prepared, each
// refined value of atom slot `slot` (the magnetic phase) becomes x - trunc(x); then the flag is set.
// Returns whether the phase was not yet prepared.
bool Prepare_Phase(Engine_State& st, int ph, int offset, int nat, int slot);

// Signed reference to the rotation table times the domain product: matrix set n of operator s.
M3 Mag_Matrix(const Engine_State& st, int ph, int n, int s, const Frame& f);
// R = L o (O Mc), the crystal-axis components of a Cartesian vector.
V3 Crystal_Components(const Engine_State& st, int ph, const Frame& f, const V3& cart);

// Q2 = Re^T G Re - (u . Re)^2 / (4 s2), the imaginary part too when imag; gradients gr, gi.
double Perp_Square(const Frame& f, const CV3& M, bool imag, V3& gr, V3& gi);
// DERIV(nr) += mult x Int_Factor x (gr . Re dM + gi . Im dM).
void Add_Derivative(float* deriv, int nr, double mult_times_int, const V3& gr, const V3& gi, const CV3& dM);

// The position gradient through a domain translation: x' = D x + t_D, so d/dx = D^T d/dx'.
void Chain_Domain(const Frame& f, bool shifted, std::array<CV3, 3>& dpos);

// Matrix-vector products with complex matrices.
CV3 Times(const CM3& Z, const CV3& v);
CM3 Scaled(const M3& A, Cx s);

// Mhv(., ir) of pattern p's reflection: the whole-cell vector times Amp.
void Store_Mhv(Engine_State& st, int ir, const CV3& M, double amp);

// The fast twins read the prepared form-factor table VAR(., 2) at (ir0 - ir) nat + j through this
// check; outside the table the run stops naming the kernel.
double Table_Form_Factor(Engine_State& st, const char* kernel, int ir0, int ir, int nat, int j);

} // namespace refine::mag_kernel
