// The closing listing of the classical Marquardt fit: agreement factors, final lambda, correlations
// above corrmax (Correl turned into per cent once per fit), the final parameter list and Chi2.
// Error state: nothing here sets or resets an error state.
#pragma once

#include <iosfwd>
#include <span>

#include "lsq/fit_records.hpp"

namespace TSML_Optimization_LSQ {

void Marquardt_Results(float chi2, float lambda, int n, std::span<const float> y, std::span<const float> ycalc,
                       std::span<const float> weights, std::ostream& lun, const Fit_Conditions_Type& conditions,
                       const Fit_Parameters_Type& parameters);

} // namespace TSML_Optimization_LSQ
