// One powder-pattern calculation of Difrin: atoms (or the supercell), reflections, structure factors,
// the summed pattern, the pattern file and the <job>.powder report.
#pragma once

#include <ostream>

#include "difrin/difrin_state.hpp"

namespace Difrin {

// Works on the state; on a reported failure Program state becomes 1 and no file is written.
void Run_Pattern_Calculation(Difrin_State& s);

// The pattern file: "!" and the title, 2theta min, step, max (3F10.4), intensity + background (8F16.4).
void Write_Difrin_Pattern(std::ostream& out, const TSML_Diffraction_Patterns::Diffraction_Pattern& pattern,
                          float background);

} // namespace Difrin
