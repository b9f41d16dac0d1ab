// The Laue intensity calculation of a cycle: structure factors once per observed unique reflection,
// the correction of every observation, the harmonic groups and each observed group added to the
// normal equations; the variant for phases with magnetic domains and the scale-ratio estimate.
#pragma once

#include <vector>

#include "refine/sfac/sfac_dispatch.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// The variance of a closed group of phase b in pattern p (y observed, u calculated sum, sigma of the
// closing entry, s its sin(theta)/lambda) by the pattern's weighting scheme, rescaled by the phase's
// last chi2 when Rmuc > 0.9 and that chi2 > 0.1; q the factor of the SHELX-like scheme. Not clamped:
// a value that is not positive means the group carries no weight.
float Laue_Group_Variance(const Engine_State& st, int p, int b, float y, float u, float sigma, float s, float& q);

// The observations of phase b in pattern p: slots top down to bottom (bottom > top when empty).
struct Laue_Range {
    int top = 0, bottom = 1;
};
Laue_Range Laue_Observations(const Engine_State& st, int p, int b);

// Returns the number of observed groups left out for a non-positive variance.
int Laue_Intensity_Calc(Engine_State& st, int p, int npar, const Sfac_Kernels& kernels = Engine_Sfac_Kernels());
int Laue_Intensity_Calc_Domains(Engine_State& st, int p, int npar, const Sfac_Kernels& kernels = Engine_Sfac_Kernels());
// ratio[b] (NPHASE + 1 entries) = summed observed / summed calculated of the observed groups, 0 when
// the calculated sum is not positive.
void Laue_Scale_Ratios(Engine_State& st, int p, std::vector<float>& ratio, const Sfac_Kernels& kernels = Engine_Sfac_Kernels());

// The cycle of a Laue pattern: the calculation (domain variant when the run has domains) with its
// warning line, then the cycle-mode agreement of each phase; returns the pattern's W_PAT x chi2 sum.
void Laue_Cycle_Pass(Engine_State& st, int p, int npar);
// fit (when given) gains the weighted sum of squares (with W_PAT) and the number of observations.
float Laue_Cycle_Chi2(Engine_State& st, int p, int cycle, Fit_Sum* fit = nullptr);
bool Laue_Pattern(const Engine_State& st, int p);

} // namespace refine
