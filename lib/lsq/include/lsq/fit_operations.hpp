// Small stand-alone operations of the fitting module: a weighted Chi2 and the box constraints that
// reset free values that moved too far from the values of the parameter list.
// Error state: nothing here sets or resets an error state.
#pragma once

#include <span>

#include "lsq/fit_records.hpp"

namespace TSML_Optimization_LSQ {

// Sum of w(i) (a(i) - b(i))^2 over the first n entries, divided by max(1, nf); 0 when n < 1.
float Weighted_Chi2(int nf, int n, std::span<const float> a, std::span<const float> w, std::span<const float> b);

// Free values x (free parameters counted in list order by nonzero code) further than box_percent per cent
// from the list's values are put back, their sigma s cleared, their name in Free_Names marked "-*",
// Par_Values and Par_Shifts set; reset tells whether any was.
void Apply_Box_Constraints(std::span<float> x, std::span<float> s, bool& reset, const Fit_Conditions_Type& conditions,
                           const Fit_Parameters_Type& parameters);

} // namespace TSML_Optimization_LSQ
