// Callees of the per-cycle listing that other branches build (agreement factors, cell covariance),
// declared with the signatures agreed for them; local bodies in pending_listing24.cpp until then.
#pragma once

#include <array>
#include <string>

#include "refine/state/engine_state.hpp"

namespace refine {

void Rietveld_R_Factors(Engine_State& st, int n, bool out_listing, bool full_listing, int cycle,
                        const std::string& fit_label);
void Phase_R_Factors(Engine_State& st, int mode);
void Durbin_Watson_Stats(Engine_State& st, int n);
// Covariances of the six metric coefficients of phase ph in pattern n (diagonal replaced by the
// standard deviations of a, b, c, alpha, beta, gamma) and the direct cell they give.
void Cell_Covariance(const Engine_State& st, int n, std::array<std::array<float, 6>, 6>& cov,
                     std::array<float, 6>& cell, int ph);

} // namespace refine
