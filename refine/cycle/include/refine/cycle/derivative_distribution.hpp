// The share of one reflection's stored derivatives that reaches one point of the pattern: each
// refined parameter's stored derivative times the point's weight and the relative derivative of the
// profile by the quantity through which that parameter acts (Gaussian or Lorentzian width, eta,
// position, asymmetry). Profiles built from the Thompson-Cox-Hastings widths take the TCH variant,
// the pseudo-Voigt of code 12 the PV variant.
#pragma once

#include <cstdint>
#include <vector>

#include "refine/cycle/peak_profile.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// How a refined parameter acts on the profile at a reflection of one phase in one pattern.
enum class Deriv_Role : std::uint8_t {
    Intensity,   // factor 1
    Gauss_Width, // U, V, W (and of the second wavelength), GauSiz, D-HG^2, Del_U/sig1
    Strain,      // the fifteen anisotropic strain coefficients
    Lor_Tan,     // X: Lorentzian width through tan(theta)
    Lor_Width,   // Y, the Lorentzian size terms, D-HL, Del_Y/gam2
    Position,    // cell, propagation vectors, zero and shifts, Shft_ref
    Eta,         // PV variant: Shape1, X, LorStr, D-HL, Del_Y/gam2
    Lor_Strain,  // TCH variant: LorStr
    Asym_SL,     // the rows below hold only while the asymmetry correction applies
    Asym_DL,
    Asym_Fa,
    Asym_Fb,
    Count
};

enum class Deriv_Variant { TCH, PV };

// Bit 0 of the TCH option flags: the Lorentzian size terms are distributed elsewhere.
inline constexpr int Deriv_Skip_Lor_Size = 1;

// The roles of parameters 1..MAXS for one (phase, pattern), resolved once: the row order of the
// tables is kept (the last matching row wins). Off holds the roles without the asymmetry rows, On
// with them; the five special-reflection items are put in per reflection.
struct Derivative_Roles {
    Deriv_Variant Variant = Deriv_Variant::TCH;
    int Phase = 0, Pattern = 0;
    std::vector<Deriv_Role> Off, On; // index 0..MAXS, element 0 unused
};

Derivative_Roles Build_Derivative_Roles(const Engine_State& st, int phase, int n, Deriv_Variant variant,
                                        int options = 0);

// DERIV(j) += DERSTO(slot, j) w f_j for j = 1..MAXS. ps carries the reflection's profile outputs
// (dOmega_* fields, Delta, Asym_On, Phase_Now); refl indexes HALFG, HALFL and REFS of pattern n;
// base is the reflection's special-class item offset (0 for none); A the asymmetry factor, Fa and Fb
// its terms; options as Deriv_Skip_Lor_Size.
void Distribute_Derivatives_TCH(Engine_State& st, const Derivative_Roles& roles, const Peak_Profile_State& ps,
                                int n, int refl, int slot, int base, float w, float omega, float Fa, float Fb,
                                float A);
void Distribute_Derivatives_TCH(Engine_State& st, const Peak_Profile_State& ps, int n, int refl, int slot,
                                int base, float w, float omega, float Fa, float Fb, float A, int options);

// The same for the pseudo-Voigt of code 12; P is the asymmetry sum (A = 1 - P), H is ps.Fwhm.
void Distribute_Derivatives_PV(Engine_State& st, const Derivative_Roles& roles, const Peak_Profile_State& ps,
                               int n, int slot, int base, float w, float omega, float Fa, float Fb, float P,
                               float A);
void Distribute_Derivatives_PV(Engine_State& st, const Peak_Profile_State& ps, int n, int slot, int base,
                               float w, float omega, float Fa, float Fb, float P, float A);

} // namespace refine
