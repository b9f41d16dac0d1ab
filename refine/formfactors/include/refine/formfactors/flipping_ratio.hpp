// Flipping ratios R = I+/I- of polarised-neutron data for a phase whose magnetic atoms carry model
// form factors (orbital models, MPOL), with the extinction of the three intensities that enter R.
// Sfac_Mag_FormFactors itself is the dispatcher's kernel (sfac_dispatch.hpp).
#pragma once

#include <array>

#include "refine/state/engine_state.hpp"

namespace refine {

struct Flipping_Extinction {
    float y_plus = 1.0f, y_minus = 1.0f, y_perp = 1.0f;
    std::array<float, 6> dy_plus{}, dy_minus{}, dy_perp{}; // by extinction parameter 13..18
    std::array<float, 6> dy_dF{}; // dy+/dFMr, dy+/dFMi, dy-/dFMr, dy-/dFMi, dyperp/dFMr, dyperp/dFMi
};

// The extinction factors of I+, I- and I_perp for the phase's extinction model 1 to 4 (all 1 for the
// null reflection, peak-cluster data or another model).
Flipping_Extinction Flipping_Extinction_Factors(const Engine_State& st, int pattern, int refl, int phase,
                                                const std::array<float, 3>& h, float s2, float F_Nr, float F_Ni,
                                                float F_Mr, float F_Mi);

// The magnetic amplitudes x = F_M / F_N (real structure factors) that give the observed ratio R_o,
// with the extinction quantities a+-, b+- and y_perp, and dx/dR_o at each root.
struct Flipping_Roots {
    double x_A = 0, x_B = 0, dA = 0, dB = 0;
};
Flipping_Roots Flipping_Amplitude_Roots(double R_o, double q2, double a_p, double b_p, double a_m, double b_m,
                                        double y_perp);

// The scale-selector warnings shown so far (one per run, phase and selector value).
void Reset_Flipping_Warnings();

} // namespace refine
