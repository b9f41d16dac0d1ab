// The reflection and point steps of the pattern kinds beside constant wavelength (time of flight,
// energy dispersive) and the steps of the calculation modes that the set-up chooses for simple
// constant-wavelength patterns. Each pair fills the same arrays with the same meanings as the
// constant-wavelength pair, so the cycle driver, the listings and the files do not see the kind.
#pragma once

#include "refine/cycle/cw_steps.hpp"
#include "refine/cycle/point_loop.hpp"

#include <array>
#include <cstdint>

namespace refine {

// How a refined parameter acts on a time-of-flight peak: the quantity its stored derivative is taken
// against (the intensity, sigma^2, gamma, the position, alpha, beta, kappa, the strain variance
// through both widths, or the Lorentzian strain fraction).
// Metric: the cell and propagation-vector items, through d in every quantity; Cross_X, Cross_W: the
// cross-over items of profile 10, through the epithermal fraction.
enum class Tof_Role : std::uint8_t {
    Intensity, Sigma2, Gamma, Position, Alpha, Beta, Kappa, Strain, Xi, Metric, Cross_X, Cross_W, Count
};
inline constexpr std::uint8_t Tof_Role_Unset = 255;

// Time of flight (Uni 1). The reflection step stores REFS(1) total FWHM, REFS(2) the position (for
// profiles 7, 9 and 13 without Zero and Dtt2 d^2), REFS(4) d, REFS(5) alpha, REFS(6) beta, HALFG the
// Gaussian variance, HALFL the Lorentzian FWHM, GAM eta, FF, CORR, and in rw the full position, the
// strain FWHM, the width slopes and the derivative vector against P = FF CORR. Position derivatives
// are stored as P dT/dp whatever the profile. A profile outside 7, 9, 10, 13 or a phase kind this
// build has no kernel for stops the run.
void Calc_Reflections_TOF(Engine_State& st, Reflection_Work& rw, int ir, int n, int& errG, int& errL);
void Profile_Normal_Matrix_TOF(Engine_State& st, const Reflection_Work& rw, Point_Work& pw, int i, int n, float x);

// The Thompson-Cox-Hastings width derivatives for a Gaussian given as the variance sigma2: dH/dHG,
// dH/dgamma, deta/dsigma2, deta/dgamma (total) and deta/dH at fixed gamma.
struct TCH_TOF_Slopes {
    float dH_dHG = 1, dH_dG = 0, deta_dsigma2 = 0, deta_dG = 0, deta_dH = 0;
};
TCH_TOF_Slopes TCH_Derivatives_TOF(float sigma2, float gamma, float H);

// Energy dispersive (Uni 2): REFS(2) the energy Dtt1/d plus the shift (the point step adds Zero and
// Dtt2/d^2), HALFG the Gaussian FWHM, HALFL and GAM for profile 7; Tan_Theta of rw holds E0 = Dtt1/d.
void Calc_Reflections_ED(Engine_State& st, Reflection_Work& rw, int ir, int n, int& errG, int& errL);
void Profile_Normal_Matrix_ED(Engine_State& st, const Reflection_Work& rw, Point_Work& pw, int i, int n, float x);

// The normalised profile of reflection k (of phase ph) of pattern n at abscissa x as the kind's point
// step forms it, the peak position rebuilt from the stored reflection quantities (for the files written
// after the cycles, when the reflection step's work arrays are gone). Energy dispersive: 0 beyond Wdt
// FWHM.
float Tof_Point_Profile(const Engine_State& st, int n, int k, int ph, float x);
float Ed_Point_Profile(const Engine_State& st, int n, int k, int ph, float x);

// Calculation modes 1 and 5 (profiles 5, 7 and 12, no size or strain model) and 10 and above
// (profile 7 on every contributing phase). They give the general steps' numbers on the patterns the
// set-up gives these modes: a profile outside their set stops the run with
// " Illegal profile function request".
void Calc_Reflections_CW_1_5(Engine_State& st, Reflection_Work& rw, int ir, int n, int& errG, int& errL);
void Profile_Normal_Matrix_CW_1_5(Engine_State& st, const Reflection_Work& rw, Point_Work& pw, int i, int n,
                                  float x);
void Calc_Reflections_CW_10up(Engine_State& st, Reflection_Work& rw, int ir, int n, int& errG, int& errL);
void Profile_Normal_Matrix_CW_10up(Engine_State& st, const Reflection_Work& rw, Point_Work& pw, int i, int n,
                                   float x);
// The profile of codes 5, 7 and 12 for the current peak of ps (q = (Delta/H)^2); any other code stops.
float Profile_Value_CW_1_5(const Engine_State& st, Peak_Profile_State& ps, int n, int npr, float q);

// What the reflection steps of the kinds share: FF of reflection ir of phase ph from its kind (crystal
// structure; profile matching keeps FF; any other kind stops the run), its derivatives added to deriv
// (1-based, nullptr: none); and K dQ/dk_i of the components of propagation vector kv at their codes.
void Kind_Structure_Factor(Engine_State& st, int n, int ir, int ph, const std::array<float, 3>& H, float s2,
                           float* deriv);
// K dQ/dA ... K dQ/dF of the metric coefficients at their codes, for the scattering vector H.
void Add_Metric_Derivatives(const Engine_State& st, int ph, int n, const std::array<float, 3>& H, float K,
                            float* deriv);
struct Metric_Coefficients;
void Add_Propagation_Derivatives(const Engine_State& st, int ph, int kv, const Metric_Coefficients& g,
                                 const std::array<float, 3>& H, float K, float* deriv);

// The step pairs, and the pair the cycle uses for pattern n: by Uni, and for constant wavelength by
// the pattern's Calc_Mode.
Point_Loop_Steps TOF_Steps();
Point_Loop_Steps ED_Steps();
Point_Loop_Steps CW_1_5_Steps();
Point_Loop_Steps CW_10up_Steps();
Point_Loop_Steps Pattern_Steps(const Engine_State& st, int n);

} // namespace refine
