// The magnetic CIF of a phase described by a magnetic space group (Write_Magnetic_CIF is declared
// with the final output's writers): the whole text, pattern 1's cell and codes.
#pragma once

#include <string>

#include "refine/state/engine_state.hpp"

namespace refine {

std::string Magnetic_Cif_Text(const Engine_State& st, int ph);

} // namespace refine
