// The lattice of a phase's centring: the one its structure factors sum over (Sym_Mult) and the one that
// decides whether a propagation vector is equivalent to its opposite. Operators given in the file build a
// group of those operators alone (lattice P); their centring comes from the letter of the symbol.
#pragma once

#include <string>

#include "refine/state/phase_store.hpp"

namespace refine {

// One upper-case letter: that of the symbol text when phase p gives its operators (Isy not 0, no
// Shubnikov group), else that of its group; blank when there is none.
std::string Phase_Lattice_Letter(const Phase_Store& ph, int p);

} // namespace refine
