// Agreement factors of one phase in a Laue pattern: the cycle pass (mode 2), the listing pass with the
// largest weighted difference (mode 0) and the final pass (mode 1) with the reflection listing, the
// badly fitted reflections, the plotting and Fourier files and correction_file.inf.
#pragma once

#include <string>

#include "refine/intensities/intensity_agreement.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// Leaves Chi2_Intens, R_Bragg (RF2) and the weighted sums of (p, ph); returns the factors. dir: the
// folder of correction_file.inf (the working directory when empty).
Intensity_Factors Laue_R_Factors(Engine_State& st, int p, int ph, int mode, int cycle, const std::string& dir = {});
// The final call of the final output (mode 1, cycle 1).
void Laue_R_Factors(Engine_State& st, int p, int ph);

// correction_file.inf from the correction lists of the last calculation, sorted by wavelength.
void Write_Correction_File(const Engine_State& st, const std::string& path);

} // namespace refine
