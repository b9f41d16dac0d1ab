// The analytic correction of a pattern's observed points (Cor 2, correction type 2): every count
// divided by a function of the scattering variable, the function's uncertainty carried into the
// variance.
#pragma once

#include "refine/state/engine_state.hpp"

namespace refine {

// Corrects Y and VAR of pattern k point by point. A factor that is not positive at a point stops
// the run naming the point; the deviations' term s^2/Y is added only when Y > 0 and only when the
// variance stays positive (else VAR/c^2).
void Normalize_Incident_Spectrum(Engine_State& st, int k);

// The refusal of a Maxwellian correction whose exponential terms do not come in pairs: n even and
// at least 4. Checked when the correction file is read.
bool Correction_Coefficients_Paired(int form, int n);

} // namespace refine
