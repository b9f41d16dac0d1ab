// Magnetic form factors from models of the unpaired-electron density of an atom: one p, d or f
// orbital (DIPO, QUAD, HXAP), an sp hybrid (DISP) and a multipolar development (MULT), with their
// radial integrals (Slater-type, hydrogen-like, or the species' tabulated <jL>) and their derivatives
// with respect to the atom's parameter columns. The models work on a copy of one atom's parameters
// (Orbital_Atom) so that they can be checked without a run; orbital_selectors.hpp reads the engine.
// Values leave the models unscaled; the selectors multiply by 0.269542.
#pragma once

#include <array>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace refine {

inline constexpr float Magnetic_Amplitude = 0.269542f; // one Bohr magneton in 10^-12 cm
inline constexpr float Bohr_Radius = 0.52917725f;       // Angstrom
inline constexpr double Four_Pi_Q = 12.566370614359172; // 4 pi of the scattering-vector length

using Dir3 = std::array<float, 3>;
// Derivatives by parameter column: entry c is column c (1..64); entry 0 is unused.
using Column_Derivs = std::array<float, 65>;

// A fatal condition of a radial function (invalid n, non-positive effective charge); the engine's
// selectors turn it into the run's stop.
struct Orbital_Model_Stop : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The orbital model of a Typ code: 0 none, else one of these.
enum class Orbital_Code { None = 0, DIPO, QUAD, HXAP, DISP, MULT };
Orbital_Code Orbital_Model_Of(std::string_view typ);

// What a model reads of one atom. Phases are reduced modulo 360 in P, to be stored back.
struct Orbital_Atom {
    std::string_view typ;
    std::array<float, 65> P{};       // parameter columns 1..64
    std::array<int, 6> radial{};     // the frame record's integers
    std::span<const float> species;  // the magnetic species' coefficients (A,a,B,b,C,c,D) for <j0>,<j2>,<j4>,<j6>
};

struct Orbital_Result {
    float re = 0.0f, im = 0.0f;
    bool zero_norm = false; // "Zero norm of an orbital, nothing is calculated"
};

// Refusal text for radial integers that the factorials up to 12! cannot take (empty when accepted).
std::string Orbital_Radial_Check(std::string_view typ, const std::array<int, 6>& radial);

// ---- radial integrals; arrays hold <j0>, <j2>, ... (or <j1> for the cross term) ----
// <j_2j> of N r^n exp(-zeta r), j = 0 .. lmax/2, and their zeta derivatives; the arrays are cleared
// over their whole length first.
void Slater_Radial_Integrals_Any(int n, int lmax, float zeta, float Q, std::span<float> jl, std::span<float> djl);
// Hydrogen-like R_nl of effective charge Zeff: <j_2M>, M = 0 .. Lmax/2, and d/dZeff.
void Hydrogen_Like_Radial(int n, int l, int Lmax, float Zeff, float Q, std::span<float> jl, std::span<float> djl);
// <j1> of R_n0(Zeff_s) R_n1(Zeff_p); djx[0] d/dZeff_p, djx[1] d/dZeff_s.
void Hydrogen_Cross_Radial(int n, float Zeff_p, float Zeff_s, float Q, float& jx, std::array<float, 2>& djx);
// The species' tabulated <j_2k-2>, k = 1 .. min(n, 4); derivatives zero.
void Tabulated_Radial_Integrals(std::span<const float> species, float s2, std::span<float> jl, std::span<float> djl);

// ---- density coefficients: c(L,M,+-) = sum of u_a u_b cos(Phi_a - Phi_b) G over pair terms ----
struct Harmonic_Id {
    int l = 0, m = 0, kind = 1; // kind +1 cosine type, -1 sine type
};
struct Pair_Term {
    int harmonic = 0; // index into the order's harmonic list
    int a = 0, b = 0; // amplitudes, a <= b
    float coeff = 0;  // G for a == b, 2 G for a < b
};
struct Density_Order {
    int L = 0;
    std::vector<Harmonic_Id> harmonics;
    std::vector<Pair_Term> terms;
};
// The real Gaunt integral of three harmonics of the library's real-harmonic convention.
double Real_Gaunt(const Harmonic_Id& a, const Harmonic_Id& b, const Harmonic_Id& c);
// The orders L = 2 .. 2l of one orbital of l = 1, 2 or 3 (the amplitude orders of the models).
const std::vector<Density_Order>& Orbital_Density_Orders(int l);
const std::vector<Harmonic_Id>& Orbital_Harmonics(int l);

// ---- the models (f unscaled; d_re/d_im cleared by the caller, filled at the model's columns) ----
Orbital_Result Orbital_FF_DIPO(Orbital_Atom& a, float s2, const Dir3& dir, Column_Derivs* d_re, Column_Derivs* d_im);
Orbital_Result Orbital_FF_QUAD(Orbital_Atom& a, float s2, const Dir3& dir, Column_Derivs* d_re, Column_Derivs* d_im);
Orbital_Result Orbital_FF_HXAP(Orbital_Atom& a, float s2, const Dir3& dir, Column_Derivs* d_re, Column_Derivs* d_im);
Orbital_Result Orbital_FF_DISP(Orbital_Atom& a, float s2, const Dir3& dir, Column_Derivs* d_re, Column_Derivs* d_im);
Orbital_Result Orbital_FF_MULT(Orbital_Atom& a, float s2, const Dir3& dir, Column_Derivs* d_re, Column_Derivs* d_im);
// The model of a.typ; false when the code has no model (the result then stays zero).
bool Orbital_Model(Orbital_Atom& a, float s2, const Dir3& dir, Column_Derivs* d_re, Column_Derivs* d_im,
                   Orbital_Result& out);

// A phase in degrees reduced modulo 360, keeping its sign (370 -> 10, -370 -> -10).
float Reduce_Phase(float degrees);

} // namespace refine
