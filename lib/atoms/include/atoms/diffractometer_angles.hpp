// Decomposition of an orthogonal matrix into z-y-z Euler angles (phi, theta, chi) and into the
// (omega, chi, phi) angles of a diffractometer. A non-orthogonal matrix sets Err_Geometry and leaves
// the outputs untouched; neither operation clears the error state.
// Error state: sets Err_Geometry on failure and never resets it (reset it before the call to test it after).
#pragma once

#include <string_view>

#include "atoms/geometry_points.hpp"

namespace TSML_Geometry {

void Get_PhiTheChi(const Mat3& m, float& phi, float& theta, float& chi, std::string_view code = {});
void Get_OmegaChiPhi(const Mat3& m, float& omega, float& chi, float& phi, std::string_view code = {});

} // namespace TSML_Geometry
