// Agreement factors of integrated data (single-crystal intensities, powder peak clusters, flipping
// ratios) for one phase in one pattern, in the cycle (mode 2), in the per-cycle listing (mode 0) and
// in the final output (mode 1, with the reflection listing and files), and the simulated .int file.
#pragma once

#include <string>

#include "refine/state/engine_state.hpp"

namespace refine {

struct Intensity_Factors {
    float RF2 = 0.0f, RF = 0.0f, RF2w = 0.0f, Chi2 = 0.0f;
    float RFlip = 0.0f, RFlipW = 0.0f;
    float RF2_Main = 0.0f, RF_Main = 0.0f, RF2w_Main = 0.0f, RF2_Sat = 0.0f, RF_Sat = 0.0f, RF2w_Sat = 0.0f;
    int observed = 0;
};

// The walk's sums over one set of observed reflections: sum |Iobs - Icalc|, sum |sqrt(Iobs) - sqrt(|Icalc|)|
// and the weighted sum of squared differences.
struct Agreement_Sums {
    double dI = 0, dF = 0, wD2 = 0;
};

// Opens <code>_bad_refl.hkl on its unit (77) for a final listing: the run's first such call replaces the
// file, the later ones (other phases and patterns) append their block. False when it cannot be opened.
bool Open_Bad_Reflections(Engine_State& st, const std::string& code);

// RF2, RF, RF2w and Chi2(Intens) of phase ph in pattern n over all its observed reflections and, for a
// phase with propagation vectors, the three R factors over the fundamentals and over the satellites,
// against the reader's sums; a set whose sum of sqrt(Iobs) is empty gets 0, whatever the unit of the
// intensities. A factor beyond the float range reads as the largest float. Keeps Chi2_Intens and R_Bragg.
void Agreement_Factors(Engine_State& st, int n, int ph, const Agreement_Sums& all, const Agreement_Sums& main,
                       const Agreement_Sums& satellites, Intensity_Factors& f);

// mode 0 listing, 1 final, 2 cycle; cycle is handed to the live plot. Leaves Chi2_Intens, R_Bragg,
// the weighted sums and (mode 0) the phase's Max_Dif_Sig; returns the factors.
Intensity_Factors Intensity_R_Factors(Engine_State& st, int n, int ph, int mode, int cycle);
// The final call of the final output (mode 1, cycle 1).
void Intensity_R_Factors(Engine_State& st, int p, int ph);

// The simulated values of phase ph in pattern n as an integrated-intensity file: <code>.int for the
// first phase of the first pattern, <code><ph><sfx>.int for the others; returns the name written.
std::string Write_Simulated_Int_File(Engine_State& st, int ph, int n);

} // namespace refine
