// The lattice of a phase's centring, the one its structure factors sum over: it decides whether a
// propagation vector is equivalent to its opposite. Operators given in the file build a group of those
// operators alone; a centred letter of their symbol adds its centring (through Sym_Mult).
#pragma once

#include <string>

#include "refine/state/phase_store.hpp"

namespace refine {

// One upper-case letter: that of the symbol text when phase p gives its operators (Isy not 0, no
// Shubnikov group) under a centred symbol, else that of its group; blank when there is none.
std::string Phase_Lattice_Letter(const Phase_Store& ph, int p);

} // namespace refine
