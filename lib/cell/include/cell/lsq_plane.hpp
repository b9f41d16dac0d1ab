// Weighted least-squares plane through n >= 3 points with standard deviations of their
// coordinates, and Monte Carlo estimates of the standard deviations of the plane coefficients.
// Error state: every function here resets Err_Math3D at entry.
#pragma once

#include <array>
#include <string_view>

#include "cell/point_sets.hpp"
#include "cell/vector3.hpp"

namespace TSML_Math3D {

// plane = (A, B, C, D), A x + B y + C z + D = 0, (A, B, C) a unit vector. Points and sigma in the
// rows layout. coord_type starting (after blanks) with "F"/"f" means fractional coordinates, which
// need the fractional-to-Cartesian matrix g (e.g. Cr_Orth_cel). Resets Err_Math3D; on failure the
// plane and its deviations are zero. Not reentrant: the sign generator of the perturbations
// persists from call to call, so repeated calls give the same plane and different deviations.
void Get_Plane_From_Points(int n, Points_View points, Points_View sigma, std::array<float, 4>& plane,
                           std::array<float, 4>* plane_sigma = nullptr, std::string_view coord_type = {},
                           const Mat3* g = nullptr);

} // namespace TSML_Math3D
