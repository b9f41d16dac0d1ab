// Helpers of the instruction lines, the soft-constraint lines and the closing blocks that other
// blocks and later stages share.
#pragma once

#include <string>
#include <string_view>

#include "refine/state/engine_state.hpp"

namespace refine {

// True when the stored VARY (vary true) or FIX line of pattern n holds the word: a plain,
// case-sensitive substring, as the blocks that act on the instructions look for it.
bool Instruction_Has(const Engine_State& st, int n, bool vary, std::string_view word);

// Number of the atom of phase p (numbering over all phases) whose label is the text, all six
// characters compared; 0 when the phase has no such atom.
int Phase_Atom_Number(const Engine_State& st, int p, std::string_view label);

// A matrix element of the multiple-cell transformation as the control file writes it: F6.1 when that
// reproduces the value within 1.0E-5, else F10.6 (so that 1/3 survives the next run); never touching
// the field before it (first: the first item of the line).
std::string Cell_Transform_Field(float v, bool first = false);

} // namespace refine
