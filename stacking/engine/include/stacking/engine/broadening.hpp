// Instrumental broadening of the raw spectrum into broadened_spectrum: Gaussian and Lorentzian of a
// constant FWHM and the Thompson-Cox-Hastings pseudo-Voigt with angle-dependent widths. Each takes the
// caller's cut-off (2 theta, radians; reset to 0 when out of range): points below it are left out.
#pragma once

#include "stacking/engine/engine_state.hpp"

namespace stacking {

void GAUSSN(Engine_State& s, double& cutoff);
void LORNZN(Engine_State& s, double& cutoff);
void PV(Engine_State& s, double& cutoff);

} // namespace stacking
