// The background array of a pattern from a list of background points (linear interpolation) or from
// the coefficients of a polynomial in the reduced abscissa x/origin - 1.
// Error state: neither operation touches Err_Pattern.
#pragma once

#include <span>
#include <vector>

#include "pattern/pattern_record.hpp"

namespace TSML_Diffraction_Patterns {

// Fills bgr from the first n_points entries of the lists (abscissae increasing). A point (xmax, last value)
// is appended as entry n_points + 1 when the last abscissa is at or before xmax (the lists grow when they
// have no room); n_points is not changed. Points below the first abscissa take the first value.
void Set_Background_Linear(Diffraction_Pattern& pat, std::vector<float>& points_y, std::vector<float>& points_x,
                           int n_points);

// (Re)allocates bgr with npts elements: sum of coefficients(j) * (x/origin - 1)^(j-1) over the first
// n_coefficients; 0 everywhere with no coefficient or an origin of 0.
void Set_Background_Polynomial(Diffraction_Pattern& pat, float origin, std::span<const float> coefficients,
                               int n_coefficients);

} // namespace TSML_Diffraction_Patterns
