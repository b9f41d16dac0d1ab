// Normalised peak-profile functions of the distance x from the peak centre, single precision.
#pragma once

#include <span>

namespace TSML_Profile_Functions {

// par[0] = H (full width at half maximum, the caller passes H > 0), par[1] = eta. No argument check.
float Pseudo_Voigt_Profile(float x, std::span<const float> par);

} // namespace TSML_Profile_Functions
