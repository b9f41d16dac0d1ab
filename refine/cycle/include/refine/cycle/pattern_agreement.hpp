// The agreement indicators of a powder pattern: the sums of a cycle over all non-excluded points and over
// the points with Bragg contributions (Rp, Rwp, their background-corrected forms, the deviance, the
// Durbin-Watson statistic), the factor for correlated residuals, the values that depend on the degrees
// of freedom (Rexp, Chi2, Dev*, the expected Durbin-Watson value, N-sigma) and the report of them.
// Points whose variance is not positive stay out of every sum and are counted (Npts_Bad_Var); a zero
// denominator gives 0, so no value stored or written is ever infinite or NaN.
#pragma once

#include <string>

#include "refine/state/engine_state.hpp"

namespace refine {

// The sums of pattern n after its calculated profile of the cycle is complete; in the cycle NCY or when
// marker is 123 also Scor, reported on .sum (unit 8) and .out (unit 7).
void Calc_Scor(Engine_State& st, int n, int cycle, int marker);

// Free points, Rexp, Chi2, Dev*, DW_Exp and N-sigma of both sets of pattern n (before the report).
void Durbin_Watson_Stats(Engine_State& st, int n);

// Rexp_Conv of both sets and the report: .out (unit 7) when out_listing, the screen in every call, .sum
// (unit 8) and, when Rpa >= 1, .rpa (unit 2) when full_listing. fit_label: "M.L." or "L.S.".
void Rietveld_R_Factors(Engine_State& st, int n, bool out_listing, bool full_listing, int cycle,
                        const std::string& fit_label);

} // namespace refine
